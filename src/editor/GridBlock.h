#pragma once
// Rectangles of cells exchanged with spreadsheets as tab-separated text: one
// line per row, cells separated by tabs, every line ended by a line feed. A
// cell holding a tab, a line break or a leading double quote is written in
// double quotes with its quotes doubled, as spreadsheets do; reading takes
// CR LF or LF and such quoted cells. Hidden columns take no part: a block
// covers the shown columns only, on both ways.
//
// Pasting is all or nothing: every value is checked against its column first
// (check boxes take Y/N, 1/0, yes/no, true/false in any case and store Y/N,
// and an empty value, which they keep empty as a box never set is;
// lists take their items or an empty cell, lists with free text and edit
// columns any text within their maximum length; a read-only cell only its own
// text), and a block that reaches past the last row or the last shown column
// is refused whole. No widgets here.

#include "editor/RuleGrid.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace kt
{

// The cells of rows firstRow .. lastRow and of the shown columns firstCol ..
// lastCol (grid coordinates, clamped to the data area) as tab-separated text.
QString copyBlock(const RuleGrid &grid, int firstCol, int firstRow, int lastCol, int lastRow);

// Splits tab-separated text into rows of cells (see above). One line feed at
// the very end ends the last row and adds none; an empty text has no rows.
std::vector<QStringList> splitBlock(const QString &text);

// Why a block is refused.
enum class BlockRefusal {
    None,
    Empty,       // no cell at all
    PastLastRow, // more rows than remain from the start row
    PastLastCol, // more cells in a row than shown columns remain
    NotCheck,    // check-box column: not one of the accepted words
    NotListItem, // list column: not one of its items
    TooLong,     // longer than the column's maximum length
    ReadOnly,    // a read-only cell would change
};

struct CellWrite {
    int col = 0;
    int row = 0;
    QString text;
};

// What pasting a block at a cell would do: every cell write, or the first
// refusal (in row order, then column order) with its place and value.
struct BlockPlan {
    BlockRefusal refusal = BlockRefusal::None;
    int row = 0;   // grid row of the refused value, or the start row
    int col = 0;   // grid column of the refused value, or the start column
    QString value; // the refused value as pasted
    int rows = 0;  // rows of the block
    int cols = 0;  // cells of its widest row
    std::vector<CellWrite> writes;
    int firstRow = 0; // rows the writes touch
    int lastRow = 0;

    bool ok() const { return refusal == BlockRefusal::None; }
};

// Plans the paste of `text` with its top-left value at grid cell (col, row).
BlockPlan planBlockPaste(const RuleGrid &grid, int col, int row, const QString &text);
// Writes a planned block (ok() only) and tells the views about its rows.
void applyBlockPaste(RuleGrid &grid, const BlockPlan &plan);
// The one message naming a refusal ("Nothing was pasted: row 3, column
// Dimension: ..."), with the column's title.
QString blockRefusalText(const RuleGrid &grid, const BlockPlan &plan);

// A check-box value as stored ("Y" / "N"), or an empty text when `text` is
// not one of the accepted words.
QString checkValueOf(const QString &text);

} // namespace kt
