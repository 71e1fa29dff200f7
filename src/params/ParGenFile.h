#pragma once
// ParGen.xml: the project's general communication parameters.
//
// File form: root element Par_Gen first, then the top-level comment
// "SW_VERSION = 1.000", no declaration. Par_Gen holds 17 leaf elements in a
// fixed order. Octets and the console port are kept as the exact text the
// user typed; flags are "1"/"0"; CAN_BAUDRATE is the decimal list position.
//
// Readers take the first top-level node as the container whatever its name,
// and look every element up by name on its own (first match), giving a
// missing element its own default. Two readers exist with different
// defaults: the editor's (texts as typed) and the image compiler's
// (integers, gateway forced to 255.255.255.255 unless enabled).

#include <QByteArray>
#include <QString>

#include <array>

namespace kt {

// The CAN bit-rate list: position = stored index.
inline constexpr int kCanBaudCount = 10;
inline constexpr int kCanBaudDefaultIndex = 9; // 1000K
// Label shown for a list position (0 .. 9); empty outside.
QString canBaudLabel(int index);
// Bit rate in bit/s for a stored index; any index outside 0 .. 9, negative
// ones included, gives 1000000.
quint32 canBaudRate(qint32 index);

// ---------------------------------------------------------------------------
// The editor's view of the file: the 17 values as the dialog holds them.
// A default-constructed record holds the dialog's defaults.
struct ParGen_Record {
    std::array<QString, 4> MTCPs_IP{QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("0"),
                                     QStringLiteral("10")};
    std::array<QString, 4> MTCPs_SUB{QStringLiteral("255"), QStringLiteral("255"), QStringLiteral("255"),
                                      QStringLiteral("0")};
    bool MTCPs_EN_GAT = false;
    std::array<QString, 4> MTCPs_GAT{QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("0"),
                                      QStringLiteral("1")};
    // Selected list position. Any value is kept as it is: the dialog shows no
    // selection for values outside 0 .. 9 and then saves -1.
    qint32 CAN_BAUDRATE = kCanBaudDefaultIndex;
    QString DALI_CONSOLE_PORT = QStringLiteral("10001");
    bool DALI_DISABLE_SCAN = false;
    bool DALI_ENABLE_DALI_2 = false;

    bool operator==(const ParGen_Record &) const = default;
};

// Reads the file for the editor. A missing file gives a default record and
// an empty result. A file that exists but cannot be read or is not
// well-formed XML returns the error text (naming the file and the reason)
// and leaves `out` untouched. Otherwise `out` is replaced by what the file
// holds, each missing element taking its default.
QString loadParGen(const QString &path, ParGen_Record &out);

// The exact bytes the editor writes for a record.
QByteArray parGenBytes(const ParGen_Record &rec);

// Writes the file atomically. Returns "" or the error text; on failure the
// previous file is intact.
QString saveParGen(const QString &path, const ParGen_Record &rec);

// Validation of the editor's OK, 13 checks in order, stopping at the first
// failure. Returns the UiStrings slot of the first failing check, or 0 when
// everything is valid.
int parGenFirstErrorSlot(const ParGen_Record &rec);
// Same, as the text the editor shows ("" when valid).
QString parGenFirstError(const ParGen_Record &rec);

// Check of a saved file as the editor would do on OK: the load error of a
// malformed file, else the first validation error, else "".
QString checkParGenFile(const QString &path);

// ---------------------------------------------------------------------------
// The image compiler's view of the same file.
struct ParGen_Compile_Values {
    // Integers as converted, each with its element's fallback (the compiler
    // stores the low 8 bits of an octet and the low 16 bits of the port).
    std::array<qint32, 4> IP{192, 168, 0, 10};
    std::array<qint32, 4> Subnet{255, 255, 255, 0};
    // 255.255.255.255 unless MTCPs_EN_GAT is exactly "1".
    std::array<qint32, 4> Gateway{255, 255, 255, 255};
    quint32 CAN_Baud_Rate = 1000000; // bit/s, already mapped through the list
    qint32 DALI_Console_Port = 10001;
    bool DALI_Disable_Scan = false; // parameter block option bit 16
    bool DALI_Enable_DALI_2 = false; // parameter block option bit 17
};

// An element of the file as read: whether it is there, and its text.
struct ParGen_Element {
    bool found = false;
    QString text;
};

struct ParGen_Compile_Read {
    // False when the file does not exist: the compiler then takes nothing
    // from it and `values` must not be used.
    bool exists = false;
    // Set when the file exists but cannot be read or is not well-formed XML;
    // the compile is aborted with this text.
    QString error;
    ParGen_Compile_Values values;
    // The same reading as the editor takes it (loadParGen), for whoever
    // reports on the file the compile read.
    ParGen_Record record;
    // The elements the sibling products' editors take from the file (their
    // table's type and size), from the same reading.
    ParGen_Element BACnet_Type, DMX_Num_Channels;
};

ParGen_Compile_Read readParGenForCompile(const QString &path);

} // namespace kt
