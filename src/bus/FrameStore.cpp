#include "bus/FrameStore.h"

#include <algorithm>

namespace kt::bus
{

void FrameStore::clear()
{
    *this = FrameStore();
}

void FrameStore::startFrom(const ArrayBytes &array, const std::array<bool, kArraySize> &written)
{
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
        m_snapshots.push_back(m_current);
        m_writtenSnapshots.push_back(m_written);
    }
    const bool hasData = frame.kind == FrameKind::Data || frame.kind == FrameKind::Fd;
    const int bytes = hasData ? std::min<int>(frame.length, kMaxFrameBytes) : 0;
    m_rows.push_back({frame.timeUs, frame.line, (frame.id & 0x1FFFFFFFu) | (frame.extended ? 0x80000000u : 0u),
                      quint32(m_pool.size()), quint32(m_stores.size()), frame.channel, 0, quint8(frame.kind),
                      frame.length, quint8(FrameFate::Unmatched), 0});
    m_pool.insert(m_pool.end(), frame.data.begin(), frame.data.begin() + bytes);
    return int(index);
}

void FrameStore::setFate(FrameFate fate, int rule, quint8 flags)
{
    Row &row = m_rows.back();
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
    // Locals throughout: the array's bytes may alias anything.
    Store stores[8];
    int n = 0;
    quint8 *const current = m_current.data();
    bool *const written = m_written.data();
    for (int k = 0; k < count; ++k) {
        const quint16 p = positions[k];
        if (p >= kArraySize)
            continue;
        if (n == 8) { // more than a classic frame's bytes: in steps of eight
            m_stores.insert(m_stores.end(), stores, stores + n);
            n = 0;
        }
        stores[n++] = {p, current[p], values[k]};
        current[p] = values[k];
        written[p] = true;
    }
    m_stores.insert(m_stores.end(), stores, stores + n);
}

bool FrameStore::isProblem(int i) const
{
    return fate(i) == FrameFate::Unmatched || (flags(i) & kProblemFlags) != 0;
}

ArrayBytes FrameStore::arrayAfter(int i) const
{
    if (i < 0 || i >= size())
        return ArrayBytes{};
    const size_t snapshot = size_t(i) / kSnapshotEvery;
    ArrayBytes a = m_snapshots[snapshot];
    const quint32 from = m_rows[snapshot * kSnapshotEvery].storeAt;
    const quint32 to = storeEnd(i);
    for (quint32 s = from; s < to; ++s)
        a[m_stores[s].position] = m_stores[s].after;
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
    // A frame may store one position twice: compare the first value before
    // with the last value after.
    ArrayBytes before{}, after{};
    std::array<bool, kArraySize> seen{};
    for (quint32 s = m_rows[size_t(i)].storeAt, end = storeEnd(i); s < end; ++s) {
        const Store &st = m_stores[s];
        if (!seen[st.position]) {
            seen[st.position] = true;
            before[st.position] = st.before;
        }
        after[st.position] = st.after;
    }
    for (int p = 0; p < kArraySize; ++p)
        if (seen[size_t(p)] && before[size_t(p)] != after[size_t(p)])
            out.push_back(p);
    return out;
}

} // namespace kt::bus
