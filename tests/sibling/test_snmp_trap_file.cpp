// SNMP_Trap.xml and its validation: load with defaults, the new-project
// rows, the file written, the row numbering, the character rules, every
// check of the editor's OK and the duplicate descriptions, oversized tables.
#include "sibling/SnmpTrapFile.h"

#include "common/DiskFull.h"
#include "common/TestEnv.h"

#include <QDir>
#include <QTest>

using namespace kt;

namespace
{

// The read and write tables of one test. Both are sized kSnmpRows + 1 because grid row 0 holds the
// column titles, so rule rows run from 1 to kSnmpRows. Loading, checking and saving take the two
// together, since descriptions are compared across both tables.
struct Grids {
    RuleGrid read{kSnmpRows + 1, snmpReadColumns()};
    RuleGrid write{kSnmpRows + 1, snmpWriteColumns()};
};

// A read row element with every attribute; `extra` replaces single values.
QByteArray readRow(int i, const QByteArray &desc, const QByteArray &enable = "Y")
{
    // The description goes into the XML as given, with no escaping, so a caller must pass text
    // that is already valid inside a double-quoted attribute, such as c&quot;d for a quote. The
    // index is zero-based: readRow(2, ...) ends up in grid row 3 when it is the third row of the
    // file. The other values satisfy the editor's checks, so only the description or Enable can
    // make the row fail.
    return "<row Enable=\"" + enable +
           "\" Community_Name=\"public\" Type=\"Int\" On_Change=\"N\" On_Command=\"N\" "
           "On_Timer=\"N\" Time=\"1000\" Position=\"" +
           QByteArray::number(i) +
           "\" Bit=\"0\" NumBits=\"8\" "
           "Description=\"" +
           desc + "\" IP_Address=\"10.0.0.1\" Conversion=\"None\" Mnemonic=\"m\"/>";
}

} // namespace

// Qt Test runs the private slots one after another and calls a slot once for each row its _data
// partner adds. Every test builds its own TestEnv and grids, so no cell or file state is meant to
// pass from one case to the next.
class TestSnmpTrapFile : public QObject
{
    Q_OBJECT
private slots:
    void layout()
    {
        test::TestEnv env;
        Grids g;
        // 256 rule rows plus the title row 0.
        QCOMPARE(g.read.RowCount(), 257);
        // Column 0 is the row number and is counted here, which leaves 14 fields for a read row
        // and 9 for a write row. Those field counts are also the lengths of the lists that rowData
        // and setRowData use, as column 0 is not part of them.
        QCOMPARE(g.read.FullColCount(), 15);
        QCOMPARE(g.write.FullColCount(), 10);
        QCOMPARE(g.read.column(RD_Community).maxLength, 15);
        QCOMPARE(g.read.column(RD_Description).maxLength, 15);
        QCOMPARE(g.write.column(WR_Community).maxLength, 15);
        QCOMPARE(g.write.column(WR_Description).maxLength, 15);
        QCOMPARE(g.read.column(RD_Mnemonic).maxLength, 0);
        // The list offers capitalised names while the new-project rows hold "public", so a valid
        // Community Name need not equal one of the items. The check looks at the characters, not
        // at the list.
        QCOMPARE(g.read.column(RD_Community).items, (QStringList{"Public", "Private"}));
        // Positions are offered from 0, so 1440 items end at "1439".
        QCOMPARE(g.read.column(RD_Position).items.size(), 1440);
        QCOMPARE(g.write.column(WR_Position).items.last(), QStringLiteral("1439"));
        QCOMPARE(g.read.column(RD_Bit).items, (QStringList{"0", "1", "2", "3", "4", "5", "6", "7"}));
        // These texts are what the file stores in the Conversion attribute, as bytesWritten shows
        // with "Float / 10". Rewording an item would therefore change the file content and not
        // just the display.
        QCOMPARE(g.write.column(WR_Conversion).items,
                 (QStringList{"None", "Float", "Float * 10", "Float * 100", "Float / 10", "Float / 100"}));
        QCOMPARE(g.read.cell(RD_Conversion, 0), QStringLiteral("Conversion"));
        QCOMPARE(g.read.cell(RD_Mnemonic, 0), QStringLiteral("Mnemonic"));
        QCOMPARE(g.write.cell(WR_NumBits, 0), QStringLiteral("Num Bits/Bytes"));
        // The hint lists have no entry for the number column, hence the - 1 when indexing by
        // column and 9 hints for the 10 columns of the write grid.
        QCOMPARE(snmpReadHints().at(RD_Conversion - 1), QStringLiteral("Select the Data Conversion from Float to Int"));
        QCOMPARE(snmpWriteHints().at(WR_Conversion - 1),
                 QStringLiteral("Select the Data Conversion from Int to Float"));
        QCOMPARE(snmpWriteHints().size(), 9);
    }

    void newProjectDefaults_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("readCells");
        QTest::addColumn<QStringList>("writeCells");
        // Expected cells start with the row number from column 0, followed by the fields in column
        // order.
        QTest::newRow("row 1") << 1
                               << QStringList{"1", "Y", "public",   "Int",          "N",    "N",       "N", "1000", "0",
                                              "0", "8", "lampADV0", "192.168.2.16", "None", "lampADV0"}
                               << QStringList{"1", "Y", "public", "Int", "0", "0", "8", "lamp0", "None", "lamp0"};
        // Row 64 is the last one filled in. Numbering of names starts at 0, so row 64 gives
        // lampADV63 and lamp63. Read positions advance by 8 per row, (64 - 1) * 8 = 504, while
        // write positions advance by 1 and reach 63.
        QTest::newRow("row 64") << 64 << QStringList{"64", "Y",         "public",       "Int",  "N",
                                                     "N",  "N",         "1000",         "504",  "0",
                                                     "8",  "lampADV63", "192.168.2.16", "None", "lampADV63"}
                                << QStringList{"64", "Y", "public", "Int", "63", "0", "8", "lamp63", "None", "lamp63"};
        // From row 65 on only Enable is set. The Community Name is empty, which ends the table for
        // both the checks and the save, yet the row still gets a number because numbering looks at
        // Enable alone.
        QTest::newRow("row 65") << 65 << QStringList{"65", "Y", "", "", "", "", "", "", "", "", "", "", "", "", ""}
                                << QStringList{"65", "Y", "", "", "", "", "", "", "", ""};
        QTest::newRow("row 256") << 256 << QStringList{"256", "Y", "", "", "", "", "", "", "", "", "", "", "", "", ""}
                                 << QStringList{"256", "Y", "", "", "", "", "", "", "", ""};
    }
    void newProjectDefaults()
    {
        QFETCH(int, row);
        QFETCH(QStringList, readCells);
        QFETCH(QStringList, writeCells);
        test::TestEnv env;
        env.openProject();
        Grids g;
        // A leftover value in a row that the defaults do not fill. It must be gone after the load,
        // which proves that the whole grid is cleared first and not just rows 1 to 64 overwritten.
        g.read.setCell(RD_Mnemonic, 200, QStringLiteral("stale"));
        const SnmpLoadReport rep = loadSnmpTrap(SNMP_Trap_File, g.read, g.write);
        // A missing file is a normal case and not an error: exists is false, error stays empty and
        // the grids receive the new-project rows.
        QVERIFY(!rep.exists);
        QVERIFY(rep.error.isEmpty());
        // rowData leaves out column 0, so the number cell is put in front to compare the complete
        // row.
        QCOMPARE(QStringList{g.read.cell(0, row)} + g.read.rowData(row), readCells);
        QCOMPARE(QStringList{g.write.cell(0, row)} + g.write.rowData(row), writeCells);
        QVERIFY(g.read.cell(RD_Mnemonic, 200).isEmpty());
        // The new table passes the editor's own checks.
        QCOMPARE(snmpFirstError(g.read, g.write), QString());
    }

    void loadMissingAttributes()
    {
        test::TestEnv env;
        env.openProject();
        // Each row leaves out most attributes to bring out the load defaults. The Time value has
        // blanks around it and the description an escaped ampersand, to separate what is kept as
        // typed from what the XML reader decodes.
        QVERIFY(env.writeFile(SNMP_Trap_File, "<SNMP_Trap><SNMP_Trap_Read><row Community_Name=\"c1\" Time=\" 7 \"/>"
                                              "<row Enable=\"N\" Description=\"a&amp;b\"/></SNMP_Trap_Read>"
                                              "<SNMP_Trap_Write><row Type=\"String\"/></SNMP_Trap_Write></SNMP_Trap>"
                                              "<!--SW_VERSION = 1.000-->"));
        Grids g;
        const SnmpLoadReport rep = loadSnmpTrap(SNMP_Trap_File, g.read, g.write);
        QVERIFY(rep.exists);
        QCOMPARE(rep.readRowsInFile, 2);
        QCOMPARE(rep.writeRowsInFile, 1);
        // For a row present in the file, a missing Enable becomes "Y", the three On_ flags become
        // "N" and Conversion becomes "None"; other missing attributes stay empty. Time keeps its
        // blanks, so trimming is left to whoever reads the cell.
        QCOMPARE(g.read.rowData(1), (QStringList{"Y", "c1", "", "N", "N", "N", " 7 ", "", "", "", "", "", "None", ""}));
        QCOMPARE(g.read.rowData(2), (QStringList{"N", "", "", "N", "N", "N", "", "", "", "", "a&b", "", "None", ""}));
        QCOMPARE(g.write.rowData(1), (QStringList{"Y", "", "String", "", "", "", "", "None", ""}));
        // Rows the file does not reach are as a cleared grid leaves them.
        QCOMPARE(g.read.rowData(3), (QStringList{"Y", "", "", "", "", "", "", "", "", "", "", "", "", ""}));
        QCOMPARE(g.write.rowData(2), (QStringList{"Y", "", "", "", "", "", "", "", ""}));
        // Enabled rows numbered: 1, (disabled), then 2, 3, ...
        QCOMPARE(g.read.cell(0, 1), QStringLiteral("1"));
        QCOMPARE(g.read.cell(0, 2), QString());
        QCOMPARE(g.read.cell(0, 3), QStringLiteral("2"));
        // With one disabled row among 256, the last row carries number 255. The number in column 0
        // is thus a count of enabled rows and can differ from the grid row.
        QCOMPARE(g.read.cell(0, 256), QStringLiteral("255"));
    }

    void loadWithCommentInFront()
    {
        // A comment in front of the root is passed over: the rules are read.
        test::TestEnv env;
        env.openProject();
        QVERIFY(env.writeFile(SNMP_Trap_File, "<!--x--><SNMP_Trap><SNMP_Trap_Read>" + readRow(0, "a") +
                                                  "</SNMP_Trap_Read></SNMP_Trap>"));
        Grids g;
        const SnmpLoadReport rep = loadSnmpTrap(SNMP_Trap_File, g.read, g.write);
        QVERIFY(rep.error.isEmpty());
        QCOMPARE(rep.readRowsInFile, 1);
        QCOMPARE(g.read.cell(RD_Community, 1), QStringLiteral("public"));
    }

    void loadMalformedChangesNothing()
    {
        test::TestEnv env;
        env.openProject();
        // The row element is never closed, so the end tag of the root does not match and parsing
        // fails after one row has already been seen.
        QVERIFY(env.writeFile(SNMP_Trap_File, "<SNMP_Trap><SNMP_Trap_Read><row Enable=\"Y\"></SNMP_Trap>"));
        Grids g;
        // The marker shows that the grids are neither cleared nor partly filled when parsing
        // fails. The load must know that the file is readable before it touches a cell.
        g.read.setCell(RD_Description, 5, QStringLiteral("kept"));
        const SnmpLoadReport rep = loadSnmpTrap(SNMP_Trap_File, g.read, g.write);
        QVERIFY(rep.error.contains(QStringLiteral("SNMP_Trap.xml")));
        QCOMPARE(g.read.cell(RD_Description, 5), QStringLiteral("kept"));
        // The file check passes the load error on unchanged, so both routes show the user the same
        // text.
        QCOMPARE(checkSnmpTrapFile(SNMP_Trap_File), rep.error);
    }

    void oversizedTable_data()
    {
        QTest::addColumn<int>("readRows");
        QTest::addColumn<int>("writeRows");
        QTest::addColumn<bool>("told");
        // 256 rows fit exactly and give no message; the first surplus row is number 257. In the
        // cases that expect a message just one table is too long, and the body relies on that when
        // it looks for a single row count and table name.
        QTest::newRow("exactly 256") << 256 << 3 << false;
        QTest::newRow("257 read rows") << 257 << 3 << true;
        QTest::newRow("300 write rows") << 2 << 300 << true;
    }
    void oversizedTable()
    {
        QFETCH(int, readRows);
        QFETCH(int, writeRows);
        QFETCH(bool, told);
        test::TestEnv env;
        env.openProject();
        QByteArray bytes = "<SNMP_Trap><SNMP_Trap_Read>";
        for (int i = 0; i < readRows; ++i)
            bytes += readRow(i, "r" + QByteArray::number(i));
        bytes += "</SNMP_Trap_Read><SNMP_Trap_Write>";
        for (int i = 0; i < writeRows; ++i)
            bytes += "<row Enable=\"Y\" Community_Name=\"public\" Description=\"w" + QByteArray::number(i) + "\"/>";
        bytes += "</SNMP_Trap_Write></SNMP_Trap>";
        QVERIFY(env.writeFile(SNMP_Trap_File, bytes));
        Grids g;
        const SnmpLoadReport rep = loadSnmpTrap(SNMP_Trap_File, g.read, g.write);
        // The report gives the number of rows in the file, not the number loaded. For 257 read
        // rows it says 257 although the grid takes 256, and snmpSurplusText needs that difference
        // to tell the user what was left out.
        QCOMPARE(rep.readRowsInFile, readRows);
        QCOMPARE(rep.writeRowsInFile, writeRows);
        // Descriptions count from 0 and grid rows from 1, so with 257 read rows the last loaded
        // row is 256 and holds "r255". The surplus is cut from the end and the first 256 rows stay
        // in place.
        const int lastRead = std::min(readRows, 256);
        const int lastWrite = std::min(writeRows, 256);
        QCOMPARE(g.read.cell(RD_Description, lastRead), "r" + QString::number(lastRead - 1));
        QCOMPARE(g.write.cell(WR_Description, lastWrite), "w" + QString::number(lastWrite - 1));
        const QString text = snmpSurplusText(SNMP_Trap_File, rep);
        QCOMPARE(!text.isEmpty(), told);
        if (told) {
            // The larger of the two counts is the oversized table's own count in both cases that
            // get here: 257 against 3, and 300 against 2.
            QVERIFY(text.contains(QString::number(std::max(readRows, writeRows)) + " rows"));
            QVERIFY(text.contains(readRows > 256 ? "SNMP Read" : "SNMP Write"));
            QVERIFY(text.contains("256"));
        }
    }

    void bytesWritten()
    {
        // Rows up to the first empty Community Name, disabled ones included,
        // attributes in column order with the text as typed.
        test::TestEnv env;
        Grids g;
        // Clearing gives the rows that are not set below an empty Community Name, so the write
        // table ends after row 1.
        snmpClearGrid(g.read);
        snmpClearGrid(g.write);
        g.read.setRowData(
            1, {"Y", "public", "Int", "N", "N", "Y", " 0500", "8", "0", "8", "temp", "10.0.0.2", "None", "T<1>"});
        g.read.setRowData(2, {"N", "private", "String", "N", "Y", "N", "", "9", "0", "4", "x", "", "Float", ""});
        // The Community Name is a single blank, which counts as empty. The table ends here, and
        // row 4 is not written although it is filled in.
        g.read.setRowData(3, {"Y", " ", "Int", "N", "N", "N", "", "1", "0", "8", "after", "", "None", ""});
        g.read.setRowData(4, {"Y", "public", "Int", "N", "N", "N", "", "1", "0", "8", "lost", "", "None", ""});
        g.write.setRowData(1, {"Y", "Public", "Int", "3", "2", "1", "sp", "Float / 10", "S&P"});
        const QByteArray expected =
            "<SNMP_Trap><SNMP_Trap_Read>"
            "<row Enable=\"Y\" Community_Name=\"public\" Type=\"Int\" On_Change=\"N\" On_Command=\"N\" "
            "On_Timer=\"Y\" Time=\" 0500\" Position=\"8\" Bit=\"0\" NumBits=\"8\" Description=\"temp\" "
            "IP_Address=\"10.0.0.2\" Conversion=\"None\" Mnemonic=\"T&lt;1>\"/>"
            "<row Enable=\"N\" Community_Name=\"private\" Type=\"String\" On_Change=\"N\" On_Command=\"Y\" "
            "On_Timer=\"N\" Time=\"\" Position=\"9\" Bit=\"0\" NumBits=\"4\" Description=\"x\" IP_Address=\"\" "
            "Conversion=\"Float\" Mnemonic=\"\"/>"
            "</SNMP_Trap_Read><SNMP_Trap_Write>"
            "<row Enable=\"Y\" Community_Name=\"Public\" Type=\"Int\" Position=\"3\" Bit=\"2\" NumBits=\"1\" "
            "Description=\"sp\" Conversion=\"Float / 10\" Mnemonic=\"S&amp;P\"/>"
            "</SNMP_Trap_Write></SNMP_Trap><!--SW_VERSION = 1.000-->";
        // The comparison is byte for byte, so attribute order, the lack of line breaks and the
        // closing version comment are all part of the format. In attribute values "<" and "&" are
        // escaped while ">" stays as it is.
        QCOMPARE(snmpTrapBytes(g.read, g.write), expected);

        // Written and read back cell for cell.
        env.openProject();
        QCOMPARE(saveSnmpTrap(SNMP_Trap_File, g.read, g.write), QString());
        Grids back;
        loadSnmpTrap(SNMP_Trap_File, back.read, back.write);
        QCOMPARE(back.read.rowData(1), g.read.rowData(1));
        QCOMPARE(back.read.rowData(2), g.read.rowData(2));
        // The row behind the gap is lost on a save and reload, not moved up into row 3.
        QCOMPARE(back.read.cell(RD_Description, 4), QString());
        QCOMPARE(back.write.rowData(1), g.write.rowData(1));
    }

    void saveFailureKeepsOldFile()
    {
        test::TestEnv env;
        env.openProject();
        Grids g;
        // The load has to come before the file is written below: with no file yet it supplies the
        // new-project rows, whereas the text "old" is not XML and would not load.
        loadSnmpTrap(SNMP_Trap_File, g.read, g.write);
        QVERIFY(env.writeFile(SNMP_Trap_File, "old"));
        QString err;
        {
            // The 64 read rows alone take far more than 1000 bytes, so the save cannot fit within
            // the limit. The inner block ends the disk-full state before the file is read back.
            test::DiskFull full(1000);
            err = saveSnmpTrap(SNMP_Trap_File, g.read, g.write);
        }
        QVERIFY(!err.isEmpty());
        // A failed save must leave the earlier file whole, neither emptied nor cut short.
        QCOMPARE(env.readFile(SNMP_Trap_File), QByteArray("old"));
    }

    void numbering_data()
    {
        QTest::addColumn<QStringList>("enable");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("Y N Y") << QStringList{"Y", "N", "Y"} << QStringList{"1", "", "2"};
        // Only "Y" in either case counts as enabled. An empty cell does not, although a missing
        // attribute in the file is loaded as "Y".
        QTest::newRow("lower case counts") << QStringList{"y", "", "Y"} << QStringList{"1", "", "2"};
        QTest::newRow("none enabled") << QStringList{"N", "N", "X"} << QStringList{"", "", ""};
        // Enable is not trimmed, so " Y" gets no number and the next row becomes 1.
        QTest::newRow("blank is not Y") << QStringList{" Y", "Y", "N"} << QStringList{"", "1", ""};
    }
    void numbering()
    {
        QFETCH(QStringList, enable);
        QFETCH(QStringList, numbers);
        test::TestEnv env;
        Grids g;
        // All rows start disabled so that only the case's own rows can receive a number. Otherwise
        // the check on row 4 at the end would depend on what a fresh grid holds in Enable.
        for (int r = 1; r <= kSnmpRows; ++r)
            g.read.setCell(RD_Enable, r, QStringLiteral("N"));
        for (int r = 0; r < enable.size(); ++r)
            g.read.setCell(RD_Enable, r + 1, enable.at(r));
        // Setting cells does not stand in for this call in the test: the numbers are compared only
        // after column 0 has been rebuilt from the Enable column.
        Index_Row_Build(g.read);
        for (int r = 0; r < numbers.size(); ++r)
            QCOMPARE(g.read.cell(0, r + 1), numbers.at(r));
        QCOMPARE(g.read.cell(0, 4), QString());
    }

    void characterRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("broken");
        // Type 0 is the Community Name rule and type 1 the description rule. The function returns
        // true when the text breaks the rule, so false is the good result.
        QTest::newRow("community lower") << "public" << 0 << false;
        QTest::newRow("community capital digits") << "Private09" << 0 << false;
        QTest::newRow("community digit first") << "9abc" << 0 << false;
        QTest::newRow("community blank") << "pub lic" << 0 << true;
        QTest::newRow("community dash") << "read-only" << 0 << true;
        // An accented letter is refused, so the rule is a comparison with the ASCII ranges and not
        // a Unicode letter test. The fullwidth "a" further down checks the same for the first
        // character of a description.
        QTest::newRow("community accent") << "caf\u00e9" << 0 << true;
        // Empty text breaks neither rule. An empty Community Name is dealt with elsewhere, as the
        // end of the table, and an empty description is allowed as long as it is unique.
        QTest::newRow("community empty") << "" << 0 << false;
        QTest::newRow("description lower") << "lampADV12" << 1 << false;
        QTest::newRow("description capital first") << "LampADV12" << 1 << true;
        QTest::newRow("description digit first") << "1lamp" << 1 << true;
        QTest::newRow("description underscore") << "lamp_1" << 1 << true;
        QTest::newRow("description trailing blank") << "lamp " << 1 << true;
        QTest::newRow("description fullwidth letter") << "\uff41bc" << 1 << true;
        QTest::newRow("description empty") << "" << 1 << false;
    }
    void characterRule()
    {
        QFETCH(QString, text);
        QFETCH(int, type);
        QFETCH(bool, broken);
        QCOMPARE(Check_Error_CommName_Desc(text, type), broken);
    }

    void validation_data()
    {
        // Each case changes cells of the new-project table (which passes)
        // and expects the text the editor shows.
        QTest::addColumn<bool>("writeGrid");
        QTest::addColumn<int>("row");
        QTest::addColumn<QList<int>>("cols");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("message");
        // An empty message means that both tables pass.
        const QString ok;
        // A braced list cannot be an operand of the << operator, so this turns it into the
        // QList<int> that the "cols" column expects. A list of another type would not match the
        // column.
        auto R = [](std::initializer_list<int> c) { return QList<int>(c); };
        QTest::newRow("R community blank") << false << 3 << R({RD_Community}) << QStringList{"pub lic"}
                                           << "Error row 3!! [SNMP Read] Community Name is not correct (allowed "
                                              "characters are \"a\"..\"z\", \"A\"..\"Z\" and \"0\"..\"9\")";
        QTest::newRow("R community capitalised") << false << 3 << R({RD_Community}) << QStringList{"Private"} << ok;
        QTest::newRow("R type empty") << false << 2 << R({RD_Type}) << QStringList{"  "}
                                      << "Error row 2!! [SNMP Read] Type must be selected";
        // Time matters only when On_Timer is Y, in either case. The same "0" passes here and fails
        // in the next case.
        QTest::newRow("R timer off time 0") << false << 4 << R({RD_OnTimer, RD_Time}) << QStringList{"N", "0"} << ok;
        QTest::newRow("R timer on time 0") << false << 4 << R({RD_OnTimer, RD_Time}) << QStringList{"Y", "0"}
                                           << "Error row 4!! [SNMP Read] Time must be between 1 and 1000000000 ms";
        QTest::newRow("R timer y time text") << false << 4 << R({RD_OnTimer, RD_Time}) << QStringList{"y", "abc"}
                                             << "Error row 4!! [SNMP Read] Time must be between 1 and 1000000000 ms";
        QTest::newRow("R timer on time max")
            << false << 4 << R({RD_OnTimer, RD_Time}) << QStringList{"Y", "1000000000"} << ok;
        QTest::newRow("R timer on time over")
            << false << 4 << R({RD_OnTimer, RD_Time}) << QStringList{"Y", "1000000001"}
            << "Error row 4!! [SNMP Read] Time must be between 1 and 1000000000 ms";
        // A "$" prefix marks a hexadecimal number: $3E8 is 1000 and lies within the range. Plain
        // "abc" above is refused because it lacks the prefix.
        QTest::newRow("R timer on time hex")
            << false << 4 << R({RD_OnTimer, RD_Time}) << QStringList{"Y", "$3E8"} << ok;
        QTest::newRow("R position empty") << false << 5 << R({RD_Position}) << QStringList{""}
                                          << "Error row 5!! [SNMP Read] Position must be selected";
        QTest::newRow("R start bit empty")
            << false << 5 << R({RD_Bit}) << QStringList{""} << "Error row 5!! [SNMP Read] Start Bit must be selected";
        QTest::newRow("R string start bit 3") << false << 6 << R({RD_Type, RD_Bit}) << QStringList{"String", "3"}
                                              << "Error row 6!! [SNMP Read] Start Bit must be 0 if Type is String";
        QTest::newRow("R int start bit 3") << false << 6 << R({RD_Type, RD_Bit}) << QStringList{"Int", "3"} << ok;
        // Position and Start Bit are "empty" only without any character;
        // a blank Start Bit of a string is still not "0".
        QTest::newRow("R position blank") << false << 5 << R({RD_Position}) << QStringList{" "} << ok;
        QTest::newRow("R int start bit blank") << false << 5 << R({RD_Bit}) << QStringList{" "} << ok;
        QTest::newRow("R string start bit blank") << false << 6 << R({RD_Type, RD_Bit}) << QStringList{"String", " "}
                                                  << "Error row 6!! [SNMP Read] Start Bit must be 0 if Type is String";
        QTest::newRow("R string start bit padded 0")
            << false << 6 << R({RD_Type, RD_Bit}) << QStringList{"String", " 0 "} << ok;
        // The unit of this field depends on Type: a String counts bytes, 1 to 16, and an Int
        // counts bits, 1 to 64. So 20 fails for a String, while 64 passes for an Int.
        QTest::newRow("R string 16 bytes")
            << false << 6 << R({RD_Type, RD_NumBits}) << QStringList{"String", "16"} << ok;
        QTest::newRow("R string 20 bytes") << false << 6 << R({RD_Type, RD_NumBits}) << QStringList{"String", "20"}
                                           << "Error row 6!! [SNMP Read] Num Bits/Bytes must be between 1 and 16 bytes";
        QTest::newRow("R int 64 bits") << false << 7 << R({RD_NumBits}) << QStringList{"64"} << ok;
        QTest::newRow("R int 65 bits") << false << 7 << R({RD_NumBits}) << QStringList{"65"}
                                       << "Error row 7!! [SNMP Read] Num Bits/Bytes must be between 1 and 64 bits";
        QTest::newRow("R int 0 bits") << false << 7 << R({RD_NumBits}) << QStringList{"0"}
                                      << "Error row 7!! [SNMP Read] Num Bits/Bytes must be between 1 and 64 bits";
        // The whole cell must be a number; a leading 8 followed by text is not enough.
        QTest::newRow("R int bits text") << false << 7 << R({RD_NumBits}) << QStringList{"8 bits"}
                                         << "Error row 7!! [SNMP Read] Num Bits/Bytes must be between 1 and 64 bits";
        // 40 exceeds the String limit of 16, so passing shows that "int" in lower case is held to
        // the bit limit.
        QTest::newRow("R lower int type") << false << 7 << R({RD_Type, RD_NumBits}) << QStringList{"int", "40"} << ok;
        QTest::newRow("R description capital") << false << 8 << R({RD_Description}) << QStringList{"Temp"}
                                               << "Error row 8!! [SNMP Read] Description is not correct (allowed "
                                                  "characters are \"a\"..\"z\", \"A\"..\"Z\" and \"0\"..\"9\"). First "
                                                  "character must be a letter and must be lowercase";
        QTest::newRow("R description lower") << false << 8 << R({RD_Description}) << QStringList{"temp"} << ok;
        QTest::newRow("R ip three parts") << false << 9 << R({RD_IP}) << QStringList{"192.168.2"}
                                          << "Error row 9!! [SNMP Read] IP Address must be a valid TCP IP Address "
                                             "(Ex. 192.168.1.125)";
        QTest::newRow("R ip 256") << false << 9 << R({RD_IP}) << QStringList{"192.168.2.256"}
                                  << "Error row 9!! [SNMP Read] IP Address must be a valid TCP IP Address "
                                     "(Ex. 192.168.1.125)";
        QTest::newRow("R ip empty") << false << 9 << R({RD_IP}) << QStringList{""}
                                    << "Error row 9!! [SNMP Read] IP Address must be a valid TCP IP Address "
                                       "(Ex. 192.168.1.125)";
        QTest::newRow("R conversion empty") << false << 10 << R({RD_Conversion}) << QStringList{" "}
                                            << "Error row 10!! [SNMP Read] Conversion must be selected";
        // Two broken cells pass because Enable is N. Such a row is skipped but does not end the
        // table, unlike one with an empty Community Name.
        QTest::newRow("R disabled row unchecked")
            << false << 3 << R({RD_Enable, RD_Type, RD_IP}) << QStringList{"N", "", "bad"} << ok;
        // An empty Community Name stops the check before the other cells of that row are looked
        // at, so the empty Start Bit raises no error.
        QTest::newRow("R table ends at empty community")
            << false << 11 << R({RD_Community, RD_Bit}) << QStringList{"", ""} << ok;
        QTest::newRow("R first failing row wins")
            << false << 12 << R({RD_Type}) << QStringList{""} << "Error row 12!! [SNMP Read] Type must be selected";

        QTest::newRow("W community") << true << 3 << R({WR_Community}) << QStringList{"a.b"}
                                     << "Error row 3!! [SNMP Write] Community Name is not correct (allowed "
                                        "characters are \"a\"..\"z\", \"A\"..\"Z\" and \"0\"..\"9\")";
        QTest::newRow("W type") << true << 3 << R({WR_Type}) << QStringList{""}
                                << "Error row 3!! [SNMP Write] Type must be selected";
        QTest::newRow("W position") << true << 4 << R({WR_Position}) << QStringList{""}
                                    << "Error row 4!! [SNMP Write] Position must be selected";
        QTest::newRow("W start bit") << true << 4 << R({WR_Bit}) << QStringList{""}
                                     << "Error row 4!! [SNMP Write] Start Bit must be selected";
        QTest::newRow("W position blank") << true << 4 << R({WR_Position}) << QStringList{" "} << ok;
        QTest::newRow("W string start bit 3") << true << 5 << R({WR_Type, WR_Bit}) << QStringList{"String", "3"}
                                              << "Error row 5!! [SNMP Write] Start Bit must be 0 if Type is String";
        QTest::newRow("W string 20 bytes") << true << 5 << R({WR_Type, WR_NumBits}) << QStringList{"String", "20"}
                                           << "Error row 5!! [SNMP Write] Num Bits/Bytes must be between 1 and 16 "
                                              "bytes";
        QTest::newRow("W int 65 bits") << true << 5 << R({WR_NumBits}) << QStringList{"65"}
                                       << "Error row 5!! [SNMP Write] Num Bits/Bytes must be between 1 and 64 bits";
        QTest::newRow("W description") << true << 6 << R({WR_Description}) << QStringList{"9lamp"}
                                       << "Error row 6!! [SNMP Write] Descrtiption is not correct (allowed "
                                          "characters are \"a\"..\"z\", \"A\"..\"Z\" and \"0\"..\"9\"). First "
                                          "character must be a letter and must be lowercase";
        QTest::newRow("W conversion") << true << 7 << R({WR_Conversion}) << QStringList{""}
                                      << "Error row 7!! [SNMP Write] Conversion must be selected";

        const QString dup = QStringLiteral("Error!! The Descriptions must be all differents");
        // "lamp5" is already the description of write row 6, as write names start with lamp0 in
        // row 1. Descriptions must therefore be unique over both tables together.
        QTest::newRow("dup read and write") << false << 2 << R({RD_Description}) << QStringList{"lamp5"} << dup;
        // A disabled row takes no part in the duplicate search, so the same clash with write row 6
        // is accepted.
        QTest::newRow("dup in disabled row")
            << false << 2 << R({RD_Enable, RD_Description}) << QStringList{"N", "lamp5"} << ok;
        QTest::newRow("dup case counts") << false << 2 << R({RD_Description}) << QStringList{"lampadv0"} << ok;
        // The first pair empties row 2, -3 moves on to row 5 and the last pair empties that row.
        // The middle value is never used; it keeps values and cols in step. Two empty descriptions
        // count as equal, while a single one passes in the next case.
        QTest::newRow("dup empty twice") << false << 2 << R({RD_Description, -3, RD_Description})
                                         << QStringList{"", "", ""} << dup;
        QTest::newRow("empty once") << false << 2 << R({RD_Description}) << QStringList{""} << ok;
        // Row 64 breaks a row rule and also repeats the description of read row 1. The row message
        // wins although it concerns the last filled row, so both tables are checked row by row
        // before duplicates are looked for.
        QTest::newRow("row error before duplicate")
            << true << 64 << R({WR_Description, WR_Type}) << QStringList{"lampADV0", ""}
            << "Error row 64!! [SNMP Write] Type must be selected";
    }
    void validation()
    {
        QFETCH(bool, writeGrid);
        QFETCH(int, row);
        QFETCH(QList<int>, cols);
        QFETCH(QStringList, values);
        QFETCH(QString, message);
        test::TestEnv env;
        env.openProject();
        Grids g;
        // No file exists in the project, so this fills in the new-project rows, which pass every
        // check. Any message can then come only from the cells changed below.
        loadSnmpTrap(SNMP_Trap_File, g.read, g.write);
        RuleGrid &grid = writeGrid ? g.write : g.read;
        // A negative column moves to that many rows further down.
        int r = row;
        for (int i = 0; i < cols.size(); ++i) {
            // The loop index still advances on a move, which is why a case needs a placeholder
            // value for it.
            if (cols.at(i) < 0) {
                r += -cols.at(i);
                continue;
            }
            grid.setCell(cols.at(i), r, values.at(i));
        }
        QCOMPARE(snmpFirstError(g.read, g.write), message);
    }

    void checkSavedFile()
    {
        test::TestEnv env;
        env.openProject();
        // The rows pass except the third, whose description starts with a capital. The file has no
        // write table, and that alone is not a problem.
        QVERIFY(env.writeFile(SNMP_Trap_File, "<SNMP_Trap><SNMP_Trap_Read>" + readRow(0, "a") + readRow(1, "b") +
                                                  readRow(2, "Bad") + "</SNMP_Trap_Read></SNMP_Trap>"));
        QCOMPARE(checkSnmpTrapFile(SNMP_Trap_File),
                 QStringLiteral("Error row 3!! [SNMP Read] Description is not correct (allowed characters are "
                                "\"a\"..\"z\", \"A\"..\"Z\" and \"0\"..\"9\"). First character must be a letter and "
                                "must be lowercase"));
        QVERIFY(env.writeFile(SNMP_Trap_File,
                              "<SNMP_Trap><SNMP_Trap_Read>" + readRow(0, "a") + "</SNMP_Trap_Read></SNMP_Trap>"));
        QCOMPARE(checkSnmpTrapFile(SNMP_Trap_File), QString());

        // Row 3 lies past the empty community of row 2, so the rows' check
        // never visits it, but the MIB takes it: its quote is the file's one
        // problem, in the full list as in the first error.
        QVERIFY(env.writeFile(SNMP_Trap_File, "<SNMP_Trap><SNMP_Trap_Read>" + readRow(0, "a") +
                                                  readRow(1, "b").replace("public", "") + readRow(2, "c&quot;d") +
                                                  "</SNMP_Trap_Read></SNMP_Trap>"));
        // This route returns all problems of the file, while checkSnmpTrapFile gives only the
        // first as text. Testing both on one file keeps them from drifting apart.
        const TableResult all = snmpTrapFileProblems(*snmpTrapFormat(), SNMP_Trap_File);
        QCOMPARE(all.problems.size(), size_t(1));
        // The problem carries row 0 although its text names row 3: it concerns the file as a whole
        // and is not tied to a grid row.
        QCOMPARE(all.problems.front().row, 0);
        QCOMPARE(all.problems.front().message,
                 QStringLiteral("The file %1 cannot be written as a MIB: the description in row 3 of SNMP_Trap_Read "
                                "holds a quote (\"). Nothing was written.")
                     .arg(QDir::toNativeSeparators(SNMP_Trap_File)));
        // The row rules find nothing here, so the MIB problem must also come through the
        // single-message check and not be hidden behind an empty result.
        QCOMPARE(checkSnmpTrapFile(SNMP_Trap_File), all.problems.front().message);
    }
};

// The guiless main creates a QCoreApplication, so the grids have to work without widgets or a
// display. The moc include below is needed because the class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(TestSnmpTrapFile)
#include "test_snmp_trap_file.moc"
