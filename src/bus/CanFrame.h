#pragma once
// One frame of the CAN side, as a log reader or an interface hands it on:
// plain data, no Qt container, so a million of them stream without
// allocations. Times are microseconds on the source's own clock.

#include <QtGlobal>

#include <array>

namespace kt::bus
{

enum class FrameKind : quint8 {
    Data,   // a classic data frame
    Remote, // a remote request (no data applied)
    Error,  // an error frame
    Fd,     // a CAN FD frame (up to 64 bytes)
};

inline constexpr int kMaxFrameBytes = 64;

struct CanFrame {
    qint64 timeUs = 0;     // microseconds, 64-bit, on the log's (or the caller's) clock
    qint64 line = 0;       // line of the log it came from (1-based); 0 for a live frame
    quint32 id = 0;        // identifier, bits 0..28
    quint16 channel = 0;   // index into the source's channel names
    bool extended = false; // 29-bit identifier
    FrameKind kind = FrameKind::Data;
    quint8 length = 0; // data bytes (for a remote frame: the requested length)
    std::array<quint8, kMaxFrameBytes> data{};
};

} // namespace kt::bus
