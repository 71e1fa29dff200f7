/*
 * Turns messages of a CAN database into table rules in steps the caller chains: parse the typed
 * identifiers, choose the messages, plan their positions, then render each planned rule as cells.
 * The start position can be derived beforehand from the rows the table already holds. Problems
 * come back as text inside the results, so a caller has to look at the error or the refusals
 * before using the rest.
 */
#include "table/CanImportPlan.h"

#include "editor/TableFormat.h"

#include "can/CanFrameFiles.h"
#include "core/IntText.h"

#include <QRegularExpression>

#include <algorithm>

namespace kt
{

CanIdList parseCanIdList(const QString &text)
{
    CanIdList list;
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    for (const QString &entry : text.split(separators, Qt::SkipEmptyParts)) {
        const std::optional<qint64> v = parseInt64(entry);
        // The range is checked in 64 bits before narrowing; otherwise 0x100000000 would wrap to
        // identifier 0.
        if (!v || *v < 0 || *v > qint64(0xFFFFFFFF)) {
            list.ids.clear();
            list.error = QStringLiteral("'%1' is not a CAN identifier (decimal, or hexadecimal after 0x)").arg(entry);
            return list;
        }
        // The same number in two notations is kept once: "256, 0x100" gives one entry.
        if (std::find(list.ids.begin(), list.ids.end(), quint32(*v)) == list.ids.end())
            list.ids.push_back(quint32(*v));
    }
    if (list.ids.empty())
        list.error = QStringLiteral("no identifier given");
    return list;
}

namespace
{

bool matches(const DbcMessage &m, quint32 id)
{
    // The flag is stripped before comparing, as message identifiers are matched without it. A
    // listed 0x80000100 matches only an extended message 0x100, while a plain 0x100 matches a
    // standard and an extended one alike.
    const bool flagged = (id & kDbcExtendedFlag) != 0;
    return m.id == (id & ~kDbcExtendedFlag) && (!flagged || m.extended);
}

} // namespace

DbcChoice chooseDbcMessages(const std::vector<DbcMessage> &all, const std::vector<quint32> &ids)
{
    DbcChoice choice;
    // Every identifier has to match before any message is picked, so an error comes with an empty
    // choice.
    for (const quint32 id : ids)
        if (std::none_of(all.begin(), all.end(), [id](const DbcMessage &m) { return matches(m, id); })) {
            choice.error = QStringLiteral("no message has the identifier %1").arg(canIdText(id));
            return choice;
        }
    // Looping over the messages rather than the identifiers keeps file order and adds a message
    // once even when two identifiers match it.
    for (const DbcMessage &m : all)
        if (std::any_of(ids.begin(), ids.end(), [&m](quint32 id) { return matches(m, id); }))
            choice.messages.push_back(m);
    return choice;
}

CanImportPlan planCanImport(const std::vector<DbcMessage> &messages, const CanImportLimits &limits)
{
    CanImportPlan plan;
    const int last = limits.positionCount - 1;
    // A derived start is one past the highest position used, so a full table of 256 positions
    // gives 256 against a last position of 255. Both start checks return with no rules planned.
    if (!limits.startGiven && limits.start > last) {
        plan.refusals.append(QStringLiteral("the table's positions are used up: its rules reach position %1, the "
                                            "last one; choose a start position")
                                 .arg(last));
        return plan;
    }
    if (limits.start < 0 || limits.start > last) {
        plan.refusals.append(
            QStringLiteral("start position %1 is outside the table's positions 0 .. %2").arg(limits.start).arg(last));
        return plan;
    }
    // Planning goes on after this refusal. The count includes messages that are refused one by one
    // below.
    if (limits.freeRows >= 0 && int(messages.size()) > limits.freeRows)
        plan.refusals.append(QStringLiteral("%1 messages chosen, more than the table's empty rows (%2)")
                                 .arg(messages.size())
                                 .arg(limits.freeRows));

    int next = limits.start;
    for (const DbcMessage &m : messages) {
        const QString where = QStringLiteral("line %1: ").arg(m.line);
        if (const QString problem = dbcMessageProblem(m); !problem.isEmpty()) {
            plan.refusals.append(where + problem);
            continue; // takes no positions
        }
        CanPlannedRule r;
        r.line = m.line;
        r.cobId = canIdText(m.id);
        r.type = QString::fromLatin1(m.extended ? kCanType29 : kCanType11);
        r.dimension = m.length;
        r.firstPosition = next;
        r.mnemonic = m.hasMnemonic ? m.mnemonic : m.name;
        if (limits.mnemonicMaxLength > 0 && r.mnemonic.size() > limits.mnemonicMaxLength) {
            // Lengths are UTF-16 units: with a limit of 8 and a surrogate pair at indexes 7 and 8,
            // the text is cut to 7 units.
            qsizetype n = limits.mnemonicMaxLength;
            if (r.mnemonic.at(n - 1).isHighSurrogate())
                --n; // never half a character
            r.mnemonic.truncate(n);
            r.mnemonicCut = true;
        }
        // The mnemonic attribute alone is enough to take this branch. It leaves `next` unchanged,
        // so the following messages are placed as if this one were absent.
        if (m.hasPositions || m.hasMnemonic) {
            r.ownPositions = m.positions;
            for (const int pos : r.positions())
                if (pos > last)
                    plan.refusals.append(where + QStringLiteral("message %1 (%2) names position %3, beyond the "
                                                                "table's last position %4")
                                                     .arg(m.name, r.cobId)
                                                     .arg(pos)
                                                     .arg(last));
            plan.rules.push_back(std::move(r));
            continue;
        }
        // Advances even when the message does not fit, so later messages still show distinct
        // positions. From start 6, lengths 8 and 2 take 6 .. 13 and 14 .. 15, and nextPosition
        // becomes 16.
        next += m.length;
        if (r.lastPosition() > last)
            plan.refusals.append(where + QStringLiteral("message %1 (%2) would take positions %3 .. %4, beyond the "
                                                        "table's last position %5")
                                             .arg(m.name, r.cobId)
                                             .arg(r.firstPosition)
                                             .arg(r.lastPosition())
                                             .arg(last));
        plan.rules.push_back(std::move(r));
    }
    plan.nextPosition = next;
    return plan;
}

std::vector<int> CanPlannedRule::positions() const
{
    std::vector<int> out;
    // Bytes marked -1 are left out, so the result can be shorter than the dimension. The bound of
    // 8 keeps the index inside the array of own positions.
    for (int k = 0; k < dimension && k < 8; ++k) {
        const int pos = ownPositions ? (*ownPositions)[size_t(k)] : firstPosition + k;
        if (pos >= 0)
            out.push_back(pos);
    }
    return out;
}

QString positionRangesText(std::vector<int> values)
{
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return numberRuns(values);
}

namespace
{

// The cell of data byte k (0-based) of a planned rule.
QString byteCell(const CanPlannedRule &rule, int k)
{
    if (!rule.ownPositions)
        return QString::number(rule.firstPosition + k);
    const int pos = (*rule.ownPositions)[size_t(k)];
    return pos >= 0 ? QString::number(pos) : QStringLiteral("None");
}

// Gaps below the highest position are not reused: enabled rules on 0 .. 3 and 20 give 21. With no
// enabled rule `highest` stays -1 and the result is 0.
int nextFreePosition(const std::vector<QStringList> &rows, int enableCol, int cobIdCol, int dimCol, int byte1Col)
{
    int highest = -1;
    const int inUse = canRowsInUse(rows, cobIdCol);
    for (int i = 0; i < inUse; ++i) {
        const QStringList &row = rows[size_t(i)];
        // Column numbers count from 1 within a row's cells, and a row too short for the column
        // reads as empty.
        const auto cell = [&row](int col) { return col - 1 < row.size() ? row.at(col - 1) : QString(); };
        if (cell(enableCol).trimmed().toUpper() != QLatin1String("Y"))
            continue;
        int dim = textToInt(cell(dimCol), -1);
        // An unusable dimension makes all eight byte cells count, so no position named there is
        // handed out again.
        if (dim < 1 || dim > 8)
            dim = 8;
        for (int k = 0; k < dim; ++k)
            if (const std::optional<qint32> pos = parseInt(cell(byte1Col + k).trimmed()); pos && *pos >= 0)
                highest = std::max(highest, *pos);
    }
    return highest + 1;
}

} // namespace

int nextFreeCanRecPosition(const std::vector<QStringList> &rows)
{
    return nextFreePosition(rows, Rec_Enable, Rec_COBID, Rec_Dim, Rec_Byte1);
}

int nextFreeCanSendPosition(const std::vector<QStringList> &rows)
{
    return nextFreePosition(rows, Send_Enable, Send_COBID, Send_Dim, Send_Byte1);
}

QStringList canRecRuleCells(const CanPlannedRule &rule)
{
    // Column 0 of the grid has no cell here, hence the - 1 on the size and on each index. Cells
    // not assigned below stay empty strings.
    QStringList cells(Rec_ColCount - 1);
    cells[Rec_Enable - 1] = QStringLiteral("Y");
    cells[Rec_COBID - 1] = rule.cobId;
    cells[Rec_CAN_Type - 1] = rule.type;
    cells[Rec_Dim - 1] = QString::number(rule.dimension);
    cells[Rec_TimeOut - 1] = QStringLiteral("0");
    // Stopping at 8 keeps a larger dimension from running past the byte columns. A byte inside the
    // dimension without a position reads "None".
    for (int k = 0; k < rule.dimension && k < 8; ++k)
        cells[Rec_Byte1 - 1 + k] = byteCell(rule, k);
    cells[Rec_Mnemonic - 1] = rule.mnemonic;
    return cells;
}

QStringList canSendRuleCells(const CanPlannedRule &rule)
{
    // Uses the same column offset as the receive cells, but the transmit table has its own column
    // numbers, so the two lists are not interchangeable.
    QStringList cells(Send_ColCount - 1);
    cells[Send_Enable - 1] = QStringLiteral("Y");
    cells[Send_COBID - 1] = rule.cobId;
    cells[Send_CAN_Type - 1] = rule.type;
    cells[Send_Dim - 1] = QString::number(rule.dimension);
    cells[Send_OnChange - 1] = QStringLiteral("Y");
    cells[Send_OnCMD - 1] = QStringLiteral("N");
    cells[Send_OnTimer - 1] = QStringLiteral("N");
    for (int k = 0; k < rule.dimension && k < 8; ++k)
        cells[Send_Byte1 - 1 + k] = byteCell(rule, k);
    cells[Send_Mnemonic - 1] = rule.mnemonic;
    return cells;
}

} // namespace kt
