/*
 * Makes each table change as an undo step that stores row contents instead of an inverse
 * operation. The first redo copies the spans' rows, runs the change, copies them again and trims
 * both copies to the stretch that differs. From then on undo and redo only write those copies
 * back, so redo has to run before undo has anything to restore. The two functions at the end build
 * such steps for one cell and for a block of rows.
 */
#include "editor/gui/TableUndo.h"

#include <algorithm>

namespace kt
{

namespace
{

// Row 0 is never read, and a span reaching past the table stops at its last row, so the result may
// be shorter than the span or empty.
std::vector<QStringList> rowsOf(const GridSpan &s)
{
    std::vector<QStringList> rows;
    for (int r = std::max(s.firstRow, 1); r <= s.lastRow && r < s.grid->RowCount(); ++r)
        rows.push_back(s.grid->rowData(r));
    return rows;
}

} // namespace

GridEdit::GridEdit(const QString &name, std::vector<GridSpan> spans, std::function<void()> change)
    : QUndoCommand(name), m_spans(std::move(spans)), m_change(std::move(change))
{
}

void GridEdit::redo()
{
    // An empty m_change marks that the change has already run.
    if (!m_change) {
        put(true);
        return;
    }
    m_kept.clear();
    for (const GridSpan &s : m_spans)
        m_kept.push_back({rowsOf(s), {}});
    m_change();
    m_change = nullptr; // made once; later redos write the rows after
    bool changed = false;
    for (size_t i = 0; i < m_spans.size(); ++i) {
        Kept &k = m_kept[i];
        k.after = rowsOf(m_spans[i]);
        // Only the rows that differ are kept: a row operation's span reaches
        // the end of the table, most of it unchanged.
        const size_t n = std::min(k.before.size(), k.after.size());
        // Rows first .. last - 1 are the ones to keep. With 10 rows of which the 4th and 5th
        // differ, first ends at 3 and last at 5.
        size_t first = 0, last = n;
        while (first < n && k.before[first] == k.after[first])
            ++first;
        while (last > first && k.before[last - 1] == k.after[last - 1])
            --last;
        // The tail goes before the head: erasing the head first would shift the rows that `last`
        // counts.
        k.before.erase(k.before.begin() + qsizetype(last), k.before.begin() + qsizetype(n));
        k.after.erase(k.after.begin() + qsizetype(last), k.after.begin() + qsizetype(n));
        k.before.erase(k.before.begin(), k.before.begin() + qsizetype(first));
        k.after.erase(k.after.begin(), k.after.begin() + qsizetype(first));
        k.offset = k.after.empty() ? 0 : int(first);
        changed = changed || !k.after.empty();
    }
    // A change that changed nothing is no step: the history drops it.
    setObsolete(!changed);
}

void GridEdit::undo()
{
    put(false);
}

void GridEdit::put(bool after)
{
    for (size_t i = 0; i < m_spans.size() && i < m_kept.size(); ++i) {
        const GridSpan &s = m_spans[i];
        const std::vector<QStringList> &rows = after ? m_kept[i].after : m_kept[i].before;
        // Must clamp as rowsOf does, or the rows land in the wrong place: firstRow 0 with offset 3
        // gives row 4.
        const int first = std::max(s.firstRow, 1) + m_kept[i].offset;
        for (size_t k = 0; k < rows.size(); ++k)
            s.grid->setRowData(first + int(k), rows[k]);
    }
}

int GridEdit::page() const
{
    return m_spans.empty() ? 0 : m_spans.front().page;
}

GridCell GridEdit::changedCell() const
{
    if (m_spans.empty() || m_kept.empty())
        return {};
    const Kept &k = m_kept.front();
    const int first = std::max(m_spans.front().firstRow, 1) + k.offset;
    for (size_t r = 0; r < k.before.size() && r < k.after.size(); ++r) {
        const QStringList &b = k.before[r];
        const QStringList &a = k.after[r];
        for (qsizetype c = 0; c < b.size() && c < a.size(); ++c) {
            // List indexes start at 0 but grid columns at 1, so a difference at index 2 is column
            // 3.
            if (b.at(c) != a.at(c))
                return {int(c) + 1, first + int(r)};
        }
    }
    return {1, first};
}

std::unique_ptr<GridEdit> cellEdit(const QString &name, int page, std::shared_ptr<RuleGrid> grid, int col, int row,
                                   const QString &text)
{
    // Taken before the move below empties `grid`; the step's own span keeps the pointer valid for
    // the lambda.
    RuleGrid *g = grid.get();
    return std::make_unique<GridEdit>(name, std::vector<GridSpan>{{page, std::move(grid), row, row}},
                                      [g, col, row, text] {
                                          g->setCell(col, row, text);
                                          g->notifyRows(row, row);
                                      });
}

std::unique_ptr<GridEdit> replaceRowsEdit(const QString &name, int page, std::shared_ptr<RuleGrid> grid,
                                          std::vector<QStringList> rows)
{
    RuleGrid *g = grid.get();
    // Read here because `rows` is moved into the lambda below.
    const int last = int(rows.size());
    return std::make_unique<GridEdit>(name, std::vector<GridSpan>{{page, std::move(grid), 1, last}},
                                      [g, rows = std::move(rows)] {
                                          // rows[0] goes to row 1; rows beyond the table's end are
                                          // dropped.
                                          for (int r = 1; r < g->RowCount() && size_t(r - 1) < rows.size(); ++r)
                                              g->setRowData(r, rows[size_t(r - 1)]);
                                      });
}

} // namespace kt
