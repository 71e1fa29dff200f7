#pragma once
// Reading a log into the Bus window: the reader, the twin and the frame
// store driven a slice at a time, so the window runs its event loop between
// slices (progress, Cancel). No widgets, no wall clock: the caller decides
// how many frames a slice has.
//
// The log is parsed on a thread of its own, a little ahead: it hands the
// frames over packed in blocks (with the reader's channel names, malformed
// line count and bytes read at the block's end), at most kBlocksAhead blocks
// ahead (and, once that far, again when half of them are taken), so parsing
// runs beside the twin and the store. The twin and the store stay
// on the caller's thread; the frames come in file order as before.

#include "bus/DeviceTwin.h"
#include "bus/FrameStore.h"
#include "bus/LogReader.h"

#include <QString>
#include <QStringList>

#include <array>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kt::bus
{

// Replays the log at `logPath` (only `channel` when not empty) through a
// twin on `records` again and writes every frame it sends, as a candump log
// on the log's own clock (channel "twin"), to `outPath`, put in place only
// when complete. The frames are not kept in memory in between. Returns ""
// or the message naming the file and the reason.
QString savePredictedFrames(const QString &logPath, const QString &channel, std::vector<TwinRecord> records,
                            const QString &outPath);

class ReplayLoader
{
public:
    ReplayLoader();
    ~ReplayLoader();

    // Opens the log and sets up a twin on `records`. `channel` "" keeps
    // every channel, else only the frames of that channel name. On refusal
    // returns false with `error` naming the file and the reason.
    bool open(const QString &path, std::vector<TwinRecord> records, const QString &channel, QString &error);
    // The same in two steps: the log is opened and its reading starts at
    // once, and the twin's records follow before the first step (the log is
    // read ahead while the caller compiles the rules).
    bool begin(const QString &path, const QString &channel, QString &error);
    void setRecords(std::vector<TwinRecord> records);
    // Reads at most `frames` more frames. Returns true while more remain;
    // at the end the twin is finished.
    bool step(int frames);
    bool finished() const { return m_finished; }
    // Bytes read of the whole, 0 .. 1000.
    int permille() const;

    const QString &path() const { return m_path; }
    const FrameStore &store() const { return m_store; }
    FrameStore &store() { return m_store; }
    // Every channel name the log holds (also those not kept).
    QStringList channels() const;
    const QString &channel() const { return m_channel; }
    const DeviceTwin &twin() const { return *m_twin; }
    // Frames the twin sends (counted, not kept).
    qint64 predictedCount() const;
    // The reader's count of lines that are not frames, its first problems
    // and a failure midway ("" while none).
    qint64 malformedLines() const;
    std::vector<LogProblem> firstProblems() const;
    QString readError() const;
    QString formatName() const;

    static constexpr int kBlockFrames = 1024;
    static constexpr int kBlocksAhead = 64;

private:
    // Frames parsed ahead, and the reader's state after the last of them.
    // A frame as it crosses from the parsing thread: its first 8 data bytes
    // in place, the rest of a CAN FD frame's in the block's pool. Some 40
    // bytes instead of a whole CanFrame's 96 (the bytes cross between cores).
    struct PackedFrame {
        qint64 timeUs;
        qint64 line;
        quint32 id;
        quint32 moreAt; // bytes 8 .. length-1 at extra[moreAt ..]
        quint16 channel;
        bool extended;
        FrameKind kind;
        quint8 length;
        std::array<quint8, 8> data;
    };
    struct Block {
        std::vector<PackedFrame> frames; // kBlockFrames long, reused; the first `count` are parsed
        std::vector<quint8> extra;
        size_t count = 0;
        QStringList channels;
        qint64 bytesRead = 0;
        qint64 malformed = 0;
        bool last = false; // the reader has no more frames
    };
    void parseAhead();                  // the parsing thread
    bool nextFrame(CanFrame *&frame);   // the next parsed frame, false at the end
    void stopParsing();
    void onEvent(const TwinEvent &event);
    QString m_path, m_channel;
    std::unique_ptr<LogReader> m_reader; // used by the parsing thread until it has ended
    std::unique_ptr<DeviceTwin> m_twin;
    FrameStore m_store;
    int m_keptChannel = -1; // reader's index of `m_channel`, once seen
    bool m_finished = false;

    std::thread m_parser;
    std::mutex m_mutex;
    std::condition_variable m_ready, m_room;
    std::deque<Block> m_ahead; // parsed, not yet taken
    std::vector<Block> m_spare; // taken blocks, their frame storage reused
    bool m_stop = false;
    Block m_block; // the block being taken
    size_t m_next = 0;
    CanFrame m_frame;        // the frame taken, unpacked
    bool m_frameWide = false; // m_frame holds bytes past the eighth
    bool m_readerDone = false; // the last block was taken and the thread joined
    qint64 m_totalBytes = -1;
};

} // namespace kt::bus
