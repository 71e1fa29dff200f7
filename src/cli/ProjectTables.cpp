/*
 * Loads one table of a project for a command, then checks it and writes it back. loadProjectTable
 * fills a LoadedTable with format, path and pages, and checkAndSave works on that same object,
 * whose lock is still held if it was loaded for a change. Return values serve as exit codes, with
 * 0 for success.
 */
#include "cli/ProjectTables.h"

#include "cli/Commands.h"
#include "core/UComon.h"
#include "lang/ULanguage.h"
#include "report/ProjectCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kt::cli
{

int loadProjectTable(const QString &home, const QString &projectDir, const QString &name, LoadedTable &out,
                     TableUse use)
{
    const TableKind *kind = findTableKind(name);
    if (!kind) {
        writeErr(QStringLiteral("Unknown table '%1'; the tables are: %2\n").arg(name, [] {
            QStringList names;
            for (const TableKind &k : tableKinds())
                names << k.name;
            return names.join(QStringLiteral(", "));
        }()));
        return 2;
    }
    if (const int rc = openProjectFolder(home, projectDir))
        return rc;

    // Reads the global Project_Dir, not the argument, so openProjectFolder has to run first.
    out.table = openProjectTable(*kind, Project_Dir);
    if (!out.table.error.isEmpty()) {
        writeErr(out.table.error + QStringLiteral("\nNothing was written.\n"));
        return 1;
    }
    if (use == TableUse::Change) {
        // Locked before load(), so the pages cannot go stale against another program that takes
        // the lock. The lock belongs to `out` and outlives this call.
        out.lock = std::make_unique<FileLock>(out.table.path);
        if (!out.lock->locked()) {
            writeErr(out.lock->error() + QStringLiteral("\nNothing was written.\n"));
            return 1;
        }
    }
    out.pages = out.table.format->makePages();
    const TableResult loaded = out.table.format->load(out.table.path, out.pages);
    if (loaded.failed()) {
        writeErr(loaded.error + QStringLiteral("\nNothing was written.\n"));
        return 1;
    }
    // Notes do not fail the load: a CAN file of 600 rules fills the 512 rows, is reported here and
    // still returns 0.
    for (const QString &note : loaded.notes)
        writeErr(QStringLiteral("warning: ") + note + u'\n');
    return 0;
}

int checkAndSave(const LoadedTable &t, const QString &summary)
{
    const TableFormat &format = *t.table.format;
    const TableResult checked = format.check(t.pages);
    // One problem is enough to refuse the save, but all are listed, and the file keeps its
    // content.
    if (!checked.problems.empty()) {
        QString out;
        for (const TableProblem &p : checked.problems)
            out += problemLine(format.fileName(), t.pages, p) + u'\n';
        writeOut(out);
        writeErr(QStringLiteral("The editor's check refuses the table: nothing was written.\n"));
        return 1;
    }
    const TableResult saved = format.save(t.table.path, t.pages);
    if (saved.failed()) {
        writeErr(saved.error + u'\n');
        return 1;
    }
    QString out = summary + QStringLiteral("\nWritten: %1\n").arg(QDir::toNativeSeparators(t.table.path));
    // Warnings never block the save; they were found before it and are printed only once it has
    // succeeded.
    for (const TableProblem &p : checked.warnings)
        out += problemLine(format.fileName() + QStringLiteral(": warning"), t.pages, p) + u'\n';
    writeOut(out);
    return 0;
}

} // namespace kt::cli
