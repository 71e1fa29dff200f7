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
// Second place searched for language files and flags after Language_Dir (the
// installed or read-only program's own LANGUAGE); empty when there is none.
extern QString Shared_Language_Dir;
// Folder of the updater program; empty means Exe_Dir.
extern QString updaterDir;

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

// Build_UiStrings, then the language file of Language_Name; a missing file,
// or a name holding "/", "\\", ":" or ".." (a path, not a name of the
// LANGUAGE folder), makes Language_Name "English" and uses English.lng when
// present. Each file is looked for in Language_Dir first, then in
// Shared_Language_Dir.
void Select_Language();

namespace kt
{

// Default device address of a new installation.
inline constexpr const char *kDefaultIpAddress = "192.168.2.205";

// Sets Exe_Dir to `home` (no trailing separator) and derives the three
// folders; with `create` (a tool that only reads passes false), creates
// each missing one as a single level, silently. No second
// language folder; the updater is looked for in Exe_Dir.
void setFolders(const QString &home, bool create = true);

// Where the program keeps its files. The folder playing the program folder's
// role ("home": MASTER, PROJECTS, LANGUAGE, Marqueline.xml, the updater job)
// is the executable's own folder in the build tree or a portable copy, and
// the per-user data folder when the program runs from an installed prefix or
// from a folder it may not write. A --home DIR always wins.
struct FolderInputs {
    QString exeDir;        // folder of the executable
    QString installPrefix; // prefix of the installed copy holding it, empty when not installed
    bool exeDirWritable = true;
    QString home;                // --home DIR, empty when not given
    QString userDataDir;         // per-user data folder (userDataDir)
    bool homeHasUpdater = false; // the updater program is in the --home DIR
};
struct FolderPlan {
    QString home;              // becomes Exe_Dir
    bool createHome = false;   // home is created with its parents when missing
    QString sharedLanguageDir; // becomes Shared_Language_Dir
    QString updaterDir;        // becomes updaterDir (empty: the home)
};
// The decision alone, from its inputs:
// - installed: home = --home or userDataDir (created); languages also from
//   <prefix>/share/kt40318/LANGUAGE; updater in <prefix>/libexec/kt40318;
// - not installed, folder not writable: home = --home or userDataDir
//   (created); languages also from <exeDir>/LANGUAGE; updater in exeDir;
// - not installed, writable: home = --home or exeDir; with a --home DIR
//   other than exeDir, languages also from <exeDir>/LANGUAGE and the updater
//   from exeDir unless DIR holds one (a first run in an empty DIR finds the
//   program's languages and updater, as an installed one does); without
//   --home nothing else.
FolderPlan planFolders(const FolderInputs &in);

// The updater program's path in `dir`.
QString updaterIn(const QString &dir);

// Prefix of the installed layout holding `exeDir`: exeDir is <prefix>/bin and
// <prefix>/share/kt40318/LANGUAGE is a folder. Empty otherwise.
QString installedPrefix(const QString &exeDir);

// The per-user data folder, e.g. ~/.local/share/KT40318 (the application
// data location of the product, the same for both programs).
QString userDataDir();

// Applies a plan: Exe_Dir and the three folders as setFolders(home) does,
// plus Shared_Language_Dir and updaterDir. A home to create is made with its
// parents; the three folders as one level each. Failures are silent here and
// show where a folder is needed.
void setFolders(const FolderPlan &plan, bool create = true);

// Plans and applies the folders of the running program: its executable's
// folder, the installed prefix found there, whether that folder is writable,
// `home` (--home DIR, or empty) and userDataDir().
void setProgramFolders(const QString &home, bool create = true);

// Folders searched for language files and flags, in order: Language_Dir,
// then Shared_Language_Dir when set. A file in the first wins.
QStringList languageDirs();

// Path of the settings file beside the executable.
QString settingsFile();

// Reads Marqueline.xml into the settings globals, with every default and
// fallback. Never fails: a missing or unreadable file gives the defaults.
void readSettings();

// Writes Marqueline.xml from the globals (atomically). Returns an empty string
// on success or the error text.
QString writeSettings();

// Full path of a file inside the active project folder.
QString projectFile(const QString &name);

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
void resetGlobals();

} // namespace kt
