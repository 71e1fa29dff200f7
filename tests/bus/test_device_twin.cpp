// The device twin's rules, one small case each, and the record decoder.
// Each case gives records, frames with times, and the events and findings
// written out by hand.

#include "bus/CanRecords.h"
#include "bus/DeviceTwin.h"
#include "image/USaveBincc.h"

#include <QtTest>

using namespace kt::bus;

namespace
{

// "100" (11-bit) or "18FF0001x" (29-bit), hexadecimal.
void parseId(QString text, quint32 &id, bool &extended)
{
    extended = text.endsWith(u'x');
    if (extended)
        text.chop(1);
    id = text.toUInt(nullptr, 16);
}

// Records: "rx ID LEN TIMEOUT P1,P2,..." and "tx ID LEN PERIOD FLAGS P1,...";
// FLAGS from c (OnChange), t (OnTimer), m (OnCMD), "-" for none; a position
// "-" is unused (0xFFFF).
std::vector<TwinRecord> parseRecords(const QStringList &specs)
{
    std::vector<TwinRecord> out;
    for (const QString &spec : specs) {
        const QStringList f = spec.split(u' ');
        TwinRecord r;
        r.record = int(out.size());
        r.transmit = f[0] == QLatin1String("tx");
        parseId(f[1], r.id, r.extended);
        r.length = quint8(f[2].toUInt());
        r.timeMs = f[3].toUInt();
        int next = 4;
        if (r.transmit) {
            r.flags = kt::kFrameTransmit;
            if (f[4].contains(u'c'))
                r.flags |= kt::kFrameOnChange;
            if (f[4].contains(u't'))
                r.flags |= kt::kFrameOnTimer;
            if (f[4].contains(u'm'))
                r.flags |= kt::kFrameOnCmd;
            next = 5;
        }
        r.positions.fill(kt::kPositionUnused);
        const QStringList pos = f[next].split(u',');
        for (int k = 0; k < pos.size(); ++k)
            if (pos[k] != QLatin1String("-"))
                r.positions[size_t(k)] = quint16(pos[k].toUInt());
        out.push_back(r);
    }
    return out;
}

// Frames: "TIME ID#HEX" (data), "TIME ID#R" (remote), "TIME ERR", "TIME ID##HEX" (CAN FD).
CanFrame parseFrame(const QString &spec, qint64 line)
{
    CanFrame f;
    f.line = line;
    const QStringList parts = spec.split(u' ');
    f.timeUs = parts[0].toLongLong();
    if (parts[1] == QLatin1String("ERR")) {
        f.kind = FrameKind::Error;
        return f;
    }
    const bool fd = parts[1].contains(QLatin1String("##"));
    const QStringList idData = parts[1].split(fd ? QStringLiteral("##") : QStringLiteral("#"));
    parseId(idData[0], f.id, f.extended);
    if (idData[1] == QLatin1String("R")) {
        f.kind = FrameKind::Remote;
        return f;
    }
    f.kind = fd ? FrameKind::Fd : FrameKind::Data;
    const QByteArray bytes = QByteArray::fromHex(idData[1].toLatin1());
    f.length = quint8(bytes.size());
    std::copy(bytes.begin(), bytes.end(), f.data.begin());
    return f;
}

QString hex(const std::array<quint8, 8> &bytes, int n)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), std::min(n, 8)).toHex().toUpper();
}

template <class A> QString joined(const A &values, int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QString::number(values[size_t(i)]);
    return out.join(u',');
}

// One line per event, in the order the twin gives them:
//   F<time> applied r<rec> [back] [len] [shadowing] [chg=p,..] [beyond=n]
//   F<time> observed r<rec> [mismatch pred=HEX]   F<time> unmatched   F<time> skipped
//   S<time> r<rec> change|timer HEX                T<time> r<rec> since<time>
QString describe(const TwinEvent &e)
{
    QStringList w;
    switch (e.kind) {
    case TwinEventKind::Frame: {
        w << QStringLiteral("F%1").arg(e.timeUs);
        static const char *const names[] = {"applied", "unmatched", "observed", "skipped"};
        w << QString::fromLatin1(names[int(e.outcome)]);
        if (e.record >= 0)
            w << QStringLiteral("r%1").arg(e.record);
        if (e.timeWentBack)
            w << QStringLiteral("back");
        if (e.lengthMismatch)
            w << QStringLiteral("len");
        if (e.shadowing)
            w << QStringLiteral("shadowing");
        if (e.changedCount)
            w << QStringLiteral("chg=") + joined(e.changed, e.changedCount);
        if (e.beyondCount)
            w << QStringLiteral("beyond=%1").arg(e.beyondCount);
        if (e.mismatch)
            w << QStringLiteral("mismatch pred=") + hex(e.bytes, e.length);
        break;
    }
    case TwinEventKind::Send:
        w << QStringLiteral("S%1").arg(e.timeUs) << QStringLiteral("r%1").arg(e.record)
          << (e.cause == SendCause::OnChange ? QStringLiteral("change") : QStringLiteral("timer"))
          << hex(e.bytes, e.length);
        break;
    case TwinEventKind::TimeOut:
        w << QStringLiteral("T%1").arg(e.timeUs) << QStringLiteral("r%1").arg(e.record)
          << QStringLiteral("since%1").arg(e.sinceUs);
        break;
    }
    return w.join(u' ');
}

// The findings a case checks, as "name=value" words (only non-zero ones).
QString summarize(const TwinFindings &f, const std::vector<TwinRecord> &records)
{
    QStringList w;
    const auto add = [&](const char *name, qint64 v) {
        if (v)
            w << QStringLiteral("%1=%2").arg(QLatin1String(name)).arg(v);
    };
    add("data", f.dataFrames);
    add("remote", f.remoteFrames);
    add("error", f.errorFrames);
    add("fd", f.fdFrames);
    add("back", f.timesBack);
    add("applied", f.applied);
    add("observed", f.observed);
    add("unmatched", f.unmatched);
    for (const UnmatchedId &u : f.unmatchedIds)
        w << QStringLiteral("u:%1%2*%3").arg(u.id, 0, 16).arg(u.extended ? "x" : "").arg(u.count);
    for (size_t i = 0; i < records.size(); ++i) {
        const QString r = QStringLiteral("r%1.").arg(i);
        if (!records[i].transmit) {
            const ReceiveFinding &x = f.receive[i];
            if (x.lengthMismatches)
                w << r + QStringLiteral("len=%1").arg(x.lengthMismatches);
            if (x.timeouts)
                w << r + QStringLiteral("timeouts=%1").arg(x.timeouts);
            if (x.beyondArray)
                w << r + QStringLiteral("beyond=%1").arg(x.beyondArray);
            if (x.shadowedBy >= 0)
                w << r + QStringLiteral("shadowedBy=%1").arg(x.shadowedBy);
        } else {
            const TransmitFinding &x = f.transmit[i];
            if (x.predictedOnChange)
                w << r + QStringLiteral("change=%1").arg(x.predictedOnChange);
            if (x.predictedOnTimer)
                w << r + QStringLiteral("timer=%1").arg(x.predictedOnTimer);
            if (x.observed)
                w << r + QStringLiteral("observed=%1").arg(x.observed);
            if (x.mismatches)
                w << r + QStringLiteral("mismatches=%1").arg(x.mismatches);
            if (x.timerWithoutPeriod)
                w << r + QStringLiteral("noPeriod");
            if (x.medianIntervalUs >= 0)
                w << r + QStringLiteral("median=%1").arg(x.medianIntervalUs);
        }
    }
    for (const TimeOutFinding &t : f.timeouts)
        w << QStringLiteral("to:r%1@%2+%3%4").arg(t.record).arg(t.atUs).arg(t.gapUs).arg(t.toEnd ? "end" : "");
    for (const MismatchFinding &m : f.mismatches)
        w << QStringLiteral("mm:r%1@%2:%3/%4")
                 .arg(m.record)
                 .arg(m.timeUs)
                 .arg(hex(m.observed, m.observedLength), hex(m.predicted, m.predictedLength));
    QStringList cells;
    for (int p = 0; p < kDataArraySize; ++p)
        if (f.written.test(size_t(p)))
            cells << QStringLiteral("%1:%2").arg(p).arg(f.finalArray[size_t(p)], 2, 16, QLatin1Char('0'));
    if (!cells.isEmpty())
        w << QStringLiteral("array=") + cells.join(u',');
    return w.join(u' ');
}

} // namespace

class TestDeviceTwin : public QObject
{
    Q_OBJECT

private slots:
    void rules_data();
    void rules();
    void liveClock();
    void longGapUnwatched();
    void manyFramesWithinTimeOut();
    void decode_data();
    void decode();
    void rowNames();
};

void TestDeviceTwin::rules_data()
{
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("findings");

    // Rule 1: the array starts at 0 (the first send carries zeros); time 0 is
    // the first DATA frame (5000), not the remote frame before it.
    QTest::newRow("1 start") << QStringList{"tx 200 2 10 t 0,1"}
                             << QStringList{"1000 7FF#R", "5000 7FF#01", "30000 7FF#02"}
                             << QStringList{"F1000 skipped", "F5000 unmatched", "S15000 r0 timer 0000",
                                            "S25000 r0 timer 0000", "F30000 unmatched"}
                             << "data=2 remote=1 unmatched=2 u:7ff*2 r0.timer=2";

    // Rule 2: remote, error and FD frames are not applied; a time that goes
    // back is taken as the previous one (the time-out runs from 2000).
    QTest::newRow("2 input") << QStringList{"rx 100 1 5 7"} << QStringList{"1000 100#R",   "2000 100#AA", "1500 ERR",
                                                                           "1500 100##BB", "900 100#CC",  "9000 100#CC"}
                             << QStringList{"F1000 skipped",   "F2000 applied r0 chg=7",      "F1500 skipped",
                                            "F1500 skipped",   "F2000 applied r0 back chg=7", "T7000 r0 since2000",
                                            "F9000 applied r0"}
                             << "data=3 remote=1 error=1 fd=1 back=1 applied=3 r0.timeouts=1 to:r0@7000+7000 "
                                "array=7:cc";

    // Rule 3: a frame with a transmit record's identifier is observed even
    // when a receive record has the same identifier; the 29-bit 200 is not it.
    QTest::newRow("3 own frames")
        << QStringList{"rx 200 1 0 3", "tx 200 1 0 - 3"} << QStringList{"1000 200#05", "2000 200x#06"}
        << QStringList{"F1000 observed r1 mismatch pred=00", "F2000 unmatched"}
        << "data=2 observed=1 unmatched=1 u:200x*1 r1.observed=1 r1.mismatches=1 mm:r1@1000:05/00";

    // Rule 4: the first record takes the frame, the later one with the same
    // identifier and format is shadowed; unmatched frames by identifier and
    // format, most frequent first.
    QTest::newRow("4 match") << QStringList{"rx 100 1 0 1", "rx 101 1 0 2", "rx 100 1 0 3"}
                             << QStringList{"1000 100#11", "2000 300#00", "3000 300x#00", "4000 300x#00", "5000 101#22"}
                             << QStringList{"F1000 applied r0 shadowing chg=1", "F2000 unmatched", "F3000 unmatched",
                                            "F4000 unmatched", "F5000 applied r1 chg=2"}
                             << "data=5 applied=2 unmatched=3 u:300x*2 u:300*1 r2.shadowedBy=0 array=1:11,2:22";

    // Rule 5: unused positions are skipped, 512 and above reported; a short
    // frame stores what it has and counts as a length mismatch; a same value
    // is stored but is no change.
    QTest::newRow("5 store") << QStringList{"rx 100 4 0 10,-,600,11"}
                             << QStringList{"1000 100#01020304", "2000 100#0102", "3000 100#01FF0309AA"}
                             << QStringList{"F1000 applied r0 chg=10,11 beyond=1", "F2000 applied r0 len",
                                            "F3000 applied r0 len chg=11 beyond=1"}
                             << "data=3 applied=3 r0.len=2 r0.beyond=2 array=10:01,11:09";

    // Rule 6: T = 10 ms. A frame exactly at the deadline is in time; the gap
    // of a time-out runs to the next frame, or to the log's end; a deadline
    // after the last frame is not reported.
    QTest::newRow("6 time-out")
        << QStringList{"rx 100 1 10 0", "rx 101 1 0 1", "rx 102 1 50 2"}
        << QStringList{"0 100#01",     "10000 100#01", "35000 100#01", "40000 101#00",
                       "41000 102#00", "47000 100#01", "60000 101#00"}
        << QStringList{"F0 applied r0 chg=0",  "F10000 applied r0", "T20000 r0 since10000", "F35000 applied r0",
                       "F40000 applied r1",    "F41000 applied r2", "T45000 r0 since35000", "F47000 applied r0",
                       "T57000 r0 since47000", "F60000 applied r1"}
        << "data=7 applied=7 r0.timeouts=3 to:r0@20000+25000 to:r0@45000+12000 to:r0@57000+13000end "
           "array=0:01,1:00,2:00";

    // Rule 7: an OnChange record sends when a used position changes (not on
    // the same value); an unused byte goes out as 0; at one instant the frame,
    // its change send, then timer sends; P = 0 sends nothing by timer; an
    // OnCMD record never sends.
    QTest::newRow("7 sending") << QStringList{"rx 100 2 0 5,6", "tx 201 3 0 c 6,-,5", "tx 202 1 10 ct 5",
                                              "tx 203 1 0 t 5", "tx 204 1 0 m 5"}
                               << QStringList{"0 100#0102", "10000 100#0102", "10000 100#0302", "20000 100#0302"}
                               << QStringList{"F0 applied r0 chg=5,6",   "S0 r1 change 020001",
                                              "S0 r2 change 01",         "F10000 applied r0",
                                              "F10000 applied r0 chg=5", "S10000 r1 change 020003",
                                              "S10000 r2 change 03",     "S10000 r2 timer 03",
                                              "F20000 applied r0",       "S20000 r2 timer 03"}
                               << "data=4 applied=4 r1.change=2 r2.change=2 r2.timer=2 r3.noPeriod array=5:03,6:02";

    // Rule 8: observed frames against the prediction at that instant; the
    // median interval of an observed timer record (100, 110, 90 ms -> 100 ms).
    QTest::newRow("8 observed")
        << QStringList{"rx 100 1 0 0", "tx 300 2 100 t 0,-"}
        << QStringList{"0 100#07",      "10000 300#0700",  "110000 300#0700",
                       "115000 100#08", "220000 300#0701", "310000 300#08"}
        << QStringList{"F0 applied r0 chg=0",
                       "F10000 observed r1",
                       "S100000 r1 timer 0700",
                       "F110000 observed r1",
                       "F115000 applied r0 chg=0",
                       "S200000 r1 timer 0800",
                       "F220000 observed r1 mismatch pred=0800",
                       "S300000 r1 timer 0800",
                       "F310000 observed r1 mismatch pred=0800"}
        << "data=6 applied=2 observed=4 r1.timer=3 r1.observed=4 r1.mismatches=2 r1.median=100000 "
           "mm:r1@220000:0701/0800 mm:r1@310000:08/0800 array=0:08";
}

void TestDeviceTwin::rules()
{
    QFETCH(QStringList, records);
    QFETCH(QStringList, frames);
    QFETCH(QStringList, events);
    QFETCH(QString, findings);

    DeviceTwin twin(parseRecords(records));
    QStringList seen;
    twin.setEventSink([&seen](const TwinEvent &e) { seen << describe(e); });
    qint64 line = 0;
    for (const QString &spec : frames)
        twin.onFrame(parseFrame(spec, ++line));
    twin.finish();
    QCOMPARE(seen, events);
    QCOMPARE(summarize(twin.findings(), twin.records()), findings);
}

// Live use: time 0 set by the caller, the clock advanced without frames.
void TestDeviceTwin::liveClock()
{
    DeviceTwin twin(parseRecords({"rx 100 1 20 0", "tx 200 1 50 t 0"}));
    QStringList seen;
    twin.setEventSink([&seen](const TwinEvent &e) { seen << describe(e); });
    twin.start(1000000);
    twin.advanceTo(1049999);
    QCOMPARE(seen, QStringList());
    twin.advanceTo(1050000);
    QCOMPARE(seen, QStringList{"S1050000 r1 timer 00"});
    twin.onFrame(parseFrame("1060000 100#05", 1));
    twin.advanceTo(1080000);
    QCOMPARE(seen, (QStringList{"S1050000 r1 timer 00", "F1060000 applied r0 chg=0", "T1080000 r0 since1060000"}));
    twin.advanceTo(1100000);
    QCOMPARE(seen.last(), QStringLiteral("S1100000 r1 timer 05"));
}

// Without an event sink the timer sends of a day-long gap are counted, not
// walked one by one: 86400 s / 10 ms and 86400 s / 3 ms sends, the time-outs
// as with a sink.
void TestDeviceTwin::longGapUnwatched()
{
    DeviceTwin twin(parseRecords({"rx 100 1 5 0", "tx 200 1 10 t 0", "tx 201 1 3 t -"}));
    qint64 line = 0;
    for (const char *spec : {"0 100#01", "10000 100#01", "86400000000 7FF#02"})
        twin.onFrame(parseFrame(QLatin1String(spec), ++line));
    twin.finish();
    QCOMPARE(summarize(twin.findings(), twin.records()),
             QStringLiteral("data=3 applied=2 unmatched=1 u:7ff*1 r0.timeouts=2 r1.timer=8640000 r2.timer=28800000 "
                            "to:r0@5000+10000 to:r0@15000+86399990000end array=0:01"));
}

// Two records of one 50 ms time-out, each armed again every millisecond
// (far more arms than the queue keeps), then a gap: each times out once, 50
// ms after its last frame, whatever the queue dropped on the way.
void TestDeviceTwin::manyFramesWithinTimeOut()
{
    DeviceTwin twin(parseRecords({"rx 100 1 50 0", "rx 101 1 50 1"}));
    qint64 line = 0;
    for (int i = 0; i < 200; ++i) {
        twin.onFrame(parseFrame(QStringLiteral("%1 100#01").arg(i * 1000), ++line));
        twin.onFrame(parseFrame(QStringLiteral("%1 101#02").arg(i * 1000 + 500), ++line));
    }
    twin.onFrame(parseFrame(QStringLiteral("400000 100#01"), ++line));
    twin.finish();
    QCOMPARE(summarize(twin.findings(), twin.records()),
             QStringLiteral("data=401 applied=401 r0.timeouts=1 r1.timeouts=1 to:r0@249000+201000 "
                            "to:r1@249500+200500end array=0:01,1:02"));
}

void TestDeviceTwin::decode_data()
{
    QTest::addColumn<QByteArray>("record0"); // hex of the first record
    QTest::addColumn<quint32>("count");
    QTest::addColumn<int>("bank2Size");
    QTest::addColumn<QString>("expected"); // "tx id ext flags len time p1..p8" or the error

    // Hex digits of the record, spaces only for reading (fromHex skips them).
    QTest::newRow("receive 11-bit") << QByteArray("81010000 00000000 E8030000 00000200 00000100 "
                                                  "FFFFFFFF FFFFFFFF FFFFFFFF")
                                    << 1u << kt::kBank2Size
                                    << "rx 385 0 00 2 1000 0,1,65535,65535,65535,65535,65535,65535";
    QTest::newRow("transmit 29-bit") << QByteArray("00020080 F4010000 00000000 00050100 0500 "
                                                   "FFFF FFFFFFFF FFFFFFFF FFFFFFFF")
                                     << 1u << kt::kBank2Size
                                     << "tx 512 1 05 1 500 5,65535,65535,65535,65535,65535,65535,65535";
    QTest::newRow("no records") << QByteArray() << 0u << kt::kCanTableSize << "";
    QTest::newRow("count beyond table") << QByteArray() << 1025u << kt::kBank2Size
                                        << "the record count 1025 is above the table's 1024 records";
    QTest::newRow("short bank 2") << QByteArray() << 0u << 32767
                                  << "bank 2 holds 32767 bytes, less than the 32768 of the CAN table";
}

void TestDeviceTwin::decode()
{
    QFETCH(QByteArray, record0);
    QFETCH(quint32, count);
    QFETCH(int, bank2Size);
    QFETCH(QString, expected);

    QByteArray bank1(kt::kBank1Size, '\0');
    for (int i = 0; i < 4; ++i)
        bank1[0x070 + i] = char((count >> (8 * i)) & 0xFF);
    QByteArray bank2(bank2Size, '\0');
    const QByteArray rec = QByteArray::fromHex(record0);
    bank2.replace(0, rec.size(), rec);

    std::vector<TwinRecord> out;
    const QString error = kt::bus::decodeRecords(bank1, bank2, out);
    if (rec.isEmpty()) {
        QCOMPARE(error, expected);
        QVERIFY(out.empty());
        return;
    }
    QCOMPARE(error, QString());
    QCOMPARE(out.size(), size_t(1));
    const TwinRecord &r = out[0];
    QStringList pos;
    for (quint16 p : r.positions)
        pos << QString::number(p);
    const QString got = QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                            .arg(r.transmit ? "tx" : "rx")
                            .arg(r.id)
                            .arg(int(r.extended))
                            .arg(r.flags, 2, 16, QLatin1Char('0'))
                            .arg(r.length)
                            .arg(r.timeMs)
                            .arg(pos.join(u','));
    QCOMPARE(got, expected);
}

// Records of a compiled project are named by their editor rows: disabled
// rows take no record.
void TestDeviceTwin::rowNames()
{
    kt::Compile_Input input;
    input.Receive.resize(3);
    input.Receive[1].Enabled = false;
    input.Transmit.resize(2);
    input.Transmit[0].Enabled = false;
    kt::Configuration_Image image;
    QCOMPARE(kt::compileImage(input, image), QString());
    std::vector<TwinRecord> records;
    QCOMPARE(decodeRecords(image.Bank1_Image.Bytes(), image.Bank2_Image.Bytes(), records), QString());
    nameRowsFromProject(input, records);
    QStringList names;
    for (const TwinRecord &r : records)
        names << r.name();
    QCOMPARE(names, (QStringList{"receive row 1", "receive row 3", "transmit row 2"}));
    records[1].row = 0;
    QCOMPARE(records[1].name(), QStringLiteral("record 1"));
}

QTEST_GUILESS_MAIN(TestDeviceTwin)
#include "test_device_twin.moc"
