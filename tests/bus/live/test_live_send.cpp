// Typed frames, the sender and the connection over the virtual bus on
// 127.0.0.1: what is sent arrives with its identifier, format and data, as
// many times as asked; an unplugged bus is reported and can be reconnected.

#include "bus/live/Connection.h"
#include "bus/live/port/QtFrames.h"
#include "bus/live/FrameText.h"
#include "bus/live/Sender.h"
#include "bus/live/VirtualBus.h"

#include <QCanBusFrame>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

using namespace kt::bus;
using namespace kt::bus::live;
using kt::test::VirtualBus;

// Lets the error type be a column of the test table and be read back with QFETCH. It has to stand
// outside every namespace and before the first use of the type there.
Q_DECLARE_METATYPE(kt::bus::live::FrameTextError)

namespace
{

// Only the bytes the frame really carries, so that leftovers behind its length cannot make two
// equal frames differ.
QByteArray bytesOf(const CanFrame &f)
{
    return QByteArray(reinterpret_cast<const char *>(f.data.data()), f.length);
}

// Gives a clock in microseconds that starts at 0 when this is called: 2500000 ns elapsed read as
// 2500. The lambda shares ownership of the timer, so copies of the clock keep it alive and agree
// with one another.
Clock testClock()
{
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return timer->nsecsElapsed() / 1000; };
}

// The bus and two clients on it: `a` sends, `b` listens.
struct TwoNodes {
    VirtualBus bus;
    // Each connection has a clock of its own, started a moment apart, so the times of the two
    // sides are not comparable.
    Connection a{testClock()};
    Connection b{testClock()};
    std::vector<CanFrame> atB;
    // open() only begins to connect, so up() then waits for both ends: the bus must have counted
    // two clients and each client must report itself connected. A frame sent earlier might not
    // reach the other node.
    bool up()
    {
        QString error;
        if (!bus.listen() || !a.open(QStringLiteral("virtualcan"), bus.url(), error) ||
            !b.open(QStringLiteral("virtualcan"), bus.url(), error))
            return false;
        // The receiver keeps a pointer to this object, so a TwoNodes must not be copied or moved
        // after up().
        b.setReceiver([this](const CanFrame &f) { atB.push_back(f); });
        return bus.waitJoined(2) && QTest::qWaitFor([&] { return a.isConnected() && b.isConnected(); }, 5000);
    }
};

} // namespace

class TestLiveSend : public QObject
{
    Q_OBJECT
private slots:
    void typedFrame_data();
    void typedFrame();
    void sentFramesArrive_data();
    void sentFramesArrive();
    void commandLineSend_data();
    void commandLineSend();
    void unpluggedBusIsReported();
    void busFrameConversion_data();
    void busFrameConversion();
};

// The digits before the # decide the format: three make an 11-bit identifier, eight a 29-bit one.
// Rows with an error leave the other columns at zero, since typedFrame() does not read them.
void TestLiveSend::typedFrame_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<FrameTextError>("error");
    QTest::addColumn<uint>("id");
    QTest::addColumn<bool>("extended");
    QTest::addColumn<bool>("remote");
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("data");
    const auto ok = FrameTextError::None;
    QTest::newRow("11-bit") << "123#11223344" << ok << 0x123u << false << false << 4 << QByteArray::fromHex("11223344");
    QTest::newRow("29-bit") << "1F334455#DEADBEEF00112233" << ok << 0x1F334455u << true << false << 8
                            << QByteArray::fromHex("DEADBEEF00112233");
    // The value 123 would fit 11 bits, yet eight digits make it a 29-bit frame. The two are
    // different frames on the bus, so the zeros carry meaning.
    QTest::newRow("leading zeros 29-bit")
        << "00000123#01" << ok << 0x123u << true << false << 1 << QByteArray::fromHex("01");
    QTest::newRow("no data") << "7FF#" << ok << 0x7FFu << false << false << 0 << QByteArray();
    QTest::newRow("dots") << "123#11.22.33" << ok << 0x123u << false << false << 3 << QByteArray::fromHex("112233");
    QTest::newRow("lower case") << "1ab#ff" << ok << 0x1ABu << false << false << 1 << QByteArray::fromHex("ff");
    QTest::newRow("remote") << "123#R" << ok << 0x123u << false << true << 0 << QByteArray(2, '\0').left(0);
    // A remote frame asks for data and carries none; the 4 is the length it requests.
    QTest::newRow("remote 4") << "123#R4" << ok << 0x123u << false << true << 4 << QByteArray(4, '\0');
    QTest::newRow("11-bit too large") << "800#11" << FrameTextError::IdRange << 0u << false << false << 0
                                      << QByteArray();
    // 20000000 is one above 1FFFFFFF, the highest 29-bit value. It has the right number of digits,
    // so it fails on the range and not on the digits.
    QTest::newRow("29-bit too large") << "20000000#11" << FrameTextError::IdRange << 0u << false << false << 0
                                      << QByteArray();
    QTest::newRow("4 digits") << "0123#11" << FrameTextError::IdDigits << 0u << false << false << 0 << QByteArray();
    QTest::newRow("no hash") << "12311" << FrameTextError::NoSeparator << 0u << false << false << 0 << QByteArray();
    QTest::newRow("odd digits") << "123#112" << FrameTextError::DataOdd << 0u << false << false << 0 << QByteArray();
    QTest::newRow("not hex") << "123#1G" << FrameTextError::DataHex << 0u << false << false << 0 << QByteArray();
    QTest::newRow("nine bytes") << "123#112233445566778899" << FrameTextError::DataLong << 0u << false << false << 0
                                << QByteArray();
    QTest::newRow("fd") << "123##1112233" << FrameTextError::Fd << 0u << false << false << 0 << QByteArray();
    QTest::newRow("remote 9") << "123#R9" << FrameTextError::RemoteLength << 0u << false << false << 0 << QByteArray();
}

// Parses one text. A refusal must return the expected error, leave the frame as it was and have a
// text to show; only an accepted text has its fields compared.
void TestLiveSend::typedFrame()
{
    QFETCH(QString, text);
    QFETCH(FrameTextError, error);
    CanFrame f;
    f.id = 0xABC; // left alone on refusal
    QCOMPARE(parseFrameText(text, f), error);
    if (error != FrameTextError::None) {
        QCOMPARE(f.id, 0xABCu);
        QVERIFY(!frameTextErrorText(error).isEmpty());
        return;
    }
    QFETCH(uint, id);
    QFETCH(bool, extended);
    QFETCH(bool, remote);
    QFETCH(int, length);
    QFETCH(QByteArray, data);
    QCOMPARE(f.id, id);
    QCOMPARE(f.extended, extended);
    QCOMPARE(f.kind == FrameKind::Remote, remote);
    QCOMPARE(int(f.length), length);
    // The data column of a remote row is not compared, since its length is already checked and
    // there is no content.
    if (!remote)
        QCOMPARE(bytesOf(f), data);
}

void TestLiveSend::sentFramesArrive_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("everyMs");
    QTest::addColumn<int>("count");
    QTest::addColumn<uint>("id");
    QTest::addColumn<bool>("extended");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("once 11-bit") << "2A5#0102" << 0 << 1 << 0x2A5u << false << QByteArray::fromHex("0102");
    QTest::newRow("every 5 ms, 7 frames 29-bit")
        << "18FF0102#A0B0C0D0E0F00010" << 5 << 7 << 0x18FF0102u << true << QByteArray::fromHex("A0B0C0D0E0F00010");
    // The other end of the range: identifier 0 with no data, which must not be taken for a missing
    // frame.
    QTest::newRow("empty data, 3 frames") << "000#" << 1 << 3 << 0u << false << QByteArray();
}

// Sends from one node and checks the same frames in three places: at the bus, at the second node
// and in the sender's own count.
void TestLiveSend::sentFramesArrive()
{
    QFETCH(QString, text);
    QFETCH(int, everyMs);
    QFETCH(int, count);
    QFETCH(uint, id);
    QFETCH(bool, extended);
    QFETCH(QByteArray, data);
    TwoNodes nodes;
    QVERIFY(nodes.up());
    CanFrame frame;
    QCOMPARE(parseFrameText(text, frame), FrameTextError::None);
    Sender sender(nodes.a);
    // Attached before start(), so a signal emitted during that call is recorded too.
    QSignalSpy finished(&sender, &Sender::finished);
    sender.start(frame, everyMs, count);
    // wait() only sees a signal that comes after it is called. A single frame may finish inside
    // start(), in which case wait() times out and the recorded count decides.
    QVERIFY(finished.wait(5000) || finished.count() == 1);
    QVERIFY(nodes.bus.waitReceived(size_t(count)));
    QVERIFY(QTest::qWaitFor([&] { return nodes.atB.size() >= size_t(count); }, 5000));
    // The waits above end as soon as enough frames are there. This pause lets a surplus one
    // arrive, so that the comparisons for equality below can catch it.
    QTest::qWait(50); // nothing more follows
    QCOMPARE(nodes.bus.received.size(), size_t(count));
    QCOMPARE(nodes.atB.size(), size_t(count));
    QCOMPARE(sender.sent(), qint64(count));
    for (const auto *list : {&nodes.bus.received, &nodes.atB})
        for (const CanFrame &f : *list) {
            QCOMPARE(f.id, id);
            QCOMPARE(f.extended, extended);
            QCOMPARE(f.kind, FrameKind::Data);
            QCOMPARE(bytesOf(f), data);
        }
    QCOMPARE(nodes.b.counts().received, qint64(count));
}

// Exit code 0 goes with frames on the bus, 2 with a refusal before anything is sent. The last
// column is read in two ways, depending on the number of frames.
void TestLiveSend::commandLineSend_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QString>("expected"); // the frame in candump notation, or a word of the refusal
    QTest::newRow("once") << QStringList{QStringLiteral("123#CAFE")} << 0 << 1 << QStringLiteral("123#CAFE");
    QTest::newRow("every 10 ms, 4 frames")
        << QStringList{QStringLiteral("0001ABCD#01020304"), QStringLiteral("--every"), QStringLiteral("10"),
                       QStringLiteral("--count"), QStringLiteral("4")}
        << 0 << 4 << QStringLiteral("0001ABCD#01020304");
    QTest::newRow("bad frame") << QStringList{QStringLiteral("123#XY")} << 2 << 0 << QStringLiteral("hex");
    QTest::newRow("count without every") << QStringList{QStringLiteral("123#00"), QStringLiteral("--count"),
                                                        QStringLiteral("3")}
                                         << 2 << 0 << QStringLiteral("usage");
}

// Runs the real command line program against a bus in this process and checks its exit code, its
// output and the frames that arrive.
void TestLiveSend::commandLineSend()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(int, frames);
    QFETCH(QString, expected);
    VirtualBus bus;
    QVERIFY(bus.listen());
    QProcess cli;
    cli.start(QStringLiteral(KT_BIN_DIR "/kt40318-cli"),
              QStringList{QStringLiteral("send"), QStringLiteral("--plugin"), QStringLiteral("virtualcan"), bus.url()} +
                  args);
    // The bus lives in this process and needs the event loop to serve the program.
    // QProcess::waitForFinished() would block that loop, so the state is polled with qWaitFor()
    // instead.
    QVERIFY(QTest::qWaitFor([&] { return cli.state() == QProcess::NotRunning; }, 15000));
    QCOMPARE(cli.exitCode(), exitCode);
    // For a refusal the result of the wait does not matter; the comparison below then requires
    // that the bus received nothing.
    QVERIFY(bus.waitReceived(size_t(frames), frames ? 5000 : 100) || frames == 0);
    QCOMPARE(bus.received.size(), size_t(frames));
    CanFrame want;
    if (frames == 0) {
        QVERIFY2(cli.readAllStandardError().contains(expected.toUtf8()), qPrintable(expected));
        return;
    }
    QCOMPARE(parseFrameText(expected, want), FrameTextError::None);
    for (const CanFrame &f : bus.received) {
        QCOMPARE(f.id, want.id);
        QCOMPARE(f.extended, want.extended);
        QCOMPARE(bytesOf(f), bytesOf(want));
    }
    // The program reports what it did in the notation it was given, such as "4 frame(s)
    // 0001ABCD#01020304".
    QVERIFY(cli.readAllStandardOutput().contains(QStringLiteral("%1 frame(s) %2").arg(frames).arg(expected).toUtf8()));
}

// Follows one connection through its life: it receives, loses the bus, refuses to send, and after
// reconnecting receives again through the receiver set at the start.
void TestLiveSend::unpluggedBusIsReported()
{
    VirtualBus bus;
    QVERIFY(bus.listen());
    // Read while the first bus still listens, because the second one has to take over exactly this
    // port.
    const quint16 port = bus.port();
    const QString url = bus.url();
    Connection c(testClock());
    std::vector<CanFrame> got;
    c.setReceiver([&](const CanFrame &f) { got.push_back(f); });
    QSignalSpy lost(&c, &Connection::lost);
    QString error;
    QVERIFY(c.open(QStringLiteral("virtualcan"), bus.url(), error));
    QVERIFY(bus.waitJoined(1));
    CanFrame f;
    QCOMPARE(parseFrameText(QStringLiteral("321#01"), f), FrameTextError::None);
    bus.inject(f);
    QVERIFY(QTest::qWaitFor([&] { return got.size() == 1; }, 5000));

    bus.closeAll();
    QVERIFY(lost.wait(5000));
    QVERIFY(lost.at(0).at(0).toString().contains(url));
    QCOMPARE(c.state(), Connection::State::Lost);
    QCOMPARE(c.counts().lost, qint64(1));
    // The refused send is counted as a device error and not as a loss, so the two counters stay at
    // 1 each.
    QVERIFY(!c.send(f)); // refused, not crashed
    QCOMPARE(c.counts().deviceErrors, qint64(1));

    VirtualBus again;
    // reconnect() is given no address and uses the one from open(), so the new bus must listen on
    // the old port to be found.
    QVERIFY(again.listen(port));
    QVERIFY(c.reconnect(error));
    QVERIFY(again.waitJoined(1));
    QVERIFY(QTest::qWaitFor([&] { return c.isConnected(); }, 5000));
    again.inject(f);
    QVERIFY(QTest::qWaitFor([&] { return got.size() == 2; }, 5000));
    // Still the one report from closeAll(): a successful reconnect must not announce another loss.
    QCOMPARE(lost.count(), 1);
}

// Qt marks an FD frame by a flag and not by a type, so the first two rows share DataFrame and
// differ only in that flag.
void TestLiveSend::busFrameConversion_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("fd");
    QTest::addColumn<int>("kind");
    QTest::newRow("data") << int(QCanBusFrame::DataFrame) << false << int(FrameKind::Data);
    QTest::newRow("fd") << int(QCanBusFrame::DataFrame) << true << int(FrameKind::Fd);
    QTest::newRow("remote") << int(QCanBusFrame::RemoteRequestFrame) << false << int(FrameKind::Remote);
    QTest::newRow("error") << int(QCanBusFrame::ErrorFrame) << false << int(FrameKind::Error);
}

// Converts a Qt frame to the program's own and back. Identifier, format and the remote type must
// survive the round trip; the time comes from the second argument and not from the Qt frame.
void TestLiveSend::busFrameConversion()
{
    QFETCH(int, type);
    QFETCH(bool, fd);
    QFETCH(int, kind);
    // 1ABCDEF needs more than 11 bits, so a conversion that lost the extended format or cut the
    // identifier would be noticed.
    QCanBusFrame q(0x1ABCDEF, QByteArray::fromHex("0102030405"));
    q.setExtendedFrameFormat(true);
    q.setFrameType(QCanBusFrame::FrameType(type));
    q.setFlexibleDataRateFormat(fd);
    const CanFrame f = fromBusFrame(q, 1234);
    QCOMPARE(int(f.kind), kind);
    QCOMPARE(f.timeUs, qint64(1234));
    if (kind == int(FrameKind::Error))
        return; // the identifier of an error frame carries its error class
    QCOMPARE(f.id, 0x1ABCDEFu);
    QVERIFY(f.extended);
    QCOMPARE(bytesOf(f), QByteArray::fromHex("0102030405"));
    const QCanBusFrame back = toBusFrame(f);
    QCOMPARE(back.frameId(), 0x1ABCDEFu);
    QCOMPARE(back.hasExtendedFrameFormat(), true);
    QCOMPARE(back.frameType() == QCanBusFrame::RemoteRequestFrame, kind == int(FrameKind::Remote));
}

// A QCoreApplication is enough here: sockets, timers and signal spies need an event loop but no
// widgets, so the test runs without a display.
QTEST_GUILESS_MAIN(TestLiveSend)
#include "test_live_send.moc"
