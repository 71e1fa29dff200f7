#pragma once
// Rule tables as CSV text (RFC 4180), read and written through libcsv.
//
// Reading: UTF-8 text, a leading UTF-8 byte-order mark skipped; the first
// record is the header (the column names), every further record one row. The
// delimiter is found on the header line: the most frequent of comma,
// semicolon and tab outside quotes (comma when there is none). Records end
// with CR LF or LF; quoted fields may hold delimiters, doubled quotes and line
// breaks. Cells are kept exactly as written (blanks around them included,
// the enclosing quotes removed, doubled quotes made single). Empty lines are
// not records. Rows are returned as written: the caller decides what a row
// with more or fewer cells than the header means.
//
// Writing: one record per line, each line ended by CR LF; a cell is quoted
// only when it holds the delimiter, a quote, a line break, or blanks at its
// start or end (which readers that trim unquoted cells would lose); a row
// of a single empty cell is written as "" so it is not taken for an empty
// line.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kt
{

// Largest CSV input taken (16 MiB): far beyond any rule table.
inline constexpr qint64 kCsvMaxBytes = 16 * 1024 * 1024;

struct CsvRecord {
    int line = 0; // line of the text where the record begins (1-based)
    QStringList cells;
};

struct CsvTable {
    // Empty when the text was read; otherwise the reason, starting with
    // "line N: " when it belongs to a line. Nothing else is filled then.
    QString error;
    int errorLine = 0; // 0 when the error belongs to no line
    char delimiter = ',';
    QStringList header;
    int headerLine = 0;
    std::vector<CsvRecord> rows;
    bool ok() const { return error.isEmpty(); }
};

// Reads CSV text held in memory.
CsvTable readCsv(const QByteArray &bytes);
// Reads a CSV file; an error names the file ("<file>: line 3: ...").
CsvTable readCsvFile(const QString &path);

// The delimiter a header line uses (see above).
char detectCsvDelimiter(const QByteArray &headerLine);
// A delimiter given by name on a command line: "," ";" "tab" (or "\t",
// a tab character), "comma", "semicolon". std::nullopt for anything else.
std::optional<char> csvDelimiterFromText(const QString &text);

// One cell as it goes into a line: quoted when it must be.
QByteArray csvCell(const QString &cell, char delimiter = ',');
// The whole text: header line, then one line per row.
QByteArray writeCsv(const QStringList &header, const std::vector<QStringList> &rows, char delimiter = ',');

} // namespace kt
