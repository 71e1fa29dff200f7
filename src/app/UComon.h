#pragma once
// Shared globals of the program: the folders beside the executable, the active
// project and its file paths, the profile texts and the application settings.
// They are plain process-wide values, set on the user-interface thread only.

#include <QString>
#include <QStringList>

// Folders (fixed at start).
extern QString Exe_Dir;
extern QString Master_Dir;
extern QString Projects_Dir;
extern QString Language_Dir;

// Active project; a project is open when Project_Dir is not empty.
extern QString Project_Name;
extern QString Project_Dir;

// Project file paths (Set_Files).
extern QString ParGen_File;
extern QString DALI_Access_File;
extern QString CAN_Rec_Frames_File;
extern QString CAN_Send_Frames_File;
extern QString ModbusTCPM_SetAccess_File;
extern QString ModbusM_SetAccess_File;
extern QString BACnet_Master_Access_File;
extern QString SNMP_Trap_File;
extern QString DMX_Default_Values_File;

// Profile texts.
extern QString Window_Title;
extern QString SW_Code;
extern QString SW_Desc;

// Application settings (Marqueline.xml).
extern QString Last_IP_Address;
extern QString Language_Name;
extern bool Enable_Internet;
extern bool Enable_Update;
extern bool Enable_Jump_Field_Tables;
extern bool Enable_Double_Click_Auto_Size;

// Kept for the current run only.
extern qint32 Update_Option;
extern bool Update_Read_Back;
extern QString EDE_Import_Dir;

// The data cells of the rule row copied last, shared by every rule editor.
extern QStringList RowClipboard;

namespace kt
{

// Default device address of a new installation.
inline constexpr const char *kDefaultIpAddress = "192.168.2.205";

// Sets Exe_Dir to `home` (no trailing separator) and derives the three
// folders; with `create`, creates each missing one as a single level,
// silently (a tool that only reads passes false).
void Set_Folders(const QString &home, bool create = true);

// Path of the settings file beside the executable.
QString Settings_File();

// Reads Marqueline.xml into the settings globals, with every default and
// fallback. Never fails: a missing or unreadable file gives the defaults.
void Read_Settings();

// Writes Marqueline.xml from the globals (atomically). Returns an empty string
// on success or the error text.
QString Write_Settings();

// Full path of a file inside the active project folder.
QString Project_File(const QString &name);

// Sets the nine project file paths from Project_Dir.
void Set_Files();

// Splits a dotted IPv4 text into its four parts (each trimmed, not
// reformatted); fails unless there are three dots and every part converts to
// 0 .. 255.
bool Split_IP_Text(const QString &text, QStringList &parts);

// IPv4 address a.b.c.d: the first three parts end at the next ".", the
// fourth is the rest; each a decimal number 0 .. 255. True when valid.
bool Parse_IP_Address(const QString &text);
// a.b.c.d:port, three "." and one ":", octets 0 .. 255 and the port
// 0 .. 65535, each part trimmed. True when valid.
bool Parse_IP_Port(const QString &text);

// Resets every global to its value before start (used by tests).
void Reset_Globals();

} // namespace kt
