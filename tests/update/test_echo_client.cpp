// The system's echo client: which address texts it accepts, and a real echo
// of the loopback address (the only address tests send packets to).

#include "update/EchoClient.h"
#include "update/SendPing.h"

#include <QElapsedTimer>
#include <QtTest>

// Checks the path from address text to echo reply in three stages: parseIpv4 alone, IcmpEchoClient
// with unusable and real addresses, and Send_Ping on top of that client. The first stage and the
// unusable addresses need no network access, while the loopback tests need an ICMP socket from the
// system. The timing checks separate requests that fail or are answered at once from those that
// wait for a timeout.
class TestEchoClient : public QObject
{
    Q_OBJECT
private slots:
    void parseAddress_data();
    void parseAddress();
    void unusableAddressIsAFailure_data();
    void unusableAddressIsAFailure();
    void loopbackAnswers();
    void reachabilityTestOfLoopback();

private:
    // Skips when the kernel gives this process no ICMP socket of either kind.
    void skipWithoutIcmp(const kt::EchoReply &reply);
};

void TestEchoClient::skipWithoutIcmp(const kt::EchoReply &reply)
{
    if (!reply.sent && reply.error.contains(QStringLiteral("refused an ICMP socket")))
        QSKIP(qPrintable(QStringLiteral("no ICMP socket here: ") + reply.error));
}

void TestEchoClient::parseAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<quint32>("address");
    // The first part is the highest byte: 127 is 0x7F and the final 1 is the lowest byte.
    QTest::newRow("loopback") << "127.0.0.1" << true << quint32(0x7F000001);
    QTest::newRow("highest") << "255.255.255.255" << true << quint32(0xFFFFFFFF);
    QTest::newRow("zero") << "0.0.0.0" << true << quint32(0);
    // 010 means ten (0x0A), not eight as in C octal notation.
    QTest::newRow("leading zeros are decimal") << "010.000.008.009" << true << quint32(0x0A000809);
    QTest::newRow("blanks around parts") << " 127 . 0 .0. 1 " << true << quint32(0x7F000001);
    QTest::newRow("octet too large") << "10.0.0.256" << false << quint32(0);
    QTest::newRow("letters") << "a.b.c.d" << false << quint32(0);
    QTest::newRow("host name") << "localhost" << false << quint32(0);
    QTest::newRow("three parts") << "10.0.1" << false << quint32(0);
    QTest::newRow("five parts") << "10.0.0.1.2" << false << quint32(0);
    QTest::newRow("empty part") << "10..0.1" << false << quint32(0);
    QTest::newRow("hexadecimal") << "0x7F.0.0.1" << false << quint32(0);
    QTest::newRow("sign") << "+10.0.0.1" << false << quint32(0);
    // Rejected for its length, although its value, 127, would fit.
    QTest::newRow("four digits") << "0127.0.0.1" << false << quint32(0);
    // The text IP_Text gives when all four fields of the dialog are blank.
    QTest::newRow("empty fields") << "..." << false << quint32(0);
}

void TestEchoClient::parseAddress()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(quint32, address);
    const std::optional<quint32> parsed = kt::parseIpv4(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, address);
}

void TestEchoClient::unusableAddressIsAFailure_data()
{
    QTest::addColumn<QString>("host");
    QTest::newRow("octet too large") << "127.0.0.256";
    QTest::newRow("letters") << "a.b.c.d";
    QTest::newRow("empty fields") << "...";
}

void TestEchoClient::unusableAddressIsAFailure()
{
    QFETCH(QString, host);
    kt::IcmpEchoClient client;
    QElapsedTimer t;
    t.start();
    const kt::EchoReply reply = client.echo(host);
    // A request that never left is a failure with an error text, which names the host, and not a
    // silent device.
    QVERIFY(!reply.sent);
    QCOMPARE(reply.bytesReceived, 0);
    QVERIFY(reply.error.contains(host));
    QVERIFY(t.elapsed() < 100); // nothing was sent, nothing waited for
}

void TestEchoClient::loopbackAnswers()
{
    kt::IcmpEchoClient client;
    QElapsedTimer t;
    t.start();
    const kt::EchoReply reply = client.echo(QStringLiteral("127.0.0.1"));
    skipWithoutIcmp(reply);
    QVERIFY2(reply.sent, qPrintable(reply.error));
    QCOMPARE(reply.bytesReceived, kt::kEchoPayloadSize);
    QVERIFY(t.elapsed() < kt::kEchoTimeoutMs);
    // The kind of socket is known only after a request, and it is logged because it depends on the
    // system.
    QVERIFY(!client.lastSocketKind().isEmpty());
    qInfo("echo answered through a %s socket", qPrintable(client.lastSocketKind()));
    // A second request on the same client is matched by its own sequence.
    const kt::EchoReply again = client.echo(QStringLiteral("127.0.0.1"));
    QCOMPARE(again.bytesReceived, kt::kEchoPayloadSize);
}

void TestEchoClient::reachabilityTestOfLoopback()
{
    kt::IcmpEchoClient client;
    skipWithoutIcmp(client.echo(QStringLiteral("127.0.0.1")));
    kt::SystemPingClock clock;
    // Starts at -1 so that the 1 checked below must have been written by Send_Ping.
    int pingRes = -1;
    QElapsedTimer t;
    t.start();
    QVERIFY(kt::Send_Ping(client, clock, QStringLiteral("127.0.0.1"), pingRes));
    QCOMPARE(pingRes, 1);
    // Two answered requests, each followed by a short pause.
    QVERIFY(t.elapsed() < 1000);
}

// No widgets are used, so a QCoreApplication is enough and no display is needed.
QTEST_GUILESS_MAIN(TestEchoClient)
#include "test_echo_client.moc"
