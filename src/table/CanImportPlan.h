#pragma once
// Messages of a CAN database turned into CAN rules: which messages, which
// data-array positions each takes, and the cells of the new rules. Pure
// functions: the caller puts the rules into its table.
//
// Each message becomes one enabled rule: identifier "0x" + upper-case hex,
// type "2.0B (29 bits)" when the message carried the extended flag, else
// "2.0A (11 bits)", Dimension the message length, data bytes 1 .. Dimension
// mapped to consecutive positions, Mnemonic the message name (cut to the
// column's length when it has one). Messages take their positions in the
// order given, one after the other, from the start position on; a message
// that cannot be imported (dbcMessageProblem) takes none. A message the
// program's own export wrote (it carries <name>_P<position> signals or the
// KG40318_Mnemonic attribute) keeps the positions of those signals (bytes
// without one are "None") and takes none of the consecutive ones; the
// attribute gives the Mnemonic instead of the name. The plan holds the
// rules even when it refuses, so a window can show where each would go.

#include "table/DbcFile.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace kt
{

// An identifier list as typed ("0x100,256, 0x18FF00FE"): decimal or
// hexadecimal (the program's number forms), separated by commas and/or
// blanks. Identifiers with the extended flag (bit 31) set, as a database
// writes them, are taken too.
struct CanIdList {
    std::vector<quint32> ids;
    QString error; // names the entry that is not an identifier
};
CanIdList parseCanIdList(const QString &text);

// The messages a list names, in file order. A listed identifier matches a
// message with that identifier; one with the extended flag set matches only
// an extended message. An identifier no message has is an error.
struct DbcChoice {
    std::vector<DbcMessage> messages;
    QString error;
};
DbcChoice chooseDbcMessages(const std::vector<DbcMessage> &all, const std::vector<quint32> &ids);

struct CanImportLimits {
    int start = 0;             // position of the first message's byte 1
    bool startGiven = true;    // false: `start` follows the rules the table holds
    int positionCount = 0;     // positions of the table (0 .. positionCount - 1)
    int freeRows = -1;         // empty rows for the new rules; -1: not checked
    int mnemonicMaxLength = 0; // length of the Mnemonic column; 0: no limit
};

struct CanPlannedRule {
    int line = 0; // the message's BO_ line
    QString cobId;
    QString type;
    int dimension = 0;
    int firstPosition = 0; // data byte k goes to firstPosition + k - 1
    QString mnemonic;
    bool mnemonicCut = false;
    // Positions of data bytes 1 .. 8 taken from the message's own
    // <name>_P<position> signals (-1: byte not stored); when set,
    // firstPosition is not used.
    std::optional<std::array<int, 8>> ownPositions;
    int lastPosition() const { return firstPosition + dimension - 1; }
    // The positions the rule names, in data-byte order.
    std::vector<int> positions() const;
};

// "6", "6 .. 8", "6, 9 .. 10": sorted positions as ranges.
QString positionRangesText(std::vector<int> values);

struct CanImportPlan {
    std::vector<CanPlannedRule> rules; // one per message that can be imported
    // Why the import is refused, one entry per problem ("line N: reason"
    // for a message). The import is refused when there is any.
    QStringList refusals;
    int nextPosition = 0; // first position after the last rule's
    bool ok() const { return refusals.isEmpty(); }
};

CanImportPlan planCanImport(const std::vector<DbcMessage> &messages, const CanImportLimits &limits);

// The default start: the first position after the highest one that an
// enabled rule of the table in use names in its data bytes 1 .. Dimension
// (all eight when the Dimension is not 1 .. 8), or 0.
int nextFreeCanRecPosition(const std::vector<QStringList> &rows);
int nextFreeCanSendPosition(const std::vector<QStringList> &rows);

// The cells of a new rule in grid column order (as CanFrameFiles holds
// rows): receive rules get TimeOut "0"; transmit rules On Change "Y",
// On CMD and On Timer "N", Time empty. Byte cells beyond the Dimension stay
// empty.
QStringList canRecRuleCells(const CanPlannedRule &rule);
QStringList canSendRuleCells(const CanPlannedRule &rule);

} // namespace kt
