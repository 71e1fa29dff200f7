#pragma once
// The row buttons and grid keys of the rule editors as a window runs them:
// the row operations of RuleGrid decide, these ask the user and show the
// refusals through the message service, and pass the settings in.

#include "editor/RuleGrid.h"

#include <functional>

namespace kt
{

// Copies the data cells (columns 1 .. N - 1) of `row` into RowClipboard.
void Copy_Grid_Row(const RuleGrid &grid, int row);
// Writes RowClipboard into `row` after the checks: nothing copied in this grid
// since the editor was shown (slot 902), a buffer of another width (slot 901),
// a used target row (question, slot 900). Returns true when pasted.
bool Paste_Grid_Row(RuleGrid &grid, int row, bool copied);
// Double click on cell (col, row): with `autoSize` (the
// Enable_Double_Click_Auto_Size setting) on and a header cell, sizes the
// column to its widest content as measured by `textWidth`. Returns true when
// the column was resized.
bool Auto_Size_Grid_Col(RuleGrid &grid, int row, int col, const std::function<int(const QString &)> &textWidth,
                        bool autoSize);
bool Auto_Size_Grid_Col(RuleGrid &grid, int row, int col, const std::function<int(const QString &)> &textWidth);
// Key press: with `enterJump` (the Enable_Jump_Field_Tables setting) on,
// Enter moves to the next cell (enterJumpTarget) and is consumed (`key` set
// to 0). Returns true when the key was consumed.
bool Grid_Enter_Key(RuleGrid &grid, char16_t &key, bool enterJump);
bool Grid_Enter_Key(RuleGrid &grid, char16_t &key);

} // namespace kt
