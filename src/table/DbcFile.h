#pragma once
// CAN databases (.dbc text): the messages they define, for importing them as
// CAN rules. Only what an import needs is taken; everything else is read
// past.
//
// Grammar of what is read (text in quotes is literal; {x} repeats, [x] is
// optional; blanks are spaces and tabs; statements begin at the start of a
// line, blanks before them allowed):
//
//   file        = { statement | comment-line | empty-line }
//   comment-line = "//" anything up to the end of the line
//   statement   = message | signal | ns-block | line-statement | ended-statement
//                 | other
//
//   message     = "BO_" id name [blanks] ":" [blanks] length transmitter   (one line)
//   id          = decimal digits, at most 4294967295; bit 31 (0x80000000) is
//                 the extended flag: when set the identifier is the other
//                 31 bits and has the 29-bit format, else the 11-bit format
//   name, transmitter = C identifier: letter or "_", then letters, digits, "_"
//   length      = decimal digits: the number of data bytes
//   signal      = "SG_" name [multiplexer] ":" [blanks] start "|" size "@"
//                 order sign ... (one line; counted for the message it
//                 follows; multiplexer is "M", "m" digits, or "m" digits "M").
//                 A signal named <message>_P<position> (or with "_" digits
//                 behind) of size 8, order 1 (little-endian) and a start
//                 that is a multiple of 8 gives data byte start / 8 + 1 that
//                 position: the signals the program's own export writes
//   mnemonic    = "BA_" [blanks] '"KG40318_Mnemonic"' [blanks] "BO_" [blanks]
//                 id [blanks] quoted-text [blanks] ";"   the exact Mnemonic
//                 of the message with that id (the n-th such statement of an
//                 id goes to the n-th message of that id); its text is
//                 UTF-8, else Latin-1; "\" escapes the next byte
//
//   ns-block    = "NS_" [blanks] ":" rest-of-line { indented-name-line }
//                 (the section names listed under NS_, one per indented line)
//   line-statement = ("VERSION" | "BS_" | "BU_") rest-of-line, quoted text
//                 included
//   ended-statement = keyword { token | quoted-text } ";"   for the keywords
//                 CM_ VAL_ VAL_TABLE_ BA_DEF_ BA_ BA_DEF_DEF_ BA_DEF_SGTYPE_
//                 BA_SGTYPE_ BA_DEF_REL_ BA_REL_ BA_DEF_DEF_REL_ SIG_VALTYPE_
//                 BO_TX_BU_ EV_ ENVVAR_DATA_ SGTYPE_ SGTYPE_VAL_ SIG_GROUP_
//                 SIG_TYPE_REF_ SG_MUL_VAL_ CAT_DEF_ CAT_ FILTER BU_SG_REL_
//                 BU_EV_REL_ BU_BO_REL_ (may run over many lines)
//   quoted-text = '"' { any byte but '"' and '\', or '\' any byte } '"'
//                 (may hold line breaks, semicolons and escaped quotes)
//   other       = any other line: read past up to its end (quoted text that
//                 runs over lines included)
//
// The pseudo-message VECTOR__INDEPENDENT_SIG_MSG (a holder of signals that
// belong to no message) is skipped with its signals. Lines end with LF,
// CR LF or CR alone. The text is UTF-8 (a byte-order mark allowed), or UTF-16
// with its byte-order mark; names are ASCII; comments and other texts may be
// in any encoding. A text with no message (not a CAN database: the project
// XML, a CSV file) is refused: "no message found: is this a CAN database?".
//
// The reader refuses, with "line N: reason", a malformed BO_ line, quoted
// text that is never closed and a statement without its ";". A message with a
// length or identifier the CAN rules cannot hold is returned as read:
// dbcMessageProblem() tells why it cannot be imported.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace kt
{

// Largest database taken (16 MiB).
inline constexpr qint64 kDbcMaxBytes = 16 * 1024 * 1024;

inline constexpr quint32 kDbcExtendedFlag = 0x80000000u;
inline constexpr quint32 kCanMaxId11 = 0x7FFu;
inline constexpr quint32 kCanMaxId29 = 0x1FFFFFFFu;
// The message attribute that carries a rule's exact Mnemonic.
inline constexpr const char *kDbcMnemonicAttribute = "KG40318_Mnemonic";

struct DbcMessage {
    quint32 id = 0;        // identifier, extended flag removed
    bool extended = false; // the file's identifier carried the extended flag
    QString name;
    int length = 0; // data bytes as written (capped at 999999)
    QString transmitter;
    int signalCount = 0;
    bool multiplexed = false; // a signal is a multiplexer or multiplexed
    int line = 0;             // line of the BO_ statement
    // Data-array positions of data bytes 1 .. 8 named by <name>_P<position>
    // signals; -1 where none. hasPositions: at least one such signal.
    std::array<int, 8> positions{-1, -1, -1, -1, -1, -1, -1, -1};
    bool hasPositions = false;
    QString mnemonic; // from the KG40318_Mnemonic attribute
    bool hasMnemonic = false;
};

struct DbcRead {
    QString error; // empty when read; else "line N: reason" (no messages then)
    int errorLine = 0;
    std::vector<DbcMessage> messages; // in file order
    // Lines of the VECTOR__INDEPENDENT_SIG_MSG pseudo-messages read past.
    std::vector<int> skippedLines;
    bool ok() const { return error.isEmpty(); }
};

DbcRead readDbc(const QByteArray &bytes);
// Reads a database file; an error names the file ("<file>: line 3: ...").
DbcRead readDbcFile(const QString &path);

// "0x" and upper-case hexadecimal digits: "0x18FF00FE".
QString canIdText(quint32 id);

// Why a message cannot become a CAN rule (length 0 or above 8, identifier
// beyond its format), or an empty text. Without the line number.
QString dbcMessageProblem(const DbcMessage &m);
// Every problem of the messages as "line N: reason", in file order.
QStringList checkDbcMessages(const std::vector<DbcMessage> &messages);

} // namespace kt
