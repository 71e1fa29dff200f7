#pragma once
// Reading of BACnet EDE files: a semicolon-separated text with a few header
// lines, a "# mandatory ..." line, one line of column titles and then one line
// per object. Only the object types the BACnet access table can use are kept.
//
// Files come from many tools: UTF-8 with or without a byte-order mark,
// UTF-16 with a mark, or the Windows ANSI code page (1252); lines end in
// CR LF, LF or CR. Whatever the bytes, reading never fails hard: the result is
// the objects that could be read (possibly none) and a status saying why.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace kt
{

// One object line of an EDE file. Text fields are trimmed; numbers that are
// not numbers are -1.
struct TBACnet_Var {
    QString keyname;                 // column 1
    qint32 device_obj_instance = -1; // column 2
    QString object_name;             // column 3
    qint32 object_type = -1;         // column 4
    qint32 object_instance = -1;     // column 5
    QString description;             // column 6
    QString present_value_default;   // column 7
    QString min_present_value;       // column 8
    QString max_present_value;       // column 9
    bool commandable = false;        // column 10 ("settable") is "Y"
    bool support_COV = false;        // column 11 is "Y"
    QString hi_limit;                // column 12
    QString low_limit;               // column 13
    QString stete_text_reference;    // column 14
    QString unit_code;               // column 15
    QString vendor_specific_address; // column 16: the rest of the line
    // Chosen in the import dialog.
    bool import = false;
    bool read = false;
    bool write = false;
};

// EDE object types kept by the import (inputs, outputs and values of the
// analog, binary and multi-state kinds, life safety point and zone,
// accumulator, integer, large analog and positive integer values).
bool edeTypeRetained(qint32 objectType);

enum class EDE_Status {
    Ok,       // header found; `vars` holds the retained objects (maybe none)
    NoHeader, // no "mandatory" header line: nothing read
    Missing,  // the file does not exist or cannot be opened
    TooLarge, // larger than kEdeMaxFileBytes: not read
    NotText,  // holds NUL bytes outside a UTF-16 text: not an EDE file
};

// Largest file read. Real EDE files stay well under a few megabytes (a device
// of 50000 objects is about 8 MB); the limit keeps a wrong file chosen by
// mistake from tying up the dialog and hundreds of megabytes of memory.
inline constexpr qint64 kEdeMaxFileBytes = 16 * 1024 * 1024;

// What the user chose in the import dialog: the objects with their import,
// read and write flags, and the typed address of the BACnet device.
struct EDE_Import_Choice {
    std::vector<TBACnet_Var> vars;
    QString address;
};

struct EDE_Load_Result {
    EDE_Status status = EDE_Status::Missing;
    std::vector<TBACnet_Var> vars;
    int firstObjectLine = 0; // 1-based line number where objects start (0: none)
    int droppedLines = 0;    // object lines not kept (type missing or not retained)
};

// Splits one object line (already trimmed) into its object; the object's
// import flags are set as a freshly read object starts: import and read
// true, write equal to commandable.
TBACnet_Var edeParseLine(QStringView line);

// The 1-based line number where the objects start, or 0 when the file has no
// "mandatory" header line: a line that, trimmed, begins with "#" followed
// (blanks allowed) by "mandatory" as written, in lower case.
int edeFirstObjectLine(const QStringList &lines);

EDE_Load_Result loadEdeBytes(const QByteArray &bytes);
EDE_Load_Result Load_EDE_File(const QString &path);

// Check of the device address typed in the import dialog for a BACnet type:
// 0 an IPv4 address, 1 a slave ID 0 .. 254, other types anything. Returns the
// slot of the error message (1616, 1617) or 0.
int edeAddressErrorSlot(int bacnetType, const QString &address);

} // namespace kt
