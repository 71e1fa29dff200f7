/*
 * Lists language files, divides them into pages and finds their flag bitmaps. The single-folder
 * languageFiles passes each match through takenAsLanguageFile and returns sorted bare names; the
 * overload for several folders merges those lists. languageOfFile cuts such a name down to the
 * language name, the form flagFiles builds its bitmap names from. Nothing is cached, so every call
 * looks at the disk again.
 */
#include "core/LanguageList.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <sys/stat.h>
#endif

namespace kt {

namespace {

bool takenAsLanguageFile(const QString &path)
{
#ifdef Q_OS_WIN
    const DWORD attrs = GetFileAttributesW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()));
    if (attrs == INVALID_FILE_ATTRIBUTES)
        return false;
    const DWORD allowed = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_HIDDEN
                          | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_SPARSE_FILE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    // One attribute outside the list is enough to refuse the entry, which rules out directories,
    // read-only files and reparse points.
    return (attrs & ~allowed) == 0;
#else
    struct stat st;
    // lstat describes a link itself instead of its target, so links fail the S_ISREG test.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    // The owner's write bit plays the read-only attribute: checked on the
    // mode itself, since an access test says "writable" to the superuser.
    return S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) != 0;
#endif
}

void sortLanguageFiles(QStringList &files)
{
    std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        // Names differing only in case fall back to an exact comparison, which keeps their order
        // the same on every run.
        return c != 0 ? c < 0 : a < b;
    });
}

} // namespace

QStringList languageFiles(const QString &dir)
{
    QStringList files;
    if (dir.isEmpty())
        return files;
    // The filter is deliberately wide; takenAsLanguageFile makes the real choice. Subfolders are
    // not searched.
    QDir::Filters filters = QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
#ifndef Q_OS_WIN
    filters |= QDir::CaseSensitive;
#endif
    QDirIterator it(dir, {QStringLiteral("*.lng")}, filters);
    while (it.hasNext()) {
        const QString path = it.next();
        if (takenAsLanguageFile(path))
            files.append(it.fileName());
    }
    sortLanguageFiles(files);
    return files;
}

QStringList languageFiles(const QStringList &dirs)
{
    QStringList files;
    for (const QString &dir : dirs) {
        for (const QString &name : languageFiles(dir)) {
            if (!files.contains(name))
                files.append(name);
        }
    }
    // Each folder's list is sorted, but joined end to end they are not.
    sortLanguageFiles(files);
    return files;
}

QString languageOfFile(const QString &fileName)
{
    // The clamp matters because left() with a negative length returns the whole string; names
    // under four characters give an empty one.
    return fileName.left(qMax<qsizetype>(0, fileName.size() - 4));
}

// For 14 languages, page 3 of 3 starts at index 12 and shows 2. A page past the end shows 0.
LanguagePage languagePage(int count, int page)
{
    LanguagePage p;
    count = qMax(0, count);
    p.pageCount = (count + kLanguagesPerPage - 1) / kLanguagesPerPage;
    p.first = (page - 1) * kLanguagesPerPage;
    p.shown = qBound(0, count - p.first, kLanguagesPerPage);
    p.prevVisible = page > 1;
    // Hidden on the last page, and also when there is no page at all: "Next"
    // would have nowhere to go.
    p.nextVisible = page < p.pageCount;
    return p;
}

QStringList flagFiles(const QString &dir, const QString &language)
{
    QStringList out;
    for (const QString &name : {language + QStringLiteral(".bmp"), QStringLiteral("DefaultFlag.bmp")}) {
        const QString path = dir + u'/' + name;
        if (QFileInfo(path).isFile())
            out.append(path);
    }
    return out;
}

QStringList flagFiles(const QStringList &dirs, const QString &language)
{
    QStringList out;
    // Names form the outer loop, so a language's own flag in the last folder still precedes a
    // default flag in the first.
    for (const QString &name : {language + QStringLiteral(".bmp"), QStringLiteral("DefaultFlag.bmp")}) {
        for (const QString &dir : dirs) {
            const QString path = dir + u'/' + name;
            if (QFileInfo(path).isFile())
                out.append(path);
        }
    }
    return out;
}

} // namespace kt
