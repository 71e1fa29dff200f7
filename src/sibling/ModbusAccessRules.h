#pragma once
// The Modbus access rule tables shared by the two Modbus editors (the TCP
// master one, whose rules name a slave by IP address, port and slave ID, and
// the serial master one, whose rules name a slave by its ID alone).
//
// Each file holds a read table and a write table. A table is a RuleGrid of
// 512 rule rows; the rules in use run from row 1 down to the first row whose
// key cell (the slave IP address, or the slave ID) is empty after trimming
// blanks. File form: the root element first (optionally followed by a
// top-level comment), then the sections Modbus_Read and Modbus_Write, each
// with one <row> per rule in use whose attributes are the data columns in
// column order, every value the cell text exactly as held.
//
// Everything here is plain data: the windows only show these grids.

#include "editor/RuleGrid.h"
#include "editor/TableFormat.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace kt
{

inline constexpr int kModbusRules = 512;     // rule rows of each table
inline constexpr int kModbusNByteIn = 128;   // bytes the read rules fill
inline constexpr int kModbusNByteOut = 1540; // bytes the write rules take from

// One data column of a table: the attribute it is stored in, its cell kind,
// the UiStrings slot of its header, and what a row without that attribute
// takes (nullptr: the attribute is required).
// Which list a list column offers.
enum class ModbusList { None, ReadTypes, WriteTypes, Position, StartBit };

struct ModbusColumn {
    const char *attribute;
    ColKind kind;
    int headerSlot;
    int width;
    ModbusList list = ModbusList::None;
    bool hidden = false;
    const char *loadDefault = nullptr;
    // Written as "N" whatever the cell holds.
    bool savedAsN = false;
};

// One of the two tables of a file.
struct ModbusTableFormat {
    const char *section;               // "Modbus_Read" / "Modbus_Write"
    bool write;                        // the write table (only "Coil Status" is a bit type)
    int numberHeaderSlot;              // header of column 0
    std::vector<ModbusColumn> columns; // data columns 1 .. N - 1, in order

    // Full-layout column numbers of the cells the checks read, found by
    // attribute name (finishModbusTable); -1 = absent.
    int ipCol = -1;
    int portCol = -1;
    int slaveCol = -1;
    int typeCol = -1;
    int addressCol = -1;
    int npointCol = -1;
    int pollCol = -1;
    int maxErrorCol = -1;
    int positionCol = -1;
    int bitCol = -1;
    // Column whose empty cell ends the rules in use.
    int keyCol = -1;

    // Limits of the checks.
    int pollMin = 1;
    int npointMaxBit = 2000;
    int npointMaxRegister = 125;

    // Message slots of the checks, in check order; 0 = no such check.
    int ipSlot = 0, portSlot = 0, slaveSlot = 0, typeSlot = 0, addressSlot = 0, npointSlot = 0, pollSlot = 0,
        maxErrorSlot = 0, positionSlot = 0, bitSlot = 0, lastByteSlot = 0;
};

struct ModbusFileFormat {
    const char *root;
    const char *versionComment; // top-level comment after the root; nullptr = none
    int errorRowSlot;           // "Error row "
    ModbusTableFormat read;
    ModbusTableFormat write;
};

// Fills the column numbers of a table from its attribute names.
void finishModbusTable(ModbusTableFormat &table, const char *keyAttribute);

// The items of the type lists.
QStringList modbusReadTypes();
QStringList modbusWriteTypes();
// "0" .. "count - 1".
QStringList modbusPositionItems(int count);

// A table of 512 rule rows with the format's columns (titles from UiStrings,
// list items for the given data-area size), reset as on showing.
RuleGrid makeModbusGrid(const ModbusTableFormat &table, int nByte);
// Takes the header texts from UiStrings again.
void applyModbusTitles(RuleGrid &grid, const ModbusTableFormat &table);
// Fills the Position list for a data area of `nByte` bytes.
void setModbusPositionItems(RuleGrid &grid, const ModbusTableFormat &table, int nByte);
// Every rule row: row number in column 0, Enable "Y", every other cell empty.
void resetModbusGrid(RuleGrid &grid);

// Number of rules in use: rows 1 .. k before the first row whose key cell is
// empty after trimming.
int modbusRulesInUse(const RuleGrid &grid, const ModbusTableFormat &table);

// Loads a file into the two tables, which the caller has reset. A missing
// file loads nothing and returns "". Otherwise returns "" or the error text:
// a file that cannot be read or is not well-formed XML (tables untouched);
// a missing section or a row without a required attribute (the rows loaded
// before the fault stay).
// A section with more rows than its table holds loads its first rows and
// the other section still loads; the note saying so goes to `truncated` when
// given (the editor shows it as a warning and stays open), otherwise it is
// returned like an error. `digest`, when given, receives the digest
// (fileDigest) of the bytes read.
QString loadModbusAccess(const QString &path, const ModbusFileFormat &format, RuleGrid &read, RuleGrid &write,
                         QString *truncated = nullptr, QByteArray *digest = nullptr);

// The exact bytes the editor writes for the rules in use of both tables.
QByteArray modbusAccessBytes(const ModbusFileFormat &format, const RuleGrid &read, const RuleGrid &write);
// Writes the file atomically; "" or the error text (the old file intact).
QString saveModbusAccess(const QString &path, const ModbusFileFormat &format, const RuleGrid &read,
                           const RuleGrid &write);

// The slave address check: three dot-separated parts and the rest of the
// text, each converting to 0 .. 255.
bool Check_IP_Address(const QString &text);

// First failure of the validation, or slot 0 when every rule is valid.
struct ModbusError {
    int slot = 0;   // message slot of the failing check
    int row = 0;    // table row
    int column = 0; // grid column of the cell at fault
    bool write = false;
    QString text; // the whole message as shown
};
ModbusError modbusFirstError(const ModbusFileFormat &format, const RuleGrid &read, const RuleGrid &write,
                               int nByteIn = kModbusNByteIn, int nByteOut = kModbusNByteOut);

// Every failing rule of both tables, read table first, rows in order (the
// first failing check of each rule); the first one is modbusFirstError.
std::vector<ModbusError> modbusAllErrors(const ModbusFileFormat &format, const RuleGrid &read, const RuleGrid &write,
                                           int nByteIn = kModbusNByteIn, int nByteOut = kModbusNByteOut);

// A file of `format` as a table format: the read table is page 0, the write
// table page 1. The load's note (rules that did not fit) is reported first
// by the file check.
std::unique_ptr<TableFormat> modbusAccessFormat(const ModbusFileFormat &format, const QString &fileName,
                                                  int nByteIn = kModbusNByteIn, int nByteOut = kModbusNByteOut);

// A saved file checked as the editor would on OK: the load error, else the
// first validation error, else "".
QString checkModbusAccessFile(const QString &path, const ModbusFileFormat &format);

} // namespace kt
