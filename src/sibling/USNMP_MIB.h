#pragma once
// The MIB module of the SNMP converter: the enabled rows of SNMP_Trap.xml
// become named objects (read rows read-only objects and notifications, write
// rows read-write objects), written as a SMIv2 text file with CR LF line ends
// in the 8-bit code page of the platform.
//
// This part needs no window: the export with its file dialog and question
// lives in USNMP_MIB_Export (window layer), the command line calls
// Collect_MIB_Objects and Write_MIB_Text directly.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

// Descriptions of the enabled read and write rows, in row order (empty texts
// allowed). Refilled by every run of Collect_MIB_Objects.
extern QStringList MIB_Read_Names;
extern QStringList MIB_Write_Names;
// Flag k belongs to entry k of MIB_Read_Names, flag 256 + k to entry k of
// MIB_Write_Names: true for an INTEGER object, false for an OCTET STRING.
inline constexpr int kMibFlagsPerList = 256;
extern std::array<bool, 2 * kMibFlagsPerList> MIB_Int_Flags;

// Fills the two lists and the flags from SNMP_Trap_File: without the file the
// 64 + 64 objects of a new table ("lampADV" 0..63 and "lamp" 0..63, all
// INTEGER). Only the first 256 rows of each table are looked at, as the
// editor shows no more; the disabled ones among them count towards the 256
// although they give no object. A description that cannot stand in the MIB
// text (mibTextError) refuses the whole table. Returns "" or the error text
// of a file that cannot be read or used; on error the lists are left empty.
QString Collect_MIB_Objects();

// The complete text of the MIB module for the current lists and flags.
QByteArray MIB_Text();

// Writes MIB_Text to `fileName` atomically, replacing an existing file.
// Returns "" or the error text (the old file stays as it was).
QString Write_MIB_Text(const QString &fileName);

namespace kt
{
// The first enabled row (of the rows Collect_MIB_Objects looks at) whose
// description cannot stand in the MIB text: a quote, a line break, tab or
// other control character, or a character Windows-1252 cannot hold. Returns
// the message naming the file and the row, or "" (also when the file cannot
// be read: that is reported by its loader).
QString mibTextError(const QString &path);

// A file name chosen without an extension gets ".mib"; any other is kept.
QString mibFileName(const QString &chosen);
} // namespace kt
