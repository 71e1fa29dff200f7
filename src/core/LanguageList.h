#pragma once
// The languages offered by the software options: the language files found in
// Language_Dir, their pages of six, and the flag shown for each.

#include <QString>
#include <QStringList>

namespace kt {

inline constexpr int kLanguagesPerPage = 6;

// File names (with extension) of the language files in `dir`, sorted without
// regard to letter case. Only plain files are taken: on Windows a file whose
// attributes are all among archive, normal, hidden, system, sparse and
// not-content-indexed; elsewhere a regular file (not a link, folder, pipe or
// device) whose owner may write it. On Windows "*.lng" matches in any letter
// case; elsewhere the extension must be ".lng" exactly, the name the language
// choice looks for.
QStringList languageFiles(const QString &dir);
// The same over several folders: a name found in an earlier folder hides the
// file of the same name in a later one; one sorted list.
QStringList languageFiles(const QStringList &dirs);

// Language name of a file name: the name without its last four characters.
QString languageOfFile(const QString &fileName);

// One page of the language slots, pages counted from 1.
struct LanguagePage {
    int pageCount = 0;   // (count + 5) / 6
    int first = 0;       // index of the page's first language in the list
    int shown = 0;       // languages on this page, 0 .. 6
    bool prevVisible = false; // not on page 1
    bool nextVisible = false; // only before the last page
};
LanguagePage languagePage(int count, int page);

// Flag bitmaps tried for a language, in order: <name>.bmp, DefaultFlag.bmp
// (only those that exist as files).
QStringList flagFiles(const QString &dir, const QString &language);
// The same over several folders: <name>.bmp in each folder in turn, then
// DefaultFlag.bmp in each folder in turn.
QStringList flagFiles(const QStringList &dirs, const QString &language);

} // namespace kt
