/*
 * Loads, checks, edits and saves the read rules and write rules of BACnet_Master_Access.xml, each
 * table held in a RuleGrid with its header in row 0 and the row number in column 0. Attribute i of
 * an XML row belongs to grid column i + 1, so the attribute arrays, column lists and title slots
 * must keep one order. The BACnet type picks the key column, and the first row with an empty key
 * cell ends the rules that are checked and saved. BacnetAccessFormat offers the load, check and
 * save functions as a TableFormat, and bacnetImportVars writes new rules into free rows.
 */
#include "sibling/BacnetAccessFile.h"

#include "core/IntText.h"
#include "lang/ULanguage.h"
#include "params/ParGenFile.h"
#include "xml/AtomicSave.h"
#include "xml/ProjectXml.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <utility>

namespace kt
{

namespace
{

// The text of a check cell is also the text of its XML attribute, because saveTable writes cells
// out unchanged.
const QString kY = QStringLiteral("Y");
const QString kN = QStringLiteral("N");

// bacnetObjectCode recognises these words by comparing the whole text, ignoring case. A name
// changed here without the same change there would be offered in the list and then refused by the
// check.
QStringList readObjectTypes()
{
    return {QStringLiteral("Accumulator"),
            QStringLiteral("Multi-State Input"),
            QStringLiteral("Multi-State Output"),
            QStringLiteral("Multi-State Value"),
            QStringLiteral("Analog Input"),
            QStringLiteral("Analog Output"),
            QStringLiteral("Analog Value"),
            QStringLiteral("Binary Input"),
            QStringLiteral("Binary Output"),
            QStringLiteral("Binary Value"),
            QStringLiteral("Integer Value"),
            QStringLiteral("Large Analog Value"),
            QStringLiteral("Positive Integer Value"),
            QStringLiteral("Life Safety Point"),
            QStringLiteral("Life Safety Zone")};
}

// These nine are exactly the types for which bacnetExpectedDataType has an entry, so a rule on the
// present value of any of them can pass the data type check.
QStringList writeObjectTypes()
{
    return {QStringLiteral("Multi-State Output"),    QStringLiteral("Multi-State Value"),
            QStringLiteral("Analog Output"),         QStringLiteral("Analog Value"),
            QStringLiteral("Binary Output"),         QStringLiteral("Binary Value"),
            QStringLiteral("Integer Value"),         QStringLiteral("Large Analog Value"),
            QStringLiteral("Positive Integer Value")};
}

// The number in brackets is part of the text that bacnetPropertyResult compares, so "Units"
// without "(117)" is not recognised.
QStringList readProperties()
{
    return {QStringLiteral("Present Value (85)"), QStringLiteral("Object Identifier (75)"),
            QStringLiteral("Units (117)"),        QStringLiteral("Scale (187)"),
            QStringLiteral("PreScale (185)"),     QStringLiteral("Polarity (84)"),
            QStringLiteral("Event State (36)"),   QStringLiteral("Status Flags (111)"),
            QStringLiteral("Object Type (79)"),   QStringLiteral("Number of States (74)")};
}

// bacnetNByteMax and bacnetExpectedDataType spell these names the same way. A name unknown to
// bacnetNByteMax gets its general limit of 255 bytes.
QStringList dataTypes()
{
    return {QStringLiteral("Null"),         QStringLiteral("Boolean"),
            QStringLiteral("Unsigned Int"), QStringLiteral("Signed Int"),
            QStringLiteral("Real"),         QStringLiteral("Double"),
            QStringLiteral("Octet String"), QStringLiteral("Character String"),
            QStringLiteral("Bit String"),   QStringLiteral("Enumerated"),
            QStringLiteral("Date"),         QStringLiteral("Time"),
            QStringLiteral("Object ID")};
}

// Offers 1, 2, 6 and M1 to M8, the same set that destinationError accepts. An M length says how
// many bytes the destination address lists, so M3 goes with three comma-separated numbers.
QStringList destLengths()
{
    QStringList l{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("6")};
    for (int n = 1; n <= 8; ++n)
        l << QStringLiteral("M%1").arg(n);
    return l;
}

QStringList readPositions()
{
    QStringList l;
    for (int d = 0; d < 64; ++d)
        l << QStringLiteral("Device %1").arg(d);
    for (int g = 1; g <= 16; ++g)
        l << QStringLiteral("Group %1").arg(g);
    l << QStringLiteral("Broadcast");
    return l;
}

QStringList startBits()
{
    QStringList l;
    for (int b = 0; b < 8; ++b)
        l << QString::number(b);
    return l;
}

// The title is looked up through S() at this moment and stored as text. A later change of language
// therefore needs bacnetSetTitles to fetch the titles again.
ColumnDesc col(int slot, ColKind kind, int width, QStringList items = {})
{
    ColumnDesc d;
    d.title = S(slot);
    d.kind = kind;
    d.width = width;
    d.items = std::move(items);
    return d;
}

// Object types and properties: the standard names, or a proprietary number
// typed in.
ColumnDesc freeText(ColumnDesc d)
{
    d.freeText = true;
    return d;
}

// Title slots of the columns (column 2 depends on the BACnet type).
constexpr std::array<int, kBacnetReadCols> kReadTitleSlots = {1408, 1490, 1409, 1411, 1412, 1413, 1414, 1462, 1463,
                                                              1464, 1465, 1415, 1416, 1417, 1418, 1460, 1480, 1419};
// The index is the grid column, so an entry inserted here shifts every later title and must go
// along with the same insertion in bacnetWriteColumns.
constexpr std::array<int, kBacnetWriteCols> kWriteTitleSlots = {1420, 1491, 1421, 1423, 1424, 1425, 1426, 1427,
                                                                1428, 1466, 1467, 1468, 1469, 1429, 1430, 1431,
                                                                1432, 1433, 1434, 1461, 1481, 1435};

// Fills the grid from the rows of one table; returns false when the table
// holds more rows than the grid (the first ones are loaded).
template <size_t N> bool loadTable(pugi::xml_node table, RuleGrid &grid, const std::array<const char *, N> &attrs)
{
    // Data starts at row 1 because row 0 holds the titles.
    int row = 1;
    for (pugi::xml_node n = table.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element)
            continue;
        // Reached only when one more element exists than there is room for, so a table that fills
        // the grid exactly still returns true.
        if (row >= grid.RowCount())
            return false;
        for (size_t i = 0; i < N; ++i) {
            bool present = false;
            const QString v = xml::attr(n, attrs[i], &present);
            // The default is for a missing attribute only. An attribute that is present but empty
            // stays empty in the grid.
            grid.setCell(int(i) + 1, row, present ? v : bacnetAttributeDefault(QLatin1String(attrs[i])));
        }
        ++row;
    }
    return true;
}

// Writes rows 1 to `used` whether enabled or not. The caller gets `used` from bacnetUsedRows, so
// rows behind the first empty key cell do not reach the file.
template <size_t N>
void saveTable(pugi::xml_node table, const RuleGrid &grid, int used, const std::array<const char *, N> &attrs)
{
    for (int r = 1; r <= used; ++r) {
        pugi::xml_node row = table.append_child("row");
        for (size_t i = 0; i < N; ++i)
            xml::setAttr(row, attrs[i], grid.cell(int(i) + 1, r));
    }
}

// Brings typed text to one form for comparison, so " m3 " and "M3" are the same length.
QString up(const QString &s)
{
    return s.trimmed().toUpper();
}

// Both limits are included, and text that does not parse as an integer counts as out of range.
bool inRange(const QString &text, qint32 lo, qint32 hi)
{
    const auto v = parseInt(text);
    return v && *v >= lo && *v <= hi;
}

// Slots of the messages of one table's checks.
struct Slots {
    // dAdd1, dAdd2 and dAdd6 are for the numeric lengths 1, 2 and 6. dLenNumber is for a length
    // that is some other number, dLenWrong for text other than M1 to M8. byteValue, tooMany and
    // tooFew concern the byte list of an M length.
    int ipAddress, slaveId, objectType, instance, property;
    int dNet, dLenNumber, dAdd1, dAdd2, dAdd6, byteValue, tooMany, dLenWrong, tooFew;
};
// The values are assigned by position, so a field added to or moved in Slots must be matched in
// both constants.
constexpr Slots kReadSlots{1438, 1439, 1440, 1441, 1442, 1470, 1471, 1472, 1473, 1474, 1482, 1484, 1486, 1488};
constexpr Slots kWriteSlots{1447, 1448, 1449, 1450, 1451, 1475, 1476, 1477, 1478, 1479, 1483, 1485, 1487, 1489};

// Returns the message slot, or 0 when the address passes. Type 1 takes a number from 0 to 254 and
// type 0 an IP address. For other types the address column is hidden, so its content is not
// judged.
int addressError(int bacnetType, const QString &text, const Slots &s)
{
    if (bacnetType == 1)
        return inRange(text, 0, 254) ? 0 : s.slaveId;
    if (bacnetType == 0)
        return Parse_IP_Address(text) ? 0 : s.ipAddress;
    return 0;
}

// Parsed with 64 bits because the upper limit, 4294967295, does not fit a qint32.
bool instanceOk(const QString &text)
{
    const auto v = parseInt64(text);
    return v && *v >= 0 && *v <= 4294967295LL;
}

// The routed destination of a rule whose En Dest is "Y".
int destinationError(const QString &dNet, const QString &dLen, const QString &dAdd, const Slots &s)
{
    if (!inRange(dNet, 1, 65535))
        return s.dNet;
    // A length that parses as a number is decided completely in this block, since each case
    // returns. Only text that is not a number goes on to the M form below.
    if (const auto len = parseInt(dLen)) {
        switch (*len) {
        case 1:
            return inRange(dAdd, 0, 255) ? 0 : s.dAdd1;
        case 2:
            return inRange(dAdd, 1, 65535) ? 0 : s.dAdd2;
        case 6:
            return Parse_IP_Port(dAdd) ? 0 : s.dAdd6;
        default:
            return s.dLenNumber;
        }
    }
    const QString l = up(dLen);
    // The size is tested first, so the two at() calls cannot read past the end of a short text.
    if (l.size() != 2 || l.at(0) != u'M' || l.at(1) < u'1' || l.at(1) > u'8')
        return s.dLenWrong;
    // The digit's distance from '0' is the count: "M3" gives n = 3. Then "10,20,30" passes,
    // "10,20" gives tooFew, "10,20,30,40" gives tooMany, and "10,300,30" gives byteValue.
    const int n = l.at(1).unicode() - u'0';
    // A list of exactly n bytes, decimal numbers separated by commas.
    const QString list = dAdd.trimmed();
    // Needed because split() on an empty text returns one empty part, which would otherwise be
    // judged as a byte value instead of a list that is too short.
    if (list.isEmpty())
        return s.tooFew;
    const QStringList parts = list.split(u',');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // The count is tested before the value, so a surplus entry is reported as tooMany even
        // when it is not a valid byte. A bad byte among the first n is reported before any
        // surplus.
        if (i >= n)
            return s.tooMany;
        if (!inRange(parts.at(i).trimmed(), 0, 255))
            return s.byteValue;
    }
    return parts.size() < n ? s.tooFew : 0;
}

// The column a destination check's slot points at.
int destinationColumn(int slot, const Slots &s, int dNet, int dLen, int dAdd)
{
    // Works by elimination: whatever is neither a network slot nor a length slot concerns the
    // destination address. A new slot about another column needs its own test here, or the error
    // points at the wrong cell.
    if (slot == s.dNet)
        return dNet;
    if (slot == s.dLenNumber || slot == s.dLenWrong)
        return dLen;
    return dAdd;
}

// The first failing check of read rule `r` (row 0 when it passes).
BACnet_Error checkReadRow(const RuleGrid &g, int type, int r)
{
    using namespace bacnet_read;
    // Checks run roughly from left to right and stop at the first failure, so a rule yields at
    // most one error. Column names such as Address come from bacnet_read here and from
    // bacnet_write in checkWriteRow, where the numbers differ.
    auto fail = [r](int slot, int column) { return BACnet_Error{false, r, slot, {}, column}; };
    if (const int e = addressError(type, g.cell(Address, r), kReadSlots))
        return fail(e, Address);
    // The code has to be known before the property is checked, because which properties are
    // allowed depends on the object type.
    const int code = bacnetObjectCode(g.cell(ObjectType, r), false);
    if (!code)
        return fail(kReadSlots.objectType, ObjectType);
    if (!instanceOk(g.cell(Instance, r)))
        return fail(kReadSlots.instance, Instance);
    if (!bacnetPropertyResult(g.cell(Property, r), code, false))
        return fail(kReadSlots.property, Property);
    if (!inRange(g.cell(NByte, r), 0, 255))
        return fail(1443, NByte);
    // The destination cells are looked at only when routing is on. Leftover text in them does no
    // harm to a rule whose En Dest is "N".
    if (up(g.cell(EnDest, r)) == kY) {
        if (const int e = destinationError(g.cell(DNet, r), g.cell(DLen, r), g.cell(DAdd, r), kReadSlots))
            return fail(e, destinationColumn(e, kReadSlots, DNet, DLen, DAdd));
    }
    if (!inRange(g.cell(PollTime, r), 0, 100000000))
        return fail(1444, PollTime);
    if (!inRange(g.cell(MaxErr, r), 0, 65535))
        return fail(1445, MaxErr);
    return {};
}

// The first failing check of write rule `r` (row 0 when it passes).
BACnet_Error checkWriteRow(const RuleGrid &g, int type, int r)
{
    using namespace bacnet_write;
    // The suffix is appended to the message by BACnet_Error::text(). It carries a value known only
    // here, such as the largest byte count or the expected data type.
    auto fail = [r](int slot, int column, const QString &suffix = {}) {
        return BACnet_Error{true, r, slot, suffix, column};
    };
    if (const int e = addressError(type, g.cell(Address, r), kWriteSlots))
        return fail(e, Address);
    // Passing true makes object types that cannot be written return 0, so an "Analog Input" is
    // refused here although checkReadRow accepts it.
    const int code = bacnetObjectCode(g.cell(ObjectType, r), true);
    if (!code)
        return fail(kWriteSlots.objectType, ObjectType);
    if (!instanceOk(g.cell(Instance, r)))
        return fail(kWriteSlots.instance, Instance);
    const int prop = bacnetPropertyResult(g.cell(Property, r), code, true);
    if (!prop)
        return fail(kWriteSlots.property, Property);
    // 100 is the result for Present Value. A property given by number yields 200 and skips this
    // block, so its data type is not compared with the object type.
    if (prop == 100) {
        // A code of the table takes its data type; the others below 128 none.
        const QString expected = bacnetExpectedDataType(code);
        // For example, code 3 needs "Unsigned Int"; code 14 has no entry and is below 128, so it
        // fails with slot 1452; code 200 has no entry either but is a typed number, so the data
        // type is left open.
        const bool ok = expected.isEmpty() ? code >= 128 : up(g.cell(DataType, r)) == up(expected);
        if (!ok)
            return expected.isEmpty() ? fail(1452, DataType) : fail(1458, DataType, expected);
    }
    if (!inRange(g.cell(Priority, r), 0, 16))
        return fail(1453, Priority);
    // The limit follows the data type: with "Real" it is 4, so 5 bytes fail and the message ends
    // in "4". With "Null" only 0 passes.
    const int maxBytes = bacnetNByteMax(g.cell(DataType, r));
    if (!inRange(g.cell(NByte, r), 0, maxBytes))
        return fail(1454, NByte, QString::number(maxBytes));
    if (up(g.cell(EnDest, r)) == kY) {
        if (const int e = destinationError(g.cell(DNet, r), g.cell(DLen, r), g.cell(DAdd, r), kWriteSlots))
            return fail(e, destinationColumn(e, kWriteSlots, DNet, DLen, DAdd));
    }
    // The poll time matters only to a rule that is sent on a timer, so it is not checked for
    // others. Read rules have no such switch and their poll time is checked in checkReadRow every
    // time.
    if (g.cell(Timer, r).toUpper() == kY && !inRange(g.cell(PollTime, r), 0, 100000000))
        return fail(1455, PollTime);
    if (!inRange(g.cell(MaxErr, r), 0, 65535))
        return fail(1456, MaxErr);
    return {};
}

// The failing rules of one table in row order: the rules in use end at the
// first empty key cell, disabled rules are skipped.
template <typename RowCheck>
void checkTable(const RuleGrid &g, int type, RowCheck checkRow, std::vector<BACnet_Error> &out)
{
    // The empty key ends the loop while a disabled rule is only passed over, so a disabled rule
    // does not hide the rules below it. The end matches bacnetUsedRows, which keeps the checked
    // rows and the saved rows the same.
    const int key = bacnetKeyColumn(type);
    for (int r = 1; r < g.RowCount(); ++r) {
        if (g.cell(key, r).trimmed().isEmpty())
            break;
        if (g.cell(1, r) != kY)
            continue;
        BACnet_Error e = checkRow(g, type, r);
        if (!e.ok())
            out.push_back(std::move(e));
    }
}

} // namespace

// One entry fewer than there are columns, because column 0, the row number, is not stored. The
// order must follow the columns; swapping two names would load and save values under the wrong
// attribute.
const std::array<const char *, kBacnetReadCols - 1> kBacnetReadAttrs = {"Enable",
                                                                        "IP_Address_Slave_ID",
                                                                        "Object_Type",
                                                                        "Instance",
                                                                        "Property",
                                                                        "NumByte",
                                                                        "Enable_Destination",
                                                                        "Destination_Network",
                                                                        "Destination_Length",
                                                                        "Destination_Address",
                                                                        "PollTime",
                                                                        "MaxError",
                                                                        "Position",
                                                                        "StartBit",
                                                                        "Swap",
                                                                        "ConvertFrom",
                                                                        "Mnemonic"};
// Differs from the read list by Data_Type, Priority, OnChange and OnTimer, so the same attribute
// often sits at another index. Position is column 13 for reads and 17 for writes.
const std::array<const char *, kBacnetWriteCols - 1> kBacnetWriteAttrs = {"Enable",
                                                                          "IP_Address_Slave_ID",
                                                                          "Object_Type",
                                                                          "Data_Type",
                                                                          "Instance",
                                                                          "Property",
                                                                          "Priority",
                                                                          "NumByte",
                                                                          "Enable_Destination",
                                                                          "Destination_Network",
                                                                          "Destination_Length",
                                                                          "Destination_Address",
                                                                          "OnChange",
                                                                          "OnTimer",
                                                                          "PollTime",
                                                                          "MaxError",
                                                                          "Position",
                                                                          "StartBit",
                                                                          "Swap",
                                                                          "ConvertFrom",
                                                                          "Mnemonic"};

// Supplies the cell text for an attribute missing from a row when a table is loaded. Attributes
// not named here, such as NumByte or Position, become empty cells.
QString bacnetAttributeDefault(QLatin1String a)
{
    if (a == QLatin1String("Enable"))
        return kY;
    if (a == QLatin1String("Enable_Destination") || a == QLatin1String("Swap") || a == QLatin1String("OnChange") ||
        a == QLatin1String("OnTimer"))
        return kN;
    if (a == QLatin1String("ConvertFrom"))
        return QStringLiteral("None");
    return {};
}

// ---------------------------------------------------------------------------

std::vector<ColumnDesc> bacnetReadColumns()
{
    // Each t[i] must stand at place i of the list, since the bacnet_read column numbers are used
    // to index both this vector and the grid.
    const auto &t = kReadTitleSlots;
    std::vector<ColumnDesc> c{
        col(t[0], ColKind::ReadOnly, 32),
        col(t[1], ColKind::Check, 45),
        col(t[2], ColKind::Edit, 90),
        freeText(col(t[3], ColKind::List, 125, readObjectTypes())),
        col(t[4], ColKind::Edit, 56),
        freeText(col(t[5], ColKind::List, 115, readProperties())),
        col(t[6], ColKind::Edit, 45),
        col(t[7], ColKind::Check, 50),
        col(t[8], ColKind::Edit, 45),
        col(t[9], ColKind::List, 45, destLengths()),
        col(t[10], ColKind::Edit, 60),
        col(t[11], ColKind::Edit, 58),
        col(t[12], ColKind::Edit, 50),
        col(t[13], ColKind::List, 112, readPositions()),
        col(t[14], ColKind::List, 56, startBits()),
        col(t[15], ColKind::Check, 38),
        col(t[16], ColKind::List, 115,
            {QStringLiteral("None"), QStringLiteral("Float to Int"), QStringLiteral("(Float to Int) * 10"),
             QStringLiteral("(Float to Int) * 100")}),
        col(t[17], ColKind::Edit, 345),
    };
    // These columns are hidden, not removed: their numbers stay in use and saveTable still writes
    // their attributes.
    for (int h : {bacnet_read::StartBit, bacnet_read::Swap, bacnet_read::Convertion})
        c[size_t(h)].hidden = true;
    return c;
}

std::vector<ColumnDesc> bacnetWriteColumns()
{
    // The position of an entry is its column number in bacnet_write, as for the read columns.
    const auto &t = kWriteTitleSlots;
    return {
        col(t[0], ColKind::ReadOnly, 32),
        col(t[1], ColKind::Check, 45),
        col(t[2], ColKind::Edit, 90),
        freeText(col(t[3], ColKind::List, 125, writeObjectTypes())),
        col(t[4], ColKind::List, 100, dataTypes()),
        col(t[5], ColKind::Edit, 56),
        freeText(col(t[6], ColKind::List, 100, {QStringLiteral("Present Value (85)")})),
        col(t[7], ColKind::Edit, 56),
        col(t[8], ColKind::Edit, 45),
        col(t[9], ColKind::Check, 50),
        col(t[10], ColKind::Edit, 45),
        col(t[11], ColKind::List, 45, destLengths()),
        col(t[12], ColKind::Edit, 60),
        col(t[13], ColKind::Check, 55),
        col(t[14], ColKind::Check, 45),
        col(t[15], ColKind::Edit, 58),
        col(t[16], ColKind::Edit, 50),
        freeText(col(t[17], ColKind::List, 56)), // no items: what is typed
        col(t[18], ColKind::List, 56, startBits()),
        col(t[19], ColKind::Check, 38),
        col(t[20], ColKind::List, 115,
            {QStringLiteral("None"), QStringLiteral("Int to Float"), QStringLiteral("(Int to Float) / 10"),
             QStringLiteral("(Int to Float) / 100")}),
        col(t[21], ColKind::Edit, 66),
    };
}

// Puts the IP address title (slots 1409 and 1421) back on the address column, whatever the BACnet
// type. With type 1, bacnetShowAddressColumn has to run after this to restore the right title.
void bacnetSetTitles(RuleGrid &read, RuleGrid &write)
{
    for (int c = 0; c < read.FullColCount() && c < kBacnetReadCols; ++c)
        read.column(c).title = S(kReadTitleSlots[size_t(c)]);
    for (int c = 0; c < write.FullColCount() && c < kBacnetWriteCols; ++c)
        write.column(c).title = S(kWriteTitleSlots[size_t(c)]);
    read.numberRows();
    write.numberRows();
}

void bacnetShowAddressColumn(RuleGrid &read, RuleGrid &write, int bacnetType)
{
    // The title is kept twice, in the column description and in the cell of row 0. Both are set
    // and row 0 is then announced, so that the header shown agrees with the description.
    read.column(bacnet_read::Address).title = S(bacnetType == 1 ? 1410 : 1409);
    write.column(bacnet_write::Address).title = S(bacnetType == 1 ? 1422 : 1421);
    read.setCell(bacnet_read::Address, 0, read.column(bacnet_read::Address).title);
    write.setCell(bacnet_write::Address, 0, write.column(bacnet_write::Address).title);
    read.notifyRows(0, 0);
    write.notifyRows(0, 0);
    // Only types 0 and 1 have an address to enter. This must agree with bacnetKeyColumn, or the
    // end of the rules would hang on a cell the user cannot see.
    const bool hide = bacnetType != 0 && bacnetType != 1;
    read.setColumnHidden(bacnet_read::Address, hide);
    write.setColumnHidden(bacnet_write::Address, hide);
}

// The column that must be filled for a row to count as a rule: the address (2) for types 0 and 1,
// otherwise the object type (3), because the address column is hidden then.
int bacnetKeyColumn(int bacnetType)
{
    return bacnetType == 0 || bacnetType == 1 ? 2 : 3;
}

// Counts from row 1 to the first empty key cell. With keys in rows 1, 2 and 4 the result is 2, and
// row 4 is not counted.
int bacnetUsedRows(const RuleGrid &grid, int bacnetType)
{
    const int key = bacnetKeyColumn(bacnetType);
    int n = 0;
    while (n + 1 < grid.RowCount() && !grid.cell(key, n + 1).trimmed().isEmpty())
        ++n;
    return n;
}

void bacnetResetGrid(RuleGrid &grid)
{
    // Clearing comes first, since it would otherwise be followed by no new "Y". Every row then
    // starts enabled, but an enabled row without a key is still not a rule.
    grid.clearData();
    for (int r = 1; r < grid.RowCount(); ++r)
        grid.setCell(1, r, kY);
    grid.numberRows();
}

namespace
{
// The number of a BACnet_Type element's text (0 when it is none).
qint32 typeNumber(const QString &text)
{
    // Shared by readBacnetType and bacnetTypeOf, so the same text gives the same type whichever
    // way the file was read.
    return textToInt(text, 0);
}
} // namespace

BACnet_Type_Read readBacnetType(const QString &parGenPath)
{
    BACnet_Type_Read r;
    pugi::xml_document doc;
    const xml::LoadResult lr = xml::load(doc, parGenPath);
    // Set before the error return, so a caller can tell a missing file from one that exists but
    // cannot be read. `found` is a third state: the file loaded, but may have no BACnet_Type
    // element.
    r.exists = lr.exists;
    if (!lr.ok) {
        r.error = lr.error;
        return r;
    }
    const pugi::xml_node e = xml::child(xml::container(doc), "BACnet_Type");
    r.found = bool(e);
    if (r.found)
        r.value = typeNumber(xml::text(e));
    return r;
}

// Returns an error text, or an empty one on success. A missing file is a success and leaves both
// tables blank, as for a new project.
QString loadBacnetAccess(const QString &path, RuleGrid &read, RuleGrid &write, QString *truncated, QByteArray *digest)
{
    pugi::xml_document doc;
    const xml::LoadResult lr = xml::load(doc, path, digest);
    // Returns before the grids are reset, so a file that exists but cannot be read leaves their
    // present contents alone.
    if (lr.exists && !lr.ok)
        return lr.error;
    bacnetResetGrid(read);
    bacnetResetGrid(write);
    if (lr.ok) {
        const pugi::xml_node root = xml::container(doc);
        QStringList cut;
        if (!loadTable(xml::child(root, "BACnet_Read"), read, kBacnetReadAttrs))
            cut << QStringLiteral("BACnet_Read");
        if (!loadTable(xml::child(root, "BACnet_Write"), write, kBacnetWriteAttrs))
            cut << QStringLiteral("BACnet_Write");
        // `truncated` is written only when a table was cut, so the caller must pass it in empty.
        // The row limit quoted is RowCount() - 1 because the header takes one row.
        if (truncated && !cut.isEmpty())
            *truncated = rulesNotLoadedNote(path, cut, read.RowCount() - 1);
    }
    read.notifyRows(1, read.RowCount() - 1);
    write.notifyRows(1, write.RowCount() - 1);
    return {};
}

// Builds the file contents in memory without touching the disk. Both row counts depend on
// bacnetType through the key column, so the wrong type can change how many rules are written.
QByteArray bacnetAccessBytes(const RuleGrid &read, const RuleGrid &write, int bacnetType)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("BACnet_Master_Access");
    xml::addComment(doc, QStringLiteral("SW_VERSION = 1.000"));
    saveTable(root.append_child("BACnet_Read"), read, bacnetUsedRows(read, bacnetType), kBacnetReadAttrs);
    saveTable(root.append_child("BACnet_Write"), write, bacnetUsedRows(write, bacnetType), kBacnetWriteAttrs);
    return xml::toBytes(doc);
}

QString saveBacnetAccess(const QString &path, const RuleGrid &read, const RuleGrid &write, int bacnetType)
{
    return saveFileAtomic(path, bacnetAccessBytes(read, write, bacnetType));
}

// ---------------------------------------------------------------------------

int bacnetObjectCode(const QString &text, bool writeTable)
{
    // The order is the numbering: the code is the index plus 1, so "ANALOG OUTPUT" at index 4 is
    // code 5. The code lists in bacnetPropertyResult, bacnetExpectedDataType and bacnetNByteHint
    // rely on it, so a name must not be inserted or moved.
    static const char *const names[] = {
        "ACCUMULATOR",       "MULTI-STATE INPUT", "MULTI-STATE OUTPUT", "ANALOG INPUT",       "ANALOG OUTPUT",
        "BINARY INPUT",      "BINARY OUTPUT",     "INTEGER VALUE",      "LARGE ANALOG VALUE", "POSITIVE INTEGER VALUE",
        "MULTI-STATE VALUE", "ANALOG VALUE",      "BINARY VALUE",       "LIFE SAFETY POINT",  "LIFE SAFETY ZONE"};
    const QString t = up(text);
    for (int i = 0; i < 15; ++i) {
        if (t == QLatin1String(names[i])) {
            const int code = i + 1;
            // Inputs and the accumulator cannot be written.
            if (writeTable && (code == 1 || code == 2 || code == 4 || code == 6))
                return 0;
            return code;
        }
    }
    // Otherwise the text must be a proprietary type number from 128 to 1023. That range lies above
    // the codes 1 to 15, so the two kinds cannot collide.
    const auto n = parseInt(t);
    return n && *n >= 128 && *n <= 1023 ? *n : 0;
}

// Returns 0 when the property is not allowed for the object code, 100 for Present Value, 200 for a
// property given by number, and otherwise the byte count that bacnetNByteHint shows.
int bacnetPropertyResult(const QString &text, int code, bool writeTable)
{
    const QString t = up(text);
    if (t == QLatin1String("PRESENT VALUE (85)"))
        return 100;
    // For write rules the named properties below are skipped, which leaves Present Value or a
    // property number.
    if (!writeTable) {
        auto among = [code](std::initializer_list<int> l) { return std::find(l.begin(), l.end(), code) != l.end(); };
        if (t == QLatin1String("OBJECT IDENTIFIER (75)"))
            return 4;
        // Multi-state and binary objects are excluded. "Units (117)" on a binary input (code 6)
        // matches no line here, is not a plain number either, and so ends as 0.
        if (t == QLatin1String("UNITS (117)") && !among({2, 3, 6, 7, 11, 13}))
            return 4;
        if (t == QLatin1String("SCALE (187)") && code == 1)
            return 1;
        if (t == QLatin1String("PRESCALE (185)") && code == 1)
            return 5;
        if (t == QLatin1String("POLARITY (84)") && among({6, 7, 13}))
            return 1;
        if (t == QLatin1String("EVENT STATE (36)"))
            return 4;
        if (t == QLatin1String("STATUS FLAGS (111)"))
            return 1;
        if (t == QLatin1String("OBJECT TYPE (79)"))
            return 2;
        if (t == QLatin1String("NUMBER OF STATES (74)") && among({2, 3, 11}))
            return 4;
    }
    const auto n = parseInt(t);
    return n && *n >= 512 && *n <= 4194303 ? 200 : 0;
}

// An empty result means that no type is prescribed. checkWriteRow then tells by the code whether
// that is acceptable.
QString bacnetExpectedDataType(int code)
{
    // Object code -> the data type its present value is written as.
    static constexpr std::pair<int, const char *> kTypes[] = {
        {3, "Unsigned Int"}, {10, "Unsigned Int"}, {11, "Unsigned Int"}, {5, "Real"},   {12, "Real"},
        {7, "Enumerated"},   {13, "Enumerated"},   {8, "Signed Int"},    {9, "Double"},
    };
    for (const auto &[c, type] : kTypes)
        if (c == code)
            return QString::fromLatin1(type);
    return {};
}

// The upper limit for a write rule's byte count; smaller counts pass as well, down to 0.
int bacnetNByteMax(const QString &dataType)
{
    const QString t = up(dataType);
    if (t == QLatin1String("NULL"))
        return 0;
    if (t == QLatin1String("BOOLEAN"))
        return 1;
    if (t == QLatin1String("UNSIGNED INT") || t == QLatin1String("SIGNED INT") || t == QLatin1String("REAL") ||
        t == QLatin1String("ENUMERATED") || t == QLatin1String("DATE") || t == QLatin1String("TIME") ||
        t == QLatin1String("OBJECT ID"))
        return 4;
    if (t == QLatin1String("DOUBLE"))
        return 8;
    if (t == QLatin1String("BIT STRING"))
        return 120;
    // Covers octet strings, character strings and any unknown text.
    return 255;
}

// Suggests a byte count for a read rule, or nothing when the row is outside the data rows or its
// object type or property is not valid.
QString bacnetNByteHint(const RuleGrid &read, int row)
{
    using namespace bacnet_read;
    if (row < 1 || row >= read.RowCount())
        return {};
    const int code = bacnetObjectCode(read.cell(ObjectType, row), false);
    if (!code)
        return {};
    const int prop = bacnetPropertyResult(read.cell(Property, row), code, false);
    // Results in this range are themselves byte counts, for example 4 for "Object Identifier
    // (75)". 200 falls outside it and gives no hint.
    if (prop >= 1 && prop <= 49)
        return QString::number(prop);
    if (prop != 100)
        return {};
    // Size of the present value, for the object codes the hint knows; the
    // others get no hint.
    switch (code) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 8:
    case 10:
        return QStringLiteral("4");
    case 6:
    case 7:
        return QStringLiteral("1");
    case 9:
        return QStringLiteral("8");
    default:
        return {};
    }
}

// Joins the table's prefix, the row number, the message and the suffix. The strings are looked up
// at the time of the call, so the text follows the language then in use.
QString BACnet_Error::text() const
{
    if (ok())
        return {};
    return S(writeTable ? 1446 : 1437) + QString::number(row) + S(slot) + suffix;
}

// Errors of the read table come before those of the write table, each in row order.
// bacnetFirstError depends on this order.
std::vector<BACnet_Error> bacnetAllErrors(const RuleGrid &read, const RuleGrid &write, int bacnetType)
{
    std::vector<BACnet_Error> out;
    checkTable(read, bacnetType, checkReadRow, out);
    checkTable(write, bacnetType, checkWriteRow, out);
    return out;
}

BACnet_Error bacnetFirstError(const RuleGrid &read, const RuleGrid &write, int bacnetType)
{
    const std::vector<BACnet_Error> all = bacnetAllErrors(read, write, bacnetType);
    return all.empty() ? BACnet_Error{} : all.front();
}

namespace
{
// Binds the functions above to one BACnet type. Page 0 is the read table and page 1 the write
// table, and makePages, loadFile, check, stopColumns and save must all agree on that.
class BacnetAccessFormat final : public TableFormat
{
public:
    // The type is fixed for the life of the object. After a change of type a new format is needed,
    // since the key column and the address check depend on it.
    explicit BacnetAccessFormat(int bacnetType) : m_type(bacnetType) {}
    QString fileName() const override { return QStringLiteral("BACnet_Master_Access.xml"); }
    TablePages makePages() const override
    {
        TablePages pages;
        pages.push_back(std::make_shared<RuleGrid>(kBacnetRows, bacnetReadColumns()));
        pages.push_back(std::make_shared<RuleGrid>(kBacnetRows, bacnetWriteColumns()));
        bacnetResetGrid(*pages[0]);
        bacnetResetGrid(*pages[1]);
        bacnetShowAddressColumn(*pages[0], *pages[1], m_type);
        return pages;
    }
    TableResult loadFile(const QString &path, TablePages &pages, QByteArray *digest) const override
    {
        TableResult out;
        QString note;
        out.error = loadBacnetAccess(path, *pages.at(0), *pages.at(1), &note, digest);
        // A note about cut rows is not an error: the rows that fit are loaded and the caller
        // decides what to do with the message.
        if (!out.failed() && !note.isEmpty())
            out.notes << note;
        return out;
    }
    TableResult check(const TablePages &pages) const override
    {
        TableResult out;
        // The first value is the page index, so a write error must give 1 for the problem to lead
        // to the right table.
        for (const BACnet_Error &e : bacnetAllErrors(*pages.at(0), *pages.at(1), m_type))
            out.problems.push_back({e.writeTable ? 1 : 0, e.row, e.column, e.text()});
        addDroppedRuleWarnings(*this, pages, out);
        return out;
    }
    // One key column per page, in page order; both tables use the same column number.
    std::vector<int> stopColumns() const override { return {bacnetKeyColumn(m_type), bacnetKeyColumn(m_type)}; }
    TableResult save(const QString &path, const TablePages &pages) const override
    {
        TableResult out;
        out.error = saveBacnetAccess(path, *pages.at(0), *pages.at(1), m_type);
        return out;
    }

private:
    int m_type;
};
} // namespace

std::unique_ptr<TableFormat> bacnetAccessFormat(int bacnetType)
{
    return std::make_unique<BacnetAccessFormat>(bacnetType);
}

// The type is not stored in the access file, so it is taken from ParGen.xml in the same folder. If
// that file or its element is missing the result is 0, and addresses are then checked as IP
// addresses.
int bacnetTypeBeside(const QString &path)
{
    const QString parGen = QFileInfo(path).absoluteDir().filePath(QStringLiteral("ParGen.xml"));
    const BACnet_Type_Read type = readBacnetType(parGen);
    return type.found ? type.value : 0;
}

// Gives the same result as bacnetTypeBeside for a ParGen.xml that is already read, including 0
// when the element is missing.
int bacnetTypeOf(const ParGen_Compile_Read &parGen)
{
    return parGen.BACnet_Type.found ? typeNumber(parGen.BACnet_Type.text) : 0;
}

QString checkBacnetAccessFile(const QString &path)
{
    // Rules past 512 would be lost by the editor's OK: reported first.
    return checkTableFile(*bacnetAccessFormat(bacnetTypeBeside(path)), path).firstMessage();
}

// ---------------------------------------------------------------------------

const EDE_Type_Map *edeTypeInfo(qint32 edeType)
{
    // Static because the function returns a pointer into this table, which must outlive the call.
    // The object names have to be ones bacnetObjectCode knows, since bacnetImportVars writes them
    // into the rules.
    static const struct {
        qint32 type;
        EDE_Type_Map map;
    } table[] = {
        {0, {"Analog Input", "Real", 4}},
        {1, {"Analog Output", "Real", 4}},
        {2, {"Analog Value", "Real", 4}},
        {3, {"Binary Input", "Enumerated", 1}},
        {4, {"Binary Output", "Enumerated", 1}},
        {5, {"Binary Value", "Enumerated", 1}},
        {13, {"Multi-State Input", "Unsigned Int", 4}},
        {14, {"Multi-State Output", "Unsigned Int", 4}},
        {19, {"Multi-State Value", "Unsigned Int", 4}},
        {21, {"Life Safety Point", "Enumerated", 2}},
        {22, {"Life Safety Zone", "Enumerated", 2}},
        {23, {"Accumulator", "Unsigned Int", 4}},
        {45, {"Integer Value", "Signed Int", 4}},
        {46, {"Large Analog Value", "Double", 8}},
        {48, {"Positive Integer Value", "Unsigned Int", 4}},
    };
    for (const auto &e : table)
        if (e.type == edeType)
            return &e.map;
    // The type numbers have gaps, so a caller must be ready for null; bacnetImportVars passes over
    // such variables.
    return nullptr;
}

// Finds the first position behind all existing rules. Rules at position 10 with 4 bytes and at
// position 0 with 8 bytes end at 14 and 8, so the result is 14; an empty table gives 0.
qint32 bacnetPositionStart(const RuleGrid &grid, int bacnetType, bool writeTable)
{
    const int key = bacnetKeyColumn(bacnetType);
    const int posCol = writeTable ? int(bacnet_write::Position) : int(bacnet_read::Position);
    const int bytesCol = writeTable ? int(bacnet_write::NByte) : int(bacnet_read::NByte);
    qint64 start = 0;
    for (int r = 1; r < grid.RowCount(); ++r) {
        // Goes on past an empty key instead of stopping, so rules behind a gap and disabled rules
        // keep their positions too.
        if (grid.cell(key, r).trimmed().isEmpty())
            continue;
        const auto pos = parseInt(grid.cell(posCol, r));
        const auto bytes = parseInt(grid.cell(bytesCol, r));
        // Rows whose position or byte count is not a number, or is negative, reserve nothing. The
        // sum is made in 64 bits because two large 32-bit values could overflow.
        if (pos && bytes && *pos >= 0 && *bytes >= 0)
            start = std::max(start, qint64(*pos) + *bytes);
    }
    // Brings the 64-bit sum back into the range of the return type before the cast.
    return qint32(std::min<qint64>(start, 0x7FFFFFFF));
}

namespace
{
// Next row at or after `from` whose key column is empty, or 0 when none.
int nextFreeRow(const RuleGrid &g, int key, int from)
{
    // Starts at row 1 at the earliest, which keeps the header out and lets 0 stand for "none".
    for (int r = std::max(from, 1); r < g.RowCount(); ++r)
        if (g.cell(key, r).trimmed().isEmpty())
            return r;
    return 0;
}
} // namespace

BACnet_Import_Result bacnetImportVars(RuleGrid &read, RuleGrid &write, int bacnetType,
                                      const std::vector<TBACnet_Var> &vars, const QString &address)
{
    BACnet_Import_Result res;
    // Free rows and start positions are found once, before the loop, and carried forward from
    // there. New rules may fill gaps between old ones, but their positions always lie behind all
    // existing data.
    const int key = bacnetKeyColumn(bacnetType);
    int readRow = nextFreeRow(read, key, 1);
    int writeRow = nextFreeRow(write, key, 1);
    qint64 readPos = bacnetPositionStart(read, bacnetType, false);
    qint64 writePos = bacnetPositionStart(write, bacnetType, true);
    const QString pv = QStringLiteral("Present Value (85)");

    for (const TBACnet_Var &v : vars) {
        const EDE_Type_Map *m = edeTypeInfo(v.object_type);
        // Variables not ticked or of an unknown type are passed over without being counted in
        // notImported, which is only about lack of room.
        if (!v.import || !m)
            continue;
        const QString name = QString::fromLatin1(m->objectType);
        const QString mnemonic = v.object_name + QStringLiteral(" - ") + v.description;
        bool dropped = false;
        if (v.read) {
            if (readRow) {
                // The values go in the order of kBacnetReadAttrs, starting at column 1. The list
                // must be changed together with the columns.
                read.setRowData(readRow, {kY,
                                          address,
                                          name,
                                          QString::number(v.object_instance),
                                          pv,
                                          QString::number(m->bytes),
                                          kN,
                                          {},
                                          {},
                                          {},
                                          QStringLiteral("1000"),
                                          QStringLiteral("0"),
                                          QString::number(readPos),
                                          QStringLiteral("0"),
                                          kN,
                                          {},
                                          mnemonic});
                // Packs the data without gaps: starting at 0, an analog input takes 0 to 3, a
                // following binary input takes 4, and the next variable starts at 5.
                readPos += m->bytes;
                ++res.readRules;
                // Searches behind the row just filled, so that row is not taken again even if its
                // key cell was given an empty address.
                readRow = nextFreeRow(read, key, readRow + 1);
            } else {
                dropped = true;
            }
        }
        if (v.write) {
            if (writeRow) {
                // Same idea as the read rule, with a data type and priority 0 added. OnChange and
                // OnTimer are both "N", so the imported rule has neither trigger switched on.
                write.setRowData(writeRow, {kY,
                                            address,
                                            name,
                                            QString::fromLatin1(m->dataType),
                                            QString::number(v.object_instance),
                                            pv,
                                            QStringLiteral("0"),
                                            QString::number(m->bytes),
                                            kN,
                                            {},
                                            {},
                                            {},
                                            kN,
                                            kN,
                                            QStringLiteral("1000"),
                                            QStringLiteral("0"),
                                            QString::number(writePos),
                                            QStringLiteral("0"),
                                            kN,
                                            {},
                                            mnemonic});
                writePos += m->bytes;
                ++res.writeRules;
                writeRow = nextFreeRow(write, key, writeRow + 1);
            } else {
                dropped = true;
            }
        }
        // Counts the variable once even if both tables were full. If only one was full, the rule
        // in the other table stays and the variable is still counted.
        if (dropped)
            ++res.notImported;
    }
    return res;
}

} // namespace kt
