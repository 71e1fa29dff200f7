#pragma once
// The frames of one replayed log as the Bus window keeps them: one packed
// row of plain fields per frame (time, line, identifier, what the twin did),
// the data bytes in one shared pool and the stores in one list. A million
// frames take about 40 bytes each, with no object per frame and no text; the
// window's table reads straight from here.
//
// The data array at any frame is rebuilt from the stores: every frame keeps
// the positions it wrote and their values, and a full copy of the array is
// kept every kSnapshotEvery frames, so the array after frame i costs one copy
// and at most kSnapshotEvery frames of stores. A frame's stores are only
// listed as it comes; the array is brought up to date once per snapshot.

#include "bus/CanFrame.h"

#include <QtGlobal>

#include <array>
#include <cstddef>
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
    Sent,       // sent by this computer standing in for the converter (rule = the transmit rule's row)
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

// The store's long arrays (tens of megabytes for a long log) are asked to be
// backed by large pages where the system offers them: filling them then
// takes a page fault every 2 MiB instead of every 4 KiB.
namespace detail
{
void *allocateLarge(std::size_t bytes);
void freeLarge(void *p, std::size_t bytes);
template <class T>
struct LargeAllocator {
    using value_type = T;
    LargeAllocator() = default;
    template <class U>
    LargeAllocator(const LargeAllocator<U> &)
    {
    }
    T *allocate(std::size_t n) { return static_cast<T *>(allocateLarge(n * sizeof(T))); }
    void deallocate(T *p, std::size_t n) { freeLarge(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const LargeAllocator<U> &) const
    {
        return true;
    }
};
} // namespace detail

class FrameStore
{
public:
    static constexpr int kSnapshotEvery = 4096;

    void clear();
    // Empty, with the array starting as `array` and `written` marked written
    // (a live table that starts over keeps the array it has reached).
    void startFrom(const ArrayBytes &array, const std::array<bool, kArraySize> &written);
    void reserve(size_t frames);

    // Adds a frame (fate Unmatched, rule 0, no flags until set) and returns
    // its index.
    int append(const CanFrame &frame);
    // What happened to the last frame appended.
    void setFate(FrameFate fate, int rule, quint8 flags = 0);
    void addFlags(int index, quint8 flags);
    // The stores of the last frame appended, in byte order: the array takes
    // values[n] at positions[n] (each 0 .. 511; others are left out).
    void store(const quint16 *positions, const quint8 *values, int count);

    int size() const { return int(m_rows.size()); }
    qint64 time(int i) const { return m_rows[size_t(i)].time; }
    qint64 line(int i) const { return m_rows[size_t(i)].line; }
    quint32 id(int i) const { return m_rows[size_t(i)].id & 0x1FFFFFFFu; }
    bool extended(int i) const { return (m_rows[size_t(i)].id & 0x80000000u) != 0; }
    quint16 channel(int i) const { return m_rows[size_t(i)].channel; }
    FrameKind kind(int i) const { return FrameKind(m_rows[size_t(i)].kind); }
    int length(int i) const { return m_rows[size_t(i)].length; }
    const quint8 *data(int i) const { return m_pool.data() + m_rows[size_t(i)].dataAt; }
    // The number of data bytes kept (0 for remote and error frames).
    int dataLength(int i) const { return int(dataEnd(i) - m_rows[size_t(i)].dataAt); }
    FrameFate fate(int i) const { return FrameFate(m_rows[size_t(i)].fate); }
    int rule(int i) const { return m_rows[size_t(i)].rule; }
    quint8 flags(int i) const { return m_rows[size_t(i)].flags; }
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
        quint8 value;
    };
    struct Row {
        qint64 time;
        qint64 line;
        quint32 id;      // bit 31: 29-bit identifier
        quint32 dataAt;  // its bytes: pool[dataAt .. the next row's dataAt)
        quint32 storeAt; // its stores: stores[storeAt .. the next row's storeAt)
        quint16 channel;
        quint16 rule;
        quint8 kind, length, fate, flags;
    };
    quint32 dataEnd(int i) const
    {
        return size_t(i) + 1 < m_rows.size() ? m_rows[size_t(i) + 1].dataAt : quint32(m_pool.size());
    }
    quint32 storeEnd(int i) const
    {
        return size_t(i) + 1 < m_rows.size() ? m_rows[size_t(i) + 1].storeAt : quint32(m_stores.size());
    }
    std::vector<Row, detail::LargeAllocator<Row>> m_rows;
    std::vector<quint8, detail::LargeAllocator<quint8>> m_pool;
    std::vector<Store, detail::LargeAllocator<Store>> m_stores;
    // The array, and the positions written, before frame k * kSnapshotEvery.
    std::vector<ArrayBytes> m_snapshots;
    std::vector<std::array<bool, kArraySize>> m_writtenSnapshots;
    // The array and the positions written after the first `m_settled` stores.
    ArrayBytes m_current{};
    std::array<bool, kArraySize> m_written{};
    size_t m_settled = 0;
};

} // namespace kt::bus
