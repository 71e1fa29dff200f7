// kt40318-cli map and report, run as the built program: what they write,
// their exit codes, and that an unreadable project file is named and nothing
// is written.
#include "common/CliRun.h"
#include "common/TestEnv.h"
#include "report/ReportFixtures.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using kt::test::TestEnv;

namespace
{

using Run = kt::test::CliRun;

// Builds the child's environment from this process's own and changes it only for the one run. An
// empty home leaves HOME and XDG_DATA_HOME as they are; an empty workDir is passed on unchanged to
// runCli.
Run cli(const QStringList &args, const QString &home = QString(), const QString &workDir = QString())
{
    // The tool needs no display, whatever the environment says.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With both variables gone, a passing run cannot owe its success to a platform plugin or a
    // display set up for the test session.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    if (!home.isEmpty()) {
        env.insert(QStringLiteral("HOME"), home);
        // XDG_DATA_HOME takes precedence over HOME when the user's data folder is looked up, so a
        // value inherited from the session would lead the tool away from the given home.
        env.remove(QStringLiteral("XDG_DATA_HOME"));
    }
    return kt::test::runCli(args, workDir, env);
}

} // namespace

// Each test prepares a project on disk, starts the tool as a separate process and judges it by its
// exit code, its output streams and the files it leaves. Nothing is shared with the tool in
// memory, so settings and languages must be written to files before cli() is called.
class TestCliMapReport : public QObject
{
    Q_OBJECT
private slots:
    // Each row: command, output name, what the project holds ("site", a
    // broken file name, or "none" for a folder that is no project), the exit
    // code, and a text of standard output (success) or standard error.
    void run_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("project");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // The numbers follow from the fixture: enabled receive rows store at 0, 1 and again 1, 7,
        // so 3 positions are stored; the transmit row reads 7 and 200; 7 is in both sets; 1 is
        // stored twice and is the conflict. The disabled row's position 5 is left out.
        QTest::newRow("map png") << "map"
                                 << "m.png"
                                 << "site" << 0 << "3 stored, 2 read, 1 both, 1 conflicts";
        QTest::newRow("map svg") << "map"
                                 << "m.svg"
                                 << "site" << 0 << "m.svg";
        // The receive file has three rows, but the disabled one is not counted, which gives 2.
        QTest::newRow("report pdf") << "report"
                                    << "r.pdf"
                                    << "site" << 0 << "2 receive and 1 transmit rules, compiled";
        QTest::newRow("report html") << "report"
                                     << "r.html"
                                     << "site" << 0 << "r.html";
        // In the broken rows the project column serves twice: run() overwrites the file of that
        // name, and the message column expects the same name on standard error.
        QTest::newRow("map, receive file broken") << "map"
                                                  << "m.png"
                                                  << "CAN_Rec_Frames.xml" << 1 << "CAN_Rec_Frames.xml";
        QTest::newRow("report, ParGen.xml broken") << "report"
                                                   << "r.pdf"
                                                   << "ParGen.xml" << 1 << "ParGen.xml";
        QTest::newRow("report, DALI file broken") << "report"
                                                  << "r.html"
                                                  << "DALI_Access.xml" << 1 << "DALI_Access.xml";
        // A wrong output extension ends with 2, as a missing folder does, while an unreadable
        // project file ends with 1. The project is intact here, so the extension alone causes the
        // refusal.
        QTest::newRow("map, wrong kind") << "map"
                                         << "m.jpg"
                                         << "site" << 2 << "usage";
        QTest::newRow("report, wrong kind") << "report"
                                            << "r.doc"
                                            << "site" << 2 << "usage";
        QTest::newRow("report, no such folder") << "report"
                                                << "r.pdf"
                                                << "none" << 2 << "Not a project folder";
    }

    void run()
    {
        QFETCH(QString, command);
        QFETCH(QString, output);
        QFETCH(QString, project);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        TestEnv env;
        QString dir = env.openProject();
        QVERIFY(TestEnv::writeFile(CAN_Rec_Frames_File, kt::test::siteRecFrames()));
        QVERIFY(TestEnv::writeFile(CAN_Send_Frames_File, kt::test::siteSendFrames()));
        QVERIFY(TestEnv::writeFile(DALI_Access_File, kt::test::siteDaliAccess()));
        // The folder is changed after the good files are written, so "none" means a subfolder that
        // was not created. Any value other than "none" and "site" is taken as a file name and gets
        // XML whose open tag is not closed.
        if (project == QLatin1String("none"))
            dir += QStringLiteral("/missing");
        else if (project != QLatin1String("site"))
            QVERIFY(TestEnv::writeFile(dir + u'/' + project, "<Root><open></Root>"));
        const QString out = env.home.filePath(output);

        const Run r = cli({command, QStringLiteral("--home"), env.home.path(), dir, out});
        QCOMPARE(r.exitCode, exitCode);
        // Success is announced on standard output and failure on standard error; a mismatch prints
        // both streams.
        QVERIFY2((exitCode == 0 ? r.out : r.err).contains(message), qPrintable(r.out + r.err));
        // One comparison covers both directions: the output must exist after exit code 0 and must
        // be absent after 1 or 2.
        QCOMPARE(QFileInfo::exists(out), exitCode == 0);
        // Nothing lands in the project folder.
        QVERIFY(QDir(dir + QStringLiteral("/bin")).isEmpty());
        if (exitCode != 0)
            return;
        // Each format is recognised by its content, since a file with the right name could still
        // hold the wrong kind. The last branch is HTML: it looks for receive row 3, whose
        // identifier is typed with "$" in the fixture and shown with "0x".
        const QByteArray bytes = TestEnv::readFile(out);
        if (output.endsWith(QLatin1String(".png")))
            QVERIFY(!QImage::fromData(bytes, "PNG").isNull());
        else if (output.endsWith(QLatin1String(".svg")))
            QVERIFY(bytes.contains("<svg"));
        else if (output.endsWith(QLatin1String(".pdf")))
            QVERIFY(bytes.startsWith("%PDF"));
        else
            QVERIFY(bytes.contains("0x18FF0001"));
    }

    // Without --home the commands only read: no program folder is made, not
    // in the user's data folder, not in the working folder and not at the root.
    void withoutHomeCreatesNoFolder_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("output");
        QTest::newRow("map") << "map"
                             << "m.png";
        QTest::newRow("report") << "report"
                                << "r.html";
    }
    // Gives the tool an empty home and an empty working folder, then looks for anything created
    // besides the requested output.
    void withoutHomeCreatesNoFolder()
    {
        QFETCH(QString, command);
        QFETCH(QString, output);
        TestEnv env;
        const QString dir = env.openProject();
        QVERIFY(TestEnv::writeFile(CAN_Rec_Frames_File, kt::test::siteRecFrames()));
        QTemporaryDir user, work;
        QVERIFY(user.isValid() && work.isValid());
        // The machine may already have this folder, so its presence is compared before and after
        // the run instead of being forbidden.
        const bool rootHadMaster = QFileInfo::exists(QStringLiteral("/MASTER"));
        const Run r = cli({command, dir, work.filePath(output)}, user.path(), work.path());
        QCOMPARE(r.exitCode, 0);
        // The list takes in folders as well as files, so a program folder next to the output would
        // appear as a second entry.
        QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{output});
        QVERIFY(!QFileInfo::exists(user.filePath(QStringLiteral(".local/share/KT40318"))));
        QCOMPARE(QFileInfo::exists(QStringLiteral("/MASTER")), rootHadMaster);
    }

    // The picture's texts follow the language chosen in the settings.
    void mapInTheChosenLanguage()
    {
        TestEnv env;
        const QString dir = env.openProject();
        // The bytes are a UTF-8 byte order mark and a pilcrow on each side of the text. A hex
        // escape runs on through following hex digits: "P" ends it here, but a text beginning with
        // A to F would need a split literal.
        QVERIFY(TestEnv::writeFile(Language_Dir + QStringLiteral("/Italiano.lng"),
                                   QByteArray("\xEF\xBB\xBFSTR53 =\xC2\xB6Posizioni scritte: \xC2\xB6\r\n")));
        // The language is named as the .lng file is, without its extension.
        QVERIFY(TestEnv::writeFile(
            kt::settingsFile(), "<Conf_Settings><lastlang><language>Italiano</language></lastlang></Conf_Settings>"));
        // SVG is chosen because its labels can be searched as text, which PNG pixels do not allow.
        const QString out = env.home.filePath(QStringLiteral("m.svg"));
        const Run r = cli({QStringLiteral("map"), QStringLiteral("--home"), env.home.path(), dir, out});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(TestEnv::readFile(out).contains("Posizioni scritte"));
    }
};

QTEST_GUILESS_MAIN(TestCliMapReport)
#include "test_cli_map_report.moc"
