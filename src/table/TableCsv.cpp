/*
 * Turns a rule page into CSV text and back, and reads input files under a size limit. An export
 * passes from tableLines through the formula guard to writeCsv. An import runs in readTableCsv:
 * parse, take the guards off, match the header, check the cells, and only then build the cells of
 * the whole page in a TableImport. The page itself changes only when writeTableCells is called
 * with those cells. Three numberings meet here: text columns, table columns (indexes into
 * kind.columns) and grid columns; CsvColumns leads from the first to the second, gridColumn from
 * the second to the third.
 */
#include "table/TableCsv.h"

#include "editor/TableFormat.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace kt
{

namespace
{

const QString kY = QStringLiteral("Y");
const QString kN = QStringLiteral("N");

bool oneLine(const TableKind &kind)
{
    return kind.shape == TableShape::OneLine;
}

// Rows the file holds: those before the first empty key cell, or all.
int rowsHeld(const RuleGrid &page, int keyColumn)
{
    // Without a key there is no mark for the end of the table, so all data rows count. Data rows
    // start at 1, hence the minus one.
    if (keyColumn < 0)
        return page.RowCount() - 1;
    int n = 0;
    // Keys A, B, blank, C give 2: filled rows below a gap do not count. A key of nothing but
    // blanks ends the table as well.
    while (n + 1 < page.RowCount() && !page.cell(keyColumn, n + 1).trimmed().isEmpty())
        ++n;
    return n;
}

// A cell as a message shows it: at most 80 characters, a longer one cut
// with "…" (a refused 15 MB cell is not echoed whole).
QString shown(const QString &cell)
{
    constexpr qsizetype kMax = 80;
    return cell.size() <= kMax ? cell : cell.first(kMax) + QChar(0x2026);
}

// A number as a spreadsheet reads one ("-5", "+1.5e3", "-$1F" is not).
bool spreadsheetNumber(QStringView text)
{
    bool ok = false;
    (void)text.trimmed().toDouble(&ok);
    return ok;
}

// True when `cell`, after its leading apostrophes, starts with a character a
// spreadsheet takes as the start of a formula and is no number.
bool formulaLike(const QString &cell)
{
    qsizetype i = 0;
    while (i < cell.size() && cell.at(i) == u'\'')
        ++i;
    // An empty cell, or one of apostrophes alone, has no character left to test, and at(i) would
    // read past the end.
    if (i >= cell.size())
        return false;
    const QChar c = cell.at(i);
    return (c == u'=' || c == u'+' || c == u'-' || c == u'@') && !spreadsheetNumber(QStringView(cell).sliced(i));
}

// Why a cell cannot go into its column, or "".
QString cellProblem(const TableKind &kind, const ColumnDesc &desc, const QString &name, const QString &cell)
{
    // One-line cells arrive as "1" or "0" and become Y or N later, so the column's own kind and
    // length are not applied to them. An empty cell is refused here.
    if (oneLine(kind)) {
        if (cell != u"1" && cell != u"0")
            return QStringLiteral("column %1: '%2' is neither 1 (present) nor 0 (absent)").arg(name, shown(cell));
        return {};
    }
    // The comparison is exact, so a lower-case "y" is refused.
    if (desc.kind == ColKind::Check && !cell.isEmpty() && cell != kY && cell != kN)
        return QStringLiteral("column %1: '%2' is not a check value (Y, N or empty)").arg(name, shown(cell));
    // A maxLength of 0 sets no limit. The size counts UTF-16 units, so a character outside the
    // basic plane counts as two.
    if (desc.maxLength > 0 && cell.size() > desc.maxLength)
        return QStringLiteral("column %1: '%2' has %3 characters, the column takes at most %4")
            .arg(name, shown(cell))
            .arg(cell.size())
            .arg(desc.maxLength);
    return {};
}

TableImport refused(int line, const QString &reason)
{
    TableImport r;
    r.errorLine = line;
    r.error = line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(reason) : reason;
    r.refusals << r.error;
    return r;
}

// The line number of a "line N: reason" refusal.
int lineOf(const QString &refusal)
{
    static const QString prefix = QStringLiteral("line ");
    return refusal.startsWith(prefix) ? refusal.mid(prefix.size()).section(u':', 0, 0).toInt() : 0;
}

// The text's header against the table.
struct CsvColumns {
    std::vector<int> columnOf; // text column -> table column index
    std::vector<bool> given;   // table column index -> named by the header
    int keyIndex = -1;         // table column index of the key (-1: no key checked)
};

// Header: every name a column, none twice, the key present. Returns "" or
// the reason the header is refused.
QString readCsvColumns(const TableKind &kind, const CsvTable &csv, int keyColumn, CsvColumns &cols)
{
    cols.given.assign(kind.columns.size(), false);
    for (const QString &name : csv.header) {
        const int i = kind.columnIndex(name);
        if (i < 0)
            return QStringLiteral("unknown column '%1' (the columns of the table %2 are %3)")
                .arg(name, kind.name, kind.columnNames().join(QStringLiteral(", ")));
        if (cols.given[size_t(i)])
            return QStringLiteral("column '%1' is named twice").arg(name);
        cols.given[size_t(i)] = true;
        // If the header names table columns 3 and 0 in that order, columnOf becomes {3, 0}, and
        // the first cell of each row belongs to table column 3.
        cols.columnOf.push_back(i);
    }
    // keyColumn is a grid column while keyIndex counts table columns, so it has to be looked up.
    // If no table column shows that grid column, keyIndex stays -1 and the key checks are skipped.
    if (keyColumn >= 0 && !oneLine(kind)) {
        for (size_t i = 0; i < kind.columns.size(); ++i)
            if (kind.columns[i].gridColumn == keyColumn)
                cols.keyIndex = int(i);
        if (cols.keyIndex >= 0 && !cols.given[size_t(cols.keyIndex)])
            return QStringLiteral("the key column '%1' is missing").arg(kind.columns[size_t(cols.keyIndex)].name);
    }
    return {};
}

// Every cell of every row; every refused line is listed, in the order found.
// `unsaved` counts the rows whose key is empty.
QStringList csvRowProblems(const TableKind &kind, const RuleGrid &page, const CsvTable &csv, const CsvColumns &cols,
                           int capacity, bool append, int &unsaved)
{
    QStringList problems;
    const auto refuse = [&problems](int line, const QString &reason) {
        problems << QStringLiteral("line %1: %2").arg(line).arg(reason);
    };
    if (int(csv.rows.size()) > capacity) {
        const QString room =
            append ? QStringLiteral("empty rows left: %1").arg(capacity) : QStringLiteral("room for %1").arg(capacity);
        // With a capacity of 3 and 5 rows, index 3 is the fourth row, the first that does not fit.
        // All surplus rows share this one refusal, and their cells are still checked below.
        refuse(csv.rows[size_t(capacity)].line, QStringLiteral("more rows than the table %1 holds (%2 rows in the "
                                                               "text, %3)")
                                                    .arg(kind.name)
                                                    .arg(csv.rows.size())
                                                    .arg(room));
    }
    int firstEmptyKey = 0; // line of the first row whose key is empty
    for (size_t i = 0; i < csv.rows.size(); ++i) {
        const CsvRecord &rec = csv.rows[i];
        if (rec.cells.size() != csv.header.size()) {
            refuse(rec.line, QStringLiteral("%1 cells, but the header names %2 columns")
                                 .arg(rec.cells.size())
                                 .arg(csv.header.size()));
            // The checks below pair cells with columns by position. With a wrong cell count that
            // pairing would mislead or run past the end of columnOf.
            continue;
        }
        for (qsizetype t = 0; t < rec.cells.size(); ++t) {
            const TableColumn &col = kind.columns[size_t(cols.columnOf[size_t(t)])];
            const QString problem = cellProblem(kind, page.column(col.gridColumn), col.name, rec.cells.at(t));
            if (!problem.isEmpty())
                refuse(rec.line, problem);
        }
        if (cols.keyIndex >= 0) {
            qsizetype keyAt = -1;
            for (size_t t = 0; t < cols.columnOf.size(); ++t)
                if (cols.columnOf[t] == cols.keyIndex)
                    keyAt = qsizetype(t);
            // keyAt is set by now: readCsvColumns refuses a header without the key whenever
            // keyIndex is 0 or more. The blank test trims as rowsHeld does, so both agree on where
            // the table ends.
            const bool emptyKey = rec.cells.at(keyAt).trimmed().isEmpty();
            if (emptyKey && firstEmptyKey == 0)
                firstEmptyKey = rec.line;
            else if (!emptyKey && firstEmptyKey != 0)
                refuse(firstEmptyKey,
                       QStringLiteral("the key column '%1' is empty, so the table ends here and the rule "
                                      "on line %2 below it would not be saved")
                           .arg(kind.columns[size_t(cols.keyIndex)].name)
                           .arg(rec.line));
            // A filled key below an empty one is refused, so in an accepted text the rows counted
            // here all stand at the end.
            if (emptyKey)
                ++unsaved;
        }
    }
    return problems;
}

// The refusal of a text: every problem, sorted by line.
TableImport refusedLines(QStringList problems)
{
    // Problems are not found in line order: the one about capacity comes first, and one about an
    // empty key is found only at a later row. The stable sort keeps several problems of one line
    // in the order they were found.
    std::stable_sort(problems.begin(), problems.end(),
                     [](const QString &a, const QString &b) { return lineOf(a) < lineOf(b); });
    TableImport r;
    r.error = problems.join(u'\n');
    // first() needs an entry, so call this only with a list that is not empty.
    r.errorLine = lineOf(problems.first());
    r.refusals = problems;
    return r;
}

// The rows into their target rows of `out.cells`, with the values of a
// loaded file for the columns left out.
void placeCsvRows(const TableKind &kind, const CsvTable &csv, const CsvColumns &cols, const std::vector<int> &targets,
                  int nData, TableImport &out)
{
    for (size_t i = 0; i < csv.rows.size(); ++i) {
        const QStringList &cells = csv.rows[i].cells;
        if (oneLine(kind)) {
            for (qsizetype t = 0; t < cells.size(); ++t) {
                const int device = cols.columnOf[size_t(t)]; // row device + 1
                // In a one-line table each column is a device with a grid row of its own, so the
                // column index also picks the row in out.cells.
                const TableColumn &col = kind.columns[size_t(device)];
                out.cells[size_t(device)][col.gridColumn - 1] = cells.at(t) == u"1" ? kY : kN;
            }
            continue; // devices left out stay absent, as on a new page
        }
        // The row starts as nData empty strings. Index 0 stands for grid column 1, which is why
        // gridColumn - 1 is used throughout. A grid column that no table column describes stays
        // empty.
        QStringList row(nData);
        for (size_t c = 0; c < kind.columns.size(); ++c)
            if (!cols.given[c])
                row[kind.columns[c].gridColumn - 1] = kind.columns[c].missing;
        for (qsizetype t = 0; t < cells.size(); ++t)
            row[kind.columns[size_t(cols.columnOf[size_t(t)])].gridColumn - 1] = cells.at(t);
        if (kind.timerGetsDefaultTime) {
            // A timer rule without its period gets the default period, 0.
            const int onTimer = kind.columnIndex(QStringLiteral("OnTimer"));
            const int time = kind.columnIndex(QStringLiteral("Time"));
            // This has to follow the placing of the text's cells, because it reads the OnTimer
            // value of the finished row. It acts only when the header leaves Time out; a Time cell
            // given but empty stays empty.
            if (onTimer >= 0 && time >= 0 && !cols.given[size_t(time)] &&
                row[kind.columns[size_t(onTimer)].gridColumn - 1] == kY)
                row[kind.columns[size_t(time)].gridColumn - 1] = QStringLiteral("0");
        }
        // csvRowProblems has already refused a text with more rows than targets, so targets[i]
        // exists. Grid row 1 is entry 0 of out.cells.
        out.cells[size_t(targets[i] - 1)] = std::move(row);
        out.rows.push_back(targets[i]);
    }
}

} // namespace

QString guardCsvCell(const QString &cell)
{
    // "=A1" becomes "'=A1", and a cell that already reads "'=A1" becomes "''=A1". Guarding that
    // second form too is what lets import tell the two apart.
    return formulaLike(cell) ? u'\'' + cell : cell;
}

QString unguardCsvCell(const QString &cell)
{
    // Both conditions matter: "'=A1" loses its apostrophe, while "'note" keeps it, since export
    // adds none to such a cell.
    return cell.startsWith(u'\'') && formulaLike(cell) ? cell.mid(1) : cell;
}

std::vector<QStringList> tableLines(const TableKind &kind, const RuleGrid &page, int keyColumn)
{
    std::vector<QStringList> lines;
    if (oneLine(kind)) {
        QStringList line;
        // Row r belongs to device r - 1, and the loop ends at the shorter of page and device list.
        // Unlike the import check, this comparison takes a lower-case "y" as present.
        for (int r = 1; r < page.RowCount() && size_t(r - 1) < kind.columns.size(); ++r)
            line << (page.cell(kind.columns[size_t(r - 1)].gridColumn, r).trimmed().toUpper() == kY
                         ? QStringLiteral("1")
                         : QStringLiteral("0"));
        lines.push_back(line);
        return lines;
    }
    const int held = rowsHeld(page, keyColumn);
    lines.reserve(size_t(held));
    for (int r = 1; r <= held; ++r) {
        QStringList line;
        line.reserve(qsizetype(kind.columns.size()));
        for (const TableColumn &c : kind.columns)
            line << (c.savedAsN ? kN : page.cell(c.gridColumn, r));
        lines.push_back(std::move(line));
    }
    return lines;
}

QByteArray exportTableCsv(const TableKind &kind, const RuleGrid &page, int keyColumn, char delimiter, CsvCells cells)
{
    std::vector<QStringList> lines = tableLines(kind, page, keyColumn);
    // Only the copied lines are guarded; the page keeps its cells, and the column names go out as
    // they are.
    if (cells == CsvCells::Guarded)
        for (QStringList &line : lines)
            for (QString &cell : line)
                cell = guardCsvCell(cell);
    return writeCsv(kind.columnNames(), lines, delimiter);
}

TableImport readTableCsv(const TableKind &kind, const RuleGrid &page, const RuleGrid &fresh, int keyColumn,
                         const QByteArray &bytes, CsvImportMode mode)
{
    CsvTable csv = readCsv(bytes);
    if (!csv.ok())
        return refused(0, csv.error); // already "line N: ..."
    // The guards must go before the checks, because each adds a character: a five-character
    // formula in a column that takes five would otherwise be refused as six long.
    for (CsvRecord &rec : csv.rows)
        for (QString &cell : rec.cells)
            cell = unguardCsvCell(cell);

    CsvColumns cols;
    if (const QString reason = readCsvColumns(kind, csv, keyColumn, cols); !reason.isEmpty())
        return refused(csv.headerLine, reason);

    const bool append = mode == CsvImportMode::Append;
    // Appending finds its rows by their empty key cell, so it needs a key column and a table with
    // one rule per row.
    if (append && (oneLine(kind) || keyColumn < 0))
        return refused(
            0, QStringLiteral("the table %1 has no empty rows to append to: import it as a whole").arg(kind.name));
    // The rows the text goes into: every row, or the rows whose key is empty.
    std::vector<int> targets;
    // In a Replace the first condition already decides, so the key cell is not read and keyColumn
    // may be -1.
    for (int r = 1; r < page.RowCount(); ++r)
        if (!append || page.cell(keyColumn, r).trimmed().isEmpty())
            targets.push_back(r);
    // A one-line table takes a single text line however many grid rows its devices fill.
    const int capacity = oneLine(kind) ? 1 : int(targets.size());

    TableImport out;
    if (const QStringList problems = csvRowProblems(kind, page, csv, cols, capacity, append, out.unsaved);
        !problems.isEmpty())
        return refusedLines(problems);

    out.delimiter = csv.delimiter;
    out.cells.reserve(size_t(page.RowCount() - 1));
    // These are the cells that rows without a text line keep. fresh is read at the same row
    // numbers as page, so it needs at least as many rows.
    for (int r = 1; r < page.RowCount(); ++r)
        out.cells.push_back(append ? page.rowData(r) : fresh.rowData(r));
    placeCsvRows(kind, csv, cols, targets, page.FullColCount() - 1, out);

    out.imported = int(csv.rows.size());
    // Counted on the page as it stands, by the rule that tableLines uses for export.
    out.replaced = oneLine(kind) ? 0 : rowsHeld(page, keyColumn);
    out.appended = append;
    for (size_t c = 0; c < kind.columns.size(); ++c)
        if (!cols.given[c])
            out.defaulted << kind.columns[c].name;
    return out;
}

void writeTableCells(RuleGrid &page, const std::vector<QStringList> &cells)
{
    // Rows beyond the given cells keep their contents. The notice after the loop covers all data
    // rows at once.
    for (int r = 1; r < page.RowCount() && size_t(r - 1) < cells.size(); ++r)
        page.setRowData(r, cells[size_t(r - 1)]);
    page.notifyRows(1, page.RowCount() - 1);
}

QString tableImportSummary(const TableKind &kind, const TableImport &import)
{
    QStringList lines;
    if (oneLine(kind)) {
        int present = 0;
        // value() gives an empty string for a missing index, so a short row counts as an absent
        // device instead of failing.
        for (size_t c = 0; c < kind.columns.size() && c < import.cells.size(); ++c)
            present += import.cells[c].value(kind.columns[c].gridColumn - 1) == kY;
        lines << QStringLiteral("Table %1: %2 of %3 devices present.")
                     .arg(kind.name)
                     .arg(present)
                     .arg(kind.columns.size());
    } else if (import.appended) {
        lines << QStringLiteral("Table %1: %2 rows appended in its empty rows (%3), keeping the %4 rows it held.")
                     .arg(kind.name)
                     .arg(import.imported)
                     .arg(import.rows.empty() ? QStringLiteral("none") : numberRuns(import.rows))
                     .arg(import.replaced);
    } else {
        lines << QStringLiteral("Table %1: %2 rows imported, replacing the %3 rows it held.")
                     .arg(kind.name)
                     .arg(import.imported - import.unsaved)
                     .arg(import.replaced);
    }
    if (!import.defaulted.isEmpty() && !oneLine(kind))
        lines << QStringLiteral("Columns not in the text took the values of a loaded file: %1.")
                     .arg(import.defaulted.join(QStringLiteral(", ")));
    else if (!import.defaulted.isEmpty())
        lines << QStringLiteral("Devices not in the text are absent: %1.").arg(import.defaulted.size());
    if (import.unsaved > 0)
        lines << QStringLiteral("Skipped: %1 rows at the end have an empty %2, so the file will not hold them.")
                     .arg(import.unsaved)
                     .arg(kind.key.isEmpty() ? QStringLiteral("key") : kind.key);
    return lines.join(u'\n');
}

QString readInputFile(const QString &path, qint64 maxBytes, QByteArray &bytes)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("cannot be read (no such file)");
    if (!info.isFile())
        return QStringLiteral("cannot be read (not a file)");
    // Checking the reported size first refuses a large file before anything is read into memory.
    if (info.size() > maxBytes)
        return QStringLiteral("the file is larger than %1 MiB (%2 bytes)")
            .arg(maxBytes / (1024 * 1024))
            .arg(info.size());
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be read (%1)").arg(f.errorString());
    // One byte more than allowed is requested, so a file that grew since the size check, or whose
    // reported size was too small, shows itself by exceeding the limit without being read whole.
    bytes = f.read(maxBytes + 1);
    if (f.error() != QFileDevice::NoError)
        return QStringLiteral("cannot be read (%1)").arg(f.errorString());
    // bytes is already filled when this refusal is returned, so use it only after an empty result.
    if (bytes.size() > maxBytes)
        return QStringLiteral("the file is larger than %1 MiB").arg(maxBytes / (1024 * 1024));
    return {};
}

} // namespace kt
