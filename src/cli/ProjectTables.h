#pragma once
// What the table commands (csv, dbc import) share: opening a table of a
// project folder as its editor loads it, reading an input file, and ending
// an import as the editor's OK ends: every problem printed as `check --all`
// prints it (nothing written), or the file rewritten and the summary
// printed.

#include "table/TableNames.h"

#include "xml/AtomicSave.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace kt::cli
{

struct LoadedTable {
    ProjectTable table;
    TablePages pages;               // the file loaded as the editor loads it
    std::unique_ptr<FileLock> lock; // for a change: held from the reading to the writing
};

enum class TableUse { Read, Change };

// Sets up the folders and the language as `check` does, then opens and
// loads the table `name` of `projectDir`; for a change, the file's lock is
// taken before the reading and held until `out` goes (another program's
// save of the file waits, so no change is lost between reading and
// writing). Returns 0, or the exit code after printing why (2: usage,
// unknown table, no project folder; 1: the file cannot be read or locked).
// Notes of the load (rules that did not fit) go to standard error as
// warnings.
int loadProjectTable(const QString &home, const QString &projectDir, const QString &name, LoadedTable &out,
                     TableUse use);

// The editor's check of the pages, then the save. Returns 0 after printing
// `summary`, the file written and the check's warnings as `check --all`
// prints them; 1 after printing the problems or the save error.
int checkAndSave(const LoadedTable &t, const QString &summary);

} // namespace kt::cli
