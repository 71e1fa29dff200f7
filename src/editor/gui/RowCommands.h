#pragma once
// The row buttons and grid keys of the rule editors as a window runs them:
// the row operations of RuleGrid decide, these ask the user and show the
// refusals through the message service, and pass the settings in. The row
// clipboard is the caller's (one for the whole program, handed in).

#include "editor/RuleGrid.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace kt
{

// Copies the data cells (columns 1 .. N - 1) of `row` into `clipboard`.
void Copy_Grid_Row(const RuleGrid &grid, int row, QStringList &clipboard);
// Whether `clipboard` may be written into `row`, after the checks: nothing
// copied in this grid since the editor was shown (slot 902), a buffer of
// another width (slot 901), a used target row (question, slot 900).
bool confirmRowPaste(const RuleGrid &grid, int row, bool copied, const QStringList &clipboard);
// confirmRowPaste, then writes `clipboard` into `row`. Returns true when
// pasted.
bool Paste_Grid_Row(RuleGrid &grid, int row, bool copied, const QStringList &clipboard);
// Double click on cell (col, row): with `autoSize` (the
// Enable_Double_Click_Auto_Size setting) on and a header cell, the width
// that fits the column's widest content as measured by `textWidth`; nothing
// when the column is not to be resized. The view applies the width.
std::optional<int> Auto_Size_Grid_Col(const RuleGrid &grid, int row, int col,
                                      const std::function<int(const QString &)> &textWidth, bool autoSize);
std::optional<int> Auto_Size_Grid_Col(const RuleGrid &grid, int row, int col,
                                      const std::function<int(const QString &)> &textWidth);
// Key press in a view whose current cell is `current`: with `enterJump` (the
// Enable_Jump_Field_Tables setting) on, Enter moves `current` to the next
// cell (enterJumpTarget) and is consumed (`key` set to 0). Returns true when
// the key was consumed.
bool Grid_Enter_Key(const RuleGrid &grid, GridCell &current, char16_t &key, bool enterJump);
bool Grid_Enter_Key(const RuleGrid &grid, GridCell &current, char16_t &key);

} // namespace kt
