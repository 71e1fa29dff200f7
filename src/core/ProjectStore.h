#pragma once
// The project store as the new and open dialogs see it: creating a project
// folder inside Projects_Dir from a typed name, and listing the existing
// project folders.

#include <QString>
#include <QStringList>

namespace kt {

// True when `name` can only ever mean one folder directly inside
// Projects_Dir: not absolute, no "/" or "\", no drive prefix ("C:"), not "."
// or "..", no NUL character. Blanks, accents and any other letters are fine.
bool isSafeProjectName(const QString &name);

// Creates the project `name` (taken exactly as typed) and makes it the active
// project: the folder with an empty "bin" inside, Project_Name, Project_Dir
// and the file paths. Returns 0 on success, otherwise the text slot of the
// refusal, tested in this order: 107 empty name; 105 a name that would reach
// outside Projects_Dir; 106 the folder already exists; 105 the file system
// refuses the folder. Nothing changes when it refuses.
int createProject(const QString &name);

// Names of the project folders inside `projectsDir`, in the order the file
// system returns them. Hidden entries (and, on Windows, system entries) and
// files are left out. A folder that cannot be read gives an empty list.
QStringList existingConfigurations(const QString &projectsDir);

// Index of the first entry equal to `name` without regard to the case of the
// ASCII letters, or -1.
int searchName(const QStringList &names, const QString &name);

// Name of the active project as read from Project_Dir (empty when none).
QString activeProjectFolderName();

} // namespace kt
