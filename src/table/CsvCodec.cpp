#include "table/CsvCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <csv.h>

namespace kt
{

namespace
{

constexpr char kBom[] = "\xEF\xBB\xBF";

// Nothing is a blank to the parser: cells keep the blanks they were written
// with.
int noBlank(unsigned char)
{
    return 0;
}

// Collects the parser's fields and records.
struct Collector {
    std::vector<CsvRecord> records;
    QStringList cells;
    int recordLine = 0; // line where the record being read began
    bool ended = false; // the last event of a chunk was the end of a record
};

void onField(void *text, size_t len, void *data)
{
    auto *c = static_cast<Collector *>(data);
    // The whole text was found to be UTF-8 before parsing, and quotes and
    // delimiters are single bytes, so every cell is UTF-8 too.
    c->cells.append(QString::fromUtf8(static_cast<const char *>(text), qsizetype(len)));
    c->ended = false;
}

void onRecordEnd(int, void *data)
{
    auto *c = static_cast<Collector *>(data);
    // With CSV_REPALL_NL every line break outside a field ends a record;
    // those that end no field (empty lines, the LF of CR LF) are no records.
    if (!c->cells.isEmpty()) {
        c->records.push_back(CsvRecord{c->recordLine, std::move(c->cells)});
        c->cells.clear();
    }
    c->ended = true;
}

// The parser, freed on every way out.
class Parser final
{
public:
    Parser() : m_ok(csv_init(&m_p, CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL) == 0)
    {
        if (m_ok) {
            csv_set_space_func(&m_p, noBlank);
            // The cell buffer grows by this much at a time, by a copy each
            // time: libcsv's 128 bytes make a cell of some megabytes cost a
            // quadratic number of copied bytes (minutes for one 16 MiB cell).
            csv_set_blk_size(&m_p, 256 * 1024);
        }
    }
    ~Parser()
    {
        if (m_ok)
            csv_free(&m_p);
    }
    Parser(const Parser &) = delete;
    Parser &operator=(const Parser &) = delete;
    bool ok() const { return m_ok; }
    csv_parser *get() { return &m_p; }

private:
    csv_parser m_p{};
    bool m_ok;
};

CsvTable failure(int line, const QString &reason)
{
    CsvTable t;
    t.errorLine = line;
    t.error = line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(reason) : reason;
    return t;
}

// The first line (1-based) whose bytes are not UTF-8, or 0.
int firstLineNotUtf8(const QByteArray &bytes, qsizetype from)
{
    int line = 0;
    for (qsizetype pos = from; pos < bytes.size();) {
        ++line;
        qsizetype nl = bytes.indexOf('\n', pos);
        const qsizetype end = nl < 0 ? bytes.size() : nl + 1;
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded =
            decoder.decode(QByteArrayView(bytes).sliced(pos, end - pos)); // decoding happens on conversion
        Q_UNUSED(decoded);
        if (decoder.hasError())
            return line;
        pos = end;
    }
    return 0;
}

const QString kNotUtf8 = QStringLiteral("the text is not UTF-8 (saved in another encoding, such as Windows-1252 or "
                                        "ISO 8859-1?); save the file as UTF-8 CSV");

} // namespace

char detectCsvDelimiter(const QByteArray &headerLine)
{
    int comma = 0, semicolon = 0, tab = 0;
    bool quoted = false;
    for (const char c : headerLine) {
        if (c == '"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == ',')
            ++comma;
        else if (c == ';')
            ++semicolon;
        else if (c == '\t')
            ++tab;
    }
    if (semicolon > comma && semicolon >= tab)
        return ';';
    if (tab > comma && tab > semicolon)
        return '\t';
    return ',';
}

std::optional<char> csvDelimiterFromText(const QString &text)
{
    if (text == QLatin1String(",") || text.compare(QLatin1String("comma"), Qt::CaseInsensitive) == 0)
        return ',';
    if (text == QLatin1String(";") || text.compare(QLatin1String("semicolon"), Qt::CaseInsensitive) == 0)
        return ';';
    if (text == QLatin1String("\t") || text == QLatin1String("\\t") ||
        text.compare(QLatin1String("tab"), Qt::CaseInsensitive) == 0)
        return '\t';
    return std::nullopt;
}

namespace
{
// Where the line beginning at `pos` ends, its break included: LF, CR LF, or
// a CR alone (the line end of old spreadsheet programs).
qsizetype lineEnd(QByteArrayView text, qsizetype pos)
{
    for (qsizetype i = pos; i < text.size(); ++i) {
        if (text.at(i) == '\n')
            return i + 1;
        if (text.at(i) == '\r')
            return i + 1 < text.size() && text.at(i + 1) == '\n' ? i + 2 : i + 1;
    }
    return text.size();
}
} // namespace

CsvTable readCsv(const QByteArray &bytes)
{
    if (bytes.size() > kCsvMaxBytes)
        return failure(0, QStringLiteral("the file is larger than %1 MiB (%2 bytes)")
                              .arg(kCsvMaxBytes / (1024 * 1024))
                              .arg(bytes.size()));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return failure(1, QStringLiteral("the text is UTF-16 (Unicode text); save the file as UTF-8 CSV"));

    const qsizetype start = bytes.startsWith(kBom) ? 3 : 0;
    const QByteArrayView text = QByteArrayView(bytes).sliced(start);
    if (const qsizetype nul = text.indexOf('\0'); nul >= 0)
        return failure(int(text.first(nul).count('\n')) + 1,
                       QStringLiteral("the text holds a NUL byte: it is not UTF-8 (UTF-16 without a byte-order "
                                      "mark?); save the file as UTF-8 CSV"));
    {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = decoder.decode(text); // decoding happens on conversion
        Q_UNUSED(decoded);
        if (decoder.hasError())
            return failure(firstLineNotUtf8(bytes, start), kNotUtf8);
    }

    // The header is the first line that is not empty.
    qsizetype headerStart = 0;
    while (headerStart < text.size() && (text.at(headerStart) == '\r' || text.at(headerStart) == '\n'))
        ++headerStart;
    const qsizetype headerEnd = lineEnd(text, headerStart);
    const char delimiter = detectCsvDelimiter(text.sliced(headerStart, headerEnd - headerStart).toByteArray());

    Parser parser;
    if (!parser.ok())
        return failure(0, QStringLiteral("the CSV reader could not start (out of memory)"));
    csv_set_delim(parser.get(), static_cast<unsigned char>(delimiter));

    // Fed one line at a time, so every record knows the line it begins on
    // and every error the line it is on.
    Collector c;
    int line = 0;
    bool between = true; // no record is open at the start of the line
    for (qsizetype pos = 0; pos < text.size();) {
        ++line;
        const qsizetype end = lineEnd(text, pos);
        if (between)
            c.recordLine = line;
        c.ended = false;
        const size_t len = size_t(end - pos);
        const size_t done = csv_parse(parser.get(), text.data() + pos, len, onField, onRecordEnd, &c);
        if (done < len) {
            if (csv_error(parser.get()) != CSV_EPARSE)
                return failure(line, QString::fromLatin1(csv_strerror(csv_error(parser.get()))));
            const char bad = text.at(pos + qsizetype(done));
            return failure(line, bad == '"'
                                     ? QStringLiteral("broken quote: a quote inside a cell that does not begin with "
                                                      "one (write it as two quotes in a quoted cell)")
                                     : QStringLiteral("broken quote: text after the closing quote of a cell"));
        }
        between = c.ended;
        pos = end;
    }
    if (csv_fini(parser.get(), onField, onRecordEnd, &c) != 0)
        return failure(c.recordLine, QStringLiteral("broken quote: a quoted cell of the record beginning on this "
                                                    "line is never closed"));
    if (c.records.empty())
        return failure(1, QStringLiteral("the file is empty: no header line with the column names"));

    CsvTable t;
    t.delimiter = delimiter;
    t.headerLine = c.records.front().line;
    t.header = std::move(c.records.front().cells);
    t.rows.assign(std::make_move_iterator(c.records.begin() + 1), std::make_move_iterator(c.records.end()));
    return t;
}

CsvTable readCsvFile(const QString &path)
{
    const QString name = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    CsvTable t;
    if (info.exists() && info.isFile() && info.size() > kCsvMaxBytes) {
        t = failure(0, QStringLiteral("the file is larger than %1 MiB (%2 bytes)")
                           .arg(kCsvMaxBytes / (1024 * 1024))
                           .arg(info.size()));
    } else {
        QFile f(path);
        if (!info.exists()) {
            t = failure(0, QStringLiteral("cannot be read (no such file)"));
        } else if (!info.isFile()) {
            t = failure(0, QStringLiteral("cannot be read (not a file)"));
        } else if (!f.open(QIODevice::ReadOnly)) {
            t = failure(0, QStringLiteral("cannot be read (%1)").arg(f.errorString()));
        } else {
            // At most one byte past the limit, so a file that grew since it
            // was measured is still refused.
            const QByteArray bytes = f.read(kCsvMaxBytes + 1);
            t = f.error() == QFileDevice::NoError
                    ? readCsv(bytes)
                    : failure(0, QStringLiteral("cannot be read (%1)").arg(f.errorString()));
        }
    }
    if (!t.ok())
        t.error = name + QStringLiteral(": ") + t.error;
    return t;
}

QByteArray csvCell(const QString &cell, char delimiter)
{
    const QByteArray bytes = cell.toUtf8();
    bool quote = false;
    for (const char c : bytes)
        if (c == delimiter || c == '"' || c == '\r' || c == '\n') {
            quote = true;
            break;
        }
    if (!bytes.isEmpty()) {
        const auto blank = [](char c) { return c == ' ' || c == '\t'; };
        quote = quote || blank(bytes.front()) || blank(bytes.back());
    }
    if (!quote)
        return bytes;
    QByteArray out(qsizetype(csv_write(nullptr, 0, bytes.constData(), size_t(bytes.size()))), Qt::Uninitialized);
    csv_write(out.data(), size_t(out.size()), bytes.constData(), size_t(bytes.size()));
    return out;
}

QByteArray writeCsv(const QStringList &header, const std::vector<QStringList> &rows, char delimiter)
{
    QByteArray out;
    const auto line = [&](const QStringList &cells) {
        if (cells.size() == 1 && cells.front().isEmpty()) {
            out += "\"\"";
        } else {
            for (qsizetype i = 0; i < cells.size(); ++i) {
                if (i > 0)
                    out += delimiter;
                out += csvCell(cells.at(i), delimiter);
            }
        }
        out += "\r\n";
    };
    line(header);
    for (const QStringList &row : rows)
        line(row);
    return out;
}

} // namespace kt
