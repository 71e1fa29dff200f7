/*
 * Moves Modbus rules between XML files and grid cells, and checks them against the limits and
 * message slots of a ModbusFileFormat. Both directions and the checks are driven by the column
 * list of each table: data column i of the list is grid column i + 1, because column 0 holds row
 * numbers and row 0 the titles. finishModbusTable has to run on a table before its rules are
 * counted, saved or checked, since those steps use the column numbers it stores. Loading fills
 * grids that were reset beforehand, while saving and checking stop at the first row with an empty
 * key. The class near the end offers the same functions through the TableFormat interface.
 */
#include "sibling/ModbusAccessRules.h"

#include "core/IntText.h"
#include "lang/ULanguage.h"
#include "xml/AtomicSave.h"
#include "xml/ProjectXml.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace kt
{

namespace
{

// checkTable compares the trimmed Enable cell with this text exactly, so a lower-case "y" counts
// as disabled.
const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");

// The match is case-sensitive. An attribute at index 2 of the list gives column 3; -1 can never be
// a real column, which lets checkRow use "> 0" as its test for presence.
int columnOf(const ModbusTableFormat &table, const char *attribute)
{
    for (size_t i = 0; i < table.columns.size(); ++i)
        if (std::strcmp(table.columns[i].attribute, attribute) == 0)
            return int(i) + 1;
    return -1;
}

QStringList itemsOf(ModbusList list, int nByte)
{
    switch (list) {
    case ModbusList::ReadTypes:
        return modbusReadTypes();
    case ModbusList::WriteTypes:
        return modbusWriteTypes();
    case ModbusList::Position:
        return modbusPositionItems(nByte);
    // A start bit lies within one byte, so this list is 0 .. 7 whatever the size of the data area.
    case ModbusList::StartBit:
        return modbusPositionItems(8);
    case ModbusList::None:
        break;
    }
    return {};
}

QString shownName(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Fills the table from one section: the i-th element child fills row i + 1.
// Only complete rows are written into the grid, so a faulty row leaves the
// rows before it loaded and itself as it was.
//
// Opening the editor loads two full tables, so the common case is kept fast:
// attributes are expected in column order (the order the editor writes) and
// looked up by name only when they are not; a value equal to the one above it
// shares that row's string instead of decoding a new one.
QString loadSection(const QString &path, pugi::xml_node section, const ModbusTableFormat &table, RuleGrid &grid,
                    bool &truncated)
{
    const size_t n = table.columns.size();
    int row = 0;    // rows visited
    int loaded = 0; // complete rows written into the grid
    QString error;
    // Kept across rows on purpose: when a value repeats, its cell still holds the string of the
    // row above and is not touched.
    std::vector<QString> cells(n);
    // These point into the XML document's own text, so the document must stay alive and unchanged
    // during the loop.
    std::vector<const char *> above(n, nullptr); // raw text of each value in the row above
    xml::ShortTexts shortTexts;
    for (pugi::xml_node node = section.first_child(); node; node = node.next_sibling()) {
        // Comments and text between the rows are passed over and do not count in the row numbers
        // of error messages.
        if (node.type() != pugi::node_element)
            continue;
        // Row 0 is the title row, so a grid with RowCount 513 takes rows 1 .. 512. The 513th
        // element sets the flag and ends the loop before its attributes are looked at.
        if (row + 1 >= grid.RowCount()) {
            truncated = true;
            break;
        }
        ++row;
        pugi::xml_attribute next = node.first_attribute();
        for (size_t c = 0; c < n; ++c) {
            const ModbusColumn &col = table.columns[c];
            pugi::xml_attribute a =
                next && std::strcmp(next.name(), col.attribute) == 0 ? next : node.attribute(col.attribute);
            // Continues behind the attribute just found. After a missing one there is no guess, so
            // the next column is looked up by name, and a hit there restores the fast path.
            next = a ? a.next_attribute() : pugi::xml_attribute();
            if (a) {
                const char *raw = a.value();
                if (!above[c] || std::strcmp(above[c], raw) != 0) {
                    cells[c] = shortTexts.get(raw);
                    above[c] = raw;
                }
            } else if (col.loadDefault) {
                cells[c] = QString::fromLatin1(col.loadDefault);
                // The cell now holds the default, so the remembered text no longer describes it.
                // With the values "5", absent, "5" in three rows, keeping the old pointer would
                // make the third row look unchanged and leave the default in it.
                above[c] = nullptr;
            } else {
                error = QStringLiteral("The file %1 cannot be loaded: row %2 of its section %3 has no attribute %4.")
                            .arg(shownName(path))
                            .arg(row)
                            .arg(QString::fromLatin1(table.section), QString::fromLatin1(col.attribute));
                break;
            }
        }
        // Leaves before the grid is written, so the cells gathered for the faulty row are
        // discarded.
        if (!error.isEmpty())
            break;
        for (size_t c = 0; c < n; ++c)
            grid.setCell(int(c) + 1, row, cells[c]);
        loaded = row;
    }
    // One notification covers the whole block, and it is also sent when a later row failed,
    // because the rows before it stay in the grid.
    if (loaded > 0)
        grid.notifyRows(1, loaded);
    return error;
}

void saveSection(pugi::xml_node root, const ModbusTableFormat &table, const RuleGrid &grid)
{
    pugi::xml_node section = root.append_child(table.section);
    // Rows after the first empty key are not written, even if they are filled; disabled rows
    // before it are.
    const int used = modbusRulesInUse(grid, table);
    for (int r = 1; r <= used; ++r) {
        pugi::xml_node row = section.append_child("row");
        for (size_t i = 0; i < table.columns.size(); ++i) {
            const ModbusColumn &col = table.columns[i];
            xml::setAttr(row, col.attribute, col.savedAsN ? kNo : grid.cell(int(i) + 1, r));
        }
    }
}

// Tells whether a rule counts single bits or 16-bit registers. Case and outer blanks are ignored.
// Anything not recognised, including an empty type or "Input Status" in the write table, is
// treated as a register type.
bool isBitType(const QString &type, bool writeTable)
{
    const QString t = type.trimmed();
    if (t.compare(QLatin1String("Coil Status"), Qt::CaseInsensitive) == 0)
        return true;
    return !writeTable && t.compare(QLatin1String("Input Status"), Qt::CaseInsensitive) == 0;
}

// Every failing check of rule row `r`, in the order OK meets them (the
// first is OK's message).
void checkRow(const ModbusFileFormat &format, const ModbusTableFormat &table, const RuleGrid &grid, int r, int nByte,
              std::vector<ModbusError> &out)
{
    // Builds the message as row prefix, row number, slot text and tail; the tail carries a limit
    // computed at run time, such as the largest count.
    auto fail = [&](int slot, int col, const QString &tail = QString()) {
        ModbusError e;
        e.slot = slot;
        e.row = r;
        e.column = col;
        e.write = table.write;
        e.text = S(format.errorRowSlot) + QString::number(r) + S(slot) + tail;
        return e;
    };
    // Text that is no number becomes -1, which falls below every range starting at 0 or 1, so it
    // needs no check of its own.
    auto number = [&](int col) { return qint64(textToInt(grid.cell(col, r), -1)); };
    auto outside = [&](int col, qint64 lo, qint64 hi) {
        const qint64 v = number(col);
        return v < lo || v > hi;
    };

    // Only the address and port columns may be absent from a table. The other columns are used
    // without a test for presence, so a format has to define them.
    if (table.ipCol > 0 && !Check_IP_Address(grid.cell(table.ipCol, r)))
        out.push_back(fail(table.ipSlot, table.ipCol));
    if (table.portCol > 0 && outside(table.portCol, 0, 65535))
        out.push_back(fail(table.portSlot, table.portCol));
    if (outside(table.slaveCol, 1, 247))
        out.push_back(fail(table.slaveSlot, table.slaveCol));
    // Counted after the slave checks, so a bad address, port or slave ID does not suppress the
    // last-byte check below.
    const size_t before = out.size();
    const QString type = grid.cell(table.typeCol, r);
    if (type.trimmed().isEmpty())
        out.push_back(fail(table.typeSlot, table.typeCol));
    const bool bit = isBitType(type, table.write);
    if (outside(table.addressCol, 0, 65535))
        out.push_back(fail(table.addressSlot, table.addressCol));
    // The type selects the limit: by default 2000 points for bits and 125 for registers. An empty
    // type is already reported and is measured against the register limit.
    const int npointMax = bit ? table.npointMaxBit : table.npointMaxRegister;
    if (outside(table.npointCol, 1, npointMax))
        out.push_back(fail(table.npointSlot, table.npointCol, QString::number(npointMax)));
    if (outside(table.pollCol, table.pollMin, 100000000))
        out.push_back(fail(table.pollSlot, table.pollCol));
    if (outside(table.maxErrorCol, 0, 100000000))
        out.push_back(fail(table.maxErrorSlot, table.maxErrorCol));
    if (outside(table.positionCol, 0, nByte - 1))
        out.push_back(fail(table.positionSlot, table.positionCol, QString::number(nByte - 1)));
    // Bit types need a start bit; the check only asks for one (its
    // message names the list's range), and the last byte takes the text
    // converted with fallback 0, whatever it holds.
    if (bit && grid.cell(table.bitCol, r).trimmed().isEmpty())
        out.push_back(fail(table.bitSlot, table.bitCol));
    // The last byte only makes sense of a valid type, count, position and bit.
    if (out.size() != before)
        return;
    const qint64 position = number(table.positionCol);
    const qint64 npoint = number(table.npointCol);
    const qint64 startBit = textToInt(grid.cell(table.bitCol, r), 0);
    // Bits: position 10, 10 points and start bit 3 give 10 + (10 + 3 - 1) / 8 = 11, so bytes 10
    // and 11 are used. Registers take two bytes each: position 126 with 1 point ends at 127 and
    // fits 128 bytes, with 2 points it ends at 129 and fails.
    const qint64 lastByte = bit ? position + (npoint + startBit - 1) / 8 : position + 2 * npoint - 1;
    if (lastByte >= nByte)
        out.push_back(fail(table.lastByteSlot, table.positionCol));
}

// The failing rules of one table in row order: the rules in use end at the
// first empty key cell, disabled rules are skipped.
void checkTable(const ModbusFileFormat &format, const ModbusTableFormat &table, const RuleGrid &grid, int nByte,
                std::vector<ModbusError> &out)
{
    for (int r = 1; r < grid.RowCount(); ++r) {
        if (grid.cell(table.keyCol, r).trimmed().isEmpty())
            break;
        // Enable is found by position, not by attribute name, so a format must list it as its
        // first data column.
        if (grid.cell(1, r).trimmed() != kYes)
            continue;
        checkRow(format, table, grid, r, nByte, out);
    }
}

} // namespace

// Run this after the column list is complete, and again if its order changes. The key attribute is
// a parameter because the tables end their rules on different columns.
void finishModbusTable(ModbusTableFormat &table, const char *keyAttribute)
{
    table.ipCol = columnOf(table, "IP_Address");
    table.portCol = columnOf(table, "Port");
    table.slaveCol = columnOf(table, "Slave_ID");
    table.typeCol = columnOf(table, "Type");
    table.addressCol = columnOf(table, "Address");
    table.npointCol = columnOf(table, "NPoint");
    table.pollCol = columnOf(table, "PollTime");
    table.maxErrorCol = columnOf(table, "MaxError");
    table.positionCol = columnOf(table, "Position");
    table.bitCol = columnOf(table, "Bit");
    table.keyCol = columnOf(table, keyAttribute);
}

// isBitType compares against these spellings, so a changed name here must be changed there too.
QStringList modbusReadTypes()
{
    return {QStringLiteral("Coil Status"), QStringLiteral("Input Status"), QStringLiteral("Holding Register"),
            QStringLiteral("Input Register")};
}

QStringList modbusWriteTypes()
{
    return {QStringLiteral("Coil Status"), QStringLiteral("Holding Register")};
}

QStringList modbusPositionItems(int count)
{
    QStringList out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out << QString::number(i);
    return out;
}

RuleGrid makeModbusGrid(const ModbusTableFormat &table, int nByte)
{
    std::vector<ColumnDesc> cols;
    cols.reserve(table.columns.size() + 1);
    ColumnDesc number;
    number.title = S(table.numberHeaderSlot);
    number.kind = ColKind::ReadOnly;
    number.width = 40;
    cols.push_back(number);
    for (const ModbusColumn &c : table.columns) {
        ColumnDesc d;
        d.title = S(c.headerSlot);
        d.kind = c.kind;
        d.items = itemsOf(c.list, nByte);
        d.width = c.width;
        d.hidden = c.hidden;
        cols.push_back(std::move(d));
    }
    // One row more than the rules, for the titles in row 0.
    RuleGrid grid(kModbusRules + 1, std::move(cols));
    resetModbusGrid(grid);
    return grid;
}

// Each title is kept twice, in the column description and in the cell of row 0, and both must be
// renewed together.
void applyModbusTitles(RuleGrid &grid, const ModbusTableFormat &table)
{
    grid.column(0).title = S(table.numberHeaderSlot);
    for (size_t i = 0; i < table.columns.size(); ++i) {
        grid.column(int(i) + 1).title = S(table.columns[i].headerSlot);
        grid.setCell(int(i) + 1, 0, grid.column(int(i) + 1).title);
    }
    grid.setCell(0, 0, grid.column(0).title);
    grid.notifyRows(0, 0);
}

// Cell texts are left alone. A position beyond a smaller area therefore stays in its cell until
// checkRow, given the same size, reports it.
void setModbusPositionItems(RuleGrid &grid, const ModbusTableFormat &table, int nByte)
{
    // The list only depends on the size, so an unchanged size keeps it.
    if (table.positionCol > 0 && grid.column(table.positionCol).items.size() != nByte)
        grid.column(table.positionCol).items = modbusPositionItems(nByte);
}

// With the key cells emptied, modbusRulesInUse returns 0 although each row is enabled.
void resetModbusGrid(RuleGrid &grid)
{
    const int n = grid.FullColCount();
    for (int r = 1; r < grid.RowCount(); ++r) {
        grid.setCell(1, r, kYes);
        for (int c = 2; c < n; ++c)
            grid.setCell(c, r, QString());
    }
    grid.numberRows();
}

int modbusRulesInUse(const RuleGrid &grid, const ModbusTableFormat &table)
{
    int r = 1;
    while (r < grid.RowCount() && !grid.cell(table.keyCol, r).trimmed().isEmpty())
        ++r;
    // The loop stops on the first row not in use. Keys in rows 1, 2 and 4 stop it at 3 and give 2,
    // so row 4 does not count; a full table of 512 rules stops it at 513.
    return r - 1;
}

QString loadModbusAccess(const QString &path, const ModbusFileFormat &format, RuleGrid &read, RuleGrid &write,
                         QString *truncated, QByteArray *digest)
{
    pugi::xml_document doc;
    const xml::LoadResult lr = xml::load(doc, path, digest);
    // The early returns leave the caller's note untouched; it is written only once both sections
    // have loaded.
    if (!lr.exists)
        return {};
    if (!lr.ok)
        return lr.error;
    const pugi::xml_node box = xml::container(doc);
    QStringList cut; // sections loaded only in part
    // The read section is loaded first, so the read grid is already filled when the write section
    // turns out to be missing or faulty.
    for (auto [table, grid] : {std::pair{&format.read, &read}, std::pair{&format.write, &write}}) {
        const pugi::xml_node section = xml::child(box, table->section);
        if (!section)
            return QStringLiteral("The file %1 cannot be loaded: it has no section %2.")
                .arg(shownName(path), QString::fromLatin1(table->section));
        bool truncatedHere = false;
        const QString err = loadSection(path, section, *table, *grid, truncatedHere);
        if (!err.isEmpty())
            return err;
        if (truncatedHere)
            cut << QString::fromLatin1(table->section);
    }
    // The read grid's row count stands for both tables, which holds for grids made by
    // makeModbusGrid.
    const QString note = cut.isEmpty() ? QString() : rulesNotLoadedNote(path, cut, read.RowCount() - 1);
    if (truncated) {
        *truncated = note;
        return {};
    }
    return note;
}

QByteArray modbusAccessBytes(const ModbusFileFormat &format, const RuleGrid &read, const RuleGrid &write)
{
    pugi::xml_document doc;
    // The root is appended before the comment, which places the comment behind it in the file.
    pugi::xml_node root = doc.append_child(format.root);
    if (format.versionComment)
        xml::addComment(doc, QString::fromLatin1(format.versionComment));
    saveSection(root, format.read, read);
    saveSection(root, format.write, write);
    return xml::toBytes(doc);
}

QString saveModbusAccess(const QString &path, const ModbusFileFormat &format, const RuleGrid &read,
                         const RuleGrid &write)
{
    return saveFileAtomic(path, modbusAccessBytes(format, read, write));
}

bool Check_IP_Address(const QString &text)
{
    QString rest = text;
    for (int part = 0; part < 4; ++part) {
        QString piece;
        if (part < 3) {
            const qsizetype dot = rest.indexOf(u'.');
            if (dot < 0)
                return false;
            piece = rest.left(dot);
            rest = rest.mid(dot + 1);
        } else {
            piece = rest;
        }
        const qint32 v = textToInt(piece, -1);
        if (v < 0 || v > 255)
            return false;
    }
    return true;
}

// One row can add several entries, because checkRow goes on after a failing cell.
std::vector<ModbusError> modbusAllErrors(const ModbusFileFormat &format, const RuleGrid &read, const RuleGrid &write,
                                         int nByteIn, int nByteOut)
{
    std::vector<ModbusError> out;
    checkTable(format, format.read, read, nByteIn, out);
    checkTable(format, format.write, write, nByteOut, out);
    return out;
}

// Runs the full validation and takes its first entry; a default ModbusError, with slot 0, means
// that no rule failed.
ModbusError modbusFirstError(const ModbusFileFormat &format, const RuleGrid &read, const RuleGrid &write, int nByteIn,
                             int nByteOut)
{
    const std::vector<ModbusError> all = modbusAllErrors(format, read, write, nByteIn, nByteOut);
    return all.empty() ? ModbusError{} : all.front();
}

namespace
{
// Adapter that holds no table data itself: the grids travel in the pages, and their order, read
// then write, must be the same in every method.
class ModbusAccessFormat final : public TableFormat
{
public:
    ModbusAccessFormat(const ModbusFileFormat &format, QString fileName, int nByteIn, int nByteOut)
        : m_format(format), m_fileName(std::move(fileName)), m_nByteIn(nByteIn), m_nByteOut(nByteOut)
    {
    }
    QString fileName() const override { return m_fileName; }
    TablePages makePages() const override
    {
        TablePages pages;
        pages.push_back(std::make_shared<RuleGrid>(makeModbusGrid(m_format.read, m_nByteIn)));
        pages.push_back(std::make_shared<RuleGrid>(makeModbusGrid(m_format.write, m_nByteOut)));
        return pages;
    }
    TableResult loadFile(const QString &path, TablePages &pages, QByteArray *digest) const override
    {
        TableResult out;
        QString note;
        // Passing the note separately keeps a load that was cut short from counting as an error.
        out.error = loadModbusAccess(path, m_format, *pages.at(0), *pages.at(1), &note, digest);
        if (!out.failed() && !note.isEmpty())
            out.notes << note;
        return out;
    }
    TableResult check(const TablePages &pages) const override
    {
        TableResult out;
        for (const ModbusError &e : modbusAllErrors(m_format, *pages.at(0), *pages.at(1), m_nByteIn, m_nByteOut))
            out.problems.push_back({e.write ? 1 : 0, e.row, e.column, e.text});
        addDroppedRuleWarnings(*this, pages, out);
        return out;
    }
    // One key column per page, in page order.
    std::vector<int> stopColumns() const override { return {m_format.read.keyCol, m_format.write.keyCol}; }
    TableResult save(const QString &path, const TablePages &pages) const override
    {
        TableResult out;
        out.error = saveModbusAccess(path, m_format, *pages.at(0), *pages.at(1));
        return out;
    }

private:
    // Held by reference, so the format must outlive this object.
    const ModbusFileFormat &m_format;
    QString m_fileName;
    int m_nByteIn;
    int m_nByteOut;
};
} // namespace

std::unique_ptr<TableFormat> modbusAccessFormat(const ModbusFileFormat &format, const QString &fileName, int nByteIn,
                                                int nByteOut)
{
    return std::make_unique<ModbusAccessFormat>(format, fileName, nByteIn, nByteOut);
}

QString checkModbusAccessFile(const QString &path, const ModbusFileFormat &format)
{
    // The size arguments are left out, so the file is checked for areas of 128 and 1540 bytes. The
    // temporary format object lives until the whole expression has been evaluated.
    return checkTableFile(*modbusAccessFormat(format, QFileInfo(path).fileName()), path).firstMessage();
}

} // namespace kt
