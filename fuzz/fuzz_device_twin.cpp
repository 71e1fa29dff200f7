// Bank bytes as the replay reads them (--banks): the record count and the
// CAN table decoded, then the twin run over frames built from the same
// bytes (any identifier, length, position or time-out a changed file holds),
// without an event sink and with one, whose findings must agree.
#include "bus/CanRecords.h"
#include "bus/DeviceTwin.h"
#include "image/USaveBincc.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Input: 4 bytes of record count, then the CAN table's first bytes (the
    // rest of bank 2 stays 0), then frames of 16 bytes each: time delta
    // (4), identifier word (4), kind and length (2), 6 data bytes.
    if (size < 4)
        return 0;
    QByteArray bank1(kt::kBank1Size, '\0');
    std::copy_n(data, 4, bank1.begin() + kt::pb::CAN_Record_Count);
    const size_t tableBytes = std::min<size_t>(size - 4, 32 * 16);
    QByteArray bank2(kt::kBank2Size, '\0');
    std::copy_n(data + 4, tableBytes, bank2.begin());
    std::vector<kt::bus::TwinRecord> records;
    if (!kt::bus::decodeRecords(bank1, bank2, records).isEmpty())
        return 0;
    std::vector<kt::bus::CanFrame> frames;
    for (size_t at = 4 + tableBytes; at + 16 <= size; at += 16) {
        const uint8_t *p = data + at;
        kt::bus::CanFrame f;
        f.timeUs = qint32(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24); // the gap; may go back
        const quint32 word = p[4] | p[5] << 8 | p[6] << 16 | uint32_t(p[7]) << 24;
        f.id = word & 0x1FFFFFFFu;
        f.extended = (word & 0x80000000u) != 0;
        f.kind = kt::bus::FrameKind(p[8] % 4);
        f.length = quint8(p[9] % 9);
        std::copy_n(p + 10, 6, f.data.begin());
        frames.push_back(f);
    }
    // Unwatched, with the gaps as given (timer sends are counted, not walked);
    // then, with gaps cut to 1/32768 (below 66 ms) so that a 1 ms timer gives
    // some thousands of sends, not billions, unwatched and watched (every
    // event told): counted and walked, the findings must agree.
    const auto run = [&](bool watched, qint64 cut) {
        auto twin = std::make_unique<kt::bus::DeviceTwin>(records);
        if (watched)
            twin->setEventSink([](const kt::bus::TwinEvent &) {});
        qint64 time = 0;
        for (kt::bus::CanFrame f : frames) {
            time += f.timeUs / cut;
            f.timeUs = time;
            twin->onFrame(f);
        }
        twin->finish();
        return twin;
    };
    run(false, 1);
    const auto counted = run(false, 32768);
    const auto walked = run(true, 32768);
    const kt::bus::TwinFindings &a = counted->findings();
    const kt::bus::TwinFindings &b = walked->findings();
    bool same = a.applied == b.applied && a.sentOnChange == b.sentOnChange && a.sentOnTimer == b.sentOnTimer &&
                a.timeoutCount == b.timeoutCount && a.mismatchCount == b.mismatchCount &&
                a.transmit.size() == b.transmit.size() && a.finalArray == b.finalArray;
    for (size_t i = 0; same && i < a.transmit.size(); ++i)
        same = a.transmit[i].predictedOnChange == b.transmit[i].predictedOnChange &&
               a.transmit[i].predictedOnTimer == b.transmit[i].predictedOnTimer;
    if (!same)
        __builtin_trap(); // counting and walking the sends disagree
    return 0;
}
