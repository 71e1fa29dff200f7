/*
 * Creates project folders under Projects_Dir, lists them and reads the active one's name back from
 * its path. A typed name is checked as text first and against the disk second, and the project
 * globals change only once the folder exists, so a refused name leaves the previous project
 * active. Projects_Dir must be set beforehand, since new paths are built by joining to it.
 */
#include "core/ProjectStore.h"

#include "core/UComon.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace kt {

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

QChar asciiUpper(QChar c)
{
    // Small and capital ASCII letters lie 32 apart: "a" (97) becomes "A" (65). Other characters
    // pass unchanged, so "é" and "É" compare as different.
    return (c >= u'a' && c <= u'z') ? QChar(char16_t(c.unicode() - 32)) : c;
}

bool sameTextAscii(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (asciiUpper(a.at(i)) != asciiUpper(b.at(i)))
            return false;
    }
    return true;
}

#ifdef Q_OS_WIN
bool hiddenOrSystem(const QString &path)
{
    const DWORD attrs = GetFileAttributesW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()));
    // The failure value has all bits set, so it is ruled out before the mask test; otherwise an
    // entry whose attributes cannot be read would count as hidden.
    return attrs != INVALID_FILE_ATTRIBUTES && (attrs & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
}
#endif

} // namespace

bool isSafeProjectName(const QString &name)
{
    if (name == u"." || name == u"..")
        return false;
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(QChar(0)))
        return false;
    // Also refuses forms such as "C:work", which name a drive without being an absolute path.
    if (name.size() >= 2 && isAsciiLetter(name.at(0)) && name.at(1) == u':')
        return false;
    return !QDir::isAbsolutePath(name);
}

int createProject(const QString &name)
{
    if (name.isEmpty())
        return 107;
    if (!isSafeProjectName(name))
        return 105;
    const QString dir = Projects_Dir + u'/' + name;
    if (QFileInfo(dir).isDir())
        return 106;
    // One level only: a missing Projects_Dir, a name the file system does not
    // accept or an entry of that name that is not a folder all end here.
    if (!QDir().mkdir(dir))
        return 105;
    QDir().mkpath(dir + QStringLiteral("/bin"));
    Project_Name = name;
    Project_Dir = dir;
    // Reads Project_Dir, so it has to follow the assignment above.
    Set_Files();
    return 0;
}

QStringList existingConfigurations(const QString &projectsDir)
{
    QStringList names;
    if (projectsDir.isEmpty())
        return names;
    // No QDir::Hidden: names starting with "." (and, on Windows, entries with
    // the hidden attribute) are not offered.
    QDirIterator it(projectsDir, QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QFileInfo fi = it.nextFileInfo();
#ifdef Q_OS_WIN
        if (hiddenOrSystem(fi.filePath()))
            continue;
#endif
        names.append(fi.fileName());
    }
    return names;
}

int searchName(const QStringList &names, const QString &name)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (sameTextAscii(names.at(i), name))
            return int(i);
    }
    return -1;
}

QString activeProjectFolderName()
{
    if (Project_Dir.isEmpty())
        return QString();
    // The separator belongs to the prefix, so with Projects_Dir "/a/PROJECTS" the path
    // "/a/PROJECTS/demo" gives "demo", while "/a/PROJECTS2/demo" does not match and takes the
    // fallback, its last path component.
    const QString prefix = Projects_Dir + u'/';
    if (Project_Dir.startsWith(prefix))
        return Project_Dir.mid(prefix.size());
    return QFileInfo(Project_Dir).fileName();
}

} // namespace kt
