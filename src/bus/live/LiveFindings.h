#pragma once
// One line for each finding of the live twin as it happens, for the
// monitor's output and the live panel: an identifier no rule takes (its
// first frame), a time-out, an observed frame whose data differ from the
// prediction, a rule's first frame of another length, a rule's first store
// beyond the array. Plain English, like the replay's summary.

#include "bus/CanRecords.h"
#include "bus/DeviceTwin.h"

#include <QString>

#include <set>
#include <vector>

namespace kt::bus::live
{

// "" for an event that is no finding (or one already told).
class FindingLines
{
public:
    explicit FindingLines(const std::vector<TwinRecord> &records) : m_records(records) {}
    QString line(const TwinEvent &event);

private:
    const std::vector<TwinRecord> &m_records;
    std::set<quint64> m_seenUnmatched;
    std::set<int> m_seenLength;
    std::set<int> m_seenBeyond;
};

} // namespace kt::bus::live
