#include "bus/live/LiveFindings.h"

#include "bus/Replay.h"

#include <algorithm>

namespace kt::bus::live
{

namespace
{

QString idText(quint32 id, bool extended)
{
    return QStringLiteral("%1").arg(id, extended ? 8 : 3, 16, QChar(u'0')).toUpper();
}

QString bytesText(const std::array<quint8, 8> &bytes, int length)
{
    QString out;
    for (int i = 0; i < std::min(length, 8); ++i)
        out += QStringLiteral("%1").arg(bytes[size_t(i)], 2, 16, QChar(u'0')).toUpper();
    return out;
}

} // namespace

QString FindingLines::line(const TwinEvent &e)
{
    // Most frames make no line: the time is written only for those that do.
    const auto at = [&e] { return logTime(e.timeUs); };
    if (e.kind == TwinEventKind::TimeOut) {
        const TwinRecord &r = m_records.at(size_t(e.record));
        return QStringLiteral("%1 time-out: %2 (%3), no frame for %4 ms since %5")
            .arg(at(), r.name(), idText(r.id, r.extended))
            .arg(r.timeMs)
            .arg(logTime(e.sinceUs));
    }
    if (e.kind != TwinEventKind::Frame || !e.frame)
        return QString();
    const CanFrame &f = *e.frame;
    if (e.outcome == FrameOutcome::Unmatched) {
        if (!m_seenUnmatched.insert(quint64(f.id) | (f.extended ? (quint64(1) << 32) : 0)).second)
            return QString();
        return QStringLiteral("%1 unmatched: %2 (no receive rule takes it)").arg(at(), idText(f.id, f.extended));
    }
    if (e.record < 0)
        return QString();
    const TwinRecord &r = m_records.at(size_t(e.record));
    std::array<quint8, 8> seen{};
    std::copy_n(f.data.begin(), 8, seen.begin());
    if (e.outcome == FrameOutcome::Observed && e.mismatch)
        return QStringLiteral("%1 mismatch: %2 (%3) sent %4, the project predicts %5")
            .arg(at(), r.name(), idText(r.id, r.extended), bytesText(seen, f.length), bytesText(e.bytes, e.length));
    if (e.outcome == FrameOutcome::Applied && e.lengthMismatch && m_seenLength.insert(e.record).second)
        return QStringLiteral("%1 length mismatch: %2 (%3) takes %4 bytes, the frame has %5")
            .arg(at(), r.name(), idText(r.id, r.extended))
            .arg(r.length)
            .arg(f.length);
    if (e.outcome == FrameOutcome::Applied && e.beyondCount > 0 && m_seenBeyond.insert(e.record).second)
        return QStringLiteral("%1 beyond the array: %2 (%3) has positions of 512 or above")
            .arg(at(), r.name(), idText(r.id, r.extended));
    return QString();
}

} // namespace kt::bus::live
