/*
 * Holds the program's shared state and the functions that fill it: the folder layout, the active
 * project, the saved settings and the interface language, plus checks of typed IP addresses.
 * setProgramFolders gathers facts about the running copy, planFolders turns them into a plan
 * without creating anything, and setFolders stores that plan in the globals. readSettings,
 * writeSettings and Select_Language build their paths from these globals, so the folders must be
 * set before they run. Select_Language in turn works on the Language_Name that readSettings loads.
 */
#include "core/UComon.h"

#include "core/IntText.h"
#include "core/ProductProfile.h"
#include "lang/ULanguage.h"
#include "xml/ProjectXml.h"

#include "KtBuildInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

// The home folder chosen by planFolders, which is not necessarily where the executable lies: with
// --home or in an installed copy the two differ.
QString Exe_Dir;
QString Master_Dir;
QString Projects_Dir;
QString Language_Dir;
QString Shared_Language_Dir;
QString updaterDir;
QString Project_Name;
QString Project_Dir;
QString ParGen_File;
QString DALI_Access_File;
QString CAN_Rec_Frames_File;
QString CAN_Send_Frames_File;
QString ModbusTCPM_SetAccess_File;
QString ModbusM_SetAccess_File;
QString BACnet_Master_Access_File;
QString SNMP_Trap_File;
QString DMX_Default_Values_File;
QString Window_Title;
QString SW_Code;
QString SW_Desc;
// The address and language defaults are repeated in readSettings and resetGlobals, so a changed
// default has to be changed in all three places.
QString Last_IP_Address = QString::fromLatin1(kt::kDefaultIpAddress);
QString Language_Name = QStringLiteral("English");
bool Enable_Internet = false;
bool Enable_Update = false;
bool Enable_Jump_Field_Tables = false;
bool Enable_Double_Click_Auto_Size = false;
qint32 Update_Option = 0;
bool Update_Read_Back = true;
QString EDE_Import_Dir;
QStringList RowClipboard;

namespace kt
{

namespace
{
// Gives one spelling per folder (absolute, "." and ".." folded, no trailing "/") so that folders
// can be compared as plain strings. Symbolic links are not resolved. Callers test for an empty
// path first, because empty means "none" and must not become a folder.
QString cleanDir(const QString &path)
{
    QString dir = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The size test keeps the root "/" from being cut down to an empty text.
    while (dir.size() > 1 && dir.endsWith(u'/'))
        dir.chop(1);
    return dir;
}
} // namespace

// The plan's other members stay empty, which clears Shared_Language_Dir and updaterDir, and
// createHome stays false, so a missing home is not created here.
void setFolders(const QString &home, bool create)
{
    FolderPlan plan;
    plan.home = home;
    setFolders(plan, create);
}

// Pure decision from `in`. For example, a copy in a read-only /opt/kt without --home gets
// userDataDir as home, /opt/kt/LANGUAGE as second language folder and /opt/kt as updater folder.
FolderPlan planFolders(const FolderInputs &in)
{
    FolderPlan p;
    const bool installed = !in.installPrefix.isEmpty();
    // An installed copy uses the per-user folder even when its own folder happens to be writable,
    // as it is for an administrator.
    const bool perUser = installed || !in.exeDirWritable;
    if (!in.home.isEmpty()) {
        // createHome stays false for a --home folder: only the per-user folder is made together
        // with its parents.
        p.home = in.home;
    } else if (perUser) {
        p.home = in.userDataDir;
        p.createHome = true;
    } else {
        p.home = in.exeDir;
    }
    if (installed) {
        p.sharedLanguageDir = in.installPrefix + QStringLiteral("/" KT_INSTALL_LANGUAGEDIR);
        p.updaterDir = in.installPrefix + QStringLiteral("/" KT_INSTALL_UPDATERDIR);
    } else if (perUser) {
        p.sharedLanguageDir = in.exeDir + QStringLiteral("/LANGUAGE");
        // The cleaned paths are compared so that a --home naming the executable's own folder in
        // another spelling counts as no separate home. Both members then stay empty and everything
        // comes from the home.
        p.updaterDir = in.exeDir;
    } else if (!in.home.isEmpty() && cleanDir(in.home) != cleanDir(in.exeDir)) {
        p.sharedLanguageDir = in.exeDir + QStringLiteral("/LANGUAGE");
        if (!in.homeHasUpdater)
            p.updaterDir = in.exeDir;
    }
    return p;
}

QString updaterIn(const QString &dir)
{
#ifdef Q_OS_WIN
    return dir + QStringLiteral("/Ethernet_Update.exe");
#else
    return dir + QStringLiteral("/Ethernet_Update");
#endif
}

// Works backwards from the executable: /usr/bin gives the prefix /usr, accepted only if the
// language folder exists below it. That second test keeps an unrelated folder that is merely
// called "bin" from passing as an installation.
QString installedPrefix(const QString &exeDir)
{
    const QString dir = cleanDir(exeDir);
    const QString bin = QStringLiteral("/" KT_INSTALL_BINDIR);
    if (!dir.endsWith(bin))
        return QString();
    const QString prefix = dir.left(dir.size() - bin.size());
    if (!QFileInfo(prefix + QStringLiteral("/" KT_INSTALL_LANGUAGEDIR)).isDir())
        return QString();
    // An executable in /bin leaves an empty prefix, but empty means "not installed" to the
    // callers, so the root is returned as "/".
    return prefix.isEmpty() ? QStringLiteral("/") : prefix;
}

QString userDataDir()
{
    // Named after the product rather than the running program, so that the
    // configurator and kt40318-cli share one folder.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' + profile().swCode;
}

void setFolders(const FolderPlan &plan, bool create)
{
    // Must come first, since the three folders below and settingsFile are derived from Exe_Dir.
    Exe_Dir = cleanDir(plan.home);
    Master_Dir = Exe_Dir + QStringLiteral("/MASTER");
    Projects_Dir = Exe_Dir + QStringLiteral("/PROJECTS");
    Language_Dir = Exe_Dir + QStringLiteral("/LANGUAGE");
    Shared_Language_Dir = plan.sharedLanguageDir.isEmpty() ? QString() : cleanDir(plan.sharedLanguageDir);
    updaterDir = plan.updaterDir.isEmpty() ? QString() : cleanDir(plan.updaterDir);
    // The home has to exist before the loop, because mkdir makes a single level and would fail
    // below a missing parent.
    if (create && plan.createHome && !QFileInfo(Exe_Dir).isDir())
        QDir().mkpath(Exe_Dir);
    for (const QString &d : {Master_Dir, Projects_Dir, Language_Dir}) {
        if (create && !QFileInfo(d).isDir())
            QDir().mkdir(d); // one level; a failure shows later where the folder is needed
    }
}

// Needs an existing QCoreApplication, which supplies the executable's folder. This is the step
// that looks at the real system; the choice itself is left to planFolders.
void setProgramFolders(const QString &home, bool create)
{
    FolderInputs in;
    in.exeDir = QCoreApplication::applicationDirPath();
    in.installPrefix = installedPrefix(in.exeDir);
    in.exeDirWritable = QFileInfo(in.exeDir).isWritable();
    in.home = home;
    in.homeHasUpdater = !home.isEmpty() && QFileInfo(updaterIn(home)).isFile();
    in.userDataDir = userDataDir();
    setFolders(planFolders(in), create);
}

QStringList languageDirs()
{
    QStringList dirs{Language_Dir};
    // setFolders has cleaned both paths, so comparing strings is enough to avoid searching the
    // same folder twice.
    if (!Shared_Language_Dir.isEmpty() && Shared_Language_Dir != Language_Dir)
        dirs.append(Shared_Language_Dir);
    return dirs;
}

QString settingsFile()
{
    return Exe_Dir + QStringLiteral("/Marqueline.xml");
}

// Restores the name of the last project but leaves Project_Dir empty, so no project counts as open
// afterwards.
void readSettings()
{
    // Defaults go in before the file is opened, so each early return below leaves a complete set
    // of settings.
    Project_Name.clear();
    Project_Dir.clear();
    Last_IP_Address = QString::fromLatin1(kDefaultIpAddress);
    Language_Name = QStringLiteral("English");
    Enable_Internet = Enable_Update = Enable_Jump_Field_Tables = Enable_Double_Click_Auto_Size = false;

    pugi::xml_document doc;
    const xml::LoadResult r = xml::load(doc, settingsFile());
    if (!r.ok)
        return;
    const pugi::xml_node root = xml::container(doc);
    if (!root)
        return;
    // `def` is used only when the element is missing; an element that is present supplies its own
    // text.
    auto value = [&](const char *group, const char *name, const QString &def) {
        const pugi::xml_node g = xml::child(root, group);
        const pugi::xml_node e = xml::child(g, name);
        return e ? xml::text(e) : def;
    };
    Project_Name = value("lastproj", "projectname", QString());
    Last_IP_Address = value("lastipadd", "ipaddress", QString::fromLatin1(kDefaultIpAddress));
    Language_Name = value("lastlang", "language", QStringLiteral("English"));
    // Only the exact text "1" switches an option on; a missing element or a text such as "true"
    // leaves it off.
    auto flag = [&](const char *name) { return value("lastinternet", name, QString()) == u"1"; };
    Enable_Internet = flag("enable_internet");
    Enable_Update = flag("enable_update");
    Enable_Jump_Field_Tables = flag("enable_jump_field_tables");
    Enable_Double_Click_Auto_Size = flag("Double_Click_Auto_Size");
}

// Group and element names must match those read by readSettings, including
// "Double_Click_Auto_Size", which lacks the "Enable_" of its global. Project_Dir is not stored.
QString writeSettings()
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Conf_Settings");
    xml::addTextChild(root.append_child("lastproj"), "projectname", Project_Name);
    xml::addTextChild(root.append_child("lastipadd"), "ipaddress", Last_IP_Address);
    xml::addTextChild(root.append_child("lastlang"), "language", Language_Name);
    pugi::xml_node flags = root.append_child("lastinternet");
    auto bit = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    xml::addTextChild(flags, "enable_internet", bit(Enable_Internet));
    xml::addTextChild(flags, "enable_update", bit(Enable_Update));
    xml::addTextChild(flags, "enable_jump_field_tables", bit(Enable_Jump_Field_Tables));
    xml::addTextChild(flags, "Double_Click_Auto_Size", bit(Enable_Double_Click_Auto_Size));
    return xml::save(doc, settingsFile());
}

QString projectFile(const QString &name)
{
    return Project_Dir + u'/' + name;
}

// The paths are copies made from the current Project_Dir and do not follow it, so this has to be
// called again whenever Project_Dir changes.
void Set_Files()
{
    ParGen_File = projectFile(QStringLiteral("ParGen.xml"));
    DALI_Access_File = projectFile(QStringLiteral("DALI_Access.xml"));
    CAN_Rec_Frames_File = projectFile(QStringLiteral("CAN_Rec_Frames.xml"));
    CAN_Send_Frames_File = projectFile(QStringLiteral("CAN_Send_Frames.xml"));
    ModbusTCPM_SetAccess_File = projectFile(QStringLiteral("ModbusTCPM_SetAccess.xml"));
    ModbusM_SetAccess_File = projectFile(QStringLiteral("ModbusM_SetAccess.xml"));
    BACnet_Master_Access_File = projectFile(QStringLiteral("BACnet_Master_Access.xml"));
    SNMP_Trap_File = projectFile(QStringLiteral("SNMP_Trap.xml"));
    DMX_Default_Values_File = projectFile(QStringLiteral("DMX_Default_Values.xml"));
}

// `parts` is filled only on success and is empty after a failure. The text " 10. 0.0.5" gives
// "10", "0", "0", "5".
bool Split_IP_Text(const QString &text, QStringList &parts)
{
    parts.clear();
    QString rest = text.trimmed();
    QStringList out;
    for (int i = 0; i < 3; ++i) {
        const qsizetype dot = rest.indexOf(u'.');
        if (dot < 0)
            return false;
        out << rest.left(dot).trimmed();
        rest = rest.mid(dot + 1);
    }
    out << rest.trimmed();
    for (const QString &p : out) {
        // 1000 is the fallback for a text that does not convert; it lies above 255, so the range
        // test refuses it too.
        const qint32 v = textToInt(p, 1000);
        if (v < 0 || v > 255)
            return false;
    }
    parts = out;
    return true;
}

namespace
{
// A text that is no integer gives no value and counts as out of range.
bool inRange(const QString &text, qint32 lo, qint32 hi)
{
    const auto v = parseInt(text);
    return v && *v >= lo && *v <= hi;
}
} // namespace

bool Parse_IP_Address(const QString &text)
{
    QStringView rest(text);
    for (int i = 0; i < 4; ++i) {
        // The fourth round has no dot to look for and takes all that is left: "1.2.3" fails for
        // want of a third dot, and "1.2.3.4.5" leaves "4.5" as its last part.
        QStringView part = rest;
        if (i < 3) {
            const qsizetype dot = rest.indexOf(u'.');
            if (dot < 0)
                return false;
            part = rest.first(dot);
            rest = rest.sliced(dot + 1);
        }
        // Decimal only: the hexadecimal forms of the integer rule ("$FF",
        // "0x1") are no address octets.
        if (part.contains(u'$') || part.contains(u'x') || part.contains(u'X') || !inRange(part.toString(), 0, 255))
            return false;
    }
    return true;
}

bool Parse_IP_Port(const QString &text)
{
    const QStringList hostPort = text.split(u':');
    if (hostPort.size() != 2)
        return false;
    const QStringList octets = hostPort.at(0).split(u'.');
    if (octets.size() != 4)
        return false;
    for (const QString &o : octets)
        if (!inRange(o.trimmed(), 0, 255))
            return false;
    return inRange(hostPort.at(1).trimmed(), 0, 65535);
}

// The values must stay equal to the initial ones at the definitions above.
void resetGlobals()
{
    Project_Name.clear();
    Project_Dir.clear();
    Last_IP_Address = QString::fromLatin1(kDefaultIpAddress);
    Language_Name = QStringLiteral("English");
    Enable_Internet = Enable_Update = Enable_Jump_Field_Tables = Enable_Double_Click_Auto_Size = false;
    Update_Option = 0;
    Update_Read_Back = true;
    EDE_Import_Dir.clear();
    RowClipboard.clear();
}

} // namespace kt

namespace
{
// The language file of that name in the first language folder holding one.
QString findLanguageFile(const QString &fileName)
{
    for (const QString &dir : kt::languageDirs()) {
        const QString path = dir + u'/' + fileName;
        // isFile makes a folder that happens to bear the file's name be passed over, so the search
        // goes on to the next folder.
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}
} // namespace

void Select_Language()
{
    // The built-in texts come first, so the interface has its texts even when no language file is
    // found.
    Build_UiStrings();
    // A name is a file of the LANGUAGE folder, never a path: one holding a
    // folder separator, a drive colon or ".." is unknown.
    const bool plainName = !Language_Name.isEmpty() && !Language_Name.contains(u'/') &&
                           !Language_Name.contains(u'\\') && !Language_Name.contains(u':') &&
                           !Language_Name.contains(QStringLiteral(".."));
    const QString file = plainName ? findLanguageFile(Language_Name + QStringLiteral(".lng")) : QString();
    if (!file.isEmpty()) {
        Load_Language_File(file);
        return;
    }
    // The global itself is changed, so the next writeSettings stores "English" in place of the
    // name that could not be used.
    Language_Name = QStringLiteral("English");
    const QString english = findLanguageFile(QStringLiteral("English.lng"));
    if (!english.isEmpty())
        Load_Language_File(english);
}
