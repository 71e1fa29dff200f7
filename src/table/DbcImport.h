#pragma once
// Messages of a CAN database put into a CAN receive or transmit page: one
// enabled rule per message, in the page's first empty rows (rows whose
// identifier is empty), in file order. Pure functions: plan, then write.

#include "editor/RuleGrid.h"
#include "table/CanImportPlan.h"
#include "table/DbcFile.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kt
{

enum class CanDirection { Receive, Transmit };

struct DbcImport {
    CanDirection direction = CanDirection::Receive;
    CanImportPlan plan;        // positions of every message, refusals
    int start = 0;             // position of the first message's byte 1
    std::vector<int> rows;     // grid rows the rules go into, one per planned rule
    int replacedLeftovers = 0; // of those rows, how many held cells without an identifier
    bool ok() const { return plan.ok(); }
};

// The data-array positions of a CAN page (its byte lists hold "None" and
// 0 .. count - 1).
int canPositionCount(const RuleGrid &page, CanDirection direction);
// What an import into `page` may use: the positions, the rows with an empty
// identifier, the Mnemonic length, starting at `start`.
CanImportLimits canImportLimits(const RuleGrid &page, CanDirection direction, int start);

// Plans `chosen` into `page`. Without `start` the rules begin at the first
// position after the highest one the page's enabled rules use (0 when none).
DbcImport planDbcImport(const RuleGrid &page, CanDirection direction, const std::vector<DbcMessage> &chosen,
                        std::optional<int> start = std::nullopt);

// The cells of the i-th planned rule (it goes into rows[i]).
QStringList dbcRuleCells(const DbcImport &import, size_t i);
// Writes the planned rules into the page (only when the plan is ok).
void writeDbcImport(RuleGrid &page, const DbcImport &import);

// What the import did, for the user: rules added and rows, positions used,
// what was skipped and why.
struct DbcSkipped {
    int notChosen = 0;            // messages of the file left out by the choice
    std::vector<int> pseudoLines; // VECTOR__INDEPENDENT_SIG_MSG read past
};
QString dbcImportSummary(const DbcImport &import, const DbcSkipped &skipped);

} // namespace kt
