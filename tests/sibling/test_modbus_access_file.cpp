// The two Modbus access rule files: load with defaults, save bytes, the
// rules in use, and the validation of the editors' OK.

#include "common/DiskFull.h"
#include "common/TestEnv.h"
#include "sibling/ModbusAccessRules.h"
#include "sibling/ModbusTcpmAccessFile.h"
#include "sibling/ModbusmAccessFile.h"

#include <QtTest>

using namespace kt;

namespace
{

// Any name other than "tcp" gives the serial format, so a misspelt name in a data row would
// silently test the serial tables.
const ModbusFileFormat &formatNamed(const QString &name)
{
    return name == QLatin1String("tcp") ? modbusTcpmFormat() : modbusMFormat();
}

// Fills one rule row by attribute name; unnamed cells keep what they hold.
void setRule(RuleGrid &grid, const ModbusTableFormat &table, int row, const QList<QPair<QString, QString>> &values)
{
    // Attribute i of the format stands in grid column i + 1, because column 0 holds the row
    // number. In the TCP read table Port has index 2 and therefore column 3.
    for (const auto &[attribute, value] : values) {
        int col = -1;
        for (size_t i = 0; i < table.columns.size(); ++i)
            if (QLatin1String(table.columns[i].attribute) == attribute)
                col = int(i) + 1;
        // An attribute the table lacks leaves col at -1. The failure returns from setRule only:
        // the test is marked failed, the remaining values are not set, and the caller goes on.
        QVERIFY2(col > 0, qPrintable(attribute));
        grid.setCell(col, row, value);
    }
}

// A rule that passes every check of its table; the key column is filled.
QList<QPair<QString, QString>> validRule(const ModbusTableFormat &table)
{
    // These attributes exist in all four tables. One holding register at Position 0 takes bytes 0
    // and 1, and Bit may stay empty because only the bit types need a start bit.
    QList<QPair<QString, QString>> v{{"Enable", "Y"},   {"Slave_ID", "1"}, {"Type", "Holding Register"},
                                     {"Address", "0"},  {"NPoint", "1"},   {"PollTime", "1000"},
                                     {"MaxError", "3"}, {"Position", "0"}, {"Bit", ""},
                                     {"Swap", "N"},     {"Mnemonic", "m"}};
    // Column 0 is the row number, so a real IP column has an index above 0; the serial tables have
    // none. Adding the two values there would make setRule fail.
    if (table.ipCol > 0) {
        v << qMakePair(QStringLiteral("IP_Address"), QStringLiteral("127.0.0.1"));
        v << qMakePair(QStringLiteral("Port"), QStringLiteral("502"));
    }
    // Only the write tables have OnChange and OnCMD; for a read table setRule would not find the
    // columns.
    if (table.write) {
        v << qMakePair(QStringLiteral("OnChange"), QStringLiteral("N"));
        v << qMakePair(QStringLiteral("OnCMD"), QStringLiteral("N"));
    }
    return v;
}

} // namespace

// Most tests follow one path: build an empty read and write grid from a format, fill them by
// setRule or by loading a file, then compare the first error, the saved bytes or the loaded cells.
// Qt Test runs a slot once for each row of the slot with the same name plus "_data".
class TestModbusAccessFile final : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void ipAddress_data();
    void ipAddress();
    void checks_data();
    void checks();
    void lastByte_data();
    void lastByte();
    void firstFailureWins();
    void checkOrder_data();
    void checkOrder();
    void disabledRows_data();
    void disabledRows();
    void firstEmptyKeyEndsList_data();
    void firstEmptyKeyEndsList();
    void saveBytesTcp();
    void saveBytesSerial();
    void hiddenColumns_data();
    void hiddenColumns();
    void loadDefaults_data();
    void loadDefaults();
    void repeatedAndDefaultedValues();
    void loadFaults_data();
    void loadFaults();
    void malformedFileChangesNothing();
    void tooManyRules();
    void saveFailureKeepsOldFile();
    void checkFile_data();
    void checkFile();
};

// The hidden column numbers count the row-number column. In the TCP write table OnChange has index
// 8 in the attribute list and so stands in grid column 9, with OnCMD in 10.
void TestModbusAccessFile::layout_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("write");
    QTest::addColumn<QStringList>("attributes");
    QTest::addColumn<QList<int>>("hidden");
    QTest::addColumn<int>("positionItems");

    QTest::newRow("tcp read") << "tcp" << false
                              << QStringList{"Enable",  "IP_Address", "Port",     "Slave_ID", "Type",
                                             "Address", "NPoint",     "PollTime", "MaxError", "Position",
                                             "Bit",     "Swap",       "Mnemonic"}
                              << QList<int>{} << 128;
    QTest::newRow("tcp write") << "tcp" << true
                               << QStringList{"Enable",   "IP_Address", "Port",     "Slave_ID", "Type",
                                              "Address",  "NPoint",     "PollTime", "OnChange", "OnCMD",
                                              "MaxError", "Position",   "Bit",      "Swap",     "Mnemonic"}
                               << QList<int>{9, 10} << 1540;
    // Without IP_Address and Port everything after Enable moves two columns to the left, which is
    // why the hidden write columns are 7 and 8 here and 9 and 10 for TCP.
    QTest::newRow("serial read") << "serial" << false
                                 << QStringList{"Enable",   "Slave_ID", "Type", "Address", "NPoint",  "PollTime",
                                                "MaxError", "Position", "Bit",  "Swap",    "Mnemonic"}
                                 << QList<int>{} << 128;
    QTest::newRow("serial write") << "serial" << true
                                  << QStringList{"Enable",   "Slave_ID", "Type",    "Address",  "NPoint",
                                                 "PollTime", "OnChange", "OnCMD",   "MaxError", "Position",
                                                 "Bit",      "Swap",     "Mnemonic"}
                                  << QList<int>{7, 8} << 1540;
}

void TestModbusAccessFile::layout()
{
    test::TestEnv env;
    QFETCH(QString, format);
    QFETCH(bool, write);
    QFETCH(QStringList, attributes);
    QFETCH(QList<int>, hidden);
    QFETCH(int, positionItems);
    const ModbusFileFormat &f = formatNamed(format);
    const ModbusTableFormat &t = write ? f.write : f.read;
    QStringList got;
    // The order of the attributes matters as well as their names: it fixes the grid columns and
    // the order in which a row's attributes are saved.
    for (const ModbusColumn &c : t.columns)
        got << QString::fromLatin1(c.attribute);
    QCOMPARE(got, attributes);

    // The byte count handed over decides how many positions the Position column offers: 128 for a
    // read table, 1540 for a write table.
    const RuleGrid grid = makeModbusGrid(t, write ? kModbusNByteOut : kModbusNByteIn);
    // 512 rule rows and the heading row.
    QCOMPARE(grid.RowCount(), 513);
    // FullColCount includes the hidden columns and the row-number column, hence one more than the
    // number of attributes.
    QCOMPARE(grid.FullColCount(), attributes.size() + 1);
    QList<int> hiddenCols;
    for (int c = 0; c < grid.FullColCount(); ++c)
        if (grid.column(c).hidden)
            hiddenCols << c;
    QCOMPARE(hiddenCols, hidden);
    QCOMPARE(grid.column(t.positionCol).items.size(), positionItems);
    // Positions start at 0, so the last item is one below the count, for example 127 for 128
    // items.
    QCOMPARE(grid.column(t.positionCol).items.last(), QString::number(positionItems - 1));
    QCOMPARE(grid.column(t.bitCol).items, (QStringList{"0", "1", "2", "3", "4", "5", "6", "7"}));
    // The write tables offer only the two types that a Modbus master can write; input status and
    // input registers are read-only in the protocol.
    const QStringList types = write ? QStringList{"Coil Status", "Holding Register"}
                                    : QStringList{"Coil Status", "Input Status", "Holding Register", "Input Register"};
    QCOMPARE(grid.column(t.typeCol).items, types);
    // A reset table: Enable "Y" everywhere, every other data cell empty,
    // row numbers in column 0.
    for (int r : {1, 256, 512}) {
        // First, middle and last row stand for the whole table. Later tests rely on this reset
        // state to tell a row that was never loaded from a loaded one.
        QCOMPARE(grid.cell(1, r), QStringLiteral("Y"));
        QCOMPARE(grid.cell(0, r), QString::number(r));
        for (int c = 2; c < grid.FullColCount(); ++c)
            QVERIFY(grid.cell(c, r).isEmpty());
    }
}

void TestModbusAccessFile::ipAddress_data()
{
    // No text in these rows is entirely empty. An empty address would end the rule list, and the
    // editor half of the test would then check nothing.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "192.168.1.125" << true;
    QTest::newRow("limits") << "0.0.0.255" << true;
    // Blanks before a number are accepted, whereas a blank after it is not, as the "trailing
    // blank" row shows.
    QTest::newRow("leading blanks in parts") << " 10. 0. 0. 1" << true;
    // Both hexadecimal prefixes count, $ and 0x: $C0 is 192 and 0x1 is 1, both within 0 to 255.
    QTest::newRow("hexadecimal part") << "$C0.168.0x1.1" << true;
    QTest::newRow("leading zeros") << "010.001.000.001" << true;
    QTest::newRow("three parts") << "192.168.1" << false;
    QTest::newRow("five parts") << "192.168.1.1.5" << false;
    QTest::newRow("empty part") << "192..1.1" << false;
    QTest::newRow("empty last part") << "192.168.1." << false;
    QTest::newRow("part above 255") << "192.168.256.1" << false;
    // The part converts to a number but falls below the lower limit 0, so the conversion alone is
    // not enough.
    QTest::newRow("negative part") << "-1.0.0.0" << false;
    QTest::newRow("trailing blank") << "192.168.1.1 " << false;
    QTest::newRow("letters") << "192.168.1.a" << false;
    QTest::newRow("host name") << "localhost" << false;
}

void TestModbusAccessFile::ipAddress()
{
    test::TestEnv env;
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(Check_IP_Address(text), valid);

    // The same address in a read rule and in a write rule of the TCP editor.
    const ModbusFileFormat &f = modbusTcpmFormat();
    // Each pass builds new grids, so the table not under test holds no rule and cannot contribute
    // an error of its own.
    for (bool write : {false, true}) {
        RuleGrid read = makeModbusGrid(f.read, kModbusNByteIn);
        RuleGrid wr = makeModbusGrid(f.write, kModbusNByteOut);
        RuleGrid &g = write ? wr : read;
        const ModbusTableFormat &t = write ? f.write : f.read;
        setRule(g, t, 1, validRule(t));
        // The second call replaces the address only; the other cells keep their valid values, so
        // an error can come from nothing else.
        setRule(g, t, 1, {{"IP_Address", text}});
        const ModbusError e = modbusFirstError(f, read, wr);
        // Slot 0 means that no check failed. The two tables have separate texts for the same
        // check, 1139 for reading and 1150 for writing.
        QCOMPARE(e.slot, valid ? 0 : (write ? 1150 : 1139));
    }
}

void TestModbusAccessFile::checks_data()
{
    // Each row spoils or varies a single cell of an otherwise valid rule, so the expected message
    // belongs to that cell. Values on a limit stand beside values just outside it.
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("write");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message"); // empty: valid

    // TCP read table.
    QTest::newRow("tcp read port -1") << "tcp" << false << "Port"
                                      << "-1"
                                      << "Error row 1!! [Modbus Read] Port must be between 0 and 65535";
    QTest::newRow("tcp read port 65536") << "tcp" << false << "Port"
                                         << "65536"
                                         << "Error row 1!! [Modbus Read] Port must be between 0 and 65535";
    QTest::newRow("tcp read port 0") << "tcp" << false << "Port"
                                     << "0"
                                     << "";
    // An empty port is an error and is not taken as 0, which on its own would be valid.
    QTest::newRow("tcp read port empty") << "tcp" << false << "Port"
                                         << ""
                                         << "Error row 1!! [Modbus Read] Port must be between 0 and 65535";
    QTest::newRow("tcp read slave 0") << "tcp" << false << "Slave_ID"
                                      << "0"
                                      << "Error row 1!! [Modbus Read] Slave ID must be between 1 and 247";
    QTest::newRow("tcp read slave 247") << "tcp" << false << "Slave_ID"
                                        << "247"
                                        << "";
    QTest::newRow("tcp read type empty")
        << "tcp" << false << "Type"
        << ""
        << "Error row 1!! [Modbus Read] Type must be Coil Status or Input Status or Holding Register or Input Register";
    QTest::newRow("tcp read address 65536") << "tcp" << false << "Address"
                                            << "65536"
                                            << "Error row 1!! [Modbus Read] Address must be between 0 and 65535";
    // $FFFF is 65535, the highest valid address, so numeric cells also accept the $ notation.
    QTest::newRow("tcp read address hex") << "tcp" << false << "Address"
                                          << "$FFFF"
                                          << "";
    // The upper limit 125 in the message belongs to the register types, as the base rule is a
    // holding register. Bit types have their own limit, tested in lastByte.
    QTest::newRow("tcp read npoint 0") << "tcp" << false << "NPoint"
                                       << "0"
                                       << "Error row 1!! [Modbus Read] NPoint must be between 1 and 125";
    // A read rule needs a poll time of at least 1, whereas a write rule may have 0; the "tcp write
    // poll 0" row holds the other half of this rule.
    QTest::newRow("tcp read poll 0") << "tcp" << false << "PollTime"
                                     << "0"
                                     << "Error row 1!! [Modbus Read] Poll Time must be between 1 and 100000000";
    QTest::newRow("tcp read poll max") << "tcp" << false << "PollTime"
                                       << "100000000"
                                       << "";
    QTest::newRow("tcp read max error above")
        << "tcp" << false << "MaxError"
        << "100000001"
        << "Error row 1!! [Modbus Read] Max Error must be between 0 and 100000000";
    // A read table covers 128 bytes, positions 0 to 127, so 128 is the first value outside.
    QTest::newRow("tcp read position 128") << "tcp" << false << "Position"
                                           << "128"
                                           << "Error row 1!! [Modbus Read] Position must be between 0 and 127";

    // TCP write table.
    QTest::newRow("tcp write port x") << "tcp" << true << "Port"
                                      << "x"
                                      << "Error row 1!! [Modbus Write] Port must be between 0 and 65535";
    QTest::newRow("tcp write slave 248") << "tcp" << true << "Slave_ID"
                                         << "248"
                                         << "Error row 1!! [Modbus Write] Slave ID must be between 1 and 247";
    // A type made up of blanks is handled like an empty one. The message lists just the two types
    // a write table offers.
    QTest::newRow("tcp write type blank")
        << "tcp" << true << "Type"
        << "  "
        << "Error row 1!! [Modbus Write] Type must be Coil Status or Holding Register";
    QTest::newRow("tcp write address -1") << "tcp" << true << "Address"
                                          << "-1"
                                          << "Error row 1!! [Modbus Write] Address must be between 0 and 65535";
    // Writing allows 123 registers and reading 125, so 124 is valid in a read rule and fails here.
    QTest::newRow("tcp write npoint 124") << "tcp" << true << "NPoint"
                                          << "124"
                                          << "Error row 1!! [Modbus Write] NPoint must be between 1 and 123";
    QTest::newRow("tcp write poll 0") << "tcp" << true << "PollTime"
                                      << "0"
                                      << "";
    QTest::newRow("tcp write poll -1") << "tcp" << true << "PollTime"
                                       << "-1"
                                       << "Error row 1!! [Modbus Write] Poll Time must be between 0 and 100000000";
    QTest::newRow("tcp write max error -1") << "tcp" << true << "MaxError"
                                            << "-1"
                                            << "Error row 1!! [Modbus Write] Max Error must be between 0 and 100000000";
    // The write table has 1540 bytes, and 1540 is one past the last position 1539.
    QTest::newRow("tcp write position 1540") << "tcp" << true << "Position"
                                             << "1540"
                                             << "Error row 1!! [Modbus Write] Position must be between 0 and 1539";
    // The highest position that suits this rule: its one register takes bytes 1538 and 1539.
    // Position 1539 would pass the range check but fail the check of the last byte.
    QTest::newRow("tcp write position 1538") << "tcp" << true << "Position"
                                             << "1538"
                                             << "";

    // Serial master tables.
    QTest::newRow("serial read slave 0") << "serial" << false << "Slave_ID"
                                         << "0"
                                         << "Error row 1!! [Modbus Read] Slave ID must be between 1 and 247";
    QTest::newRow("serial read slave 248") << "serial" << false << "Slave_ID"
                                           << "248"
                                           << "Error row 1!! [Modbus Read] Slave ID must be between 1 and 247";
    QTest::newRow("serial read npoint 126") << "serial" << false << "NPoint"
                                            << "126"
                                            << "Error row 1!! [Modbus Read] NPoint must be between 1 and 125";
    QTest::newRow("serial read poll 0") << "serial" << false << "PollTime"
                                        << "0"
                                        << "Error row 1!! [Modbus Read] Poll Time must be between 1 and 100000000";
    QTest::newRow("serial read position -1") << "serial" << false << "Position"
                                             << "-1"
                                             << "Error row 1!! [Modbus Read] Position must be between 0 and 127";
    QTest::newRow("serial write slave 0") << "serial" << true << "Slave_ID"
                                          << "0"
                                          << "Error row 1!! [Modbus Write] Slave ID must be between 1 and 247";
    QTest::newRow("serial write slave 248") << "serial" << true << "Slave_ID"
                                            << "248"
                                            << "Error row 1!! [Modbus Write] Slave ID must be between 1 and 247";
    QTest::newRow("serial write type empty")
        << "serial" << true << "Type"
        << ""
        << "Error row 1!! [Modbus Write] Type must be Coil Status or Holding Register";
    // As in the TCP write table, 0 is a valid poll time for writing.
    QTest::newRow("serial write poll 0") << "serial" << true << "PollTime"
                                         << "0"
                                         << "";
    QTest::newRow("serial write max error x")
        << "serial" << true << "MaxError"
        << "x"
        << "Error row 1!! [Modbus Write] Max Error must be between 0 and 100000000";
    QTest::newRow("serial write position 1540") << "serial" << true << "Position"
                                                << "1540"
                                                << "Error row 1!! [Modbus Write] Position must be between 0 and 1539";
}

void TestModbusAccessFile::checks()
{
    test::TestEnv env;
    QFETCH(QString, format);
    QFETCH(bool, write);
    QFETCH(QString, attribute);
    QFETCH(QString, value);
    QFETCH(QString, message);
    const ModbusFileFormat &f = formatNamed(format);
    RuleGrid read = makeModbusGrid(f.read, kModbusNByteIn);
    RuleGrid wr = makeModbusGrid(f.write, kModbusNByteOut);
    // Both tables hold a valid rule; the one under test gets the value.
    setRule(read, f.read, 1, validRule(f.read));
    // The table not under test gets a valid rule too, so the test also shows that a good rule
    // there neither causes nor hides an error.
    setRule(wr, f.write, 1, validRule(f.write));
    setRule(write ? wr : read, write ? f.write : f.read, 1, {{attribute, value}});
    const ModbusError e = modbusFirstError(f, read, wr);
    QCOMPARE(e.text, message);
    // Text and slot must agree: a valid rule gives slot 0 and an empty text, an error gives both.
    QCOMPARE(e.slot == 0, message.isEmpty());
    if (!message.isEmpty()) {
        // The error also says where it is: a row counted from 1, and a flag telling the write
        // table from the read table.
        QCOMPARE(e.row, 1);
        QCOMPARE(e.write, write);
    }
}

void TestModbusAccessFile::lastByte_data()
{
    // The last byte a rule touches must lie inside its table: at most 127 for reading, 1539 for
    // writing. The rows walk along that edge for register and bit types, and along the NPoint
    // limits, which are checked earlier.
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("write");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("npoint");
    QTest::addColumn<QString>("bit");
    QTest::addColumn<int>("slot"); // 0: accepted
    QTest::addColumn<QString>("tail");

    // Registers: last byte = Position + 2 x NPoint - 1.
    QTest::newRow("read holding 64 at 0") << "tcp" << false << "Holding Register"
                                          << "0"
                                          << "64"
                                          << "" << 0 << "";
    // One position further on, 1 + 128 - 1 = 128, and the same 64 registers no longer fit.
    QTest::newRow("read holding 64 at 1") << "tcp" << false << "Holding Register"
                                          << "1"
                                          << "64"
                                          << "" << 1149 << "";
    // 100 + 28 - 1 = 127 just fits; with 15 registers in the next row it is 100 + 30 - 1 = 129.
    QTest::newRow("read input reg 14 at 100") << "serial" << false << "Input Register"
                                              << "100"
                                              << "14"
                                              << "" << 0 << "";
    QTest::newRow("read input reg 15 at 100") << "serial" << false << "Input Register"
                                              << "100"
                                              << "15"
                                              << "" << 1745 << "";
    // 126 registers would also run past byte 127, but the NPoint check comes first and its slot is
    // the one reported. The limit 125 is appended to the text of the slot.
    QTest::newRow("read register 126") << "tcp" << false << "Input Register"
                                       << "0"
                                       << "126"
                                       << "" << 1144 << "125";
    // A type that is not recognised counts as a register: 0 + 2 x 65 - 1 = 129 is too far. As a
    // bit type, 65 points would end in byte 8 and fit.
    QTest::newRow("read unknown type is register") << "tcp" << false << "Analog"
                                                   << "0"
                                                   << "65"
                                                   << "" << 1149 << "";
    // One register needs two bytes: 1539 + 2 - 1 = 1540. Position itself is in range, so only the
    // last byte check catches it.
    QTest::newRow("write holding 1 at 1539") << "tcp" << true << "Holding Register"
                                             << "1539"
                                             << "1"
                                             << "" << 1160 << "";
    QTest::newRow("write holding 1 at 1538") << "tcp" << true << "Holding Register"
                                             << "1538"
                                             << "1"
                                             << "" << 0 << "";
    // Input Status is a bit type for reading only. In a write table it gets the register limit of
    // 123, so 124 points fail although they would be few for a bit type.
    QTest::newRow("write input status is register") << "tcp" << true << "Input Status"
                                                    << "0"
                                                    << "124"
                                                    << "0" << 1155 << "123";
    // 123 is the most registers a write rule may have. The empty Bit is accepted because a
    // register has no start bit.
    QTest::newRow("register without start bit") << "serial" << true << "Holding Register"
                                                << "0"
                                                << "123"
                                                << "" << 0 << "";

    // Bits: last byte = Position + (NPoint + Start Bit - 1) / 8.
    QTest::newRow("read coil 1024 at 0") << "tcp" << false << "Coil Status"
                                         << "0"
                                         << "1024"
                                         << "0" << 0 << "";
    // (1025 + 0 - 1) / 8 = 128: a single bit more needs a byte that the table does not have.
    QTest::newRow("read coil 1025 at 0") << "tcp" << false << "Coil Status"
                                         << "0"
                                         << "1025"
                                         << "0" << 1149 << "";
    // 2000 points pass the NPoint check but end in byte 1999 / 8 = 249, so the two limits are
    // independent of each other.
    QTest::newRow("read coil 2000 at 0") << "tcp" << false << "Coil Status"
                                         << "0"
                                         << "2000"
                                         << "0" << 1149 << "";
    // One above the limit for bit types, so NPoint is reported before the last byte is worked out;
    // the tail is 2000 and not the register limit of 125.
    QTest::newRow("read coil 2001") << "tcp" << false << "Coil Status"
                                    << "0"
                                    << "2001"
                                    << "0" << 1144 << "2000";
    // The start bit shifts the end: (1017 + 7 - 1) / 8 = 127 fits, while 1018 points in the next
    // row give 1024 / 8 = 128.
    QTest::newRow("read input status 1017 bit 7") << "serial" << false << "Input Status"
                                                  << "0"
                                                  << "1017"
                                                  << "7" << 0 << "";
    QTest::newRow("read input status 1018 bit 7") << "serial" << false << "Input Status"
                                                  << "0"
                                                  << "1018"
                                                  << "7" << 1745 << "";
    // The type is compared without regard to case or outer blanks. Were it not recognised, one
    // register at 127 would end at byte 128 and fail; as a coil it ends at 127 + (1 + 7 - 1) / 8 =
    // 127.
    QTest::newRow("read coil any case, blanks") << "tcp" << false << " cOIL sTATUS "
                                                << "127"
                                                << "1"
                                                << "7" << 0 << "";
    // The first coil takes bit 7 of byte 127, the second would go into byte 128: 127 + (2 + 7 - 1)
    // / 8 = 128.
    QTest::newRow("read coil at 127 crossing") << "tcp" << false << "Coil Status"
                                               << "127"
                                               << "2"
                                               << "7" << 1149 << "";
    // Eight coils from bit 0 fill byte 1539 exactly, as 7 / 8 is 0. Starting at bit 1, as in the
    // next row, the eighth coil falls into byte 1540.
    QTest::newRow("write coil 8 at 1539 bit 0") << "tcp" << true << "Coil Status"
                                                << "1539"
                                                << "8"
                                                << "0" << 0 << "";
    QTest::newRow("write coil 8 at 1539 bit 1") << "tcp" << true << "Coil Status"
                                                << "1539"
                                                << "8"
                                                << "1" << 1160 << "";
    // 1968 is the most coils a write rule may have, and 1967 / 8 = 245 is far inside the table.
    // One coil more fails in the NPoint check, which appends 1968.
    QTest::newRow("write coil 1968") << "serial" << true << "Coil Status"
                                     << "0"
                                     << "1968"
                                     << "0" << 0 << "";
    QTest::newRow("write coil 1969") << "serial" << true << "Coil Status"
                                     << "0"
                                     << "1969"
                                     << "0" << 1749 << "1968";
    // The rule would fit, but a bit type must state its start bit; the missing cell is reported
    // under its own slot, before the last byte.
    QTest::newRow("bit type without start bit") << "tcp" << false << "Coil Status"
                                                << "0"
                                                << "8"
                                                << "" << 1148 << "";
    QTest::newRow("bit type blank start bit") << "serial" << true << "Coil Status"
                                              << "0"
                                              << "8"
                                              << "  " << 1753 << "";
    // The start bit only has to be there; the last byte takes its value,
    // or 0 when it does not convert.
    QTest::newRow("start bit 8 at 1538") << "tcp" << true << "Coil Status"
                                         << "1538"
                                         << "1"
                                         << "8" << 0 << "";
    QTest::newRow("start bit 8 at 1539") << "tcp" << true << "Coil Status"
                                         << "1539"
                                         << "1"
                                         << "8" << 1160 << "";
    // 127 + (9 - 1 - 1) / 8 = 127, so the rule is accepted. With start bit 0 the same nine points
    // would reach byte 128.
    QTest::newRow("start bit -1") << "serial" << false << "Coil Status"
                                  << "127"
                                  << "9"
                                  << "-1" << 0 << "";
    // "x" counts as 0, so 1025 points end at 1024 / 8 = 128 and fail. The next row, with 1024
    // points, ends at 127 and passes.
    QTest::newRow("start bit x counts as 0") << "tcp" << false << "Coil Status"
                                             << "0"
                                             << "1025"
                                             << "x" << 1149 << "";
    QTest::newRow("start bit x, 1024 points") << "serial" << false << "Input Status"
                                              << "0"
                                              << "1024"
                                              << "x" << 0 << "";
}

void TestModbusAccessFile::lastByte()
{
    test::TestEnv env;
    QFETCH(QString, format);
    QFETCH(bool, write);
    QFETCH(QString, type);
    QFETCH(QString, position);
    QFETCH(QString, npoint);
    QFETCH(QString, bit);
    QFETCH(int, slot);
    QFETCH(QString, tail);
    const ModbusFileFormat &f = formatNamed(format);
    RuleGrid read = makeModbusGrid(f.read, kModbusNByteIn);
    RuleGrid wr = makeModbusGrid(f.write, kModbusNByteOut);
    RuleGrid &g = write ? wr : read;
    const ModbusTableFormat &t = write ? f.write : f.read;
    setRule(g, t, 1, validRule(t));
    // The four cells that decide the last byte are set together; the rest comes from the valid
    // rule, so the checks before Type cannot fail.
    setRule(g, t, 1, {{"Type", type}, {"Position", position}, {"NPoint", npoint}, {"Bit", bit}});
    const ModbusError e = modbusFirstError(f, read, wr);
    QCOMPARE(e.slot, slot);
    // The full text is put together from the row text of the format, the row number, the text of
    // the slot and, for NPoint, the limit that applies to the type.
    if (slot)
        QCOMPARE(e.text, S(f.errorRowSlot) + QStringLiteral("1") + S(slot) + tail);
}

void TestModbusAccessFile::firstFailureWins()
{
    test::TestEnv env;
    const ModbusFileFormat &f = modbusTcpmFormat();
    RuleGrid read = makeModbusGrid(f.read, kModbusNByteIn);
    RuleGrid wr = makeModbusGrid(f.write, kModbusNByteOut);
    // Read row 1 is valid, so the search has to pass it and go on to row 2.
    setRule(read, f.read, 1, validRule(f.read));
    setRule(read, f.read, 2, validRule(f.read));
    setRule(wr, f.write, 1, validRule(f.write));
    // Row 2 fails both its port and its slave ID, the write table its type:
    // the read table comes first, and within a row the port check first.
    setRule(read, f.read, 2, {{"Port", "70000"}, {"Slave_ID", "0"}});
    // This error waits in the write table the whole time and may only show once the read table has
    // no error left.
    setRule(wr, f.write, 1, {{"Type", ""}});
    ModbusError e = modbusFirstError(f, read, wr);
    QCOMPARE(e.text, QStringLiteral("Error row 2!! [Modbus Read] Port must be between 0 and 65535"));
    // With the port mended, the second fault of the same row comes up.
    setRule(read, f.read, 2, {{"Port", "502"}});
    e = modbusFirstError(f, read, wr);
    QCOMPARE(e.text, QStringLiteral("Error row 2!! [Modbus Read] Slave ID must be between 1 and 247"));
    // Now the read table passes, and the search moves on to the write table, whose rows are again
    // counted from 1.
    setRule(read, f.read, 2, {{"Slave_ID", "7"}});
    e = modbusFirstError(f, read, wr);
    QCOMPARE(e.text, QStringLiteral("Error row 1!! [Modbus Write] Type must be Coil Status or Holding Register"));
}

void TestModbusAccessFile::checkOrder_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("write");
    QTest::addColumn<QList<int>>("order"); // in the editor's order of checks
    // The TCP tables have eleven checks. The serial tables have nine, as they lack the checks of
    // address and port.
    QTest::newRow("tcp read") << "tcp" << false
                              << QList<int>{1139, 1140, 1141, 1142, 1143, 1144, 1145, 1146, 1147, 1148, 1149};
    QTest::newRow("tcp write") << "tcp" << true
                               << QList<int>{1150, 1151, 1152, 1153, 1154, 1155, 1156, 1157, 1158, 1159, 1160};
    QTest::newRow("serial read") << "serial" << false
                                 << QList<int>{1737, 1738, 1739, 1740, 1741, 1742, 1743, 1744, 1745};
    QTest::newRow("serial write") << "serial" << true
                                  << QList<int>{1746, 1747, 1748, 1749, 1750, 1751, 1752, 1753, 1754};
}

// A rule failing every check: each OK shows the first failure in the order
// of the checks; mending that cell brings up the next one.
void TestModbusAccessFile::checkOrder()
{
    test::TestEnv env;
    QFETCH(QString, format);
    QFETCH(bool, write);
    QFETCH(QList<int>, order);
    const ModbusFileFormat &f = formatNamed(format);
    const ModbusTableFormat &t = write ? f.write : f.read;
    RuleGrid read = makeModbusGrid(f.read, kModbusNByteIn);
    RuleGrid wr = makeModbusGrid(f.write, kModbusNByteOut);
    RuleGrid &g = write ? wr : read;
    // The highest position that passes the range check: 127 for reading, 1539 for writing.
    const QString lastPosition = QString::number((write ? kModbusNByteOut : kModbusNByteIn) - 1);
    // By the time NPoint is reached, Type has been mended to Coil Status, so the limits for bit
    // types appear in the message and not 125 or 123.
    const QString npointMax = write ? QStringLiteral("1968") : QStringLiteral("2000");
    // attribute, failing value, mended value, text after the slot's text
    struct Step {
        const char *attribute;
        QString bad, good, tail;
    };
    // The steps must stand in the same order as the slots in the data, because step i is compared
    // with slot i.
    QList<Step> steps;
    // The bad address is wrong but not empty. As the key of the TCP tables, an empty one would end
    // the list and row 1 would not be checked at all.
    if (t.ipCol > 0)
        steps << Step{"IP_Address", "1.2.3", "1.2.3.4", ""} << Step{"Port", "65536", "502", ""};
    // The mended values prepare the last step: coils, nine points, start bit 0 and the highest
    // position together pass the single checks but overrun the table by one byte.
    steps << Step{"Slave_ID", "0", "1", ""} << Step{"Type", "", "Coil Status", ""} << Step{"Address", "65536", "0", ""}
          << Step{"NPoint", "2001", "9", npointMax} << Step{"PollTime", "-1", "1", ""}
          << Step{"MaxError", "-1", "0", ""} << Step{"Position", "-1", lastPosition, lastPosition}
          << Step{"Bit", "", "0", ""};
    // Last byte: Position 127 (1539) + (9 + 0 - 1) / 8 is one byte too far.
    steps << Step{"Position", lastPosition, "0", ""};
    // Besides guarding the count, this keeps order[i] within bounds in the loop below.
    QCOMPARE(steps.size(), order.size());
    // Enable must be "Y", otherwise the rule would be skipped. Swap and Mnemonic are filled only
    // for completeness, as no step tests them.
    setRule(g, t, 1, {{"Enable", "Y"}, {"Swap", "N"}, {"Mnemonic", "m"}});
    // The last step's Position is left out at the start; it would overwrite the "-1" and the range
    // check of Position could not fail. The value gets into the cell later, when the first
    // Position step is mended.
    for (const Step &s : steps)
        if (QLatin1String(s.attribute) != QLatin1String("Position") || s.bad == QLatin1String("-1"))
            setRule(g, t, 1, {{s.attribute, s.bad}});
    // Each round expects the fault of its own step and then mends it. If two checks changed
    // places, the slot would differ in that round.
    for (int i = 0; i < steps.size(); ++i) {
        const ModbusError e = modbusFirstError(f, read, wr);
        QCOMPARE(e.slot, order[i]);
        QCOMPARE(e.text, S(f.errorRowSlot) + QStringLiteral("1") + S(order[i]) + steps[i].tail);
        setRule(g, t, 1, {{steps[i].attribute, steps[i].good}});
    }
    // With Position 0 the nine coils end in byte 1, so the last fault is gone and the rule passes.
    QCOMPARE(modbusFirstError(f, read, wr).slot, 0);
}

void TestModbusAccessFile::disabledRows_data()
{
    // A rule is validated only if Enable is a capital Y, blanks around it aside. Empty text and a
    // small y both count as disabled.
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("enable");
    QTest::addColumn<bool>("validated");
    QTest::newRow("tcp N") << "tcp"
                           << "N" << false;
    QTest::newRow("tcp empty") << "tcp"
                               << "" << false;
    QTest::newRow("tcp lower y") << "tcp"
                                 << "y" << false;
    QTest::newRow("tcp Y with blanks") << "tcp"
                                       << " Y " << true;
    QTest::newRow("serial N") << "serial"
                              << "N" << false;
    QTest::newRow("serial Y") << "serial"
                              << "Y" << true;
}

void TestModbusAccessFile::disabledRows()
{
    test::TestEnv env;
    QFETCH(QString, format);
    QFETCH(QString, enable);
    QFETCH(bool, validated);
    const QString dir = env.openProject();
    const ModbusFileFormat &f = formatNamed(format);
    RuleGrid read = makeModbusGrid(f.read, kModbusNByteIn);
    RuleGrid wr = makeModbusGrid(f.write, kModbusNByteOut);
    // Row 1 holds nonsense in every checked cell but its key.
    const QString key = f.read.ipCol > 0 ? QStringLiteral("IP_Address") : QStringLiteral("Slave_ID");
    // The key cell gets a text that is wrong but not empty, so the row still counts as a rule.
    // Otherwise it would go unchecked for lack of a key, and Enable would not be tested.
    setRule(read, f.read, 1, {{"Enable", enable}, {key, "zzz"}, {"Type", ""}, {"NPoint", "-5"}, {"Position", "9999"}});
    const ModbusError e = modbusFirstError(f, read, wr);
    QCOMPARE(e.slot != 0, validated);
    // A disabled rule is saved with the rest.
    const QString path = dir + QStringLiteral("/rules.xml");
    // Saving does not validate: the rows with an active Enable are written here in spite of their
    // errors. The editors have to call the check before they save.
    QCOMPARE(saveModbusAccess(path, f, read, wr), QString());
    RuleGrid read2 = makeModbusGrid(f.read, kModbusNByteIn);
    RuleGrid wr2 = makeModbusGrid(f.write, kModbusNByteOut);
    QCOMPARE(loadModbusAccess(path, f, read2, wr2), QString());
    // Even an empty Enable or Swap comes back empty. The defaults on loading apply to an absent
    // attribute, not to one that is present with empty text.
    QCOMPARE(read2.rowData(1), read.rowData(1));
    // A rule is in use when its key is filled, whether or not it is enabled.
    QCOMPARE(modbusRulesInUse(read2, f.read), 1);
}

void TestModbusAccessFile::firstEmptyKeyEndsList_data()
{
    // The key is the IP address for TCP and the slave ID for serial. Spaces and tabs alone count
    // as empty.
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("write");
    QTest::addColumn<QString>("gapKey");
    QTest::newRow("tcp read empty IP") << "tcp" << false << "";
    QTest::newRow("tcp write blank IP") << "tcp" << true << "   ";
    QTest::newRow("serial read empty ID") << "serial" << false << "";
    QTest::newRow("serial write blank ID") << "serial" << true << " \t ";
}

void TestModbusAccessFile::firstEmptyKeyEndsList()
{
    test::TestEnv env;
    QFETCH(QString, format);
    QFETCH(bool, write);
    QFETCH(QString, gapKey);
    const QString dir = env.openProject();
    const ModbusFileFormat &f = formatNamed(format);
    const ModbusTableFormat &t = write ? f.write : f.read;
    RuleGrid read = makeModbusGrid(f.read, kModbusNByteIn);
    RuleGrid wr = makeModbusGrid(f.write, kModbusNByteOut);
    RuleGrid &g = write ? wr : read;
    // Four valid rules first, so that the blank key set in row 3 is the only thing that ends the
    // list.
    for (int r = 1; r <= 4; ++r)
        setRule(g, t, r, validRule(t));
    setRule(g, t, 2, {{"Mnemonic", "second"}});
    // Row 3's key is empty; row 4 is filled but invalid.
    g.setCell(t.keyCol, 3, gapKey);
    // Slave ID 999 is out of range. If the check went on past the gap, it would report row 4.
    setRule(g, t, 4, {{"Slave_ID", "999"}});
    QCOMPARE(modbusRulesInUse(g, t), 2);
    QCOMPARE(modbusFirstError(f, read, wr).slot, 0);

    const QString path = dir + QStringLiteral("/rules.xml");
    // Saving ends at the gap too, so the rule in row 4 is dropped from the file, not moved up to
    // row 3.
    QCOMPARE(saveModbusAccess(path, f, read, wr), QString());
    RuleGrid read2 = makeModbusGrid(f.read, kModbusNByteIn);
    RuleGrid wr2 = makeModbusGrid(f.write, kModbusNByteOut);
    QCOMPARE(loadModbusAccess(path, f, read2, wr2), QString());
    RuleGrid &g2 = write ? wr2 : read2;
    QCOMPARE(modbusRulesInUse(g2, t), 2);
    // The number of attributes is also the index of the last grid column, since column 0 is the
    // row number; that column is Mnemonic.
    QCOMPARE(g2.cell(int(t.columns.size()), 2), QStringLiteral("second"));
    QVERIFY(g2.cell(t.keyCol, 3).isEmpty());
    QVERIFY(g2.cell(t.keyCol, 4).isEmpty());
    // Enable has its reset value, which shows that row 4 was never loaded.
    QCOMPARE(g2.cell(1, 4), QStringLiteral("Y"));
}

void TestModbusAccessFile::saveBytesTcp()
{
    test::TestEnv env;
    const QString dir = env.openProject();
    const ModbusFileFormat &f = modbusTcpmFormat();
    RuleGrid read = makeModbusGrid(f.read, kModbusNByteIn);
    RuleGrid wr = makeModbusGrid(f.write, kModbusNByteOut);
    // Two read rules (the second disabled and mostly empty), one write rule
    // whose hidden cells hold "Y"; row 3 of the write table is after the end.
    read.setRowData(1, {"Y", "192.168.1.10", "502", "1", "Holding Register", "0", "10", "1000", "3", "0", "", "N",
                        " Pump & \"A\" "});
    // A disabled rule with only its key filled is written with all its attributes, the empty ones
    // included.
    read.setRowData(2, {"N", "10.0.0.2", "", "", "", "", "", "", "", "", "", "", ""});
    // setRowData starts at column 1. The two "Y" after the poll time go into the hidden OnChange
    // and OnCMD and are saved as "N"; the port "0502" keeps its leading zero.
    wr.setRowData(1, {"Y", "192.168.1.11", "0502", "2", "Coil Status", "100", "8", "0", "Y", "Y", "0", "1539", "0", "Y",
                      "Valve"});
    // Row 2 of the write table has no key, so the list ends there and this rule must not appear in
    // the bytes.
    wr.setRowData(3, {"Y", "192.168.1.12", "502", "3", "Coil Status", "1", "1", "1", "N", "N", "0", "0", "0", "N",
                      "after the end"});
    // Blanks at both ends of the mnemonic stay, while the ampersand and the quotation marks are
    // written as entities. There is no XML declaration, line break or indentation.
    const QByteArray expected =
        "<PROFINET_Master_to_Modbus_TCP_Master><Modbus_Read>"
        "<row Enable=\"Y\" IP_Address=\"192.168.1.10\" Port=\"502\" Slave_ID=\"1\" Type=\"Holding Register\" "
        "Address=\"0\" NPoint=\"10\" PollTime=\"1000\" MaxError=\"3\" Position=\"0\" Bit=\"\" Swap=\"N\" "
        "Mnemonic=\" Pump &amp; &quot;A&quot; \"/>"
        "<row Enable=\"N\" IP_Address=\"10.0.0.2\" Port=\"\" Slave_ID=\"\" Type=\"\" Address=\"\" NPoint=\"\" "
        "PollTime=\"\" MaxError=\"\" Position=\"\" Bit=\"\" Swap=\"\" Mnemonic=\"\"/>"
        "</Modbus_Read><Modbus_Write>"
        "<row Enable=\"Y\" IP_Address=\"192.168.1.11\" Port=\"0502\" Slave_ID=\"2\" Type=\"Coil Status\" "
        "Address=\"100\" NPoint=\"8\" PollTime=\"0\" OnChange=\"N\" OnCMD=\"N\" MaxError=\"0\" Position=\"1539\" "
        "Bit=\"0\" Swap=\"Y\" Mnemonic=\"Valve\"/>"
        "</Modbus_Write></PROFINET_Master_to_Modbus_TCP_Master>";
    // The bytes are compared in memory first and then as read back from the file, so a fault in
    // building them can be told from a fault in writing them.
    QCOMPARE(modbusAccessBytes(f, read, wr), expected);
    const QString path = ModbusTCPM_SetAccess_File;
    QCOMPARE(saveModbusAccess(path, f, read, wr), QString());
    QCOMPARE(test::TestEnv::readFile(path), expected);
}

void TestModbusAccessFile::saveBytesSerial()
{
    test::TestEnv env;
    env.openProject();
    const ModbusFileFormat &f = modbusMFormat();
    RuleGrid read = makeModbusGrid(f.read, kModbusNByteIn);
    RuleGrid wr = makeModbusGrid(f.write, kModbusNByteOut);
    // The same two columns as in the TCP test, but here "Y" and the empty text are saved as they
    // are.
    wr.setRowData(1, {"Y", "5", "Holding Register", "40001", "2", "500", "Y", "", "1", "10", "", "N", "Set <1>"});
    // An empty table becomes an empty element and is not left out. In the attribute only < is
    // escaped, > stays, and the version comment follows after the root element with no line break.
    const QByteArray expected =
        "<EtherNetIP_to_Modbus><Modbus_Read/>"
        "<Modbus_Write><row Enable=\"Y\" Slave_ID=\"5\" Type=\"Holding Register\" Address=\"40001\" NPoint=\"2\" "
        "PollTime=\"500\" OnChange=\"Y\" OnCMD=\"\" MaxError=\"1\" Position=\"10\" Bit=\"\" Swap=\"N\" "
        "Mnemonic=\"Set &lt;1>\"/></Modbus_Write>"
        "</EtherNetIP_to_Modbus><!--SW_VERSION = 1.100-->";
    QCOMPARE(modbusAccessBytes(f, read, wr), expected);
    QCOMPARE(saveModbusAccess(ModbusM_SetAccess_File, f, read, wr), QString());
    QCOMPARE(test::TestEnv::readFile(ModbusM_SetAccess_File), expected);
}

void TestModbusAccessFile::hiddenColumns_data()
{
    // What is loaded into the two hidden write columns, and what saving makes of it. Serial writes
    // the cells back unchanged; TCP writes "N" for both.
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("onChange");
    QTest::addColumn<QString>("onCmd");
    QTest::addColumn<QString>("savedOnChange");
    QTest::addColumn<QString>("savedOnCmd");
    QTest::newRow("serial Y N") << "serial"
                                << "Y"
                                << "N"
                                << "Y"
                                << "N";
    QTest::newRow("serial N Y") << "serial"
                                << "N"
                                << "Y"
                                << "N"
                                << "Y";
    QTest::newRow("serial empty") << "serial"
                                  << ""
                                  << ""
                                  << ""
                                  << "";
    // Not even texts other than Y and N are trimmed or corrected, so an unusual file survives
    // loading and saving.
    QTest::newRow("serial odd texts") << "serial"
                                      << " y "
                                      << "1"
                                      << " y "
                                      << "1";
    QTest::newRow("tcp Y Y") << "tcp"
                             << "Y"
                             << "Y"
                             << "N"
                             << "N";
    // An empty cell is also saved as "N" for TCP, so the value does not depend on the cell at all.
    QTest::newRow("tcp empty") << "tcp"
                               << ""
                               << ""
                               << "N"
                               << "N";
}

void TestModbusAccessFile::hiddenColumns()
{
    test::TestEnv env;
    const QString dir = env.openProject();
    QFETCH(QString, format);
    QFETCH(QString, onChange);
    QFETCH(QString, onCmd);
    QFETCH(QString, savedOnChange);
    QFETCH(QString, savedOnCmd);
    const bool tcp = format == QLatin1String("tcp");
    const ModbusFileFormat &f = formatNamed(format);
    // Head and tail follow the writer's own format exactly, because the file built from them is
    // both the input and, with the saved values put in, the expected output.
    const QByteArray head = tcp ? "<PROFINET_Master_to_Modbus_TCP_Master><Modbus_Read/>"
                                  "<Modbus_Write><row Enable=\"Y\" IP_Address=\"1.2.3.4\" Port=\"502\" Slave_ID=\"9\" "
                                : "<EtherNetIP_to_Modbus><Modbus_Read/><Modbus_Write><row Enable=\"Y\" Slave_ID=\"9\" ";
    const QByteArray tail = tcp ? "</Modbus_Write></PROFINET_Master_to_Modbus_TCP_Master>"
                                : "</Modbus_Write></EtherNetIP_to_Modbus><!--SW_VERSION = 1.100-->";
    auto file = [&](const QString &change, const QString &cmd) {
        return head + "Type=\"Holding Register\" Address=\"7\" NPoint=\"1\" PollTime=\"0\" OnChange=\"" +
               change.toUtf8() + "\" OnCMD=\"" + cmd.toUtf8() +
               "\" MaxError=\"0\" Position=\"4\" Bit=\"\" Swap=\"N\" Mnemonic=\"w\"/>" + tail;
    };
    const QString path = dir + QStringLiteral("/rules.xml");
    QVERIFY(test::TestEnv::writeFile(path, file(onChange, onCmd)));
    RuleGrid read = makeModbusGrid(f.read, kModbusNByteIn);
    RuleGrid wr = makeModbusGrid(f.write, kModbusNByteOut);
    QCOMPARE(loadModbusAccess(path, f, read, wr), QString());
    // The hidden cells hold what was loaded.
    const int onChangeCol = tcp ? 9 : 7;
    // The cells keep the loaded text for TCP too; the change to "N" happens only when the bytes
    // are written.
    QCOMPARE(wr.cell(onChangeCol, 1), onChange);
    QCOMPARE(wr.cell(onChangeCol + 1, 1), onCmd);
    QCOMPARE(modbusAccessBytes(f, read, wr), file(savedOnChange, savedOnCmd));
}

void TestModbusAccessFile::loadDefaults_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("read1");
    QTest::addColumn<QStringList>("write1");

    // The absent Enable, Swap and OnCMD become "Y", "N" and "N". The root element may have any
    // name, and the comment ahead of the write row does not use up a row of the table.
    QTest::newRow("tcp without Enable, Swap, OnCMD")
        << "tcp"
        << QByteArray(
               "<Anything><Modbus_Read><row IP_Address=\"1.1.1.1\" Port=\"1\" Slave_ID=\"2\" Type=\"Coil Status\" "
               "Address=\"3\" NPoint=\"4\" PollTime=\"5\" MaxError=\"6\" Position=\"7\" Bit=\"1\" "
               "Mnemonic=\"r\"/></Modbus_Read>"
               "<Modbus_Write><!-- a note --><row Enable=\"N\" IP_Address=\"2.2.2.2\" Port=\"1\" Slave_ID=\"2\" "
               "Type=\"Coil Status\" Address=\"3\" NPoint=\"4\" PollTime=\"5\" OnChange=\"Y\" MaxError=\"6\" "
               "Position=\"7\" Bit=\"2\" Mnemonic=\"w\"/></Modbus_Write></Anything>")
        << QStringList{"Y", "1.1.1.1", "1", "2", "Coil Status", "3", "4", "5", "6", "7", "1", "N", "r"}
        << QStringList{"N", "2.2.2.2", "1", "2", "Coil Status", "3", "4", "5", "Y", "N", "6", "7", "2", "N", "w"};
    // Attributes are found by name and the sections may come in either order. Slave ID " 6 " keeps
    // its blanks, and the empty OnChange stays empty because the attribute is there.
    QTest::newRow("serial, indented, attributes in another order")
        << "serial"
        << QByteArray("<EtherNetIP_to_Modbus>\r\n  <Modbus_Write>\r\n    <row Mnemonic=\"m\" Swap=\"Y\" Bit=\"\" "
                      "Position=\"1\" MaxError=\"2\" OnCMD=\"Y\" OnChange=\"\" PollTime=\"3\" NPoint=\"4\" "
                      "Address=\"5\" Type=\"Holding Register\" Slave_ID=\" 6 \"/>\r\n  </Modbus_Write>\r\n"
                      "  <Modbus_Read>\r\n    <row Slave_ID=\"1\" Type=\"x\" Address=\"\" NPoint=\"\" "
                      "PollTime=\"\" MaxError=\"\" Position=\"\" Bit=\"\"  Mnemonic=\"\"/>\r\n  </Modbus_Read>\r\n"
                      "</EtherNetIP_to_Modbus>\r\n<!--SW_VERSION = 1.100-->")
        << QStringList{"Y", "1", "x", "", "", "", "", "", "", "N", ""}
        << QStringList{"Y", " 6 ", "Holding Register", "5", "4", "3", "", "Y", "2", "1", "", "Y", "m"};
}

void TestModbusAccessFile::loadDefaults()
{
    test::TestEnv env;
    const QString dir = env.openProject();
    QFETCH(QString, format);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, read1);
    QFETCH(QStringList, write1);
    const ModbusFileFormat &f = formatNamed(format);
    const QString path = dir + QStringLiteral("/rules.xml");
    QVERIFY(test::TestEnv::writeFile(path, bytes));
    RuleGrid read = makeModbusGrid(f.read, kModbusNByteIn);
    RuleGrid wr = makeModbusGrid(f.write, kModbusNByteOut);
    QCOMPARE(loadModbusAccess(path, f, read, wr), QString());
    // rowData starts at column 1, so the list has one entry for each attribute, hidden ones
    // included, and no row number.
    QCOMPARE(read.rowData(1), read1);
    QCOMPARE(wr.rowData(1), write1);
    // The rows after the loaded ones stay as reset.
    QCOMPARE(read.cell(1, 2), QStringLiteral("Y"));
    // The empty key in row 2 ends the list after the one loaded rule.
    QVERIFY(read.cell(f.read.keyCol, 2).isEmpty());
}

void TestModbusAccessFile::repeatedAndDefaultedValues()
{
    test::TestEnv env;
    const QString dir = env.openProject();
    const ModbusFileFormat &f = modbusMFormat();
    // Values repeat from row to row, disappear (taking their default) and
    // come back; every row must hold its own values.
    const QByteArray bytes = "<EtherNetIP_to_Modbus><Modbus_Read>"
                             "<row Slave_ID=\"1\" Type=\"t\" Address=\"\" NPoint=\"\" PollTime=\"\" MaxError=\"\" "
                             "Position=\"\" Bit=\"\" Swap=\"Y\" Enable=\"N\" Mnemonic=\"x\"/>"
                             "<row Slave_ID=\"1\" Type=\"t\" Address=\"\" NPoint=\"\" PollTime=\"\" MaxError=\"\" "
                             "Position=\"\" Bit=\"\" Mnemonic=\"x\"/>"
                             "<row Enable=\"N\" Slave_ID=\"2\" Type=\"t\" Address=\"\" NPoint=\"\" PollTime=\"\" "
                             "MaxError=\"\" Position=\"\" Bit=\"\" Swap=\"Y\" Mnemonic=\"y\"/>"
                             "</Modbus_Read><Modbus_Write/></EtherNetIP_to_Modbus>";
    // Row 1 has Enable "N" and Swap "Y", row 2 has neither, row 3 has both again. Row 2 must get
    // the defaults "Y" and "N", not the values of the row before.
    const QString path = dir + QStringLiteral("/rules.xml");
    QVERIFY(test::TestEnv::writeFile(path, bytes));
    RuleGrid read = makeModbusGrid(f.read, kModbusNByteIn);
    RuleGrid wr = makeModbusGrid(f.write, kModbusNByteOut);
    QCOMPARE(loadModbusAccess(path, f, read, wr), QString());
    QCOMPARE(read.rowData(1), (QStringList{"N", "1", "t", "", "", "", "", "", "", "Y", "x"}));
    QCOMPARE(read.rowData(2), (QStringList{"Y", "1", "t", "", "", "", "", "", "", "N", "x"}));
    QCOMPARE(read.rowData(3), (QStringList{"N", "2", "t", "", "", "", "", "", "", "Y", "y"}));
}

void TestModbusAccessFile::loadFaults_data()
{
    // Loading fills the tables rule by rule and stops at the first fault. The two counts say how
    // many rules must already be in the tables by then.
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("missing"); // what the message names
    QTest::addColumn<int>("readLoaded");  // rules loaded into the read table
    QTest::addColumn<int>("writeLoaded");

    // The row leaves out Enable and Swap, which have defaults. Every attribute it does have is
    // required, so taking one away makes a fault.
    const QByteArray tcpRow = "<row IP_Address=\"1.1.1.1\" Port=\"1\" Slave_ID=\"2\" Type=\"Coil Status\" "
                              "Address=\"3\" NPoint=\"4\" PollTime=\"5\" MaxError=\"6\" Position=\"7\" Bit=\"1\" "
                              "Mnemonic=\"r\"/>";
    // OnCMD is missing on purpose, as it has a default. OnChange has none, and the row that drops
    // it expects an error.
    const QByteArray serialWriteRow = "<row Slave_ID=\"2\" Type=\"Coil Status\" Address=\"3\" NPoint=\"4\" "
                                      "PollTime=\"5\" OnChange=\"N\" MaxError=\"6\" Position=\"7\" Bit=\"1\" "
                                      "Mnemonic=\"w\"/>";
    // The read section comes first and keeps its two rules although the write section is then
    // found missing; nothing is rolled back.
    QTest::newRow("tcp without Modbus_Write")
        << "tcp" << QByteArray("<R><Modbus_Read>" + tcpRow + tcpRow + "</Modbus_Read></R>") << "Modbus_Write" << 2 << 0;
    QTest::newRow("tcp without Modbus_Read")
        << "tcp" << QByteArray("<R><Modbus_Write/></R>") << "Modbus_Read" << 0 << 0;
    // Three rows with the fault in the middle: row 1 stays loaded, row 2 is reported, and row 3,
    // though valid, is no longer read.
    QTest::newRow("tcp read row 2 without Port")
        << "tcp"
        << QByteArray("<R><Modbus_Read>" + tcpRow + QByteArray(tcpRow).replace(" Port=\"1\"", "") + tcpRow +
                      "</Modbus_Read><Modbus_Write/></R>")
        << "row 2 of its section Modbus_Read has no attribute Port" << 1 << 0;
    // The read section is empty but present, which is no fault; the first write rule is loaded
    // before the second is refused.
    QTest::newRow("serial write row without OnChange")
        << "serial"
        << QByteArray("<R><Modbus_Read/><Modbus_Write>" + serialWriteRow +
                      QByteArray(serialWriteRow).replace(" OnChange=\"N\"", "") + "</Modbus_Write></R>")
        << "row 2 of its section Modbus_Write has no attribute OnChange" << 0 << 1;
    QTest::newRow("serial write row without Mnemonic")
        << "serial"
        << QByteArray("<R><Modbus_Read/><Modbus_Write>" + QByteArray(serialWriteRow).replace(" Mnemonic=\"w\"", "") +
                      "</Modbus_Write></R>")
        << "row 1 of its section Modbus_Write has no attribute Mnemonic" << 0 << 0;
}

void TestModbusAccessFile::loadFaults()
{
    test::TestEnv env;
    const QString dir = env.openProject();
    QFETCH(QString, format);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, missing);
    QFETCH(int, readLoaded);
    QFETCH(int, writeLoaded);
    const ModbusFileFormat &f = formatNamed(format);
    const QString path = dir + QStringLiteral("/rules.xml");
    QVERIFY(test::TestEnv::writeFile(path, bytes));
    RuleGrid read = makeModbusGrid(f.read, kModbusNByteIn);
    RuleGrid wr = makeModbusGrid(f.write, kModbusNByteOut);
    const QString err = loadModbusAccess(path, f, read, wr);
    // The message must name the file as the platform writes paths, and below it must also name the
    // missing section or attribute.
    QVERIFY2(err.contains(QDir::toNativeSeparators(path)), qPrintable(err));
    QVERIFY2(err.contains(missing), qPrintable(err));
    QCOMPARE(modbusRulesInUse(read, f.read), readLoaded);
    QCOMPARE(modbusRulesInUse(wr, f.write), writeLoaded);
    // The faulty row itself stays as reset.
    QCOMPARE(read.cell(1, readLoaded + 1), QStringLiteral("Y"));
    // Enable "Y" in the row after the last loaded rule shows that the faulty rule was not put in
    // halfway.
    QCOMPARE(wr.cell(1, writeLoaded + 1), QStringLiteral("Y"));
    // A load that fails must not touch the file.
    QCOMPARE(test::TestEnv::readFile(path), bytes);
    // The command-line check reports the same text.
    QCOMPARE(checkModbusAccessFile(path, f), err);
}

void TestModbusAccessFile::malformedFileChangesNothing()
{
    test::TestEnv env;
    const QString dir = env.openProject();
    const ModbusFileFormat &f = modbusMFormat();
    const QString path = dir + QStringLiteral("/rules.xml");
    // The row tag is never closed, so the text is not well-formed XML and is refused as a whole,
    // unlike the faults above, which keep the rules read so far.
    const QByteArray bytes = "<EtherNetIP_to_Modbus><Modbus_Read><row Slave_ID=\"1\"</Modbus_Read>";
    QVERIFY(test::TestEnv::writeFile(path, bytes));
    RuleGrid read = makeModbusGrid(f.read, kModbusNByteIn);
    RuleGrid wr = makeModbusGrid(f.write, kModbusNByteOut);
    // A mark in row 5 shows whether loading clears or overwrites the table before it knows that
    // the file can be read.
    read.setCell(2, 5, QStringLiteral("kept"));
    const QString err = loadModbusAccess(path, f, read, wr);
    QVERIFY(err.contains(QDir::toNativeSeparators(path)));
    QCOMPARE(read.cell(2, 5), QStringLiteral("kept"));
    // Still 0 although row 5 has a key: rules are counted from row 1 up to the first empty key,
    // and row 1 is empty.
    QCOMPARE(modbusRulesInUse(read, f.read), 0);
    QCOMPARE(test::TestEnv::readFile(path), bytes);
    // A missing file is no error and loads nothing.
    QCOMPARE(loadModbusAccess(dir + QStringLiteral("/none.xml"), f, read, wr), QString());
    // A missing file does not reset the table either; what was in it before the call stays.
    QCOMPARE(read.cell(2, 5), QStringLiteral("kept"));
}

void TestModbusAccessFile::tooManyRules()
{
    test::TestEnv env;
    const QString dir = env.openProject();
    const ModbusFileFormat &f = modbusMFormat();
    QByteArray bytes = "<EtherNetIP_to_Modbus><Modbus_Read>";
    // 513 rules are one more than the table holds. Each has its own number as slave ID, so a cell
    // shows which rule it came from. Numbers above 247 are no obstacle, since loading does not
    // check ranges.
    for (int i = 1; i <= 513; ++i)
        bytes += "<row Slave_ID=\"" + QByteArray::number(i) +
                 "\" Type=\"\" Address=\"\" NPoint=\"\" PollTime=\"\" "
                 "MaxError=\"\" Position=\"\" Bit=\"\" Mnemonic=\"\"/>";
    bytes += "</Modbus_Read><Modbus_Write/></EtherNetIP_to_Modbus>";
    const QString path = dir + QStringLiteral("/rules.xml");
    QVERIFY(test::TestEnv::writeFile(path, bytes));
    RuleGrid read = makeModbusGrid(f.read, kModbusNByteIn);
    RuleGrid wr = makeModbusGrid(f.write, kModbusNByteOut);
    const QString err = loadModbusAccess(path, f, read, wr);
    QVERIFY2(err.contains(QStringLiteral("more than 512")), qPrintable(err));
    // The first 512 rules stay in the table along with the error; only the surplus one is turned
    // away.
    QCOMPARE(modbusRulesInUse(read, f.read), 512);
    // The last row holds rule 512, so the surplus rule did not overwrite it.
    QCOMPARE(read.cell(2, 512), QStringLiteral("512"));
}

void TestModbusAccessFile::saveFailureKeepsOldFile()
{
    test::TestEnv env;
    env.openProject();
    const ModbusFileFormat &f = modbusTcpmFormat();
    // A small but valid file, so that any trace of the failed save would show in the comparison
    // afterwards.
    const QByteArray old = "<PROFINET_Master_to_Modbus_TCP_Master><Modbus_Read/><Modbus_Write/>"
                           "</PROFINET_Master_to_Modbus_TCP_Master>";
    QVERIFY(test::TestEnv::writeFile(ModbusTCPM_SetAccess_File, old));
    RuleGrid read = makeModbusGrid(f.read, kModbusNByteIn);
    RuleGrid wr = makeModbusGrid(f.write, kModbusNByteOut);
    // Twenty rules make the new file much longer than the old one, so that writing it runs into
    // the full disk.
    for (int r = 1; r <= 20; ++r)
        setRule(read, f.read, r, validRule(f.read));
    // Declared outside the block so that the message outlives the DiskFull object, which has to be
    // gone before the file is read back.
    QString err;
    {
        test::DiskFull full(200);
        err = saveModbusAccess(ModbusTCPM_SetAccess_File, f, read, wr);
    }
    QVERIFY(!err.isEmpty());
    // A failed save must leave the complete old file, neither a truncated one nor a mixture of
    // both.
    QCOMPARE(test::TestEnv::readFile(ModbusTCPM_SetAccess_File), old);
    // A folder that does not exist cannot take the file either.
    QVERIFY(!saveModbusAccess(Project_Dir + QStringLiteral("/no/such/dir/x.xml"), f, read, wr).isEmpty());
}

void TestModbusAccessFile::checkFile_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    // 64 input registers from Position 0 end at byte 127, so this rule uses the read table to the
    // last byte.
    QTest::newRow("tcp valid")
        << "tcp"
        << QByteArray("<PROFINET_Master_to_Modbus_TCP_Master><Modbus_Read><row Enable=\"Y\" IP_Address=\"127.0.0.1\" "
                      "Port=\"502\" Slave_ID=\"1\" Type=\"Input Register\" Address=\"0\" NPoint=\"64\" PollTime=\"1\" "
                      "MaxError=\"0\" Position=\"0\" Bit=\"\" Swap=\"N\" Mnemonic=\"\"/></Modbus_Read><Modbus_Write/>"
                      "</PROFINET_Master_to_Modbus_TCP_Master>")
        << "";
    // The disabled first rule is not validated but is still counted, so the error is in row 2.
    // There 64 registers from Position 1 end at byte 128.
    QTest::newRow("tcp read row 2 too long")
        << "tcp"
        << QByteArray("<PROFINET_Master_to_Modbus_TCP_Master><Modbus_Read><row Enable=\"N\" IP_Address=\"x\" "
                      "Port=\"\" Slave_ID=\"\" Type=\"\" Address=\"\" NPoint=\"\" PollTime=\"\" MaxError=\"\" "
                      "Position=\"\" Bit=\"\" Swap=\"\" Mnemonic=\"\"/>"
                      "<row Enable=\"Y\" IP_Address=\"127.0.0.1\" "
                      "Port=\"502\" Slave_ID=\"1\" Type=\"Input Register\" Address=\"0\" NPoint=\"64\" PollTime=\"1\" "
                      "MaxError=\"0\" Position=\"1\" Bit=\"\" Swap=\"N\" Mnemonic=\"\"/></Modbus_Read><Modbus_Write/>"
                      "</PROFINET_Master_to_Modbus_TCP_Master>")
        << "Error row 2!! [Modbus Read] Too many bytes to save starting from the Position indicate";
    // Enable is absent and defaults to "Y", so the rule is validated. Were it taken as disabled,
    // slave ID 0 would pass unnoticed.
    QTest::newRow("serial write slave 0")
        << "serial"
        << QByteArray("<EtherNetIP_to_Modbus><Modbus_Read/><Modbus_Write><row Slave_ID=\"0\" Type=\"Coil Status\" "
                      "Address=\"0\" NPoint=\"1\" PollTime=\"0\" OnChange=\"\" MaxError=\"0\" Position=\"0\" "
                      "Bit=\"0\" Mnemonic=\"\"/></Modbus_Write></EtherNetIP_to_Modbus>")
        << "Error row 1!! [Modbus Write] Slave ID must be between 1 and 247";
}

void TestModbusAccessFile::checkFile()
{
    test::TestEnv env;
    env.openProject();
    QFETCH(QString, format);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    const bool tcp = format == QLatin1String("tcp");
    // Each format is checked at its usual place in the project and by its own function, which
    // needs only the path.
    const QString path = tcp ? ModbusTCPM_SetAccess_File : ModbusM_SetAccess_File;
    QVERIFY(test::TestEnv::writeFile(path, bytes));
    // The result is empty for a valid file and otherwise the same text that the editor's check
    // gives.
    QCOMPARE(tcp ? checkModbusTcpmSetAccessFile(path) : checkModbusMSetAccessFile(path), expected);
}

QTEST_GUILESS_MAIN(TestModbusAccessFile)
#include "test_modbus_access_file.moc"
