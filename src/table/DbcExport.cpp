/*
 * Turns the enabled rows of the two rule tables into the text of one CAN database, working only on
 * values in memory. exportDbc has both tables checked, has rulesOf turn their rows into Rule
 * values, receive rules first, and then makes a single pass that fills separate buffers for
 * messages, comments and attribute values. The buffers are joined at the end, because a database
 * groups its statements by kind and not by message. Names come from dbcIdentifier and are made
 * unique with uniqueName, and the signal names are built on the result, which is what lets readDbc
 * recognise them later.
 */
#include "table/DbcExport.h"

#include "can/CanFrameFiles.h"
#include "core/IntText.h"
#include "table/DbcFile.h"

#include <QSet>

namespace kt
{

namespace
{

// Takes the 1-based grid column, so col must be at least 1. A row shorter than the grid reads as
// if its missing cells were empty.
QString cellAt(const QStringList &row, int col)
{
    return col - 1 < row.size() ? row.at(col - 1) : QString();
}

bool isAsciiIdentChar(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// Works on the UTF-8 bytes. That cannot split a character, since the bytes of a multi-byte one are
// all above 0x7F and never equal a quote or backslash. The text a"b becomes "a\"b".
QByteArray quoted(const QString &text)
{
    QByteArray out = "\"";
    for (const char c : text.toUtf8()) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

// One rule as the export takes it.
struct Rule {
    bool transmit = false;
    // Counted from 1 over the whole table, disabled rows included, so it matches the row number a
    // user sees.
    int row = 0;
    quint32 id = 0;
    bool extended = false;
    int dimension = 0;
    std::vector<std::pair<int, int>> bytes; // (data byte k, position)
    QString mnemonic;
    bool onTimer = false, onChange = false, onCommand = false;
    int time = 0;
};

// One routine serves both tables: the column numbers are picked first, and the loop then reads
// either layout the same way.
std::vector<Rule> rulesOf(const std::vector<QStringList> &rows, bool transmit)
{
    const int cob = transmit ? int(Send_COBID) : int(Rec_COBID);
    const int enable = transmit ? int(Send_Enable) : int(Rec_Enable);
    const int type = transmit ? int(Send_CAN_Type) : int(Rec_CAN_Type);
    const int dim = transmit ? int(Send_Dim) : int(Rec_Dim);
    const int byte1 = transmit ? int(Send_Byte1) : int(Rec_Byte1);
    const int mnemonic = transmit ? int(Send_Mnemonic) : int(Rec_Mnemonic);
    std::vector<Rule> out;
    const int used = canRowsInUse(rows, cob);
    for (int i = 0; i < used; ++i) {
        const QStringList &row = rows[size_t(i)];
        // Blanks and case are ignored, so " y " enables a rule. An empty or missing cell leaves
        // the row out.
        if (cellAt(row, enable).trimmed().toUpper() != u"Y")
            continue;
        Rule r;
        r.transmit = transmit;
        r.row = i + 1;
        r.id = quint32(textToInt(cellAt(row, cob), 0));
        const QString t = cellAt(row, type).trimmed();
        // The type cell decides when it names one of the two formats. With any other text the size
        // of the identifier decides: 0x7FF stays standard and 0x800 becomes extended.
        r.extended = t == QLatin1String(kCanType29) || (t != QLatin1String(kCanType11) && r.id > kCanMaxId11);
        r.dimension = textToInt(cellAt(row, dim), 0);
        // A blank, unreadable or negative cell names no position and is left out, but k still
        // counts it. With only data bytes 1 and 3 filled, the pairs keep k = 1 and k = 3, so the
        // signals start at bits 0 and 16.
        for (int k = 1; k <= r.dimension; ++k) {
            const QString cell = cellAt(row, byte1 + k - 1).trimmed();
            if (const std::optional<qint32> pos = parseInt(cell); pos && *pos >= 0)
                r.bytes.emplace_back(k, *pos);
        }
        r.mnemonic = cellAt(row, mnemonic);
        if (transmit) {
            r.onChange = cellAt(row, Send_OnChange).trimmed().toUpper() == u"Y";
            r.onCommand = cellAt(row, Send_OnCMD).trimmed().toUpper() == u"Y";
            r.onTimer = cellAt(row, Send_OnTimer).trimmed().toUpper() == u"Y";
            // A time typed in a row whose timer flag is off is dropped here.
            r.time = r.onTimer ? textToInt(cellAt(row, Send_Time), 0) : 0;
        }
        out.push_back(std::move(r));
    }
    return out;
}

// The name handed out is recorded too, not just the base, so a later base equal to a made-up name
// also gives way: A, A, A_2 come out as A, A_2, A_2_2.
QString uniqueName(const QString &base, QSet<QString> &used)
{
    QString name = base;
    for (int n = 2; used.contains(name); ++n)
        name = base + u'_' + QString::number(n);
    used.insert(name);
    return name;
}

} // namespace

QStringList dbcSendTypeNames()
{
    // The order is tied to the bits of dbcSendTypeValue, which serve as the index into this list.
    // Moving a name would change the meaning of the numbers written.
    return {QStringLiteral("NoMsgSendType"),
            QStringLiteral("Cyclic"),
            QStringLiteral("OnChange"),
            QStringLiteral("CyclicAndOnChange"),
            QStringLiteral("OnCommand"),
            QStringLiteral("CyclicAndOnCommand"),
            QStringLiteral("OnChangeAndOnCommand"),
            QStringLiteral("CyclicAndOnChangeAndOnCommand")};
}

int dbcSendTypeValue(bool onTimer, bool onChange, bool onCommand)
{
    // On timer with on command gives 1 | 4 = 5, and entry 5 of the names is CyclicAndOnCommand.
    return (onTimer ? 1 : 0) | (onChange ? 2 : 0) | (onCommand ? 4 : 0);
}

QString dbcIdentifier(const QString &mnemonic)
{
    QString out;
    // A gap is only remembered here and written when the next usable character arrives. That way a
    // run gives one underscore and nothing is added at either end: "(Node1) - status!" becomes
    // Node1_status.
    bool gap = false;
    for (const QChar c : mnemonic.trimmed()) {
        if (isAsciiIdentChar(c)) {
            if (gap && !out.isEmpty())
                out += u'_';
            gap = false;
            out += c;
        } else {
            gap = true;
        }
    }
    if (!out.isEmpty() && out.at(0).isDigit())
        out.prepend(u'_');
    return out;
}

DbcExportResult exportDbc(const std::vector<QStringList> &receiveRows, const std::vector<QStringList> &transmitRows)
{
    DbcExportResult result;
    // Both checks run before any text is built, so a refused table leaves the result with an error
    // and no partial database.
    if (const QString e = checkCanRecRows(receiveRows); !e.isEmpty()) {
        result.error = QStringLiteral("receive table: ") + e;
        return result;
    }
    if (const QString e = checkCanSendRows(transmitRows); !e.isEmpty()) {
        result.error = QStringLiteral("transmit table: ") + e;
        return result;
    }
    std::vector<Rule> rules = rulesOf(receiveRows, false);
    // Taken before the transmit rules are appended; the summary later gets the transmit count by
    // subtracting it.
    const size_t receiveCount = rules.size();
    for (Rule &r : rulesOf(transmitRows, true))
        rules.push_back(std::move(r));
    if (rules.empty()) {
        result.error = QStringLiteral("nothing to export: no enabled CAN rule");
        return result;
    }

    const QByteArray node = kDbcNode;
    const QByteArray noNode = kDbcNoNode;
    QByteArray messages, comments, attributes;
    // One set covers both tables, so a receive and a transmit rule with the same Mnemonic still
    // get different message names.
    QSet<QString> names;
    int timeouts = 0, timed = 0;
    for (const Rule &r : rules) {
        // Upper-casing covers the hex digits as well: receive identifier 0x1ab gives RX_1AB.
        const QString fallback = QStringLiteral("%1_%2").arg(r.transmit ? u"TX" : u"RX").arg(r.id, 0, 16).toUpper();
        const QString ident = dbcIdentifier(r.mnemonic);
        const QString name = uniqueName(ident.isEmpty() ? fallback : ident, names);
        // Extended 0x100 is written as 0x80000100, decimal 2147483904. The same number has to
        // stand in the BO_, CM_ and BA_ statements, as it is what ties them together.
        const QByteArray id = QByteArray::number(r.extended ? (r.id | kDbcExtendedFlag) : r.id);
        messages += "BO_ " + id + ' ' + name.toLatin1() + ": " + QByteArray::number(r.dimension) + ' ' +
                    (r.transmit ? node : noNode) + '\n';
        // A new set for each message, since signal names need to be unique only within their own
        // message.
        QSet<QString> signalNames;
        QStringList positions;
        for (const auto &[k, pos] : r.bytes) {
            const QString sig = uniqueName(name + QStringLiteral("_P") + QString::number(pos), signalNames);
            messages += " SG_ " + sig.toLatin1() + " : " + QByteArray::number(8 * (k - 1)) +
                        "|8@1+ (1,0) [0|255] \"\" " + (r.transmit ? noNode : node) + '\n';
            positions << QString::number(pos);
            ++result.signalCount;
        }
        messages += '\n';
        const QString where = QStringLiteral("%1 table, row %2, %3")
                                  .arg(r.transmit ? u"Transmit" : u"Receive")
                                  .arg(r.row)
                                  .arg(positions.isEmpty() ? QStringLiteral("no positions")
                                                           : (positions.size() == 1 ? QStringLiteral("position ")
                                                                                    : QStringLiteral("positions ")) +
                                                                 positions.join(QStringLiteral(", ")));
        comments += "CM_ BO_ " + id + ' ' + quoted(where) + ";\n";
        if (r.transmit) {
            if (r.onTimer) {
                attributes += "BA_ \"GenMsgCycleTime\" BO_ " + id + ' ' + QByteArray::number(r.time) + ";\n";
                ++timed;
            }
            attributes += "BA_ \"GenMsgSendType\" BO_ " + id + ' ' +
                          QByteArray::number(dbcSendTypeValue(r.onTimer, r.onChange, r.onCommand)) + ";\n";
        } else {
            ++timeouts;
        }
        // Written for empty Mnemonics as well. The reader pairs the attributes of a repeated
        // identifier with its messages by order, so a missing one would shift the later texts to
        // the wrong message.
        attributes += "BA_ \"" + QByteArray(kDbcMnemonicAttribute) + "\" BO_ " + id + ' ' + quoted(r.mnemonic) + ";\n";
    }

    QByteArray sendTypes;
    for (const QString &n : dbcSendTypeNames())
        sendTypes += (sendTypes.isEmpty() ? "" : ",") + quoted(n);
    QByteArray &t = result.text;
    // Definitions and defaults go in ahead of the attribute values, so each attribute is declared
    // before a BA_ statement uses it.
    t = "VERSION \"\"\n\n\nNS_ :\n\tNS_DESC_\n\tCM_\n\tBA_DEF_\n\tBA_\n\tVAL_\n\tBA_DEF_DEF_\n\n"
        "BS_:\n\nBU_: " +
        node + "\n\n\n" + messages + '\n' + comments;
    t += "BA_DEF_ BO_ \"GenMsgCycleTime\" INT 0 100000000;\n";
    t += "BA_DEF_ BO_ \"GenMsgSendType\" ENUM " + sendTypes + ";\n";
    t += "BA_DEF_ BO_ \"" + QByteArray(kDbcMnemonicAttribute) + "\" STRING ;\n";
    t += "BA_DEF_DEF_ \"GenMsgCycleTime\" 0;\n";
    t += "BA_DEF_DEF_ \"GenMsgSendType\" \"NoMsgSendType\";\n";
    t += "BA_DEF_DEF_ \"" + QByteArray(kDbcMnemonicAttribute) + "\" \"\";\n";
    t += attributes;

    result.messages = int(rules.size());
    QStringList summary;
    summary << QStringLiteral("%1 messages written (%2 received, %3 transmitted), %4 signals.")
                   .arg(rules.size())
                   .arg(receiveCount)
                   .arg(rules.size() - receiveCount)
                   .arg(result.signalCount);
    if (timed > 0)
        summary << QStringLiteral("%1 timer periods written as GenMsgCycleTime.").arg(timed);
    if (timeouts > 0)
        summary << QStringLiteral("Not in the database: the time-outs of the %1 receive rules.").arg(timeouts);
    if (rules.size() > receiveCount)
        summary << QStringLiteral("Not in the database beyond GenMsgSendType and GenMsgCycleTime: the sending "
                                  "options of the transmit rules (On Change, On CMD, On Timer); an import gives "
                                  "them their defaults.");
    result.summary = summary.join(u'\n');
    return result;
}

} // namespace kt
