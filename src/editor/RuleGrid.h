#pragma once
// The cells of a rule table and its column descriptors, without widgets.
// Row 0 is the header row, column 0 shows the row numbers 1 .. RowCount - 1,
// the data of a rule is in columns 1 .. N - 1 where N counts every column of
// the full layout, hidden ones included. Rows are never added or removed:
// the row operations only move contents.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace kt
{

enum class ColKind {
    Check,    // "Y" / "N" check box
    List,     // drop-down list: one of `items` or empty
    Edit,     // free text
    ReadOnly, // shown, not editable
};

struct ColumnDesc {
    QString title; // header text (row 0)
    ColKind kind = ColKind::Edit;
    QStringList items; // list columns
    int width = 64;    // pixels: the width a view starts with
    quint32 color = 0; // background 0xRRGGBB, 0 = default
    bool hidden = false;
    int maxLength = 0; // 0 = no limit
    // Edit columns holding numbers: while a cell is edited the editor also
    // shows the typed value in decimal and hexadecimal.
    bool numberEcho = false;
    // List columns that also take a typed text that is not one of `items`
    // (e.g. a proprietary number beside the standard names).
    bool freeText = false;
};

class RuleGrid
{
public:
    // `rowCount` counts the header row; `columns` is the full layout,
    // column 0 (the row numbers) included.
    RuleGrid(int rowCount, std::vector<ColumnDesc> columns);

    int RowCount() const { return m_rows; }
    // Columns of the full layout (N), hidden ones included.
    int FullColCount() const { return int(m_cols.size()); }
    // Columns shown (hidden ones not counted).
    int ColCount() const;
    int HiddenCount() const { return FullColCount() - ColCount(); }

    const QString &cell(int col, int row) const;
    void setCell(int col, int row, const QString &text);

    // Change counters of the header cells: row 0 (column titles) and
    // column 0 (row numbers). A view re-measures its headers only when one
    // of them moved, not on every change of rule cells.
    quint64 titlesRevision() const { return m_titlesRevision; }
    quint64 numbersRevision() const { return m_numbersRevision; }

    const ColumnDesc &column(int col) const { return m_cols.at(size_t(col)); }
    ColumnDesc &column(int col) { return m_cols.at(size_t(col)); }
    void setColumnHidden(int col, bool hidden);

    // Header texts from the descriptors, row numbers in column 0.
    void numberRows();
    // Empties every data cell (columns 1 .. N - 1 of rows 1 .. RowCount - 1).
    void clearData();
    // Data cells of one row in column order (columns 1 .. N - 1).
    QStringList rowData(int row) const;
    void setRowData(int row, const QStringList &cells);
    // Every cell (row-major, index row * FullColCount() + col) as it is now.
    // The copy shares the grid's storage until one of them changes, so taking
    // it costs nothing for a table that is not edited.
    QList<QString> cellsSnapshot() const { return m_cells; }

    // Views subscribe to hear about changes: a range of rows whose cells
    // changed, or the hidden columns. The current cell and the pixel widths
    // shown are the view's own.
    std::function<void(int firstRow, int lastRow)> onRowsChanged;
    std::function<void()> onLayoutChanged;

    void notifyRows(int firstRow, int lastRow) const;

private:
    int m_rows;
    std::vector<ColumnDesc> m_cols;
    QList<QString> m_cells; // row-major, m_rows x N
    quint64 m_titlesRevision = 0;
    quint64 m_numbersRevision = 0;
};

// Row operations shared by every rule editor. They neither ask nor show
// anything and read no setting: each returns what it found, and the window
// (through editor/gui/RowCommands.h) asks and shows.

// The data cells (columns 1 .. N - 1) of `row`; empty outside the rule rows.
QStringList copyRowCells(const RuleGrid &grid, int row);

// What pasting `clipboard` into `row` needs, in the order of the checks.
enum class PasteCheck {
    Ready,             // may be written
    NothingCopied,     // nothing copied in this grid since the editor was shown
    OtherWidth,        // the copied row has another number of cells
    NotARuleRow,       // the header row or outside the table: nothing happens
    NeedsConfirmation, // the target row is in use: the user must agree first
};
PasteCheck checkPaste(const RuleGrid &grid, int row, bool copied, const QStringList &clipboard);
// Writes `clipboard` into the data cells of `row` (a rule row).
void writeRowCells(RuleGrid &grid, int row, const QStringList &clipboard);

// Opens an empty row at `row`; the last row's content is lost. With `enable`
// the new row's column 1 is "Y".
void Insert_Grid_Row(int row, RuleGrid &grid, bool enable);
// Removes the rule at `row`; the last row is left empty.
void Delete_Grid_Row(int row, RuleGrid &grid);

// The cell Enter moves to from (col, row): the next shown column, or the
// first shown column of the next row, or row 1 after the last row. From a
// header cell (col or row 0) there is no move: the same cell comes back.
struct GridCell {
    int col = 1;
    int row = 1;
};
GridCell enterJumpTarget(const RuleGrid &grid, int col, int row);

// The widest content of column `col` (header included) as measured by
// `textWidth`.
int widestInColumn(const RuleGrid &grid, int col, const std::function<int(const QString &)> &textWidth);

// The note of a file whose tables named in `sections` hold more rules than
// the `capacity` rows of an editor's table: the first ones were loaded.
QString rulesNotLoadedNote(const QString &path, const QStringList &sections, int capacity);

} // namespace kt
