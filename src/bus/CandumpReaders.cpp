// The two text forms of the Linux candump tool.
//
// Log form (-l, -L), one frame a line:
//   (1502984866.421964) can0 09F112CC#FF725AFF7FFF7FFD
//   (SECONDS.FRACTION) CHANNEL ID#DATA [R|T]
// ID is 3 hex digits (11-bit) or 8 (29-bit; 0x20000000 set: an error frame,
// its class in the rest). DATA is hex byte pairs, optionally split by '.';
// "R" or "R<len>" is a remote request; "#<flags>" after the first '#' marks a
// CAN FD frame ("123##1AABB"). After 8 classic bytes "_<dlc>" may follow. A
// trailing R or T (receive, transmit) is accepted. Lines not starting with
// '(' are comments or blank and skipped.
//
// Screen form, one frame a line, optional time stamp first:
//     can0  09F8027F   [8]  00 FC FF FF 00 00 FF FF
//    (1607120998.528012)  can0  123   [2]  remote request
//    (2020-12-19 12:04:45.485261)  can0  20000004   [8]  00 04 ... ERRORFRAME
// "[n]" is a classic length, "[nn]" (two digits) a CAN FD length. With -x
// "RX - -" / "TX B E" stand after the channel. Lines starting with a tab
// explain the error frame above and are skipped. A date stamp (-tA) is local
// time of the recording machine; it is read as if it were UTC.

#include "bus/LogFormats.h"

namespace kt::bus::formats
{

using scan::hexValue;
using scan::isSpace;
using scan::token;

namespace
{

constexpr quint32 kErrorFlag = 0x20000000;

// The identifier of a frame: 3 hex digits or 8; sets id, extended, kind.
bool readId(Bytes text, CanFrame &f, const char *&reason)
{
    quint32 v = 0;
    if ((text.size() != 3 && text.size() != 8) || !scan::parseHex32(text, v)) {
        reason = "the identifier is not 3 or 8 hex digits";
        return false;
    }
    if (text.size() == 3) {
        if (v > 0x7FF) {
            reason = "an 11-bit identifier above 7FF";
            return false;
        }
        f.id = v;
        return true;
    }
    if (v & kErrorFlag) {
        f.kind = FrameKind::Error;
        f.id = v & 0x1FFFFFFF;
        return true;
    }
    if (v > 0x1FFFFFFF) {
        reason = "a 29-bit identifier above 1FFFFFFF";
        return false;
    }
    f.id = v;
    f.extended = true;
    return true;
}

// "ID#DATA" of the log form.
bool readFrameText(Bytes text, CanFrame &f, const char *&reason)
{
    const std::size_t hash = text.find('#');
    if (hash == Bytes::npos) {
        reason = "no '#' between the identifier and the data";
        return false;
    }
    if (!readId(text.substr(0, hash), f, reason))
        return false;
    Bytes data = text.substr(hash + 1);
    int maxBytes = 8;
    if (!data.empty() && data.front() == '#') {
        if (data.size() < 2 || hexValue(data[1]) < 0) {
            reason = "no flags digit after '##'";
            return false;
        }
        if (f.kind != FrameKind::Error)
            f.kind = FrameKind::Fd;
        maxBytes = kMaxFrameBytes;
        data.remove_prefix(2);
    } else if (!data.empty() && (data.front() == 'R' || data.front() == 'r') && f.kind != FrameKind::Error) {
        f.kind = FrameKind::Remote;
        data.remove_prefix(1);
        if (!data.empty()) {
            const int len = hexValue(data.front());
            if (len < 0 || len > 8 || (data.size() > 1 && data[1] != '_')) {
                reason = "the length of a remote request is not one digit 0..8";
                return false;
            }
            f.length = quint8(len);
        }
        return true;
    }
    const char *p = data.data();
    const char *const end = p + data.size();
    int n = 0;
    while (p < end) {
        if (*p == '.') {
            ++p;
            continue;
        }
        if (*p == '_' && n == 8 && maxBytes == 8)
            break; // the length code of an 8-byte classic frame follows
        if (end - p < 2) {
            reason = "an odd number of hex digits in the data";
            return false;
        }
        const int hi = hexValue(p[0]), lo = hexValue(p[1]);
        if (hi < 0 || lo < 0) {
            reason = "the data is not hex byte pairs";
            return false;
        }
        if (n == maxBytes) {
            reason = maxBytes == 8 ? "more than 8 data bytes" : "more than 64 data bytes";
            return false;
        }
        f.data[std::size_t(n++)] = quint8(hi << 4 | lo);
        p += 2;
    }
    f.length = quint8(n);
    return true;
}

class CandumpLogReader final : public LogReader
{
public:
    explicit CandumpLogReader(Lines lines) : LogReader(LogFormat::CandumpLog, std::move(lines)) {}

protected:
    Line parse(Bytes line, CanFrame &f, const char *&reason) override
    {
        std::size_t i = 0;
        while (i < line.size() && isSpace(line[i]))
            ++i;
        if (i == line.size() || line[i] != '(')
            return Line::Skip;
        const std::size_t close = line.find(')', i);
        if (close == Bytes::npos) {
            reason = "no ')' after the time";
            return Line::Bad;
        }
        if (!scan::parseTime(line.substr(i + 1, close - i - 1), 1'000'000, f.timeUs)) {
            reason = "the time is not SECONDS.FRACTION";
            return Line::Bad;
        }
        Bytes rest = line.substr(close + 1);
        const Bytes channel = token(rest);
        const Bytes frame = token(rest);
        if (frame.empty()) {
            reason = "no channel and frame after the time";
            return Line::Bad;
        }
        const Bytes direction = token(rest);
        if ((!direction.empty() && direction != "R" && direction != "T") || !token(rest).empty()) {
            reason = "unexpected text after the frame";
            return Line::Bad;
        }
        if (!readFrameText(frame, f, reason))
            return Line::Bad;
        return onChannel(channel, f, reason);
    }
};

// "(2020-12-19" "12:04:45.485261)" of -tA, as microseconds since 1970.
bool readDateStamp(Bytes date, Bytes clock, qint64 &us)
{
    quint32 y = 0, mo = 0, d = 0, h = 0, mi = 0;
    if (date.size() != 10 || date[4] != '-' || date[7] != '-' || !scan::parseDec32(date.substr(0, 4), y) ||
        !scan::parseDec32(date.substr(5, 2), mo) || !scan::parseDec32(date.substr(8, 2), d) || mo < 1 || mo > 12 ||
        d < 1 || d > 31)
        return false;
    if (clock.size() < 8 || clock[2] != ':' || clock[5] != ':' || !scan::parseDec32(clock.substr(0, 2), h) ||
        !scan::parseDec32(clock.substr(3, 2), mi) || h > 23 || mi > 59)
        return false;
    qint64 sec = 0;
    if (!scan::parseTime(clock.substr(6), 1'000'000, sec) || sec >= 61'000'000)
        return false;
    us = ((scan::daysFromCivil(y, mo, d) * 24 + h) * 60 + mi) * 60'000'000 + sec;
    return true;
}

class CandumpScreenReader final : public LogReader
{
public:
    explicit CandumpScreenReader(Lines lines) : LogReader(LogFormat::CandumpScreen, std::move(lines)) {}

protected:
    Line parse(Bytes line, CanFrame &f, const char *&reason) override
    {
        if (!line.empty() && line.front() == '\t')
            return Line::Skip; // what an error frame means, under it
        Bytes rest = line;
        Bytes t = token(rest);
        if (t.empty() || t.front() == '#')
            return Line::Skip;
        if (t.front() == '(') {
            bool ok = false;
            if (t.back() == ')') {
                ok = scan::parseTime(t.substr(1, t.size() - 2), 1'000'000, f.timeUs);
            } else {
                const Bytes clock = token(rest);
                ok = !clock.empty() && clock.back() == ')' &&
                     readDateStamp(t.substr(1), clock.substr(0, clock.size() - 1), f.timeUs);
            }
            if (!ok) {
                reason = "the time stamp is not (SECONDS.FRACTION) or (YYYY-MM-DD HH:MM:SS.FRACTION)";
                return Line::Bad;
            }
            t = token(rest);
        }
        const Bytes channel = t;
        Bytes id = token(rest);
        if (id == "RX" || id == "TX") {
            token(rest);
            token(rest);
            id = token(rest);
        }
        const Bytes len = token(rest);
        if (len.size() < 3 || len.front() != '[' || len.back() != ']') {
            reason = "no [length] after the identifier";
            return Line::Bad;
        }
        if (!readId(id, f, reason))
            return Line::Bad;
        quint32 n = 0;
        const Bytes digits = len.substr(1, len.size() - 2);
        const bool fd = digits.size() == 2;
        if (!scan::parseDec32(digits, n) || n > quint32(fd ? kMaxFrameBytes : 8)) {
            reason = "the length is not 0..8 (or 0..64 for CAN FD)";
            return Line::Bad;
        }
        f.length = quint8(n);
        if (fd && f.kind == FrameKind::Data)
            f.kind = FrameKind::Fd;
        Bytes after = rest;
        if (token(after) == "remote") {
            if (f.kind != FrameKind::Data || token(after) != "request") {
                reason = "\"remote\" not followed by \"request\"";
                return Line::Bad;
            }
            f.kind = FrameKind::Remote;
            return onChannel(channel, f, reason);
        }
        for (quint32 k = 0; k < n; ++k) {
            const Bytes b = token(rest);
            if (!scan::parseByte(b, 16, f.data[k]) || b.size() != 2) {
                reason = "fewer data bytes than the length, or one that is not two hex digits";
                return Line::Bad;
            }
        }
        // What may follow: "ERRORFRAME" and the -a text in quotes.
        return onChannel(channel, f, reason);
    }
};

} // namespace

std::unique_ptr<LogReader> candumpLog(Lines lines)
{
    return std::make_unique<CandumpLogReader>(std::move(lines));
}

std::unique_ptr<LogReader> candumpScreen(Lines lines)
{
    return std::make_unique<CandumpScreenReader>(std::move(lines));
}

bool isCandumpLogLine(Bytes line)
{
    if (line.empty() || line.front() != '(')
        return false;
    const std::size_t close = line.find(')');
    qint64 us = 0;
    if (close == Bytes::npos || !scan::parseTime(line.substr(1, close - 1), 1'000'000, us))
        return false;
    Bytes rest = line.substr(close + 1);
    token(rest);
    return token(rest).find('#') != Bytes::npos;
}

bool isCandumpScreenLine(Bytes line)
{
    Bytes rest = line;
    Bytes t = token(rest);
    if (!t.empty() && t.front() == '(') {
        if (t.back() != ')')
            token(rest);
        t = token(rest);
    }
    Bytes id = token(rest);
    if (id == "RX" || id == "TX") {
        token(rest);
        token(rest);
        id = token(rest);
    }
    const Bytes len = token(rest);
    quint32 v = 0;
    return !t.empty() && (id.size() == 3 || id.size() == 8) && scan::parseHex32(id, v) && len.size() >= 3 &&
           len.front() == '[' && len.back() == ']';
}

} // namespace kt::bus::formats
