/*
 * Loads, checks, displays and writes the CAN receive and transmit rule tables, which are XML files
 * with one element per rule. A rule takes one of two paths: straight into rows of cell texts for
 * the editor's grid, or into typed rule structs that keep each attribute's text and presence, and
 * later into the same rows. Both paths apply the same presets, so one set of checks serves the
 * editor and the compile. Cells are addressed by 1-based grid column, while lists and attribute
 * arrays are 0-based. The first rule with a blank COB-ID ends the table for checking and writing.
 */
#include "can/CanFrameFiles.h"

#include "core/IntText.h"
#include "lang/ULanguage.h"
#include "xml/AtomicSave.h"
#include "xml/ProjectXml.h"

#include <QDir>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>

namespace kt
{

// The order is the grid's column order: element i belongs to column i + 1. cellsOf, attributesOf,
// framesBytes and readCanRecRules index by it, so an attribute moved here must move in the Rec_
// columns and in attributesOf too.
const std::array<const char *, 14> kCanRecAttributes = {
    "Enable", "COBID", "CAN_Type", "Dim",   "TimeOut", "Byte1", "Byte2",
    "Byte3",  "Byte4", "Byte5",    "Byte6", "Byte7",   "Byte8", "Mnemonic",
};

// Same rule as for the receive table, with the Send_ columns: "Byte1" is element 8 and so column
// 9.
const std::array<const char *, 17> kCanSendAttributes = {
    "Enable", "COBID", "CAN_Type", "Dim",   "OnChange", "OnCMD", "OnTimer", "Time",     "Byte1",
    "Byte2",  "Byte3", "Byte4",    "Byte5", "Byte6",    "Byte7", "Byte8",   "Mnemonic",
};

namespace
{

const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");
// The text of an unused byte position. It has to stay equal to the first item of byteItems,
// because the checks compare cells with it exactly, case included.
const QString kNone = QStringLiteral("None");

constexpr qint32 kMax11Bit = 2047;
constexpr qint32 kMax29Bit = 0x1FFFFFFF;
// Upper limit for both TimeOut and Time, about 27.8 hours.
constexpr qint32 kMaxMilliseconds = 100000000;

// Applies `fill` to each rule element of the file (at most `limit`).
template <typename Fill>
CanLoadResult readRules(const QString &path, int limit, Fill fill, QByteArray *digest = nullptr)
{
    CanLoadResult result;
    pugi::xml_document doc;
    const xml::LoadResult lr = xml::load(doc, path, digest);
    result.exists = lr.exists;
    // A missing file is not an error: exists stays false and error empty, and callers then show an
    // empty table.
    if (!lr.exists)
        return result;
    if (!lr.ok) {
        result.error = lr.error;
        return result;
    }
    const pugi::xml_node root = xml::container(doc);
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
        // Comments and text between the rules are not rules.
        if (n.type() != pugi::node_element)
            continue;
        // Rules past the limit are still counted, which is how callers learn that the table was
        // cut: a file of 3 rules read with limit 2 gives rowsLoaded 2 and rowsInFile 3.
        if (result.rowsInFile < limit) {
            fill(n);
            ++result.rowsLoaded;
        }
        ++result.rowsInFile;
    }
    return result;
}

// Cells of one rule from its attributes, each missing one left to `preset`.
template <size_t N>
QStringList cellsOf(pugi::xml_node row, const std::array<const char *, N> &names, QStringList preset)
{
    for (size_t i = 0; i < N; ++i) {
        // Presence decides, not content: an attribute that is present but empty replaces the
        // preset with an empty text.
        bool present = false;
        const QString v = xml::attr(row, names[i], &present);
        if (present)
            preset[qsizetype(i)] = v;
    }
    return preset;
}

// Takes a grid column, so column 2 reads list element 1; the column must be at least 1. A row too
// short for the column reads as an empty cell.
QString cellAt(const QStringList &row, int gridCol)
{
    return gridCol - 1 < row.size() ? row.at(gridCol - 1) : QString();
}

// Accepts " y " as well as "Y"; any other text, such as "Yes" or "1", counts as off.
bool isOn(const QString &cell)
{
    return cell.trimmed().toUpper() == kYes;
}

// Builds the message as the catalogue text of baseSlot, then the 1-based row number, then the text
// of the failed check.
QString rowError(int baseSlot, int row, const QString &text)
{
    return S(baseSlot) + QString::number(row) + text;
}

// The byte positions 1 .. Dimension of a rule; empty or "None" means unused.
// Returns every byte number k whose position is not one of 0 .. maxByte - 1.
std::vector<int> badBytes(const QStringList &row, int firstByteCol, int dim, int maxByte)
{
    std::vector<int> out;
    // A Dimension that could not be read arrives as -1 and gives no pass at all, while 9 or more
    // is cut to the eight byte columns that exist.
    for (int k = 1; k <= std::min(dim, 8); ++k) {
        const QString cell = cellAt(row, firstByteCol + k - 1);
        const QString t = cell.trimmed();
        if (t.isEmpty() || t == kNone)
            continue;
        // The fallback -1 fails the range test, so text that is no number is reported like a
        // number out of range. With maxByte 64 and Dimension 2, the cells "63" and "64" give {2}.
        const qint32 v = textToInt(cell, -1);
        if (v < 0 || v > maxByte - 1)
            out.push_back(k);
    }
    return out;
}

// Either pointer may be null when the caller does not want that part of the position.
void setPlace(int *errorRow, int *errorCol, int row, int col)
{
    if (errorRow)
        *errorRow = row;
    if (errorCol)
        *errorCol = col;
}

// Shared writer of both files. It sets every named attribute on every row it writes, blank cells
// included, and leaves out the rows from the first blank COB-ID on.
template <size_t N>
QByteArray framesBytes(const char *rootName, const std::array<const char *, N> &names,
                       const std::vector<QStringList> &rows)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(rootName);
    xml::addComment(doc, QStringLiteral("SW_VERSION = 1.000"));
    // COB-ID is column 2 in both layouts.
    const int used = canRowsInUse(rows, Rec_COBID);
    for (int i = 0; i < used; ++i) {
        pugi::xml_node row = root.append_child("row");
        for (size_t a = 0; a < N; ++a)
            xml::setAttr(row, names[a], cellAt(rows[size_t(i)], int(a) + 1));
    }
    return xml::toBytes(doc);
}

// Keeps whether the attribute was there next to its text, so that cellsOf can later tell a missing
// attribute, which takes the preset, from an empty one.
CanAttr attrOf(pugi::xml_node row, const char *name, xml::ShortTexts &texts)
{
    CanAttr a;
    a.text = texts.attr(row, name, &a.present);
    return a;
}

// Reads without a row limit, unlike the grid loads, so the size of the result is the number of
// rules in the file. A load error returns no rules.
template <typename Rule, typename Fill> CanRulesRead<Rule> readAllRules(const QString &path, Fill fill)
{
    CanRulesRead<Rule> out;
    // A full table is the usual case; reserving it spares the copies and
    // page faults of a growing vector of large rules.
    out.rules.reserve(size_t(kCanRuleRows));
    // One text store serves the whole file and therefore lives outside the per-rule callback.
    xml::ShortTexts texts;
    const CanLoadResult lr = readRules(path, std::numeric_limits<int>::max(), [&](pugi::xml_node n) {
        Rule rule;
        fill(n, rule, texts);
        out.rules.push_back(std::move(rule));
    });
    out.exists = lr.exists;
    out.error = lr.error;
    if (!lr.error.isEmpty())
        out.rules.clear();
    return out;
}

// The editor's cells of a rule whose file lacks every attribute.
QStringList recPreset()
{
    QStringList preset;
    // Starts at 1 because column 0 holds the row number and is not part of a row's cells; column c
    // lands at index c - 1.
    for (int c = 1; c < Rec_ColCount; ++c)
        preset << QString();
    preset[Rec_Enable - 1] = kYes;
    preset[Rec_TimeOut - 1] = QStringLiteral("0");
    return preset;
}

// Starting cells of a transmit rule, taken from the options: Send_Type 0 presets OnChange, 1
// presets OnTimer, and any other value presets neither. OnCMD starts as off in every case.
QStringList sendPreset(const CanSendOptions &options)
{
    QStringList preset;
    for (int c = 1; c < Send_ColCount; ++c)
        preset << QString();
    preset[Send_Enable - 1] = kYes;
    preset[Send_CAN_Type - 1] = QString::fromLatin1(options.CAN_Type == 0 ? kCanType11 : kCanType29);
    preset[Send_OnChange - 1] = options.Send_Type == 0 ? kYes : kNo;
    preset[Send_OnCMD - 1] = kNo;
    preset[Send_OnTimer - 1] = options.Send_Type == 1 ? kYes : kNo;
    return preset;
}

// A timer rule without its period gets the default period.
void presetTime(QStringList &cells, bool timePresent, const CanSendOptions &options)
{
    // Has to run after cellsOf, since OnTimer may come from the file or from the preset. A Time
    // attribute that is present but empty stays empty and does not get the default.
    if (!timePresent && cells[Send_OnTimer - 1] == kYes)
        cells[Send_Time - 1] = QString::number(options.Send_Time);
}

} // namespace

// ---- Loading ----------------------------------------------------------------

CanLoadResult readCanRecRows(const QString &path, std::vector<QStringList> &rows, int limit, QByteArray *digest)
{
    // Old contents go first, so a missing file ends with empty rows and no error, and a failed
    // load ends with empty rows and the error.
    rows.clear();
    const QStringList preset = recPreset();
    CanLoadResult r = readRules(
        path, limit, [&](pugi::xml_node n) { rows.push_back(cellsOf(n, kCanRecAttributes, preset)); }, digest);
    if (!r.error.isEmpty())
        rows.clear();
    return r;
}

CanLoadResult readCanSendRows(const QString &path, std::vector<QStringList> &rows, int limit,
                              const CanSendOptions &options, QByteArray *digest)
{
    rows.clear();
    // Built once and copied for each rule by cellsOf, which takes it by value; a change to one
    // rule's cells cannot reach the next.
    const QStringList preset = sendPreset(options);
    CanLoadResult r = readRules(
        path, limit,
        [&](pugi::xml_node n) {
            QStringList cells = cellsOf(n, kCanSendAttributes, preset);
            // Asks the element itself, because the finished cells no longer show whether an empty
            // Time came from the file or from the preset. pugixml's handle converts to false only
            // when the attribute is missing.
            presetTime(cells, bool(n.attribute("Time")), options);
            rows.push_back(std::move(cells));
        },
        digest);
    if (!r.error.isEmpty())
        rows.clear();
    return r;
}

namespace
{
// The cells of a rule read as stored: the stored texts, the preset's where
// the file lacks an attribute.
template <size_t N> QStringList cellsOf(const std::array<const CanAttr *, N> &attrs, QStringList preset)
{
    // Must give the same cells as the overload that reads the XML element; otherwise the compile
    // and the editor would judge the same file differently.
    for (size_t i = 0; i < N; ++i)
        if (attrs[i]->present)
            preset[qsizetype(i)] = attrs[i]->text;
    return preset;
}

// Lists the members in the order of kCanRecAttributes, which cellsOf relies on. The pointers lead
// into r and are valid only while that rule lives and stays in place.
std::array<const CanAttr *, 14> attributesOf(const CanRecRule &r)
{
    return {&r.Enable,  &r.COBID,   &r.CAN_Type, &r.Dim,     &r.TimeOut, &r.Byte[0], &r.Byte[1],
            &r.Byte[2], &r.Byte[3], &r.Byte[4],  &r.Byte[5], &r.Byte[6], &r.Byte[7], &r.Mnemonic};
}

// The same for transmit rules, in the order of kCanSendAttributes: the three triggers and Time
// stand before the bytes.
std::array<const CanAttr *, 17> attributesOf(const CanSendRule &r)
{
    return {&r.Enable,  &r.COBID,   &r.CAN_Type, &r.Dim,     &r.OnChange, &r.OnCMD,
            &r.OnTimer, &r.Time,    &r.Byte[0],  &r.Byte[1], &r.Byte[2],  &r.Byte[3],
            &r.Byte[4], &r.Byte[5], &r.Byte[6],  &r.Byte[7], &r.Mnemonic};
}
} // namespace

std::vector<QStringList> canRecRowsOf(const std::vector<CanRecRule> &rules, int limit)
{
    std::vector<QStringList> rows;
    const QStringList preset = recPreset();
    // The limit is raised to 0 before the cast: -1, as a grid without rows would give, would
    // otherwise turn into a huge size_t and lift the limit.
    const size_t n = std::min(rules.size(), size_t(std::max(limit, 0)));
    rows.reserve(n);
    for (size_t i = 0; i < n; ++i)
        rows.push_back(cellsOf(attributesOf(rules[i]), preset));
    return rows;
}

std::vector<QStringList> canSendRowsOf(const std::vector<CanSendRule> &rules, int limit, const CanSendOptions &options)
{
    std::vector<QStringList> rows;
    const QStringList preset = sendPreset(options);
    const size_t n = std::min(rules.size(), size_t(std::max(limit, 0)));
    rows.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        QStringList cells = cellsOf(attributesOf(rules[i]), preset);
        // Uses the stored presence flag where readCanSendRows asks the XML element, so both paths
        // fill in the default period for the same rules.
        presetTime(cells, rules[i].Time.present, options);
        rows.push_back(std::move(cells));
    }
    return rows;
}

void resetCanGrid(RuleGrid &grid)
{
    // Row 0 is left alone; rules start at row 1. A blank rule has Enable set and every other cell
    // empty, and its empty COB-ID keeps it out of use.
    for (int r = 1; r < grid.RowCount(); ++r) {
        grid.setCell(0, r, QString::number(r));
        for (int c = 1; c < grid.FullColCount(); ++c)
            grid.setCell(c, r, c == 1 ? kYes : QString());
    }
    // One notification for the whole range after all cells are set, not one for each cell.
    grid.notifyRows(1, grid.RowCount() - 1);
}

namespace
{
// Puts loaded rows into the grid and hands the load result through. On an error the grid keeps
// what it showed before; a missing file has no error and so blanks the whole table.
CanLoadResult fillGrid(RuleGrid &grid, const CanLoadResult &r, const std::vector<QStringList> &rows)
{
    if (!r.error.isEmpty())
        return r;
    for (int r2 = 1; r2 < grid.RowCount(); ++r2) {
        grid.setCell(0, r2, QString::number(r2));
        // Grid row 1 shows rows[0]. With two rows loaded, grid rows 1 and 2 come from the file and
        // those from 3 on are reset, so that no rule of an earlier load stays behind.
        const bool fromFile = size_t(r2 - 1) < rows.size();
        for (int c = 1; c < grid.FullColCount(); ++c) {
            if (fromFile)
                grid.setCell(c, r2, cellAt(rows[size_t(r2 - 1)], c));
            else
                grid.setCell(c, r2, c == 1 ? kYes : QString());
        }
    }
    grid.notifyRows(1, grid.RowCount() - 1);
    return r;
}
} // namespace

CanLoadResult loadCanRecFrames(RuleGrid &grid, const QString &path, QByteArray *digest)
{
    std::vector<QStringList> rows;
    // The limit leaves out grid row 0, which holds no rule.
    const CanLoadResult r = readCanRecRows(path, rows, grid.RowCount() - 1, digest);
    return fillGrid(grid, r, rows);
}

CanLoadResult loadCanSendFrames(RuleGrid &grid, const QString &path, const CanSendOptions &options, QByteArray *digest)
{
    std::vector<QStringList> rows;
    // The options matter already at load time, because they decide the presets of attributes the
    // file lacks.
    const CanLoadResult r = readCanSendRows(path, rows, grid.RowCount() - 1, options, digest);
    return fillGrid(grid, r, rows);
}

namespace
{
// The load of rules already read, as the editor's load of their file.
template <typename Rule, typename RowsOf>
CanLoadResult fillGridFrom(RuleGrid &grid, const CanRulesRead<Rule> &read, RowsOf rowsOf)
{
    CanLoadResult r;
    r.exists = read.exists;
    r.error = read.error;
    // Right only because the rules were read without a limit; comparing it with rowsLoaded then
    // shows whether the table was too small for the file.
    r.rowsInFile = int(read.rules.size());
    const std::vector<QStringList> rows = rowsOf(read.rules, grid.RowCount() - 1);
    r.rowsLoaded = int(rows.size());
    return fillGrid(grid, r, rows);
}
} // namespace

std::vector<QStringList> canGridRows(const RuleGrid &grid)
{
    std::vector<QStringList> rows;
    // The lower bound keeps an empty grid from reserving size_t(-1) elements.
    rows.reserve(size_t(std::max(0, grid.RowCount() - 1)));
    for (int r = 1; r < grid.RowCount(); ++r)
        rows.push_back(grid.rowData(r));
    return rows;
}

// ---- Validation ---------------------------------------------------------------

int canRowsInUse(const std::vector<QStringList> &rows, int cobIdColumn)
{
    // Counts the leading rules with a COB-ID; a cell of spaces counts as blank. With rules in rows
    // 1, 2 and 4 and row 3 blank the result is 2, so row 4 is neither checked nor written.
    int n = 0;
    while (size_t(n) < rows.size() && !cellAt(rows[size_t(n)], cobIdColumn).trimmed().isEmpty())
        ++n;
    return n;
}

namespace
{
// Every failing check of each enabled rule in use, rule by rule, each row's
// in the order OK checks its cells (so the first one is OK's message).
// `rowChecks(row, add)` calls add(column, text) for each failure of a rule;
// `baseSlot` starts the message.
template <typename RowChecks>
std::vector<TableProblem> rowProblems(const std::vector<QStringList> &rows, int cobIdColumn, int enableColumn,
                                      int baseSlot, RowChecks rowChecks)
{
    std::vector<TableProblem> out;
    const int used = canRowsInUse(rows, cobIdColumn);
    for (int i = 0; i < used; ++i) {
        const QStringList &row = rows[size_t(i)];
        // A disabled rule is skipped but keeps its place, so the row numbers in messages still
        // match the grid.
        if (!isOn(cellAt(row, enableColumn)))
            continue;
        // The callback refers to the local list, so rowChecks may call it only while it runs and
        // must not keep it.
        rowChecks(row, [&out, baseSlot, i](int col, const QString &text) {
            out.push_back({0, i + 1, col, rowError(baseSlot, i + 1, text)});
        });
    }
    return out;
}

// How a rule's Type cell reads: one of the two items, or not chosen (empty
// or any other text), which the compile takes as 11 bits.
enum class FrameType { Bits11, Bits29, NotChosen };

// Surrounding spaces are ignored, but the rest must match exactly, case included; a bare "11"
// would be NotChosen.
FrameType frameType(const QString &cell)
{
    const QString t = cell.trimmed();
    if (t == QLatin1String(kCanType11))
        return FrameType::Bits11;
    if (t == QLatin1String(kCanType29))
        return FrameType::Bits29;
    return FrameType::NotChosen;
}

// Hard_Type 0 would give every transmit rule the editor's one frame type.
FrameType sendFrameType(const QStringList &row, const CanSendOptions &options)
{
    // Only a nonzero Hard_Type reads the rule's own Type cell. With 0 the cell is ignored and
    // NotChosen cannot result, so the checks and warnings for it stay silent.
    if (options.Hard_Type != 0)
        return frameType(cellAt(row, Send_CAN_Type));
    return options.CAN_Type == 0 ? FrameType::Bits11 : FrameType::Bits29;
}

// The identifier against its frame type (messages `slot11` / `slot29`). A
// rule whose Type is not chosen compiles as 11 bits, so an identifier above
// 2047 is refused there, at the Type cell.
template <typename Add>
void checkIdentifier(FrameType type, qint32 cob, int cobCol, int typeCol, int slot11, int slot29, Add &add)
{
    // Adds at most one problem. An identifier of 2048 is refused at the COB-ID cell for 11 bits,
    // passes for 29 bits, and is refused at the Type cell when no type is chosen. An unreadable
    // identifier arrives as -1 and fails at the COB-ID cell for every type.
    if (type == FrameType::Bits11) {
        if (cob < 0 || cob > kMax11Bit)
            add(cobCol, S(slot11));
    } else if (cob < 0 || cob > kMax29Bit) {
        add(cobCol, S(slot29));
    } else if (type == FrameType::NotChosen && cob > kMax11Bit) {
        add(typeCol, S(Text::TypeNotChosenCobID));
    }
}

// Returns an empty text and the position 0, 0 when there is no problem. Rules and their columns
// start at 1, so 0 cannot be mistaken for a real place.
QString firstOf(const std::vector<TableProblem> &problems, int *errorRow, int *errorCol)
{
    if (problems.empty()) {
        setPlace(errorRow, errorCol, 0, 0);
        return {};
    }
    setPlace(errorRow, errorCol, problems.front().row, problems.front().column);
    return problems.front().message;
}
} // namespace

std::vector<TableProblem> canRecProblems(const std::vector<QStringList> &rows, int maxByte)
{
    // The order of the checks below is the order of the messages: identifier, Dimension, TimeOut,
    // then the bytes from left to right. Moving one changes which message checkCanRecRows returns.
    return rowProblems(rows, Rec_COBID, Rec_Enable, 2044, [maxByte](const QStringList &row, auto add) {
        checkIdentifier(frameType(cellAt(row, Rec_CAN_Type)), textToInt(cellAt(row, Rec_COBID), -1), Rec_COBID,
                        Rec_CAN_Type, 2045, 2046, add);
        const qint32 dim = textToInt(cellAt(row, Rec_Dim), -1);
        if (dim < 1 || dim > 8)
            add(Rec_Dim, S(Text::DimensionMustBeBetween));
        // The fallback -1 makes an unreadable TimeOut fail; 0 is allowed.
        const qint32 timeout = textToInt(cellAt(row, Rec_TimeOut), -1);
        if (timeout < 0 || timeout > kMaxMilliseconds)
            add(Rec_TimeOut, S(Text::TimeOutMustBeBetween));
        for (const int k : badBytes(row, Rec_Byte1, dim, maxByte)) {
            // The texts are not consecutive: Byte1 uses slot 2049 and Byte2 uses 2051, up to 2057
            // for Byte8, so slot 2050 is passed over.
            const int slot = k == 1 ? 2049 : 2049 + k;
            add(Rec_Byte1 + k - 1, S(slot) + QString::number(maxByte - 1) + S(Text::OrNone));
        }
    });
}

std::vector<TableProblem> canSendProblems(const std::vector<QStringList> &rows, const CanSendOptions &options)
{
    // Same order as for receive rules, with Time in the place of TimeOut.
    return rowProblems(rows, Send_COBID, Send_Enable, 2147, [&options](const QStringList &row, auto add) {
        checkIdentifier(sendFrameType(row, options), textToInt(cellAt(row, Send_COBID), -1), Send_COBID, Send_CAN_Type,
                        2148, 2149, add);
        const qint32 dim = textToInt(cellAt(row, Send_Dim), -1);
        if (dim < 1 || dim > 8)
            add(Send_Dim, S(Text::DimensionMustBeBetweenCanTransmit));
        // The period is checked only if Hard_Type is 1 and the rule is sent on the timer;
        // otherwise any text in Time passes.
        if (options.Hard_Type == 1 && isOn(cellAt(row, Send_OnTimer))) {
            const qint32 time = textToInt(cellAt(row, Send_Time), -1);
            if (time < 0 || time > kMaxMilliseconds)
                add(Send_Time, S(Text::TimeMustBeBetween));
        }
        for (const int k : badBytes(row, Send_Byte1, dim, options.MAX_Byte)) {
            // Skips a slot as the receive table does: 2152 for Byte1, 2154 for Byte2, up to 2160
            // for Byte8.
            const int slot = k == 1 ? 2152 : 2152 + k;
            add(Send_Byte1 + k - 1, S(slot) + QString::number(options.MAX_Byte - 1) + S(Text::OrNoneCanTransmit));
        }
    });
}

namespace
{
// What the warnings of both tables read of a rule.
struct RuleColumns {
    // Grid column numbers, which let ruleWarnings work on both layouts although their byte columns
    // start at different places.
    int enable, cobId, canType, dim, byte1;
};

// The warnings both tables share, plus `more` for each enabled rule in use
// (called with the rule's 1-based row and its valid Dimension, 0 if none).
template <typename More>
std::vector<TableProblem> ruleWarnings(const std::vector<QStringList> &rows, const RuleColumns &c,
                                       const std::function<FrameType(const QStringList &)> &typeOf, More more)
{
    std::vector<TableProblem> out;
    auto warn = [&out](int row, int col, const QString &text) {
        out.push_back({0, row, col, text, Severity::Warning});
    };
    // (identifier, 11-bit) -> first row using it
    std::map<std::pair<qint32, bool>, int> identifiers;
    const int used = canRowsInUse(rows, c.cobId);
    for (int i = 0; i < used; ++i) {
        const QStringList &row = rows[size_t(i)];
        if (!isOn(cellAt(row, c.enable)))
            continue;
        const int r = i + 1;
        const qint32 cob = textToInt(cellAt(row, c.cobId), -1);
        const FrameType type = typeOf(row);
        if (cob >= 0) {
            // A rule whose Type is not chosen is compiled as 11 bits.
            const bool short11 = type != FrameType::Bits29;
            // try_emplace keeps the first user of an identifier, so a third use names the first
            // row, not the second. The frame type is part of the key: 256 with 11 bits in row 1
            // and 256 with 29 bits in row 2 do not clash, but 256 with no type in row 3 clashes
            // with row 1.
            const auto [it, fresh] = identifiers.try_emplace({cob, short11}, r);
            if (!fresh)
                warn(r, c.cobId,
                     S(Text::RowsAndUseSame)
                         .arg(it->second)
                         .arg(r)
                         .arg(cellAt(row, c.cobId).trimmed(), QString::fromLatin1(short11 ? kCanType11 : kCanType29)));
        }
        // Above 2047 the same rule is an error (checkIdentifier).
        if (type == FrameType::NotChosen && cob >= 0 && cob <= kMax11Bit)
            warn(r, c.canType, S(Text::TypeNotChosenCompiled));
        const qint32 dim = textToInt(cellAt(row, c.dim), -1);
        const int validDim = dim >= 1 && dim <= 8 ? dim : 0;
        // Called even when the Dimension is invalid, so that warnings which do not depend on it
        // still appear.
        more(row, r, validDim, warn);
        // Without a valid Dimension there is no limit to compare the bytes with, and the Dimension
        // itself is already reported as a problem.
        if (validDim == 0)
            continue;
        QStringList beyond;
        int firstBeyond = 0;
        // Looks for filled positions the Dimension leaves out. With Dimension 6, Byte7 "3" and
        // Byte8 "None", one warning names Byte7 and points at its column. Several such bytes share
        // one warning, placed at the first of them.
        for (int k = validDim + 1; k <= 8; ++k) {
            const QString t = cellAt(row, c.byte1 + k - 1).trimmed();
            if (t.isEmpty() || t == kNone)
                continue;
            beyond << QStringLiteral("Byte%1").arg(k);
            // 0 can stand for "none yet" because column 0 is the row number and never a byte
            // column.
            if (!firstBeyond)
                firstBeyond = c.byte1 + k - 1;
        }
        if (!beyond.isEmpty())
            warn(r, firstBeyond,
                 S(Text::BytePositionsBeyondDimension).arg(validDim).arg(beyond.join(QStringLiteral(", "))));
    }
    return out;
}
} // namespace

std::vector<TableProblem> canRecWarnings(const std::vector<QStringList> &rows, int maxByte)
{
    // data-array position -> first row storing into it
    std::map<qint32, int> positions;
    return ruleWarnings(
        rows, {Rec_Enable, Rec_COBID, Rec_CAN_Type, Rec_Dim, Rec_Byte1},
        [](const QStringList &row) { return frameType(cellAt(row, Rec_CAN_Type)); },
        [&](const QStringList &row, int r, int dim, auto &warn) {
            // The Dimension arrives as 0 when invalid, so such a rule records no positions.
            for (int k = 1; k <= dim; ++k) {
                const QString cell = cellAt(row, Rec_Byte1 + k - 1);
                const QString t = cell.trimmed();
                if (t.isEmpty() || t == kNone)
                    continue;
                const qint32 pos = textToInt(cell, -1);
                // Positions that are unreadable or out of range are left to badBytes, which
                // reports them as problems.
                if (pos < 0 || pos > maxByte - 1)
                    continue;
                const auto [it, fresh] = positions.try_emplace(pos, r);
                // Warns only across rules: if rows 1 and 4 both store into position 10, the
                // warning is at row 4 and names both, while row 1 using position 10 twice gives
                // none.
                if (!fresh && it->second != r)
                    warn(r, Rec_Byte1 + k - 1, S(Text::RowsAndStoreData).arg(it->second).arg(r).arg(pos));
            }
        });
}

std::vector<TableProblem> canSendWarnings(const std::vector<QStringList> &rows, const CanSendOptions &options)
{
    return ruleWarnings(
        rows, {Send_Enable, Send_COBID, Send_CAN_Type, Send_Dim, Send_Byte1},
        [&options](const QStringList &row) { return sendFrameType(row, options); },
        [](const QStringList &row, int r, int, auto &warn) {
            // These warnings ignore the Dimension. A rule with none of the three triggers on is
            // reported at OnChange, the first of them.
            const bool onTimer = isOn(cellAt(row, Send_OnTimer));
            if (!isOn(cellAt(row, Send_OnChange)) && !isOn(cellAt(row, Send_OnCMD)) && !onTimer)
                warn(r, Send_OnChange, S(Text::NeverSentChooseOn));
            // A period of 0 is within the range canSendProblems accepts, so it is only warned
            // about here. Unreadable text gives -1 and does not match.
            if (onTimer && textToInt(cellAt(row, Send_Time), -1) == 0)
                warn(r, Send_Time, S(Text::OnTimerWithTime));
        });
}

QString checkCanRecRows(const std::vector<QStringList> &rows, int maxByte, int *errorRow, int *errorCol)
{
    // All problems are gathered and only the first is used; as they come row by row, that is the
    // topmost failing rule.
    return firstOf(canRecProblems(rows, maxByte), errorRow, errorCol);
}

QString checkCanSendRows(const std::vector<QStringList> &rows, const CanSendOptions &options, int *errorRow,
                         int *errorCol)
{
    return firstOf(canSendProblems(rows, options), errorRow, errorCol);
}

// ---- Writing --------------------------------------------------------------------

QByteArray canRecFramesBytes(const std::vector<QStringList> &rows)
{
    return framesBytes("Receive_Frames", kCanRecAttributes, rows);
}

QByteArray canSendFramesBytes(const std::vector<QStringList> &rows)
{
    return framesBytes("Transmit_Frames", kCanSendAttributes, rows);
}

QString saveCanRecFrames(const std::vector<QStringList> &rows, const QString &path)
{
    // The returned text is what CanRecFormat::save passes on as its error.
    return saveFileAtomic(path, canRecFramesBytes(rows));
}

QString saveCanSendFrames(const std::vector<QStringList> &rows, const QString &path)
{
    return saveFileAtomic(path, canSendFramesBytes(rows));
}

// ---- Table formats ------------------------------------------------------------

namespace
{
// Leaves the title unset; titleColumns fills it once all columns of a table exist.
ColumnDesc canColumn(ColKind kind, int width, quint32 color, QStringList items = {})
{
    ColumnDesc d;
    d.kind = kind;
    d.width = width;
    d.color = color;
    d.items = std::move(items);
    return d;
}

constexpr quint32 kEnableColor = 0xFFD8B0, kFrameColor = 0xE0FAFE, kGreenColor = 0xA8FFA8, kBytesColor = 0xFCD6F4;

// Columns 0 .. 4 of both tables: row number, Enable, COB-ID, type, Dim.
std::vector<ColumnDesc> canFrameColumns()
{
    // The order of the calls gives the column numbers, so these must stay in step with the Rec_
    // and Send_ constants.
    std::vector<ColumnDesc> cols;
    cols.push_back(canColumn(ColKind::ReadOnly, 40, 0));
    cols.push_back(canColumn(ColKind::Check, 50, kEnableColor));
    cols.push_back(canColumn(ColKind::Edit, 90, kFrameColor));
    // Applies to the COB-ID column just added, so it has to stay directly behind that call.
    cols.back().numberEcho = true;
    // The items are the same constants frameType compares with, so a choice from the list is
    // always recognised.
    cols.push_back(
        canColumn(ColKind::List, 90, kFrameColor, {QString::fromLatin1(kCanType11), QString::fromLatin1(kCanType29)}));
    cols.push_back(canColumn(ColKind::Edit, 70, kFrameColor));
    return cols;
}

void titleColumns(std::vector<ColumnDesc> &cols, const std::vector<int> &headers)
{
    // Stops at the shorter of the two lists; columns beyond the headers stay without a title.
    for (size_t c = 0; c < cols.size() && c < headers.size(); ++c)
        cols[c].title = S(headers[c]);
}

// For maxByte 3 the items are None, 0, 1, 2, which are the texts badBytes accepts for the same
// limit.
QStringList byteItems(int maxByte)
{
    QStringList items{QStringLiteral("None")};
    items.reserve(maxByte + 1);
    for (int i = 0; i < maxByte; ++i)
        items << QString::number(i);
    return items;
}

// A CAN format's load result: the error, or the note `note` when the file
// holds more rules than the table.
TableResult canLoaded(const CanLoadResult &r, Text note)
{
    TableResult out;
    out.error = r.error;
    // A file with too many rules still loads, cut to the table, and gives only a note.
    // checkForCompile later turns that note into a refusal.
    if (r.error.isEmpty() && r.truncated())
        out.notes << S(note);
    return out;
}

// Ties the receive table's columns, load, check and save together for code that works on any
// TableFormat. The byte limit given at construction serves both the choice lists and the checks,
// so they agree.
class CanRecFormat final : public TableFormat
{
public:
    explicit CanRecFormat(int maxByte) : m_maxByte(maxByte) {}
    QString fileName() const override { return QStringLiteral("CAN_Rec_Frames.xml"); }
    TablePages makePages() const override
    {
        // One row more than the rules, because row 0 is not a rule.
        RuleGrid grid(kCanRuleRows + 1, canRecColumns(m_maxByte));
        resetCanGrid(grid);
        return singlePage(std::move(grid));
    }
    TableResult loadFile(const QString &path, TablePages &pages, QByteArray *digest) const override
    {
        return loaded(loadCanRecFrames(*pages.at(0), path, digest));
    }
    // Loads rules that were already read, without opening the file again. It is not part of the
    // TableFormat interface, so callers need the concrete class, as checkRules does.
    TableResult loadRules(const CanRulesRead<CanRecRule> &read, TablePages &pages) const
    {
        return loaded(fillGridFrom(*pages.at(0), read, [](const std::vector<CanRecRule> &rules, int limit) {
            return canRecRowsOf(rules, limit);
        }));
    }
    TableResult check(const TablePages &pages) const override
    {
        TableResult out;
        const std::vector<QStringList> rows = canGridRows(*pages.at(0));
        out.problems = canRecProblems(rows, m_maxByte);
        out.warnings = canRecWarnings(rows, m_maxByte);
        // Has to follow the two assignments above, which replace the lists in the result.
        addDroppedRuleWarnings(*this, pages, out);
        return out;
    }
    // The column whose first blank cell ends the table, the same one canRowsInUse is given for
    // this table.
    std::vector<int> stopColumns() const override { return {Rec_COBID}; }
    TableResult save(const QString &path, const TablePages &pages) const override
    {
        TableResult out;
        out.error = saveCanRecFrames(canGridRows(*pages.at(0)), path);
        return out;
    }

private:
    static TableResult loaded(const CanLoadResult &r) { return canLoaded(r, Text::ReceiveCanFramesFile); }
    int m_maxByte;
};

// The transmit counterpart of CanRecFormat. It keeps its own copy of the options, so presets,
// choice lists and checks all follow the values given at construction, even if the caller's
// options change later.
class CanSendFormat final : public TableFormat
{
public:
    explicit CanSendFormat(const CanSendOptions &options) : m_options(options) {}
    QString fileName() const override { return QStringLiteral("CAN_Send_Frames.xml"); }
    TablePages makePages() const override
    {
        RuleGrid grid(kCanRuleRows + 1, canSendColumns(m_options.MAX_Byte));
        resetCanGrid(grid);
        return singlePage(std::move(grid));
    }
    TableResult loadFile(const QString &path, TablePages &pages, QByteArray *digest) const override
    {
        return loaded(loadCanSendFrames(*pages.at(0), path, m_options, digest));
    }
    TableResult loadRules(const CanRulesRead<CanSendRule> &read, TablePages &pages) const
    {
        // The lambda adds the options to the two arguments fillGridFrom passes; they supply the
        // presets for missing attributes.
        return loaded(fillGridFrom(*pages.at(0), read, [this](const std::vector<CanSendRule> &rules, int limit) {
            return canSendRowsOf(rules, limit, m_options);
        }));
    }
    TableResult check(const TablePages &pages) const override
    {
        TableResult out;
        const std::vector<QStringList> rows = canGridRows(*pages.at(0));
        out.problems = canSendProblems(rows, m_options);
        out.warnings = canSendWarnings(rows, m_options);
        // Comes after the assignments for the same reason as in CanRecFormat::check.
        addDroppedRuleWarnings(*this, pages, out);
        return out;
    }
    std::vector<int> stopColumns() const override { return {Send_COBID}; }
    TableResult save(const QString &path, const TablePages &pages) const override
    {
        TableResult out;
        out.error = saveCanSendFrames(canGridRows(*pages.at(0)), path);
        return out;
    }

private:
    static TableResult loaded(const CanLoadResult &r) { return canLoaded(r, Text::TransmitCanFramesFile); }
    CanSendOptions m_options;
};
} // namespace

// Fifteen slots, one for each column from the row number to Mnemonic.
std::vector<int> canRecHeaderSlots()
{
    std::vector<int> headers;
    for (int slot = 2008; slot <= 2022; ++slot)
        headers.push_back(slot);
    return headers;
}

std::vector<int> canSendHeaderSlots()
{
    // The OnCMD texts sit at the end of the window's slot range.
    std::vector<int> headers{2108, 2109, 2110, 2111, 2112, 2113, 2162, 2114, 2115};
    for (int slot = 2116; slot <= 2124; ++slot)
        headers.push_back(slot);
    return headers;
}

// Adds TimeOut as column 5, the bytes as 6 to 13 and Mnemonic as 14; this must match
// kCanRecAttributes shifted by one.
std::vector<ColumnDesc> canRecColumns(int maxByte)
{
    std::vector<ColumnDesc> cols = canFrameColumns();
    cols.push_back(canColumn(ColKind::Edit, 75, kGreenColor)); // TimeOut
    const QStringList items = byteItems(maxByte);
    for (int k = 0; k < 8; ++k)
        cols.push_back(canColumn(ColKind::List, 48, kBytesColor, items));
    cols.push_back(canColumn(ColKind::Edit, 185, 0));
    titleColumns(cols, canRecHeaderSlots());
    return cols;
}

// Adds the triggers as columns 5 to 7, Time as 8, the bytes as 9 to 16 and Mnemonic as 17.
std::vector<ColumnDesc> canSendColumns(int maxByte)
{
    std::vector<ColumnDesc> cols = canFrameColumns();
    cols.push_back(canColumn(ColKind::Check, 65, kGreenColor)); // OnChange
    cols.push_back(canColumn(ColKind::Check, 50, kGreenColor)); // OnCMD
    cols.push_back(canColumn(ColKind::Check, 55, kGreenColor)); // OnTimer
    cols.push_back(canColumn(ColKind::Edit, 70, kGreenColor));  // Time
    const QStringList items = byteItems(maxByte);
    for (int k = 0; k < 8; ++k)
        cols.push_back(canColumn(ColKind::List, 48, kBytesColor, items));
    cols.push_back(canColumn(ColKind::Edit, 110, 0));
    titleColumns(cols, canSendHeaderSlots());
    return cols;
}

// Replaces only the choice lists and leaves the cell texts alone, so a position above a lowered
// limit stays in its cell until it is edited, and the check reports it.
void setCanByteItems(RuleGrid &grid, int firstByteColumn, int maxByte)
{
    const QStringList items = byteItems(maxByte);
    for (int k = 0; k < 8; ++k)
        grid.column(firstByteColumn + k).items = items;
}

std::unique_ptr<TableFormat> canRecFormat(int maxByte)
{
    return std::make_unique<CanRecFormat>(maxByte);
}

std::unique_ptr<TableFormat> canSendFormat(const CanSendOptions &options)
{
    return std::make_unique<CanSendFormat>(options);
}

// ---- kt40318-cli check --------------------------------------------------------------

namespace
{
// The compile's check of a rule file: the first problem of the format's file
// check `r` (the load error, the note on rules beyond the table, the first
// refused rule), worded for the compile. `rulesInFile` counts the rules of
// the file for the note.
QString checkForCompile(const TableResult &r, const QString &path, int rulesInFile)
{
    if (r.failed())
        return r.error;
    const QString first = r.firstMessage();
    if (first.isEmpty())
        return {};
    const QString shown = QDir::toNativeSeparators(path);
    // Tested before the general wording, so a file with more rules than the table is refused with
    // both counts, even if each rule that fits is valid.
    if (!r.notes.isEmpty())
        return QStringLiteral("The file %1 cannot be compiled: it holds %2 rules, but the editor's table keeps %3. "
                              "No bank file was written.")
            .arg(shown)
            .arg(rulesInFile)
            .arg(kCanRuleRows);
    return QStringLiteral("The file %1 cannot be compiled: %2. No bank file was written.").arg(shown, first);
}

// Runs the editor's steps on a temporary table: make the pages, load the rules, check the result.
// A template because loadRules exists only on the concrete formats.
template <typename Format, typename Rule> TableResult checkRules(const Format &format, const CanRulesRead<Rule> &read)
{
    TablePages pages = format.makePages();
    const TableResult loaded = format.loadRules(read, pages);
    return checkLoadedTable(format, loaded, pages);
}
} // namespace

QString checkCanRecFrames(const QString &path)
{
    // Reads the file from disk through the format, with the default byte limit, and reduces the
    // result to its first message.
    return checkTableFile(*canRecFormat(), path).firstMessage();
}

QString checkCanSendFrames(const QString &path)
{
    return checkTableFile(*canSendFormat(), path).firstMessage();
}

TableResult checkCanRecRules(const CanRulesRead<CanRecRule> &read)
{
    return checkRules(CanRecFormat(kCanRecMaxByte), read);
}

TableResult checkCanSendRules(const CanRulesRead<CanSendRule> &read)
{
    // Uses default options, not those of an open editor.
    return checkRules(CanSendFormat(CanSendOptions{}), read);
}

QString checkCanRecRulesForCompile(const QString &path, const CanRulesRead<CanRecRule> &read)
{
    // The count covers the whole file because readCanRecRules has no row limit.
    return checkForCompile(checkCanRecRules(read), path, int(read.rules.size()));
}

QString checkCanSendRulesForCompile(const QString &path, const CanRulesRead<CanSendRule> &read)
{
    return checkForCompile(checkCanSendRules(read), path, int(read.rules.size()));
}

// ---- Plain reading for the image compiler ---------------------------------------------

CanRulesRead<CanRecRule> readCanRecRules(const QString &path, CanRuleAttributes which)
{
    // Only Mnemonic depends on this choice; the attributes that the checks read are filled either
    // way.
    const bool all = which == CanRuleAttributes::All;
    return readAllRules<CanRecRule>(path, [all](pugi::xml_node n, CanRecRule &rule, xml::ShortTexts &texts) {
        rule.Enable = attrOf(n, "Enable", texts);
        rule.COBID = attrOf(n, "COBID", texts);
        rule.CAN_Type = attrOf(n, "CAN_Type", texts);
        rule.Dim = attrOf(n, "Dim", texts);
        rule.TimeOut = attrOf(n, "TimeOut", texts);
        // Turns a grid column into an array index: Byte1 is column 6 and so element 5, and k steps
        // on to Byte8.
        for (int k = 0; k < 8; ++k)
            rule.Byte[size_t(k)] = attrOf(n, kCanRecAttributes[size_t(Rec_Byte1 - 1 + k)], texts);
        if (all)
            rule.Mnemonic = attrOf(n, "Mnemonic", texts);
    });
}

CanRulesRead<CanSendRule> readCanSendRules(const QString &path, CanRuleAttributes which)
{
    const bool all = which == CanRuleAttributes::All;
    return readAllRules<CanSendRule>(path, [all](pugi::xml_node n, CanSendRule &rule, xml::ShortTexts &texts) {
        rule.Enable = attrOf(n, "Enable", texts);
        rule.COBID = attrOf(n, "COBID", texts);
        rule.CAN_Type = attrOf(n, "CAN_Type", texts);
        rule.Dim = attrOf(n, "Dim", texts);
        rule.OnChange = attrOf(n, "OnChange", texts);
        rule.OnCMD = attrOf(n, "OnCMD", texts);
        rule.OnTimer = attrOf(n, "OnTimer", texts);
        rule.Time = attrOf(n, "Time", texts);
        // Here Byte1 is column 9 and so element 8 of the transmit names.
        for (int k = 0; k < 8; ++k)
            rule.Byte[size_t(k)] = attrOf(n, kCanSendAttributes[size_t(Send_Byte1 - 1 + k)], texts);
        if (all)
            rule.Mnemonic = attrOf(n, "Mnemonic", texts);
    });
}

} // namespace kt
