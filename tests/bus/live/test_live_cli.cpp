// kt40318-cli monitor and emulate on the virtual bus (127.0.0.1): a small
// project typed here, frames sent by this test; the monitor prints each
// finding as it happens, ends cleanly on SIGINT with the replay's JSON, and
// its recording replays to the same findings; the emulator answers a frame
// with the project's change frame; an unplugged bus ends the monitor with a
// clear message, not a crash.

#include "bus/live/FrameText.h"
#include "bus/live/VirtualBus.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace kt::bus;
using kt::test::VirtualBus;

namespace
{

// Receive 181 (2 bytes to positions 0 and 1, time-out 60 s); transmit 201
// on change (positions 1 and 0: the bytes swapped). CAN bit rate index 6.
const char *kReceive =
    R"x(<Receive_Frames><row Enable="Y" COBID="0x181" CAN_Type="2.0A (11 bits)" Dim="2" TimeOut="60000" )x"
    R"x(Byte1="0" Byte2="1" Byte3="" Byte4="" Byte5="" Byte6="" Byte7="" Byte8="" Mnemonic="in"/></Receive_Frames>)x";
// Byte1 takes position 1 and Byte2 position 0, so after 181#1122 the expected change frame is
// 201#2211. OnCMD and OnTimer are N, which leaves a change of the array as the one trigger in this
// row.
const char *kTransmit =
    R"x(<Transmit_Frames><row Enable="Y" COBID="0x201" CAN_Type="2.0A (11 bits)" Dim="2" OnChange="Y" OnCMD="N" )x"
    R"x(OnTimer="N" Time="0" Byte1="1" Byte2="0" Byte3="" Byte4="" Byte5="" Byte6="" Byte7="" Byte8="" )x"
    R"x(Mnemonic="out"/></Transmit_Frames>)x";

// The tests declare it before the bus and the process, so it is destroyed last and the folder is
// removed only once the process using it is gone.
struct Project {
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("Site")); }
    QString home() const { return dir.filePath(QStringLiteral("home")); }
    // mkpath also creates the Site folder itself, which must exist first because QFile::open does
    // not create missing directories.
    bool create()
    {
        QDir().mkpath(path() + QStringLiteral("/bin"));
        QDir().mkpath(home());
        return write(QStringLiteral("CAN_Rec_Frames.xml"), kReceive) &&
               write(QStringLiteral("CAN_Send_Frames.xml"), kTransmit);
    }
    // Returns false for an empty text too, as at least one byte must be written. The QFile
    // destructor closes the file, so its content is on disk before a test starts the program.
    bool write(const QString &name, const char *text) const
    {
        QFile f(path() + u'/' + name);
        return f.open(QIODevice::WriteOnly) && f.write(text) > 0;
    }
};

// A typing error ends the whole test program through qFatal, so callers need no check of their
// own.
CanFrame typed(const char *text)
{
    CanFrame f;
    if (kt::bus::live::parseFrameText(QString::fromLatin1(text), f) != kt::bus::live::FrameTextError::None)
        qFatal("bad frame in a test: %s", text);
    return f;
}

QString cli()
{
    return QStringLiteral(KT_BIN_DIR "/kt40318-cli");
}

// Polls through qWaitFor instead of blocking in waitForFinished: VirtualBus lives in this thread
// and serves its sockets only while the event loop runs.
bool finished(QProcess &p, int ms = 20000)
{
    return QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, ms);
}

// A missing or unparsable file gives an empty object, which then fails in the caller's
// comparisons.
QJsonObject jsonFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

} // namespace

// Each test runs the real program as a child process against a bus served by the test's own
// thread. The order is fixed: listen, start, wait for the join, then inject.
class TestLiveCli : public QObject
{
    Q_OBJECT
private slots:
    void monitorPrintsFindingsAndMatchesReplay();
    void emulatorAnswers_data();
    void emulatorAnswers();
    void unpluggedBusEndsMonitorCleanly();
};

void TestLiveCli::monitorPrintsFindingsAndMatchesReplay()
{
    Project project;
    QVERIFY(project.create());
    VirtualBus bus;
    QVERIFY(bus.listen());
    const QString json = project.dir.filePath(QStringLiteral("live.json"));
    const QString log = project.dir.filePath(QStringLiteral("live.log"));
    QProcess monitor;
    monitor.start(cli(), {QStringLiteral("monitor"), QStringLiteral("--home"), project.home(),
                          QStringLiteral("--plugin"), QStringLiteral("virtualcan"), QStringLiteral("--json"), json,
                          QStringLiteral("--record"), log, project.path(), bus.url()});
    // inject() writes only to clients that have already joined the channel, so a frame sent before
    // this point would be lost.
    QVERIFY2(bus.waitJoined(1, 0, 15000), monitor.readAllStandardError().constData());
    QByteArray out;
    // Each read drains the process's output, so the text is gathered in `out`; this also finds a
    // line that arrives in pieces and keeps everything for the count at the end.
    auto saw = [&](const char *what) {
        return QTest::qWaitFor(
            [&] {
                out += monitor.readAllStandardOutput();
                return out.contains(what);
            },
            10000);
    };
    // 7AA belongs to neither row of the project.
    bus.inject(typed("7AA#00"));
    QVERIFY2(saw("unmatched: 7AA"), out.constData());
    bus.inject(typed("181#1122"));
    bus.inject(typed("201#2211")); // what the project predicts
    bus.inject(typed("201#FFFF")); // not
    QVERIFY2(saw("mismatch: transmit row 1 (201) sent FFFF, the project predicts 2211"), out.constData());
    bus.inject(typed("7AA#01")); // a second unmatched frame: no second line
    bus.inject(typed("181#3344"));
    // The last two frames produce no line to wait for, so a fixed pause gives them time to arrive
    // before the interrupt.
    QTest::qWait(300);
    ::kill(pid_t(monitor.processId()), SIGINT);
    QVERIFY(finished(monitor));
    // Picks up what was printed after the last poll, so that the count below covers the whole run.
    out += monitor.readAllStandardOutput();
    // A process killed by SIGINT would report CrashExit; NormalExit shows that it handled the
    // signal.
    QCOMPARE(monitor.exitStatus(), QProcess::NormalExit);
    QCOMPARE(monitor.exitCode(), 0);
    QCOMPARE(out.count("unmatched: 7AA"), 1);

    // The JSON says what was written here by hand.
    const QJsonObject live = jsonFile(json);
    const QJsonObject frames = live.value(QStringLiteral("frames")).toObject();
    // Applied are 181#1122 and 181#3344, observed are 201#2211 and 201#FFFF, unmatched is 7AA
    // twice.
    QCOMPARE(frames.value(QStringLiteral("applied")).toInt(), 2);
    QCOMPARE(frames.value(QStringLiteral("observed")).toInt(), 2);
    QCOMPARE(frames.value(QStringLiteral("unmatched")).toInt(), 2);
    const QJsonArray unmatched = live.value(QStringLiteral("unmatched")).toArray();
    // Both 7AA frames share one entry, with a count of 2.
    QCOMPARE(unmatched.size(), 1);
    QCOMPARE(unmatched.at(0).toObject().value(QStringLiteral("id")).toString(), QStringLiteral("0x7AA"));
    QCOMPARE(unmatched.at(0).toObject().value(QStringLiteral("count")).toInt(), 2);
    const QJsonArray finalArray =
        live.value(QStringLiteral("array")).toObject().value(QStringLiteral("final")).toArray();
    // 181#3344 came last and replaced 11 and 22 in positions 0 and 1.
    QCOMPARE(finalArray.at(0).toInt(), 0x33);
    QCOMPARE(finalArray.at(1).toInt(), 0x44);

    // The recording replays to the same findings.
    const QString replayJson = project.dir.filePath(QStringLiteral("replay.json"));
    QProcess replay;
    replay.start(cli(), {QStringLiteral("replay"), QStringLiteral("--home"), project.home(), QStringLiteral("--json"),
                         replayJson, project.path(), log});
    QVERIFY(finished(replay));
    QCOMPARE(replay.exitCode(), 0);
    const QJsonObject replayed = jsonFile(replayJson);
    for (const char *key : {"frames", "unmatched", "receive", "transmit", "timeouts", "array"})
        QCOMPARE(replayed.value(QLatin1String(key)), live.value(QLatin1String(key)));
}

void TestLiveCli::emulatorAnswers_data()
{
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QStringList>("answers");
    QTest::newRow("one change") << QStringList{"181#0102"} << QStringList{"201#0201"};
    // Zeros as the first frame must not count as a change.
    QTest::newRow("no change, no answer") << QStringList{"181#0000"} << QStringList{};
    // The repeated 0A0B gives no second answer; 0A0C changes one byte and is answered with both,
    // swapped to 0C0A.
    QTest::newRow("two changes") << QStringList{"181#0A0B", "181#0A0B", "181#0A0C"}
                                 << QStringList{"201#0B0A", "201#0C0A"};
}

void TestLiveCli::emulatorAnswers()
{
    QFETCH(QStringList, frames);
    QFETCH(QStringList, answers);
    Project project;
    QVERIFY(project.create());
    VirtualBus bus;
    QVERIFY(bus.listen());
    QProcess emulator;
    emulator.start(cli(), {QStringLiteral("emulate"), QStringLiteral("--home"), project.home(),
                           QStringLiteral("--plugin"), QStringLiteral("virtualcan"), project.path(), bus.url()});
    QVERIFY(bus.waitJoined(1, 0, 15000));
    // Joining the bus is not enough: frames are held back until the emulator reports that it is
    // transmitting.
    QVERIFY(QTest::qWaitFor([&] { return emulator.readAllStandardError().contains("transmitting"); }, 10000));
    for (const QString &f : frames)
        bus.inject(typed(qPrintable(f)));
    // With no answers expected this returns at once, and the pause below is what gives an unwanted
    // frame time to show up.
    QVERIFY(bus.waitReceived(size_t(answers.size()), 5000));
    QTest::qWait(200); // nothing more follows
    ::kill(pid_t(emulator.processId()), SIGINT);
    QVERIFY(finished(emulator));
    QCOMPARE(emulator.exitCode(), 0);
    // waitReceived() accepts more frames than asked for, so the exact number is checked here.
    QCOMPARE(bus.received.size(), size_t(answers.size()));
    for (size_t i = 0; i < bus.received.size(); ++i) {
        const CanFrame want = typed(qPrintable(answers[int(i)]));
        QCOMPARE(bus.received[i].id, want.id);
        // Compares the length as well as the bytes, and ignores data beyond the frame's length.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(bus.received[i].data.data()), bus.received[i].length),
                 QByteArray(reinterpret_cast<const char *>(want.data.data()), want.length));
    }
}

void TestLiveCli::unpluggedBusEndsMonitorCleanly()
{
    Project project;
    QVERIFY(project.create());
    VirtualBus bus;
    QVERIFY(bus.listen());
    // Taken while the server listens, since serverPort() is 0 after closeAll() and the message
    // below must name the original address.
    const QString url = bus.url();
    const QString log = project.dir.filePath(QStringLiteral("cut.log"));
    QProcess monitor;
    monitor.start(cli(),
                  {QStringLiteral("monitor"), QStringLiteral("--home"), project.home(), QStringLiteral("--plugin"),
                   QStringLiteral("virtualcan"), QStringLiteral("--record"), log, project.path(), url});
    QVERIFY(bus.waitJoined(1, 0, 15000));
    bus.inject(typed("181#0102"));
    // Lets the frame reach the monitor first; abort() discards data still waiting to be sent.
    QTest::qWait(200);
    bus.closeAll();
    QVERIFY(finished(monitor));
    QCOMPARE(monitor.exitStatus(), QProcess::NormalExit);
    // Losing the bus gives exit code 1, unlike the 0 after an interrupt.
    QCOMPARE(monitor.exitCode(), 1);
    const QByteArray err = monitor.readAllStandardError();
    QVERIFY2(err.contains(QStringLiteral("The CAN interface %1 was lost").arg(url).toUtf8()), err.constData());
    // What was seen before is kept.
    QFile f(log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().contains("181#0102"));
}

// Provides the event loop that sockets, processes and qWaitFor need, without requiring a display.
QTEST_GUILESS_MAIN(TestLiveCli)
#include "test_live_cli.moc"
