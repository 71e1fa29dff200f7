#pragma once
// The cycle every table editor runs over its table format, written once:
// showing loads the file (an unreadable file is reported and the editor
// closes untouched; notes are shown as warnings), OK shows the first problem
// or writes the whole file, reporting a failed write.

#include "editor/TableFormat.h"

namespace kt
{

// Reports a load: the error (returns false: the editor should close), or
// each note as a warning (returns true).
bool reportTableLoad(const TableResult &loaded);
// Loads `path` into `pages`. Returns false when the file cannot be read:
// the error was shown and the editor should close.
bool loadTablePages(const TableFormat &format, const QString &path, TablePages &pages);
// The check of OK (Controllo_dati): shows the first problem and returns
// false, or returns true when the table may be saved.
bool checkTablePages(const TableFormat &format, const TablePages &pages);
// Before OK writes a table only down to an empty key cell: asks, for each
// table with rules below that row, whether to save anyway ("3 rules below
// the empty row 2 will not be saved (rows 4 .. 6). Save anyway?"), with No as
// the default button. Returns false at the first No: the editor stays open.
bool confirmDroppedRules(const TableFormat &format, const TablePages &pages);
// Writes the file; shows the error and returns false when it fails.
bool saveTablePages(const TableFormat &format, const QString &path, const TablePages &pages);
// OK's write over a file the editor loaded when its bytes had the digest
// `loaded` (fileDigest): the file's lock is held from the comparison to the
// write, and when another program changed the file meanwhile the user is
// asked whether to overwrite it (No keeps the editor open, nothing written).
bool saveTablePagesOver(const TableFormat &format, const QString &path, const TablePages &pages,
                        const QByteArray &loaded);

} // namespace kt
