#pragma once
// A page of a rule table as CSV text and back (the text form is CsvCodec's).
//
// Export: the header line holds the table's column names (TableNames.h);
// then one line per rule the file holds (the rows before the first empty
// key cell, or every row of a table without a key), disabled rules
// included, every cell as it stands in the grid, except a column the file
// always holds as "N". The DALI table is one line of "1" / "0".
//
// Import (Replace): the header names the columns in any order; a column left out
// takes, in every imported row, the value a loaded file gives a missing
// attribute. The rows replace the page's rows in order; the rows below take
// the contents of a new editor's page. The whole text is refused, with
// "line N: reason", for an unknown or repeated column name, a missing key
// column, a row with another number of cells than the header, more rows than
// the page holds, a check cell that is not "Y", "N" or empty, a text longer
// than its column takes, a broken quote (CsvCodec), and a rule below an empty
// key cell (the file would silently lose it). Every refused line is listed,
// each as "line N: reason"; a broken header or quote is refused alone. A
// drop-down cell may hold any text, as a loaded file may: the editor's check,
// run before the rows are saved, decides, so every value the check accepts
// imports. A refused cell is shown cut at 80 characters. Cells guarded
// against spreadsheet formulas lose their guard (guardCsvCell).
//
// Import (Append): the rows go, in order, into the page's rows whose key
// cell is empty (the first empty rows); every other row keeps its cells. The
// text is refused when it has more rows than there are such rows; a table
// without a key column (or the one-line DALI table) is refused as a whole.

#include "editor/RuleGrid.h"
#include "table/CsvCodec.h"
#include "table/TableNames.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace kt
{

// The lines of a page as its file holds them, without the header.
std::vector<QStringList> tableLines(const TableKind &kind, const RuleGrid &page, int keyColumn);
// A cell a spreadsheet would run as a formula (its text, after any leading
// apostrophes, starts with =, +, - or @ and is no number) gets one more
// leading apostrophe on export; import takes one such apostrophe off again,
// so export then import gives back every cell exactly.
QString guardCsvCell(const QString &cell);
QString unguardCsvCell(const QString &cell);
enum class CsvCells { Guarded, Raw };

// The whole CSV text of a page; `Raw` writes every cell as the file holds it.
QByteArray exportTableCsv(const TableKind &kind, const RuleGrid &page, int keyColumn, char delimiter = ',',
                          CsvCells cells = CsvCells::Guarded);

enum class CsvImportMode { Replace, Append };

struct TableImport {
    // Empty when the text may be imported; else every refusal, one
    // "line N: reason" a line, and nothing else is filled.
    QString error;
    int errorLine = 0;    // line of the first refusal (0: the whole text)
    QStringList refusals; // the lines of `error`
    // The data cells (grid columns 1 .. N - 1) of every rule row of the page
    // after the import, rows 1 .. RowCount - 1.
    std::vector<QStringList> cells;
    std::vector<int> rows; // the page rows the text's lines went into, in order
    bool appended = false; // an Append import
    int imported = 0;      // lines of the text taken as rows
    int replaced = 0;      // rules the page held before (those its file holds)
    int unsaved = 0;       // imported rows at the end whose key is empty (the file will not hold them)
    QStringList defaulted; // columns the text left out
    char delimiter = ',';
    bool ok() const { return error.isEmpty(); }
};

// Reads `bytes` for `page` (the page as it stands: its column kinds, items
// and lengths, the rules it holds); `fresh` is the same page as a new editor
// shows it (the rows below the imported ones of a Replace). Changes nothing.
TableImport readTableCsv(const TableKind &kind, const RuleGrid &page, const RuleGrid &fresh, int keyColumn,
                         const QByteArray &bytes, CsvImportMode mode = CsvImportMode::Replace);

// Puts the cells of an import into the page.
void writeTableCells(RuleGrid &page, const std::vector<QStringList> &cells);

// Reads a whole input file (CSV text, a CAN database) of at most
// `maxBytes`; "" or the reason (without the file's name).
QString readInputFile(const QString &path, qint64 maxBytes, QByteArray &bytes);

// What an import did, in a few lines for the user.
QString tableImportSummary(const TableKind &kind, const TableImport &import);

} // namespace kt
