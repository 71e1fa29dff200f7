/*
 * Feeds a recorded log through a device twin into a frame store while a second thread parses
 * ahead. The parsing thread fills blocks and queues them in m_ahead; step() on the caller's thread
 * unpacks them with nextFrame() and hands the kept frames to the twin, whose events return to the
 * store through onEvent(). m_mutex guards the queue and the spare blocks, whereas the reader
 * belongs to the parsing thread until it is joined. Both begin() and setRecords() must have run
 * before step() does any work.
 */
#include "bus/gui/ReplayLoader.h"

#include "bus/LogWriter.h"
#include "bus/Replay.h"
#include "bus/TwinFrames.h"

#include <QIODevice>

#include <algorithm>
#include <array>

namespace kt::bus
{

QString savePredictedFrames(const QString &logPath, const QString &channel, std::vector<TwinRecord> records,
                            const QString &outPath)
{
    // Declared before the twin, so it outlives the twin whose event sink writes into it.
    CandumpLogFile out(outPath);
    DeviceTwin twin(std::move(records));
    twin.setEventSink([&out, &twin](const TwinEvent &e) {
        if (e.kind == TwinEventKind::Send)
            out.write(twin.sentFrame(e), "twin");
    }, kSendEvents);
    ReplayLog log;
    if (QString err = replayLog(logPath, channel, twin, log); !err.isEmpty())
        return err; // the aside file goes with `out`
    // The sink has no way to return a failure, so a write error is picked up here, after the
    // replay and before the file is finished.
    if (!out.error().isEmpty())
        return out.error();
    return out.finish();
}

ReplayLoader::ReplayLoader() = default;

ReplayLoader::~ReplayLoader()
{
    stopParsing();
}

// Joins the parser first and only then resets the shared state, which therefore needs no lock.
// m_stop goes back to false so that the next parser does not end at once.
void ReplayLoader::stopParsing()
{
    if (m_parser.joinable()) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            // Set under the lock, so a parser about to wait on m_room cannot miss both the flag
            // and the notification.
            m_stop = true;
        }
        m_room.notify_all();
        m_parser.join();
    }
    m_ahead.clear();
    m_spare.clear();
    m_block = Block();
    m_next = 0;
    m_frame = CanFrame();
    m_frameWide = false;
    m_stop = false;
    m_readerDone = false;
}

bool ReplayLoader::open(const QString &path, std::vector<TwinRecord> records, const QString &channel, QString &error)
{
    if (!begin(path, channel, error))
        return false;
    setRecords(std::move(records));
    return true;
}

bool ReplayLoader::begin(const QString &path, const QString &channel, QString &error)
{
    // Opened before anything is torn down: when this fails, the log loaded earlier stays as it
    // was.
    std::unique_ptr<LogReader> reader = openLog(path, error);
    if (!reader)
        return false;
    stopParsing();
    m_path = path;
    m_channel = channel;
    m_reader = std::move(reader);
    m_twin.reset();
    m_store.clear();
    m_keptChannel = -1;
    m_finished = false;
    // Asked before the parser thread takes over the reader. A log of 4,000,000 bytes reserves
    // 100,016 rows below.
    m_totalBytes = m_reader->totalBytes();
    // A candump line is some 40 bytes: room for the whole log at once.
    if (m_totalBytes > 0)
        m_store.reserve(size_t(m_totalBytes / 40 + 16));
    m_parser = std::thread([this] { parseAhead(); });
    return true;
}

void ReplayLoader::setRecords(std::vector<TwinRecord> records)
{
    m_twin = std::make_unique<DeviceTwin>(std::move(records));
    // The store keeps the frames only: sent frames and time-outs are counted
    // by the twin.
    m_twin->setEventSink([this](const TwinEvent &e) { onEvent(e); }, kFrameEvents);
}

void ReplayLoader::parseAhead()
{
    for (;;) {
        Block block;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // With 64 blocks queued the parser sleeps until 32 are left, so it works in long runs
            // instead of waking for each block.
            if (m_ahead.size() >= size_t(kBlocksAhead))
                m_room.wait(lock, [this] { return m_stop || m_ahead.size() <= size_t(kBlocksAhead / 2); });
            if (m_stop)
                return;
            if (!m_spare.empty()) {
                block.frames = std::move(m_spare.back().frames);
                m_spare.pop_back();
            }
        }
        if (block.frames.size() != size_t(kBlockFrames))
            block.frames.resize(size_t(kBlockFrames));
        block.extra.clear();
        size_t n = 0;
        CanFrame f;
        while (n < block.frames.size() && m_reader->next(f)) {
            PackedFrame &p = block.frames[n++];
            p.timeUs = f.timeUs;
            p.line = f.line;
            p.id = f.id;
            // Two frames of 64 and 12 bytes put 56 and 4 bytes into the pool, at offsets 0 and 56.
            p.moreAt = quint32(block.extra.size());
            p.channel = f.channel;
            p.extended = f.extended;
            p.kind = f.kind;
            p.length = f.length;
            std::copy_n(f.data.begin(), 8, p.data.begin());
            if (f.length > 8)
                block.extra.insert(block.extra.end(), f.data.begin() + 8,
                                   f.data.begin() + std::min<int>(f.length, kMaxFrameBytes));
        }
        // A log ending exactly on a full block gives one more block with count 0 and last set; the
        // loop in nextFrame() copes with such an empty block.
        block.last = n < block.frames.size();
        block.count = n;
        block.channels = m_reader->channels();
        block.bytesRead = m_reader->bytesRead();
        block.malformed = m_reader->malformedLines();
        const bool last = block.last;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_ahead.push_back(std::move(block));
        }
        m_ready.notify_one();
        if (last)
            return;
    }
}

// The frame handed out is m_frame itself, so it is valid only until the next call.
bool ReplayLoader::nextFrame(CanFrame *&frame)
{
    while (m_next >= m_block.count) {
        if (m_block.last) {
            if (!m_readerDone) {
                m_parser.join(); // it has ended: the reader is the caller's again
                m_readerDone = true;
            }
            return false;
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_block.frames.empty())
            m_spare.push_back(std::move(m_block));
        m_ready.wait(lock, [this] { return !m_ahead.empty(); });
        m_block = std::move(m_ahead.front());
        m_ahead.pop_front();
        // The parser, when it waits for room, is woken once half the blocks
        // are taken, not after each one.
        const bool wake = m_ahead.size() == size_t(kBlocksAhead / 2);
        lock.unlock();
        if (wake)
            m_room.notify_one();
        m_next = 0;
    }
    const PackedFrame &p = m_block.frames[m_next++];
    CanFrame &f = m_frame;
    f.timeUs = p.timeUs;
    f.line = p.line;
    f.id = p.id;
    f.channel = p.channel;
    f.extended = p.extended;
    f.kind = p.kind;
    f.length = p.length;
    std::copy_n(p.data.begin(), 8, f.data.begin());
    // The bytes past the eighth as the reader gave them: zero but for a CAN FD frame's.
    if (m_frameWide)
        std::fill(f.data.begin() + 8, f.data.end(), quint8(0));
    // Remembered so that the tail is cleared only after a wide frame; ordinary frames skip that
    // work.
    m_frameWide = p.length > 8;
    if (m_frameWide)
        std::copy_n(m_block.extra.begin() + p.moreAt, std::min<int>(p.length, kMaxFrameBytes) - 8, f.data.begin() + 8);
    frame = &f;
    return true;
}

// Frames of other channels count towards `frames` too, so a slice stays bounded even if nothing in
// it is kept.
bool ReplayLoader::step(int frames)
{
    if (m_finished || !m_reader || !m_twin)
        return false;
    for (int n = 0; n < frames; ++n) {
        CanFrame *frame = nullptr;
        if (!nextFrame(frame)) {
            m_twin->finish();
            m_finished = true;
            return false;
        }
        if (!m_channel.isEmpty()) {
            if (m_keptChannel < 0) {
                // The names the reader had at the end of the frame's block: a
                // channel keeps its index, so the frame's own one is among them.
                const int c = int(m_block.channels.indexOf(m_channel));
                if (c < 0)
                    continue;
                m_keptChannel = c;
            }
            if (frame->channel != m_keptChannel)
                continue;
        }
        // The twin reports through onEvent() during onFrame(), so an unchanged size means that
        // this frame got no row.
        const int before = m_store.size();
        m_twin->onFrame(*frame);
        // Every frame gets a row, even one the twin does not report.
        if (m_store.size() == before) {
            m_store.append(*frame);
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
    storeTwinFrame(m_store, m_twin->records(), e);
}

int ReplayLoader::permille() const
{
    if (m_finished)
        return 1000;
    if (!m_reader || m_totalBytes <= 0)
        return 0;
    // Uses the block being taken, not the parser's position: 2,500,000 of 10,000,000 bytes gives
    // 250.
    return int(qBound(qint64(0), m_block.bytesRead * 1000 / m_totalBytes, qint64(1000)));
}

QStringList ReplayLoader::channels() const
{
    if (!m_reader)
        return QStringList();
    return m_readerDone ? m_reader->channels() : m_block.channels;
}

qint64 ReplayLoader::malformedLines() const
{
    if (!m_reader)
        return 0;
    return m_readerDone ? m_reader->malformedLines() : m_block.malformed;
}

// The reader's problems and error are read once its thread has ended.
std::vector<LogProblem> ReplayLoader::firstProblems() const
{
    return m_reader && m_readerDone ? m_reader->firstProblems() : std::vector<LogProblem>();
}

QString ReplayLoader::readError() const
{
    return m_reader && m_readerDone ? m_reader->error() : QString();
}

QString ReplayLoader::formatName() const
{
    return m_reader ? logFormatName(m_reader->format()) : QString();
}

} // namespace kt::bus
