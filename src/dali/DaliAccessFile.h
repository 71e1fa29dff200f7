#pragma once
// DALI_Access.xml: which of the 64 DALI short addresses are present, plus
// three optional per-device options that only the image compiler reads.
//
// File form: root element DALI_Access first, then the top-level comment
// "SW_VERSION = 1.000", no declaration. The editor writes exactly the 64
// elements DALI_ID_DEVICE_0 .. DALI_ID_DEVICE_63 ("1" or "0"), in order.
// Readers take the first top-level node as the container and look each
// element up by name (first match); comparisons are exact, case and blanks
// count. A missing file means no device present and every option off.

#include "editor/RuleGrid.h"
#include "editor/TableFormat.h"

#include <QByteArray>
#include <QString>

#include <array>

namespace kt
{

inline constexpr int kDaliDevices = 64;

// The selection flags, index = short address (device number).
using DALI_Selection = std::array<bool, kDaliDevices>;

// Texts of the option values as stored in the file.
inline constexpr const char *kDaliDimNormal = "Normal";
inline constexpr const char *kDaliDimStartBreak = "Start Break";
inline constexpr const char *kDaliRecallNone = "None";
inline constexpr const char *kDaliRecallMinMax = "Recall Min-Max Level for Switch";
inline constexpr const char *kDaliRecallOldValue = "Recall Old Value Level for Switch";

// Element name for a device number 0 .. 63 (decimal, no leading zeros).
QString daliDeviceElement(int device);  // DALI_ID_DEVICE_<n>

// ---------------------------------------------------------------------------
// Editor side.

// Reads the selection. A missing file gives all false and "". A file that
// cannot be read or is not well-formed XML returns the error text (naming
// the file and the reason) and leaves `out` untouched. A device is selected
// only when its element's text is exactly "1". `digest`, when given,
// receives the digest (fileDigest) of the bytes read.
QString loadDaliAccess(const QString &path, DALI_Selection &out, QByteArray *digest = nullptr);

// The exact bytes the editor writes: the 64 device elements only (any
// option elements of an earlier file are dropped).
QByteArray daliAccessBytes(const DALI_Selection &selected);

// Writes the file atomically; "" or the error text (old file intact).
QString saveDaliAccess(const QString &path, const DALI_Selection &selected);

// Check of a saved file as the editor would do on OK: any selection is
// valid, so only a file that cannot be loaded gives an error text.
QString checkDaliAccessFile(const QString &path);

// The device table as a table format: one page of 64 device rows (row r is
// device r - 1), columns name, Enable, and the option columns this product
// keeps hidden (address, dimming mode, min-max value, recall level). Any
// selection is valid: only a file that cannot be read gives an error.
enum DALI_Device_Col {
    DALI_ColName = 0,
    DALI_ColEnable,
    DALI_ColAddress,
    DALI_ColDimming,
    DALI_ColMinMax,
    DALI_ColRecall
};
std::vector<ColumnDesc> daliDeviceColumns();
// Every device "N", the options at their defaults, names and titles from the
// current text table.
void daliResetDeviceGrid(RuleGrid &grid);
// Devices whose Enable cell, trimmed and upper-cased, is "Y".
DALI_Selection daliGridSelection(const RuleGrid &grid);
std::unique_ptr<TableFormat> daliAccessFormat();

// The DALI maps export: a header line, then for every selected device in
// order one line with its grid row (device + 1) and the eight byte positions
// a .. a+7 of its data, a growing by 8 per selected device, e.g.
// "1; 0; 1; 2; 3; 4; 5; 6, 7;". Every line ends with CR LF.
QByteArray daliMapsCsv(const DALI_Selection &selected, const QString &headerLine);

// ---------------------------------------------------------------------------
// Image compiler side: everything the DALI table takes from the file.
enum class DALI_Recall { None, MinMax, OldValue };

struct DALI_Device_Read {
    bool used = false;        // DALI_ID_DEVICE_<n> is exactly "1"
    bool startBreak = false;  // ..._DIMMING_MODE is exactly "Start Break"
    bool minMaxValue = false; // ..._MIN_MAN_VALUE is exactly "1"
    // ..._RECALL_LEVEL: MinMax for exactly "Recall Min-Max Level for Switch",
    // else OldValue for exactly "Recall Old Value Level for Switch", else None.
    DALI_Recall recall = DALI_Recall::None;

    bool operator==(const DALI_Device_Read &) const = default;
};

struct DALI_Access_Compile_Read {
    // False when the file does not exist: the table stays all zero.
    bool exists = false;
    // Set when the file exists but cannot be read or is not well-formed XML;
    // the compile is aborted with this text.
    QString error;
    std::array<DALI_Device_Read, kDaliDevices> devices{};
};

DALI_Access_Compile_Read readDaliAccessForCompile(const QString &path);
// The format's file check (checkTableFile) of the file this reading read:
// the one reading serves the compile and the check.
TableResult checkDaliAccessRead(const DALI_Access_Compile_Read &read);

} // namespace kt
