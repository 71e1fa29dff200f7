/*
 * Moves two rule tables between their grids and an XML file and validates them on the way. A load
 * clears both grids, fills them from the file or with default rows, and numbers the enabled rows
 * last. One set of routines serves both tables, because attribute names, column numbers and
 * message slots come from parallel arrays that must stay in step with the column enums. Checking
 * and saving share the same end of table, so a row after the first blank community name is neither
 * checked nor written. The format class at the end offers all this as pages, with page 0 for read
 * rules and page 1 for write rules.
 */
#include "sibling/SnmpTrapFile.h"

#include "sibling/USNMP_MIB.h"

#include "core/IntText.h"
#include "core/ProductProfile.h"
#include "core/UComon.h"
#include "lang/ULanguage.h"
#include "xml/AtomicSave.h"
#include "xml/ProjectXml.h"

#include <QDir>

namespace kt
{

// Entry a belongs to grid column a + 1 in both loading and saving. A new column therefore needs
// its place here, in the enum, in the column layout and in the header slots at the same index.
// Column 0 has no name because the row number is not stored.
const char *const kSnmpReadAttrs[RD_Count - 1] = {
    "Enable", "Community_Name", "Type",        "On_Change",  "On_Command", "On_Timer", "Time", "Position",
    "Bit",    "NumBits",        "Description", "IP_Address", "Conversion", "Mnemonic"};
const char *const kSnmpWriteAttrs[WR_Count - 1] = {"Enable",  "Community_Name", "Type",       "Position", "Bit",
                                                   "NumBits", "Description",    "Conversion", "Mnemonic"};

namespace
{

constexpr const char *kRoot = "SNMP_Trap";
constexpr const char *kReadBox = "SNMP_Trap_Read";
constexpr const char *kWriteBox = "SNMP_Trap_Write";
constexpr const char *kRow = "row";

const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");
const QString kNone = QStringLiteral("None");

// Gives "0" up to count - 1, so 8 yields the bit numbers "0" to "7".
QStringList numberItems(int count)
{
    QStringList out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out << QString::number(i);
    return out;
}

// The community names offered in the lists: the profile's names with a
// capital first letter (the stored default stays as the profile has it).
QStringList communityItems()
{
    QStringList out;
    // A profile name "public" is offered as "Public"; an empty name is passed on as it is.
    for (const QString &name : profile().snmpCommunities)
        out << (name.isEmpty() ? name : name.left(1).toUpper() + name.mid(1));
    return out;
}

QStringList typeItems()
{
    return {QStringLiteral("Int"), QStringLiteral("String")};
}

QStringList conversionItems()
{
    return {QStringLiteral("None"),        QStringLiteral("Float"),      QStringLiteral("Float * 10"),
            QStringLiteral("Float * 100"), QStringLiteral("Float / 10"), QStringLiteral("Float / 100")};
}

// Callers give a length limit only for the community and description columns; the others keep the
// 0.
ColumnDesc col(ColKind kind, int width, QStringList items = {}, int maxLength = 0)
{
    ColumnDesc d;
    d.kind = kind;
    d.width = width;
    d.items = std::move(items);
    d.maxLength = maxLength;
    return d;
}

// The community name list also takes any typed name (at most 15 characters).
ColumnDesc communityColumn()
{
    ColumnDesc d = col(ColKind::List, 110, communityItems(), kSnmpTextMax);
    d.freeText = true;
    return d;
}

// The titles go into the column descriptions first and are then copied to the cells of row 0, so
// both show the same text. Data rows are not touched, which lets a filled grid take new titles.
void setTitles(RuleGrid &grid, const int *titleSlots, int count)
{
    for (int c = 0; c < count; ++c)
        grid.column(c).title = S(titleSlots[c]);
    for (int c = 0; c < count; ++c)
        grid.setCell(c, 0, grid.column(c).title);
    grid.notifyRows(0, 0);
}

// Enable is column 1 in both enums, so one test serves both tables. A lowercase "y" counts as
// enabled, but the cell is not trimmed, so "Y" with a space beside it does not.
bool isEnabled(const RuleGrid &grid, int row)
{
    return grid.cell(1, row).toUpper() == kYes;
}

// Puts the `row` elements of one table into the grid, at most one per grid
// row; returns how many the file holds.
int loadTable(pugi::xml_node box, RuleGrid &grid, const char *const *attrs, int attrCount,
              const std::vector<std::pair<int, QString>> &missingDefaults)
{
    int count = 0;
    for (pugi::xml_node row = box.child(kRow); row; row = row.next_sibling(kRow), ++count) {
        const int r = count + 1;
        // With 257 grid rows the elements 1 to 256 are stored. Element 257 gets r = 257 and is
        // skipped, yet the loop still counts it.
        if (r >= grid.RowCount())
            continue; // counted only, for the report
        for (int a = 0; a < attrCount; ++a) {
            bool present = false;
            const QString value = xml::attr(row, attrs[a], &present);
            // An attribute that is present but empty stays empty; the defaults below are only for
            // attributes the element lacks.
            if (present) {
                grid.setCell(a + 1, r, value);
                continue;
            }
            for (const auto &[c, text] : missingDefaults)
                if (c == a + 1)
                    grid.setCell(c, r, text);
        }
    }
    return count;
}

// Last row of a table that is validated and saved: the rows before the first
// one whose Community Name, trimmed, is empty.
int tableEnd(const RuleGrid &grid, int communityCol)
{
    // With names in rows 1 to 3, a blank in row 4 and a name in row 5, the result is 4 and row 5
    // is left out. A blank in row 1 gives 1, an empty table, and a full grid gives RowCount().
    int r = 1;
    while (r < grid.RowCount() && !grid.cell(communityCol, r).trimmed().isEmpty())
        ++r;
    return r; // first row not in the table
}

void saveTable(pugi::xml_node box, const RuleGrid &grid, const char *const *attrs, int attrCount, int communityCol)
{
    // The Enable cell plays no part here, so a disabled row keeps its place and comes back at the
    // same row number on the next load.
    const int end = tableEnd(grid, communityCol);
    for (int r = 1; r < end; ++r) {
        pugi::xml_node row = box.append_child(kRow);
        for (int a = 0; a < attrCount; ++a)
            xml::setAttr(row, attrs[a], grid.cell(a + 1, r));
    }
}

// Slots of one table's checks.
struct TableSlots {
    // Text numbers for the messages. Slot 0 is also checkRow's answer for a row without error, so
    // a check that can fail needs a slot other than 0.
    int community, type, time, position, bit, stringBit, intBits, stringBytes, description, ip, conversion;
};
constexpr TableSlots kReadSlots{1976, 1961, 1962, 1963, 1964, 1965, 1966, 1967, 1977, 1968, 1985};
// The two zeros stand at time and ip. They are never returned, because kWriteCols has -1 for these
// columns and checkRow then skips both checks.
constexpr TableSlots kWriteSlots{1978, 1969, 0, 1970, 1971, 1972, 1973, 1974, 1979, 0, 1986};

// Columns of one table's checked cells; -1 where the table has none.
struct TableCols {
    int community, type, onTimer, time, position, bit, numBits, description, ip, conversion;
};
constexpr TableCols kReadCols{RD_Community, RD_Type,    RD_OnTimer,     RD_Time, RD_Position,
                              RD_Bit,       RD_NumBits, RD_Description, RD_IP,   RD_Conversion};
constexpr TableCols kWriteCols{WR_Community, WR_Type,        -1, -1,           WR_Position, WR_Bit,
                               WR_NumBits,   WR_Description, -1, WR_Conversion};

// A description taken on the way, with its place.
struct PlacedText {
    // The row is the grid row, starting at 1. Entries are collected by page and then by row, and
    // snmpAllErrors relies on that order.
    int page;
    int row;
    QString text;
};

// The first failing check of enabled row `r`: its slot and column, or slot 0.
std::pair<int, int> checkRow(const RuleGrid &grid, const TableCols &c, const TableSlots &s, int page, int r,
                             std::vector<PlacedText> &descriptions)
{
    // The table's end was found on the trimmed name, but this test sees the raw text, so a name
    // with a leading space is in the table and fails here.
    if (Check_Error_CommName_Desc(grid.cell(c.community, r), 0))
        return {s.community, c.community};
    const QString type = grid.cell(c.type, r);
    if (type.trimmed().isEmpty())
        return {s.type, c.type};
    // Time matters only for a row sent on a timer; with the flag off, any text in the cell passes.
    // The -1 given to textToInt lies below the range and is rejected like 0.
    if (c.onTimer >= 0 && grid.cell(c.onTimer, r).toUpper() == kYes) {
        const qint32 t = textToInt(grid.cell(c.time, r), -1);
        if (t < 1 || t > 1000000000)
            return {s.time, c.time};
    }
    // Position and Start Bit count as missing only when really empty
    // (no trimming here, unlike Type and Conversion).
    if (grid.cell(c.position, r).isEmpty())
        return {s.position, c.position};
    const QString bit = grid.cell(c.bit, r);
    if (bit.isEmpty())
        return {s.bit, c.bit};
    // Whatever is not "Int" in some letter case is checked by the string rules. The type is not
    // trimmed for this comparison.
    const bool isInt = type.toUpper() == QLatin1String("INT");
    if (!isInt && bit.trimmed() != QLatin1String("0"))
        return {s.stringBit, c.bit};
    // The same column has two limits: 1 to 64 for an Int and 1 to 16 for a string. A value of 32
    // passes for an Int and fails for a string.
    const qint32 n = textToInt(grid.cell(c.numBits, r), -1);
    if (isInt && (n < 1 || n > 64))
        return {s.intBits, c.numBits};
    if (!isInt && (n < 1 || n > 16))
        return {s.stringBytes, c.numBits};
    const QString desc = grid.cell(c.description, r);
    if (Check_Error_CommName_Desc(desc, 1))
        return {s.description, c.description};
    // Stored before the address and conversion checks, so a row that fails one of those still
    // takes part in the search for duplicates. An empty description passes the character rule and
    // is stored too.
    descriptions.push_back({page, r, desc});
    if (c.ip >= 0) {
        QStringList parts;
        if (!Split_IP_Text(grid.cell(c.ip, r), parts))
            return {s.ip, c.ip};
    }
    // A hidden conversion column is not checked, since the user could not see or fill the cell.
    if (!grid.column(c.conversion).hidden && grid.cell(c.conversion, r).trimmed().isEmpty())
        return {s.conversion, c.conversion};
    return {0, 0};
}

// Validates the enabled rows of one table in order: the first failing check
// of each, as (slot, column) problems of `page`.
void checkTable(const RuleGrid &grid, const TableCols &c, const TableSlots &s, int page,
                std::vector<PlacedText> &descriptions, std::vector<TableProblem> &out)
{
    const int end = tableEnd(grid, c.community);
    for (int r = 1; r < end; ++r) {
        // A disabled row is passed over but does not end the table, so enabled rows below it are
        // still checked.
        if (!isEnabled(grid, r))
            continue;
        const auto [slot, column] = checkRow(grid, c, s, page, r, descriptions);
        // The message carries the grid row r, not the index shown in column 0, which counts
        // enabled rows only.
        if (slot)
            out.push_back({page, r, column, S(Text::ErrorRowSnmpTrap) + QString::number(r) + S(slot)});
    }
}

} // namespace

std::vector<ColumnDesc> snmpReadColumns()
{
    // The position in this list is the column number, so the order must be that of SnmpReadCol.
    // The title loop below indexes all RD_Count entries and would run past the end of a shorter
    // list.
    std::vector<ColumnDesc> cols{
        col(ColKind::ReadOnly, 34),
        col(ColKind::Check, 50),
        communityColumn(),
        col(ColKind::List, 60, typeItems()),
        col(ColKind::Check, 70),
        col(ColKind::Check, 60),
        col(ColKind::Check, 65),
        col(ColKind::Edit, 70),
        col(ColKind::List, 65, numberItems(kSnmpPositions)),
        col(ColKind::List, 60, numberItems(8)),
        col(ColKind::Edit, 100),
        col(ColKind::Edit, 120, {}, kSnmpTextMax),
        col(ColKind::Edit, 105),
        col(ColKind::List, 90, conversionItems()),
        col(ColKind::Edit, 120),
    };
    for (int c = 0; c < RD_Count; ++c)
        cols[size_t(c)].title = S(kSnmpReadHeaderSlots[c]);
    return cols;
}

std::vector<ColumnDesc> snmpWriteColumns()
{
    // The order must be that of SnmpWriteCol, for the same reason as in the read layout.
    std::vector<ColumnDesc> cols{
        col(ColKind::ReadOnly, 34),
        col(ColKind::Check, 50),
        communityColumn(),
        col(ColKind::List, 60, typeItems()),
        col(ColKind::List, 65, numberItems(kSnmpPositions)),
        col(ColKind::List, 60, numberItems(8)),
        col(ColKind::Edit, 100),
        col(ColKind::Edit, 120, {}, kSnmpTextMax),
        col(ColKind::List, 90, conversionItems()),
        col(ColKind::Edit, 120),
    };
    for (int c = 0; c < WR_Count; ++c)
        cols[size_t(c)].title = S(kSnmpWriteHeaderSlots[c]);
    return cols;
}

void snmpSetHeaders(RuleGrid &read, RuleGrid &write)
{
    setTitles(read, kSnmpReadHeaderSlots, RD_Count);
    setTitles(write, kSnmpWriteHeaderSlots, WR_Count);
}

QStringList snmpReadHints()
{
    QStringList out;
    // The hint slots leave out column 0, so entry i of the result belongs to column i + 1.
    for (const int slot : kSnmpReadHintSlots)
        out << S(slot);
    return out;
}

QStringList snmpWriteHints()
{
    QStringList out;
    for (const int slot : kSnmpWriteHintSlots)
        out << S(slot);
    return out;
}

void snmpClearGrid(RuleGrid &grid)
{
    // Starts at row 1 to keep the titles. Although each row ends up enabled, the empty community
    // name in row 1 makes the cleared table count as empty when it is checked or saved.
    for (int r = 1; r < grid.RowCount(); ++r) {
        grid.setCell(0, r, QString::number(r));
        grid.setCell(1, r, kYes);
        for (int c = 2; c < grid.FullColCount(); ++c)
            grid.setCell(c, r, QString());
    }
    grid.notifyRows(1, grid.RowCount() - 1);
}

void snmpDefaultRows(RuleGrid &read, RuleGrid &write)
{
    const QString community = profile().snmpDefaultCommunity;
    // One row of each grid is the header, so grids of 257 rows take the full 64 and a smaller grid
    // limits both tables.
    const int rows = std::min(64, std::min(read.RowCount(), write.RowCount()) - 1);
    for (int i = 0; i < rows; ++i) {
        const int r = i + 1;
        const QString n = QString::number(i);
        // The values start at column 1. Read positions advance by 8, so row 2 gets "8" and row 64
        // gets "504", while write positions advance by 1 up to "63". The numbered descriptions
        // begin with a lowercase letter and differ across both tables, as the validation demands.
        read.setRowData(r, {kYes, community, QStringLiteral("Int"), kNo, kNo, kNo, QStringLiteral("1000"),
                            QString::number(8 * i), QStringLiteral("0"), QStringLiteral("8"),
                            QStringLiteral("lampADV") + n, QStringLiteral("192.168.2.16"), kNone,
                            QStringLiteral("lampADV") + n});
        write.setRowData(r, {kYes, community, QStringLiteral("Int"), n, QStringLiteral("0"), QStringLiteral("8"),
                             QStringLiteral("lamp") + n, kNone, QStringLiteral("lamp") + n});
    }
}

void Index_Row_Build(RuleGrid &grid)
{
    int n = 0;
    // With rows 1 and 3 enabled and row 2 disabled, column 0 shows 1, nothing and 2. The community
    // name is not looked at, so enabled rows below the table's end are numbered as well.
    for (int r = 1; r < grid.RowCount(); ++r)
        grid.setCell(0, r, isEnabled(grid, r) ? QString::number(++n) : QString());
    grid.notifyRows(1, grid.RowCount() - 1);
}

namespace
{
// loadSnmpTrap of a file already loaded into `doc`.
SnmpLoadReport loadSnmpDocument(const xml::LoadResult &lr, const pugi::xml_document &doc, RuleGrid &read,
                                RuleGrid &write)
{
    SnmpLoadReport report;
    report.exists = lr.exists;
    // This return must stay ahead of the clearing, or a damaged file would wipe what the grids
    // hold.
    if (lr.exists && !lr.ok) {
        report.error = lr.error;
        return report;
    }
    // loadTable leaves cells alone when an attribute without a default is missing, and it does not
    // visit rows beyond the file's last one. Without the clearing, old contents would show
    // through.
    snmpClearGrid(read);
    snmpClearGrid(write);
    if (lr.exists) {
        const pugi::xml_node box = xml::container(doc);
        report.readRowsInFile = loadTable(
            xml::child(box, kReadBox), read, kSnmpReadAttrs, RD_Count - 1,
            {{RD_Enable, kYes}, {RD_OnChange, kNo}, {RD_OnCmd, kNo}, {RD_OnTimer, kNo}, {RD_Conversion, kNone}});
        report.writeRowsInFile = loadTable(xml::child(box, kWriteBox), write, kSnmpWriteAttrs, WR_Count - 1,
                                           {{WR_Enable, kYes}, {WR_Conversion, kNone}});
        read.notifyRows(1, read.RowCount() - 1);
        write.notifyRows(1, write.RowCount() - 1);
    } else {
        // Only a missing file brings the default rows; a file with empty tables gives empty grids.
        snmpDefaultRows(read, write);
    }
    // Numbering follows the Enable cells, so it has to wait until both grids are filled.
    Index_Row_Build(read);
    Index_Row_Build(write);
    return report;
}
} // namespace

SnmpLoadReport loadSnmpTrap(const QString &path, RuleGrid &read, RuleGrid &write, QByteArray *digest)
{
    pugi::xml_document doc;
    const xml::LoadResult lr = xml::load(doc, path, digest);
    return loadSnmpDocument(lr, doc, read, write);
}

QString snmpSurplusText(const QString &path, const SnmpLoadReport &report)
{
    QStringList parts;
    // With 300 read rows and 10 write rows, only the read table is named in the text.
    if (report.readRowsInFile > kSnmpRows)
        parts << QStringLiteral("%1 rows in the table %2").arg(report.readRowsInFile).arg(S(Text::SnmpRead));
    if (report.writeRowsInFile > kSnmpRows)
        parts << QStringLiteral("%1 rows in the table %2").arg(report.writeRowsInFile).arg(S(Text::SnmpWrite));
    if (parts.isEmpty())
        return {};
    return QStringLiteral("The file %1 holds %2, but a table has room for %3 rows. Only the first %3 rows of "
                          "each table are shown; saving with OK removes the others from the file.")
        .arg(QDir::toNativeSeparators(path), parts.join(QStringLiteral(" and ")))
        .arg(kSnmpRows);
}

bool Check_Error_CommName_Desc(const QString &text, int Check_Type)
{
    // "lamp7" passes both types, "Lamp7" passes type 0 only, and "lamp_7" fails both. Letters with
    // accents fail, since the ranges are plain ASCII.
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        const bool ok = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
        if (!ok)
            return true;
    }
    if (Check_Type == 1 && !text.isEmpty()) {
        const char16_t first = text.at(0).unicode();
        if (first < 'a' || first > 'z')
            return true;
    }
    return false;
}

std::vector<TableProblem> snmpAllErrors(const RuleGrid &read, const RuleGrid &write, QStringList *SL_Check_Desc)
{
    std::vector<PlacedText> descriptions;
    std::vector<TableProblem> out;
    checkTable(read, kReadCols, kReadSlots, 0, descriptions, out);
    checkTable(write, kWriteCols, kWriteSlots, 1, descriptions, out);
    // This must run before the duplicates are added, while the front of the list is still the
    // first row failure. If that is read row 5, the descriptions of read rows 1 to 5 are handed
    // over and none from the write table.
    if (SL_Check_Desc) {
        // The descriptions the check took up to its first failure, that row
        // included.
        SL_Check_Desc->clear();
        for (const PlacedText &d : descriptions)
            if (out.empty() || std::pair(d.page, d.row) <= std::pair(out.front().page, out.front().row))
                *SL_Check_Desc << d.text;
    }
    // A description used twice: reported at its second use.
    for (size_t j = 1; j < descriptions.size(); ++j)
        for (size_t i = 0; i < j; ++i)
            if (descriptions[i].text == descriptions[j].text) {
                // The search runs over both tables together and compares letter case. Two enabled
                // rows with empty descriptions also count as equal.
                const int column = descriptions[j].page == 0 ? int(RD_Description) : int(WR_Description);
                out.push_back({descriptions[j].page, descriptions[j].row, column, S(Text::ErrorDescriptionsMustBe)});
                // One report per repeated row is enough: three equal texts give two problems, at
                // the second and third.
                break;
            }
    return out;
}

QString snmpFirstError(const RuleGrid &read, const RuleGrid &write, QStringList *SL_Check_Desc)
{
    // Duplicates stand behind the row failures, so their text is returned only when every row
    // passed its own checks.
    const std::vector<TableProblem> all = snmpAllErrors(read, write, SL_Check_Desc);
    return all.empty() ? QString() : all.front().message;
}

QByteArray snmpTrapBytes(const RuleGrid &read, const RuleGrid &write)
{
    pugi::xml_document doc;
    // The root is appended before the comment because readers take the first top-level node as the
    // container.
    pugi::xml_node root = doc.append_child(kRoot);
    xml::addComment(doc, QStringLiteral("SW_VERSION = 1.000"));
    saveTable(root.append_child(kReadBox), read, kSnmpReadAttrs, RD_Count - 1, RD_Community);
    saveTable(root.append_child(kWriteBox), write, kSnmpWriteAttrs, WR_Count - 1, WR_Community);
    return xml::toBytes(doc);
}

QString saveSnmpTrap(const QString &path, const RuleGrid &read, const RuleGrid &write)
{
    return saveFileAtomic(path, snmpTrapBytes(read, write));
}

namespace
{
class SnmpTrapFormat final : public TableFormat
{
public:
    QString fileName() const override { return QStringLiteral("SNMP_Trap.xml"); }
    TablePages makePages() const override
    {
        TablePages pages;
        // The extra row holds the titles, which leaves kSnmpRows rows for data.
        pages.push_back(std::make_shared<RuleGrid>(kSnmpRows + 1, snmpReadColumns()));
        pages.push_back(std::make_shared<RuleGrid>(kSnmpRows + 1, snmpWriteColumns()));
        snmpClearGrid(*pages[0]);
        snmpClearGrid(*pages[1]);
        return pages;
    }
    TableResult loadFile(const QString &path, TablePages &pages, QByteArray *digest) const override
    {
        return loaded(path, loadSnmpTrap(path, *pages.at(0), *pages.at(1), digest));
    }
    // The load's result of a file whose loading gave `report`.
    static TableResult loaded(const QString &path, const SnmpLoadReport &report)
    {
        TableResult out;
        out.error = report.error;
        if (!out.failed()) {
            const QString surplus = snmpSurplusText(path, report);
            if (!surplus.isEmpty())
                out.notes << surplus;
        }
        return out;
    }
    TableResult check(const TablePages &pages) const override
    {
        TableResult out;
        out.problems = snmpAllErrors(*pages.at(0), *pages.at(1));
        addDroppedRuleWarnings(*this, pages, out);
        return out;
    }
    // One column per page, in page order; it has to name the column tableEnd looks at.
    std::vector<int> stopColumns() const override { return {RD_Community, WR_Community}; }
    // Writes without validating, so a caller who wants only valid files runs check first.
    TableResult save(const QString &path, const TablePages &pages) const override
    {
        TableResult out;
        out.error = saveSnmpTrap(path, *pages.at(0), *pages.at(1));
        return out;
    }
};
} // namespace

std::unique_ptr<TableFormat> snmpTrapFormat()
{
    return std::make_unique<SnmpTrapFormat>();
}

TableResult snmpTrapFileProblems(const TableFormat &format, const QString &path)
{
    // One reading for the file check and the MIB's check of the descriptions.
    pugi::xml_document doc;
    const xml::LoadResult lr = xml::load(doc, path);
    TablePages pages = format.makePages();
    TableResult out = checkLoadedTable(
        format, SnmpTrapFormat::loaded(path, loadSnmpDocument(lr, doc, *pages.at(0), *pages.at(1))), pages);
    // The MIB check comes last and only for a document that was parsed and has no other problem.
    // Notes about surplus rows do not stop it.
    if (out.failed() || !out.problems.empty() || !lr.ok)
        return out;
    if (const QString err = mibTextErrorIn(doc, path); !err.isEmpty())
        out.problems.push_back({0, 0, 0, err});
    return out;
}

QString checkSnmpTrapFile(const QString &path)
{
    return snmpTrapFileProblems(*snmpTrapFormat(), path).firstMessage();
}

} // namespace kt
