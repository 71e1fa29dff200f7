// kt40318-cli dbc list: one line per message of a CAN database.
#include "common/CliRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// KT_FIXTURES has to be a string literal set by the build: QStringLiteral joins it with "/dbc/" at
// compile time. The closing slash lets a test append a bare file name.
const QString kDir = QStringLiteral(KT_FIXTURES "/dbc/");

using Run = kt::test::CliRun;
using kt::test::runCli;

} // namespace

// Qt Test runs the private slots one by one. They share nothing but kDir, so each can be run alone
// or moved. Most pin whole texts instead of fragments, which makes padding, wording and line ends
// part of what a change to the command has to keep.
class TestCliDbc : public QObject
{
    Q_OBJECT
private slots:
    void listsMessages()
    {
        // Columns are set apart by two spaces on top of their padding: "0x123" has 5 characters,
        // is filled to 10 and followed by 2, giving the 7 blanks before the name. Lengths and
        // signal counts are right-aligned.
        const Run r = runCli({"dbc", "list", kDir + "crlf.dbc"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QString());
        // identifier (10 wide), name (14), length (2), transmitter (7), signals (3)
        QCOMPARE(r.out, QStringLiteral("0x123       SceneRecall      2  Gateway    2\n"
                                       "0x18FF0100  ExtendedRecall   8  Dimmer     1\n"));
    }

    void listsWhatCannotBeImported()
    {
        // The fixture sits on both sides of each limit: 0x7FF is listed plainly and 0x800 gets a
        // reason, 0x1FFFFFFF passes and 0x5FFFFFFF does not, lengths 1 and 8 pass while 0 and 64
        // do not. Messages that cannot be imported still leave the exit code at 0.
        const Run r = runCli({"dbc", "list", kDir + "limits.dbc"});
        QCOMPARE(r.exitCode, 0);
        // Split into lines so that a failure names the first line that differs. The empty last
        // element stands for the text after the final newline, so it also demands that the output
        // ends with one.
        QCOMPARE(
            r.out.split(u'\n'),
            (QStringList{
                "0x64        EmptyFrame        0  Gateway    0  cannot be imported: length 0; a CAN frame "
                "carries 1 to 8 data bytes",
                "0xC8        FdFrame          64  Gateway    1  cannot be imported: length 64 is above 8 (a CAN FD "
                "frame)",
                "0x800       TooWideStandard   8  Gateway    0  cannot be imported: identifier beyond 11 bits "
                "(0x7FF) without the extended flag",
                "0x5FFFFFFF  TooWideExtended   8  Gateway    0  cannot be imported: extended identifier beyond "
                "29 bits (0x1FFFFFFF)",
                "0x7FF       LastStandard      8  Gateway    0",
                "0x1FFFFFFF  LastExtended      1  Gateway    0",
                "",
            }));
    }

    void countsSignalsOfTheFullFixture()
    {
        const Run r = runCli({"dbc", "list", kDir + "vehicle.dbc"});
        QCOMPARE(r.exitCode, 0);
        // Skipping empty parts drops the piece behind the last newline, so the size is the number
        // of messages.
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines.at(2).startsWith("0x400       MuxedDiagnostics "));
        QVERIFY(lines.at(2).endsWith("  8  Dimmer     4"));
        // A name longer than its 14 columns is printed whole and pushes the rest of its line to
        // the right. The three blanks after it are the two separators and the padding of the
        // one-digit length.
        QVERIFY(lines.at(3).contains(" PanelButtonsWithAVeryLongMessageNameForTheMnemonicColumn   2  Panel      1"));
    }

    void refusals()
    {
        QTemporaryDir dir;
        const QString bad = dir.filePath("bad.dbc");
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("VERSION \"\"\r\n\r\nBO_ 100 Lamp: 8\r\n");
        // Closing flushes the buffered bytes, without which the command could read an empty or
        // partial file.
        f.close();
        Run r = runCli({"dbc", "list", bad});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, QString());
        QCOMPARE(r.err, bad + ": line 3: malformed BO_ line: expected the transmitting node after the length\n");

        r = runCli({"dbc", "list", dir.filePath("none.dbc")});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, dir.filePath("none.dbc") + ": cannot be read (no such file)\n");

        // Exit code 2 marks a wrong command line, here a missing file name and below an unknown
        // verb, while a file that cannot be read or parsed gives 1.
        r = runCli({"dbc", "list"});
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.err, QStringLiteral("usage: kt40318-cli dbc list FILE.dbc\n"));
        r = runCli({"dbc", "show", kDir + "crlf.dbc"});
        QCOMPARE(r.exitCode, 2);
    }

    // A project exported and imported back into an empty one gives the same
    // rules (time-outs and sending options excepted: the import gives their
    // defaults); the files written out by hand.
    void exportAndImportBack()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("home"));
        QDir().mkpath(dir.filePath("A"));
        QDir().mkpath(dir.filePath("B"));
        // True only if all bytes were taken. The file closes when the lambda returns, so it is
        // complete before a command reads it.
        const auto write = [](const QString &path, const QByteArray &bytes) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        };
        QVERIFY(write(dir.filePath("A/CAN_Rec_Frames.xml"),
                      "<Receive_Frames><row Enable=\"Y\" COBID=\"0x181\" CAN_Type=\"2.0A (11 bits)\" Dim=\"3\" "
                      "TimeOut=\"0\" Byte1=\"12\" Byte2=\"None\" Byte3=\"130\" Mnemonic=\"Hall &amp; stairs\"/>"
                      "</Receive_Frames>"));
        QVERIFY(write(dir.filePath("A/CAN_Send_Frames.xml"),
                      "<Transmit_Frames><row Enable=\"Y\" COBID=\"0x18FF0002\" CAN_Type=\"2.0B (29 bits)\" "
                      "Dim=\"1\" OnChange=\"Y\" OnCMD=\"N\" OnTimer=\"N\" Time=\"\" Byte1=\"300\" "
                      "Mnemonic=\"\"/></Transmit_Frames>"));
        const QString home = dir.filePath("home"), out = dir.filePath("out.dbc");
        Run r = runCli({"dbc", "export", "--home", home, dir.filePath("A"), out});
        QCOMPARE(r.exitCode, 0);
        // The three signals are the filled byte cells: Byte1 and Byte3 of the received rule, whose
        // Byte2 is "None", and Byte1 of the transmitted one.
        QVERIFY(r.out.startsWith("2 messages written (1 received, 1 transmitted), 3 signals.\n"));
        // out.dbc holds both messages, so --only picks the one that belongs in each table.
        r = runCli({"dbc", "import", "--home", home, "--only", "0x181", dir.filePath("B"), "receive", out});
        QCOMPARE(r.exitCode, 0);
        r = runCli({"dbc", "import", "--home", home, "--only", "0x18FF0002", dir.filePath("B"), "transmit", out});
        QCOMPARE(r.exitCode, 0);
        QFile rec(dir.filePath("B/CAN_Rec_Frames.xml")), send(dir.filePath("B/CAN_Send_Frames.xml"));
        QVERIFY(rec.open(QIODevice::ReadOnly) && send.open(QIODevice::ReadOnly));
        // The comparison covers the whole file: the import writes the unused cells up to Byte8 as
        // empty attributes and adds the version comment, neither of which the handwritten input
        // had.
        QCOMPARE(rec.readAll(),
                 QByteArray("<Receive_Frames><row Enable=\"Y\" COBID=\"0x181\" CAN_Type=\"2.0A (11 bits)\" Dim=\"3\" "
                            "TimeOut=\"0\" Byte1=\"12\" Byte2=\"None\" Byte3=\"130\" Byte4=\"\" Byte5=\"\" "
                            "Byte6=\"\" Byte7=\"\" Byte8=\"\" Mnemonic=\"Hall &amp; stairs\"/>"
                            "</Receive_Frames><!--SW_VERSION = 1.000-->"));
        QCOMPARE(send.readAll(),
                 QByteArray("<Transmit_Frames><row Enable=\"Y\" COBID=\"0x18FF0002\" CAN_Type=\"2.0B (29 bits)\" "
                            "Dim=\"1\" OnChange=\"Y\" OnCMD=\"N\" OnTimer=\"N\" Time=\"\" Byte1=\"300\" "
                            "Byte2=\"\" Byte3=\"\" Byte4=\"\" Byte5=\"\" Byte6=\"\" Byte7=\"\" Byte8=\"\" "
                            "Mnemonic=\"\"/></Transmit_Frames><!--SW_VERSION = 1.000-->"));

        // Nothing to export: exit 1, no file.
        r = runCli({"dbc", "export", "--home", home, dir.filePath("home"), dir.filePath("none.dbc")});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.endsWith(": nothing to export: no enabled CAN rule\nNothing was written.\n"));
        // A refused export must not leave even an empty file behind.
        QVERIFY(!QFile::exists(dir.filePath("none.dbc")));
    }
};

QTEST_GUILESS_MAIN(TestCliDbc)
#include "test_cli_dbc.moc"
