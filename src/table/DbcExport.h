#pragma once
// The CAN rules of a project written as a CAN database (.dbc text), for the
// CAN tools of the rest of the bus. Pure function: rules in, text out; the
// caller writes the file (kt::saveFileAtomic).
//
// What is written, for every enabled rule of the tables in use (receive
// rules first, then transmit rules, each in row order):
//
//   BU_: KG40318
//   BO_ <id> <name>: <Dimension> <transmitter>
//     id           the identifier; a 29-bit one with bit 31 (0x80000000) set
//     name         the Mnemonic made a C identifier (every run of other
//                  characters becomes one "_", "_" in front of a leading
//                  digit), unique in the file ("Node1_status",
//                  "Node1_status_2"); RX_<hex id> / TX_<hex id> when nothing
//                  is left of it
//     transmitter  KG40318 for transmit rules, Vector__XXX for receive rules
//   SG_ <name>_P<position> : <8(k-1)>|8@1+ (1,0) [0|255] "" <receiver>
//                  one unsigned 8-bit little-endian signal per data byte k
//                  that names a position; a position named twice in one
//                  rule gets "_2", "_3" behind; receiver KG40318 for receive
//                  rules, Vector__XXX for transmit rules
//   CM_ BO_ <id> "<table> table, row <r>, positions <p, ...>";
//   BA_ "GenMsgCycleTime" BO_ <id> <Time>;     transmit rules On timer
//   BA_ "GenMsgSendType" BO_ <id> <n>;         transmit rules: the enum value
//                                               of their sending flags
//   BA_ "KG40318_Mnemonic" BO_ <id> "<Mnemonic as typed>";   also when empty
//
// Texts in quotes have '\' and '"' escaped with '\'. The file is UTF-8.
// A rule is an identifier "2.0B (29 bits)", or one above 0x7FF with no
// "2.0A (11 bits)" type (the editors check those against the 29-bit range).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace kt
{

inline constexpr const char *kDbcNode = "KG40318";
inline constexpr const char *kDbcNoNode = "Vector__XXX";

// Values of the GenMsgSendType enum, index = value: bit 0 On timer, bit 1
// On change, bit 2 On command (order of the names below), 0 none.
QStringList dbcSendTypeNames();
int dbcSendTypeValue(bool onTimer, bool onChange, bool onCommand);

struct DbcExportResult {
    QByteArray text;  // the database; empty on error
    QString error;    // why nothing can be exported
    int messages = 0; // messages written
    int signalCount = 0;
    QString summary; // what was written and what a database does not carry
    bool ok() const { return error.isEmpty(); }
};

// Rows as the rule files hold them (cell c - 1 is grid column c). Either
// table may be empty. Tables that the editor's check refuses are refused
// with its message; no enabled rule at all is refused too.
DbcExportResult exportDbc(const std::vector<QStringList> &receiveRows, const std::vector<QStringList> &transmitRows);

// A Mnemonic made a C identifier as above, or empty when nothing is left.
QString dbcIdentifier(const QString &mnemonic);

} // namespace kt
