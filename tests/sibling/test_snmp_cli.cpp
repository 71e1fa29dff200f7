// kt40318-cli with the SNMP table: "mib" writes the MIB module headlessly,
// "check" prints the SNMP editor's first error.
#include "core/ProductProfile.h"
#include "common/CliRun.h"
#include "common/TestEnv.h"
#include "sibling/SnmpMibLines.h"

#include <QFileInfo>
#include <QProcess>
#include <QTest>

using kt::test::TestEnv;

namespace
{

// The exit code of a run; its outputs in `out` and `err` when given.
int runCli(const QStringList &args, QString *out = nullptr, QString *err = nullptr)
{
    // The qualified name matters: an unqualified runCli(args) would find this wrapper first and
    // call itself without end.
    const kt::test::CliRun r = kt::test::runCli(args);
    // The strings are assigned, not appended to, so a test can reuse one QString for several runs
    // and sees the last run only.
    if (out)
        *out = r.out;
    if (err)
        *err = r.err;
    return r.exitCode;
}

// Ends every line with CR LF, the last one too: {"a", "END"} gives "a\r\nEND\r\n". A comparison
// with a whole file therefore also covers its final line end.
QByteArray crLf(const QStringList &lines)
{
    QByteArray out;
    for (const QString &l : lines)
        out += l.toLatin1() + "\r\n";
    return out;
}

} // namespace

// Each test builds its own TestEnv, so no run sees the project of another. The `check` runs are
// given the home folder through --home; the `mib` runs get only the project and the output file.
class TestSnmpCli : public QObject
{
    Q_OBJECT
private slots:
    // Two read rows are in the file but one is enabled, so the summary counts 1 read and the
    // disabled "x" must leave no line and use up no number.
    void mibOfTable()
    {
        TestEnv env;
        const QString dir = env.openProject();
        QVERIFY(env.writeFile(dir + QStringLiteral("/SNMP_Trap.xml"),
                              "<SNMP_Trap><SNMP_Trap_Read>"
                              "<row Enable=\"Y\" Community_Name=\"public\" Type=\"Int\" Description=\"temp\"/>"
                              "<row Enable=\"N\" Community_Name=\"public\" Type=\"Int\" Description=\"x\"/>"
                              "</SNMP_Trap_Read><SNMP_Trap_Write>"
                              "<row Enable=\"Y\" Community_Name=\"private\" Type=\"String\" Description=\"name\"/>"
                              "</SNMP_Trap_Write></SNMP_Trap>"));
        const QString out = env.home.filePath(QStringLiteral("out.mib"));
        // The output exists beforehand: the command overwrites it without asking, and the full
        // comparison at the end would show any rest of the old text.
        QVERIFY(env.writeFile(out, "replaced"));
        QString text;
        QCOMPARE(runCli({QStringLiteral("mib"), dir, out}, &text), 0);
        QVERIFY(text.contains("1 read, 1 write"));

        // The head carries the product's organization, contact and enterprise number, so the
        // expected lines are built from the profile in use.
        const kt::ProductProfile &p = kt::profile();
        QStringList expected = snmp_test::headLines(p.mibOrganization, p.mibContactInfo, p.mibEnterpriseNumber);
        // The order is fixed: head, read objects, the blocks between, write objects, the traps
        // head, one trap for each enabled read row, END. "temp" thus appears twice, as bufferinval
        // 1 and as trapval1; "name" is a write row and gets no trap.
        expected << "temp OBJECT-TYPE SYNTAX INTEGER MAX-ACCESS read-only STATUS current DESCRIPTION \"temp\" ::= { "
                    "bufferinval 1 }";
        expected << snmp_test::kOutBlocks;
        expected << "name OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-write STATUS current DESCRIPTION \"name\" "
                    "::= { bufferoutval 1 }";
        expected << snmp_test::kTrapsHead;
        expected << "trapval1 NOTIFICATION-TYPE SYNTAX INTEGER MAX-ACCESS read-only STATUS current DESCRIPTION "
                    "\"temp\" ::= { trapsval 1 }"
                 << "END";
        QCOMPARE(env.readFile(out), crLf(expected));
    }

    // With no SNMP_Trap.xml in the project the command exports the default table, 64 rows on each
    // side, and does not fail.
    void mibWithoutTable()
    {
        TestEnv env;
        const QString dir = env.openProject();
        const QString out = dir + QStringLiteral("/default.mib");
        QCOMPARE(runCli({QStringLiteral("mib"), dir, out}), 0);
        const QByteArray bytes = env.readFile(out);
        // The terms follow the order of the module: head, 64 read objects, blocks, 64 write
        // objects, traps head, 64 traps, END; 246 lines in all.
        QCOMPARE(bytes.count("\r\n"), 41 + 64 + 10 + 64 + 2 + 64 + 1);
        // Default names count from 0 and MIB numbers from 1, so lamp63 is number 64. The line ends
        // on both sides make this a match of one whole line.
        QVERIFY(bytes.contains("\r\nlamp63 OBJECT-TYPE SYNTAX INTEGER MAX-ACCESS read-write STATUS current "
                               "DESCRIPTION \"lamp63\" ::= { bufferoutval 64 }\r\n"));
    }

    void mibErrors_data()
    {
        // The folders exist only once the test runs, so the rows hold the marks @project and @bad.
        // Exit code 2 stands for unusable arguments, 1 for a table or an output file that fails
        // later.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::newRow("missing output") << QStringList{"mib", "@project"} << 2;
        QTest::newRow("not a folder") << QStringList{"mib", "@project/none", "@project/a.mib"} << 2;
        QTest::newRow("unreadable table") << QStringList{"mib", "@bad", "@bad/a.mib"} << 1;
        QTest::newRow("output folder missing") << QStringList{"mib", "@project", "@project/no/such/a.mib"} << 1;
    }
    void mibErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        TestEnv env;
        const QString dir = env.openProject();
        const QString bad = env.openProject(QStringLiteral("Bad"));
        QVERIFY(env.writeFile(bad + QStringLiteral("/SNMP_Trap.xml"), "<SNMP_Trap><row"));
        // Works on the fetched copy in place: "@project/none" becomes the project path followed by
        // "/none", which is no folder.
        for (QString &a : args)
            a.replace(QStringLiteral("@project"), dir).replace(QStringLiteral("@bad"), bad);
        QString err;
        QCOMPARE(runCli(args, nullptr, &err), code);
        QVERIFY(!err.isEmpty());
        // A failed run must leave no partial module behind in either project folder.
        QVERIFY(QDir(dir).entryList({QStringLiteral("*.mib")}).isEmpty());
        QVERIFY(QDir(bad).entryList({QStringLiteral("*.mib")}).isEmpty());
    }

    // On_Timer is on with Time 0, just below the lowest allowed value 1. The same project is then
    // checked with an empty table, which is valid and gives exit code 0.
    void checkPrintsFirstError()
    {
        TestEnv env;
        const QString dir = env.openProject();
        QVERIFY(env.writeFile(dir + QStringLiteral("/SNMP_Trap.xml"),
                              "<SNMP_Trap><SNMP_Trap_Read>"
                              "<row Enable=\"Y\" Community_Name=\"public\" Type=\"Int\" On_Timer=\"Y\" Time=\"0\"/>"
                              "</SNMP_Trap_Read></SNMP_Trap>"));
        QString out;
        QCOMPARE(runCli({QStringLiteral("check"), QStringLiteral("--home"), env.home.path(), dir}, &out), 1);
        QVERIFY(out.contains("SNMP_Trap.xml: Error row 1!! [SNMP Read] Time must be between 1 and 1000000000 ms\n"));

        QVERIFY(env.writeFile(dir + QStringLiteral("/SNMP_Trap.xml"), "<SNMP_Trap/>"));
        QCOMPARE(runCli({QStringLiteral("check"), QStringLiteral("--home"), env.home.path(), dir}, &out), 0);
        QVERIFY(out.contains("SNMP_Trap.xml: OK\n"));
    }

    // A description the MIB text cannot carry (it stands in quotes on one
    // line, in Windows-1252) refuses the table: nothing is written, the
    // message names the row, and `check` reports the same. The row lies past
    // the editor's table end, where the editor's own check does not look.
    void mibRefusesWhatItCannotCarry_data()
    {
        QTest::addColumn<QByteArray>("description"); // as in the file
        // The quote, line break and tab are written as references because XML would end the
        // attribute at a plain quote and turn a plain line break or tab into a space.
        QTest::newRow("quote") << QByteArray("te&quot;mp");
        QTest::newRow("line break") << QByteArray("te&#10;mp");
        QTest::newRow("tab") << QByteArray("te&#9;mp");
        // The two bytes are the UTF-8 form of the character. The "m" after them ends the hex
        // escape; a letter from a to f there would be read as part of it.
        QTest::newRow("not in Windows-1252") << QByteArray("te\xCE\xA9mp"); // U+03A9
    }
    void mibRefusesWhatItCannotCarry()
    {
        QFETCH(QByteArray, description);
        TestEnv env;
        const QString dir = env.openProject();
        // Row 2 has an empty community name, which ends the table for the editor. Row 3 is enabled
        // and still has to be checked.
        QVERIFY(env.writeFile(dir + QStringLiteral("/SNMP_Trap.xml"),
                              "<SNMP_Trap><SNMP_Trap_Read>"
                              "<row Enable=\"N\" Community_Name=\"public\" Type=\"Int\" Description=\"a\"/>"
                              "<row Enable=\"N\" Community_Name=\"\"/>"
                              "<row Enable=\"Y\" Community_Name=\"public\" Type=\"Int\" Description=\"" +
                                  description + "\"/></SNMP_Trap_Read></SNMP_Trap>"));
        const QString mib = dir + QStringLiteral("/a.mib");
        QString err;
        QCOMPARE(runCli({QStringLiteral("mib"), dir, mib}, nullptr, &err), 1);
        // The row number counts the rows of the file, disabled and empty ones included.
        QVERIFY2(err.contains(QStringLiteral("SNMP_Trap.xml")) &&
                     err.contains(QStringLiteral("row 3 of SNMP_Trap_Read")),
                 qPrintable(err));
        QVERIFY(!QFileInfo::exists(mib));

        QString out;
        QCOMPARE(runCli({QStringLiteral("check"), QStringLiteral("--home"), env.home.path(), dir}, &out), 1);
        // `check` puts the file name before the very message `mib` gave; trimmed() drops the line
        // end that `mib` printed after it.
        QVERIFY2(out.contains(QStringLiteral("SNMP_Trap.xml: ") + err.trimmed()), qPrintable(out));
    }

    // The editor keeps 256 rows a table: `check` reports a file with more, as
    // the editor's OK would drop them.
    void checkReportsRowsBeyondTheTable()
    {
        TestEnv env;
        const QString dir = env.openProject();
        const QByteArray row = "<row Enable=\"N\" Community_Name=\"public\"/>";
        QVERIFY(env.writeFile(dir + QStringLiteral("/SNMP_Trap.xml"),
                              "<SNMP_Trap><SNMP_Trap_Read>" + row.repeated(300) + "</SNMP_Trap_Read></SNMP_Trap>"));
        QString out;
        QCOMPARE(runCli({QStringLiteral("check"), QStringLiteral("--home"), env.home.path(), dir}, &out), 1);
        QVERIFY2(out.contains(QStringLiteral("SNMP_Trap.xml: The file ")) && out.contains(QStringLiteral("300 rows")),
                 qPrintable(out));

        // Exactly 256 of the same rows pass, so the number of rows alone caused the failure above.
        QVERIFY(env.writeFile(dir + QStringLiteral("/SNMP_Trap.xml"),
                              "<SNMP_Trap><SNMP_Trap_Read>" + row.repeated(256) + "</SNMP_Trap_Read></SNMP_Trap>"));
        QCOMPARE(runCli({QStringLiteral("check"), QStringLiteral("--home"), env.home.path(), dir}, &out), 0);
        QVERIFY(out.contains("SNMP_Trap.xml: OK\n"));
    }
};

// The tests run the command line tool and open no window, so an application object without GUI is
// enough.
QTEST_GUILESS_MAIN(TestSnmpCli)
#include "test_snmp_cli.moc"
