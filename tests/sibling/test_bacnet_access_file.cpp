// BACnet access rules without windows: validation of both tables, the file
// (bytes, defaults, round trip, bad files), the BACnet type of ParGen.xml and
// the EDE import into partly and nearly full tables.
#include "sibling/BacnetAccessFile.h"

#include "core/IntText.h"
#include "common/TestEnv.h"

#include <QDir>
#include <QProcess>
#include <QTest>

#include <map>

using namespace kt;
namespace rd = kt::bacnet_read;
namespace wr = kt::bacnet_write;

using Cells = std::map<int, QString>;
// The alias is needed as well as the declaration: the comma in std::map<int, QString> would split
// the macro argument in two. The declaration lets Cells travel as a test data column through
// addColumn and QFETCH.
Q_DECLARE_METATYPE(Cells)

namespace
{

// A read rule that passes every check for BACnet type 0.
Cells validRead()
{
    // The destination, start bit and mnemonic cells are left out and stay as the reset grid has
    // them. The position is deliberately not a number, so the import test can use this rule
    // without moving the next free position.
    return {{rd::Enable, "Y"},
            {rd::Address, "192.168.0.20"},
            {rd::ObjectType, "Analog Input"},
            {rd::Instance, "1"},
            {rd::Property, "Present Value (85)"},
            {rd::NByte, "4"},
            {rd::EnDest, "N"},
            {rd::PollTime, "1000"},
            {rd::MaxErr, "0"},
            {rd::Position, "Device 0"},
            {rd::Swap, "N"},
            {rd::Convertion, "None"}};
}

// The cells depend on each other: Analog Value goes with Real, and Real with 4 bytes. A test that
// changes one of them alone gets a data type or byte count message. Timer is off, so PollTime is
// not checked here.
Cells validWrite()
{
    return {{wr::Enable, "Y"},
            {wr::Address, "192.168.0.20"},
            {wr::ObjectType, "Analog Value"},
            {wr::DataType, "Real"},
            {wr::Instance, "1"},
            {wr::Property, "Present Value (85)"},
            {wr::Priority, "8"},
            {wr::NByte, "4"},
            {wr::EnDest, "N"},
            {wr::Change, "N"},
            {wr::Timer, "N"},
            {wr::PollTime, "1000"},
            {wr::MaxErr, "0"}};
}

// Writes just the cells in the map; other cells of the row keep what they held, so a second fill
// of the same row merges with the first. Rows count from 1, and setCell takes the column before
// the row.
void fill(RuleGrid &g, int row, const Cells &cells)
{
    for (const auto &[c, v] : cells)
        g.setCell(c, row, v);
}

// The base is taken by value, so the caller's rule stays as it was. Where both maps have a column,
// the change wins: merged(validRead(), {{rd::NByte, "999"}}) is the valid rule with just its byte
// count out of range.
Cells merged(Cells base, const Cells &changes)
{
    for (const auto &[c, v] : changes)
        base[c] = v;
    return base;
}

// Both tables at full size, put into their reset state by the constructor. A reset row has no key
// cell, so a new pair counts as two empty tables even though its rows are enabled.
struct Grids {
    RuleGrid read{kBacnetRows, bacnetReadColumns()};
    RuleGrid write{kBacnetRows, bacnetWriteColumns()};
    Grids()
    {
        bacnetResetGrid(read);
        bacnetResetGrid(write);
    }
};

// The import flag is on, so a test that wants a variable passed over has to clear it itself. The
// description repeats the name because an imported rule's mnemonic joins the two, as in "AI - AI
// desc".
TBACnet_Var var(const QString &name, int type, int instance, bool read, bool write)
{
    TBACnet_Var v;
    v.object_name = name;
    v.object_type = type;
    v.object_instance = instance;
    v.description = name + QStringLiteral(" desc");
    v.import = true;
    v.read = read;
    v.write = write;
    return v;
}

} // namespace

// Qt Test finds the private slots through the meta-object. A slot ending in _data fills the table
// for the slot of the same name without the suffix, which then runs once per row, so the two names
// must be changed together.
class TestBacnetAccessFile : public QObject
{
    Q_OBJECT
private slots:
    // Leading blanks and a sign are accepted, a trailing blank is not. The value column counts
    // only where ok is true; the zeros in the failing rows are placeholders.
    void parseInt64_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("value");
        // This is 2^32 - 1, the highest instance number the rule checks accept. It does not fit a
        // signed 32-bit integer, which is why the checks need a 64-bit parser.
        QTest::newRow("32-bit max unsigned") << "4294967295" << true << qint64(4294967295LL);
        QTest::newRow("blanks and sign") << "  +12" << true << qint64(12);
        QTest::newRow("negative") << "-5" << true << qint64(-5);
        QTest::newRow("hex dollar") << "$FFFFFFFF" << true << qint64(4294967295LL);
        QTest::newRow("hex 0x") << "0x100000000" << true << qint64(4294967296LL);
        QTest::newRow("int64 max") << "9223372036854775807" << true << qint64(9223372036854775807LL);
        // One more than the row above, which is 2^63 - 1. It has to be refused, not wrapped round
        // to a negative number.
        QTest::newRow("past int64") << "9223372036854775808" << false << qint64(0);
        QTest::newRow("trailing blank") << "12 " << false << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("sign only") << "-" << false << qint64(0);
    }
    void parseInt64()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        const auto v = kt::parseInt64(text);
        // Must come before the value is read: on a mismatch QCOMPARE leaves the function, so an
        // empty optional is never dereferenced below.
        QCOMPARE(v.has_value(), ok);
        if (ok)
            QTEST(*v, "value");
    }

    // The two parsers exclude each other: text with a port is no plain address, and a plain
    // address is no address with port. The rule checks rely on this, as destination length 6
    // demands the port and the address column of type 0 takes none.
    void ipForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("address");
        QTest::addColumn<bool>("withPort");
        QTest::newRow("plain") << "192.168.0.15" << true << false;
        QTest::newRow("with port") << "192.168.0.15:47808" << false << true;
        // In the form with a port, blanks around the numbers, the dots and the colon do not
        // matter.
        QTest::newRow("blanks in port form") << " 192 . 168.0.15 : 47808 " << false << true;
        QTest::newRow("octet 256") << "192.168.0.256" << false << false;
        QTest::newRow("port 65536") << "192.168.0.15:65536" << false << false;
        QTest::newRow("two colons") << "192.168.0.15:1:2" << false << false;
        QTest::newRow("three octets and port") << "192.168.0:47808" << false << false;
        QTest::newRow("five parts") << "1.2.3.4.5" << false << false;
        QTest::newRow("empty part") << "1..3.4" << false << false;
        // $FF would be 255 and in range, and parseInt64 reads such text, but an octet has to be
        // written in decimal. The next row shows the same for the 0x prefix.
        QTest::newRow("hex octet") << "192.168.0.$FF" << false << false;
        QTest::newRow("0x octet") << "0x1.2.3.4" << false << false;
    }
    void ipForms()
    {
        QFETCH(QString, text);
        QTEST(Parse_IP_Address(text), "address");
        QTEST(Parse_IP_Port(text), "withPort");
    }

    // Each row changes some cells of a valid rule. A slot of 0 means the changed rule passes; any
    // other number is the text number of the message expected for it.
    void readChecks_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<Cells>("changes");
        QTest::addColumn<int>("slot");

        QTest::newRow("valid") << 0 << Cells{} << 0;
        // Object type names match regardless of case and of a trailing blank; a real misspelling,
        // as in the next row, is refused.
        QTest::newRow("object type lower case, trailing blank") << 0 << Cells{{rd::ObjectType, "analog input "}} << 0;
        QTest::newRow("object type misspelt") << 0 << Cells{{rd::ObjectType, "Analog Inputs"}} << 1440;
        // An object type may also be given as a number. This row and the next three fix the limits
        // from both sides: 128 and 1023 pass, 127 and 1024 do not.
        QTest::newRow("object type 127") << 0 << Cells{{rd::ObjectType, "127"}} << 1440;
        QTest::newRow("object type 128") << 0 << Cells{{rd::ObjectType, "128"}} << 0;
        QTest::newRow("object type 1023") << 0 << Cells{{rd::ObjectType, "1023"}} << 0;
        QTest::newRow("object type 1024") << 0 << Cells{{rd::ObjectType, "1024"}} << 1440;
        QTest::newRow("instance 4294967295") << 0 << Cells{{rd::Instance, "4294967295"}} << 0;
        QTest::newRow("instance 4294967296") << 0 << Cells{{rd::Instance, "4294967296"}} << 1441;
        QTest::newRow("instance -1") << 0 << Cells{{rd::Instance, "-1"}} << 1441;
        QTest::newRow("instance empty") << 0 << Cells{{rd::Instance, ""}} << 1441;
        // A property has to suit its object type. The base rule reads an Analog Input, which has
        // no scale, while the same property passes on an Accumulator below.
        QTest::newRow("scale on analog input") << 0 << Cells{{rd::Property, "Scale (187)"}} << 1442;
        QTest::newRow("scale on accumulator")
            << 0 << Cells{{rd::Property, "Scale (187)"}, {rd::ObjectType, "Accumulator"}} << 0;
        QTest::newRow("prescale on accumulator")
            << 0 << Cells{{rd::Property, "PreScale (185)"}, {rd::ObjectType, "Accumulator"}} << 0;
        // A property given as a number in the upper range is not matched against the object type.
        // 600 and 4194303 (2^22 - 1) pass, 511 and 4194304 fall outside.
        QTest::newRow("property 600, any object") << 0 << Cells{{rd::Property, "600"}} << 0;
        QTest::newRow("property 511") << 0 << Cells{{rd::Property, "511"}} << 1442;
        QTest::newRow("property 4194303") << 0 << Cells{{rd::Property, "4194303"}} << 0;
        QTest::newRow("property 4194304") << 0 << Cells{{rd::Property, "4194304"}} << 1442;
        QTest::newRow("units on binary input")
            << 0 << Cells{{rd::Property, "Units (117)"}, {rd::ObjectType, "Binary Input"}} << 1442;
        QTest::newRow("units on analog input") << 0 << Cells{{rd::Property, "units (117)"}} << 0;
        QTest::newRow("polarity on binary value")
            << 0 << Cells{{rd::Property, "Polarity (84)"}, {rd::ObjectType, "Binary Value"}} << 0;
        QTest::newRow("polarity on analog value")
            << 0 << Cells{{rd::Property, "Polarity (84)"}, {rd::ObjectType, "Analog Value"}} << 1442;
        QTest::newRow("number of states on multi-state value")
            << 0 << Cells{{rd::Property, "Number of States (74)"}, {rd::ObjectType, "Multi-State Value"}} << 0;
        QTest::newRow("number of states on analog input")
            << 0 << Cells{{rd::Property, "Number of States (74)"}} << 1442;
        QTest::newRow("NByte 255") << 0 << Cells{{rd::NByte, "255"}} << 0;
        QTest::newRow("NByte 256") << 0 << Cells{{rd::NByte, "256"}} << 1443;
        QTest::newRow("poll 100000000") << 0 << Cells{{rd::PollTime, "100000000"}} << 0;
        QTest::newRow("poll 100000001") << 0 << Cells{{rd::PollTime, "100000001"}} << 1444;
        QTest::newRow("max err 65535") << 0 << Cells{{rd::MaxErr, "65535"}} << 0;
        QTest::newRow("max err 65536") << 0 << Cells{{rd::MaxErr, "65536"}} << 1445;
        QTest::newRow("ip last part 300") << 0 << Cells{{rd::Address, "10.0.0.300"}} << 1438;
        // With type 1 the address column holds a slave id instead of an IP address, and 254 is the
        // highest one accepted.
        QTest::newRow("slave id 254") << 1 << Cells{{rd::Address, "254"}} << 0;
        QTest::newRow("slave id 255") << 1 << Cells{{rd::Address, "255"}} << 1439;
        QTest::newRow("type 2 ignores the address") << 2 << Cells{{rd::Address, "nonsense"}} << 0;
        // 999 bytes would give message 1443 in an enabled rule, so passing shows that the rest of
        // the row is not looked at.
        QTest::newRow("disabled rule is skipped") << 0 << Cells{{rd::Enable, "N"}, {rd::NByte, "999"}} << 0;
        // Enable has to be exactly "Y". The destination switch is more lenient: " y" turns it on a
        // few rows below, and the bad network number is then reported.
        QTest::newRow("lower-case y is not enabled") << 0 << Cells{{rd::Enable, "y"}, {rd::NByte, "999"}} << 0;

        // A valid destination that the rows below vary. DLen decides how DAdd is read: "1" and "2"
        // take one number, "6" an IP address with port, and "M" with a digit a comma-separated
        // list of that many bytes.
        const Cells dest{{rd::EnDest, "Y"}, {rd::DNet, "5"}, {rd::DLen, "1"}, {rd::DAdd, "7"}};
        QTest::newRow("dest one byte") << 0 << dest << 0;
        QTest::newRow("dest en lower-case y, bad net")
            << 0 << merged(dest, {{rd::EnDest, " y"}, {rd::DNet, "0"}}) << 1470;
        QTest::newRow("dest off, bad net ignored") << 0 << merged(dest, {{rd::EnDest, "N"}, {rd::DNet, "0"}}) << 0;
        QTest::newRow("dest net 65535") << 0 << merged(dest, {{rd::DNet, "65535"}}) << 0;
        QTest::newRow("dest net 65536") << 0 << merged(dest, {{rd::DNet, "65536"}}) << 1470;
        QTest::newRow("dest one byte 256") << 0 << merged(dest, {{rd::DAdd, "256"}}) << 1472;
        // The low end of the two-byte form: 0 is refused, while 65535 in the next row is accepted.
        QTest::newRow("dest two bytes 0") << 0 << merged(dest, {{rd::DLen, "2"}, {rd::DAdd, "0"}}) << 1473;
        QTest::newRow("dest two bytes 65535") << 0 << merged(dest, {{rd::DLen, "2"}, {rd::DAdd, "65535"}}) << 0;
        QTest::newRow("dest ip and port")
            << 0 << merged(dest, {{rd::DLen, "6"}, {rd::DAdd, "192.168.0.15:47808"}}) << 0;
        QTest::newRow("dest ip without port")
            << 0 << merged(dest, {{rd::DLen, "6"}, {rd::DAdd, "192.168.0.15"}}) << 1474;
        QTest::newRow("dest length 3") << 0 << merged(dest, {{rd::DLen, "3"}}) << 1471;
        QTest::newRow("dest M3 three bytes") << 0 << merged(dest, {{rd::DLen, "M3"}, {rd::DAdd, " 10 , 20 ,30 "}}) << 0;
        QTest::newRow("dest m3 lower case") << 0 << merged(dest, {{rd::DLen, "m3"}, {rd::DAdd, "10,20,30"}}) << 0;
        // A list has three separate messages: 1488 for too few bytes, 1484 for too many and 1482
        // for a byte that is out of range or missing between two commas. A wholly blank list
        // counts as too few.
        QTest::newRow("dest M3 two bytes") << 0 << merged(dest, {{rd::DLen, "M3"}, {rd::DAdd, "10,20"}}) << 1488;
        QTest::newRow("dest M3 empty") << 0 << merged(dest, {{rd::DLen, "M3"}, {rd::DAdd, "  "}}) << 1488;
        QTest::newRow("dest M3 four bytes") << 0 << merged(dest, {{rd::DLen, "M3"}, {rd::DAdd, "10,20,30,40"}}) << 1484;
        QTest::newRow("dest M3 byte 300") << 0 << merged(dest, {{rd::DLen, "M3"}, {rd::DAdd, "10,300,30"}}) << 1482;
        QTest::newRow("dest M3 empty byte") << 0 << merged(dest, {{rd::DLen, "M3"}, {rd::DAdd, "10,,30"}}) << 1482;
        QTest::newRow("dest M8") << 0 << merged(dest, {{rd::DLen, "M8"}, {rd::DAdd, "1,2,3,4,5,6,7,8"}}) << 0;
        // M8 is the longest list. The length itself is refused here, with 1486, so the mismatch
        // between nine bytes and the single one given is not what gets reported.
        QTest::newRow("dest M9") << 0 << merged(dest, {{rd::DLen, "M9"}, {rd::DAdd, "1"}}) << 1486;
        QTest::newRow("dest M0") << 0 << merged(dest, {{rd::DLen, "M0"}}) << 1486;
        QTest::newRow("dest length empty") << 0 << merged(dest, {{rd::DLen, ""}}) << 1486;
    }
    void readChecks()
    {
        QFETCH(int, type);
        QFETCH(Cells, changes);
        QFETCH(int, slot);
        kt::test::TestEnv env;
        Grids g;
        // Row 1 stays valid and row 2 gets the changes, so the row number in the error is tested
        // too. The valid address depends on the type: with type 1 an IP address would already fail
        // in row 1.
        Cells first = validRead();
        if (type == 1)
            first[rd::Address] = QStringLiteral("3");
        fill(g.read, 1, first);
        fill(g.read, 2, merged(first, changes));
        // A write rule that would fail, to show the read table comes first.
        fill(g.write, 1, merged(validWrite(), {{wr::Priority, "99"}, {wr::Address, first[rd::Address]}}));
        const BACnet_Error e = bacnetFirstError(g.read, g.write, type);
        // A clean read table cannot be seen directly, because the write table is checked next.
        // Reaching its priority 99, message 1453, proves that no read rule was reported.
        if (slot == 0) {
            QCOMPARE(e.writeTable, true);
            QCOMPARE(e.slot, 1453);
            return;
        }
        QCOMPARE(e.writeTable, false);
        QCOMPARE(e.row, 2);
        QCOMPARE(e.slot, slot);
        // The message is put together from the table's lead text, the row number and the text of
        // the slot, with nothing after it. Write rules can add a suffix.
        QCOMPARE(e.text(), S(1437) + QStringLiteral("2") + S(slot));
    }

    // As for the read rules, but with their own message numbers and a suffix: the data type or the
    // byte count that the rule should have had, added to the end of the text.
    void writeChecks_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<Cells>("changes");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("suffix");

        QTest::newRow("valid") << 0 << Cells{} << 0 << "";
        // Reading this object type passes in readChecks; only writing to it is refused. The name
        // is again matched without regard to case or a trailing blank.
        QTest::newRow("analog input cannot be written") << 0 << Cells{{wr::ObjectType, "analog input "}} << 1449 << "";
        QTest::newRow("accumulator cannot be written") << 0 << Cells{{wr::ObjectType, "Accumulator"}} << 1449 << "";
        // Only the object type changes, so the data type is still Real from the base rule. The
        // message names the type that fits, here Unsigned Int, and the next row passes with it.
        QTest::newRow("positive integer as real")
            << 0 << Cells{{wr::ObjectType, "Positive Integer Value"}} << 1458 << "Unsigned Int";
        QTest::newRow("positive integer as unsigned")
            << 0 << Cells{{wr::ObjectType, "Positive Integer Value"}, {wr::DataType, "Unsigned Int"}} << 0 << "";
        QTest::newRow("integer value as real") << 0 << Cells{{wr::ObjectType, "Integer Value"}} << 1458 << "Signed Int";
        QTest::newRow("binary output as real") << 0 << Cells{{wr::ObjectType, "Binary Output"}} << 1458 << "Enumerated";
        QTest::newRow("large analog as real") << 0 << Cells{{wr::ObjectType, "Large Analog Value"}} << 1458 << "Double";
        QTest::newRow("analog output as double")
            << 0 << Cells{{wr::ObjectType, "Analog Output"}, {wr::DataType, "Double"}} << 1458 << "Real";
        QTest::newRow("life safety point has no expected type")
            << 0 << Cells{{wr::ObjectType, "Life Safety Point"}, {wr::DataType, "Enumerated"}} << 1452 << "";
        // For an object type given by number there is nothing to compare with, so both an unknown
        // data type and 255 bytes pass.
        QTest::newRow("proprietary object, any data type")
            << 0 << Cells{{wr::ObjectType, "500"}, {wr::DataType, "whatever"}, {wr::NByte, "255"}} << 0 << "";
        // With a numeric property the object type no longer dictates the data type, but the data
        // type still dictates the size: 1 byte for Boolean, 8 for Double, 0 for Null, and 121
        // bytes of Bit String are refused with 120 as the limit.
        QTest::newRow("property 600, boolean, 2 bytes")
            << 0 << Cells{{wr::Property, "600"}, {wr::DataType, "Boolean"}, {wr::NByte, "2"}} << 1454 << "1";
        QTest::newRow("property 600, double, 8 bytes")
            << 0 << Cells{{wr::Property, "600"}, {wr::DataType, "Double"}, {wr::NByte, "8"}} << 0 << "";
        QTest::newRow("property 600, bit string, 121 bytes")
            << 0 << Cells{{wr::Property, "600"}, {wr::DataType, "Bit String"}, {wr::NByte, "121"}} << 1454 << "120";
        QTest::newRow("property 600, null, 0 bytes")
            << 0 << Cells{{wr::Property, "600"}, {wr::DataType, "Null"}, {wr::NByte, "0"}} << 0 << "";
        // Units can be read from an Analog Input, as readChecks shows, but is no property to
        // write.
        QTest::newRow("units not writable") << 0 << Cells{{wr::Property, "Units (117)"}} << 1451 << "";
        QTest::newRow("real with 5 bytes") << 0 << Cells{{wr::NByte, "5"}} << 1454 << "4";
        QTest::newRow("priority 16") << 0 << Cells{{wr::Priority, "16"}} << 0 << "";
        QTest::newRow("priority 17") << 0 << Cells{{wr::Priority, "17"}} << 1453 << "";
        QTest::newRow("instance past 32 bits") << 0 << Cells{{wr::Instance, "4294967296"}} << 1450 << "";
        // A write rule's poll time matters only when it is sent on a timer. Read rules have no
        // such switch, and there the same 100000001 gives message 1444.
        QTest::newRow("timer off, poll unchecked") << 0 << Cells{{wr::PollTime, "100000001"}} << 0 << "";
        QTest::newRow("timer y, poll too long")
            << 0 << Cells{{wr::Timer, "y"}, {wr::PollTime, "100000001"}} << 1455 << "";
        QTest::newRow("max err 65536") << 0 << Cells{{wr::MaxErr, "65536"}} << 1456 << "";
        QTest::newRow("ip") << 0 << Cells{{wr::Address, "1.2.3"}} << 1447 << "";
        QTest::newRow("slave id") << 1 << Cells{{wr::Address, "x"}} << 1448 << "";
        // Here the base is a two-byte address, and 300 would be too large for one byte. A row that
        // sets another length therefore also sets an address, unless the length itself is the
        // error.
        const Cells dest{{wr::EnDest, "Y"}, {wr::DNet, "5"}, {wr::DLen, "2"}, {wr::DAdd, "300"}};
        QTest::newRow("dest two bytes") << 0 << dest << 0 << "";
        QTest::newRow("dest net 70000") << 0 << merged(dest, {{wr::DNet, "70000"}}) << 1475 << "";
        QTest::newRow("dest length 4") << 0 << merged(dest, {{wr::DLen, "4"}}) << 1476 << "";
        QTest::newRow("dest one byte 256") << 0 << merged(dest, {{wr::DLen, "1"}, {wr::DAdd, "256"}}) << 1477 << "";
        QTest::newRow("dest two bytes 0") << 0 << merged(dest, {{wr::DAdd, "0"}}) << 1478 << "";
        QTest::newRow("dest no port") << 0 << merged(dest, {{wr::DLen, "6"}, {wr::DAdd, "1.2.3.4"}}) << 1479 << "";
        QTest::newRow("dest byte 256") << 0 << merged(dest, {{wr::DLen, "M2"}, {wr::DAdd, "1,256"}}) << 1483 << "";
        QTest::newRow("dest too many") << 0 << merged(dest, {{wr::DLen, "M2"}, {wr::DAdd, "1,2,3"}}) << 1485 << "";
        QTest::newRow("dest M9") << 0 << merged(dest, {{wr::DLen, "M9"}}) << 1487 << "";
        QTest::newRow("dest too few") << 0 << merged(dest, {{wr::DLen, "M2"}, {wr::DAdd, "1"}}) << 1489 << "";
    }
    void writeChecks()
    {
        QFETCH(int, type);
        QFETCH(Cells, changes);
        QFETCH(int, slot);
        QFETCH(QString, suffix);
        kt::test::TestEnv env;
        Grids g;
        Cells first = validWrite();
        if (type == 1)
            first[wr::Address] = QStringLiteral("3");
        // The read table comes first in the check, so it needs a rule that passes for the same
        // type. Its address is copied from the write rule, giving "3" for type 1 and the IP
        // address otherwise.
        Cells readRule = validRead();
        readRule[rd::Address] = first[wr::Address];
        fill(g.read, 1, readRule);
        fill(g.write, 1, first);
        fill(g.write, 2, merged(first, changes));
        const BACnet_Error e = bacnetFirstError(g.read, g.write, type);
        // Nothing is checked after the write table, so a passing rule means no error at all,
        // unlike in readChecks.
        if (slot == 0) {
            QVERIFY2(e.ok(), qPrintable(e.text()));
            return;
        }
        QCOMPARE(e.writeTable, true);
        QCOMPARE(e.row, 2);
        QCOMPARE(e.slot, slot);
        QCOMPARE(e.text(), S(1446) + QStringLiteral("2") + S(slot) + suffix);
    }

    // A table ends at the first row whose key cell is empty. The key is the address for types 0
    // and 1, and the object type for type 2, where the address plays no part.
    void tableEndsAtFirstEmptyKey_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("emptied"); // the key column emptied on row 2
        // The cast matters: the column is declared as int, and Qt Test insists that a streamed
        // value has exactly the column's type.
        QTest::newRow("ip address key") << 0 << int(rd::Address);
        QTest::newRow("slave id key") << 1 << int(rd::Address);
        QTest::newRow("object type key when no address") << 2 << int(rd::ObjectType);
    }
    void tableEndsAtFirstEmptyKey()
    {
        QFETCH(int, type);
        QFETCH(int, emptied);
        kt::test::TestEnv env;
        Grids g;
        Cells ok = validRead();
        if (type == 1)
            ok[rd::Address] = QStringLiteral("3");
        fill(g.read, 1, ok);
        // Blanks alone count as an empty key. Rows 2 and 3 both carry 999 bytes, so if the check
        // went past the end of the table it would report them.
        fill(g.read, 2, merged(ok, {{emptied, "   "}, {rd::NByte, "999"}}));
        fill(g.read, 3, merged(ok, {{rd::NByte, "999"}}));
        QVERIFY(bacnetFirstError(g.read, g.write, type).ok());
        QCOMPARE(bacnetUsedRows(g.read, type), 1);
        // With the key filled the rows count again.
        g.read.setCell(emptied, 2, ok[emptied]);
        // The same two rows now belong to the table, and the first bad one is reported. The count
        // goes from 1 to 3 because row 3 had a key all along.
        QCOMPARE(bacnetFirstError(g.read, g.write, type).row, 2);
        QCOMPARE(bacnetUsedRows(g.read, type), 3);
    }

    // Compares the file byte for byte, so a change to the column order, attribute names, escaping
    // or trailing version comment shows up here.
    void savedBytes()
    {
        kt::test::TestEnv env;
        Grids g;
        fill(g.read, 1, validRead());
        // Holds the characters that matter in an attribute: the less-than sign, the ampersand and
        // the quotes are escaped in the expected bytes, while the greater-than sign is written as
        // it is.
        g.read.setCell(rd::Mnemonic, 1, QStringLiteral("Flow <1> & \"2\""));
        fill(g.write, 1, validWrite());
        // Row 3 is behind an empty row: not part of the table.
        fill(g.read, 3, validRead());
        const QByteArray expected =
            "<BACnet_Master_Access>"
            "<BACnet_Read>"
            "<row Enable=\"Y\" IP_Address_Slave_ID=\"192.168.0.20\" Object_Type=\"Analog Input\" Instance=\"1\" "
            "Property=\"Present Value (85)\" NumByte=\"4\" Enable_Destination=\"N\" Destination_Network=\"\" "
            "Destination_Length=\"\" Destination_Address=\"\" PollTime=\"1000\" MaxError=\"0\" Position=\"Device 0\" "
            "StartBit=\"\" Swap=\"N\" ConvertFrom=\"None\" Mnemonic=\"Flow &lt;1> &amp; &quot;2&quot;\"/>"
            "</BACnet_Read>"
            "<BACnet_Write>"
            "<row Enable=\"Y\" IP_Address_Slave_ID=\"192.168.0.20\" Object_Type=\"Analog Value\" Data_Type=\"Real\" "
            "Instance=\"1\" Property=\"Present Value (85)\" Priority=\"8\" NumByte=\"4\" Enable_Destination=\"N\" "
            "Destination_Network=\"\" Destination_Length=\"\" Destination_Address=\"\" OnChange=\"N\" OnTimer=\"N\" "
            "PollTime=\"1000\" MaxError=\"0\" Position=\"\" StartBit=\"\" Swap=\"\" ConvertFrom=\"\" Mnemonic=\"\"/>"
            "</BACnet_Write>"
            "</BACnet_Master_Access>"
            "<!--SW_VERSION = 1.000-->";
        // The last argument is the BACnet type. It settles which column is the key, and so where
        // each table ends.
        QCOMPARE(bacnetAccessBytes(g.read, g.write, 0), expected);

        // Rows that are enabled but have no key are not written; a table without rules is still
        // present as an empty element.
        const QByteArray empty = "<BACnet_Master_Access><BACnet_Read/><BACnet_Write/></BACnet_Master_Access>"
                                 "<!--SW_VERSION = 1.000-->";
        Grids none;
        QCOMPARE(bacnetAccessBytes(none.read, none.write, 0), empty);
    }

    void loadDefaultsAndRoundTrip()
    {
        kt::test::TestEnv env;
        const QString path = env.home.filePath(QStringLiteral("BACnet_Master_Access.xml"));
        // The root element has another name and the write table comes first. Neither matters, as
        // the tables are found by their own names.
        QVERIFY(kt::test::TestEnv::writeFile(
            path, "<Whatever>"
                  "<BACnet_Write><row IP_Address_Slave_ID=\"10.0.0.1\" Object_Type=\"Binary Value\" "
                  "Mnemonic=\" keep  blanks \"/></BACnet_Write>"
                  "<BACnet_Read><row IP_Address_Slave_ID=\"10.0.0.2\" Enable=\"N\"/><!-- note -->"
                  "<row IP_Address_Slave_ID=\"10.0.0.3\" Position=\"007\"/></BACnet_Read>"
                  "</Whatever>"));
        Grids g;
        g.read.setCell(rd::Mnemonic, 5, QStringLiteral("stale"));
        QCOMPARE(loadBacnetAccess(path, g.read, g.write), QString());
        QCOMPARE(g.read.cell(rd::Mnemonic, 5), QString()); // the grids start empty
        QCOMPARE(g.read.cell(rd::Enable, 1), QStringLiteral("N"));
        QCOMPARE(g.read.cell(rd::Address, 2), QStringLiteral("10.0.0.3")); // the comment is not a row
        // The row in the file gives only an address and a position. Enable, the destination
        // switch, swap and conversion get defaults, whereas a missing poll time stays empty.
        QCOMPARE(g.read.cell(rd::Enable, 2), QStringLiteral("Y"));
        QCOMPARE(g.read.cell(rd::EnDest, 2), QStringLiteral("N"));
        QCOMPARE(g.read.cell(rd::Swap, 2), QStringLiteral("N"));
        QCOMPARE(g.read.cell(rd::Convertion, 2), QStringLiteral("None"));
        // Cells are kept as text; turning this into a number would lose the leading zeros and
        // change the file on the next save.
        QCOMPARE(g.read.cell(rd::Position, 2), QStringLiteral("007"));
        QCOMPARE(g.read.cell(rd::PollTime, 2), QString());
        QCOMPARE(g.write.cell(wr::Change, 1), QStringLiteral("N"));
        QCOMPARE(g.write.cell(wr::Timer, 1), QStringLiteral("N"));
        QCOMPARE(g.write.cell(wr::Mnemonic, 1), QStringLiteral(" keep  blanks "));
        QCOMPARE(g.write.cell(wr::DataType, 1), QString());
        QCOMPARE(g.read.cell(rd::Enable, 3), QStringLiteral("Y")); // untouched rows keep "Y"

        // What is saved reads back to the same grids and the same bytes.
        const QByteArray bytes = bacnetAccessBytes(g.read, g.write, 0);
        QCOMPARE(saveBacnetAccess(path, g.read, g.write, 0), QString());
        QCOMPARE(kt::test::TestEnv::readFile(path), bytes);
        Grids again;
        QCOMPARE(loadBacnetAccess(path, again.read, again.write), QString());
        // Row 3 is behind the last rule in both tables, so the comparison also covers a row that
        // the file does not mention.
        for (int r = 1; r <= 3; ++r) {
            QCOMPARE(again.read.rowData(r), g.read.rowData(r));
            QCOMPARE(again.write.rowData(r), g.write.rowData(r));
        }
        QCOMPARE(bacnetAccessBytes(again.read, again.write, 0), bytes);
    }

    // Loading cuts a table off at 512 rows without an error, so rows 513 to 515 are dropped here.
    // checkBacnetAccessFile is the one that reports a table that is too long.
    void loadMissingTablesAndTooManyRows()
    {
        kt::test::TestEnv env;
        const QString path = env.home.filePath(QStringLiteral("b.xml"));
        QByteArray rows;
        for (int i = 1; i <= 515; ++i)
            rows += "<row IP_Address_Slave_ID=\"1.1.1." + QByteArray::number(i % 256) + "\" Instance=\"" +
                    QByteArray::number(i) + "\"/>";
        // The file has no write table at all, which loads as an empty table and is not an error.
        QVERIFY(kt::test::TestEnv::writeFile(path, "<R><BACnet_Read>" + rows + "</BACnet_Read></R>"));
        Grids g;
        QCOMPARE(loadBacnetAccess(path, g.read, g.write), QString());
        QCOMPARE(g.read.cell(rd::Instance, 512), QStringLiteral("512"));
        QCOMPARE(bacnetUsedRows(g.read, 0), 512);
        QCOMPARE(bacnetUsedRows(g.write, 0), 0);
    }

    void badFileChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The first row is complete before the wrong closing tag comes, so a loader that filled
        // the grid while parsing would leave half a file behind.
        QTest::newRow("not well-formed") << QByteArray("<R><BACnet_Read><row Enable=\"Y\"></R>");
        // The length is given because the data contains zero bytes; without it the array would end
        // before the first of them.
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11);
    }
    void badFileChangesNothing()
    {
        QFETCH(QByteArray, bytes);
        kt::test::TestEnv env;
        const QString path = env.home.filePath(QStringLiteral("BACnet_Master_Access.xml"));
        QVERIFY(kt::test::TestEnv::writeFile(path, bytes));
        Grids g;
        // A successful load clears the grids first, but a failed one has to leave the user's rules
        // alone. This rule must still be there afterwards.
        fill(g.read, 1, validRead());
        const QString err = loadBacnetAccess(path, g.read, g.write);
        QVERIFY(err.contains(QStringLiteral("BACnet_Master_Access.xml")));
        QCOMPARE(g.read.cell(rd::Address, 1), QStringLiteral("192.168.0.20"));
        // Loading and checking give the same text for a file that cannot be read.
        QCOMPARE(checkBacnetAccessFile(path), err);
    }

    // The results are separate: exists is about the file, found about the element, and error about
    // reading the file. A missing file or element is no error, and the value is then 0.
    void bacnetType_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: no file
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("error");
        QTest::newRow("no file") << QByteArray() << false << false << 0 << false;
        QTest::newRow("type 1") << QByteArray("<Par_Gen><BACnet_Type>1</BACnet_Type></Par_Gen>") << true << true << 1
                                << false;
        QTest::newRow("hex 2") << QByteArray("<P><BACnet_Type>$2</BACnet_Type></P>") << true << true << 2 << false;
        // The element is found but its text is no number. That gives type 0 without an error, so a
        // caller cannot tell it from a real 0 by these results.
        QTest::newRow("not a number") << QByteArray("<P><BACnet_Type>IP</BACnet_Type></P>") << true << true << 0
                                      << false;
        QTest::newRow("missing element") << QByteArray("<Par_Gen><MTCPs_IP1>1</MTCPs_IP1></Par_Gen>") << true << false
                                         << 0 << false;
        QTest::newRow("comment before the root")
            << QByteArray("<!--x--><P><BACnet_Type>1</BACnet_Type></P>") << true << true << 1 << false;
        QTest::newRow("not well-formed") << QByteArray("<P><BACnet_Type>1</P>") << true << false << 0 << true;
    }
    void bacnetType()
    {
        QFETCH(QByteArray, bytes);
        kt::test::TestEnv env;
        const QString path = env.home.filePath(QStringLiteral("ParGen.xml"));
        // Empty bytes stand for "no file", so nothing is written and the path stays unused.
        if (!bytes.isEmpty())
            QVERIFY(kt::test::TestEnv::writeFile(path, bytes));
        const BACnet_Type_Read t = readBacnetType(path);
        QTEST(t.exists, "exists");
        QTEST(t.found, "found");
        QTEST(int(t.value), "value");
        QTEST(!t.error.isEmpty(), "error");
    }

    // A table of more than 512 rules is reported before any rule check: the
    // editor's OK would keep only the first 512.
    void checkReportsTooManyRules()
    {
        kt::test::TestEnv env;
        env.openProject();
        QByteArray bytes = "<BACnet_Master_Access><BACnet_Read/><BACnet_Write>";
        // These rows have no address, so by the key rule the table would have no rules at all. The
        // limit counts the rows in the file instead, and 513 is one too many.
        for (int i = 1; i <= 513; ++i)
            bytes += "<row Instance=\"" + QByteArray::number(i) + "\"/>";
        bytes += "</BACnet_Write></BACnet_Master_Access>";
        QVERIFY(kt::test::TestEnv::writeFile(BACnet_Master_Access_File, bytes));
        const QString err = checkBacnetAccessFile(BACnet_Master_Access_File);
        QVERIFY2(err.contains(QStringLiteral("BACnet_Write holds more than 512 rules")), qPrintable(err));
        QVERIFY(err.contains(QDir::toNativeSeparators(BACnet_Master_Access_File)));
    }

    // The type is not stored with the rules: the same file is judged differently once ParGen.xml
    // changes. "200" is no IP address but a good slave id, and "255" is one past the highest id.
    void checkUsesTypeOfParGen()
    {
        kt::test::TestEnv env;
        const QString dir = env.openProject();
        Grids g;
        fill(g.read, 1, merged(validRead(), {{rd::Address, "200"}}));
        QCOMPARE(saveBacnetAccess(BACnet_Master_Access_File, g.read, g.write, 1), QString());
        // Without ParGen.xml the type is 0: "200" is not an IP address.
        QCOMPARE(checkBacnetAccessFile(BACnet_Master_Access_File), S(1437) + QStringLiteral("1") + S(1438));
        QVERIFY(kt::test::TestEnv::writeFile(dir + QStringLiteral("/ParGen.xml"),
                                             "<Par_Gen><BACnet_Type>1</BACnet_Type></Par_Gen>"));
        QCOMPARE(checkBacnetAccessFile(BACnet_Master_Access_File), QString());
        g.read.setCell(rd::Address, 1, QStringLiteral("255"));
        QCOMPARE(saveBacnetAccess(BACnet_Master_Access_File, g.read, g.write, 1), QString());
        const QString expected = S(1437) + QStringLiteral("1") + S(1439);
        QCOMPARE(checkBacnetAccessFile(BACnet_Master_Access_File), expected);

        // The command-line tool prints the same line.
        const QString cli = QStringLiteral(KT_BIN_DIR "/kt40318-cli");
        // The checks above have already run by now, so without the tool only the comparison with
        // its output is skipped.
        if (!QFileInfo::exists(cli))
            QSKIP("kt40318-cli not built");
        QProcess p;
        // The tool gets this test's home directory, so it works with the same environment as the
        // calls above.
        p.start(cli, {QStringLiteral("check"), QStringLiteral("--home"), env.home.path(), dir});
        QVERIFY(p.waitForFinished(30000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        // The newline is part of the comparison, so the line must end with the message. The exit
        // code below is 1 because a problem was found.
        QVERIFY2(out.contains(QStringLiteral("BACnet_Master_Access.xml: ") + expected + u'\n'), qPrintable(out));
        QCOMPARE(p.exitCode(), 1);
    }

    void importIntoPartlyFilledTables()
    {
        kt::test::TestEnv env;
        Grids g;
        // Read rows 1, 2 and 4 in use (row 3 opened by Insert Row); numeric
        // positions of earlier imports end at 12 + 4 = 16.
        fill(g.read, 1, merged(validRead(), {{rd::Position, "8"}, {rd::NByte, "4"}}));
        fill(g.read, 2, merged(validRead(), {{rd::Position, "12"}, {rd::NByte, "4"}}));
        // This row's position is the text "Device 0". It plays no part in working out the next
        // position, which follows from rows 1 and 2 alone.
        fill(g.read, 4, merged(validRead(), {{rd::Mnemonic, "keep me"}}));
        fill(g.write, 1, validWrite());
        const std::vector<TBACnet_Var> vars{
            var("AI", 0, 1, true, false),  var("BO", 4, 2, true, true),          var("skip", 2, 3, true, true),
            var("LAV", 46, 4, true, true), var("MSV", 19, 4194303, false, true),
        };
        std::vector<TBACnet_Var> chosen = vars;
        // A variable that is not chosen is passed over and does not count as not imported, so that
        // count is 0 below.
        chosen[2].import = false;
        const BACnet_Import_Result r = bacnetImportVars(g.read, g.write, 0, chosen, QStringLiteral("10.1.1.9"));
        // AI, BO and LAV are to be read; BO, LAV and MSV are to be written. A variable with both
        // flags gives one rule in each table.
        QCOMPARE(r.readRules, 3);
        QCOMPARE(r.writeRules, 3);
        QCOMPARE(r.notImported, 0);

        const QStringList row3{
            "Y", "10.1.1.9", "Analog Input", "1", "Present Value (85)", "4", "N", "", "", "", "1000", "0", "16", "0",
            "N", "",         "AI - AI desc"};
        QCOMPARE(g.read.rowData(3), row3);
        QCOMPARE(g.read.cell(rd::Mnemonic, 4), QStringLiteral("keep me")); // a used row is skipped
        QCOMPARE(g.read.cell(rd::ObjectType, 5), QStringLiteral("Binary Output"));
        // Positions follow on by size: AI takes 4 bytes from 16, so BO starts at 20; BO takes 1,
        // so LAV starts at 21.
        QCOMPARE(g.read.cell(rd::Position, 5), QStringLiteral("20"));
        QCOMPARE(g.read.cell(rd::NByte, 5), QStringLiteral("1"));
        QCOMPARE(g.read.cell(rd::ObjectType, 6), QStringLiteral("Large Analog Value"));
        QCOMPARE(g.read.cell(rd::Position, 6), QStringLiteral("21"));
        // The cell after the last imported rule is still empty, so the table ends there.
        QCOMPARE(g.read.cell(rd::Address, 7), QString());

        // The write table had no numeric position: its positions start at 0.
        const QStringList w2{"Y",          "10.1.1.9", "Binary Output",
                             "Enumerated", "2",        "Present Value (85)",
                             "0",          "1",        "N",
                             "",           "",         "",
                             "N",          "N",        "1000",
                             "0",          "0",        "0",
                             "N",          "",         "BO - BO desc"};
        // BO is variable 2 of the list but the first to be written, so it lands right after the
        // rule already there. The data type comes from the object type, and sending on change and
        // on timer are both off.
        QCOMPARE(g.write.rowData(2), w2);
        QCOMPARE(g.write.cell(wr::Position, 3), QStringLiteral("1"));
        QCOMPARE(g.write.cell(wr::DataType, 3), QStringLiteral("Double"));
        // BO takes byte 0 and LAV, a Double, bytes 1 to 8, which puts MSV at 9.
        QCOMPARE(g.write.cell(wr::Position, 4), QStringLiteral("9"));
        QCOMPARE(g.write.cell(wr::Instance, 4), QStringLiteral("4194303"));
        QCOMPARE(g.write.cell(wr::DataType, 4), QStringLiteral("Unsigned Int"));
        // Imported read rules pass validation.
        QCOMPARE(bacnetFirstError(g.read, g.write, 0).ok(), true);
    }

    // A free row is recognised by its empty key cell, and the key column depends on the type. The
    // second row imports with no address, so only the object type can mark a row as used.
    void importIntoNearlyFullTable_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("address");
        QTest::newRow("by ip address") << 0 << "10.0.0.1";
        QTest::newRow("by object type") << 2 << "";
    }
    void importIntoNearlyFullTable()
    {
        QFETCH(int, type);
        QFETCH(QString, address);
        kt::test::TestEnv env;
        Grids g;
        const int key = bacnetKeyColumn(type);
        // Every row used but 200, 511 and 512.
        for (int r = 1; r <= 510; ++r)
            if (r != 200)
                g.read.setCell(key, r, QStringLiteral("x%1").arg(r));
        // Seven variables to read, the first two also to write, for three free read rows.
        std::vector<TBACnet_Var> vars;
        for (int i = 0; i < 7; ++i)
            vars.push_back(var(QStringLiteral("V%1").arg(i), 2, i, true, i < 2));
        const BACnet_Import_Result r = bacnetImportVars(g.read, g.write, type, vars, address);
        QCOMPARE(r.readRules, 3);
        QCOMPARE(r.writeRules, 2);
        // V0 to V2 take rows 200, 511 and 512, and V3 to V6 find no place: 7 - 3 = 4. The write
        // table has room for both of its rules.
        QCOMPARE(r.notImported, 4);
        QCOMPARE(g.read.cell(rd::Mnemonic, 200), QStringLiteral("V0 - V0 desc"));
        QCOMPARE(g.read.cell(rd::Mnemonic, 511), QStringLiteral("V1 - V1 desc"));
        QCOMPARE(g.read.cell(rd::Mnemonic, 512), QStringLiteral("V2 - V2 desc"));
        // The rows on either side of the gap keep their keys, so filling a gap neither overwrites
        // nor shifts its neighbours.
        QCOMPARE(g.read.cell(key, 199), QStringLiteral("x199"));
        QCOMPARE(g.read.cell(key, 201), QStringLiteral("x201"));
        QCOMPARE(bacnetUsedRows(g.read, type), 512);

        // A full table takes nothing.
        const BACnet_Import_Result full = bacnetImportVars(g.read, g.write, type, vars, address);
        QCOMPARE(full.readRules, 0);
        // V0 and V1 count as well, although the write table still has free rows: a variable whose
        // read rule finds no place is reported.
        QCOMPARE(full.notImported, 7);
        QCOMPARE(g.read.cell(rd::Mnemonic, 512), QStringLiteral("V2 - V2 desc"));
    }

    // The hint depends on the object type and the property together, and is empty when there is
    // none. Present Value gives 4 for an Analog Input and nothing for an Analog Value, while
    // Status Flags on that same Analog Value gives 1.
    void nbyteHint_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("hint");
        QTest::newRow("analog input value") << "Analog Input"
                                            << "Present Value (85)"
                                            << "4";
        QTest::newRow("binary output value") << "Binary Output"
                                             << "Present Value (85)"
                                             << "1";
        QTest::newRow("large analog value") << "Large Analog Value"
                                            << "Present Value (85)"
                                            << "8";
        QTest::newRow("analog value: no size given") << "Analog Value"
                                                     << "Present Value (85)"
                                                     << "";
        QTest::newRow("status flags") << "Analog Value"
                                      << "Status Flags (111)"
                                      << "1";
        QTest::newRow("prescale") << "Accumulator"
                                  << "PreScale (185)"
                                  << "5";
        QTest::newRow("proprietary property") << "Analog Input"
                                              << "600"
                                              << "";
        QTest::newRow("invalid object") << "Device"
                                        << "Present Value (85)"
                                        << "";
    }
    void nbyteHint()
    {
        QFETCH(QString, object);
        QFETCH(QString, property);
        kt::test::TestEnv env;
        Grids g;
        // Only the two cells the hint depends on are filled. The row has no address, so it need
        // not count as a used rule to get a hint.
        fill(g.read, 1, {{rd::ObjectType, object}, {rd::Property, property}});
        QTEST(bacnetNByteHint(g.read, 1), "hint");
    }
};

// Starts the tests with a QCoreApplication, so code reached from here must not need a window
// system. The moc include below is required because the Q_OBJECT class is defined in a source
// file.
QTEST_GUILESS_MAIN(TestBacnetAccessFile)
#include "test_bacnet_access_file.moc"
