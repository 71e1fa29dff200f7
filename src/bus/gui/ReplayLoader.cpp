#include "bus/gui/ReplayLoader.h"

#include "bus/LogWriter.h"
#include "bus/Replay.h"

#include <QIODevice>

#include <algorithm>

namespace kt::bus
{

QString savePredictedFrames(const QString &logPath, const QString &channel, std::vector<TwinRecord> records,
                            const QString &outPath)
{
    CandumpLogFile out(outPath);
    DeviceTwin twin(std::move(records));
    twin.setEventSink([&out, &twin](const TwinEvent &e) {
        if (e.kind == TwinEventKind::Send)
            out.write(twin.sentFrame(e), "twin");
    });
    ReplayLog log;
    if (QString err = replayLog(logPath, channel, twin, log); !err.isEmpty())
        return err; // the aside file goes with `out`
    if (!out.error().isEmpty())
        return out.error();
    return out.finish();
}

ReplayLoader::ReplayLoader() = default;
ReplayLoader::~ReplayLoader() = default;

bool ReplayLoader::open(const QString &path, std::vector<TwinRecord> records, const QString &channel, QString &error)
{
    std::unique_ptr<LogReader> reader = openLog(path, error);
    if (!reader)
        return false;
    m_path = path;
    m_channel = channel;
    m_reader = std::move(reader);
    m_twin = std::make_unique<DeviceTwin>(std::move(records));
    // The store keeps the frames only: sent frames and time-outs are counted
    // by the twin.
    m_twin->setEventSink([this](const TwinEvent &e) { onEvent(e); }, kFrameEvents);
    m_store.clear();
    m_keptChannel = -1;
    m_finished = false;
    // A candump line is some 40 bytes: room for the whole log at once.
    if (const qint64 total = m_reader->totalBytes(); total > 0)
        m_store.reserve(size_t(total / 40 + 16));
    return true;
}

bool ReplayLoader::step(int frames)
{
    if (m_finished || !m_reader)
        return false;
    for (int n = 0; n < frames; ++n) {
        if (!m_reader->next(m_frame)) {
            m_twin->finish();
            m_finished = true;
            return false;
        }
        if (!m_channel.isEmpty()) {
            if (m_keptChannel < 0) {
                const int c = int(m_reader->channels().indexOf(m_channel));
                if (c < 0)
                    continue;
                m_keptChannel = c;
            }
            if (m_frame.channel != m_keptChannel)
                continue;
        }
        const int before = m_store.size();
        m_twin->onFrame(m_frame);
        // Every frame gets a row, even one the twin does not report.
        if (m_store.size() == before) {
            m_store.append(m_frame);
            m_store.setFate(FrameFate::NotApplied, 0);
        }
    }
    return true;
}

qint64 ReplayLoader::predictedCount() const
{
    return m_twin ? m_twin->findings().sentOnChange + m_twin->findings().sentOnTimer : 0;
}

void ReplayLoader::onEvent(const TwinEvent &e)
{
    if (e.kind != TwinEventKind::Frame || !e.frame)
        return;
    const CanFrame &f = *e.frame;
    m_store.append(f);
    const std::vector<TwinRecord> &records = m_twin->records();
    const TwinRecord *rec = e.record >= 0 && size_t(e.record) < records.size() ? &records[size_t(e.record)] : nullptr;
    const int row = rec ? (rec->row > 0 ? rec->row : rec->record + 1) : 0;
    quint8 flags = e.timeWentBack ? FlagTimeBackwards : 0;
    switch (e.outcome) {
    case FrameOutcome::Applied:
        if (e.shadowing)
            flags |= FlagShadowing;
        if (e.lengthMismatch)
            flags |= FlagLengthMismatch;
        if (e.beyondCount > 0)
            flags |= FlagBeyondArray;
        m_store.setFate(FrameFate::Applied, row, flags);
        // The bytes the record takes (those the frame carries).
        if (rec)
            for (int k = 0; k < 8 && k < f.length; ++k)
                if (rec->usesByte(k))
                    m_store.store(rec->positions[size_t(k)], f.data[size_t(k)]);
        break;
    case FrameOutcome::Observed:
        m_store.setFate(FrameFate::Observed, row, flags | (e.mismatch ? FlagDataMismatch : 0));
        break;
    case FrameOutcome::Unmatched:
        m_store.setFate(FrameFate::Unmatched, 0, flags);
        break;
    case FrameOutcome::NotApplied:
        m_store.setFate(FrameFate::NotApplied, 0, flags);
        break;
    }
}

int ReplayLoader::permille() const
{
    if (m_finished)
        return 1000;
    if (!m_reader || m_reader->totalBytes() <= 0)
        return 0;
    return int(qBound(qint64(0), m_reader->bytesRead() * 1000 / m_reader->totalBytes(), qint64(1000)));
}

QStringList ReplayLoader::channels() const
{
    return m_reader ? m_reader->channels() : QStringList();
}

qint64 ReplayLoader::malformedLines() const
{
    return m_reader ? m_reader->malformedLines() : 0;
}

std::vector<LogProblem> ReplayLoader::firstProblems() const
{
    return m_reader ? m_reader->firstProblems() : std::vector<LogProblem>();
}

QString ReplayLoader::readError() const
{
    return m_reader ? m_reader->error() : QString();
}

QString ReplayLoader::formatName() const
{
    return m_reader ? logFormatName(m_reader->format()) : QString();
}

} // namespace kt::bus
