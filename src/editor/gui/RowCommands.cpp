/*
 * Runs the row copy, row paste, auto-size and Enter commands on a rule grid, leaving the decisions
 * about cells to the grid functions it calls. A paste passes through confirmRowPaste, which turns
 * the outcome of checkPaste into a message, a question or a silent refusal before a cell is
 * written. The overloads without a flag read the global setting at each call and hand it to the
 * full versions.
 */
#include "editor/gui/RowCommands.h"

#include "core/Messages.h"
#include "core/UComon.h"
#include "lang/ULanguage.h"

namespace kt
{

void Copy_Grid_Row(const RuleGrid &grid, int row, QStringList &clipboard)
{
    // The header row or a row out of range leaves the clipboard as it was, so an earlier copy
    // survives.
    if (row >= 1 && row < grid.RowCount())
        clipboard = copyRowCells(grid, row);
}

bool confirmRowPaste(const RuleGrid &grid, int row, bool copied, const QStringList &clipboard)
{
    switch (checkPaste(grid, row, copied, clipboard)) {
    case PasteCheck::NothingCopied:
        showError(S(Text::ErrorCopyValidRow));
        return false;
    case PasteCheck::OtherWidth:
        showError(S(Text::ErrorInCopyValues));
        return false;
    case PasteCheck::NotARuleRow:
        return false;
    case PasteCheck::NeedsConfirmation:
        return askYesNo(S(Text::RowAlreadyUsedDo));
    case PasteCheck::Ready:
        break;
    }
    return true;
}

bool Paste_Grid_Row(RuleGrid &grid, int row, bool copied, const QStringList &clipboard)
{
    if (!confirmRowPaste(grid, row, copied, clipboard))
        return false;
    writeRowCells(grid, row, clipboard);
    return true;
}

std::optional<int> Auto_Size_Grid_Col(const RuleGrid &grid, int row, int col,
                                      const std::function<int(const QString &)> &textWidth, bool autoSize)
{
    if (!autoSize || row != 0 || col < 0 || col >= grid.FullColCount())
        return std::nullopt;
    return widestInColumn(grid, col, textWidth);
}

std::optional<int> Auto_Size_Grid_Col(const RuleGrid &grid, int row, int col,
                                      const std::function<int(const QString &)> &textWidth)
{
    return Auto_Size_Grid_Col(grid, row, col, textWidth, Enable_Double_Click_Auto_Size);
}

bool Grid_Enter_Key(const RuleGrid &grid, GridCell &current, char16_t &key, bool enterJump)
{
    // 13 is the carriage return; with the jump off, the key stays untouched for the caller to
    // handle.
    if (!enterJump || key != 13)
        return false;
    // From row 0 or column 0 there is no jump, yet the key is still consumed.
    if (current.col > 0 && current.row > 0)
        current = enterJumpTarget(grid, current.col, current.row);
    key = 0;
    return true;
}

bool Grid_Enter_Key(const RuleGrid &grid, GridCell &current, char16_t &key)
{
    return Grid_Enter_Key(grid, current, key, Enable_Jump_Field_Tables);
}

} // namespace kt
