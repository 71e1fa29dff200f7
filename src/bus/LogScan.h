#pragma once
// Byte scanning shared by the log readers: a line source over a large reused
// buffer and small parsers on [begin, end) ranges. No QString, no regular
// expression and no allocation per line, so a million lines read in well
// under a second.

#include <QIODevice>

#include <QtGlobal>

#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace kt::bus::scan
{

using Bytes = std::string_view;

// Lines of a device, one at a time, without their end (LF, CR LF or a lone
// CR at the end of the file). A line longer than kMaxLine is cut there and
// the rest of it skipped; tooLong() tells the caller. A UTF-8 byte order mark
// at the start is dropped; UTF-16 text is narrowed to one byte per unit
// (what is not ASCII becomes '?'), which keeps every log format readable.
class LineSource
{
public:
    static constexpr qsizetype kChunk = 1 << 20;
    static constexpr qsizetype kMaxLine = 1 << 16;

    explicit LineSource(std::unique_ptr<QIODevice> device);

    // The next line; false at the end of the device or on a read error.
    bool next(Bytes &line);
    qint64 lineNumber() const { return m_line; }
    bool tooLong() const { return m_tooLong; }
    const QString &error() const { return m_error; }
    // Bytes of the device consumed (UTF-16 counted in its own two bytes a unit).
    qint64 bytesRead() const { return m_utf16 ? 2 * m_consumed + 2 : m_consumed; }
    qint64 totalBytes() const;
    QIODevice *device() const { return m_device.get(); }

    // The lines already buffered at the start, for finding the format
    // (fills the buffer once; consumes nothing).
    std::vector<Bytes> headLines(int maxLines);

private:
    bool fill(); // more bytes after m_end; false when none came
    qsizetype readRaw(char *to, qsizetype max);
    std::unique_ptr<QIODevice> m_device;
    std::unique_ptr<char[]> m_buf; // not zeroed: only [m_begin, m_end) is read
    qsizetype m_capacity = 0;
    qsizetype m_begin = 0;
    qsizetype m_end = 0;
    qint64 m_consumed = 0;
    qint64 m_line = 0;
    bool m_eof = false;
    bool m_tooLong = false;
    bool m_started = false;
    bool m_skipping = false; // inside the rest of a line that was too long
    int m_pending = -1;      // an odd byte of UTF-16 text waiting for its pair
    int m_utf16 = 0;         // 0: bytes; 1: UTF-16 little endian; 2: big endian
    QString m_error;
};

inline bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v' || c == '\0';
}

inline int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

inline Bytes trim(Bytes s)
{
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// The next whitespace-separated token of `rest` (empty at the end); `rest`
// moves past it.
inline Bytes token(Bytes &rest)
{
    std::size_t i = 0;
    while (i < rest.size() && isSpace(rest[i]))
        ++i;
    std::size_t j = i;
    while (j < rest.size() && !isSpace(rest[j]))
        ++j;
    const Bytes t = rest.substr(i, j - i);
    rest.remove_prefix(j);
    return t;
}

// Splits at the next `sep` (the field without it); `rest` moves past it.
inline Bytes field(Bytes &rest, char sep)
{
    const std::size_t at = rest.find(sep);
    const Bytes f = rest.substr(0, at);
    rest.remove_prefix(at == Bytes::npos ? rest.size() : at + 1);
    return f;
}

inline bool startsWith(Bytes s, Bytes prefix)
{
    return s.size() >= prefix.size() && std::memcmp(s.data(), prefix.data(), prefix.size()) == 0;
}

// Case-insensitive for ASCII letters.
inline bool equalsNoCase(Bytes a, Bytes b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

inline bool startsWithNoCase(Bytes s, Bytes prefix)
{
    return s.size() >= prefix.size() && equalsNoCase(s.substr(0, prefix.size()), prefix);
}

// Hexadecimal digits only, 1..8 of them.
inline bool parseHex32(Bytes s, quint32 &out)
{
    if (s.empty() || s.size() > 8)
        return false;
    quint32 v = 0;
    for (const char c : s) {
        const int d = hexValue(c);
        if (d < 0)
            return false;
        v = (v << 4) | quint32(d);
    }
    out = v;
    return true;
}

// Decimal digits only, at most 9 of them.
inline bool parseDec32(Bytes s, quint32 &out)
{
    if (s.empty() || s.size() > 9)
        return false;
    quint32 v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + quint32(c - '0');
    }
    out = v;
    return true;
}

inline bool parseByte(Bytes s, int base, quint8 &out)
{
    quint32 v = 0;
    const bool ok = base == 16 ? s.size() <= 2 && parseHex32(s, v) : s.size() <= 3 && parseDec32(s, v) && v <= 255;
    if (!ok)
        return false;
    out = quint8(v);
    return true;
}

// "SECONDS[.FRACTION]" (unsigned; more than 6 fraction digits are cut, not
// rounded) times `scaleUs` microseconds per unit, where the unit is the
// second (1'000'000) or the millisecond (1'000).
bool parseTime(Bytes s, qint64 scaleUs, qint64 &outUs);

// The frame length a CAN FD length code stands for (0..15).
inline int lengthOfCode(int code)
{
    static constexpr int kLengths[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 16, 20, 24, 32, 48, 64};
    return code >= 0 && code < 16 ? kLengths[code] : -1;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
qint64 daysFromCivil(qint64 year, unsigned month, unsigned day);

} // namespace kt::bus::scan
