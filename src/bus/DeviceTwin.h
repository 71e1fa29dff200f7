#pragma once
// The device twin: the converter's CAN side as the compiled records say,
// fed by frames and a clock that come with the frames (or from the caller in
// live use). No wall clock: the same frames give the same events and
// findings every run. The rules it follows are written in TwinRules.h.
//
// Use: construct on decoded records, optionally set an event sink, then
// onFrame(frame) for every frame of the log in file order, and finish() at
// the end of the log. Live use calls advanceTo(now) between frames so that
// time-outs and timer sends come when the clock reaches them.
//
// Memory does not grow with the number of frames: the findings keep counts,
// per-identifier tallies and the first kKeptTimeOuts / kKeptMismatches
// entries of their lists (the totals count them all); every event goes to
// the sink as it happens.

#include "bus/CanFrame.h"
#include "bus/CanRecords.h"

#include <QtGlobal>

#include <array>
#include <bitset>
#include <functional>
#include <memory>
#include <vector>

namespace kt::bus
{

// What happened to an input frame.
enum class FrameOutcome : quint8 {
    Applied,    // a receive record took it (rules 4, 5)
    Unmatched,  // no record has its identifier and format (rule 4)
    Observed,   // the converter's own frame: a transmit record's identifier (rules 3, 8)
    NotApplied, // a remote, error or CAN FD frame: counted by kind only (rule 2)
};

enum class SendCause : quint8 {
    OnChange, // a received frame changed a used position (rule 7)
    OnTimer,  // the record's period came round (rule 7)
};

enum class TwinEventKind : quint8 {
    Frame,   // an input frame and its outcome
    Send,    // a frame the converter would send
    TimeOut, // a receive record's time-out (rule 6)
};

struct TwinEvent {
    TwinEventKind kind = TwinEventKind::Frame;
    qint64 timeUs = 0; // on the log's clock (a frame whose time went back: the time taken)
    int record = -1;   // index into DeviceTwin::records(): Frame: the applying or observing record
                       // (-1: unmatched / not applied); Send: the transmit record; TimeOut: the receive record

    // --- Frame ---
    const CanFrame *frame = nullptr; // the input frame, valid during the call only
    FrameOutcome outcome = FrameOutcome::NotApplied;
    bool timeWentBack = false;   // the frame's own time was earlier than the previous one (rule 2)
    bool lengthMismatch = false; // Applied: frame length differs from the record's (rule 5)
    bool shadowing = false;      // Applied: later receive records with the same identifier are shadowed
    quint8 storedCount = 0;      // Applied: positions written (rule 5), in byte order
    std::array<quint16, 8> stored{};
    quint8 changedCount = 0; // Applied: the positions among them whose value changed
    std::array<quint16, 8> changed{};
    quint8 beyondCount = 0; // Applied: positions of 512 or above, reported, not stored
    bool mismatch = false;  // Observed: data differ from the prediction (rule 8)

    // --- Send, and the prediction for an Observed frame ---
    SendCause cause = SendCause::OnChange;
    quint8 length = 0;             // the record's data length (at most 8 bytes are carried)
    std::array<quint8, 8> bytes{}; // predicted data bytes

    // --- TimeOut ---
    qint64 sinceUs = 0; // time of the record's last frame (the time-out is at sinceUs + T)
};

using TwinEventSink = std::function<void(const TwinEvent &)>;

// Which events a sink is told of.
enum TwinEvents : unsigned {
    kFrameEvents = 1u << unsigned(TwinEventKind::Frame),
    kSendEvents = 1u << unsigned(TwinEventKind::Send),
    kTimeOutEvents = 1u << unsigned(TwinEventKind::TimeOut),
    kAllTwinEvents = kFrameEvents | kSendEvents | kTimeOutEvents,
};

struct UnmatchedId {
    quint32 id = 0;
    bool extended = false;
    qint64 count = 0;
};

struct ReceiveFinding {
    qint64 matches = 0;          // frames applied
    qint64 lengthMismatches = 0; // frames of another length
    qint64 timeouts = 0;
    qint64 beyondArray = 0; // bytes whose position is 512 or above
    int shadowedBy = -1;    // record that takes this record's frames (-1: none)
};

struct TransmitFinding {
    qint64 predictedOnChange = 0;
    qint64 predictedOnTimer = 0;
    qint64 observed = 0;
    qint64 mismatches = 0;
    bool timerWithoutPeriod = false; // OnTimer with P = 0: sends nothing by timer
    qint64 medianIntervalUs = -1; // OnTimer: median interval between observed frames (100 µs steps); -1: fewer than two
    qint64 predicted() const { return predictedOnChange + predictedOnTimer; }
};

struct TimeOutFinding {
    int record = 0;
    qint64 atUs = 0;    // sinceUs + T
    qint64 gapUs = 0;   // from the record's last frame to its next one, or to the log's end
    bool toEnd = false; // no further frame of the record came
};

struct MismatchFinding {
    int record = 0;
    qint64 timeUs = 0;
    qint64 line = 0;
    quint8 observedLength = 0;
    std::array<quint8, 8> observed{};
    quint8 predictedLength = 0;
    std::array<quint8, 8> predicted{};
};

struct TwinFindings {
    // Frames read, by kind (rule 2).
    qint64 dataFrames = 0;
    qint64 remoteFrames = 0;
    qint64 errorFrames = 0;
    qint64 fdFrames = 0;
    qint64 timesBack = 0; // frames whose time went backwards
    qint64 applied = 0;
    qint64 observed = 0;
    qint64 unmatched = 0;
    // The clock: first and last data frame (valid when dataFrames > 0).
    qint64 firstTimeUs = 0;
    qint64 lastTimeUs = 0;

    std::vector<UnmatchedId> unmatchedIds; // most frequent first (then by format, identifier); by finish()
    // One entry per record, index as DeviceTwin::records(); the other kind's entry stays empty.
    std::vector<ReceiveFinding> receive;
    std::vector<TransmitFinding> transmit;

    qint64 timeoutCount = 0;
    std::vector<TimeOutFinding> timeouts; // the first kKeptTimeOuts, in time order
    qint64 mismatchCount = 0;
    std::vector<MismatchFinding> mismatches; // the first kKeptMismatches
    qint64 lengthMismatches = 0;
    qint64 beyondArray = 0;
    qint64 sentOnChange = 0;
    qint64 sentOnTimer = 0;

    std::array<quint8, kDataArraySize> finalArray{};
    std::bitset<kDataArraySize> written; // positions ever stored
};

inline constexpr size_t kKeptTimeOuts = 10000;
inline constexpr size_t kKeptMismatches = 1000;

class DeviceTwin
{
public:
    explicit DeviceTwin(std::vector<TwinRecord> records);
    ~DeviceTwin();
    DeviceTwin(const DeviceTwin &) = delete;
    DeviceTwin &operator=(const DeviceTwin &) = delete;

    const std::vector<TwinRecord> &records() const;

    // Every event of the kinds in `kinds` (TwinEvents bits), as it happens
    // (none when unset). Events left out are still counted in the findings:
    // a caller that keeps only the frames saves a call and, for a send, a
    // prediction per event.
    void setEventSink(TwinEventSink sink, unsigned kinds = kAllTwinEvents);

    // Sets time 0 (rule 1) before the first frame, for live use; a replay
    // leaves it to the first data frame.
    void start(qint64 timeUs);
    // One frame of the log, in file order (rules 2 to 5, 7, 8). Time-outs and
    // timer sends due before its time come first.
    void onFrame(const CanFrame &frame);
    // The clock has reached `timeUs`: time-outs and timer sends due at or
    // before it are given (live use).
    void advanceTo(qint64 timeUs);
    // The end of the log: what is due up to the last frame's time, the
    // open time-outs' gaps, the unmatched list sorted. Call once.
    void finish();

    const std::array<quint8, kDataArraySize> &array() const;
    // Valid throughout; complete after finish().
    const TwinFindings &findings() const;

    // What record `transmit` would send with the array as it is now.
    TwinEvent prediction(int transmit) const;
    // The frame a Send event puts on the bus: the record's identifier and
    // format, its length (at most 8 bytes), the event's bytes and time.
    CanFrame sentFrame(const TwinEvent &send) const;

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace kt::bus
