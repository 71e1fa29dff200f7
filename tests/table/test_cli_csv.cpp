// kt40318-cli csv: the table list, export to standard output and to a file,
// the round trip of every table kind through the command line, refusals that
// leave the project file untouched, and rows the editor's check refuses.
#include "TableProjects.h"
#include "common/CliRun.h"
#include "common/TestEnv.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using kt::test::TestEnv;

namespace
{

using Run = kt::test::CliRun;
using kt::test::runCli;

// A project folder holding ParGen.xml and the given file.
struct Project {
    // tmp must stay the first member: home and dir take their paths from it, and members are
    // initialised in the order they are declared. Its destructor removes the whole tree, so each
    // test cleans up when its Project goes out of scope.
    QTemporaryDir tmp;
    QString home = tmp.path() + "/home";
    QString dir = tmp.path() + "/P";
    // home lies beside P, not in it, so P holds ParGen.xml and at most one table file. With a null
    // name bytes is ignored and P holds ParGen.xml alone.
    Project(const char *name = nullptr, const QByteArray &bytes = {})
    {
        QDir().mkpath(home);
        QDir().mkpath(dir);
        TestEnv::writeFile(dir + "/ParGen.xml", kt::test::kParGen);
        if (name)
            TestEnv::writeFile(file(name), bytes);
    }
    QString file(const char *name) const { return dir + u'/' + QLatin1String(name); }
    // Puts --home straight after the subcommand, so the first element of args must be that
    // subcommand. {"export", dir, "receive"} runs as csv export --home <home> <dir> receive, which
    // keeps the run on the temporary home.
    Run csv(const QStringList &args) const
    {
        return runCli(QStringList{"csv"} + args.mid(0, 1) + QStringList{"--home", home} + args.mid(1));
    }
};

} // namespace

// The slots share no state: each one that needs a project builds its own, so they can run singly
// or in any order.
class TestCliCsv : public QObject
{
    Q_OBJECT
private slots:
    void listsTheTables()
    {
        const Run r = runCli({"csv", "--help"});
        QCOMPARE(r.exitCode, 0);
        // The newline put before each entry ties it to the start of a line, while its end stays
        // open, so the help may add text after the file name. The entry doubles as the failure
        // message and names the one that is absent.
        for (const char *line :
             {"  dali: DALI_Access.xml", "  receive: CAN_Rec_Frames.xml", "  transmit: CAN_Send_Frames.xml",
              "  modbus-tcp-read: ModbusTCPM_SetAccess.xml", "  modbus-tcp-write: ModbusTCPM_SetAccess.xml",
              "  modbus-read: ModbusM_SetAccess.xml", "  modbus-write: ModbusM_SetAccess.xml",
              "  bacnet: BACnet_Master_Access.xml", "  snmp-read: SNMP_Trap.xml", "  snmp-write: SNMP_Trap.xml",
              "  dmx: DMX_Default_Values.xml"})
            QVERIFY2(r.out.contains(QLatin1String("\n") + QLatin1String(line)), line);
        // Newlines at both ends pin the full column list and its order. The star stands on COBID,
        // the column an import of this table cannot do without.
        QVERIFY(r.out.contains("\n    Enable, COBID*, CAN_Type, Dim, TimeOut, Byte1, Byte2, Byte3, Byte4, Byte5, "
                               "Byte6, Byte7, Byte8, Mnemonic\n"));
        QVERIFY(r.out.contains("\n    Enable, Slave_ID*, Type, Address, NPoint, PollTime, OnChange, OnCMD, "
                               "MaxError, Position, Bit, Swap, Mnemonic\n"));
        // A call that cannot be carried out as given exits with 2, whereas the refused imports
        // further down exit with 1.
        QCOMPARE(runCli({"csv", "export", "/nowhere", "colours"}).exitCode, 2);
    }

    void exportsToStandardOutput()
    {
        // Index 1 has to be the entry that holds the receive table. The summary, append and check
        // tests rely on the same position, so reordering projectFiles() breaks them all.
        const kt::test::ProjectFile f = kt::test::projectFiles().at(1);
        Project p(f.name, f.bytes);
        // No output path follows the table name, and that sends the CSV to standard output.
        const Run r = p.csv({"export", "--delimiter", ";", p.dir, "receive"});
        QCOMPARE(r.exitCode, 0);
        // The raw bytes are compared so that the CR LF line ends count. In the first row Byte3 to
        // Byte8 are empty cells, and the quotes inside the Mnemonic are doubled. In the second,
        // a;b is quoted because it contains the chosen delimiter.
        QCOMPARE(r.outBytes,
                 QByteArray("Enable;COBID;CAN_Type;Dim;TimeOut;Byte1;Byte2;Byte3;Byte4;Byte5;Byte6;Byte7;Byte8;"
                            "Mnemonic\r\n"
                            "Y;0x181;2.0A (11 bits);2;1000;0;1;;;;;;;\" hall, \"\"north\"\" \"\r\n"
                            "N;$1FFFFFFF;2.0B (29 bits);8;0;None;131;2;3;4;5;6;7;\"a;b\"\r\n"));
    }

    // Through the command line: export every page, remove the file, import
    // the pages again: the same file byte for byte.
    void roundTrip_data()
    {
        QTest::addColumn<int>("index");
        int i = 0;
        // The data row carries only the position in projectFiles(), and roundTrip() looks the
        // entry up again by it.
        for (const kt::test::ProjectFile &f : kt::test::projectFiles())
            QTest::newRow(f.name) << i++;
    }
    void roundTrip()
    {
        QFETCH(int, index);
        const kt::test::ProjectFile f = kt::test::projectFiles().at(size_t(index));
        Project p(f.name, f.bytes);
        QStringList texts;
        // One project file can hold several tables, as the Modbus ones do with read and write, so
        // each table gets a CSV of its own, kept outside P.
        for (const char *t : f.tables) {
            const QString out = p.tmp.path() + u'/' + QLatin1String(t) + ".csv";
            const Run r = p.csv({"export", p.dir, QLatin1String(t), out});
            QCOMPARE(r.exitCode, 0);
            // With an output path given, standard output carries a report instead of the CSV.
            QVERIFY2(r.out.startsWith(QStringLiteral("Table %1: ").arg(QLatin1String(t))), qPrintable(r.out));
            texts << out;
        }
        // Without this removal the imports could leave old content in place and the final
        // comparison would prove nothing.
        QVERIFY(QFile::remove(p.file(f.name)));
        // The first import has to create the file, and each later one has to keep the pages
        // imported before it. texts was filled in the order of f.tables, so the same index pairs a
        // table with its CSV.
        for (size_t i = 0; i < f.tables.size(); ++i) {
            const Run r = p.csv({"import", p.dir, QLatin1String(f.tables[i]), texts.at(qsizetype(i))});
            QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
            QVERIFY(r.out.endsWith(QStringLiteral("Written: %1\n").arg(QDir::toNativeSeparators(p.file(f.name)))));
        }
        QCOMPARE(TestEnv::readFile(p.file(f.name)), f.bytes);
    }

    void summary()
    {
        const kt::test::ProjectFile f = kt::test::projectFiles().at(1);
        Project p(f.name, f.bytes);
        const QString csv = p.tmp.path() + "/in.csv";
        // The semicolon is recognised without a --delimiter option. The last line has only empty
        // cells, so it becomes the skipped row of the summary and not a fourth rule.
        QVERIFY(TestEnv::writeFile(csv, "COBID;Dim;Byte1\r\n0x10;1;5\r\n0x11;1;6\r\n0x12;1;7\r\n;;\r\n"));
        const Run r = p.csv({"import", p.dir, "receive", csv});
        // Standard error is compared first, so a refused import shows its reason in the test log.
        QCOMPARE(r.err, QString());
        // The whole output is fixed, order included. The text names 3 of the 14 columns, so the
        // other 11 are listed as filled in, CAN_Type among them, and that leads to one warning for
        // each of the three rows.
        QCOMPARE(r.out, QStringLiteral("Table receive: 3 rows imported, replacing the 2 rows it held.\n"
                                       "Columns not in the text took the values of a loaded file: Enable, "
                                       "CAN_Type, TimeOut, Byte2, Byte3, Byte4, Byte5, Byte6, Byte7, Byte8, "
                                       "Mnemonic.\n"
                                       "Skipped: 1 rows at the end have an empty COBID, so the file will not hold "
                                       "them.\n"
                                       "Written: %1\n"
                                       // the check's warnings after the summary: no Type was given
                                       "CAN_Rec_Frames.xml: warning: row 1, Type: Type not chosen: compiled as 11-bit\n"
                                       "CAN_Rec_Frames.xml: warning: row 2, Type: Type not chosen: compiled as 11-bit\n"
                                       "CAN_Rec_Frames.xml: warning: row 3, Type: Type not chosen: compiled as 11-bit\n")
                            .arg(QDir::toNativeSeparators(p.file(f.name))));
        // Warnings alone do not make the import fail.
        QCOMPARE(r.exitCode, 0);
    }

    // --append: the rules the file held stay first, the text's rules follow.
    void appendKeepsTheRules()
    {
        const kt::test::ProjectFile f = kt::test::projectFiles().at(1);
        Project p(f.name, f.bytes);
        const QString csv = p.tmp.path() + "/in.csv";
        QVERIFY(TestEnv::writeFile(csv, "COBID;Dim;Byte1\r\n0x10;1;5\r\n0x11;1;6\r\n"));
        const Run r = p.csv({"import", "--append", p.dir, "receive", csv});
        QCOMPARE(r.err, QString());
        // The file holds two rows, so the two new ones land in rows 3 and 4.
        QVERIFY2(r.out.startsWith(QStringLiteral("Table receive: 2 rows appended in its empty rows (3 .. 4), keeping "
                                                 "the 2 rows it held.\n")),
                 qPrintable(r.out));
        QCOMPARE(r.exitCode, 0);
        const QString saved = QString::fromUtf8(TestEnv::readFile(p.file(f.name)));
        QStringList cobIds;
        // The leading space makes the pattern match the whole attribute name, not the tail of a
        // longer one. Matches come in file order, which is what the comparison needs.
        const QRegularExpression cob(QStringLiteral(" COBID=\"([^\"]*)\""));
        for (const auto &m : cob.globalMatch(saved))
            cobIds << m.captured(1);
        // The old values must also keep their spelling, such as the $ form of the second one.
        QCOMPARE(cobIds, (QStringList{"0x181", "$1FFFFFFF", "0x10", "0x11"}));
    }

    // Every refusal: the reason with its line, exit 1, the file as it was.
    void refusalsLeaveTheFile_data()
    {
        // reason is the text expected right after the CSV's path and a colon. Only the start of
        // the message is compared, so a row may leave out its tail.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unknown column") << "receive" << QByteArray("COBID,Colour\n0x1,red\n")
                                        << "line 1: unknown column 'Colour'";
        QTest::newRow("repeated column") << "receive" << QByteArray("COBID,COBID\n")
                                         << "line 1: column 'COBID' is "
                                            "named twice";
        QTest::newRow("missing key") << "receive" << QByteArray("Enable,Dim\nY,8\n")
                                     << "line 1: the key column 'COBID' is missing";
        QTest::newRow("too many rows") << "dmx" << QByteArray("Default_Value\n1\n2\n3\n4\n5\n")
                                       << "line 6: more rows than the table dmx holds";
        QTest::newRow("too long") << "snmp-write" << QByteArray("Community_Name\nabcdefghijklmnopq\n")
                                  << "line 2: column Community_Name: 'abcdefghijklmnopq' has 17 characters";
        QTest::newRow("broken quote") << "receive" << QByteArray("COBID,Mnemonic\r\n0x1,a\"b\r\n")
                                      << "line 2: broken quote: a quote inside a cell that does not begin with one";
        // Empty bytes tell the test to write no CSV at all, so an empty file cannot be tested
        // through this column.
        QTest::newRow("no such file") << "receive" << QByteArray() << "cannot be read (no such file)";
    }
    void refusalsLeaveTheFile()
    {
        QFETCH(QString, table);
        QFETCH(QByteArray, csv);
        QFETCH(QString, reason);
        // Guards against a table name that matches no project file: the loops would then check
        // nothing and the row would pass.
        bool found = false;
        for (const kt::test::ProjectFile &f : kt::test::projectFiles())
            for (const char *t : f.tables)
                if (table == QLatin1String(t)) {
                    Project p(f.name, f.bytes);
                    const QString in = p.tmp.path() + "/in.csv";
                    if (!csv.isEmpty())
                        QVERIFY(TestEnv::writeFile(in, csv));
                    const Run r = p.csv({"import", p.dir, table, in});
                    QCOMPARE(r.exitCode, 1);
                    // The path is expected with the platform's own separators, so it is converted
                    // before the comparison.
                    QVERIFY2(r.err.startsWith(QDir::toNativeSeparators(in) + QStringLiteral(": ") + reason),
                             qPrintable(r.err));
                    QVERIFY(r.err.endsWith("Nothing was written.\n"));
                    QCOMPARE(r.out, QString());
                    QCOMPARE(TestEnv::readFile(p.file(f.name)), f.bytes);
                    // The two files are ParGen.xml and the table file, so a refused import may not
                    // leave a temporary or backup file in the folder.
                    QCOMPARE(QDir(p.dir).entryList(QDir::Files).size(), 2);
                    found = true;
                }
        QVERIFY(found);
    }

    // Rows the editor's OK would refuse: every problem as `check --all`
    // prints it for the same rows, exit 1, nothing written.
    void rowsTheCheckRefuses()
    {
        const kt::test::ProjectFile f = kt::test::projectFiles().at(1);
        Project p(f.name, f.bytes);
        const QString in = p.tmp.path() + "/in.csv";
        // Row 1 asks for 9 data bytes where a classic CAN frame carries at most 8. Row 2 has
        // 0x800, one above 0x7FF, the highest 11-bit identifier. Row 3 is valid and must produce
        // no line.
        QVERIFY(TestEnv::writeFile(in, "COBID,CAN_Type,Dim,Byte1\n0x10,2.0A (11 bits),9,1\n0x800,2.0A (11 bits),1,"
                                       "2\n0x12,2.0B (29 bits),1,0\n"));
        const Run r = p.csv({"import", p.dir, "receive", in});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(TestEnv::readFile(p.file(f.name)), f.bytes);

        // The same rules in a file of their own, checked.
        Project q("CAN_Rec_Frames.xml",
                  "<Receive_Frames>"
                  "<row Enable=\"Y\" COBID=\"0x10\" CAN_Type=\"2.0A (11 bits)\" Dim=\"9\" TimeOut=\"0\" Byte1=\"1\"/>"
                  "<row Enable=\"Y\" COBID=\"0x800\" CAN_Type=\"2.0A (11 bits)\" Dim=\"1\" TimeOut=\"0\" "
                  "Byte1=\"2\"/>"
                  "<row Enable=\"Y\" COBID=\"0x12\" CAN_Type=\"2.0B (29 bits)\" Dim=\"1\" TimeOut=\"0\" "
                  "Byte1=\"0\"/></Receive_Frames>");
        // The CSV above leaves out Enable and TimeOut, so the XML of q spells them out as Y and 0
        // to describe the same rules.
        const Run check = runCli({"check", "--all", "--home", q.home, q.dir});
        QCOMPARE(check.exitCode, 1);
        QStringList expected = check.out.split(u'\n', Qt::SkipEmptyParts);
        // Keeps only the problems tied to a row of this file. Warnings drop out too, because in
        // them the word warning stands between the file name and the row.
        expected.removeIf([](const QString &l) { return !l.startsWith("CAN_Rec_Frames.xml: row"); });
        // Fixes the number of problems, so the next comparison cannot pass on two empty lists.
        QCOMPARE(expected.size(), 2);
        // These problems go to standard output and must be all that is there, unlike the refusals
        // above, which leave it empty and report on standard error.
        QCOMPARE(r.out.split(u'\n', Qt::SkipEmptyParts), expected);
        QVERIFY(r.err.contains("nothing was written"));
    }
};

// Runs the tests without a GUI application, so no display is needed. The moc file has to be
// included after the class, because Q_OBJECT is used in a source file.
QTEST_GUILESS_MAIN(TestCliCsv)
#include "test_cli_csv.moc"
