#include "bus/DeviceTwin.h"

#include "image/USaveBincc.h"

#include <algorithm>
#include <bit>
#include <deque>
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
// A heap of due times, smallest first, that can also replace its top in
// place (the common step: a queue's or a timer group's next time).
class DueQueue
{
public:
    bool empty() const { return m_heap.empty(); }
    const Due &top() const { return m_heap.front(); }
    void push(const Due &d)
    {
        m_heap.push_back(d);
        std::push_heap(m_heap.begin(), m_heap.end(), std::greater<Due>());
    }
    void pop()
    {
        std::pop_heap(m_heap.begin(), m_heap.end(), std::greater<Due>());
        m_heap.pop_back();
    }
    void replaceTop(const Due &d)
    {
        if (m_heap.size() == 1) {
            m_heap.front() = d;
            return;
        }
        pop();
        push(d);
    }

private:
    std::vector<Due> m_heap;
};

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
    std::vector<bool> shadowing; // receive record r shadows later ones
    // Rule 7, worked out once: for each receive record, the OnChange
    // transmit records reading any position it stores, in table order, each
    // with the bytes k of the receive record whose positions it reads. A
    // frame that changed the bytes in `changed` makes every entry whose
    // mask meets it send once.
    struct Reader {
        int transmit;
        quint8 bytes; // bit k: data byte k of the receive record
    };
    std::vector<Reader> readers;
    std::vector<quint32> readersAt; // record r: readers[readersAt[r] .. readersAt[r + 1])
    // Rule 5, per receive record: bit k set when data byte k goes into the
    // array (a position below 512), or is beyond it (512 and above).
    std::vector<quint8> storedBytes, beyondBytes;
    std::vector<quint8> writtenBytes; // the bytes whose positions are marked written already
    // Rule 7, per transmit record: bit k set when data byte k is sent from
    // the array (k < length, a position below 512), else it is sent as 0.
    std::vector<quint8> sentBytes;
    bool sinkFrames = false;   // the sink takes Frame events
    bool sinkSends = false;    // ... Send events
    bool sinkTimeOuts = false; // ... TimeOut events
    std::vector<int> chosen;
    // The event of the frame being taken, reused: filling a fresh one each
    // frame costs more than the rest of a frame's bookkeeping.
    TwinEvent frameEvent;

    void resetFrameEvent(const CanFrame &frame)
    {
        TwinEvent &e = frameEvent;
        e.kind = TwinEventKind::Frame;
        e.timeUs = 0;
        e.record = -1;
        e.frame = &frame;
        e.outcome = FrameOutcome::NotApplied;
        e.timeWentBack = false;
        e.lengthMismatch = false;
        e.shadowing = false;
        e.storedCount = 0;
        e.changedCount = 0;
        e.beyondCount = 0;
        e.mismatch = false;
        e.cause = SendCause::OnChange;
        e.length = 0;
        e.sinceUs = 0;
        if (sinkFrames) { // what the sink sees beyond the counts is as in a fresh event
            e.stored.fill(0);
            e.changed.fill(0);
            e.bytes.fill(0);
        }
    }

    // Rule 6: per receive record, the armed deadline (-1: none), the time
    // of the last frame, and the fired time-out whose gap is still open.
    std::vector<qint64> deadline;
    std::vector<qint64> lastApplied;
    std::vector<qint64> openTimeOut; // index into findings.timeouts, -2: none, -1: fired but not kept
    // The deadlines: the records of one time-out T are queued in the order
    // their frames came, which is the order of their deadlines, one entry a
    // frame; an entry whose record was armed again since is dropped when it
    // comes up, and a queue grown past twice its records is compacted, so a
    // long time-out keeps no entry per frame. One heap entry per non-empty
    // queue holds its front's time.
    struct TimeOutQueue {
        qint64 timeUs = 0;
        std::deque<Due> entries;
        size_t records = 0;
    };
    std::vector<TimeOutQueue> timeOutQueues;
    std::vector<int> timeOutQueueOf; // per record, -1: no time-out
    DueQueue timeOuts;               // {front time, queue}
    std::vector<int> timeOutBatch;   // the records whose time-out is at one instant
    // Rule 7's timers: the records of one period start together and stay in
    // step, so they are queued as one group ({time, group} entries): one
    // queue entry per period instead of one per record.
    struct TimerGroup {
        qint64 periodUs = 0;
        std::vector<int> records; // table order
    };
    std::vector<TimerGroup> timerGroups;
    DueQueue timers;
    std::vector<int> timerBatch; // the records of several groups due at one instant

    // Rule 8: observed timing of timer records.
    std::vector<qint64> lastObserved;
    // Per record: {interval in steps, count}, sorted by step; as many
    // entries as distinct steps, no allocation per entry.
    std::vector<std::vector<std::pair<qint64, qint64>>> intervals;

    void countInterval(int s, qint64 step)
    {
        auto &list = intervals[size_t(s)];
        const auto at = std::lower_bound(list.begin(), list.end(), step,
                                         [](const std::pair<qint64, qint64> &e, qint64 v) { return e.first < v; });
        if (at != list.end() && at->first == step)
            ++at->second;
        else
            list.insert(at, {step, 1});
    }

    bool started = false;
    bool any = false; // a data frame was seen
    qint64 clock = 0; // the last data frame's time (after rule 2)
    bool finished = false;

    void tell(const TwinEvent &e) const
    {
        if (sinkFrames)
            sink(e);
    }

    // Whether anything is due before `limit` (one look at each queue's top:
    // most frames find nothing due).
    bool dueBefore(qint64 limit) const
    {
        return (!timeOuts.empty() && timeOuts.top().timeUs < limit) || (!timers.empty() && timers.top().timeUs < limit);
    }

    void begin(qint64 origin)
    {
        started = true;
        for (const TwinRecord &r : records) {
            if (!r.transmit || !r.onTimer() || r.timeMs == 0)
                continue;
            const qint64 period = qint64(r.timeMs) * 1000;
            auto group = std::find_if(timerGroups.begin(), timerGroups.end(),
                                      [period](const TimerGroup &g) { return g.periodUs == period; });
            if (group == timerGroups.end()) {
                timers.push({origin + period, int(timerGroups.size())});
                group = timerGroups.insert(timerGroups.end(), TimerGroup{period, {}});
            }
            group->records.push_back(r.record);
        }
    }

    // Rule 7: byte k of what record t sends is the array value at its
    // position, 0 where the position is unused.
    void fillPrediction(int t, TwinEvent &e) const
    {
        const TwinRecord &r = records[size_t(t)];
        const unsigned used = sentBytes[size_t(t)];
        e.length = r.length;
        for (int k = 0; k < 8; ++k)
            e.bytes[size_t(k)] = (used >> k) & 1u ? array[r.positions[size_t(k)]] : 0;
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
        if (!sinkSends)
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
        if (sinkTimeOuts) {
            TwinEvent e;
            e.kind = TwinEventKind::TimeOut;
            e.timeUs = at;
            e.record = r;
            e.sinceUs = lastApplied[size_t(r)];
            sink(e);
        }
    }

    // Takes the front of a time-out queue (and its heap entry) away.
    Due popTimeOut(int queue)
    {
        TimeOutQueue &q = timeOutQueues[size_t(queue)];
        const Due front = q.entries.front();
        q.entries.pop_front();
        if (q.entries.empty())
            timeOuts.pop();
        else
            timeOuts.replaceTop({q.entries.front().timeUs, queue});
        return front;
    }

    // Drops the entries at the queues' fronts whose record was armed again,
    // so the heap's top is the next time-out that will fire.
    void settleTimeOuts()
    {
        while (!timeOuts.empty()) {
            const int queue = timeOuts.top().record;
            const Due &front = timeOutQueues[size_t(queue)].entries.front();
            if (deadline[size_t(front.record)] == front.timeUs)
                return;
            popTimeOut(queue);
        }
    }

    // Drops the entries of records armed again since, all but the front
    // (whose time the heap holds; it goes when it comes up). Order is kept.
    void compact(TimeOutQueue &q)
    {
        const auto stale = [this](const Due &e) { return deadline[size_t(e.record)] != e.timeUs; };
        q.entries.erase(std::remove_if(q.entries.begin() + 1, q.entries.end(), stale), q.entries.end());
    }

    // Arms record r's time-out at `at` (rule 6).
    void arm(int r, qint64 at)
    {
        if (deadline[size_t(r)] == at)
            return; // a second frame at the same time: its entry is queued
        deadline[size_t(r)] = at;
        const int queue = timeOutQueueOf[size_t(r)];
        TimeOutQueue &q = timeOutQueues[size_t(queue)];
        if (q.entries.empty())
            timeOuts.push({at, queue});
        q.entries.push_back({at, r});
        if (q.entries.size() > 2 * q.records + 16)
            compact(q);
    }

    // Everything due before `limit` (at or before it when `inclusive`):
    // time-outs first, then timer sends, each in table order (rule 7).
    void fireDue(qint64 limit, bool inclusive)
    {
        const auto due = [&](const DueQueue &q) {
            return !q.empty() && (inclusive ? q.top().timeUs <= limit : q.top().timeUs < limit);
        };
        settleTimeOuts();
        while (due(timeOuts) || due(timers)) {
            const bool timeOutFirst = due(timeOuts) && (!due(timers) || timeOuts.top().timeUs <= timers.top().timeUs);
            if (timeOutFirst) {
                // Every record whose time-out is at this instant, in table order.
                const qint64 at = timeOuts.top().timeUs;
                timeOutBatch.clear();
                while (!timeOuts.empty() && timeOuts.top().timeUs == at) {
                    const int queue = timeOuts.top().record;
                    timeOutBatch.push_back(popTimeOut(queue).record);
                    settleTimeOuts();
                }
                if (timeOutBatch.size() > 1)
                    std::sort(timeOutBatch.begin(), timeOutBatch.end());
                for (int r : timeOutBatch)
                    if (deadline[size_t(r)] == at) {
                        deadline[size_t(r)] = -1;
                        fireTimeOut(r, at);
                    }
            } else {
                // Every group due at this instant, its records in table order.
                const qint64 at = timers.top().timeUs;
                const int first = timers.top().record;
                if (!sinkSends) {
                    // No one sees the single sends: every one of this group
                    // due by `limit` is counted at once, so a long gap in the
                    // log costs no time (a 1 ms timer over a jump of days).
                    const TimerGroup &group = timerGroups[size_t(first)];
                    const qint64 last = inclusive ? limit : limit - 1;
                    const qint64 n = (last - at) / group.periodUs + 1;
                    for (int r : group.records)
                        countSend(r, SendCause::OnTimer, n);
                    timers.replaceTop({at + n * group.periodUs, first});
                    continue;
                }
                timers.replaceTop({at + timerGroups[size_t(first)].periodUs, first});
                if (timers.top().timeUs != at) { // one group at this instant (periods are above 0)
                    for (int r : timerGroups[size_t(first)].records)
                        send(r, at, SendCause::OnTimer);
                    continue;
                }
                // Several groups: the first one's next entry is already queued.
                timerBatch = timerGroups[size_t(first)].records;
                std::vector<int> groups;
                while (!timers.empty() && timers.top().timeUs == at) {
                    groups.push_back(timers.top().record);
                    timers.pop();
                }
                for (int g : groups) {
                    const TimerGroup &group = timerGroups[size_t(g)];
                    timerBatch.insert(timerBatch.end(), group.records.begin(), group.records.end());
                    timers.push({at + group.periodUs, g});
                }
                std::sort(timerBatch.begin(), timerBatch.end());
                for (int r : timerBatch)
                    send(r, at, SendCause::OnTimer);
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
            arm(r, t + qint64(rec.timeMs) * 1000);
        }
        // Rule 5.
        if (frame.length != rec.length) {
            ++f.lengthMismatches;
            ++findings.lengthMismatches;
            e.lengthMismatch = true;
        }
        const int n = std::min<int>({frame.length, rec.length, 8});
        const unsigned taken = (1u << n) - 1; // the bytes both the frame and the record have
        if (const unsigned beyond = beyondBytes[size_t(r)] & taken) {
            const int count = std::popcount(beyond);
            f.beyondArray += count;
            findings.beyondArray += count;
            e.beyondCount = quint8(count);
        }
        // Counts and lists are kept in locals: the array's bytes may alias
        // anything, so the compiler would reload fields after each store.
        const unsigned todoBytes = storedBytes[size_t(r)] & taken;
        if ((writtenBytes[size_t(r)] & todoBytes) != todoBytes) { // positions stored for the first time
            for (unsigned todo = todoBytes; todo; todo &= todo - 1)
                findings.written[rec.positions[size_t(std::countr_zero(todo))]] = true;
            writtenBytes[size_t(r)] |= quint8(todoBytes);
        }
        quint8 *const a = array.data();
        unsigned changedBytes = 0;
        int stored = 0, changed = 0;
        quint16 *const storedAt = e.stored.data();
        quint16 *const changedAt = e.changed.data();
        for (unsigned todo = todoBytes; todo; todo &= todo - 1) {
            const int k = std::countr_zero(todo);
            const quint16 p = rec.positions[size_t(k)];
            const quint8 v = frame.data[size_t(k)];
            storedAt[stored++] = p;
            if (a[p] == v)
                continue;
            a[p] = v;
            changedAt[changed++] = p;
            changedBytes |= 1u << k;
        }
        e.storedCount = quint8(stored);
        e.changedCount = quint8(changed);
        // Rule 7: the OnChange records reading a changed position, once each.
        chosen.clear();
        if (!changedBytes)
            return;
        const Reader *const end = readers.data() + readersAt[size_t(r) + 1];
        if (sinkSends) { // sent in table order after the frame's event
            for (const Reader *x = readers.data() + readersAt[size_t(r)]; x != end; ++x)
                if (x->bytes & changedBytes)
                    chosen.push_back(x->transmit);
            return;
        }
        // Nobody sees the order: counted at once.
        qint64 sent = 0;
        for (const Reader *x = readers.data() + readersAt[size_t(r)]; x != end; ++x)
            if (x->bytes & changedBytes) {
                ++findings.transmit[size_t(x->transmit)].predictedOnChange;
                ++sent;
            }
        findings.sentOnChange += sent;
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
                countInterval(s, (gap + kIntervalStepUs / 2) / kIntervalStepUs);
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
    d->sentBytes.assign(n, 0);
    d->storedBytes.assign(n, 0);
    d->beyondBytes.assign(n, 0);
    d->writtenBytes.assign(n, 0);
    d->deadline.assign(n, -1);
    d->timeOutQueueOf.assign(n, -1);
    d->lastApplied.assign(n, 0);
    d->openTimeOut.assign(n, -2);
    d->lastObserved.assign(n, -1);
    d->intervals.resize(n);
    std::array<std::vector<int>, kDataArraySize> onChangeAt; // OnChange transmit records using a position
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
            for (int k = 0; k < 8; ++k)
                if (r.usesByte(k)) {
                    d->sentBytes[i] |= quint8(1u << k);
                    if (r.onChange() && (onChangeAt[r.positions[size_t(k)]].empty() ||
                                         onChangeAt[r.positions[size_t(k)]].back() != int(i)))
                        onChangeAt[r.positions[size_t(k)]].push_back(int(i));
                }
        } else {
            for (int k = 0; k < 8; ++k) {
                const quint16 p = r.positions[size_t(k)];
                if (p == kPositionUnused)
                    continue;
                (p < kDataArraySize ? d->storedBytes[i] : d->beyondBytes[i]) |= quint8(1u << k);
            }
            if (r.timeMs > 0) {
                const qint64 us = qint64(r.timeMs) * 1000;
                auto q = std::find_if(d->timeOutQueues.begin(), d->timeOutQueues.end(),
                                      [us](const State::TimeOutQueue &x) { return x.timeUs == us; });
                d->timeOutQueueOf[i] = int(q - d->timeOutQueues.begin());
                if (q == d->timeOutQueues.end())
                    d->timeOutQueues.push_back({us, {}, 0});
                ++d->timeOutQueues[size_t(d->timeOutQueueOf[i])].records;
            }
            if (owner.receive < 0)
                owner.receive = int(i);
            else { // rule 4: a later record with the same identifier and format
                d->findings.receive[i].shadowedBy = owner.receive;
                d->shadowing[size_t(owner.receive)] = true;
            }
        }
    }
    // Rule 7 per receive record: which transmit records read which of its
    // bytes (a byte stored beyond the array or unused is read by none).
    std::vector<quint8> bytesOf(n, 0);
    std::vector<int> touched;
    d->readersAt.assign(n + 1, 0);
    for (size_t i = 0; i < n; ++i) {
        const TwinRecord &r = d->records[i];
        d->readersAt[i] = quint32(d->readers.size());
        if (r.transmit)
            continue;
        touched.clear();
        for (int k = 0; k < std::min<int>(r.length, 8); ++k) {
            const quint16 p = r.positions[size_t(k)];
            if (p == kPositionUnused || p >= kDataArraySize)
                continue;
            for (int t : onChangeAt[p]) {
                if (!bytesOf[size_t(t)])
                    touched.push_back(t);
                bytesOf[size_t(t)] |= quint8(1u << k);
            }
        }
        std::sort(touched.begin(), touched.end());
        for (int t : touched) {
            d->readers.push_back({t, bytesOf[size_t(t)]});
            bytesOf[size_t(t)] = 0;
        }
    }
    d->readersAt[n] = quint32(d->readers.size());
}

DeviceTwin::~DeviceTwin() = default;

const std::vector<TwinRecord> &DeviceTwin::records() const
{
    return d->records;
}

void DeviceTwin::setEventSink(TwinEventSink sink, unsigned kinds)
{
    d->sink = std::move(sink);
    d->sinkFrames = d->sink && (kinds & kFrameEvents);
    d->sinkSends = d->sink && (kinds & kSendEvents);
    d->sinkTimeOuts = d->sink && (kinds & kTimeOutEvents);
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
    TwinEvent &e = s.frameEvent;
    s.resetFrameEvent(frame);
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
    if (s.dueBefore(t))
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
