#pragma once

// The check of a whole project folder, as `kt40318-cli check` prints it and
// the commissioning report lists it: every editor's file present in the
// folder, in one fixed order, loaded as its editor loads it.

#include "editor/TableFormat.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace kt
{

struct Compile_Files;

struct FileCheckResult {
    QString file;      // name inside the project folder
    QStringList lines; // "FILE: ..." lines; empty when the file passes
    // With `all`: "FILE: warning: row R, COLUMN: message" lines; warnings
    // never make a file fail.
    QStringList warnings;
};

// First error only (`all` false: at most one line a file, the message the
// editor shows on OK), or every problem of every file (`all` true:
// "FILE: row R, COLUMN: message", or "FILE: message" for the whole file).
// Both come from one check of each file: the first error is the first entry
// of its full list.
// Files missing from the folder are left out; a folder, a device or a broken
// link in a file's place is a file that cannot be read. Only reads.
std::vector<FileCheckResult> checkProjectFiles(const QString &projectDir, bool all);
// The same for the folder the compile's reading `read` read: the files it
// read (all of them without error) are checked from it, not read again.
std::vector<FileCheckResult> checkProjectFiles(const Compile_Files &read, bool all);

// One problem of a table file as `check --all` prints it: "FILE: row R,
// COLUMN: message", or "FILE: message" for the whole file; the column is
// named by its title in `pages`.
QString problemLine(const QString &file, const TablePages &pages, const TableProblem &p);

} // namespace kt
