#pragma once
// The frames of one replayed log as the Bus window keeps them: one column per
// field (struct of arrays), the data bytes in one shared pool, and what the
// twin did with each frame. A million frames take about 40 bytes each, with
// no object per frame and no text; the window's table reads straight from
// here.
//
// The data array at any frame is rebuilt from the stores: every frame keeps
// the positions it wrote (with the value before and after), and a full copy
// of the array is kept every kSnapshotEvery frames, so the array after frame
// i costs one copy and at most kSnapshotEvery frames of stores.

#include "bus/CanFrame.h"

#include <QtGlobal>

#include <array>
#include <vector>

namespace kt::bus
{

inline constexpr int kArraySize = 512;
using ArrayBytes = std::array<quint8, kArraySize>;

// What happened to a frame.
enum class FrameFate : quint8 {
    Applied,    // a receive rule took it (rule = its row)
    Observed,   // the converter's own frame (rule = the transmit rule's row)
    Unmatched,  // a data frame no rule takes
    NotApplied, // remote, error or CAN FD frame: counted, not applied
};

// Findings on one frame, besides its fate.
enum FrameFlag : quint8 {
    FlagShadowing = 0x01,      // its rule hides later rules with the same identifier
    FlagLengthMismatch = 0x02, // its length differs from its rule's
    FlagBeyondArray = 0x04,    // its rule names a position of 512 or above
    FlagDataMismatch = 0x08,   // observed, with data other than predicted
    FlagTimeBackwards = 0x10,  // its time went backwards and was taken as the previous
};
// The flags that make a frame one of the "problems" (an unmatched frame is
// one too). Shadowing is not: it is a finding on the rules, reported once,
// and would mark every frame of a rule that is working.
inline constexpr quint8 kProblemFlags = FlagLengthMismatch | FlagBeyondArray | FlagDataMismatch | FlagTimeBackwards;

class FrameStore
{
public:
    static constexpr int kSnapshotEvery = 4096;

    void clear();
    void reserve(size_t frames);

    // Adds a frame (fate Unmatched, rule 0, no flags until set) and returns
    // its index.
    int append(const CanFrame &frame);
    // What happened to the last frame appended.
    void setFate(FrameFate fate, int rule, quint8 flags = 0);
    void addFlags(int index, quint8 flags);
    // A store of the last frame appended: the array takes `value` at
    // `position` (0 .. 511).
    void store(int position, quint8 value)
    {
        if (position < 0 || position >= kArraySize || m_time.empty())
            return;
        m_stores.push_back({quint16(position), m_current[size_t(position)], value});
        m_current[size_t(position)] = value;
        m_written[size_t(position)] = true;
        m_storeAt.back() = quint32(m_stores.size());
    }

    int size() const { return int(m_time.size()); }
    qint64 time(int i) const { return m_time[size_t(i)]; }
    qint64 line(int i) const { return m_line[size_t(i)]; }
    quint32 id(int i) const { return m_id[size_t(i)] & 0x1FFFFFFFu; }
    bool extended(int i) const { return (m_id[size_t(i)] & 0x80000000u) != 0; }
    quint16 channel(int i) const { return m_channel[size_t(i)]; }
    FrameKind kind(int i) const { return FrameKind(m_kind[size_t(i)]); }
    int length(int i) const { return m_length[size_t(i)]; }
    const quint8 *data(int i) const { return m_pool.data() + m_dataAt[size_t(i)]; }
    // The number of data bytes kept (0 for remote and error frames).
    int dataLength(int i) const { return int(m_dataAt[size_t(i) + 1] - m_dataAt[size_t(i)]); }
    FrameFate fate(int i) const { return FrameFate(m_fate[size_t(i)]); }
    int rule(int i) const { return m_rule[size_t(i)]; }
    quint8 flags(int i) const { return m_flags[size_t(i)]; }
    bool isProblem(int i) const;

    // The data array after frame i was applied (all zero before the first).
    ArrayBytes arrayAfter(int i) const;
    // Positions whose value frame i changed, ascending.
    std::vector<int> changedAt(int i) const;
    // Positions stored into by frame i or an earlier one.
    std::array<bool, kArraySize> writtenUpTo(int i) const;

private:
    struct Store {
        quint16 position;
        quint8 before;
        quint8 after;
    };
    std::vector<qint64> m_time, m_line;
    std::vector<quint32> m_id; // bit 31: 29-bit identifier
    std::vector<quint16> m_channel;
    std::vector<quint8> m_kind, m_length, m_fate, m_flags;
    std::vector<quint16> m_rule;
    std::vector<quint32> m_dataAt{0}; // frame i's bytes: pool[dataAt[i] .. dataAt[i+1])
    std::vector<quint8> m_pool;
    std::vector<quint32> m_storeAt{0}; // frame i's stores: stores[storeAt[i] .. storeAt[i+1])
    std::vector<Store> m_stores;
    // The array, and the positions written, before frame k * kSnapshotEvery.
    std::vector<ArrayBytes> m_snapshots;
    std::vector<std::array<bool, kArraySize>> m_writtenSnapshots;
    ArrayBytes m_current{};
    std::array<bool, kArraySize> m_written{};
};

} // namespace kt::bus
