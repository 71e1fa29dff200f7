/*
 * Appends replayed CAN frames to flat arrays and rebuilds the 512-byte data array as it stood
 * after a given frame. append() adds a row, then setFate() and store() complete that newest row,
 * so both belong before the next append(). A row records where its data and stores begin; the next
 * row, or the end of the list, closes the range. Queries copy the snapshot at or before the frame
 * and replay the stores listed since.
 */
#include "bus/FrameStore.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace kt::bus
{

namespace detail
{

namespace
{
constexpr std::size_t kLargePage = std::size_t(2) << 20;
constexpr std::size_t kLargeFrom = 4 * kLargePage;
} // namespace

void *allocateLarge(std::size_t bytes)
{
#ifdef __linux__
    if (bytes >= kLargeFrom) {
        // aligned_alloc() wants a size that is a multiple of the alignment: 9,000,000 bytes become
        // 5 large pages, 10,485,760 bytes. It reports failure as null, while std::vector relies on
        // an exception.
        const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
        void *p = std::aligned_alloc(kLargePage, rounded);
        if (!p)
            throw std::bad_alloc();
        madvise(p, rounded, MADV_HUGEPAGE); // a hint: without it, small pages
        return p;
    }
#endif
    return ::operator new(bytes);
}

void freeLarge(void *p, std::size_t bytes)
{
#ifdef __linux__
    // The same test on the same byte count as in allocateLarge(), so that free() meets
    // aligned_alloc() and operator delete meets operator new.
    if (bytes >= kLargeFrom) {
        std::free(p);
        return;
    }
#endif
    ::operator delete(p);
}

} // namespace detail

void FrameStore::clear()
{
    *this = FrameStore();
}

void FrameStore::startFrom(const ArrayBytes &array, const std::array<bool, kArraySize> &written)
{
    // Has to come first, since it resets m_current and m_written too. The next append() saves the
    // given array as snapshot 0.
    clear();
    m_current = array;
    m_written = written;
}

void FrameStore::reserve(size_t frames)
{
    m_rows.reserve(frames);
    m_pool.reserve(frames * 8);
    m_stores.reserve(frames * 8); // at most 8 stores a classic frame: never copied while growing
}

int FrameStore::append(const CanFrame &frame)
{
    const size_t index = m_rows.size();
    if (index % kSnapshotEvery == 0) {
        // Runs before the new row exists: snapshot 1 holds the array after frames 0 to 4095,
        // without frame 4096. Stores below m_settled are already in m_current.
        for (size_t s = m_settled, end = m_stores.size(); s < end; ++s) {
            m_current[m_stores[s].position] = m_stores[s].value;
            m_written[m_stores[s].position] = true;
        }
        m_settled = m_stores.size();
        m_snapshots.push_back(m_current);
        m_writtenSnapshots.push_back(m_written);
    }
    const bool hasData = frame.kind == FrameKind::Data || frame.kind == FrameKind::Fd;
    const int bytes = hasData ? std::min<int>(frame.length, kMaxFrameBytes) : 0;
    // The row takes the present ends of the pool and the store list as its starts, so its bytes
    // must go into the pool after this.
    m_rows.push_back({frame.timeUs, frame.line, (frame.id & 0x1FFFFFFFu) | (frame.extended ? 0x80000000u : 0u),
                      quint32(m_pool.size()), quint32(m_stores.size()), frame.channel, 0, quint8(frame.kind),
                      frame.length, quint8(FrameFate::Unmatched), 0});
    m_pool.insert(m_pool.end(), frame.data.begin(), frame.data.begin() + bytes);
    return int(index);
}

void FrameStore::setFate(FrameFate fate, int rule, quint8 flags)
{
    Row &row = m_rows.back();
    // Replaces the flags of the row, so addFlags() for the same frame has to come later.
    row.fate = quint8(fate);
    row.rule = quint16(rule);
    row.flags = flags;
}

void FrameStore::addFlags(int index, quint8 flags)
{
    m_rows[size_t(index)].flags |= flags;
}

void FrameStore::store(const quint16 *positions, const quint8 *values, int count)
{
    if (m_rows.empty())
        return;
    // Positions from 512 up are dropped here, which lets the rebuilding loops index the array
    // unchecked.
    for (int k = 0; k < count; ++k)
        if (positions[k] < kArraySize)
            m_stores.push_back({positions[k], values[k]});
}

bool FrameStore::isProblem(int i) const
{
    return fate(i) == FrameFate::Unmatched || (flags(i) & kProblemFlags) != 0;
}

ArrayBytes FrameStore::arrayAfter(int i) const
{
    if (i < 0 || i >= size())
        return ArrayBytes{};
    // Frame 5000 starts from snapshot 1 and replays the stores of rows 4096 to 5000 in order, so
    // the latest value of a position wins.
    const size_t snapshot = size_t(i) / kSnapshotEvery;
    ArrayBytes a = m_snapshots[snapshot];
    const quint32 from = m_rows[snapshot * kSnapshotEvery].storeAt;
    const quint32 to = storeEnd(i);
    for (quint32 s = from; s < to; ++s)
        a[m_stores[s].position] = m_stores[s].value;
    return a;
}

std::array<bool, kArraySize> FrameStore::writtenUpTo(int i) const
{
    if (i < 0 || i >= size())
        return {};
    const size_t snapshot = size_t(i) / kSnapshotEvery;
    std::array<bool, kArraySize> w = m_writtenSnapshots[snapshot];
    for (quint32 s = m_rows[snapshot * kSnapshotEvery].storeAt, end = storeEnd(i); s < end; ++s)
        w[m_stores[s].position] = true;
    return w;
}

std::vector<int> FrameStore::changedAt(int i) const
{
    std::vector<int> out;
    if (i < 0 || i >= size())
        return out;
    // The array before the frame against after it: a frame may store one
    // position twice, only its last value counts.
    const ArrayBytes before = i > 0 ? arrayAfter(i - 1) : m_snapshots.front();
    ArrayBytes after = before;
    std::array<bool, kArraySize> seen{};
    // A position that held 1 and is stored as 2, then 1, ends equal to before and is not listed.
    for (quint32 s = m_rows[size_t(i)].storeAt, end = storeEnd(i); s < end; ++s) {
        seen[m_stores[s].position] = true;
        after[m_stores[s].position] = m_stores[s].value;
    }
    for (int p = 0; p < kArraySize; ++p)
        if (seen[size_t(p)] && before[size_t(p)] != after[size_t(p)])
            out.push_back(p);
    return out;
}

} // namespace kt::bus
