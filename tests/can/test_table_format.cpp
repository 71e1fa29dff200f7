// The table formats every table editor and the command line share: every
// problem of the rows in visiting order (page, row, column, message), the
// first one the message each editor's OK shows; the load's notes; save and
// load through the format.
#include "common/FormatNamed.h"
#include "common/TestEnv.h"

#include "can/CanFrameFiles.h"
#include "dali/DaliAccessFile.h"
#include "sibling/BacnetAccessFile.h"
#include "sibling/ModbusTcpmAccessFile.h"
#include "sibling/SnmpTrapFile.h"

#include <QTest>

using kt::TableProblem;
using kt::test::TestEnv;

// Lets the expected problems travel as a test data column. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(std::vector<kt::TableProblem>)

namespace
{

// A cell edit: page, row, column, text.
struct Edit {
    // The order is page, row, column, while setCell() takes the column before the row; problems()
    // swaps them when it applies the edits.
    int page, row, col;
    QString text;
};
using Edits = std::vector<Edit>;

// A valid SNMP read / write rule with the given description.
Edits snmpRead(int row, const QString &description)
{
    using namespace kt;
    // Ten cells on page 0. The write rule below has eight: it has no OnTimer and no IP.
    return {{0, row, RD_Enable, "Y"},     {0, row, RD_Community, "public"},
            {0, row, RD_Type, "Int"},     {0, row, RD_OnTimer, "N"},
            {0, row, RD_Position, "0"},   {0, row, RD_Bit, "0"},
            {0, row, RD_NumBits, "8"},    {0, row, RD_Description, description},
            {0, row, RD_IP, "127.0.0.1"}, {0, row, RD_Conversion, "None"}};
}

// Always page 1. The description is a parameter in both helpers because the duplicate check
// compares descriptions across the two pages.
Edits snmpWrite(int row, const QString &description)
{
    using namespace kt;
    return {{1, row, WR_Enable, "Y"},
            {1, row, WR_Community, "public"},
            {1, row, WR_Type, "Int"},
            {1, row, WR_Position, "0"},
            {1, row, WR_Bit, "0"},
            {1, row, WR_NumBits, "8"},
            {1, row, WR_Description, description},
            {1, row, WR_Conversion, "None"}};
}

// Appends, and the edits are applied in order, so a later edit of the same cell wins. The SNMP
// data uses this to empty a Type that snmpWrite() had set to "Int".
Edits operator+(Edits a, const Edits &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

using kt::test::formatNamed;

// The first error as each editor's OK computes it.
QString editorFirstError(const QString &name, const kt::TablePages &p)
{
    // The CAN table has one page, so p[1] may be touched only in the branches after this one. Any
    // other name ends up in the Modbus branch at the bottom.
    if (name == u"canSend")
        return kt::checkCanSendRows(kt::canGridRows(*p[0]));
    if (name == u"bacnet")
        return kt::bacnetFirstError(*p[0], *p[1], 0).text();
    if (name == u"snmp")
        return kt::snmpFirstError(*p[0], *p[1]);
    return kt::modbusFirstError(kt::modbusTcpmFormat(), *p[0], *p[1]).text;
}

} // namespace

class TestTableFormat final : public QObject
{
    Q_OBJECT
private slots:
    void problems_data()
    {
        using namespace kt;
        QTest::addColumn<QString>("format");
        QTest::addColumn<Edits>("edits");
        QTest::addColumn<std::vector<TableProblem>>("problems");

        // Row 1 fails on a time of -1, row 2 is fine, and row 3 fails on its third byte, as 512 is
        // above 511. Row 4 has no COB-ID, so the visit ends there and the Dim of 0 in row 5 is
        // never reported.
        QTest::newRow("CAN transmit: timer period, then a byte; stops at the empty COB-ID")
            << "canSend" << Edits{{0, 1, Send_COBID, "1"}, {0, 1, Send_Dim, "1"},   {0, 1, Send_OnTimer, "Y"},
                                  {0, 1, Send_Time, "-1"}, {0, 2, Send_COBID, "2"}, {0, 2, Send_Dim, "4"},
                                  {0, 3, Send_COBID, "3"}, {0, 3, Send_Dim, "4"},   {0, 3, Send_Byte1 + 2, "512"},
                                  {0, 5, Send_COBID, "5"}, {0, 5, Send_Dim, "0"}}
            << std::vector<TableProblem>{
                   {0, 1, Send_Time, "Error row 1!! Time must be between 0 and 100000000 milliseconds"},
                   {0, 3, Send_Byte1 + 2, "Error row 3!! Byte3 must be between 0 and 511 or None"}};
        // One failing cell on each page shows the order: the whole read page is visited before the
        // write page.
        QTest::newRow("BACnet: read rule, then write rule")
            << "bacnet"
            << Edits{{0, 1, bacnet_read::Address, "1.2.3"},
                     {0, 1, bacnet_read::ObjectType, "Analog Input"},
                     {1, 1, bacnet_write::Address, "127.0.0.1"},
                     {1, 1, bacnet_write::ObjectType, "nothing"}}
            << std::vector<TableProblem>{
                   {0, 1, bacnet_read::Address, "Error in Read, row 1!! IP Address is not correct"},
                   {1, 1, bacnet_write::ObjectType,
                    "Error in Write, row 1!! Object Type is not correct. Select one from the list"}};
        // The duplicate is reported at its second use, read row 2. It comes after the failing
        // write rule although its page is the earlier one, since descriptions are compared after
        // the rows themselves.
        QTest::newRow("SNMP: a failing write rule, then a description used twice")
            << "snmp"
            << (snmpRead(1, "lamp") + snmpRead(2, "lamp") + snmpWrite(1, "out") + snmpWrite(2, "other") +
                Edits{{1, 2, WR_Type, ""}})
            << std::vector<TableProblem>{{1, 2, WR_Type, "Error row 2!! [SNMP Write] Type must be selected"},
                                         {0, 2, RD_Description, "Error!! The Descriptions must be all differents"}};
        // Descriptions must differ across both pages: "lamp" in the read rule makes the same word
        // in the write rule the second use.
        QTest::newRow("SNMP: rows fine, the duplicate alone")
            << "snmp" << (snmpRead(1, "lamp") + snmpWrite(1, "lamp"))
            << std::vector<TableProblem>{{1, 1, WR_Description, "Error!! The Descriptions must be all differents"}};
        QTest::newRow("Modbus TCP: nothing wrong") << "modbus" << Edits{} << std::vector<TableProblem>{};
    }

    void problems()
    {
        QFETCH(QString, format);
        QFETCH(Edits, edits);
        QFETCH(std::vector<TableProblem>, problems);
        TestEnv env;
        const auto f = formatNamed(format);
        kt::TablePages pages = f->makePages();
        for (const Edit &e : edits)
            pages.at(size_t(e.page))->setCell(e.col, e.row, e.text);

        const kt::TableResult r = f->check(pages);
        // failed() is separate from problems: a table with faulty rows has still been checked
        // successfully.
        QVERIFY(!r.failed());
        // QCOMPARE leaves the test on a mismatch, so the loop below never indexes past the shorter
        // list.
        QCOMPARE(r.problems.size(), problems.size());
        for (size_t i = 0; i < problems.size(); ++i) {
            QCOMPARE(r.problems[i].page, problems[i].page);
            QCOMPARE(r.problems[i].row, problems[i].row);
            QCOMPARE(r.problems[i].column, problems[i].column);
            QCOMPARE(r.problems[i].message, problems[i].message);
        }
        // Ties the shared check to the editors' own functions; with no problems both sides have to
        // agree as well.
        QCOMPARE(r.firstMessage(), editorFirstError(format, pages));
    }

    // Rules that did not fit the table: a note of the load, which the file
    // check of the Modbus files reports first, ahead of the rows' problems.
    void notesComeFirst()
    {
        TestEnv env;
        const QString project = env.openProject();
        QByteArray rows;
        // One rule more than the table holds, which causes the note. The second one (i == 1) gets
        // Slave_ID 0, so grid row 2 has a problem of its own.
        for (int i = 0; i < kt::kModbusRules + 1; ++i)
            rows += "<row Enable=\"Y\" IP_Address=\"127.0.0.1\" Port=\"502\" Slave_ID=\"" +
                    QByteArray(i == 1 ? "0" : "1") +
                    "\" Type=\"Coil Status\" Address=\"0\" NPoint=\"1\" PollTime=\"1\" MaxError=\"0\" "
                    "Position=\"0\" Bit=\"0\" Swap=\"N\" Mnemonic=\"\"/>";
        QVERIFY(TestEnv::writeFile(ModbusTCPM_SetAccess_File,
                                   "<PROFINET_Master_to_Modbus_TCP_Master><Modbus_Read>" + rows +
                                       "</Modbus_Read><Modbus_Write/></PROFINET_Master_to_Modbus_TCP_Master>"));
        const auto f = kt::modbusTcpmAccessFormat();
        kt::TablePages pages = f->makePages();
        const kt::TableResult loaded = f->load(ModbusTCPM_SetAccess_File, pages);
        // Too many rules do not make the load fail; the surplus is reported in the notes.
        QVERIFY(!loaded.failed());
        QCOMPARE(loaded.notes.size(), 1);
        QVERIFY(loaded.notes.first().contains(QStringLiteral("Modbus_Read")));

        // Takes just the path and reads the file into pages of its own, so the result does not
        // depend on the pages loaded above.
        const kt::TableResult checked = kt::checkTableFile(*f, ModbusTCPM_SetAccess_File);
        QCOMPARE(checked.problems.size(), size_t(2));
        // Row 0 marks a problem that belongs to no rule, here the note turned into the first
        // problem.
        QCOMPARE(checked.problems[0].row, 0);
        QCOMPARE(checked.problems[0].message, loaded.notes.first());
        QCOMPARE(checked.problems[1].row, 2);
        QCOMPARE(checked.firstMessage(), kt::checkModbusTcpmSetAccessFile(ModbusTCPM_SetAccess_File));
    }

    // Save and load through the format: the DALI devices, whose file holds
    // the selection only.
    void saveAndLoad()
    {
        TestEnv env;
        env.openProject();
        const auto f = kt::daliAccessFormat();
        kt::TablePages pages = f->makePages();
        QCOMPARE(pages.size(), size_t(1));
        // One more than the number of devices, because row 0 is not a device.
        QCOMPARE(pages[0]->RowCount(), kt::kDaliDevices + 1);
        pages[0]->setCell(kt::DALI_ColEnable, 3, QStringLiteral("Y"));
        QVERIFY(f->check(pages).problems.empty());
        QVERIFY(!f->save(DALI_Access_File, pages).failed());

        // New pages, so the "Y" can only come from the saved file.
        kt::TablePages again = f->makePages();
        QVERIFY(!f->load(DALI_Access_File, again).failed());
        kt::DALI_Selection expected{};
        // The selection counts devices from 0 and the grid from 1: row 3 is entry 2, and all
        // others stay false.
        expected[2] = true;
        QCOMPARE(kt::daliGridSelection(*again[0]), expected);

        // A file that cannot be read: the error names it, the pages stay.
        QVERIFY(TestEnv::writeFile(DALI_Access_File, "<DALI_Access><DALI_ID_DEVICE_0>1</DALI_Access>"));
        // DALI_ID_DEVICE_0 is never closed, so parsing fails. The pages still hold the earlier
        // load, which lets the last check see that row 3 was not reset.
        const kt::TableResult bad = f->load(DALI_Access_File, again);
        QVERIFY(bad.failed());
        QVERIFY(bad.error.contains(QStringLiteral("DALI_Access.xml")));
        QCOMPARE(again[0]->cell(kt::DALI_ColEnable, 3), QStringLiteral("Y"));
    }
};

// Formats and grids need no widgets, so a QCoreApplication is enough here.
QTEST_GUILESS_MAIN(TestTableFormat)
#include "test_table_format.moc"
