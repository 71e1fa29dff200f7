/*
 * Converts CAN frames between Qt SerialBus and the program's own CanFrame, clipping the payload to
 * kMaxFrameBytes in both directions.
 */
#include "bus/live/port/QtFrames.h"

#include <algorithm>

namespace kt::bus::live
{

CanFrame fromBusFrame(const QCanBusFrame &frame, qint64 timeUs)
{
    CanFrame out;
    out.timeUs = timeUs;
    out.extended = frame.hasExtendedFrameFormat();
    out.id = frame.frameId() & 0x1FFFFFFFu;
    switch (frame.frameType()) {
    case QCanBusFrame::DataFrame:
        out.kind = frame.hasFlexibleDataRateFormat() ? FrameKind::Fd : FrameKind::Data;
        break;
    case QCanBusFrame::RemoteRequestFrame:
        out.kind = FrameKind::Remote;
        break;
    // Whatever is neither data nor remote request, an invalid or unknown frame included, counts as
    // an error frame.
    default:
        out.kind = FrameKind::Error;
        break;
    }
    const QByteArray payload = frame.payload();
    const int n = int(std::min<qsizetype>(payload.size(), kMaxFrameBytes));
    out.length = quint8(n);
    for (int i = 0; i < n; ++i)
        out.data[size_t(i)] = quint8(payload.at(i));
    return out;
}

QCanBusFrame toBusFrame(const CanFrame &frame)
{
    const int n = std::min<int>(frame.length, kMaxFrameBytes);
    QCanBusFrame out(frame.id, QByteArray(reinterpret_cast<const char *>(frame.data.data()), n));
    // Set after construction, since Qt picks the format there from the identifier's size; an
    // extended frame with identifier 5 would otherwise go out as a standard one.
    out.setExtendedFrameFormat(frame.extended);
    if (frame.kind == FrameKind::Remote) {
        out.setFrameType(QCanBusFrame::RemoteRequestFrame);
        out.setPayload(QByteArray(n, '\0')); // the requested length
    }
    return out;
}

} // namespace kt::bus::live
