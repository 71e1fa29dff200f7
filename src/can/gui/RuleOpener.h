#pragma once
// How a window that shows CAN rules (the map, the Bus window) opens one in its
// editor without knowing who owns the editors: the owner hands it an opener.

#include <functional>

namespace kt
{
enum class CanRuleTable { Receive, Transmit };
// Shows the editor of `table` at `row` (from 1) and editor column `column`,
// modal; returns how it was closed (QDialog::Accepted after OK).
using CanRuleOpener = std::function<int(CanRuleTable table, int row, int column)>;
} // namespace kt
