// The reachability test on a fake clock: how many echo requests go out and
// when, and what the test concludes.

#include "update/FakeEchoClient.h"
#include "update/SendPing.h"

#include <QCoreApplication>
#include <QtTest>

using kt::FakeEchoClient;
using Step = kt::FakeEchoClient::Step;

// Drives kt::Send_Ping with a scripted echo client and a fake clock that the client shares, so
// send times can be predicted to the millisecond. The rows of timing_data feed timing, which
// compares the return value, the result code, the send times and the pauses. replyStatus checks
// the mapping from a reply to a code by itself, and the last test uses the real clock. The two
// metatype declarations let Step and its list travel through QTest's data columns.
Q_DECLARE_METATYPE(kt::FakeEchoClient::Step)
Q_DECLARE_METATYPE(QList<kt::FakeEchoClient::Step>)

class TestSendPing : public QObject
{
    Q_OBJECT
private slots:
    void timing_data();
    void timing();
    void replyStatus_data();
    void replyStatus();
    void systemClockProcessesEvents();
};

// The rows pin three rules: the second answer ends the test with success, even with time-outs in
// between; time-outs alone do not stop it until about five seconds have passed; a failing client
// stops it at once, with no pause after the failed request.
void TestSendPing::timing_data()
{
    QTest::addColumn<QList<Step>>("script");
    QTest::addColumn<Step>("after");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("pingRes");
    QTest::addColumn<QList<qint64>>("sentAt");
    QTest::addColumn<int>("pauses");

    // Each answered request takes 1 ms, an unanswered one its 400 ms, and
    // every request is followed by one 10 ms pause.
    QTest::newRow("always answers") << QList<Step>{} << FakeEchoClient::answer() << true << 1 << QList<qint64>{0, 11}
                                    << 2;
    // Each request costs 400 + 10 = 410 ms, so the thirteenth leaves at 12 * 410 = 4920. A
    // fourteenth would leave at 5330, past the end.
    QTest::newRow("never answers") << QList<Step>{} << FakeEchoClient::silent() << false << 2
                                   << QList<qint64>{0,    410,  820,  1230, 1640, 2050, 2460,
                                                    2870, 3280, 3690, 4100, 4510, 4920}
                                   << 13;
    QTest::newRow("answers only the first")
        << QList<Step>{FakeEchoClient::answer()} << FakeEchoClient::silent() << false << 2
        << QList<qint64>{0, 11, 421, 831, 1241, 1651, 2061, 2471, 2881, 3291, 3701, 4111, 4521, 4931} << 14;
    QTest::newRow("answers the first and the third")
        << QList<Step>{FakeEchoClient::answer(), FakeEchoClient::silent()} << FakeEchoClient::answer() << true << 1
        << QList<qint64>{0, 11, 421} << 3;
    // One answer and twelve time-outs bring the clock to 11 + 12 * 410 = 4931. The answer to this
    // last request still counts.
    QTest::newRow("second answer just before the end")
        << QList<Step>{FakeEchoClient::answer(), FakeEchoClient::silent(), FakeEchoClient::silent(),
                       FakeEchoClient::silent(), FakeEchoClient::silent(), FakeEchoClient::silent(),
                       FakeEchoClient::silent(), FakeEchoClient::silent(), FakeEchoClient::silent(),
                       FakeEchoClient::silent(), FakeEchoClient::silent(), FakeEchoClient::silent(),
                       FakeEchoClient::silent()}
        << FakeEchoClient::answer() << true << 1
        << QList<qint64>{0, 11, 421, 831, 1241, 1651, 2061, 2471, 2881, 3291, 3701, 4111, 4521, 4931} << 14;
    QTest::newRow("slow answers") << QList<Step>{} << FakeEchoClient::answer(399) << true << 1 << QList<qint64>{0, 409}
                                  << 2;
    QTest::newRow("client fails at once")
        << QList<Step>{} << FakeEchoClient::fail() << false << 0 << QList<qint64>{0} << 0;
    // The code stays at that of the last reply, here 1, while the return value is false, so the
    // code alone does not mean success.
    QTest::newRow("client fails after an answer")
        << QList<Step>{FakeEchoClient::answer()} << FakeEchoClient::fail() << false << 1 << QList<qint64>{0, 11} << 1;
    QTest::newRow("client fails after a time-out")
        << QList<Step>{FakeEchoClient::silent()} << FakeEchoClient::fail() << false << 2 << QList<qint64>{0, 410} << 1;
}

void TestSendPing::timing()
{
    QFETCH(QList<Step>, script);
    QFETCH(Step, after);
    QFETCH(bool, result);
    QFETCH(int, pingRes);
    QFETCH(QList<qint64>, sentAt);
    QFETCH(int, pauses);

    kt::FakePingClock clock;
    clock.now = 1000000; // the test counts from its own start
    FakeEchoClient client(clock);
    client.script = script;
    client.afterScript = after;
    // None of the rows expects -1, so a code that was not written would show, also where 0 is
    // expected.
    int res = -1;
    const bool answered = kt::Send_Ping(client, clock, QStringLiteral("127.0.0.1"), res);

    QCOMPARE(answered, result);
    QCOMPARE(res, pingRes);
    QList<qint64> relative;
    for (qint64 t : client.sentAt)
        relative << t - 1000000;
    QCOMPARE(relative, sentAt);
    QCOMPARE(client.hosts, QStringList(QList<QString>(sentAt.size(), QStringLiteral("127.0.0.1"))));
    // One 10 ms pause after every request that got a reply event.
    QCOMPARE(clock.pauses, QList<int>(pauses, 10));
}

void TestSendPing::replyStatus_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("status");
    QTest::newRow("full reply") << 1024 << 1;
    QTest::newRow("one byte") << 1 << 1;
    QTest::newRow("no data") << 0 << 2;
}

void TestSendPing::replyStatus()
{
    QFETCH(int, bytes);
    QFETCH(int, status);
    // The row with 0 bytes is passed as unanswered(), so it checks a missing reply and not
    // answered(0).
    QCOMPARE(kt::pingResultOf(bytes > 0 ? kt::EchoReply::answered(bytes) : kt::EchoReply::unanswered()), status);
}

void TestSendPing::systemClockProcessesEvents()
{
    kt::SystemPingClock clock;
    bool ran = false;
    // A queued call runs only when this thread's events are processed, so ran turns true only if
    // pause does that while it waits.
    QMetaObject::invokeMethod(
        this, [&] { ran = true; }, Qt::QueuedConnection);
    const qint64 before = clock.elapsedMs();
    clock.pause(10);
    QVERIFY(ran);
    QVERIFY(clock.elapsedMs() - before >= 10);
}

QTEST_GUILESS_MAIN(TestSendPing)
#include "test_send_ping.moc"
