/*
 * Holds a rule table as one flat list of texts and moves row contents within its fixed size. The
 * row operations go through setCell, which counts header changes but tells no view; they call
 * notifyRows once the whole change is done. Code that calls setCell directly has to do the same.
 * Copy, paste, insert and delete cover hidden columns too, while enterJumpTarget follows the shown
 * ones.
 */
#include "editor/RuleGrid.h"

#include <QDir>

#include <algorithm>

namespace kt
{

// The cell list is sized from m_cols because `columns` has been moved from by then; this needs
// m_cols declared before m_cells.
RuleGrid::RuleGrid(int rowCount, std::vector<ColumnDesc> columns)
    : m_rows(rowCount), m_cols(std::move(columns)), m_cells(qsizetype(rowCount) * qsizetype(m_cols.size()))
{
    numberRows();
}

int RuleGrid::ColCount() const
{
    return int(std::count_if(m_cols.begin(), m_cols.end(), [](const ColumnDesc &c) { return !c.hidden; }));
}

const QString &RuleGrid::cell(int col, int row) const
{
    // With 5 columns, cell (2, 3) is at 3 * 5 + 2 = 17. The column must be in range: (5, 3) would
    // give 20, which is cell (0, 4).
    return m_cells.at(qsizetype(row) * qsizetype(m_cols.size()) + col);
}

void RuleGrid::setCell(int col, int row, const QString &text)
{
    QString &cell = m_cells[qsizetype(row) * qsizetype(m_cols.size()) + col];
    // Writing the same text again moves no counter, so repeating numberRows does not make views
    // re-measure. The corner cell counts as a title.
    if ((row == 0 || col == 0) && cell != text) {
        if (row == 0)
            ++m_titlesRevision;
        else
            ++m_numbersRevision;
    }
    cell = text;
}

void RuleGrid::setColumnHidden(int col, bool hidden)
{
    column(col).hidden = hidden;
    if (onLayoutChanged)
        onLayoutChanged();
}

void RuleGrid::numberRows()
{
    for (int c = 0; c < FullColCount(); ++c)
        setCell(c, 0, m_cols[size_t(c)].title);
    for (int r = 1; r < m_rows; ++r)
        setCell(0, r, QString::number(r));
    notifyRows(0, m_rows - 1);
}

void RuleGrid::clearData()
{
    for (int r = 1; r < m_rows; ++r)
        for (int c = 1; c < FullColCount(); ++c)
            setCell(c, r, QString());
    notifyRows(1, m_rows - 1);
}

QStringList RuleGrid::rowData(int row) const
{
    QStringList out;
    out.reserve(FullColCount() - 1);
    for (int c = 1; c < FullColCount(); ++c)
        out << cell(c, row);
    return out;
}

void RuleGrid::setRowData(int row, const QStringList &cells)
{
    for (int c = 1; c < FullColCount(); ++c)
        setCell(c, row, c - 1 < cells.size() ? cells.at(c - 1) : QString());
    notifyRows(row, row);
}

void RuleGrid::notifyRows(int firstRow, int lastRow) const
{
    // An empty range is dropped, as when clearData runs on a table with only a header row and
    // passes 1 to 0.
    if (onRowsChanged && firstRow <= lastRow)
        onRowsChanged(firstRow, lastRow);
}

namespace
{
// Only rule rows are ever copied, pasted, opened or removed: the header row
// and anything outside the table are left alone.
bool isRuleRow(const RuleGrid &grid, int row)
{
    return row >= 1 && row < grid.RowCount();
}
} // namespace

QStringList copyRowCells(const RuleGrid &grid, int row)
{
    return isRuleRow(grid, row) ? grid.rowData(row) : QStringList();
}

PasteCheck checkPaste(const RuleGrid &grid, int row, bool copied, const QStringList &clipboard)
{
    if (!copied)
        return PasteCheck::NothingCopied;
    const int n = grid.FullColCount();
    // Hidden columns count here: a grid of 6 columns, one of them hidden, still needs 5 copied
    // cells.
    if (n - 1 != clipboard.size())
        return PasteCheck::OtherWidth;
    if (!isRuleRow(grid, row))
        return PasteCheck::NotARuleRow;
    for (int c = 1; c < n; ++c) {
        // Check boxes are ignored, so a row holding nothing but a "Y" or "N" there is overwritten
        // without a question.
        if (grid.column(c).kind != ColKind::Check && !grid.cell(c, row).trimmed().isEmpty())
            return PasteCheck::NeedsConfirmation;
    }
    return PasteCheck::Ready;
}

void writeRowCells(RuleGrid &grid, int row, const QStringList &clipboard)
{
    if (!isRuleRow(grid, row))
        return;
    for (int c = 1; c < grid.FullColCount(); ++c)
        grid.setCell(c, row, c - 1 < clipboard.size() ? clipboard.at(c - 1) : QString());
    grid.notifyRows(row, row);
}

void Insert_Grid_Row(int row, RuleGrid &grid, bool enable)
{
    if (!isRuleRow(grid, row))
        return;
    const int n = grid.FullColCount();
    // Goes from the bottom up so that each row is copied before it is overwritten. With RowCount()
    // 5 and row 2, row 3 goes to 4 and row 2 to 3; top down, row 2 would fill all rows below. For
    // the last row nothing moves and it is just emptied.
    for (int r = grid.RowCount() - 2; r >= row; --r)
        for (int c = 1; c < n; ++c)
            grid.setCell(c, r + 1, grid.cell(c, r));
    for (int c = 1; c < n; ++c)
        grid.setCell(c, row, QString());
    if (enable && n > 1)
        grid.setCell(1, row, QStringLiteral("Y"));
    grid.notifyRows(row, grid.RowCount() - 1);
}

void Delete_Grid_Row(int row, RuleGrid &grid)
{
    if (!isRuleRow(grid, row))
        return;
    const int n = grid.FullColCount();
    const int last = grid.RowCount() - 1;
    // Goes from the top down, the reverse of inserting, because here each row takes the contents
    // of the one below.
    for (int r = row; r <= last - 1; ++r)
        for (int c = 1; c < n; ++c)
            grid.setCell(c, r, grid.cell(c, r + 1));
    for (int c = 1; c < n; ++c)
        grid.setCell(c, last, QString());
    grid.notifyRows(row, last);
}

int widestInColumn(const RuleGrid &grid, int col, const std::function<int(const QString &)> &textWidth)
{
    int widest = 0;
    for (int r = 0; r < grid.RowCount(); ++r)
        widest = std::max(widest, textWidth(grid.cell(col, r)));
    return widest;
}

GridCell enterJumpTarget(const RuleGrid &grid, int col, int row)
{
    if (col <= 0 || row <= 0)
        return {col, row};
    // Hidden columns are skipped: the jump follows the columns shown.
    int next = col + 1;
    // With columns 1 to 4 and column 3 hidden, Enter goes from (2, 1) to (4, 1), and from there to
    // (1, 2).
    while (next < grid.FullColCount() && grid.column(next).hidden)
        ++next;
    if (next < grid.FullColCount())
        return {next, row};
    int first = 1;
    // The bound stops at the last column, so the search ends even when every data column is
    // hidden.
    while (first < grid.FullColCount() - 1 && grid.column(first).hidden)
        ++first;
    return {first, row < grid.RowCount() - 1 ? row + 1 : 1};
}

QString rulesNotLoadedNote(const QString &path, const QStringList &sections, int capacity)
{
    // The second arg call fills both places of %3 with the capacity.
    return QStringLiteral("The file %1 was not loaded completely: %2 holds more than %3 rules; only the first %3 "
                          "were loaded.")
        .arg(QDir::toNativeSeparators(path), sections.join(QStringLiteral(" and ")))
        .arg(capacity);
}

} // namespace kt
