// kt40318-cli check [--all] [--home DIR] PROJECT_DIR
// Runs every editor's validation on the files saved in the project folder and
// prints the first error of each, as the editor's window would show it.
// With --all it prints every problem of every file, one per line, then the
// file's warnings:
//   FILE: row R, COLUMN: message          a problem of a rule row
//   FILE: message                         a problem of the whole file
//   FILE: warning: row R, COLUMN: message a warning (never an error)
// The check only reads: it creates no folder and writes no file.
// Exit code 0 when every file passes (warnings alone included), 1 when any
// has an error or the folder holds no project file, 2 on usage.

#include "cli/Commands.h"
#include "core/UComon.h"
#include "lang/ULanguage.h"
#include "report/ProjectCheck.h"

#include <QDir>
#include <QFileInfo>

namespace kt::cli
{

int cmdCheck(QStringList args)
{
    const QString home = takeHome(args);
    const bool all = args.removeAll(QStringLiteral("--all")) > 0;
    if (args.size() != 1) {
        writeErr(QStringLiteral("usage: kt40318-cli check [--all] [--home DIR] PROJECT_DIR\n"));
        return 2;
    }
    const QString projectDir = args.first();
    if (const int rc = openProjectFolder(home, projectDir))
        return rc;

    const std::vector<FileCheckResult> results = checkProjectFiles(Project_Dir, all);
    if (results.empty()) {
        writeErr(
            QStringLiteral("No project file in %1: nothing was checked\n").arg(QDir::toNativeSeparators(Project_Dir)));
        return 1;
    }
    int errors = 0;
    for (const FileCheckResult &r : results) {
        if (r.lines.isEmpty() && r.warnings.isEmpty())
            writeOut(r.file + QStringLiteral(": OK\n"));
        for (const QString &line : r.lines)
            writeOut(line + u'\n');
        for (const QString &line : r.warnings)
            writeOut(line + u'\n');
        errors += int(r.lines.size());
    }
    return errors ? 1 : 0;
}

} // namespace kt::cli
