// kt40318-cli strings: the table printed as a valid language file.
#include "common/CliRun.h"
#include "common/TestEnv.h"

#include <QDir>
#include <QProcess>
#include <QTest>

using kt::test::TestEnv;

namespace
{
// Runs the command-line tool as a separate process and compares its exit code and standard output
// with expected table lines. Tests that need language or settings files build a TestEnv first, so
// that Language_Dir and kt::settingsFile() lead into a scratch folder, and then hand the same
// folder to the tool with --home. The test and the tool share no memory, so the files have to be
// written before the run starts.
const QString P = QString(QChar(0x00B6));

// Standard output of a run; its exit code in `exitCode` when given.
QString runCli(const QStringList &args, int *exitCode = nullptr)
{
    // A run that crashes or passes the time limit comes back with exitCode -1 and empty text, so
    // it cannot pass for a 0 or a 2.
    const kt::test::CliRun r = kt::test::runCli(args);
    if (exitCode)
        *exitCode = r.exitCode;
    return r.out;
}
} // namespace

class TestCliStrings : public QObject
{
    Q_OBJECT
private slots:
    void englishTemplate()
    {
        int rc = -1;
        const QString out = runCli({QStringLiteral("strings"), QStringLiteral("--english")}, &rc);
        QCOMPARE(rc, 0);
        // Skipping empty parts drops the piece after the last newline, which would otherwise add
        // one to the count.
        const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), UiStrings_Count);
        QCOMPARE(lines.at(0), QStringLiteral("STR0 =Begin"));
        // The list index equals the STR number, so index 9 must hold STR9; a missing or split
        // entry would shift all later ones.
        QCOMPARE(lines.at(9), "STR9 =" + P + "None Configuration Opened " + P);
        QCOMPARE(lines.at(2199), "STR2199 =" + P + " " + P);
    }

    void chosenLanguageWithFallback()
    {
        TestEnv env;
        // The file starts with a byte order mark and has CRLF ends; the expected output has
        // neither. It holds only STR0 and STR12, so STR13 must come from the English table.
        QVERIFY(
            TestEnv::writeFile(Language_Dir + "/Italiano.lng", "\xEF\xBB\xBFSTR0 =Inizio\r\nSTR12 =Informazioni\r\n"));
        int rc = -1;
        QString out = runCli({"strings", "--home", env.home.path(), "--language", "Italiano"}, &rc);
        QCOMPARE(rc, 0);
        QVERIFY(out.startsWith("STR0 =Inizio\n"));
        QVERIFY(out.contains("\nSTR12 =Informazioni\n"));
        QVERIFY(out.contains("\nSTR13 =Options\n"));

        // The settings' language is used without --language; an unknown one gives English.
        QVERIFY(TestEnv::writeFile(kt::settingsFile(),
                                   "<Conf_Settings><lastlang><language>Nowhere</language></lastlang></Conf_Settings>"));
        // Italiano.lng is still in place here, so the English result also shows that no other
        // language present is picked instead.
        out = runCli({"strings", "--home", env.home.path()}, &rc);
        QCOMPARE(rc, 0);
        QVERIFY(out.startsWith("STR0 =Begin\n"));
    }

    // A language name is a file of the LANGUAGE folder: one that climbs out
    // of it, on the command line or in the settings file, is unknown.
    void languageNameIsNotAPath_data()
    {
        QTest::addColumn<bool>("inSettings");
        QTest::addColumn<QString>("name");
        QTest::newRow("command line, ..") << false << QStringLiteral("../x/evil");
        QTest::newRow("settings, ..") << true << QStringLiteral("../x/evil");
    }
    void languageNameIsNotAPath()
    {
        QFETCH(bool, inSettings);
        QFETCH(QString, name);
        TestEnv env;
        QVERIFY(QDir().mkpath(env.home.path() + "/x"));
        // This is a well-formed language file outside the language folder: if the name were
        // followed there, the output would start with Evil instead of Begin.
        QVERIFY(TestEnv::writeFile(env.home.path() + "/x/evil.lng", "STR0 =Evil\n"));
        QVERIFY(TestEnv::writeFile(Language_Dir + "/Italiano.lng", "STR0 =Inizio\n"));
        int rc = -1;
        QString out;
        if (inSettings) {
            QVERIFY(TestEnv::writeFile(kt::settingsFile(), "<Conf_Settings><lastlang><language>" + name.toUtf8() +
                                                                "</language></lastlang></Conf_Settings>"));
            out = runCli({"strings", "--home", env.home.path()}, &rc);
        } else {
            out = runCli({"strings", "--home", env.home.path(), "--language", name}, &rc);
        }
        QCOMPARE(rc, 0);
        // The output is thousands of lines long, so a failure prints only its first 40 characters.
        QVERIFY2(out.startsWith("STR0 =Begin\n"), qPrintable(out.left(40)));
    }

    void usageErrors()
    {
        int rc = 0;
        runCli({QStringLiteral("nonsense")}, &rc);
        QCOMPARE(rc, 2);
        // The option comes last and so has no value, which must end with the same code 2 as an
        // unknown command.
        runCli({QStringLiteral("strings"), QStringLiteral("--language")}, &rc);
        QCOMPARE(rc, 2);
    }
};

QTEST_GUILESS_MAIN(TestCliStrings)
#include "test_cli_strings.moc"
