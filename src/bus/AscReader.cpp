// Vector ASC text logs.
//
//   date Tue Dec 15 04:00:58.123 am 2026
//   base hex  timestamps absolute
//   internal events logged
//   Begin Triggerblock Tue Dec 15 04:00:58.123 am 2026
//      0.000000 Start of measurement
//     17.876708 1  6F9             Rx   d 8 05 0C 00 00 00 00 00 00  Length = ...
//     17.900000 2  18EBFF00x       Tx   r 8
//     18.000000 1  ErrorFrame
//     18.100000 CANFD   1 Rx  123  name  1 0 9 12 00 01 ... (more columns)
//   End TriggerBlock
//
// "base dec" writes identifiers, lengths and bytes in decimal. With
// "timestamps relative" each time is the gap to the line before (the frames
// are given the running sum); "absolute" times are seconds since the start
// of the measurement, taken as they are. An identifier ending in 'x' is
// 29-bit. "d LEN" is a data frame (at most 8 bytes listed), "r [LEN]" a
// remote request. A CANFD line: channel, direction, identifier, an optional
// symbolic name, BRS, ESI, length code, data length, the bytes. Every other
// line (Statistic:, Status:, events, J1939 and the like) is skipped.

#include "bus/LogFormats.h"

namespace kt::bus::formats
{

using scan::Bytes;
using scan::token;

namespace
{

constexpr qint64 kLastClockUs = 999'999'999'999'999'999; // 12 digits of seconds, 6 of microseconds

bool isTime(Bytes t)
{
    qint64 us = 0;
    return t.find('.') != Bytes::npos && scan::parseTime(t, 1'000'000, us);
}

bool isDirection(Bytes t)
{
    return t == "Rx" || t == "Tx" || t == "TxRq";
}

class AscReader final : public LogReader
{
public:
    explicit AscReader(Lines lines) : LogReader(LogFormat::VectorAsc, std::move(lines)) {}

protected:
    Line parse(Bytes line, CanFrame &f, const char *&reason) override
    {
        Bytes rest = line;
        const Bytes first = token(rest);
        if (first.empty())
            return Line::Skip;
        if (scan::equalsNoCase(first, "base")) {
            Bytes words = rest;
            const Bytes base = token(words);
            if (scan::equalsNoCase(base, "dec"))
                m_base = 10;
            else if (scan::equalsNoCase(base, "hex"))
                m_base = 16;
            if (scan::equalsNoCase(token(words), "timestamps"))
                m_relative = scan::equalsNoCase(token(words), "relative");
            return Line::Skip;
        }
        qint64 time = 0;
        if (!isTime(first) || !scan::parseTime(first, 1'000'000, time))
            return Line::Skip; // header, comment, trigger block
        if (m_relative) {
            // The running sum stays within the largest time a line can hold.
            if (time > kLastClockUs - m_clock) {
                reason = "the running time passes 999999999999.999999 s";
                return Line::Bad;
            }
            m_clock += time;
            time = m_clock;
        }
        f.timeUs = time;
        const Bytes second = token(rest);
        if (second == "CANFD")
            return parseFd(rest, f, reason);
        quint32 channel = 0;
        if (!scan::parseDec32(second, channel))
            return Line::Skip; // an event that is not a frame
        Bytes words = rest;
        const Bytes id = token(words);
        if (scan::equalsNoCase(id, "ErrorFrame")) {
            f.kind = FrameKind::Error;
            return onChannel(second, f, reason);
        }
        const Bytes direction = token(words);
        if (!isDirection(direction))
            return Line::Skip; // Statistic:, Status:, J1939 and other events
        if (!readId(id, f)) {
            reason = "the identifier is not a number (with 'x' for 29 bits)";
            return Line::Bad;
        }
        const Bytes type = token(words);
        quint32 length = 0;
        const Bytes lengthText = token(words);
        if (type == "r" || type == "R") {
            f.kind = FrameKind::Remote;
            if (!lengthText.empty() && readNumber(lengthText, length) && length <= 15)
                f.length = quint8(std::min(scan::lengthOfCode(int(length)), 8));
            return onChannel(second, f, reason);
        }
        if (type != "d" && type != "D") {
            reason = "neither 'd' (data) nor 'r' (remote) after the direction";
            return Line::Bad;
        }
        if (!readNumber(lengthText, length) || length > 15) {
            reason = "the length is not a number 0..15";
            return Line::Bad;
        }
        const int bytes = std::min(scan::lengthOfCode(int(length)), 8);
        for (int k = 0; k < bytes; ++k) {
            if (!scan::parseByte(token(words), m_base, f.data[std::size_t(k)])) {
                reason = "fewer data bytes than the length, or one that is not a byte";
                return Line::Bad;
            }
        }
        f.length = quint8(bytes);
        return onChannel(second, f, reason);
    }

private:
    bool readNumber(Bytes t, quint32 &v) const
    {
        return m_base == 16 ? scan::parseHex32(t, v) : scan::parseDec32(t, v);
    }

    bool readId(Bytes t, CanFrame &f) const
    {
        if (!t.empty() && (t.back() == 'x' || t.back() == 'X')) {
            f.extended = true;
            t.remove_suffix(1);
        }
        quint32 v = 0;
        if (!readNumber(t, v) || v > (f.extended ? 0x1FFFFFFFu : 0x7FFu))
            return false;
        f.id = v;
        return true;
    }

    Line parseFd(Bytes rest, CanFrame &f, const char *&reason)
    {
        const Bytes channel = token(rest);
        quint32 c = 0;
        if (!scan::parseDec32(channel, c)) {
            reason = "no channel number after CANFD";
            return Line::Bad;
        }
        const Bytes direction = token(rest);
        Bytes peek = rest;
        if (scan::equalsNoCase(direction, "ErrorFrame") || scan::equalsNoCase(token(peek), "ErrorFrame")) {
            f.kind = FrameKind::Error;
            return onChannel(channel, f, reason);
        }
        if (!isDirection(direction)) {
            reason = "no direction (Rx, Tx) after the channel";
            return Line::Bad;
        }
        if (!readId(token(rest), f)) {
            reason = "the identifier is not a number (with 'x' for 29 bits)";
            return Line::Bad;
        }
        Bytes brs = token(rest);
        if (brs != "0" && brs != "1")
            brs = token(rest); // a symbolic name stood before
        const Bytes esi = token(rest);
        quint32 code = 0, length = 0;
        if ((brs != "0" && brs != "1") || (esi != "0" && esi != "1") || !scan::parseHex32(token(rest), code) ||
            code > 15 || !scan::parseDec32(token(rest), length) || length > quint32(kMaxFrameBytes)) {
            reason = "the CAN FD flags, length code or data length cannot be read";
            return Line::Bad;
        }
        f.kind = FrameKind::Fd;
        for (quint32 k = 0; k < length; ++k) {
            if (!scan::parseByte(token(rest), m_base, f.data[k])) {
                reason = "fewer data bytes than the length, or one that is not a byte";
                return Line::Bad;
            }
        }
        f.length = quint8(length);
        return onChannel(channel, f, reason);
    }

    int m_base = 16;
    bool m_relative = false;
    qint64 m_clock = 0;
};

} // namespace

std::unique_ptr<LogReader> vectorAsc(Lines lines)
{
    return std::make_unique<AscReader>(std::move(lines));
}

bool isAscLine(Bytes line)
{
    Bytes rest = line;
    if (!isTime(token(rest)))
        return false;
    const Bytes second = token(rest);
    if (second == "CANFD")
        return true;
    quint32 channel = 0;
    if (!scan::parseDec32(second, channel))
        return false;
    const Bytes third = token(rest);
    return scan::equalsNoCase(third, "ErrorFrame") || isDirection(token(rest));
}

} // namespace kt::bus::formats
