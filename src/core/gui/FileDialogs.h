#pragma once
// File dialogs of the program go through here, so tests can choose the file:
// `setNextFile` queues the answer of the next dialog ("" = Cancel) instead of
// showing one.

#include <QString>

class QWidget;

namespace kt
{

// Save dialog opened in `dir` with the name preset; returns the chosen path
// or "" on Cancel.
QString chooseSaveFile(QWidget *parent, const QString &caption, const QString &dir, const QString &presetName,
                       const QString &filter);
// True when `path` may be written: no file is there yet, or the user agrees
// to replace it, No being the default answer (the save dialogs above never
// ask themselves, since a name typed without its extension gets one only
// after the dialog closed).
bool mayReplaceFile(const QString &path);
// Open dialog; returns the chosen path or "" on Cancel.
QString chooseOpenFile(QWidget *parent, const QString &caption, const QString &dir, const QString &filter);

// Folder dialog opened in `dir`; returns the chosen folder or "" on Cancel.
QString chooseFolder(QWidget *parent, const QString &caption, const QString &dir);

// Test hooks: answers for the next dialogs, first in first out. `clearNextFiles`
// in each test's cleanup.
void setNextFile(const QString &path);
void clearNextFiles();
// The arguments of the last dialog asked for (dir, preset name, filter).
struct LastFileDialog {
    QString dir;
    QString presetName;
    QString filter;
};
const LastFileDialog &lastFileDialog();

} // namespace kt
