// PEAK TRC text logs.
//
// Header lines start with ';':
//   ;$FILEVERSION=2.1
//   ;$STARTTIME=43474.6380317593     days (and their fraction) since 1899-12-30
//   ;$COLUMNS=N,O,T,B,I,d,R,L,D      the order of the columns of version 2.x
// Columns: N number, O time offset in ms, T type, B bus, I identifier (hex,
// more than 4 digits: 29-bit), d direction, R reserved, L length code, l data
// length, D the data bytes (hex). Types: DT data, RR remote request, FD / FB /
// FE / BI CAN FD, ER error frame; ST, EC, EV and others are skipped. Without
// ;$COLUMNS version 2.0 is "N,O,T,I,d,l,D" and 2.1 "N,O,T,B,I,d,R,L,D".
//
// Version 1.x has no type column but a number ending in ')':
//   1.0   "    1)      1841  0001  8  00 01 ..."
//   1.1   "    1)      1841.0  Rx   0001  8  00 01 ..."   (Rx, Tx, Error; Warng skipped)
//   1.2/3 "    1)      1841.000 1  Rx   0001 -  8  00 01 ..."
// and "RTR" in place of the bytes of a remote request.
//
// Frame times are the start time (when the header has one, as microseconds
// since 1970-01-01 UTC) plus the offset.

#include "bus/LogFormats.h"

#include <cmath>
#include <string>

namespace kt::bus::formats
{

using scan::Bytes;
using scan::token;

namespace
{

constexpr qint64 kDayUs = 86'400'000'000;
constexpr qint64 kDaysTo1970 = 25569; // 1899-12-30 .. 1970-01-01
constexpr quint32 kLastDay = 2'958'465; // 9999-12-31: later start times are refused

// "DAYS[.FRACTION]" as microseconds since 1970.
bool readStartTime(Bytes s, qint64 &us)
{
    const std::size_t dot = s.find('.');
    quint32 days = 0;
    if (!scan::parseDec32(s.substr(0, dot), days) || days > kLastDay)
        return false;
    // Up to 18 fraction digits; a day has 8.64e10 us, so 11 digits already
    // reach the microsecond. long double keeps 64 bits of mantissa.
    qint64 frac = 0, scale = 1;
    if (dot != Bytes::npos) {
        for (const char c : s.substr(dot + 1)) {
            if (c < '0' || c > '9')
                return false;
            if (scale < 1'000'000'000'000'000'000) {
                frac = frac * 10 + (c - '0');
                scale *= 10;
            }
        }
    }
    us = (qint64(days) - kDaysTo1970) * kDayUs + std::llround((long double)frac * kDayUs / scale);
    return true;
}

class TrcReader final : public LogReader
{
public:
    explicit TrcReader(Lines lines) : LogReader(LogFormat::PeakTrc, std::move(lines)) {}

protected:
    Line parse(Bytes line, CanFrame &f, const char *&reason) override
    {
        const Bytes t = scan::trim(line);
        if (t.empty())
            return Line::Skip;
        if (t.front() == ';') {
            header(t);
            return Line::Skip;
        }
        Bytes rest = t;
        const Bytes number = token(rest);
        if (!number.empty() && number.back() == ')')
            return parseV1(rest, f, reason);
        return parseV2(t, f, reason);
    }

private:
    void header(Bytes t)
    {
        if (scan::startsWith(t, ";$FILEVERSION=")) {
            const Bytes v = scan::trim(t.substr(14));
            m_v2 = !v.empty() && v.front() == '2';
            if (m_columns.empty() || !m_columnsGiven)
                m_columns = v == "2.0" ? "NOTIdlD" : "NOTBIdRLD";
        } else if (scan::startsWith(t, ";$STARTTIME=")) {
            m_hasStart = readStartTime(scan::trim(t.substr(12)), m_startUs);
            if (!m_hasStart)
                m_startUs = 0;
        } else if (scan::startsWith(t, ";$COLUMNS=")) {
            m_columns.clear();
            Bytes list = t.substr(10);
            while (!list.empty()) {
                const Bytes c = scan::trim(scan::field(list, ','));
                if (c.size() == 1)
                    m_columns += c.front();
            }
            m_columnsGiven = true;
            m_v2 = true;
        }
    }

    bool readId(Bytes t, CanFrame &f) const
    {
        quint32 v = 0;
        if (!scan::parseHex32(t, v))
            return false;
        f.extended = t.size() > 4;
        f.id = v;
        return v <= (f.extended ? 0x1FFFFFFFu : 0x7FFu);
    }

    // The bytes (hex pairs) of the rest of a line.
    bool readData(Bytes rest, int count, CanFrame &f, const char *&reason)
    {
        for (int k = 0; k < count; ++k) {
            const Bytes b = token(rest);
            if (b.size() != 2 || !scan::parseByte(b, 16, f.data[std::size_t(k)])) {
                reason = "fewer data bytes than the length, or one that is not two hex digits";
                return false;
            }
        }
        f.length = quint8(count);
        return true;
    }

    Line parseV1(Bytes rest, CanFrame &f, const char *&reason)
    {
        const Bytes offset = token(rest);
        qint64 us = 0;
        if (!scan::parseTime(offset, 1'000, us)) {
            reason = "the time offset is not milliseconds";
            return Line::Bad;
        }
        f.timeUs = m_startUs + us;
        Bytes t = token(rest);
        Bytes bus = "1";
        quint32 n = 0;
        Bytes peek = rest;
        const Bytes after = token(peek);
        if (scan::parseDec32(t, n) && (after == "Rx" || after == "Tx" || after == "Error" || after == "Warng")) {
            bus = t; // 1.2 / 1.3: the bus, then the type
            t = token(rest);
        }
        if (t == "Warng")
            return Line::Skip;
        const bool error = t == "Error";
        if (t == "Rx" || t == "Tx" || error)
            t = token(rest); // 1.1 and later: the type, then the identifier
        if (!readId(t, f)) {
            reason = "the identifier is not hex (at most 1FFFFFFF)";
            return Line::Bad;
        }
        Bytes length = token(rest);
        if (length == "-")
            length = token(rest); // 1.2 / 1.3: reserved column
        if (!scan::parseDec32(length, n) || n > 8) {
            reason = "the length is not 0..8";
            return Line::Bad;
        }
        if (error) {
            f.kind = FrameKind::Error;
            f.id = 0;
            f.extended = false;
        }
        Bytes data = rest;
        if (token(data) == "RTR") {
            f.kind = FrameKind::Remote;
            f.length = quint8(n);
            return onChannel(bus, f, reason);
        }
        if (!readData(rest, int(n), f, reason))
            return Line::Bad;
        return onChannel(bus, f, reason);
    }

    Line parseV2(Bytes rest, CanFrame &f, const char *&reason)
    {
        if (!m_v2) {
            reason = "a line that is neither a comment nor a frame";
            return Line::Bad;
        }
        Bytes bus = "1", type = "DT", id, code, length;
        bool haveTime = false;
        for (const char c : m_columns) {
            if (c == 'D')
                break;
            const Bytes t = token(rest);
            if (t.empty()) {
                reason = "fewer columns than ;$COLUMNS names";
                return Line::Bad;
            }
            switch (c) {
            case 'O': {
                qint64 us = 0;
                if (!scan::parseTime(t, 1'000, us)) {
                    reason = "the time offset is not milliseconds";
                    return Line::Bad;
                }
                f.timeUs = m_startUs + us;
                haveTime = true;
                break;
            }
            case 'T':
                type = t;
                break;
            case 'B':
                bus = t;
                break;
            case 'I':
                id = t;
                break;
            case 'L':
                code = t;
                break;
            case 'l':
                length = t;
                break;
            default:
                break;
            }
        }
        if (!haveTime) {
            reason = "no time offset column";
            return Line::Bad;
        }
        if (type == "DT")
            f.kind = FrameKind::Data;
        else if (type == "RR")
            f.kind = FrameKind::Remote;
        else if (type == "FD" || type == "FB" || type == "FE" || type == "BI")
            f.kind = FrameKind::Fd;
        else if (type == "ER")
            f.kind = FrameKind::Error;
        else
            return Line::Skip; // status, error counters, events
        if (f.kind != FrameKind::Error && !readId(id, f)) {
            reason = "the identifier is not hex (at most 1FFFFFFF)";
            return Line::Bad;
        }
        quint32 n = 0;
        if (!length.empty()) {
            if (!scan::parseDec32(length, n) || n > quint32(kMaxFrameBytes)) {
                reason = "the data length is not 0..64";
                return Line::Bad;
            }
        } else if (!code.empty()) {
            if (!scan::parseDec32(code, n) || n > 15) {
                reason = "the length code is not 0..15";
                return Line::Bad;
            }
            n = quint32(scan::lengthOfCode(int(n)));
        }
        if (f.kind != FrameKind::Fd && n > 8 && f.kind != FrameKind::Error) {
            reason = "more than 8 bytes in a classic frame";
            return Line::Bad;
        }
        if (f.kind == FrameKind::Remote) {
            f.length = quint8(n);
            return onChannel(bus, f, reason);
        }
        if (f.kind == FrameKind::Error) {
            // Error frames give the error's bytes, when they give any.
            readData(rest, int(std::min<quint32>(n, 8)), f, reason);
            return onChannel(bus, f, reason);
        }
        if (!readData(rest, int(n), f, reason))
            return Line::Bad;
        return onChannel(bus, f, reason);
    }

    std::string m_columns = "NOTBIdRLD";
    bool m_columnsGiven = false;
    bool m_v2 = false;
    bool m_hasStart = false;
    qint64 m_startUs = 0;
};

} // namespace

std::unique_ptr<LogReader> peakTrc(Lines lines)
{
    return std::make_unique<TrcReader>(std::move(lines));
}

bool isTrcLine(Bytes line)
{
    Bytes rest = line;
    const Bytes number = token(rest);
    quint32 n = 0;
    qint64 us = 0;
    return number.size() >= 2 && number.back() == ')' && scan::parseDec32(number.substr(0, number.size() - 1), n) &&
           scan::parseTime(token(rest), 1'000, us);
}

} // namespace kt::bus::formats
