#pragma once
// BACnet_Master_Access.xml: the rules by which the converter, as a BACnet
// client, reads objects of BACnet devices ("BACnet Read") and writes them
// ("BACnet Write"), held in two rule grids; their validation, the EDE import
// into the grids and the BACnet type taken from ParGen.xml.
//
// File form: root element BACnet_Master_Access first, then the top-level
// comment "SW_VERSION = 1.000", no declaration. Under the root BACnet_Read
// then BACnet_Write, each with one `row` element per rule in use, in row
// order; a row carries one attribute per data column, the cell texts as they
// stand. Readers take the first top-level node as the root, look both tables
// up by name, take their child elements as rows 1, 2, ... and look
// attributes up by name.

#include "core/UComon.h"
#include "editor/RuleGrid.h"
#include "editor/TableFormat.h"
#include "sibling/EdeFile.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

namespace kt
{

struct ParGen_Compile_Read;

inline constexpr int kBacnetRows = 513; // header row + 512 rules
inline constexpr int kBacnetReadCols = 18;
inline constexpr int kBacnetWriteCols = 22;

// The attribute names of a rule in the file, in file order: grid column i + 1
// holds attribute i.
extern const std::array<const char *, kBacnetReadCols - 1> kBacnetReadAttrs;
extern const std::array<const char *, kBacnetWriteCols - 1> kBacnetWriteAttrs;
// The value a rule takes for an attribute its element does not carry.
QString bacnetAttributeDefault(QLatin1String attribute);

// Columns of the read grid (full layout).
namespace bacnet_read
{
enum : int {
    Enable = 1,
    Address,
    ObjectType,
    Instance,
    Property,
    NByte,
    EnDest,
    DNet,
    DLen,
    DAdd,
    PollTime,
    MaxErr,
    Position,
    StartBit,
    Swap,
    Convertion,
    Mnemonic
};
}
// Columns of the write grid (full layout).
namespace bacnet_write
{
enum : int {
    Enable = 1,
    Address,
    ObjectType,
    DataType,
    Instance,
    Property,
    Priority,
    NByte,
    EnDest,
    DNet,
    DLen,
    DAdd,
    Change,
    Timer,
    PollTime,
    MaxErr,
    Position,
    StartBit,
    Swap,
    Convertion,
    Mnemonic
};
}

// Column layouts with their titles in the current language (column 2 titled
// for BACnet type 0). Read columns 14, 15 and 16 start hidden.
std::vector<ColumnDesc> bacnetReadColumns();
std::vector<ColumnDesc> bacnetWriteColumns();

// Re-reads every column title from UiStrings (column 2 titled for type 0)
// and rewrites the header row and the row numbers.
void bacnetSetTitles(RuleGrid &read, RuleGrid &write);
// Titles column 2 after the BACnet type ("IP Address" for 0, "Slave ID" for
// 1) and hides it in both grids for any other type.
void bacnetShowAddressColumn(RuleGrid &read, RuleGrid &write, int bacnetType);

// The column whose emptiness ends a table: the address for types 0 and 1,
// the object type otherwise.
int bacnetKeyColumn(int bacnetType);
// Number of rules in use: rows 1 .. n, where row n + 1 is the first row whose
// key column, blanks trimmed, is empty.
int bacnetUsedRows(const RuleGrid &grid, int bacnetType);

// Every rule row: "Y" in column 1, every other data cell empty.
void bacnetResetGrid(RuleGrid &grid);

// ---------------------------------------------------------------------------
// BACnet_Type of ParGen.xml (looked up under the file's first node).
struct BACnet_Type_Read {
    bool exists = false; // the file exists
    bool found = false;  // the element is there
    qint32 value = 0;    // its number, 0 when not a number or not found
    QString error;       // the file exists but cannot be read as XML
};
BACnet_Type_Read readBacnetType(const QString &parGenPath);

// ---------------------------------------------------------------------------
// The file.

// Loads both tables into the grids (which are reset first). A missing file
// leaves both tables empty and returns "". A file that cannot be read or is
// not well-formed XML returns the error text and leaves the grids untouched.
// A missing attribute gives its cell the default: Enable "Y",
// Enable_Destination, Swap (and OnChange, OnTimer of write rules) "N",
// ConvertFrom "None", others empty. A missing BACnet_Read or BACnet_Write
// element is an empty table; only element children count as rows, and rows
// past 512 are not read: `truncated`, when given, then receives a note
// naming the tables loaded only in part. `digest`, when given, receives the
// digest (fileDigest) of the bytes read.
QString loadBacnetAccess(const QString &path, RuleGrid &read, RuleGrid &write, QString *truncated = nullptr,
                         QByteArray *digest = nullptr);

// The exact bytes written for the rules in use of both grids.
QByteArray bacnetAccessBytes(const RuleGrid &read, const RuleGrid &write, int bacnetType);
// Writes the file atomically; "" or the error text (the old file intact).
QString saveBacnetAccess(const QString &path, const RuleGrid &read, const RuleGrid &write, int bacnetType);

// ---------------------------------------------------------------------------
// Validation.

// Parse_IP_Address and Parse_IP_Port are in core/UComon.h.

// Object type code of a name or proprietary number (trimmed, upper-cased
// before comparing): 1 .. 15 for the names, the number for 128 .. 1023, and 0
// when the text is not an object type allowed in that table.
int bacnetObjectCode(const QString &text, bool writeTable);
// Bytes the property yields for an object code: 100 for the present value,
// 200 for a proprietary property 512 .. 4194303, the size of a standard
// property, or 0 when the property is not valid there.
int bacnetPropertyResult(const QString &text, int objectCode, bool writeTable);
// Data type named as expected for a present value of an object code ("" when
// none is).
QString bacnetExpectedDataType(int objectCode);
// Largest NByte for a data type.
int bacnetNByteMax(const QString &dataType);
// The byte count hinted on the NByte cell of a read rule ("" for none).
QString bacnetNByteHint(const RuleGrid &read, int row);

// First failing check of both tables (read table first, rows in order).
struct BACnet_Error {
    bool writeTable = false;
    int row = 0;    // 0 when no rule fails
    int slot = 0;   // the check's message slot
    QString suffix; // appended after the slot text (expected type, maximum)
    int column = 0; // grid column of the cell at fault
    bool ok() const { return row == 0; }
    // "Error in Read, row " / "Error in Write, row " + row + check text.
    QString text() const;
};
BACnet_Error bacnetFirstError(const RuleGrid &read, const RuleGrid &write, int bacnetType);
// Every failing rule of both tables (the first failing check of each), read
// table first, rows in order; the first one is bacnetFirstError.
std::vector<BACnet_Error> bacnetAllErrors(const RuleGrid &read, const RuleGrid &write, int bacnetType);

// The file as a table format for a BACnet type: read rules page 0, write
// rules page 1; the load's note (rules past 512) is reported first by the
// file check.
std::unique_ptr<TableFormat> bacnetAccessFormat(int bacnetType);
// The BACnet type of the ParGen.xml beside a file (0 when missing).
int bacnetTypeBeside(const QString &path);
// The same of a ParGen.xml already read.
int bacnetTypeOf(const ParGen_Compile_Read &parGen);

// The check of kt40318-cli: loads the file as the window does (BACnet type
// from the ParGen.xml beside it, 0 when missing) and returns the load error
// or the first validation error, or "".
QString checkBacnetAccessFile(const QString &path);

// ---------------------------------------------------------------------------
// EDE import.

struct EDE_Type_Map {
    const char *objectType; // name in the Object Type list
    const char *dataType;   // name in the Data Type list
    int bytes;
};
// Mapping of a retained EDE object type; nullptr for any other type.
const EDE_Type_Map *edeTypeInfo(qint32 edeType);

// Where the running position of an import starts: after the furthest
// Position + NByte of the rules present (rows with a non-empty key whose
// Position and NByte are both numbers), 0 when there is none.
qint32 bacnetPositionStart(const RuleGrid &grid, int bacnetType, bool writeTable);

struct BACnet_Import_Result {
    int readRules = 0;   // read rules written
    int writeRules = 0;  // write rules written
    int notImported = 0; // objects of which at least one rule found no free row
};
// Turns the objects chosen (import flag set) into rules: a read rule when
// `read` is set, a write rule when `write` is set, each in the next row at or
// after the table's first free row whose key column is empty; rows in use are
// never overwritten and nothing is written outside rows 1 .. 512.
BACnet_Import_Result bacnetImportVars(RuleGrid &read, RuleGrid &write, int bacnetType,
                                      const std::vector<TBACnet_Var> &vars, const QString &address);

} // namespace kt
