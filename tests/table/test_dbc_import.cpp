// CAN databases imported as CAN rules: through `kt40318-cli dbc import` into
// the receive and transmit files (written out by hand), the choice of
// messages, the start position, every refusal leaving the file untouched,
// and the empty rows the rules go into.
#include "table/DbcImport.h"

#include "can/CanFrameFiles.h"
#include "common/CliRun.h"
#include "common/TestEnv.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using kt::test::TestEnv;

namespace
{

const QString kDbc = QStringLiteral(KT_FIXTURES "/dbc/");

using Run = kt::test::CliRun;
using kt::test::runCli;

// One receive rule as the file holds it: bytes 1 .. dim from `first`.
QByteArray recRow(const char *cob, bool ext, int dim, int first, const char *name)
{
    // Positions count up from `first` for as many bytes as the rule has, and the other byte cells
    // stay present but empty. With dim 2 and first 6, Byte1 is "6", Byte2 is "7" and Byte3 to
    // Byte8 are "". Attribute order matters, since files are compared byte for byte.
    QByteArray row = QByteArray("<row Enable=\"Y\" COBID=\"") + cob + "\" CAN_Type=\"" +
                     (ext ? "2.0B (29 bits)" : "2.0A (11 bits)") + "\" Dim=\"" + QByteArray::number(dim) +
                     "\" TimeOut=\"0\"";
    for (int k = 1; k <= 8; ++k)
        row += " Byte" + QByteArray::number(k) + "=\"" + (k <= dim ? QByteArray::number(first + k - 1) : "") + "\"";
    return row + " Mnemonic=\"" + name + "\"/>";
}

// Closes a receive file, the version comment included. Tests put it after the rows they build, so
// it has to match the end of the written file exactly.
const QByteArray kRecEnd = "</Receive_Frames><!--SW_VERSION = 1.000-->";

} // namespace

// The first two tests drive the command line program and look at files, output and exit code. The
// last one calls the planning and writing functions directly on a table page, where gaps between
// rules are easy to set up.
class TestDbcImport : public QObject
{
    Q_OBJECT
private slots:
    void imports_data()
    {
        QTest::addColumn<QString>("table");
        // Placed between the home directory and the positional arguments. --only takes decimal and
        // hex identifiers in one list, so "2047, 0x1FFFFFFF" picks 0x7FF as well; the messages of
        // limits.dbc that cannot be imported then do no harm, because they are not chosen.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("dbc");
        QTest::addColumn<QByteArray>("before"); // the file before, empty: none
        QTest::addColumn<QByteArray>("after");
        // Everything printed before the "Written:" line. The position range follows from the
        // message lengths: vehicle.dbc has 8, 4, 8, 2 and 1 bytes, 23 together, so the rules take
        // positions 0 to 22 without gaps.
        QTest::addColumn<QString>("summary");

        // Standard and extended identifiers, a multiplexed message, a
        // comment over lines holding quotes, semicolons and a line like a
        // BO_, value tables, attribute definitions, the pseudo-message, and a
        // name longer than any Mnemonic cell shows (the column has no limit:
        // it stays whole).
        QTest::newRow("every message into receive")
            << "receive" << QStringList() << "vehicle.dbc" << QByteArray()
            << QByteArray("<Receive_Frames>"
                          "<row Enable=\"Y\" COBID=\"0x100\" CAN_Type=\"2.0A (11 bits)\" Dim=\"8\" TimeOut=\"0\" "
                          "Byte1=\"0\" Byte2=\"1\" Byte3=\"2\" Byte4=\"3\" Byte5=\"4\" Byte6=\"5\" Byte7=\"6\" "
                          "Byte8=\"7\" Mnemonic=\"LampCommand\"/>"
                          "<row Enable=\"Y\" COBID=\"0x18FEF1FE\" CAN_Type=\"2.0B (29 bits)\" Dim=\"4\" "
                          "TimeOut=\"0\" Byte1=\"8\" Byte2=\"9\" Byte3=\"10\" Byte4=\"11\" Byte5=\"\" Byte6=\"\" "
                          "Byte7=\"\" Byte8=\"\" Mnemonic=\"LampStatusExtended\"/>"
                          "<row Enable=\"Y\" COBID=\"0x400\" CAN_Type=\"2.0A (11 bits)\" Dim=\"8\" TimeOut=\"0\" "
                          "Byte1=\"12\" Byte2=\"13\" Byte3=\"14\" Byte4=\"15\" Byte5=\"16\" Byte6=\"17\" "
                          "Byte7=\"18\" Byte8=\"19\" Mnemonic=\"MuxedDiagnostics\"/>"
                          "<row Enable=\"Y\" COBID=\"0x7FF\" CAN_Type=\"2.0A (11 bits)\" Dim=\"2\" TimeOut=\"0\" "
                          "Byte1=\"20\" Byte2=\"21\" Byte3=\"\" Byte4=\"\" Byte5=\"\" Byte6=\"\" Byte7=\"\" "
                          "Byte8=\"\" Mnemonic=\"PanelButtonsWithAVeryLongMessageNameForTheMnemonicColumn\"/>"
                          "<row Enable=\"Y\" COBID=\"0x600\" CAN_Type=\"2.0A (11 bits)\" Dim=\"1\" TimeOut=\"0\" "
                          "Byte1=\"22\" Byte2=\"\" Byte3=\"\" Byte4=\"\" Byte5=\"\" Byte6=\"\" Byte7=\"\" "
                          "Byte8=\"\" Mnemonic=\"TrailingMessage\"/>"
                          "</Receive_Frames><!--SW_VERSION = 1.000-->")
            << "Table receive: 5 rules added in rows 1 .. 5.\nPositions 0 .. 22 used.\n"
               "Skipped: line 60: VECTOR__INDEPENDENT_SIG_MSG, the holder of signals that belong to no message.\n";
        // CR LF lines; transmit rules sent on change only; from --start.
        QTest::newRow("transmit from a start")
            << "transmit" << QStringList{"--start", "100"} << "crlf.dbc" << QByteArray()
            << QByteArray("<Transmit_Frames>"
                          "<row Enable=\"Y\" COBID=\"0x123\" CAN_Type=\"2.0A (11 bits)\" Dim=\"2\" OnChange=\"Y\" "
                          "OnCMD=\"N\" OnTimer=\"N\" Time=\"\" Byte1=\"100\" Byte2=\"101\" Byte3=\"\" Byte4=\"\" "
                          "Byte5=\"\" Byte6=\"\" Byte7=\"\" Byte8=\"\" Mnemonic=\"SceneRecall\"/>"
                          "<row Enable=\"Y\" COBID=\"0x18FF0100\" CAN_Type=\"2.0B (29 bits)\" Dim=\"8\" "
                          "OnChange=\"Y\" OnCMD=\"N\" OnTimer=\"N\" Time=\"\" Byte1=\"102\" Byte2=\"103\" "
                          "Byte3=\"104\" Byte4=\"105\" Byte5=\"106\" Byte6=\"107\" Byte7=\"108\" Byte8=\"109\" "
                          "Mnemonic=\"ExtendedRecall\"/>"
                          "</Transmit_Frames><!--SW_VERSION = 1.000-->")
            << "Table transmit: 2 rules added in rows 1 .. 2.\nPositions 100 .. 109 used.\n";
        // After the rules in use, from the first position after the highest
        // one an enabled rule uses (the disabled rule's do not count).
        const QByteArray existing =
            "<Receive_Frames>"
            "<row Enable=\"Y\" COBID=\"0x181\" CAN_Type=\"2.0A (11 bits)\" Dim=\"2\" TimeOut=\"1000\" Byte1=\"4\" "
            "Byte2=\"5\" Byte3=\"\" Byte4=\"\" Byte5=\"\" Byte6=\"\" Byte7=\"\" Byte8=\"\" Mnemonic=\"temp\"/>"
            "<row Enable=\"N\" COBID=\"0x182\" CAN_Type=\"2.0A (11 bits)\" Dim=\"1\" TimeOut=\"0\" Byte1=\"100\" "
            "Byte2=\"\" Byte3=\"\" Byte4=\"\" Byte5=\"\" Byte6=\"\" Byte7=\"\" Byte8=\"\" Mnemonic=\"\"/>"
            "</Receive_Frames><!--SW_VERSION = 1.000-->";
        // The enabled rule uses positions 4 and 5, so the import begins at 6: two bytes take 6 and
        // 7, eight bytes take 8 to 15. Both old rules stay as they are, the disabled one still
        // holding its row, and the new rows go before the closing tag.
        QTest::newRow("after the rules in use")
            << "receive" << QStringList() << "crlf.dbc" << existing
            << existing.left(existing.indexOf("</Receive_Frames>")) + recRow("0x123", false, 2, 6, "SceneRecall") +
                   recRow("0x18FF0100", true, 8, 8, "ExtendedRecall") + kRecEnd
            << "Table receive: 2 rules added in rows 3 .. 4.\nPositions 6 .. 15 used.\n";
        // The messages that can be imported, chosen by identifier.
        QTest::newRow("only two") << "receive" << QStringList{"--only", "2047, 0x1FFFFFFF"} << "limits.dbc"
                                  << QByteArray()
                                  << "<Receive_Frames>" + recRow("0x7FF", false, 8, 0, "LastStandard") +
                                         recRow("0x1FFFFFFF", true, 1, 8, "LastExtended") + kRecEnd
                                  << "Table receive: 2 rules added in rows 1 .. 2.\nPositions 0 .. 8 used.\n"
                                     "Skipped: 4 messages not chosen.\n";
    }
    // Builds a project folder of its own for each row and compares the file that the program
    // leaves there. The table's name decides which of the two frame files is expected.
    void imports()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, options);
        QFETCH(QString, dbc);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(QString, summary);
        QTemporaryDir tmp;
        const QString dir = tmp.path() + "/P";
        QVERIFY(QDir().mkpath(dir));
        const QString file = dir + (table == "receive" ? "/CAN_Rec_Frames.xml" : "/CAN_Send_Frames.xml");
        // An empty "before" means that no file is created, so the import has to make one instead
        // of adding to one.
        if (!before.isEmpty())
            QVERIFY(TestEnv::writeFile(file, before));
        const Run r =
            runCli(QStringList{"dbc", "import", "--home", tmp.path()} + options + QStringList{dir, table, kDbc + dbc});
        // The error text is compared before the exit code, so a failed run shows its reason and
        // not merely a wrong number.
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, summary + "Written: " + QDir::toNativeSeparators(file) + "\n");
        // Compared as raw bytes, so a change in attribute order, spacing or the closing comment
        // fails here too.
        QCOMPARE(TestEnv::readFile(file), after);
    }

    // Refused: every reason with its line, exit 1, the file untouched.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("dbc");
        QTest::addColumn<QStringList>("reasons");
        // All four unsuitable messages are reported in one run, each with its own line. The two
        // valid messages of the file are not imported on their own: one problem refuses the whole
        // import.
        QTest::newRow("lengths 0 and 64, identifiers beyond their format")
            << QStringList() << "limits.dbc"
            << QStringList{"line 5: message EmptyFrame (0x64): length 0; a CAN frame carries 1 to 8 data bytes",
                           "line 7: message FdFrame (0xC8): length 64 is above 8 (a CAN FD frame)",
                           "line 10: message TooWideStandard (0x800): identifier beyond 11 bits (0x7FF) without the "
                           "extended flag",
                           "line 12: message TooWideExtended (0x5FFFFFFF): extended identifier beyond 29 bits "
                           "(0x1FFFFFFF)"};
        // SceneRecall has 2 bytes and still fits at 130 and 131. ExtendedRecall needs 8 more from
        // 132, past the end, so it alone is named while nothing of either is written.
        QTest::newRow("positions beyond the table")
            << QStringList{"--start", "130"} << "crlf.dbc"
            << QStringList{"line 15: message ExtendedRecall (0x18FF0100) would take positions 132 .. 139, beyond "
                           "the table's last position 131"};
        // Positions run from 0 to 131, so 132 is the first value outside. The reason concerns the
        // option and not a message, and so it carries no line number.
        QTest::newRow("start outside") << QStringList{"--start", "132"} << "crlf.dbc"
                                       << QStringList{"start position 132 is outside the table's positions 0 .. 131"};
        QTest::newRow("malformed BO_") << QStringList() << "bad.dbc"
                                       << QStringList{"line 3: malformed BO_ line: expected ':' after the message "
                                                      "name"};
        // An identifier asked for but not found refuses the import; it is not quietly treated as
        // an empty choice.
        QTest::newRow("identifier not in the file")
            << QStringList{"--only", "0x124"} << "crlf.dbc" << QStringList{"no message has the identifier 0x124"};
    }
    // Each case starts from a file holding one rule, so both a changed and an emptied file would
    // be noticed afterwards.
    void refusals()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, dbc);
        QFETCH(QStringList, reasons);
        QTemporaryDir tmp;
        const QString dir = tmp.path() + "/P";
        QVERIFY(QDir().mkpath(dir));
        const QByteArray before = "<Receive_Frames>" + recRow("0x1", false, 1, 0, "keep") + kRecEnd;
        const QString file = dir + "/CAN_Rec_Frames.xml";
        QVERIFY(TestEnv::writeFile(file, before));
        QString path = kDbc + dbc;
        // This database is written on the spot and not taken from the fixtures. Its third line
        // lacks the colon after the name, which makes the reader fail before any import is
        // planned.
        if (dbc == "bad.dbc") {
            path = tmp.path() + "/bad.dbc";
            QVERIFY(TestEnv::writeFile(path, "VERSION \"\"\r\n\r\nBO_ 12 Bad 8 Gateway\r\n"));
        }
        const Run r =
            runCli(QStringList{"dbc", "import", "--home", tmp.path()} + options + QStringList{dir, "receive", path});
        QCOMPARE(r.exitCode, 1);
        // Each reason gets a line of its own beginning with the database's path, and one closing
        // line says that nothing was written. The messages go to the error stream, and standard
        // output stays empty.
        QString expected;
        for (const QString &reason : reasons)
            expected += QDir::toNativeSeparators(path) + ": " + reason + "\n";
        QCOMPARE(r.err, expected + "Nothing was written.\n");
        QCOMPARE(r.out, QString());
        QCOMPARE(TestEnv::readFile(file), before);
        // The folder must hold the table file and nothing else, so a temporary or backup file left
        // behind by the refused import would fail the test.
        QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList{"CAN_Rec_Frames.xml"});
    }

    // The rules go into the rows whose identifier is empty, gaps first; more
    // messages than such rows refuse the import.
    void emptyRows()
    {
        TestEnv env;
        const std::unique_ptr<kt::TableFormat> format = kt::canRecFormat();
        kt::TablePages pages = format->makePages();
        kt::RuleGrid &page = *pages.at(0);
        // Gives each row from 1 on an identifier, so the table is full and the only empty rows are
        // those cleared next.
        for (int r = 1; r < page.RowCount(); ++r)
            page.setCell(kt::Rec_COBID, r, QString::number(r));
        page.setCell(kt::Rec_COBID, 3, QString());
        // Row 3 has text left over but no identifier. It still counts as empty, and the plan
        // counts it as one replaced leftover so that the loss can be reported.
        page.setCell(kt::Rec_Mnemonic, 3, QStringLiteral("left over"));
        // Blanks alone count as an empty identifier. They are not a leftover, so the count below
        // is 1 although two rows are filled.
        page.setCell(kt::Rec_COBID, 7, QStringLiteral("  "));
        const kt::DbcRead read = kt::readDbcFile(kDbc + "crlf.dbc");
        QVERIFY(read.ok());

        kt::DbcImport plan = kt::planDbcImport(page, kt::CanDirection::Receive, read.messages, 0);
        QVERIFY(plan.ok());
        QCOMPARE(plan.rows, (std::vector<int>{3, 7}));
        QCOMPARE(plan.replacedLeftovers, 1);
        // The plan names rows by number, worked out from the page as it was. The page must not
        // change between planning and writing, or rules could land on rows that are no longer
        // empty.
        kt::writeDbcImport(page, plan);
        QCOMPARE(page.cell(kt::Rec_COBID, 3), QStringLiteral("0x123"));
        QCOMPARE(page.cell(kt::Rec_Mnemonic, 3), QStringLiteral("SceneRecall"));
        // The eight byte columns follow one another, so Byte1 plus 7 is the last. SceneRecall
        // takes positions 0 and 1 and ExtendedRecall 2 to 9, so its eighth byte is 9.
        QCOMPARE(page.cell(kt::Rec_Byte1 + 7, 7), QStringLiteral("9"));

        // Row 7 now holds the second imported rule, so clearing row 3 leaves a single empty row
        // for two messages. The plan then refuses both and does not place the one that would fit.
        page.setCell(kt::Rec_COBID, 3, QString());
        plan = kt::planDbcImport(page, kt::CanDirection::Receive, read.messages, 0);
        QCOMPARE(plan.plan.refusals, QStringList{"2 messages chosen, more than the table's empty rows (1)"});
    }
};

// Runs without a display, as the test needs only files, a child process and the table classes.
QTEST_GUILESS_MAIN(TestDbcImport)
#include "test_dbc_import.moc"
