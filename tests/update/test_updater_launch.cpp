// Start of the updater and the wait for it, with the stand-in updater: a
// sound job, jobs it refuses, a missing program and one slower than the
// wait.

#include "UpdateTestKit.h"
#include "common/TestEnv.h"
#include "update/UpdateJob.h"
#include "update/UpdaterLaunch.h"

#include <QSignalSpy>
#include <QtTest>

using kt::LaunchResult;
using kt::test::TestEnv;

class TestUpdaterLaunch : public QObject
{
    Q_OBJECT
private slots:
    // Child processes inherit the variable, so a delay left set would slow the updater in later
    // tests. cleanup also runs when a check has failed and left the test early.
    void cleanup() { qunsetenv("KT_UPDATER_DELAY_MS"); }

    void standInCarriesOutTheJob_data();
    void standInCarriesOutTheJob();
    void standInRefusesBadJobs_data();
    void standInRefusesBadJobs();
    void missingProgram();
    void programThatCannotStart();
    void slowUpdaterPastTheLimit();

private:
    // The parts are the loopback address, so no job made here names a real device.
    static kt::UpdateJob loopbackJob(int option, bool readBack)
    {
        kt::UpdateJob job;
        job.ipParts = {QStringLiteral("127"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1")};
        job.option = option;
        job.readBack = readBack;
        return job;
    }
};

// The numbers follow the job: option 0 gives three writes, 1 the firmware only and 2 the two
// banks. In each list only the last write goes to the application.
void TestUpdaterLaunch::standInCarriesOutTheJob_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("readBack");
    QTest::addColumn<QStringList>("writes"); // %M firmware, %1 bank 1, %2 bank 2
    QTest::newRow("firmware + configuration")
        << 0 << true
        << QStringList{
               "Operation 1 of 3: write %M (4096 bytes) at 0x8000, bank type 1, read-back on, go to application no",
               "Operation 2 of 3: write %1 (2048 bytes) at 0x07000, bank type 2, read-back on, go to application no",
               "Operation 3 of 3: write %2 (32934 bytes) at 0x80000, bank type 2, read-back on, go to application yes"};
    QTest::newRow("firmware")
        << 1 << false
        << QStringList{
               "Operation 1 of 1: write %M (4096 bytes) at 0x8000, bank type 1, read-back off, go to application yes"};
    QTest::newRow("configuration")
        << 2 << false
        << QStringList{
               "Operation 1 of 2: write %1 (2048 bytes) at 0x07000, bank type 2, read-back off, go to application no",
               "Operation 2 of 2: write %2 (32934 bytes) at 0x80000, bank type 2, read-back off, go to application "
               "yes"};
}

void TestUpdaterLaunch::standInCarriesOutTheJob()
{
    QFETCH(int, option);
    QFETCH(bool, readBack);
    QFETCH(QStringList, writes);
    TestEnv env;
    env.openProject(QStringLiteral("Plant"));
    const QString program = kt::test::installStandInUpdater();
    QVERIFY(!program.isEmpty());
    QVERIFY(kt::test::writeJobFiles());
    QCOMPARE(kt::Compile_XML_Parameter_New_Boot(loopbackJob(option, readBack)), QString());

    const LaunchResult r = kt::Start_Program(program, QString(), false, 30000);
    QCOMPARE(r.status, LaunchResult::Finished);
    QVERIFY2(r.exitCode == 0, r.errorOutput.constData());
    bool isError = true;
    QCOMPARE(kt::launchMessage(r, program, &isError),
             QStringLiteral("The updater %1 ended with exit code 0.").arg(QDir::toNativeSeparators(program)));
    QVERIFY(!isError);

    QStringList lines = QString::fromUtf8(r.output).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(lines.size() >= 3);
    QVERIFY(lines.first().endsWith(QStringLiteral(": ZantorTec - KT40318 Ethernet Update")));
    QCOMPARE(lines.at(1), QStringLiteral("Device 127.0.0.1: application port 10000, boot port 2008 (secondary 2007), "
                                         "protection %1 at 0x07800")
                              .arg(kt::profile().protectionCode));
    QStringList expected;
    for (QString w : writes)
        expected << w.replace(QStringLiteral("%M"), kt::firmwareImageFile())
                        .replace(QStringLiteral("%1"), kt::bank1JobFile())
                        .replace(QStringLiteral("%2"), kt::bank2JobFile());
    QCOMPARE(lines.mid(2, writes.size()), expected);
    QCOMPARE(lines.last(), QStringLiteral("Job checked; no device was contacted."));
}

// Each row names a fault that the test puts into an otherwise sound job, and a part of the reason
// the updater must give for it.
void TestUpdaterLaunch::standInRefusesBadJobs_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("no job file") << "no job"
                                 << "Ethernet_Update.xml does not exist";
    // Cutting three bytes takes "te>" off the closing root tag, so the document is left
    // unfinished.
    QTest::newRow("not XML") << "not xml"
                             << "is not valid XML";
    // The replaced text occurs in the opening and the closing tag, so the XML stays well-formed
    // and the check of the root name is reached.
    QTest::newRow("wrong root") << "root"
                                << "root element must be <Ethernet_Update>";
    // The elements are expected in a fixed order, so a missing one is noticed at the element that
    // follows it.
    QTest::newRow("element missing") << "no boot port"
                                     << "job: <Boot_Port_Sec> found where <Boot_Port> belongs";
    QTest::newRow("bad address") << "address"
                                 << "<IP_Address_Dev> \"127.0.0.300\" is not an IPv4 address";
    QTest::newRow("no operation") << "no operation"
                                  << "<Operations> holds no <Operation>";
    QTest::newRow("operation incomplete") << "short operation"
                                          << "operation 2: <Ope_GoToApp_After> is missing";
    QTest::newRow("bank 1 short") << "bank1 size"
                                  << "holds 2047 bytes; the bank at 0x07000 takes exactly 2048";
    QTest::newRow("bank 2 long") << "bank2 size"
                                 << "holds 32935 bytes; the bank at 0x80000 takes exactly 32934";
    QTest::newRow("bank missing") << "no bank2"
                                  << "bank2.bin does not exist";
    QTest::newRow("firmware missing") << "no firmware"
                                      << "Sim40318.sim does not exist";
    // In a job with option 0 only the bank 2 write carries 1. With that set to 0, no operation
    // starts the application again.
    QTest::newRow("device left in boot loader") << "no go-to-app"
                                                << "leaves the device in its boot loader";
}

void TestUpdaterLaunch::standInRefusesBadJobs()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    TestEnv env;
    env.openProject(QStringLiteral("Plant"));
    const QString program = kt::test::installStandInUpdater();
    QVERIFY(!program.isEmpty());
    // The banks have exact sizes, 2048 and 32934 bytes, and the faulty rows miss them by a single
    // byte: 2047 is one short and 32935 one too long.
    QVERIFY(kt::test::writeJobFiles(fault == u"bank1 size" ? 2047 : 2048, fault == u"bank2 size" ? 32935 : 32934));
    // The job is compiled sound in every row; the faults come afterwards, so a refusal is due to
    // the fault alone.
    QCOMPARE(kt::Compile_XML_Parameter_New_Boot(loopbackJob(0, true)), QString());
    QByteArray job = TestEnv::readFile(kt::updateJobFile());
    const QString jobFile = kt::updateJobFile();
    if (fault == u"no job")
        QVERIFY(QFile::remove(jobFile));
    else if (fault == u"not xml")
        job.chop(3);
    else if (fault == u"root")
        job.replace("Ethernet_Update>", "Update>");
    else if (fault == u"no boot port")
        job.replace("<Boot_Port>2008</Boot_Port>", "");
    else if (fault == u"address")
        job.replace("<IP_Address_Dev>127.0.0.1<", "<IP_Address_Dev>127.0.0.300<");
    else if (fault == u"no operation")
        job = job.left(job.indexOf("<Operations>")) + "<Operations></Operations></Ethernet_Update>";
    else if (fault == u"short operation") {
        // "<Operation>" with its closing bracket does not match the enclosing "<Operations>", so
        // the search from just past the first hit finds the second operation.
        const qsizetype second = job.indexOf("<Operation>", job.indexOf("<Operation>") + 1);
        // The firmware write, which comes first, also has go-to-application 0. Searching from the
        // second operation makes sure that the element of bank 1 is removed.
        const qsizetype at = job.indexOf("<Ope_GoToApp_After>0</Ope_GoToApp_After>", second);
        job.remove(at, qsizetype(strlen("<Ope_GoToApp_After>0</Ope_GoToApp_After>")));
    } else if (fault == u"no bank2")
        QVERIFY(QFile::remove(Project_Dir + QStringLiteral("/bin/bank2.bin")));
    else if (fault == u"no firmware")
        QVERIFY(QFile::remove(Master_Dir + QStringLiteral("/Sim40318.sim")));
    else if (fault == u"no go-to-app")
        job.replace("<Ope_GoToApp_After>1</Ope_GoToApp_After>", "<Ope_GoToApp_After>0</Ope_GoToApp_After>");
    // Writing would bring back the file that the "no job" row has removed. In the rows that only
    // touch a bank or the firmware, the job is written back unchanged.
    if (fault != u"no job")
        QVERIFY(TestEnv::writeFile(jobFile, job));

    const LaunchResult r = kt::Start_Program(program, QString(), false, 30000);
    // A refusal is still a normal end of the process; only the exit code tells it from success.
    QCOMPARE(r.status, LaunchResult::Finished);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.errorOutput.contains(message.toUtf8()), r.errorOutput.constData());
    // The reason goes to the error output alone, and no write is listed for a refused job, not
    // even those before the fault.
    QCOMPARE(r.output, QByteArray());
    // The configurator passes the updater's own reason on.
    const QString shown = kt::launchMessage(r, program);
    QVERIFY2(shown.contains(QStringLiteral("exit code 1")) && shown.contains(message), qPrintable(shown));
}

void TestUpdaterLaunch::missingProgram()
{
    TestEnv env;
    env.openProject();
    const QString program = kt::updaterProgram();
    // The updater is not installed in this test, so the path must be free for the start to report
    // NotFound.
    QVERIFY(!QFileInfo::exists(program));
    const LaunchResult r = kt::Start_Program(program, QString(), false, 30000);
    QCOMPARE(r.status, LaunchResult::NotFound);
    // Starts with the opposite of the expected value, so the check shows that launchMessage sets
    // it.
    bool isError = false;
    const QString shown = kt::launchMessage(r, program, &isError);
    QVERIFY(isError);
    QCOMPARE(shown, QStringLiteral("The updater %1 was not found. The device was not updated.")
                        .arg(QDir::toNativeSeparators(program)));
}

void TestUpdaterLaunch::programThatCannotStart()
{
#ifdef Q_OS_WIN
    QSKIP("needs a file without the execute permission");
#endif
    TestEnv env;
    const QString program = kt::updaterProgram();
    QVERIFY(TestEnv::writeFile(program, "not a program"));
    // The file exists but lacks the execute permission, which separates FailedToStart from
    // NotFound.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner);
    const LaunchResult r = kt::Start_Program(program, QString(), false, 30000);
    QCOMPARE(r.status, LaunchResult::FailedToStart);
    QVERIFY(!r.error.isEmpty());
    QVERIFY(kt::launchMessage(r, program).contains(QStringLiteral("could not be started")));
}

void TestUpdaterLaunch::slowUpdaterPastTheLimit()
{
    TestEnv env;
    env.openProject(QStringLiteral("Plant"));
    const QString program = kt::test::installStandInUpdater();
    QVERIFY(!program.isEmpty());
    QVERIFY(kt::test::writeJobFiles());
    QCOMPARE(kt::Compile_XML_Parameter_New_Boot(loopbackJob(2, true)), QString());

    qputenv("KT_UPDATER_DELAY_MS", "2500");
    // The updater takes 2500 ms and the wait ends after 400, so the call must return while the
    // process has about two seconds left.
    const LaunchResult r = kt::Start_Program(program, QString(), false, 400);
    QCOMPARE(r.status, LaunchResult::TimedOut);
    QVERIFY(r.elapsedMs >= 400);
    // A time below the delay shows that the call did not wait for the updater to end.
    QVERIFY(r.elapsedMs < 2500);
    bool isError = true;
    const QString shown = kt::launchMessage(r, program, &isError);
    // Running longer than the wait is reported to the user but not as an error, since the update
    // may still succeed.
    QVERIFY(!isError);
    QVERIFY2(shown.contains(QStringLiteral("is still running after")), qPrintable(shown));

    // The updater goes on by itself and ends normally later.
    QVERIFY(r.stillRunning);
    QCOMPARE(r.stillRunning->state(), QProcess::Running);
    // The spy is attached while the process still runs, as checked just before; a signal sent
    // earlier would be missed.
    QSignalSpy finished(r.stillRunning.data(), &QProcess::finished);
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.first().at(0).toInt(), 0);
    // The process object is deleted some time after it has finished, so the pointer is polled
    // until it turns null instead of being checked once.
    QTRY_VERIFY(r.stillRunning.isNull());
}

QTEST_GUILESS_MAIN(TestUpdaterLaunch)
#include "test_updater_launch.moc"
