#pragma once
// SNMP_Trap.xml: the objects an SNMP converter offers to its managers, as the
// SNMP trap editor holds them in two rule grids of 256 rows each.
//
// File form: root element SNMP_Trap first, then the top-level comment
// "SW_VERSION = 1.000", no declaration. Under the root SNMP_Trap_Read, then
// SNMP_Trap_Write, each with one element `row` per grid row, from the first
// row down to the row before the first one whose Community Name (trimmed) is
// empty. Every row carries its table's attributes in column order, each with
// the cell's text unchanged; disabled rows are written too.
//
// Readers take the first top-level node as the container whatever its name.
// Row i (from 0) of a table goes into grid row i + 1; a missing attribute
// leaves the cell empty, except Enable ("Y"), the three send flags ("N") and
// Conversion ("None").

#include "editor/RuleGrid.h"
#include "editor/TableFormat.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace kt
{

// Data rows of each grid (the header row comes on top of these).
inline constexpr int kSnmpRows = 256;
// Positions offered in the Position lists (NByte_IN, NByte_OUT).
inline constexpr int kSnmpPositions = 1440;
// Longest community name and description the editor lets the user type.
inline constexpr int kSnmpTextMax = 15;

// Columns of the read grid (full layout).
enum SnmpReadCol : int {
    RD_N = 0,
    RD_Enable,
    RD_Community,
    RD_Type,
    RD_OnChange,
    RD_OnCmd,
    RD_OnTimer,
    RD_Time,
    RD_Position,
    RD_Bit,
    RD_NumBits,
    RD_Description,
    RD_IP,
    RD_Conversion,
    RD_Mnemonic,
    RD_Count
};

// Columns of the write grid (full layout).
enum SnmpWriteCol : int {
    WR_N = 0,
    WR_Enable,
    WR_Community,
    WR_Type,
    WR_Position,
    WR_Bit,
    WR_NumBits,
    WR_Description,
    WR_Conversion,
    WR_Mnemonic,
    WR_Count
};

// Header slots (column 0 included) and hint slots (data columns 1 .. N - 1).
inline constexpr int kSnmpReadHeaderSlots[RD_Count] = {1916, 1917, 1918, 1919, 1920, 1921, 1922, 1923,
                                                       1924, 1925, 1926, 1927, 1928, 1981, 1929};
inline constexpr int kSnmpReadHintSlots[RD_Count - 1] = {1939, 1940, 1941, 1942, 1943, 1944, 1945,
                                                         1946, 1947, 1948, 1949, 1950, 1983, 1951};
inline constexpr int kSnmpWriteHeaderSlots[WR_Count] = {1930, 1931, 1932, 1933, 1934, 1935, 1936, 1937, 1982, 1938};
inline constexpr int kSnmpWriteHintSlots[WR_Count - 1] = {1952, 1953, 1954, 1955, 1956, 1957, 1958, 1984, 1959};

// Attribute names of a `row` element, in column order (column 1 first).
extern const char *const kSnmpReadAttrs[RD_Count - 1];
extern const char *const kSnmpWriteAttrs[WR_Count - 1];

// The column layouts, headers taken from the current text table. The
// Position lists hold "0" .. "1439"; the community lists offer the profile's
// community names, capitalised.
std::vector<ColumnDesc> snmpReadColumns();
std::vector<ColumnDesc> snmpWriteColumns();
// Header and hint texts of both layouts from the current text table.
void snmpSetHeaders(RuleGrid &read, RuleGrid &write);
QStringList snmpReadHints();
QStringList snmpWriteHints();

// Every data row: column 1 "Y", the other data columns empty; column 0 the
// row number (it is renumbered by Index_Row_Build once the grid is loaded).
void snmpClearGrid(RuleGrid &grid);

// The contents of a new project: rows 1 to 64 of both grids.
void snmpDefaultRows(RuleGrid &read, RuleGrid &write);

// Column 0 of every row whose Enable cell, upper-cased, is "Y" shows 1, 2, 3
// ... in row order; the other rows show nothing. The number is the object's
// index in the generated MIB.
void Index_Row_Build(RuleGrid &grid);

// What a load found besides the cells.
struct SnmpLoadReport {
    bool exists = false;    // the file was there
    QString error;          // unreadable or not well-formed: grids untouched
    int readRowsInFile = 0; // `row` elements of each table
    int writeRowsInFile = 0;
};

// The editor's load: clears both grids, then fills them from the file or,
// when there is none, with the rows of a new project, and numbers the
// enabled rows. A table with more rows than the grid has keeps its first 256
// (the report says how many the file held). A file that cannot be read or
// is not well-formed XML leaves the grids untouched and returns the error.
// `digest`, when given, receives the digest (fileDigest) of the bytes read.
SnmpLoadReport loadSnmpTrap(const QString &path, RuleGrid &read, RuleGrid &write, QByteArray *digest = nullptr);

// Text telling the user that rows beyond the grid were left out ("" when
// none were).
QString snmpSurplusText(const QString &path, const SnmpLoadReport &report);

// Character rule of community names (`Check_Type` 0) and descriptions
// (`Check_Type` 1): only digits and ASCII letters; a description must in
// addition start with a lowercase letter. An empty text passes. Returns true
// when the text breaks the rule.
bool Check_Error_CommName_Desc(const QString &text, int Check_Type);

// The editor's validation, stopping at the first failure. Returns the text
// the editor shows ("Error row " + row + the check's text, or the duplicate
// description text alone), "" when everything passes. `SL_Check_Desc`, when
// given, receives the descriptions collected on the way.
QString snmpFirstError(const RuleGrid &read, const RuleGrid &write, QStringList *SL_Check_Desc = nullptr);

// Every problem of both tables: the first failing check of each enabled row
// in use (read table first, rows in order), then each description used
// again, at its second use. The first one is snmpFirstError's text.
// `SL_Check_Desc` as for snmpFirstError.
std::vector<TableProblem> snmpAllErrors(const RuleGrid &read, const RuleGrid &write,
                                          QStringList *SL_Check_Desc = nullptr);

// The file as a table format: read rows page 0, write rows page 1.
std::unique_ptr<TableFormat> snmpTrapFormat();

// The exact bytes the editor writes for the two grids.
QByteArray snmpTrapBytes(const RuleGrid &read, const RuleGrid &write);

// Writes the file atomically; "" or the error text (old file intact).
QString saveSnmpTrap(const QString &path, const RuleGrid &read, const RuleGrid &write);

// Every problem of a saved file as the editor's OK meets them: the file check
// of `format` (checkTableFile: the load error of an unreadable file, else the
// note on rows beyond the tables, then the validation errors); when it finds
// none, the first description the MIB cannot carry (mibTextErrorIn) as a
// problem of the whole file. `format` is snmpTrapFormat().
TableResult snmpTrapFileProblems(const TableFormat &format, const QString &path);

// The first of them, or "".
QString checkSnmpTrapFile(const QString &path);

} // namespace kt
