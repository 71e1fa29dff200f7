/*
 * Turns the bytes of a compiled image into records and links them back to editor rows. Decoding
 * comes first and leaves each row at 0; naming then fills the rows in table order, so it needs the
 * records in the order they were decoded. For banks without a project the rows stay 0 and name()
 * falls back to the record number.
 */
#include "bus/CanRecords.h"

#include "image/USaveBincc.h"

namespace kt::bus
{

bool TwinRecord::onChange() const
{
    return (flags & kFrameOnChange) != 0;
}

bool TwinRecord::onTimer() const
{
    return (flags & kFrameOnTimer) != 0;
}

bool TwinRecord::onCmd() const
{
    return (flags & kFrameOnCmd) != 0;
}

bool TwinRecord::sendsByItself() const
{
    // A timer with period 0 does not count. In a receive record timeMs is a time-out, hence the
    // test of the direction.
    return transmit && (onChange() || (onTimer() && timeMs > 0));
}

QString TwinRecord::name() const
{
    if (row > 0)
        return QStringLiteral("%1 row %2")
            .arg(transmit ? QStringLiteral("transmit") : QStringLiteral("receive"))
            .arg(row);
    return QStringLiteral("record %1").arg(record);
}

QString decodeRecords(const QByteArray &bank1, const QByteArray &bank2, std::vector<TwinRecord> &out)
{
    // Cleared before the checks, so a refused image leaves no old records behind.
    out.clear();
    if (bank1.size() < kParameterBlockSize)
        return QStringLiteral("bank 1 holds %1 bytes, not the %2 of a parameter block")
            .arg(bank1.size())
            .arg(kParameterBlockSize);
    if (bank2.size() < kCanTableSize)
        return QStringLiteral("bank 2 holds %1 bytes, less than the %2 of the CAN table")
            .arg(bank2.size())
            .arg(kCanTableSize);
    Parameter_Block block;
    std::copy_n(reinterpret_cast<const quint8 *>(bank1.constData()), kParameterBlockSize, block.bytes.begin());
    const quint32 count = block.u32(pb::CAN_Record_Count);
    // Must precede the loop: 1024 records of 32 bytes exactly fill the 32768 bytes checked above.
    if (count > quint32(kCanTableRecords))
        return QStringLiteral("the record count %1 is above the table's %2 records").arg(count).arg(kCanTableRecords);
    const auto *table = reinterpret_cast<const quint8 *>(bank2.constData());
    out.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        const CAN_Record r = CAN_Record::fromBytes(table + size_t(i) * kCanRecordSize);
        TwinRecord t;
        t.record = int(i);
        t.transmit = (r.Frame_Flags & kFrameTransmit) != 0;
        t.id = r.COB_ID & 0x1FFFFFFFu;
        t.extended = (r.COB_ID & kCobIdExtended) != 0;
        t.flags = r.Frame_Flags;
        t.length = r.Data_Length;
        t.timeMs = t.transmit ? r.Time : r.Time_Out;
        t.positions = r.Positions;
        out.push_back(t);
    }
    return {};
}

void nameRowsFromProject(const Compile_Input &input, std::vector<TwinRecord> &records)
{
    // Runs on across both lists, while a row is the rule's place in its own list, disabled ones
    // counted. Receive on, off, on and transmit on give records 0 to 2 the rows 1, 3 and 1.
    size_t next = 0;
    const auto name = [&](const std::vector<CAN_Rule> &rules) {
        for (size_t i = 0; i < rules.size() && next < records.size(); ++i)
            if (rules[i].Enabled)
                records[next++].row = int(i) + 1;
    };
    name(input.Receive);
    name(input.Transmit);
}

} // namespace kt::bus
