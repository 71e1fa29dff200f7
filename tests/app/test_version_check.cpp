// Version check: the version number of a text, and the check against a
// loopback HTTP server (newer, same, lower, no update, malformed, empty,
// HTML, huge, refused, redirected, never answering).
#include "LoopbackHttp.h"
#include "core/ProductProfile.h"
#include "core/VersionCheck.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>

using kt::test::LoopbackHttp;
using kt::test::ProfileWebGuard;

class TestVersionCheck : public QObject {
    Q_OBJECT
private slots:
    // The text after the first blank, or the whole text if it has none, is read as one digit, one
    // skipped character and three digits. "VER. 1.001" gives 1 * 1000 + 1 = 1001, and -1 means not
    // readable.
    void convVersion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("plain") << "1.000" << 1000;
        QTest::newRow("after VER.") << "VER. 1.000" << 1000;
        QTest::newRow("one thousandth up") << "VER. 1.001" << 1001;
        QTest::newRow("blanks around") << "VER.    2.345   " << 2345;
        QTest::newRow("point not read") << "9x123" << 9123;
        QTest::newRow("tail ignored") << "1.0004567" << 1000;
        // The 1 is taken as the first part and the 0 as the skipped character, so the three digits
        // would have to come from ".00", which fails.
        QTest::newRow("two-digit first part") << "VER. 10.000" << -1;
        QTest::newRow("too short") << "VER. 1.00" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("letters") << "VER. a.bcd" << -1;
        QTest::newRow("sign") << "VER. -.123" << -1;
        // Without a blank to split at, reading starts at the V, which is no digit.
        QTest::newRow("no blank, prefix glued") << "VER.1.000" << -1;
        QTest::newRow("only the first blank splits") << "VER. 3.210 beta" << 3210;
    }
    void convVersion()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(kt::Conv_Version(text), expected);
    }

    void requestForm()
    {
        ProfileWebGuard guard;
        LoopbackHttp server;
        QVERIFY(server.listening());
        server.useForProfile();
        // This is the version the program itself has in these tests, so the check must answer
        // false and only the request is of interest.
        server.response = LoopbackHttp::ok("VER. 1.000");
        QCOMPARE(kt::versionCheckUrl(),
                 QStringLiteral("http://127.0.0.1:%1/home/download/GetversionSW.asp?nomesw=KT40318").arg(server.port()));
        QVERIFY(!kt::Check_Version());
        QCOMPARE(server.requests.size(), 1);
        QVERIFY2(server.requests.first().startsWith("GET /home/download/GetversionSW.asp?nomesw=KT40318 HTTP/1."),
                 server.requests.first().constData());
    }

    // Expected is true only for a well-formed answer that is newer than 1.000. Most refused rows
    // carry 9.999, which would count as newer if the form, size or status of the answer were not
    // looked at.
    void checkVersion_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<bool>("expected");
        QTest::newRow("newer by one thousandth") << LoopbackHttp::ok("VER. 1.001") << true;
        QTest::newRow("newer, line end and blanks") << LoopbackHttp::ok("  VER. 2.000\r\n") << true;
        QTest::newRow("newer, prefix in lower case") << LoopbackHttp::ok("ver. 1.500") << true;
        QTest::newRow("same") << LoopbackHttp::ok("VER. 1.000") << false;
        QTest::newRow("lower") << LoopbackHttp::ok("VER. 0.999") << false;
        QTest::newRow("no update, upper case") << LoopbackHttp::ok("VER. 0.000") << false;
        QTest::newRow("no update, lower case") << LoopbackHttp::ok("vEr. 0.000") << false;
        QTest::newRow("empty body") << LoopbackHttp::ok("") << false;
        QTest::newRow("blanks only") << LoopbackHttp::ok(" \r\n ") << false;
        QTest::newRow("html page")
            << LoopbackHttp::ok("<!DOCTYPE html>\n<html><body><p>VER. 9.999</p></body></html>") << false;
        // Conv_Version alone would read this as 9999, so the missing prefix has to be noticed by
        // the check itself.
        QTest::newRow("version without prefix") << LoopbackHttp::ok("9.999") << false;
        QTest::newRow("version with trailing text") << LoopbackHttp::ok("VER. 9.999 beta") << false;
        QTest::newRow("two-digit first part") << LoopbackHttp::ok("VER. 10.000") << false;
        // The padding is 1048576 blanks. Blanks around a version are otherwise accepted, so it is
        // the size that gets this answer refused.
        QTest::newRow("huge with length") << LoopbackHttp::ok("VER. 9.999" + QByteArray(1 << 20, ' ')) << false;
        // With no Content-Length the body ends when the connection closes, so the size cannot be
        // known from the headers and has to be noticed while reading.
        QTest::newRow("huge without length")
            << QByteArray("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nVER. 9.999" + QByteArray(1 << 20, ' '))
            << false;
        // The body is the ten bytes of a newer version, so only the status can make the result
        // false.
        QTest::newRow("not found") << QByteArray("HTTP/1.0 404 Not Found\r\nContent-Length: 10\r\n\r\nVER. 9.999")
                                   << false;
        QTest::newRow("server error") << QByteArray("HTTP/1.0 500 Oops\r\nContent-Length: 10\r\n\r\nVER. 9.999")
                                      << false;
        QTest::newRow("redirect")
            << QByteArray("HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1:1/x\r\nContent-Length: 10\r\n\r\nVER. 9.999")
            << false;
        QTest::newRow("not http") << QByteArray("VER. 9.999\r\n") << false;
    }
    void checkVersion()
    {
        QFETCH(QByteArray, response);
        QFETCH(bool, expected);
        ProfileWebGuard guard;
        LoopbackHttp server;
        QVERIFY(server.listening());
        server.useForProfile();
        server.response = response;
        QCOMPARE(kt::Check_Version(), expected);
        // An answer that is not HTTP at all is retried by the HTTP client a
        // few times within the same check; every other answer is one request.
        if (QTest::currentDataTag() == QByteArray("not http"))
            QVERIFY(server.requests.size() >= 1 && server.requests.size() <= 4);
        else
            QCOMPARE(server.requests.size(), 1);
    }

    void newerThanOwnVersion()
    {
        // The comparison is against the program's own version.
        ProfileWebGuard guard;
        const QString saved = kt::profile().swVersion;
        kt::profile().swVersion = QStringLiteral("2.500");
        LoopbackHttp server;
        server.useForProfile();
        server.response = LoopbackHttp::ok("VER. 2.000");
        // Both results are kept and compared only after the profile is restored, because a failing
        // QVERIFY returns at once and would leave 2.500 behind for later tests. Against 2500, the
        // answer 2000 is older and 2501 is newer.
        const bool older = kt::Check_Version();
        server.response = LoopbackHttp::ok("VER. 2.501");
        const bool newer = kt::Check_Version();
        kt::profile().swVersion = saved;
        QVERIFY(!older);
        QVERIFY(newer);
    }

    void cookiesAreNotSentBack()
    {
        ProfileWebGuard guard;
        LoopbackHttp server;
        server.useForProfile();
        server.response = LoopbackHttp::ok("VER. 1.001", "Set-Cookie: session=abc; Path=/\r\n");
        QVERIFY(kt::Check_Version());
        // The cookie arrives with the first answer, so only a second check in the same process can
        // show whether it is sent back.
        QVERIFY(kt::Check_Version());
        QCOMPARE(server.requests.size(), 2);
        // Header names may come in either case, hence the lower-casing before the search.
        QVERIFY2(!server.requests.at(1).toLower().contains("cookie:"), server.requests.at(1).constData());
    }

    void refusedConnection()
    {
        ProfileWebGuard guard;
        quint16 port = 0;
        {
            // Listening on port 0 lets the system choose a free port, whose number is kept after
            // the probe is gone.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        } // closed again: nothing listens on that port now
        kt::profile().webHost = QStringLiteral("127.0.0.1");
        kt::profile().webPort = port;
        // QString compares null and empty as equal, so this asks only for an answer without text.
        QCOMPARE(kt::fetchVersionAnswer(), QString());
        QVERIFY(!kt::Check_Version());
    }

    void silentServerTimesOut()
    {
        ProfileWebGuard guard;
        LoopbackHttp server;
        server.useForProfile();
        server.silent = true;
        kt::profile().versionCheckTimeoutMs = 300;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!kt::Check_Version());
        // The request was made and given up at the time-out; the bound is
        // loose on purpose, it only tells a wait from a hang.
        QCOMPARE(server.requests.size(), 1);
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    }

    void answerBody()
    {
        ProfileWebGuard guard;
        LoopbackHttp server;
        server.useForProfile();
        server.response = LoopbackHttp::ok("VER. 1.234\r\n");
        // The line end is still there: the fetch hands over the body as received, and trimming
        // belongs to the later evaluation.
        QCOMPARE(kt::fetchVersionAnswer(), QStringLiteral("VER. 1.234\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestVersionCheck)
#include "test_version_check.moc"
