// The twin fed live over the virtual bus on 127.0.0.1: a test node sends
// frames, the monitor finds what was written here by hand and what a replay
// of its own recording finds; the emulator sends its change frames at once
// and its timer frames at their period, with the array's values.

#include "bus/DeviceTwin.h"
#include "bus/LogReader.h"
#include "bus/live/Connection.h"
#include "bus/live/FrameText.h"
#include "bus/live/LiveTwin.h"
#include "bus/live/VirtualBus.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

using namespace kt::bus;
using namespace kt::bus::live;
using kt::test::VirtualBus;

namespace
{

constexpr quint8 kTransmit = 0x01;
constexpr quint8 kOnChange = 0x02;
constexpr quint8 kOnTimer = 0x04;
// Fills each position slot a rule leaves free, so a byte there has no place in the array.
constexpr quint16 kUnused = 0xFFFF;

// The index counts from 0 and the row from 1. Callers pass only the on-change or on-timer flag,
// because the transmit bit is added here from `transmit`. The list must not hold more entries than
// r.positions, since std::copy does not check the target's size.
TwinRecord rule(int index, bool transmit, quint32 id, bool extended, quint8 flags, quint8 length, quint32 timeMs,
                std::initializer_list<quint16> positions)
{
    TwinRecord r;
    r.record = index;
    r.row = index + 1;
    r.transmit = transmit;
    r.id = id;
    r.extended = extended;
    r.flags = quint8(flags | (transmit ? kTransmit : 0));
    r.length = length;
    r.timeMs = timeMs;
    // Filled before the copy: a list of {2} leaves 2 in the first slot and kUnused in the rest.
    r.positions.fill(kUnused);
    std::copy(positions.begin(), positions.end(), r.positions.begin());
    return r;
}

// Receive 100 (2 bytes to positions 0, 1), receive 18FF0001 29-bit (1 byte to
// position 2, time-out 150 ms); transmit 200 on change (positions 0, 1);
// with `timer`, transmit 300 every 50 ms (position 2).
std::vector<TwinRecord> rules(bool timer)
{
    std::vector<TwinRecord> out{
        rule(0, false, 0x100, false, 0, 2, 0, {0, 1}),
        rule(1, false, 0x18FF0001, true, 0, 1, 150, {2}),
        rule(2, true, 0x200, false, kOnChange, 2, 0, {0, 1}),
    };
    // Appended last, so records 0 to 2 are the same with and without the timer rule.
    if (timer)
        out.push_back(rule(3, true, 0x300, false, kOnTimer, 1, 50, {2}));
    return out;
}

// A row that does not parse ends the whole run through qFatal, as a mistake in the table rather
// than a failed check.
CanFrame typed(const QString &text)
{
    CanFrame f;
    if (parseFrameText(text, f) != FrameTextError::None)
        qFatal("bad frame in a test row: %s", qPrintable(text));
    return f;
}

QByteArray bytesOf(const CanFrame &f)
{
    // Takes only the bytes the length covers, so whatever lies behind them in the frame's buffer
    // never enters a comparison.
    return QByteArray(reinterpret_cast<const char *>(f.data.data()), f.length);
}

Clock testClock()
{
    // The returned lambda shares ownership of the timer, which therefore lives as long as some
    // copy of the clock does. The clock counts microseconds from this call.
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return timer->nsecsElapsed() / 1000; };
}

// What the summary says, as one comparable text.
QString summaryOf(const TwinFindings &f)
{
    QString s = QStringLiteral("data %1 applied %2 observed %3 unmatched %4 timeouts %5 mismatches %6 length %7 "
                               "change %8 timer %9 |")
                    .arg(f.dataFrames)
                    .arg(f.applied)
                    .arg(f.observed)
                    .arg(f.unmatched)
                    .arg(f.timeoutCount)
                    .arg(f.mismatchCount)
                    .arg(f.lengthMismatches)
                    .arg(f.sentOnChange)
                    .arg(f.sentOnTimer);
    // An extended identifier gets an extra x before the count: 0x7AA seen twice gives 7aax2, and
    // 29-bit 0x123 seen once gives 123xx1.
    for (const UnmatchedId &u : f.unmatchedIds)
        s += QStringLiteral(" %1%2x%3").arg(u.id, 0, 16).arg(u.extended ? QStringLiteral("x") : QString()).arg(u.count);
    s += QStringLiteral(" | array");
    // The rules here write positions 0 to 2 only; the fourth value shows that the next one stays
    // 0.
    for (int i = 0; i < 4; ++i)
        s += QStringLiteral(" %1").arg(f.finalArray[size_t(i)], 2, 16, QChar(u'0'));
    return s;
}

// The bus is declared before the connection, so the connection is destroyed first, while the bus
// still exists.
struct Node {
    VirtualBus bus;
    Connection connection{testClock()};
    bool up()
    {
        QString error;
        // The order matters: && asks for the bus's url only once listen() has succeeded, and a
        // failed step skips the rest.
        return bus.listen() && connection.open(QStringLiteral("virtualcan"), bus.url(), error) && bus.waitJoined(1) &&
               QTest::qWaitFor([&] { return connection.isConnected(); }, 5000);
    }
};

} // namespace

class TestLiveTwin : public QObject
{
    Q_OBJECT
private slots:
    void monitorFindsWhatReplayFinds_data();
    void monitorFindsWhatReplayFinds();
    void emulatorSends_data();
    void emulatorSends();
};

void TestLiveTwin::monitorFindsWhatReplayFinds_data()
{
    QTest::addColumn<QStringList>("frames"); // "wait" waits for the time-out
    QTest::addColumn<QString>("expected");
    QTest::newRow("stores and a change send")
        << QStringList{"100#1122", "18FF0001#33"}
        << "data 2 applied 2 observed 0 unmatched 0 timeouts 0 mismatches 0 length 0 change 1 timer 0 | | array 11 "
           "22 33 00";
    // 7AA twice and the 29-bit 123 make three unmatched. After 100#0102 the prediction for 200 is
    // 01 02, so the first 200 frame agrees and FFFF is the one mismatch.
    QTest::newRow("unmatched, observed, a mismatch")
        << QStringList{"7AA#00", "7AA#01", "100#0102", "200#0102", "200#FFFF", "00000123#"}
        << "data 6 applied 1 observed 2 unmatched 3 timeouts 0 mismatches 1 length 0 change 1 timer 0 | 7aax2 123xx1 "
           "| array 01 02 00 00";
    // The short frame writes 11 to position 0 alone. The long one writes 22 and 33, and its third
    // byte has no position. Each changes the array, hence two change sends.
    QTest::newRow("length mismatches")
        << QStringList{"100#11", "100#223344"}
        << "data 2 applied 2 observed 0 unmatched 0 timeouts 0 mismatches 0 length 2 change 2 timer 0 | | array 22 "
           "33 00 00";
    // No transmit rule reads position 2, so neither frame causes a change send.
    QTest::newRow("a time-out, then the frame again")
        << QStringList{"18FF0001#01", "wait", "18FF0001#02"}
        << "data 2 applied 2 observed 0 unmatched 0 timeouts 1 mismatches 0 length 0 change 0 timer 0 | | array 00 "
           "00 02 00";
}

void TestLiveTwin::monitorFindsWhatReplayFinds()
{
    QFETCH(QStringList, frames);
    QFETCH(QString, expected);
    Node node;
    QVERIFY(node.up());
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("seen.log"));
    LiveTwin monitor(node.connection, rules(false), LiveMode::Monitor);
    // Set up before start(), since the log is later expected to hold every frame from the first.
    QVERIFY(monitor.record(log).isEmpty());
    monitor.start();
    std::vector<CanFrame> sent;
    for (const QString &text : frames) {
        if (text == u"wait") {
            // A wait adds nothing to `sent`, so the frame counts and the comparison with the log
            // skip it.
            QVERIFY(QTest::qWaitFor([&] { return monitor.findings().timeoutCount == 1; }, 5000));
            continue;
        }
        sent.push_back(typed(text));
        node.bus.inject(sent.back());
        QTest::qWait(2); // distinct arrival times
    }
    // Frames arrive through the event loop; stopping before all are counted could cut off the last
    // ones.
    QVERIFY(QTest::qWaitFor([&] { return monitor.findings().dataFrames == qint64(sent.size()); }, 5000));
    QVERIFY(monitor.stop().isEmpty());
    QCOMPARE(summaryOf(monitor.findings()), expected);

    // The recording holds the frames as sent, and replays to the same findings.
    QString error;
    auto reader = openLog(log, error);
    QVERIFY2(reader, qPrintable(error));
    DeviceTwin replay(rules(false));
    CanFrame f;
    size_t n = 0;
    while (reader->next(f)) {
        // Keeps an additional recorded frame from indexing past `sent`; the count after the loop
        // catches missing ones.
        QVERIFY(n < sent.size());
        QCOMPARE(f.id, sent[n].id);
        QCOMPARE(f.extended, sent[n].extended);
        QCOMPARE(bytesOf(f), bytesOf(sent[n]));
        ++n;
        replay.onFrame(f);
    }
    QCOMPARE(n, sent.size());
    replay.finish();
    QCOMPARE(summaryOf(replay.findings()), expected);
    QCOMPARE(replay.findings().timeouts.size(), monitor.findings().timeouts.size());
    for (size_t i = 0; i < replay.findings().timeouts.size(); ++i) {
        // Compared without tolerance: the replay knows time only from the log, so the recorded
        // stamps must match the live ones to the microsecond.
        QCOMPARE(replay.findings().timeouts[i].atUs, monitor.findings().timeouts[i].atUs);
        QCOMPARE(replay.findings().timeouts[i].gapUs, monitor.findings().timeouts[i].gapUs);
    }
}

void TestLiveTwin::emulatorSends_data()
{
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QStringList>("changeSends"); // the 200 frames expected, in order
    QTest::addColumn<QString>("lastTimerData");   // the data of the last 300 frame
    QTest::newRow("one change") << QStringList{"100#A1B2"} << QStringList{"200#A1B2"} << "00";
    // The repeated 0102 leaves the array as it was, so three frames give two sends.
    QTest::newRow("two changes, one without")
        << QStringList{"100#0102", "100#0102", "100#0103"} << QStringList{"200#0102", "200#0103"} << "00";
    // Six timer periods outlast this rule's 150 ms time-out, so the row also expects 5A to stay in
    // the array after it.
    QTest::newRow("timer data follows the array") << QStringList{"18FF0001#5A"} << QStringList{} << "5A";
}

void TestLiveTwin::emulatorSends()
{
    QFETCH(QStringList, frames);
    QFETCH(QStringList, changeSends);
    QFETCH(QString, lastTimerData);
    Node node;
    QVERIFY(node.up());
    LiveTwin emulator(node.connection, rules(true), LiveMode::Emulate);
    QElapsedTimer span;
    emulator.start();
    span.start();
    for (const QString &text : frames) {
        node.bus.inject(typed(text));
        QTest::qWait(5);
    }
    // Reads the received list anew on each call, so the polls below see frames as they arrive, in
    // order.
    auto framesOf = [&](quint32 id) {
        std::vector<CanFrame> out;
        for (const CanFrame &f : node.bus.received)
            if (f.id == id)
                out.push_back(f);
        return out;
    };
    // True at once when no change frame is expected; surplus frames are caught by the exact count
    // after the stop.
    QVERIFY(QTest::qWaitFor([&] { return framesOf(0x200).size() >= size_t(changeSends.size()); }, 5000));
    // Six periods at least, then stop.
    QVERIFY(QTest::qWaitFor([&] { return framesOf(0x300).size() >= 6; }, 5000));
    QVERIFY(emulator.stop().isEmpty());
    // Taken before the final wait, which would otherwise add 50 ms in which no timer frame is
    // sent.
    const qint64 elapsedMs = span.elapsed();
    QTest::qWait(50); // what was on its way arrives

    const std::vector<CanFrame> changes = framesOf(0x200);
    QCOMPARE(changes.size(), size_t(changeSends.size()));
    for (size_t i = 0; i < changes.size(); ++i)
        QCOMPARE(bytesOf(changes[i]), bytesOf(typed(changeSends[int(i)])));
    // With 310 ms elapsed, 310 / 50 is 6, so 3 to 7 frames pass.
    const std::vector<CanFrame> timer = framesOf(0x300);
    // One frame every 50 ms from the start: a generous window around it.
    QVERIFY2(qint64(timer.size()) >= elapsedMs / 50 - 3 && qint64(timer.size()) <= elapsedMs / 50 + 1,
             qPrintable(QStringLiteral("%1 frames in %2 ms").arg(timer.size()).arg(elapsedMs)));
    // back() is valid here because at least six timer frames were awaited above.
    QCOMPARE(timer.back().length, quint8(1));
    QCOMPARE(bytesOf(timer.back()).toHex().toUpper(), lastTimerData.toLatin1());
    QCOMPARE(emulator.findings().sentOnTimer, qint64(timer.size()));
    QCOMPARE(emulator.sendFailures(), qint64(0));
}

// The test needs an event loop for the bus and the timers but no widgets, so it runs without a
// display.
QTEST_GUILESS_MAIN(TestLiveTwin)
#include "test_live_twin.moc"
