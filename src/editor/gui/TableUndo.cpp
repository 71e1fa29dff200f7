/*
 * Finds what changed in the pages by comparing them with a saved copy, and stores it as whole rows
 * that can be written back. record() pushes the step and renews the copy; undo and redo renew it
 * through rowsApplied. After a load, reset() has to run first, or the loaded cells would count as
 * a change.
 */
#include "editor/gui/TableUndo.h"

#include "lang/ULanguage.h"

#include <QUndoStack>

namespace kt
{

std::vector<QStringList> rowsOf(const RuleGrid &grid, int first, int last)
{
    std::vector<QStringList> rows;
    // Row 0 is left out and rows past the end are ignored, so first 0 and last 2 give rows 1 and
    // 2.
    for (int r = std::max(first, 1); r <= last && r < grid.RowCount(); ++r)
        rows.push_back(grid.rowData(r));
    return rows;
}

GridRowsCommand::GridRowsCommand(const QString &name, std::vector<RowsChange> changes, TableUndoRecorder *recorder)
    : QUndoCommand(name), m_changes(std::move(changes)), m_recorder(recorder)
{
}

void GridRowsCommand::undo()
{
    apply(false);
}

void GridRowsCommand::redo()
{
    // QUndoStack::push calls redo() at once. The flag absorbs that one call; later ones write the
    // rows.
    if (m_done) {
        m_done = false; // pushed after the change was made
        return;
    }
    apply(true);
}

void GridRowsCommand::apply(bool after)
{
    for (const RowsChange &c : m_changes) {
        const std::vector<QStringList> &rows = after ? c.after : c.before;
        for (size_t i = 0; i < rows.size(); ++i)
            c.grid->setRowData(c.firstRow + int(i), rows[i]);
        // The copy is renewed before the views are notified, so a record() set off by the
        // notification finds no difference on this page.
        if (m_recorder)
            m_recorder->rowsApplied(c, after);
        c.grid->notifyRows(c.firstRow, c.firstRow + int(rows.size()) - 1);
    }
    if (!m_recorder || m_changes.empty())
        return;
    // The first cell that differs, for the editor to show.
    const RowsChange &c = m_changes.front();
    for (size_t i = 0; i < c.before.size(); ++i) {
        for (qsizetype k = 0; k < c.before[i].size() && k < c.after[i].size(); ++k) {
            if (c.before[i].at(k) != c.after[i].at(k)) {
                // Stored rows start at column 1: with firstRow 4, i 1 and k 2 mean row 5, column
                // 3.
                emit m_recorder->applied(c.page, int(k) + 1, c.firstRow + int(i));
                return;
            }
        }
    }
    emit m_recorder->applied(c.page, 1, c.firstRow);
}

TableUndoRecorder::TableUndoRecorder(QUndoStack *stack, std::function<TablePages()> pages, QObject *parent)
    : QObject(parent), m_stack(stack), m_pages(std::move(pages))
{
}

void TableUndoRecorder::reset()
{
    m_copy.clear();
    m_name.clear();
    for (const auto &grid : m_pages())
        m_copy.push_back(grid->cellsSnapshot());
}

bool TableUndoRecorder::record()
{
    const TablePages pages = m_pages();
    if (m_copy.size() != pages.size()) {
        // Pages replaced without a load: nothing to compare with.
        reset();
        return false;
    }
    std::vector<RowsChange> changes;
    int cellsChanged = 0;
    int lastCol = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
        const RuleGrid &grid = *pages[p];
        QList<QString> &copy = m_copy[p];
        const int cols = grid.FullColCount();
        // The copy is flat, with cell (c, r) at r * cols + c. After a change of size these
        // positions no longer match, so the page is copied afresh without a step.
        if (copy.size() != qsizetype(grid.RowCount()) * cols) {
            copy = grid.cellsSnapshot();
            continue;
        }
        int first = 0, last = 0;
        for (int r = 1; r < grid.RowCount(); ++r) {
            bool differs = false;
            for (int c = 1; c < cols; ++c) {
                if (grid.cell(c, r) != copy.at(qsizetype(r) * cols + c)) {
                    differs = true;
                    ++cellsChanged;
                    lastCol = c;
                }
            }
            // Unchanged rows in between are stored too: if rows 3 and 7 differ, the step holds
            // rows 3 to 7.
            if (differs) {
                if (!first)
                    first = r;
                last = r;
            }
        }
        if (!first)
            continue;
        RowsChange change;
        change.page = int(p);
        change.grid = pages[p];
        change.firstRow = first;
        for (int r = first; r <= last; ++r)
            change.before.push_back(copy.mid(qsizetype(r) * cols + 1, cols - 1));
        change.after = rowsOf(grid, first, last);
        copy = grid.cellsSnapshot();
        changes.push_back(std::move(change));
    }
    QString name = m_name;
    // Cleared even when nothing changed, so the name cannot pass to a later step.
    m_name.clear();
    if (changes.empty())
        return false;
    if (name.isEmpty()) {
        // The count covers all pages, so 1 means a single entry in changes, and lastCol is its
        // column.
        if (cellsChanged == 1)
            name = changes.front().grid->column(lastCol).kind == ColKind::Check ? S(2184) : S(2183);
        else
            name = S(1544);
    }
    m_stack->push(new GridRowsCommand(name, std::move(changes), this));
    return true;
}

void TableUndoRecorder::rowsApplied(const RowsChange &change, bool /*after*/)
{
    if (size_t(change.page) >= m_copy.size())
        return;
    m_copy[size_t(change.page)] = change.grid->cellsSnapshot();
}

} // namespace kt
