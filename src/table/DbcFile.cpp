/*
 * Reads the text of a CAN database into a list of messages, and checks such messages against the
 * limits of a classic CAN frame. The bytes are first brought to one encoding and one kind of line
 * end, and Reader then walks them statement by statement with a single cursor and line counter.
 * BO_ opens a message, the SG_ lines directly after it add to that message, and Mnemonic
 * attributes are collected and handed out once the whole text is read. The first error ends the
 * reading and discards the messages. Limits on length and identifier are not applied while
 * reading; dbcMessageProblem and checkDbcMessages report those on the finished list.
 */
#include "table/DbcFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <iterator>
#include <string_view>

namespace kt
{

namespace
{

constexpr std::string_view kPseudoMessage = "VECTOR__INDEPENDENT_SIG_MSG";
// Keeps a huge length within int while leaving it far above 8, so dbcMessageProblem still reports
// it.
constexpr int kLengthCap = 999999;

// Keywords of the statements that end with ';'.
constexpr std::string_view kEndedKeywords[] = {
    "CM_",          "VAL_",        "VAL_TABLE_",  "BA_DEF_",         "BA_",           "BA_DEF_DEF_", "BA_DEF_SGTYPE_",
    "BA_SGTYPE_",   "BA_DEF_REL_", "BA_REL_",     "BA_DEF_DEF_REL_", "SIG_VALTYPE_",  "BO_TX_BU_",   "EV_",
    "ENVVAR_DATA_", "SGTYPE_",     "SGTYPE_VAL_", "SIG_GROUP_",      "SIG_TYPE_REF_", "SG_MUL_VAL_", "CAT_DEF_",
    "CAT_",         "FILTER",      "BU_SG_REL_",  "BU_EV_REL_",      "BU_BO_REL_",
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}
bool isIdentStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool isIdentChar(char c)
{
    return isIdentStart(c) || (c >= '0' && c <= '9');
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A cursor over one line of text (no line break in it).
struct LineCursor {
    std::string_view s;
    size_t i = 0;

    bool atEnd() const { return i >= s.size(); }
    // Gives a NUL at the end, so callers can compare the next character without a bounds check of
    // their own.
    char peek() const { return atEnd() ? '\0' : s[i]; }
    // Returns how many blanks were passed, which lets callers insist on at least one where the
    // grammar needs a separator.
    size_t skipBlanks()
    {
        const size_t from = i;
        while (!atEnd() && isBlank(s[i]))
            ++i;
        return i - from;
    }
    // Empty, with the cursor left in place, when no identifier starts here.
    std::string_view ident()
    {
        if (atEnd() || !isIdentStart(s[i]))
            return {};
        const size_t from = i;
        while (!atEnd() && isIdentChar(s[i]))
            ++i;
        return s.substr(from, i - from);
    }
    // Decimal digits; false when there are none. Values beyond `cap` give cap + 1.
    bool number(quint64 cap, quint64 &value)
    {
        if (atEnd() || !isDigit(s[i]))
            return false;
        value = 0;
        while (!atEnd() && isDigit(s[i])) {
            // Clamping at each digit keeps the product from overflowing however long the number
            // is. With a cap of 4096, "99999" goes 9, 99, 999, 4097, 4097, and all its digits are
            // still consumed.
            value = std::min<quint64>(value * 10 + quint64(s[i] - '0'), cap + 1);
            ++i;
        }
        return true;
    }
};

QString text(std::string_view v)
{
    return QString::fromLatin1(v.data(), qsizetype(v.size()));
}

// Holds only a view of the text, so the bytes must outlive the object. Methods that move m_i past
// a line feed must also raise m_line, or the line numbers in errors and messages drift.
class Reader final
{
public:
    explicit Reader(const QByteArray &bytes) : m_s(bytes.constData(), size_t(bytes.size())) {}

    DbcRead run()
    {
        while (m_error.isEmpty()) {
            skipBlanksAndBreaks();
            if (m_i >= m_s.size())
                break;
            statement();
        }
        // Left until the end so that an attribute finds its message wherever the two stand in the
        // file.
        if (m_error.isEmpty())
            applyMnemonics();
        DbcRead r;
        if (!m_error.isEmpty()) {
            r.errorLine = m_errorLine;
            r.error = QStringLiteral("line %1: %2").arg(m_errorLine).arg(m_error);
        } else {
            r.messages = std::move(m_messages);
            r.skippedLines = std::move(m_skipped);
        }
        return r;
    }

private:
    std::string_view m_s;
    size_t m_i = 0;
    int m_line = 1;
    std::vector<DbcMessage> m_messages;
    enum { NoMessage = -1, PseudoMessage = -2 };
    // An index and not a pointer, because m_messages may move its elements as it grows. Negative
    // values mean that SG_ lines are ignored.
    int m_current = NoMessage;  // the message SG_ lines belong to
    std::vector<int> m_skipped; // lines of the pseudo-messages read past
    QString m_error;
    int m_errorLine = 0;
    // KG40318_Mnemonic attributes in file order: (identifier as written, text).
    std::vector<std::pair<quint64, QString>> m_mnemonics;

    void fail(int line, const QString &reason)
    {
        m_errorLine = line;
        m_error = reason;
    }

    void skipBlanksAndBreaks()
    {
        while (m_i < m_s.size() && (isBlank(m_s[m_i]) || m_s[m_i] == '\r' || m_s[m_i] == '\n')) {
            if (m_s[m_i] == '\n')
                ++m_line;
            ++m_i;
        }
    }

    // The rest of the current line without its CR LF or LF; the cursor moves
    // to the start of the next line.
    std::string_view restOfLine()
    {
        const size_t nl = m_s.find('\n', m_i);
        const size_t end = nl == std::string_view::npos ? m_s.size() : nl;
        std::string_view line = m_s.substr(m_i, end - m_i);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        m_i = end;
        if (nl != std::string_view::npos) {
            ++m_i;
            ++m_line;
        }
        return line;
    }

    // At a '"': moves past the closing quote. False (and the error set) when
    // the text is never closed.
    bool skipQuoted()
    {
        // The opening line is kept for the error, as an unclosed quote is noticed only at the end
        // of the text.
        const int opened = m_line;
        for (++m_i; m_i < m_s.size(); ++m_i) {
            const char c = m_s[m_i];
            // The character after a backslash is passed unseen, so an escaped quote does not close
            // the text. A line feed passed this way still has to be counted.
            if (c == '\\' && m_i + 1 < m_s.size()) {
                if (m_s[m_i + 1] == '\n')
                    ++m_line;
                ++m_i;
            } else if (c == '\n') {
                ++m_line;
            } else if (c == '"') {
                ++m_i;
                return true;
            }
        }
        fail(opened, QStringLiteral("quoted text opened on this line is never closed"));
        return false;
    }

    // Moves past the ';' that ends a statement, quoted text read past.
    void skipStatement(std::string_view keyword, int line)
    {
        while (m_i < m_s.size()) {
            const char c = m_s[m_i];
            // Quoted text is passed as a whole, so a ';' inside a comment does not end the
            // statement.
            if (c == '"') {
                if (!skipQuoted())
                    return;
                continue;
            }
            if (c == '\n')
                ++m_line;
            ++m_i;
            if (c == ';')
                return;
        }
        fail(line, QStringLiteral("%1 is not ended by ';'").arg(text(keyword)));
    }

    // Moves to the start of the next line, quoted text that runs over lines
    // read past.
    void skipLine()
    {
        while (m_i < m_s.size()) {
            const char c = m_s[m_i];
            if (c == '"') {
                if (!skipQuoted())
                    return;
                continue;
            }
            ++m_i;
            if (c == '\n') {
                ++m_line;
                return;
            }
        }
    }

    // The indented section names under NS_ (the NS_ line itself was read).
    void skipNameList()
    {
        // The section names must be consumed here. An indented CM_ from this list, read as a
        // statement, would swallow everything up to the next ';'.
        while (m_i < m_s.size()) {
            const size_t nl = m_s.find('\n', m_i);
            // Looks at the line through a separate cursor; m_i moves only once the line proves to
            // belong to the list.
            LineCursor c{m_s.substr(m_i, (nl == std::string_view::npos ? m_s.size() : nl) - m_i)};
            const bool indented = c.skipBlanks() > 0;
            const bool name = !c.ident().empty();
            c.skipBlanks();
            if (c.peek() == '\r')
                ++c.i;
            const bool blankLine = !name && c.atEnd();
            // The first line that is neither blank nor a lone indented name stays unread, and the
            // main loop takes it as the next statement.
            if (!blankLine && !(indented && name && c.atEnd()))
                return;
            restOfLine();
        }
    }

    void statement()
    {
        // Saved before anything is read, since a statement may run over several lines and errors
        // should point to its start.
        const int line = m_line;
        // Returns before m_current is touched, so a comment line between SG_ lines does not detach
        // them from their message.
        if (m_s.substr(m_i, 2) == "//") {
            restOfLine();
            return;
        }
        const size_t from = m_i;
        while (m_i < m_s.size() && isIdentChar(m_s[m_i]))
            ++m_i;
        const std::string_view keyword = m_s.substr(from, m_i - from);
        const int current = m_current;
        // Any statement other than SG_ closes the open message; the SG_ branch puts the saved
        // value back.
        m_current = NoMessage;

        if (keyword == "BO_") {
            message(restOfLine(), line);
        } else if (keyword == "SG_") {
            m_current = current;
            signal(restOfLine());
        } else if (keyword == "NS_") {
            restOfLine();
            skipNameList();
        } else if (keyword == "BA_") {
            // The end of the statement is found first, with quotes respected, and only then is the
            // piece between parsed. The attribute parser therefore cannot run into the next
            // statement.
            const size_t start = m_i;
            skipStatement(keyword, line);
            if (m_error.isEmpty())
                attribute(m_s.substr(start, m_i - start));
        } else if (std::find(std::begin(kEndedKeywords), std::end(kEndedKeywords), keyword) !=
                   std::end(kEndedKeywords)) {
            skipStatement(keyword, line);
        } else {
            // VERSION, BS_, BU_ and whatever else: one line.
            skipLine();
        }
    }

    void message(std::string_view rest, int line)
    {
        LineCursor c{rest};
        // A malformed BO_ line fails the whole read and is not skipped, since the signals below it
        // would have no message to belong to.
        const auto malformed = [&](const char *what) {
            fail(line, QStringLiteral("malformed BO_ line: %1").arg(QLatin1String(what)));
        };
        quint64 id = 0, length = 0;
        if (c.skipBlanks() == 0 || !c.number(0xFFFFFFFFull, id))
            return malformed("expected the message identifier (decimal digits) after BO_");
        // An oversized number comes back from the cursor as the cap plus one, which is what this
        // catches.
        if (id > 0xFFFFFFFFull)
            return malformed("the identifier is beyond 32 bits");
        if (c.skipBlanks() == 0)
            return malformed("expected a blank after the identifier");
        const std::string_view name = c.ident();
        if (name.empty())
            return malformed("expected the message name after the identifier");
        c.skipBlanks();
        if (c.peek() != ':')
            return malformed("expected ':' after the message name");
        ++c.i;
        c.skipBlanks();
        if (!c.number(kLengthCap, length))
            return malformed("expected the message length (decimal digits) after ':'");
        if (c.skipBlanks() == 0)
            return malformed("expected the transmitting node after the length");
        const std::string_view transmitter = c.ident();
        if (transmitter.empty())
            return malformed("expected the transmitting node after the length");
        c.skipBlanks();
        if (!c.atEnd())
            return malformed("unexpected text after the transmitting node");

        // Tested only after the whole line has parsed, so a malformed line with this name is still
        // an error. Its signals are then ignored through the negative m_current.
        if (name == kPseudoMessage) {
            m_current = PseudoMessage;
            m_skipped.push_back(line);
            return;
        }
        DbcMessage m;
        // Splits the written number into flag and identifier: 2147483904 is 0x80000100, so
        // extended with identifier 0x100.
        m.extended = (id & kDbcExtendedFlag) != 0;
        m.id = quint32(id) & ~kDbcExtendedFlag;
        m.name = text(name);
        m.length = int(std::min<quint64>(length, kLengthCap));
        m.transmitter = text(transmitter);
        m.line = line;
        m_messages.push_back(std::move(m));
        m_current = int(m_messages.size()) - 1;
    }

    void signal(std::string_view rest)
    {
        if (m_current < 0)
            return; // outside a message, or in the pseudo-message
        DbcMessage &m = m_messages[size_t(m_current)];
        // Counted before the line is parsed, so signals in a layout not understood below still
        // show in the total.
        ++m.signalCount;
        LineCursor c{rest};
        c.skipBlanks();
        const std::string_view name = c.ident();
        c.skipBlanks();
        const size_t afterName = c.i;
        const std::string_view mux = c.ident();
        // Accepts M as well as m followed by a digit, such as m0 or m0M. Anything else is handed
        // back by resetting the cursor to just after the name.
        if (mux == "M" || (mux.size() > 1 && mux.front() == 'm' && isDigit(mux[1])))
            m.multiplexed = true;
        else
            c.i = afterName;
        c.skipBlanks();
        quint64 start = 0, size = 0;
        if (c.peek() != ':')
            return;
        ++c.i;
        c.skipBlanks();
        if (!c.number(4096, start) || c.peek() != '|')
            return;
        ++c.i;
        if (!c.number(4096, size) || c.peek() != '@')
            return;
        ++c.i;
        // Only a whole little-endian byte within the first eight can carry a position, which is
        // the layout exportDbc writes. Start bit 16 with size 8 gives index 2; start bit 4 is
        // passed over. The last test also keeps the index between 0 and 7.
        if (c.peek() != '1' || size != 8 || start % 8 != 0 || start / 8 >= 8)
            return;
        if (const int pos = ownPosition(name, m.name); pos >= 0) {
            m.positions[size_t(start / 8)] = pos;
            m.hasPositions = true;
        }
    }

    // <message>_P<digits>, optionally followed by "_" and digits: the
    // position, else -1.
    static int ownPosition(std::string_view signal, const QString &message)
    {
        // The signal must begin with the name of its own message. In message Node1, Node1_P12 and
        // Node1_P12_2 both give 12, while Node1_P12x and Node2_P12 give -1.
        const QByteArray prefix = message.toLatin1() + "_P";
        if (signal.size() <= size_t(prefix.size()) || signal.substr(0, size_t(prefix.size())) != prefix.constData())
            return -1;
        LineCursor c{signal.substr(size_t(prefix.size()))};
        quint64 pos = 0;
        if (!c.number(65535, pos) || pos > 65535)
            return -1;
        if (c.peek() == '_') {
            ++c.i;
            quint64 n = 0;
            if (!c.number(65535, n))
                return -1;
        }
        return c.atEnd() ? int(pos) : -1;
    }

    // The text of the quoted text at c (opening quote included), escapes
    // removed; false when it is not there.
    static bool quotedText(LineCursor &c, QByteArray &out)
    {
        if (c.peek() != '"')
            return false;
        out.clear();
        for (++c.i; !c.atEnd(); ++c.i) {
            char ch = c.s[c.i];
            // Undoes the escaping of the export: whatever follows the backslash is kept as it
            // stands, including a quote or another backslash.
            if (ch == '\\' && c.i + 1 < c.s.size())
                ch = c.s[++c.i];
            else if (ch == '"') {
                ++c.i;
                return true;
            }
            out += ch;
        }
        return false;
    }

    // A BA_ statement (after the keyword, up to its ';'): only the Mnemonic
    // attribute of a message is taken.
    void attribute(std::string_view text)
    {
        // Attributes of other names or objects, and ones that do not parse, are dropped without an
        // error, as the messages can be used without them.
        LineCursor c{text};
        const auto blanks = [&c] {
            // Line breaks count as blanks here because a statement may be spread over several
            // lines.
            while (!c.atEnd() && (isBlank(c.peek()) || c.peek() == '\r' || c.peek() == '\n'))
                ++c.i;
        };
        QByteArray name, value;
        blanks();
        if (!quotedText(c, name) || name != kDbcMnemonicAttribute)
            return;
        blanks();
        if (c.ident() != "BO_")
            return;
        blanks();
        quint64 id = 0;
        if (!c.number(0xFFFFFFFFull, id) || id > 0xFFFFFFFFull)
            return;
        blanks();
        if (!quotedText(c, value))
            return;
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString decoded = utf8.decode(value);
        // Bytes that are not valid UTF-8 are read again as Latin-1, where every byte is a
        // character, so such a Mnemonic still gets a text. A lone byte E9 becomes é.
        if (utf8.hasError())
            decoded = QString::fromLatin1(value);
        m_mnemonics.emplace_back(id, decoded);
    }

    // Identifiers may repeat, so the nth attribute of an identifier goes to the nth message that
    // has it. Two messages 256 with the texts A and B receive them in that order; a third text
    // would find no message and be dropped.
    void applyMnemonics()
    {
        std::vector<std::pair<quint64, size_t>> used; // messages of an id already given one
        for (const auto &[id, text] : m_mnemonics) {
            size_t skip = 0;
            for (const auto &u : used)
                skip += u.first == id;
            for (DbcMessage &m : m_messages) {
                // The number is rebuilt as it stood in the file, so standard 0x100 and extended
                // 0x100 are not mixed up.
                const quint64 written = m.id | (m.extended ? kDbcExtendedFlag : 0u);
                if (written != id)
                    continue;
                if (skip > 0) {
                    --skip;
                    continue;
                }
                m.mnemonic = text;
                m.hasMnemonic = true;
                used.emplace_back(id, 0);
                break;
            }
        }
    }
};

// The text as the grammar reads it: UTF-16 with a byte-order mark as UTF-8
// (a unit that is no character becomes U+FFFD, which no name holds), a UTF-8
// byte-order mark dropped, a CR alone (old line ends) as LF; CR LF stays.
// Lines keep their numbers.
QByteArray grammarText(const QByteArray &bytes)
{
    QByteArray text;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                               QStringDecoder::Flag::Stateless);
        text = QString(decoder.decode(QByteArrayView(bytes).sliced(2))).toUtf8();
    } else {
        text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
    }
    // Reader counts and ends lines by line feed alone, so a lone CR would otherwise join the lines
    // around it. It is replaced in place, which keeps the byte positions; a CR at the very end
    // counts as a lone one.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i) == '\r' && (i + 1 == text.size() || text.at(i + 1) != '\n'))
            text[i] = '\n';
    return text;
}

} // namespace

DbcRead readDbc(const QByteArray &bytes)
{
    DbcRead r;
    // Checked before the conversion, which may build further copies of the text.
    if (bytes.size() > kDbcMaxBytes) {
        r.error = QStringLiteral("the file is larger than %1 MiB (%2 bytes)")
                      .arg(kDbcMaxBytes / (1024 * 1024))
                      .arg(bytes.size());
        return r;
    }
    // The converted text is a temporary that lives until this statement ends, just long enough for
    // the view inside Reader. Keeping the Reader beyond it would leave the view dangling.
    r = Reader(grammarText(bytes)).run();
    // A text holding nothing but pseudo-messages ends up here too, since those never enter the
    // list.
    if (r.ok() && r.messages.empty())
        r.error = QStringLiteral("no message found: is this a CAN database?");
    return r;
}

DbcRead readDbcFile(const QString &path)
{
    const QFileInfo info(path);
    DbcRead r;
    QFile f(path);
    if (!info.exists()) {
        r.error = QStringLiteral("cannot be read (no such file)");
    } else if (!info.isFile()) {
        r.error = QStringLiteral("cannot be read (not a file)");
    } else if (!f.open(QIODevice::ReadOnly)) {
        r.error = QStringLiteral("cannot be read (%1)").arg(f.errorString());
    } else {
        // Bounds the memory used whatever the file size. A file exactly at the limit passes, and
        // the extra byte makes readDbc refuse a larger one.
        const QByteArray bytes = f.read(kDbcMaxBytes + 1); // one byte past the limit is enough to refuse
        if (f.error() != QFileDevice::NoError)
            r.error = QStringLiteral("cannot be read (%1)").arg(f.errorString());
        else
            r = readDbc(bytes);
    }
    if (!r.ok())
        r.error = QDir::toNativeSeparators(path) + QStringLiteral(": ") + r.error;
    return r;
}

QString canIdText(quint32 id)
{
    return QStringLiteral("0x") + QString::number(id, 16).toUpper();
}

// Gives only the first problem found, length before identifier, or an empty text when there is
// none.
QString dbcMessageProblem(const DbcMessage &m)
{
    const QString who = QStringLiteral("message %1 (%2)").arg(m.name, canIdText(m.id));
    if (m.length == 0)
        return who + QStringLiteral(": length 0; a CAN frame carries 1 to 8 data bytes");
    if (m.length > 8)
        return who + QStringLiteral(": length %1 is above 8 (a CAN FD frame)").arg(m.length);
    // Reading strips just bit 31, so larger identifiers do get this far: a written 2048 is 0x800
    // without the flag and is reported here.
    if (!m.extended && m.id > kCanMaxId11)
        return who + QStringLiteral(": identifier beyond 11 bits (0x7FF) without the extended flag");
    if (m.extended && m.id > kCanMaxId29)
        return who + QStringLiteral(": extended identifier beyond 29 bits (0x1FFFFFFF)");
    return {};
}

// Adds at most one entry per message, in file order, each with the line of its BO_ statement.
QStringList checkDbcMessages(const std::vector<DbcMessage> &messages)
{
    QStringList problems;
    for (const DbcMessage &m : messages)
        if (const QString p = dbcMessageProblem(m); !p.isEmpty())
            problems.append(QStringLiteral("line %1: %2").arg(m.line).arg(p));
    return problems;
}

} // namespace kt
