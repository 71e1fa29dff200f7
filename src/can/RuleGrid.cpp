/*
 * Keeps a rule table as one flat, row-major list of texts in which row 0 holds the titles and
 * column 0 the row numbers, so rule data starts at row 1, column 1. Changing the cells and telling
 * listeners are separate steps: setCell stays silent, and the row operations call notifyRows once
 * when they have finished. The free functions below copy, paste, insert and delete rule rows
 * through that interface, sharing RowClipboard as the copied row. Loops over data run to
 * FullColCount, so hidden columns keep their texts and move with their row.
 */
#include "can/RuleGrid.h"

#include "app/Messages.h"
#include "app/UComon.h"
#include "lang/ULanguage.h"

#include <QDir>

#include <algorithm>

namespace kt
{

// The cell count is taken from m_cols because the parameter has been moved from by then; m_cols
// must therefore stay declared before m_cells.
RuleGrid::RuleGrid(int rowCount, std::vector<ColumnDesc> columns)
    : m_rows(rowCount), m_cols(std::move(columns)), m_cells(size_t(rowCount) * m_cols.size())
{
    Number_Rows();
}

int RuleGrid::ColCount() const
{
    return int(std::count_if(m_cols.begin(), m_cols.end(), [](const ColumnDesc &c) { return !c.hidden; }));
}

const QString &RuleGrid::cell(int col, int row) const
{
    // With 15 columns, column 3 of row 2 is entry 2 * 15 + 3 = 33. The column must be below the
    // full count, since a larger one would address the next row.
    return m_cells.at(size_t(row) * m_cols.size() + size_t(col));
}

void RuleGrid::setCell(int col, int row, const QString &text)
{
    QString &cell = m_cells.at(size_t(row) * m_cols.size() + size_t(col));
    // The revisions advance only when a title or number really changes, so rewriting the same text
    // does not count. The corner cell counts as a title.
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

void RuleGrid::setColumnWidth(int col, int width)
{
    column(col).width = width;
    if (onLayoutChanged)
        onLayoutChanged();
}

void RuleGrid::Number_Rows()
{
    for (int c = 0; c < FullColCount(); ++c)
        setCell(c, 0, m_cols[size_t(c)].title);
    for (int r = 1; r < m_rows; ++r)
        setCell(0, r, QString::number(r));
    notifyRows(0, m_rows - 1);
}

void RuleGrid::Clear_Data()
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
    // A short list leaves the remaining columns empty and surplus entries are ignored, so the row
    // is always fully replaced.
    for (int c = 1; c < FullColCount(); ++c)
        setCell(c, row, c - 1 < cells.size() ? cells.at(c - 1) : QString());
    notifyRows(row, row);
}

void RuleGrid::setCurrent(int col, int row)
{
    Col = col;
    Row = row;
    if (onCurrentChanged)
        onCurrentChanged();
}

void RuleGrid::notifyRows(int firstRow, int lastRow) const
{
    // A grid with only its header row makes Clear_Data pass 1 and 0; such an empty range is not
    // reported.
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

void Copy_Grid_Row(const RuleGrid &grid, int row)
{
    if (!isRuleRow(grid, row))
        return;
    RowClipboard = grid.rowData(row);
}

bool Paste_Grid_Row(RuleGrid &grid, int row, bool copied)
{
    if (!copied) {
        Show_Error(S(902));
        return false;
    }
    const int n = grid.FullColCount();
    // The clipboard may come from a table of another width, and the copy loop below relies on
    // exactly n - 1 entries.
    if (n - 1 != RowClipboard.size()) {
        Show_Error(S(901));
        return false;
    }
    if (!isRuleRow(grid, row))
        return false;
    bool used = false;
    for (int c = 1; c < n && !used; ++c) {
        // Check columns do not make a row used, because an otherwise blank row can already carry
        // "Y" in column 1.
        if (grid.column(c).kind != ColKind::Check && !grid.cell(c, row).trimmed().isEmpty())
            used = true;
    }
    if (used && !Ask_Yes_No(S(900)))
        return false;
    for (int c = 1; c < n; ++c)
        grid.setCell(c, row, RowClipboard.at(c - 1));
    grid.notifyRows(row, row);
    return true;
}

void Insert_Grid_Row(int row, RuleGrid &grid, bool enable)
{
    if (!isRuleRow(grid, row))
        return;
    const int n = grid.FullColCount();
    // Works from the bottom up so that each row is read before it is overwritten. In a grid of 6
    // rows, inserting at 3 copies 4 to 5, then 3 to 4; the old row 5 is lost.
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
    // Runs downwards, the reverse of inserting, because each row takes the texts of the one below
    // it. The last row has no successor and is emptied afterwards.
    for (int r = row; r <= last - 1; ++r)
        for (int c = 1; c < n; ++c)
            grid.setCell(c, r, grid.cell(c, r + 1));
    for (int c = 1; c < n; ++c)
        grid.setCell(c, last, QString());
    grid.notifyRows(row, last);
}

bool Auto_Size_Grid_Col(RuleGrid &grid, int row, int col, const std::function<int(const QString &)> &textWidth)
{
    if (!Enable_Double_Click_Auto_Size || row != 0 || col < 0 || col >= grid.FullColCount())
        return false;
    int widest = 0;
    // Row 0 is measured too, so the title also fits.
    for (int r = 0; r < grid.RowCount(); ++r)
        widest = std::max(widest, textWidth(grid.cell(col, r)));
    grid.setColumnWidth(col, widest);
    return true;
}

bool Grid_Enter_Key(RuleGrid &grid, char16_t &key)
{
    if (!Enable_Jump_Field_Tables || key != 13)
        return false;
    if (grid.Col > 0 && grid.Row > 0) {
        // Hidden columns are skipped: the jump follows the columns shown.
        int next = grid.Col + 1;
        while (next < grid.FullColCount() && grid.column(next).hidden)
            ++next;
        if (next < grid.FullColCount()) {
            grid.setCurrent(next, grid.Row);
        } else {
            int first = 1;
            // Stops at the last column even if that is hidden, which keeps the index in range.
            while (first < grid.FullColCount() - 1 && grid.column(first).hidden)
                ++first;
            // Past the last shown column the jump goes to the next row, and from the bottom row
            // back to row 1.
            grid.setCurrent(first, grid.Row < grid.RowCount() - 1 ? grid.Row + 1 : 1);
        }
    }
    // The key is consumed even when no data cell is current and nothing moved.
    key = 0;
    return true;
}

QString Rules_Not_Loaded_Note(const QString &path, const QStringList &sections, int capacity)
{
    return QStringLiteral("The file %1 was not loaded completely: %2 holds more than %3 rules; only the first %3 "
                          "were loaded.")
        .arg(QDir::toNativeSeparators(path), sections.join(QStringLiteral(" and ")))
        .arg(capacity);
}

} // namespace kt
