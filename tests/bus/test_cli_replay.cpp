// kt40318-cli replay end to end on a small project and a typed candump log:
// the predicted frames, the JSON findings, --banks, --channel, the exit codes
// of --fail-on, and a log or project that cannot be read changing nothing.
// Every expected value is worked out by hand from the rules and the log.

#include "common/CliRun.h"
#include "common/TestEnv.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using kt::test::TestEnv;

namespace
{

using Run = kt::test::CliRun;
using kt::test::runCli;

QMap<QString, QByteArray> snapshot(const QString &dir)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out.insert(path, it.fileInfo().isFile() ? TestEnv::readFile(path) : QByteArray("<dir>"));
    }
    return out;
}

QByteArray rxRow(const char *enable, const char *cob, const char *dim, const char *timeout, const char *b1,
                 const char *b2)
{
    return QByteArray("<row Enable=\"") + enable + "\" COBID=\"" + cob + "\" CAN_Type=\"2.0A (11 bits)\" Dim=\"" + dim +
           "\" TimeOut=\"" + timeout + "\" Byte1=\"" + b1 + "\" Byte2=\"" + b2 +
           "\" Byte3=\"\" Byte4=\"\" Byte5=\"\" Byte6=\"\" Byte7=\"\" Byte8=\"\" Mnemonic=\"\"/>";
}

QByteArray txRow(const char *cob, const char *dim, const char *onChange, const char *onTimer, const char *time,
                 const char *b1, const char *b2)
{
    return QByteArray("<row Enable=\"Y\" COBID=\"") + cob + "\" CAN_Type=\"2.0A (11 bits)\" Dim=\"" + dim +
           "\" OnChange=\"" + onChange + "\" OnCMD=\"N\" OnTimer=\"" + onTimer + "\" Time=\"" + time + "\" Byte1=\"" +
           b1 + "\" Byte2=\"" + b2 +
           "\" Byte3=\"\" Byte4=\"\" Byte5=\"\" Byte6=\"\" Byte7=\"\" Byte8=\"\" Mnemonic=\"\"/>";
}

// Receive: row 1 0x181 (positions 0, 1; time-out 100 ms), row 2 disabled,
// row 3 0x281 (position 2), row 4 0x181 again (shadowed by row 1).
// Transmit: row 1 0x201 on change (positions 0, 1), row 2 0x202 every 50 ms
// (position 2).
const QByteArray kReceive = "<Receive_Frames>" + rxRow("Y", "0x181", "2", "100", "0", "1") +
                            rxRow("N", "0x182", "1", "0", "7", "") + rxRow("Y", "0x281", "1", "0", "2", "") +
                            rxRow("Y", "0x181", "1", "0", "3", "") + "</Receive_Frames>";
const QByteArray kTransmit = "<Transmit_Frames>" + txRow("0x201", "2", "Y", "N", "0", "0", "1") +
                             txRow("0x202", "1", "N", "Y", "50", "2", "") + "</Transmit_Frames>";

// Time 0 is 100.000000. The converter's own 0x201 and 0x202 frames are
// observed as predicted; 0x7FF is unmatched twice; row 1's next frame after
// 100.000 comes 150 ms later: one time-out at 100.100 with a gap of 150 ms.
const QByteArray kLog = "# a comment line\n"
                        "(100.000000) can0 181#0102\n"
                        "(100.020000) can0 281#05\n"
                        "(100.060000) can0 201#0102\n"
                        "(100.080000) can0 7FF#00\n"
                        "(100.100000) can0 202#05\n"
                        "(100.150000) can0 181#0103\n"
                        "(100.200000) can1 7FF#00\n"
                        "(100.200000) can0 181#R\n";

// Every frame the twin sends, in candump -l form on the log's clock: the
// change sends of 0x201 after 181#0102 and 181#0103, the timer of 0x202 at
// +50, +100 (after the observed frame), +150 (after the change send), +200.
const QByteArray kSent = "(100.000000) twin 201#0102\n"
                         "(100.050000) twin 202#05\n"
                         "(100.100000) twin 202#05\n"
                         "(100.150000) twin 201#0103\n"
                         "(100.150000) twin 202#05\n"
                         "(100.200000) twin 202#05\n";

QJsonObject readJson(const QString &path)
{
    return QJsonDocument::fromJson(TestEnv::readFile(path)).object();
}

} // namespace

class TestCliReplay final : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    QString home, project, log, out;

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        home = env->home.path();
        project = env->openProject();
        QVERIFY(TestEnv::writeFile(project + QStringLiteral("/CAN_Rec_Frames.xml"), kReceive));
        QVERIFY(TestEnv::writeFile(project + QStringLiteral("/CAN_Send_Frames.xml"), kTransmit));
        out = home + QStringLiteral("/out");
        QVERIFY(QDir().mkpath(out));
        log = out + QStringLiteral("/site.log");
        QVERIFY(TestEnv::writeFile(log, kLog));
    }
    void cleanup() { env.reset(); }

    void projectReplay();
    void banks();
    void failOn_data();
    void failOn();
    void unreadable_data();
    void unreadable();
    void report();
};

// The project compiled in memory: predicted frames, findings by editor row,
// no bank file written.
void TestCliReplay::projectReplay()
{
    const QString sent = out + QStringLiteral("/sent.log");
    const QString json = out + QStringLiteral("/findings.json");
    const Run r = runCli({QStringLiteral("replay"), QStringLiteral("--home"), home, QStringLiteral("--sent"), sent,
                          QStringLiteral("--json"), json, project, log});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(TestEnv::readFile(sent), kSent);
    QCOMPARE(QDir(project + QStringLiteral("/bin")).entryList(QDir::Files), QStringList());
    QVERIFY(r.out.contains(QStringLiteral("Unmatched identifiers: 0x7FF x2")));
    QVERIFY(r.out.contains(QStringLiteral("Shadowed rules: receive row 4 (0x181) by receive row 1")));

    const QJsonObject j = readJson(json);
    const QJsonObject frames = j[QLatin1String("frames")].toObject();
    QCOMPARE(frames[QLatin1String("data")].toInt(), 7);
    QCOMPARE(frames[QLatin1String("remote")].toInt(), 1);
    QCOMPARE(frames[QLatin1String("applied")].toInt(), 3);
    QCOMPARE(frames[QLatin1String("observed")].toInt(), 2);
    QCOMPARE(frames[QLatin1String("unmatched")].toInt(), 2);
    QCOMPARE(j[QLatin1String("unmatched")].toArray(),
             QJsonArray({QJsonObject{{"id", "0x7FF"}, {"extended", false}, {"count", 2}}}));
    // row, matches, time-outs, shadowed by
    QStringList receive;
    for (const QJsonValue &v : j[QLatin1String("receive")].toArray()) {
        const QJsonObject o = v.toObject();
        receive << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(o["row"].toInt())
                       .arg(o["id"].toString())
                       .arg(o["matches"].toInt())
                       .arg(o["timeouts"].toInt())
                       .arg(o["shadowed_by"].isNull() ? QStringLiteral("-")
                                                      : QString::number(o["shadowed_by"].toInt()));
    }
    QCOMPARE(receive, (QStringList{"1 0x181 2 1 -", "3 0x281 1 0 -", "4 0x181 0 0 1"}));
    // row, predicted, observed, mismatches
    QStringList transmit;
    for (const QJsonValue &v : j[QLatin1String("transmit")].toArray()) {
        const QJsonObject o = v.toObject();
        transmit << QStringLiteral("%1 %2 %3 %4")
                        .arg(o["row"].toInt())
                        .arg(o["predicted"].toInt())
                        .arg(o["observed"].toInt())
                        .arg(o["mismatches"].toInt());
    }
    QCOMPARE(transmit, (QStringList{"1 2 1 0", "2 4 1 0"}));
    QCOMPARE(j[QLatin1String("timeouts")].toArray(),
             QJsonArray({QJsonObject{{"row", 1}, {"at_us", 100100000}, {"gap_us", 150000}, {"to_end", false}}}));
    const QJsonObject array = j[QLatin1String("array")].toObject();
    QCOMPARE(array[QLatin1String("written")].toArray(), QJsonArray({0, 1, 2}));
    const QJsonArray final = array[QLatin1String("final")].toArray();
    QCOMPARE(final.size(), 512);
    QCOMPARE(final[0].toInt(), 1);
    QCOMPARE(final[1].toInt(), 3);
    QCOMPARE(final[2].toInt(), 5);
    QCOMPARE(final[3].toInt(), 0);
}

// The bank files written into a device: the same findings, rules named by
// record number (the disabled row takes none: 0x281 is record 1).
void TestCliReplay::banks()
{
    const Run c = runCli({QStringLiteral("compile"), QStringLiteral("--home"), home, project});
    QCOMPARE(c.exitCode, 0);
    const QString json = out + QStringLiteral("/findings.json");
    const Run r = runCli({QStringLiteral("replay"), QStringLiteral("--home"), home, QStringLiteral("--banks"),
                          project + QStringLiteral("/bin"), QStringLiteral("--json"), json, project, log});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.contains(QStringLiteral("Shadowed rules: record 2 (0x181) by record 0")));
    QStringList rows;
    for (const QJsonValue &v : readJson(json)[QLatin1String("receive")].toArray())
        rows << QStringLiteral("%1 %2").arg(v["row"].toInt()).arg(v["matches"].toInt());
    for (const QJsonValue &v : readJson(json)[QLatin1String("transmit")].toArray())
        rows << QStringLiteral("%1 %2").arg(v["row"].toInt()).arg(v["predicted"].toInt());
    QCOMPARE(rows, (QStringList{"0 2", "1 1", "2 0", "3 2", "4 4"}));
}

void TestCliReplay::failOn_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("failed"); // the last line on stderr

    QTest::newRow("nothing asked") << QStringList() << 0 << "";
    QTest::newRow("unmatched") << QStringList{"--fail-on", "unmatched"} << 3 << "Failed on: unmatched";
    QTest::newRow("mismatch does not occur") << QStringList{"--fail-on", "mismatch"} << 0 << "";
    QTest::newRow("several") << QStringList{"--fail-on", "mismatch,timeout,never"} << 3 << "Failed on: timeout, never";
    // can1 holds only 0x7FF: nothing applied, no time-out; the transmit
    // rules never send (the first timer send would come after the last frame).
    QTest::newRow("one channel") << QStringList{"--channel", "can1", "--fail-on", "timeout"} << 0 << "";
    QTest::newRow("channel never") << QStringList{"--channel", "can1", "--fail-on", "never,unmatched"} << 3
                                   << "Failed on: unmatched, never";
    QTest::newRow("unknown condition") << QStringList{"--fail-on", "late"} << 2
                                       << "--fail-on: unknown condition \"late\" (unmatched, timeout, never, mismatch)";
}

void TestCliReplay::failOn()
{
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, failed);
    const Run r = runCli(QStringList{QStringLiteral("replay"), QStringLiteral("--home"), home} + options +
                         QStringList{project, log});
    QCOMPARE(r.exitCode, exitCode);
    const QStringList lines = r.err.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.isEmpty() ? QString() : lines.last(), failed);
}

void TestCliReplay::unreadable_data()
{
    QTest::addColumn<QByteArray>("logBytes"); // empty: no log file at all
    QTest::addColumn<QByteArray>("receive");  // the project's receive file
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message"); // a part of what stderr says

    QTest::newRow("missing log") << QByteArray() << kReceive << QStringList() << "site.log";
    QTest::newRow("binary log") << QByteArray("\x00\x01\x02\xff\xfe\x00\x10", 7) << kReceive << QStringList()
                                << "site.log";
    QTest::newRow("no such channel") << kLog << kReceive << QStringList{"--channel", "can7"}
                                     << "no channel can7 in the log (channels: can0, can1)";
    QTest::newRow("project refused by the compile")
        << kLog << QByteArray("<Receive_Frames>" + rxRow("Y", "0x181", "9", "0", "0", "1") + "</Receive_Frames>")
        << QStringList() << "Dimension must be between 1 and 8";
    QTest::newRow("missing banks") << kLog << kReceive << QStringList{"--banks", "nowhere"} << "bank1.bin";
}

// Exit 1; the outputs keep their old bytes, the project its files, and no
// file appears.
void TestCliReplay::unreadable()
{
    QFETCH(QByteArray, logBytes);
    QFETCH(QByteArray, receive);
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    QFile::remove(log);
    if (!logBytes.isEmpty())
        QVERIFY(TestEnv::writeFile(log, logBytes));
    QVERIFY(TestEnv::writeFile(project + QStringLiteral("/CAN_Rec_Frames.xml"), receive));
    const QString sent = out + QStringLiteral("/sent.log");
    const QString json = out + QStringLiteral("/findings.json");
    QVERIFY(TestEnv::writeFile(sent, "old sent\n"));
    QVERIFY(TestEnv::writeFile(json, "old json\n"));
    const auto before = snapshot(home);
    const Run r = runCli(QStringList{QStringLiteral("replay"), QStringLiteral("--home"), home, QStringLiteral("--sent"),
                                     sent, QStringLiteral("--json"), json} +
                         options + QStringList{project, log});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(snapshot(home), before);
}

// report --log: the "Bus verification" section with the same findings; an
// unreadable log writes no report.
void TestCliReplay::report()
{
    const QString html = out + QStringLiteral("/report.html");
    const Run r =
        runCli({QStringLiteral("report"), QStringLiteral("--home"), home, QStringLiteral("--log"), log, project, html});
    QCOMPARE(r.exitCode, 0);
    const QString text = QString::fromUtf8(TestEnv::readFile(html));
    const QString section = text.mid(text.indexOf(QLatin1String("<h2>Bus verification</h2>")));
    for (const char *cells :
         {"<td>Log</td><td>site.log (candump log)</td>", "<td>Frames read</td><td>8</td>",
          "<td>Span</td><td>0.200000 s, from 100.000000 to 100.200000</td>", "<td>Applied</td><td>3</td>",
          "<td>Observed (own frames)</td><td>2</td>", "<td>Unmatched</td><td>2</td>", "<td>Time-outs</td><td>1</td>",
          "<td>Sent on change</td><td>2</td>", "<td>Sent on timer</td><td>4</td>", "<td>0x7FF</td><td>2</td>",
          "<td>Receive</td><td>1</td><td>0x181</td><td>1 time-outs</td>",
          "<td>Receive</td><td>4</td><td>0x181</td><td>shadowed by row 1</td>",
          "<td>Transmit</td><td>1</td><td>0x201</td><td>2 predicted, 1 observed, 0 mismatches</td>",
          "<td>Transmit</td><td>2</td><td>0x202</td><td>4 predicted, 1 observed, 0 mismatches</td>"})
        QVERIFY2(section.contains(QLatin1String(cells)), cells);
    QVERIFY(!section.contains(QLatin1String("<td>3</td><td>0x281</td>"))); // nothing to say about row 3

    QFile::remove(html);
    const Run bad = runCli({QStringLiteral("report"), QStringLiteral("--home"), home, QStringLiteral("--log"),
                            out + QStringLiteral("/none.log"), project, html});
    QCOMPARE(bad.exitCode, 1);
    QVERIFY(!QFile::exists(html));
}

QTEST_GUILESS_MAIN(TestCliReplay)
#include "test_cli_replay.moc"
