#include "bus/DeviceTwin.h"

#include "image/USaveBincc.h"

#include <algorithm>
#include <queue>
#include <unordered_map>

namespace kt::bus
{

namespace
{

quint64 keyOf(quint32 id, bool extended)
{
    return quint64(id & 0x1FFFFFFFu) | (extended ? (quint64(1) << 32) : 0);
}

// A due time and the record it belongs to; the smallest time first, then
// the lowest record (table order at one instant).
struct Due {
    qint64 timeUs;
    int record;
    bool operator>(const Due &o) const { return timeUs != o.timeUs ? timeUs > o.timeUs : record > o.record; }
};
using DueQueue = std::priority_queue<Due, std::vector<Due>, std::greater<Due>>;

// Median steps of the observed intervals of a timer record.
constexpr qint64 kIntervalStepUs = 100;

} // namespace

struct DeviceTwin::State {
    std::vector<TwinRecord> records;
    TwinEventSink sink;
    TwinFindings findings;
    std::array<quint8, kDataArraySize> array{};

    // Per identifier and format: the first transmit record (rule 3) and the
    // first receive record (rule 4), -1 for none; one lookup a frame.
    struct Owners {
        int transmit = -1;
        int receive = -1;
    };
    std::array<Owners, 2048> standard;          // 11-bit identifiers, by identifier
    std::unordered_map<quint64, Owners> owners; // the others

    const Owners &ownersOf(quint32 id, bool extended) const
    {
        static const Owners none;
        if (!extended && id < 2048)
            return standard[id];
        const auto found = owners.find(keyOf(id, extended));
        return found == owners.end() ? none : found->second;
    }
    std::unordered_map<quint64, qint64> unmatched;
    std::vector<bool> shadowing;                             // receive record r shadows later ones
    std::array<std::vector<int>, kDataArraySize> onChangeAt; // OnChange transmit records using a position
    std::vector<quint32> sendMark;                           // per record: stamp of the frame that last chose it
    quint32 stamp = 0;
    std::vector<int> chosen;

    // Rule 6: per receive record, the armed deadline (-1: none), the time
    // of the last frame, and the fired time-out whose gap is still open.
    std::vector<qint64> deadline;
    std::vector<qint64> lastApplied;
    std::vector<qint64> openTimeOut; // index into findings.timeouts, -2: none, -1: fired but not kept
    DueQueue timeOuts;
    DueQueue timers;

    // Rule 8: observed timing of timer records.
    std::vector<qint64> lastObserved;
    std::vector<std::map<qint64, qint64>> intervals;

    bool started = false;
    bool any = false; // a data frame was seen
    qint64 clock = 0; // the last data frame's time (after rule 2)
    bool finished = false;

    void tell(const TwinEvent &e) const
    {
        if (sink)
            sink(e);
    }

    void begin(qint64 origin)
    {
        started = true;
        for (const TwinRecord &r : records)
            if (r.transmit && r.onTimer() && r.timeMs > 0)
                timers.push({origin + qint64(r.timeMs) * 1000, r.record});
    }

    // Rule 7: byte k of what record t sends is the array value at its
    // position, 0 where the position is unused.
    void fillPrediction(int t, TwinEvent &e) const
    {
        const TwinRecord &r = records[size_t(t)];
        e.length = r.length;
        for (int k = 0; k < 8; ++k)
            e.bytes[size_t(k)] = r.usesByte(k) ? array[r.positions[size_t(k)]] : 0;
    }

    TwinEvent predict(int t) const
    {
        TwinEvent e;
        e.kind = TwinEventKind::Send;
        e.record = t;
        fillPrediction(t, e);
        return e;
    }

    void send(int t, qint64 timeUs, SendCause cause)
    {
        countSend(t, cause);
        if (!sink)
            return;
        TwinEvent e = predict(t);
        e.timeUs = timeUs;
        e.cause = cause;
        sink(e);
    }

    void countSend(int t, SendCause cause, qint64 n = 1)
    {
        TransmitFinding &f = findings.transmit[size_t(t)];
        if (cause == SendCause::OnChange) {
            f.predictedOnChange += n;
            findings.sentOnChange += n;
        } else {
            f.predictedOnTimer += n;
            findings.sentOnTimer += n;
        }
    }

    void fireTimeOut(int r, qint64 at)
    {
        ReceiveFinding &f = findings.receive[size_t(r)];
        ++f.timeouts;
        ++findings.timeoutCount;
        if (findings.timeouts.size() < kKeptTimeOuts) {
            TimeOutFinding t;
            t.record = r;
            t.atUs = at;
            t.gapUs = at - lastApplied[size_t(r)];
            openTimeOut[size_t(r)] = qint64(findings.timeouts.size());
            findings.timeouts.push_back(t);
        } else {
            openTimeOut[size_t(r)] = -1;
        }
        if (sink) {
            TwinEvent e;
            e.kind = TwinEventKind::TimeOut;
            e.timeUs = at;
            e.record = r;
            e.sinceUs = lastApplied[size_t(r)];
            sink(e);
        }
    }

    // Everything due before `limit` (at or before it when `inclusive`):
    // time-outs first, then timer sends, each in table order (rule 7).
    void fireDue(qint64 limit, bool inclusive)
    {
        const auto due = [&](const DueQueue &q) {
            return !q.empty() && (inclusive ? q.top().timeUs <= limit : q.top().timeUs < limit);
        };
        while (due(timeOuts) || due(timers)) {
            const bool timeOutFirst = due(timeOuts) && (!due(timers) || timeOuts.top().timeUs <= timers.top().timeUs);
            if (timeOutFirst) {
                const Due d = timeOuts.top();
                timeOuts.pop();
                const qint64 armed = deadline[size_t(d.record)];
                if (armed < 0)
                    continue;
                if (armed != d.timeUs) { // re-armed by a later frame: one entry per record
                    timeOuts.push({armed, d.record});
                    continue;
                }
                deadline[size_t(d.record)] = -1;
                fireTimeOut(d.record, d.timeUs);
            } else {
                const Due d = timers.top();
                timers.pop();
                const qint64 period = qint64(records[size_t(d.record)].timeMs) * 1000;
                qint64 n = 1;
                if (sink) {
                    send(d.record, d.timeUs, SendCause::OnTimer);
                } else {
                    // No one sees the single sends: every one due by `limit`
                    // is counted at once, so a long gap in the log costs no
                    // time (a 1 ms timer over a jump of days).
                    const qint64 last = inclusive ? limit : limit - 1;
                    n = (last - d.timeUs) / period + 1;
                    countSend(d.record, SendCause::OnTimer, n);
                }
                timers.push({d.timeUs + n * period, d.record});
            }
        }
    }

    void apply(const CanFrame &frame, qint64 t, int r, TwinEvent &e)
    {
        const TwinRecord &rec = records[size_t(r)];
        ReceiveFinding &f = findings.receive[size_t(r)];
        ++f.matches;
        ++findings.applied;
        // Rule 6: the gap of a fired time-out closes; the next deadline is armed.
        if (openTimeOut[size_t(r)] >= 0)
            findings.timeouts[size_t(openTimeOut[size_t(r)])].gapUs = t - lastApplied[size_t(r)];
        openTimeOut[size_t(r)] = -2;
        lastApplied[size_t(r)] = t;
        if (rec.timeMs > 0) {
            const qint64 at = t + qint64(rec.timeMs) * 1000;
            if (deadline[size_t(r)] < 0)
                timeOuts.push({at, r});
            deadline[size_t(r)] = at;
        }
        // Rule 5.
        if (frame.length != rec.length) {
            ++f.lengthMismatches;
            ++findings.lengthMismatches;
            e.lengthMismatch = true;
        }
        const int n = std::min<int>({frame.length, rec.length, 8});
        ++stamp;
        chosen.clear();
        for (int k = 0; k < n; ++k) {
            const quint16 p = rec.positions[size_t(k)];
            if (p == kPositionUnused)
                continue;
            if (p >= kDataArraySize) {
                ++f.beyondArray;
                ++findings.beyondArray;
                ++e.beyondCount;
                continue;
            }
            const quint8 v = frame.data[size_t(k)];
            e.stored[e.storedCount++] = p;
            findings.written.set(p);
            if (array[p] == v)
                continue;
            array[p] = v;
            e.changed[e.changedCount++] = p;
            // Rule 7: the OnChange records using this position.
            for (int s : onChangeAt[p])
                if (sendMark[size_t(s)] != stamp) {
                    sendMark[size_t(s)] = stamp;
                    if (sink)
                        chosen.push_back(s); // sent in table order after the frame's event
                    else
                        countSend(s, SendCause::OnChange); // nobody sees the order: counted at once
                }
        }
    }

    void observe(const CanFrame &frame, qint64 t, int s, TwinEvent &e)
    {
        const TwinRecord &rec = records[size_t(s)];
        TransmitFinding &f = findings.transmit[size_t(s)];
        ++f.observed;
        ++findings.observed;
        fillPrediction(s, e);
        const TwinEvent &p = e;
        const int n = std::min<int>(rec.length, 8);
        bool differ = frame.length != rec.length;
        for (int k = 0; k < n && !differ; ++k)
            differ = frame.data[size_t(k)] != p.bytes[size_t(k)];
        if (differ) {
            e.mismatch = true;
            ++f.mismatches;
            ++findings.mismatchCount;
            if (findings.mismatches.size() < kKeptMismatches) {
                MismatchFinding m;
                m.record = s;
                m.timeUs = t;
                m.line = frame.line;
                m.observedLength = frame.length;
                std::copy_n(frame.data.begin(), 8, m.observed.begin());
                m.predictedLength = rec.length;
                m.predicted = p.bytes;
                findings.mismatches.push_back(m);
            }
        }
        if (rec.onTimer()) {
            if (lastObserved[size_t(s)] >= 0) {
                const qint64 gap = t - lastObserved[size_t(s)];
                ++intervals[size_t(s)][(gap + kIntervalStepUs / 2) / kIntervalStepUs];
            }
            lastObserved[size_t(s)] = t;
        }
    }
};

DeviceTwin::DeviceTwin(std::vector<TwinRecord> records) : d(std::make_unique<State>())
{
    d->records = std::move(records);
    const size_t n = d->records.size();
    d->findings.receive.resize(n);
    d->findings.transmit.resize(n);
    d->shadowing.assign(n, false);
    d->sendMark.assign(n, 0);
    d->deadline.assign(n, -1);
    d->lastApplied.assign(n, 0);
    d->openTimeOut.assign(n, -2);
    d->lastObserved.assign(n, -1);
    d->intervals.resize(n);
    for (size_t i = 0; i < n; ++i) {
        TwinRecord &r = d->records[i];
        r.record = int(i);
        const quint64 key = keyOf(r.id, r.extended);
        State::Owners &owner = !r.extended && r.id < 2048 ? d->standard[r.id] : d->owners[key];
        if (r.transmit) {
            if (owner.transmit < 0)
                owner.transmit = int(i);
            if (r.onTimer() && r.timeMs == 0)
                d->findings.transmit[i].timerWithoutPeriod = true;
            if (r.onChange())
                for (int k = 0; k < 8; ++k)
                    if (r.usesByte(k))
                        d->onChangeAt[r.positions[size_t(k)]].push_back(int(i));
        } else {
            if (owner.receive < 0)
                owner.receive = int(i);
            else { // rule 4: a later record with the same identifier and format
                d->findings.receive[i].shadowedBy = owner.receive;
                d->shadowing[size_t(owner.receive)] = true;
            }
        }
    }
    // A record using one position twice is chosen once per frame.
    for (auto &list : d->onChangeAt)
        list.erase(std::unique(list.begin(), list.end()), list.end());
}

DeviceTwin::~DeviceTwin() = default;

const std::vector<TwinRecord> &DeviceTwin::records() const
{
    return d->records;
}

void DeviceTwin::setEventSink(TwinEventSink sink)
{
    d->sink = std::move(sink);
}

void DeviceTwin::start(qint64 timeUs)
{
    if (d->started)
        return;
    d->clock = timeUs;
    d->begin(timeUs);
}

void DeviceTwin::onFrame(const CanFrame &frame)
{
    State &s = *d;
    TwinEvent e;
    e.kind = TwinEventKind::Frame;
    e.frame = &frame;
    // Rule 2: only data frames are applied; the others are counted by kind.
    if (frame.kind != FrameKind::Data) {
        switch (frame.kind) {
        case FrameKind::Remote:
            ++s.findings.remoteFrames;
            break;
        case FrameKind::Error:
            ++s.findings.errorFrames;
            break;
        default:
            ++s.findings.fdFrames;
            break;
        }
        e.timeUs = frame.timeUs;
        s.tell(e);
        return;
    }
    ++s.findings.dataFrames;
    qint64 t = frame.timeUs;
    if (!s.any) {
        s.any = true;
        s.findings.firstTimeUs = t;
        if (!s.started) // rule 1: time 0 is the first data frame's time
            s.begin(t);
        else if (t < s.clock) {
            e.timeWentBack = true;
            ++s.findings.timesBack;
            t = s.clock;
        }
    } else if (t < s.clock) {
        e.timeWentBack = true;
        ++s.findings.timesBack;
        t = s.clock;
    }
    s.clock = t;
    s.findings.lastTimeUs = t;
    e.timeUs = t;
    s.fireDue(t, false);

    const State::Owners owner = s.ownersOf(frame.id, frame.extended);
    if (owner.transmit >= 0) { // rule 3
        e.outcome = FrameOutcome::Observed;
        e.record = owner.transmit;
        s.observe(frame, t, owner.transmit, e);
        s.tell(e);
        return;
    }
    if (owner.receive < 0) { // rule 4
        e.outcome = FrameOutcome::Unmatched;
        ++s.findings.unmatched;
        ++s.unmatched[keyOf(frame.id, frame.extended)];
        s.tell(e);
        return;
    }
    e.outcome = FrameOutcome::Applied;
    e.record = owner.receive;
    e.shadowing = s.shadowing[size_t(owner.receive)];
    s.apply(frame, t, owner.receive, e);
    s.tell(e);
    if (!s.chosen.empty()) { // rule 7: change sends in table order
        std::sort(s.chosen.begin(), s.chosen.end());
        for (int t2 : s.chosen)
            s.send(t2, t, SendCause::OnChange);
    }
}

void DeviceTwin::advanceTo(qint64 timeUs)
{
    if (!d->started || d->finished)
        return;
    d->fireDue(timeUs, true);
}

void DeviceTwin::finish()
{
    State &s = *d;
    if (s.finished)
        return;
    if (s.any)
        s.fireDue(s.clock, true);
    s.finished = true;
    // Rule 6: a time-out no frame followed lasts to the log's end.
    for (size_t r = 0; r < s.records.size(); ++r)
        if (s.openTimeOut[r] >= 0) {
            TimeOutFinding &t = s.findings.timeouts[size_t(s.openTimeOut[r])];
            t.gapUs = s.clock - s.lastApplied[r];
            t.toEnd = true;
        }
    // Rule 8: the median observed interval of timer records.
    for (size_t r = 0; r < s.records.size(); ++r) {
        qint64 total = 0;
        for (const auto &[step, count] : s.intervals[r])
            total += count;
        if (total == 0)
            continue;
        qint64 seen = 0;
        for (const auto &[step, count] : s.intervals[r]) {
            seen += count;
            if (2 * seen >= total) { // the lower median
                s.findings.transmit[r].medianIntervalUs = step * kIntervalStepUs;
                break;
            }
        }
    }
    s.findings.unmatchedIds.clear();
    s.findings.unmatchedIds.reserve(s.unmatched.size());
    for (const auto &[key, count] : s.unmatched)
        s.findings.unmatchedIds.push_back({quint32(key & 0x1FFFFFFFu), (key >> 32) != 0, count});
    std::sort(s.findings.unmatchedIds.begin(), s.findings.unmatchedIds.end(),
              [](const UnmatchedId &a, const UnmatchedId &b) {
                  if (a.count != b.count)
                      return a.count > b.count;
                  if (a.extended != b.extended)
                      return !a.extended;
                  return a.id < b.id;
              });
    s.findings.finalArray = s.array;
}

const std::array<quint8, kDataArraySize> &DeviceTwin::array() const
{
    return d->array;
}

const TwinFindings &DeviceTwin::findings() const
{
    return d->findings;
}

TwinEvent DeviceTwin::prediction(int transmit) const
{
    return d->predict(transmit);
}

CanFrame DeviceTwin::sentFrame(const TwinEvent &send) const
{
    const TwinRecord &r = d->records[size_t(send.record)];
    CanFrame f;
    f.timeUs = send.timeUs;
    f.id = r.id;
    f.extended = r.extended;
    f.kind = FrameKind::Data;
    f.length = quint8(std::min<int>(send.length, 8));
    std::copy_n(send.bytes.begin(), f.length, f.data.begin());
    return f;
}

} // namespace kt::bus
