/*
 * Plans how CAN database messages become rules of a CAN page, then writes that plan and words the
 * result for the user. planDbcImport leaves the page unchanged: it hands the chosen messages and
 * the page's limits to planCanImport and pairs the planned rules with rows whose identifier is
 * blank. writeDbcImport and dbcImportSummary both work from that DbcImport. The plan holds row
 * numbers that the write does not test again, so the page must not change in between.
 */
#include "table/DbcImport.h"

#include "can/CanFrameFiles.h"
#include "editor/TableFormat.h"

namespace kt
{

namespace
{

int cobIdColumn(CanDirection d)
{
    return d == CanDirection::Receive ? int(Rec_COBID) : int(Send_COBID);
}

int mnemonicColumn(CanDirection d)
{
    return d == CanDirection::Receive ? int(Rec_Mnemonic) : int(Send_Mnemonic);
}

} // namespace

int canPositionCount(const RuleGrid &page, CanDirection direction)
{
    const int byte1 = direction == CanDirection::Receive ? int(Rec_Byte1) : int(Send_Byte1);
    // One item of the byte list is "None", so a list of 9 items gives 8 positions. The clamp turns
    // an empty list into 0 instead of -1.
    return int(std::max<qsizetype>(0, page.column(byte1).items.size() - 1));
}

CanImportLimits canImportLimits(const RuleGrid &page, CanDirection direction, int start)
{
    CanImportLimits limits;
    limits.start = start;
    limits.positionCount = canPositionCount(page, direction);
    const int cob = cobIdColumn(direction);
    limits.freeRows = 0;
    // Keep this test the same as the one in planDbcImport, or the count of free rows would
    // disagree with the rows collected there.
    for (int r = 1; r < page.RowCount(); ++r)
        limits.freeRows += page.cell(cob, r).trimmed().isEmpty();
    limits.mnemonicMaxLength = page.column(mnemonicColumn(direction)).maxLength;
    return limits;
}

DbcImport planDbcImport(const RuleGrid &page, CanDirection direction, const std::vector<DbcMessage> &chosen,
                        std::optional<int> start)
{
    DbcImport out;
    out.direction = direction;
    const std::vector<QStringList> rows = canGridRows(page);
    out.start =
        start ? *start
              : (direction == CanDirection::Receive ? nextFreeCanRecPosition(rows) : nextFreeCanSendPosition(rows));
    std::vector<int> empty;
    const int cob = cobIdColumn(direction);
    for (int r = 1; r < page.RowCount(); ++r)
        if (page.cell(cob, r).trimmed().isEmpty())
            empty.push_back(r);

    CanImportLimits limits = canImportLimits(page, direction, out.start);
    // limits.start is filled in either way, so this flag is what tells planCanImport whether the
    // caller chose the start.
    limits.startGiven = start.has_value();
    out.plan = planCanImport(chosen, limits);

    for (size_t i = 0; i < out.plan.rules.size() && i < empty.size(); ++i) {
        const int r = empty[i];
        out.rows.push_back(r);
        bool leftover = false;
        // A row with a blank identifier can still hold other cells, which the import replaces.
        // Columns 0 and 1 are not looked at, and a row counts once however many cells it holds.
        for (int c = 2; c < page.FullColCount(); ++c)
            leftover = leftover || (c != cob && !page.cell(c, r).isEmpty());
        out.replacedLeftovers += leftover;
    }
    return out;
}

QStringList dbcRuleCells(const DbcImport &import, size_t i)
{
    const CanPlannedRule &rule = import.plan.rules.at(i);
    return import.direction == CanDirection::Receive ? canRecRuleCells(rule) : canSendRuleCells(rule);
}

void writeDbcImport(RuleGrid &page, const DbcImport &import)
{
    if (!import.ok())
        return;
    for (size_t i = 0; i < import.rows.size() && i < import.plan.rules.size(); ++i)
        page.setRowData(import.rows[i], dbcRuleCells(import, i));
    // The rows were collected in ascending order, so the first and last bound them all: for rows
    // 2, 5 and 6 one notice covers 2 to 6.
    if (!import.rows.empty())
        page.notifyRows(import.rows.front(), import.rows.back());
}

QString dbcImportSummary(const DbcImport &import, const DbcSkipped &skipped)
{
    QStringList lines;
    const auto &rules = import.plan.rules;
    if (rules.empty()) {
        lines << QStringLiteral("No rule added.");
    } else {
        lines << QStringLiteral("%1 rules added in rows %2.").arg(rules.size()).arg(positionRangesText(import.rows));
        std::vector<int> used;
        for (const CanPlannedRule &r : rules)
            for (const int pos : r.positions())
                used.push_back(pos);
        if (!used.empty())
            lines << QStringLiteral("Positions %1 used.").arg(positionRangesText(used));
    }
    if (import.replacedLeftovers > 0)
        lines << QStringLiteral("%1 of those rows held cells without an identifier; they were replaced.")
                     .arg(import.replacedLeftovers);
    int cut = 0;
    for (const CanPlannedRule &r : rules)
        cut += r.mnemonicCut;
    if (cut > 0)
        lines << QStringLiteral("%1 message names were cut to the length of the Mnemonic column.").arg(cut);
    if (skipped.notChosen > 0)
        lines << QStringLiteral("Skipped: %1 messages not chosen.").arg(skipped.notChosen);
    for (const int line : skipped.pseudoLines)
        lines << QStringLiteral("Skipped: line %1: VECTOR__INDEPENDENT_SIG_MSG, the holder of signals that belong "
                                "to no message.")
                     .arg(line);
    return lines.join(u'\n');
}

} // namespace kt
