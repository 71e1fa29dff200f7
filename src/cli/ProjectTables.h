#pragma once
// What the table commands (csv, dbc import) share: opening a table of a
// project folder as its editor loads it, reading an input file, and ending
// an import as the editor's OK ends: every problem printed as `check --all`
// prints it (nothing written), or the file rewritten and the summary
// printed.

#include "table/TableNames.h"

#include <QByteArray>
#include <QString>

namespace kt::cli
{

struct LoadedTable {
    ProjectTable table;
    TablePages pages; // the file loaded as the editor loads it
};

// Sets up the folders and the language as `check` does, then opens and
// loads the table `name` of `projectDir`. Returns 0, or the exit code after
// printing why (2: usage, unknown table, no project folder; 1: the file
// cannot be read). Notes of the load (rules that did not fit) go to
// standard error as warnings.
int loadProjectTable(const QString &home, const QString &projectDir, const QString &name, LoadedTable &out);

// The editor's check of the pages, then the save. Returns 0 after printing
// `summary` and the file written, 1 after printing the problems or the
// save error.
int checkAndSave(const LoadedTable &t, const QString &summary);

} // namespace kt::cli
