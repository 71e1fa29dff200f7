#pragma once
// A frame typed by a person: candump's "ID#DATA" notation on the command line
// ("123#11223344", "1F334455#", "123#R", "123#R4", bytes may be separated by
// dots), and the sender panel's identifier, format and hex data. Three hex
// digits of identifier make an 11-bit frame, eight a 29-bit one.

#include "bus/CanFrame.h"

#include <QString>

namespace kt::bus::live
{

enum class FrameTextError {
    None,
    NoSeparator,  // no '#' between identifier and data
    IdDigits,     // identifier not 3 or 8 hex digits
    IdRange,      // identifier too large for its format (11-bit > 7FF, 29-bit > 1FFFFFFF)
    DataHex,      // a character of the data is not a hex digit
    DataOdd,      // an odd number of hex digits
    DataLong,     // more than 8 data bytes
    RemoteLength, // "R" followed by something else than one digit 0..8
    Fd,           // "ID##..." (CAN FD frames are not sent)
};

// Parses "ID#DATA" into `frame` (a data or remote frame, time 0).
FrameTextError parseFrameText(const QString &text, CanFrame &frame);

// The identifier checked against its format: empty or not hex is IdDigits,
// above the format's largest identifier IdRange.
FrameTextError parseIdentifier(const QString &hex, bool extended, quint32 &id);
// Hex bytes with optional spaces or dots between them ("11 22 33", "112233").
FrameTextError parseHexData(const QString &hex, CanFrame &frame);

// A plain English sentence for the command line.
QString frameTextErrorText(FrameTextError error);

// The frame in the same notation, the way candump prints it.
QString frameText(const CanFrame &frame);

} // namespace kt::bus::live
