// kt40318-cli check --all: every problem of every file, one line each, the
// first one the message plain `check` prints; check only reads; the command
// list without arguments and with --help.
#include "common/CliRun.h"
#include "common/TestEnv.h"

#include <QDirIterator>
#include <QProcess>
#include <QTest>

using kt::test::TestEnv;

namespace
{

// Filled by position in runCli(), so the member order matters. The exit code starts at -1, a value
// no test here expects.
struct Run {
    int exitCode = -1;
    QStringList out;
    QString err;
};

// A run with its standard output as lines, empty ones left out.
Run runCli(const QStringList &args)
{
    // The qualified name is needed: a plain runCli(args) could pick this function itself and
    // recurse.
    const kt::test::CliRun r = kt::test::runCli(args);
    // Dropping empty parts removes the one after the final newline, so out.size() is the number of
    // printed lines that hold text. Standard error stays one string, and help() splits it itself.
    return {r.exitCode, r.out.split(u'\n', Qt::SkipEmptyParts), r.err};
}

// Every file and folder under `dir` with the bytes of each file.
QMap<QString, QByteArray> snapshot(const QString &dir)
{
    QMap<QString, QByteArray> out;
    // Hidden entries are included, so a dot file left behind would show up too.
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Folders get a fixed mark instead of bytes, so a new empty folder also changes the map.
        // The keys are paths that begin with the given folder: only snapshots of the same folder
        // can be compared.
        out.insert(path, it.fileInfo().isFile() ? TestEnv::readFile(path) : QByteArray("<dir>"));
    }
    return out;
}

// Builds one 11-bit receive rule without byte cells, which the check accepts. The arguments go
// into the XML unescaped, so they must not contain quotes or markup characters.
QByteArray canRecRow(const char *enable, const char *cob, const char *dim)
{
    return QByteArray("<row Enable=\"") + enable + "\" COBID=\"" + cob + "\" CAN_Type=\"2.0A (11 bits)\" Dim=\"" + dim +
           "\" TimeOut=\"0\"/>";
}

// A valid read rule that all_data() varies with replace(). Those calls look for exact text such as
// Slave_ID="1" or Swap="N" with its trailing space; if the spelling changes here, they find
// nothing and the row silently stays valid.
const QByteArray kTcpRow = "<row Enable=\"Y\" IP_Address=\"127.0.0.1\" Port=\"502\" Slave_ID=\"1\" "
                           "Type=\"Coil Status\" Address=\"0\" NPoint=\"1\" PollTime=\"1\" MaxError=\"0\" "
                           "Position=\"0\" Bit=\"0\" Swap=\"N\" Mnemonic=\"\"/>";

} // namespace

class TestCliCheckAll final : public QObject
{
    Q_OBJECT
private slots:
    void all_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        // The first entry also decides what plain check must print, see all().
        QTest::addColumn<QStringList>("lines"); // every line printed for the file, in order
        QTest::addColumn<int>("exitCode");

        // Rows 2 and 3 fail, row 4 is disabled, row 6 ends the rules in use so
        // row 7 is never visited.
        QTest::newRow("CAN receive, several rows")
            << QStringLiteral("CAN_Rec_Frames.xml")
            << QByteArray("<Receive_Frames>" + canRecRow("Y", "1", "1") + canRecRow("Y", "5000", "1") +
                          canRecRow("Y", "2", "9") + canRecRow("N", "3", "0") + canRecRow("Y", "4", "8") +
                          canRecRow("Y", "", "1") + canRecRow("Y", "9999", "1") + "</Receive_Frames>")
            << QStringList{"CAN_Rec_Frames.xml: row 2, CobID: Error row 2!! CobID must be between 0 and 2047",
                           "CAN_Rec_Frames.xml: row 3, Dimension: Error row 3!! Dimension must be between 1 and 8",
                           "CAN_Rec_Frames.xml: warning: row 6, CobID: 1 rule below the empty row 6 will not be saved"}
            << 1;
        // 256 is one above the limit and "x" is no number; both give the same message. Rows 1 and
        // 3 are valid but still counted, so the failures are rows 2 and 4.
        QTest::newRow("DMX values")
            << QStringLiteral("DMX_Default_Values.xml")
            << QByteArray("<DMX_Default_Values><Row Default_Value=\"1\" Mnemonic=\"\"/>"
                          "<Row Default_Value=\"256\" Mnemonic=\"a\"/><Row Default_Value=\"7\" Mnemonic=\"\"/>"
                          "<Row Default_Value=\"x\" Mnemonic=\"\"/></DMX_Default_Values>")
            << QStringList{"DMX_Default_Values.xml: row 2, Default Value: Error row 2!! Default Value must be "
                           "between 0 and 255",
                           "DMX_Default_Values.xml: row 4, Default Value: Error row 4!! Default Value must be "
                           "between 0 and 255"}
            << 1;
        // The read table is visited before the write table.
        QTest::newRow("Modbus TCP, both tables")
            << QStringLiteral("ModbusTCPM_SetAccess.xml")
            << QByteArray("<PROFINET_Master_to_Modbus_TCP_Master><Modbus_Read>" + kTcpRow +
                          QByteArray(kTcpRow).replace("Slave_ID=\"1\"", "Slave_ID=\"0\"") +
                          "</Modbus_Read><Modbus_Write>" +
                          QByteArray(kTcpRow)
                              .replace("127.0.0.1", "127.0.0.1.1")
                              .replace("Swap=\"N\" ", "Swap=\"N\" OnChange=\"N\" ") +
                          "</Modbus_Write></PROFINET_Master_to_Modbus_TCP_Master>")
            << QStringList{"ModbusTCPM_SetAccess.xml: row 2, Slave ID: Error row 2!! [Modbus Read] Slave ID must be "
                           "between 1 and 247",
                           "ModbusTCPM_SetAccess.xml: row 1, Slave IP Address: Error row 1!! [Modbus Write] Slave IP "
                           "Address must be a valid TCP IP Address (Ex. 192.168.1.125)"}
            << 1;
        // A rule without a Type compiles as 11 bits: an error above 2047, a
        // warning below; a row's every failing cell is listed.
        QTest::newRow("CAN receive, Type not chosen, every cell")
            << QStringLiteral("CAN_Rec_Frames.xml")
            << QByteArray("<Receive_Frames>"
                          "<row Enable=\"Y\" COBID=\"0x18FF0002\" CAN_Type=\"\" Dim=\"0\" TimeOut=\"0\"/>"
                          "<row Enable=\"Y\" COBID=\"0x181\" CAN_Type=\"\" Dim=\"1\" TimeOut=\"0\"/>"
                          "</Receive_Frames>")
            << QStringList{"CAN_Rec_Frames.xml: row 1, Type: Error row 1!! Type not chosen: a CobID above 2047 needs "
                           "2.0B (29 bits)",
                           "CAN_Rec_Frames.xml: row 1, Dimension: Error row 1!! Dimension must be between 1 and 8",
                           "CAN_Rec_Frames.xml: warning: row 2, Type: Type not chosen: compiled as 11-bit"}
            << 1;
        // 4096 does not fit 11 bits. On change is "Y", so the rule is sent and adds no warning,
        // and Time 0 is harmless while On timer is "N".
        QTest::newRow("CAN transmit, Type not chosen")
            << QStringLiteral("CAN_Send_Frames.xml")
            << QByteArray("<Transmit_Frames>"
                          "<row Enable=\"Y\" COBID=\"4096\" CAN_Type=\"\" Dim=\"1\" OnChange=\"Y\" OnCMD=\"N\" "
                          "OnTimer=\"N\" Time=\"0\" Byte1=\"0\"/>"
                          "</Transmit_Frames>")
            << QStringList{"CAN_Send_Frames.xml: row 1, Type: Error row 1!! Type not chosen: a CobID above 2047 needs "
                           "2.0B (29 bits)"}
            << 1;
        // More rules than the table keeps: the note of the whole file comes
        // first, in plain check too.
        QByteArray manyRows;
        // The identifiers 1 to 513 are all different and below 2048, so no rule has a problem of
        // its own. The 513th row alone takes the file over the limit of 512, and that is enough
        // for exit code 1.
        for (int i = 1; i <= 513; ++i)
            manyRows += canRecRow("Y", QByteArray::number(i).constData(), "1");
        QTest::newRow("CAN receive, more rules than the table")
            << QStringLiteral("CAN_Rec_Frames.xml") << QByteArray("<Receive_Frames>" + manyRows + "</Receive_Frames>")
            << QStringList{"CAN_Rec_Frames.xml: The Receive CAN Frames file holds more than 512 rules: only the first "
                           "512 were loaded, and OK will save only these 512"}
            << 1;
        // A file without problems still gets one line, "OK", under --all.
        QTest::newRow("clean file") << QStringLiteral("CAN_Rec_Frames.xml")
                                    << QByteArray("<Receive_Frames>" + canRecRow("Y", "1", "1") + "</Receive_Frames>")
                                    << QStringList{"CAN_Rec_Frames.xml: OK"} << 0;
    }

    void all()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QFETCH(int, exitCode);
        TestEnv env;
        const QString project = env.openProject();
        QVERIFY(TestEnv::writeFile(project + u'/' + file, bytes));

        const Run r = runCli({"check", "--all", "--home", env.home.path(), project});
        // Compares the complete output, so a second line for the same cell or a line for another
        // file would fail too.
        QCOMPARE(r.out, lines);
        QCOMPARE(r.exitCode, exitCode);

        // Plain check prints the first problem's message, as the editor shows it.
        const Run plain = runCli({"check", "--home", env.home.path(), project});
        QCOMPARE(plain.exitCode, exitCode);
        // Plain check stops at one line, however many --all lists.
        QCOMPARE(plain.out.size(), 1);
        const QString first = lines.first();
        // Cuts the place out of the --all line. "CAN_Rec_Frames.xml: row 2, CobID: Error row 2!!
        // ..." becomes "CAN_Rec_Frames.xml: Error row 2!! ...". Lines without that part, the OK
        // line and the note of the whole file, are the same in both modes. This works only while
        // the first expected line is no warning, because plain check prints none.
        const qsizetype cut = first.indexOf(QStringLiteral(": Error row "));
        const QString expected = cut < 0 ? first : file + first.mid(cut);
        QCOMPARE(plain.out.first(), expected);
    }

    void warnings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        // 7 and 0x7 are the same number, and the message quotes the later spelling. Row 4 is
        // disabled yet counts as a rule that would be lost, since an empty row ends the table for
        // every rule below it.
        QTest::newRow("identifier twice, a rule past the empty row")
            << QByteArray("<Receive_Frames>" + canRecRow("Y", "7", "1") + canRecRow("Y", "0x7", "1") +
                          canRecRow("Y", "", "1") + canRecRow("N", "9", "1") + "</Receive_Frames>")
            << QStringList{"CAN_Rec_Frames.xml: warning: row 2, CobID: Rows 1 and 2 use the same identifier 0x7 "
                           "(2.0A (11 bits))",
                           "CAN_Rec_Frames.xml: warning: row 3, CobID: 1 rule below the empty row 3 will not be saved"};
        // A disabled rule is left out of the search for shared identifiers, so even --all reports
        // the file as OK.
        QTest::newRow("the same identifier on a disabled rule")
            << QByteArray("<Receive_Frames>" + canRecRow("Y", "7", "1") + canRecRow("N", "7", "1") +
                          "</Receive_Frames>")
            << QStringList{"CAN_Rec_Frames.xml: OK"};
    }

    // Warnings alone: printed after the file name, the exit code stays 0, and
    // plain check does not print them.
    void warnings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        TestEnv env;
        const QString project = env.openProject();
        // Unlike in all(), the project folder is not put in front: the name already leads to the
        // file in the opened project. Keep this after openProject().
        QVERIFY(TestEnv::writeFile(CAN_Rec_Frames_File, bytes));
        const Run r = runCli({"check", "--all", "--home", env.home.path(), project});
        QCOMPARE(r.out, lines);
        QCOMPARE(r.exitCode, 0);
        const Run plain = runCli({"check", "--home", env.home.path(), project});
        // The same file that gives warnings under --all is plainly OK here.
        QCOMPARE(plain.out, QStringList{"CAN_Rec_Frames.xml: OK"});
        QCOMPARE(plain.exitCode, 0);
    }

    // A file that cannot be read is one problem of the whole file, printed
    // as plain check prints it.
    void unreadableFile()
    {
        TestEnv env;
        const QString project = env.openProject();
        // The row element is never closed, so the end tag does not match and the XML cannot be
        // parsed.
        QVERIFY(TestEnv::writeFile(CAN_Send_Frames_File, "<Transmit_Frames><row COBID=\"1\"></Transmit_Frames>"));
        const Run r = runCli({"check", "--all", "--home", env.home.path(), project});
        const Run plain = runCli({"check", "--home", env.home.path(), project});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out.size(), 1);
        QVERIFY(r.out.first().startsWith(QStringLiteral("CAN_Send_Frames.xml: The file ")));
        // A problem of the whole file has no place in the table, so the line must not name a row
        // or column.
        QVERIFY(!r.out.first().contains(QStringLiteral(", row ")));
        QCOMPARE(r.out, plain.out);
    }

    // check only reads: no folder appears in the tool's home, nothing in the
    // project folder changes, with or without --all.
    void readsOnly()
    {
        // Two bare temporary folders instead of a TestEnv, so the home starts out empty and
        // whatever appears in it comes from the tool. Both are deleted when the test ends.
        QTemporaryDir home;
        QTemporaryDir project;
        // Identifier 5000 is too high for 11 bits, so both runs go through the failing path and
        // end with exit code 1.
        QVERIFY(TestEnv::writeFile(project.filePath(QStringLiteral("CAN_Rec_Frames.xml")),
                                   "<Receive_Frames>" + canRecRow("Y", "5000", "1") + "</Receive_Frames>"));
        QVERIFY(TestEnv::writeFile(project.filePath(QStringLiteral("ParGen.xml")), "<Par_Gen/>"));
        // Taken once, after the last file is written and before the first run. Both runs are
        // compared with it, so a change made by either one is noticed.
        const auto before = snapshot(project.path());
        for (const QStringList &extra : {QStringList{}, QStringList{QStringLiteral("--all")}}) {
            const Run r = runCli(QStringList{"check"} + extra + QStringList{"--home", home.path(), project.path()});
            QCOMPARE(r.exitCode, 1);
            // Looks at the home after each run, hidden entries included; a settings folder
            // starting with a dot would count as a change.
            QVERIFY(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
            QCOMPARE(snapshot(project.path()), before);
        }
    }

    void help_data()
    {
        // Asking for help is a success: exit code 0, text on standard output. A missing or unknown
        // command is a usage error: exit code 2, the same list on standard error.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("onStdout");
        QTest::newRow("no arguments") << QStringList{} << 2 << false;
        QTest::newRow("--help") << QStringList{"--help"} << 0 << true;
        QTest::newRow("unknown command") << QStringList{"nonsense"} << 2 << false;
    }

    // Every command is listed with a one-line usage.
    void help()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(bool, onStdout);
        const Run r = runCli(args);
        QCOMPARE(r.exitCode, exitCode);
        // Only the expected stream is searched, so a list printed to the other one fails the test.
        const QStringList text = onStdout ? r.out : r.err.split(u'\n', Qt::SkipEmptyParts);
        for (const char *cmd : {"strings", "check", "compile", "dump", "gsdml", "mib"}) {
            // Matches lines that begin with two spaces, the command and another space. The last
            // space keeps a longer name with the same beginning from being counted.
            const QString start = QStringLiteral("  ") + QLatin1String(cmd) + u' ';
            const auto found =
                std::count_if(text.begin(), text.end(), [&](const QString &l) { return l.startsWith(start); });
            // Exactly one line per command: 0 means it is not listed, 2 that it is listed twice.
            // The failure message is the command name, since the loop gives no other hint.
            QVERIFY2(found == 1, cmd);
        }
        QVERIFY(text.join(u'\n').contains(QStringLiteral("check [--all] [--home DIR] PROJECT_DIR")));
    }
};

QTEST_GUILESS_MAIN(TestCliCheckAll)
#include "test_cli_check_all.moc"
