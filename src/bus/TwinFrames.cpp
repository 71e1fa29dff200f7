/*
 * Turns what the twin reports into rows of the frame store. Each function first appends the frame
 * and then sets its fate, because setFate and store take no frame index and so must follow their
 * own append. Rules are kept by editor row, with 0 where no record belongs to the frame.
 */
#include "bus/TwinFrames.h"

#include <array>

namespace kt::bus
{

namespace
{

// The row a rule shows in its editor.
int ruleRow(const TwinRecord *rec)
{
    return rec ? rec->editorRow() : 0;
}

} // namespace

void storeTwinFrame(FrameStore &store, const std::vector<TwinRecord> &records, const TwinEvent &e)
{
    if (e.kind != TwinEventKind::Frame || !e.frame)
        return;
    const CanFrame &f = *e.frame;
    store.append(f);
    // A record index outside the table gives no record, hence row 0 and no stored positions.
    const TwinRecord *rec = e.record >= 0 && size_t(e.record) < records.size() ? &records[size_t(e.record)] : nullptr;
    const int row = ruleRow(rec);
    // This flag goes with every outcome; the others are added only where they apply.
    quint8 flags = e.timeWentBack ? FlagTimeBackwards : 0;
    switch (e.outcome) {
    case FrameOutcome::Applied:
        if (e.shadowing)
            flags |= FlagShadowing;
        if (e.lengthMismatch)
            flags |= FlagLengthMismatch;
        if (e.beyondCount > 0)
            flags |= FlagBeyondArray;
        store.setFate(FrameFate::Applied, row, flags);
        // The bytes the record takes (those the frame carries).
        if (rec) {
            std::array<quint16, 8> positions;
            std::array<quint8, 8> values;
            int n = 0;
            // Bounded by the frame as well: a 2-byte frame against an 8-byte record gives at most
            // 2 positions. Unused bytes are left out, so n may be smaller still.
            for (int k = 0; k < 8 && k < f.length; ++k)
                if (rec->usesByte(k)) {
                    positions[size_t(n)] = rec->positions[size_t(k)];
                    values[size_t(n++)] = f.data[size_t(k)];
                }
            store.store(positions.data(), values.data(), n);
        }
        break;
    case FrameOutcome::Observed:
        store.setFate(FrameFate::Observed, row, flags | (e.mismatch ? FlagDataMismatch : 0));
        break;
    case FrameOutcome::Unmatched:
        store.setFate(FrameFate::Unmatched, 0, flags);
        break;
    case FrameOutcome::NotApplied:
        store.setFate(FrameFate::NotApplied, 0, flags);
        break;
    }
}

void storeSentFrame(FrameStore &store, const std::vector<TwinRecord> &records, int record, const CanFrame &sent)
{
    // Checked before the append, so that a bad index leaves no frame without a fate in the store.
    if (record < 0 || size_t(record) >= records.size())
        return;
    store.append(sent);
    store.setFate(FrameFate::Sent, ruleRow(&records[size_t(record)]));
}

} // namespace kt::bus
