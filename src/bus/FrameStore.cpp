#include "bus/FrameStore.h"

#include <algorithm>

namespace kt::bus
{

void FrameStore::clear()
{
    *this = FrameStore();
}

void FrameStore::reserve(size_t frames)
{
    for (auto *v : {&m_time, &m_line})
        v->reserve(frames);
    m_id.reserve(frames);
    m_channel.reserve(frames);
    m_rule.reserve(frames);
    for (auto *v : {&m_kind, &m_length, &m_fate, &m_flags})
        v->reserve(frames);
    m_dataAt.reserve(frames + 1);
    m_storeAt.reserve(frames + 1);
    m_pool.reserve(frames * 8);
    m_stores.reserve(frames * 8); // at most 8 stores a classic frame: never copied while growing
}

int FrameStore::append(const CanFrame &frame)
{
    const size_t index = m_time.size();
    if (index % kSnapshotEvery == 0) {
        m_snapshots.push_back(m_current);
        m_writtenSnapshots.push_back(m_written);
    }
    m_time.push_back(frame.timeUs);
    m_line.push_back(frame.line);
    m_id.push_back((frame.id & 0x1FFFFFFFu) | (frame.extended ? 0x80000000u : 0u));
    m_channel.push_back(frame.channel);
    m_kind.push_back(quint8(frame.kind));
    m_length.push_back(frame.length);
    m_fate.push_back(quint8(FrameFate::Unmatched));
    m_flags.push_back(0);
    m_rule.push_back(0);
    const bool hasData = frame.kind == FrameKind::Data || frame.kind == FrameKind::Fd;
    const int bytes = hasData ? std::min<int>(frame.length, kMaxFrameBytes) : 0;
    m_pool.insert(m_pool.end(), frame.data.begin(), frame.data.begin() + bytes);
    m_dataAt.push_back(quint32(m_pool.size()));
    m_storeAt.push_back(quint32(m_stores.size()));
    return int(index);
}

void FrameStore::setFate(FrameFate fate, int rule, quint8 flags)
{
    m_fate.back() = quint8(fate);
    m_rule.back() = quint16(rule);
    m_flags.back() = flags;
}

void FrameStore::addFlags(int index, quint8 flags)
{
    m_flags[size_t(index)] |= flags;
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
    const quint32 from = m_storeAt[snapshot * kSnapshotEvery];
    const quint32 to = m_storeAt[size_t(i) + 1];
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
    for (quint32 s = m_storeAt[snapshot * kSnapshotEvery]; s < m_storeAt[size_t(i) + 1]; ++s)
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
    for (quint32 s = m_storeAt[size_t(i)]; s < m_storeAt[size_t(i) + 1]; ++s) {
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
