// kt40318-cli csv export [--home DIR] [--delimiter ;] [--raw] PROJECT_DIR TABLE [FILE]
// kt40318-cli csv import [--home DIR] [--append] PROJECT_DIR TABLE FILE
// kt40318-cli csv --help
// Export writes the rules a table's file holds as CSV text (to FILE, or to
// standard output); a cell a spreadsheet would run as a formula gets a
// leading apostrophe, which import removes again (--raw: every cell exactly
// as the file holds it). FILE is never one of the project's own files.
// Import replaces a table's rows with those of a CSV file (with --append:
// puts them into the rows whose key is empty), then runs the editor's check:
// when OK would refuse the rows, every problem is printed as `check --all`
// prints it, exit 1 and nothing is written; otherwise the project file is
// rewritten as OK writes it and a summary is printed. Exit 0 on success, 1
// when the work fails, 2 on usage.

#include "cli/Commands.h"
#include "cli/ProjectTables.h"
#include "core/ProjectOutput.h"
#include "report/ProjectCheck.h"
#include "table/TableCsv.h"
#include "xml/AtomicSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace kt::cli
{

namespace
{

const char *const kUsage = "usage: kt40318-cli csv export [--home DIR] [--delimiter ;] [--raw] PROJECT_DIR TABLE "
                           "[FILE]\n"
                           "       kt40318-cli csv import [--home DIR] [--append] PROJECT_DIR TABLE FILE\n"
                           "       kt40318-cli csv --help\n";

int usage()
{
    writeErr(QString::fromLatin1(kUsage));
    return 2;
}

int help()
{
    writeOut(QString::fromLatin1(kUsage) + u'\n' + tableKindsHelp());
    return 0;
}

int exportTable(QStringList args, const QString &home)
{
    char delimiter = ',';
    if (const qsizetype i = args.indexOf(QStringLiteral("--delimiter")); i >= 0) {
        if (i + 1 >= args.size())
            return usage();
        const std::optional<char> d = csvDelimiterFromText(args.at(i + 1));
        if (!d) {
            writeErr(QStringLiteral("Unknown delimiter '%1': give , ; or tab\n").arg(args.at(i + 1)));
            return 2;
        }
        delimiter = *d;
        args.remove(i, 2);
    }
    const CsvCells cells = args.removeAll(QStringLiteral("--raw")) > 0 ? CsvCells::Raw : CsvCells::Guarded;
    if (args.size() != 2 && args.size() != 3)
        return usage();
    if (args.size() == 3) {
        if (const QString refusal = refuseProjectOutput(args.at(0), args.at(2)); !refusal.isEmpty()) {
            writeErr(refusal + u'\n');
            return 1;
        }
    }
    LoadedTable t;
    if (const int rc = loadProjectTable(home, args.at(0), args.at(1), t, TableUse::Read); rc != 0)
        return rc;
    const QByteArray bytes =
        exportTableCsv(*t.table.kind, *t.pages.at(size_t(t.table.kind->page)), t.table.keyColumn, delimiter, cells);
    if (args.size() == 2) {
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        return 0; // main checks that standard output took it
    }
    if (const QString err = saveFileAtomic(args.at(2), bytes); !err.isEmpty()) {
        writeErr(err + u'\n');
        return 1;
    }
    const auto lines = tableLines(*t.table.kind, *t.pages.at(size_t(t.table.kind->page)), t.table.keyColumn);
    writeOut(QStringLiteral("Table %1: %2 rows written to %3\n")
                 .arg(t.table.kind->name)
                 .arg(lines.size())
                 .arg(QDir::toNativeSeparators(args.at(2))));
    return 0;
}

int importTable(QStringList args, const QString &home)
{
    const bool append = args.removeAll(QStringLiteral("--append")) > 0;
    if (args.size() != 3)
        return usage();
    LoadedTable t;
    if (const int rc = loadProjectTable(home, args.at(0), args.at(1), t, TableUse::Change); rc != 0)
        return rc;
    QByteArray bytes;
    const QString csvName = QDir::toNativeSeparators(args.at(2));
    if (const QString err = readInputFile(args.at(2), kCsvMaxBytes, bytes); !err.isEmpty()) {
        writeErr(csvName + QStringLiteral(": ") + err + QStringLiteral("\nNothing was written.\n"));
        return 1;
    }
    const TableKind &kind = *t.table.kind;
    RuleGrid &page = *t.pages.at(size_t(kind.page));
    const TablePages fresh = t.table.format->makePages();
    const TableImport import = readTableCsv(kind, page, *fresh.at(size_t(kind.page)), t.table.keyColumn, bytes,
                                            append ? CsvImportMode::Append : CsvImportMode::Replace);
    if (!import.ok()) {
        writeErr(csvName + QStringLiteral(": ") + import.error + QStringLiteral("\nNothing was written.\n"));
        return 1;
    }
    writeTableCells(page, import.cells);
    return checkAndSave(t, tableImportSummary(kind, import));
}

} // namespace

int cmdCsv(QStringList args)
{
    const QString home = takeHome(args);
    if (args.contains(u"--help") || args.contains(u"-h") || (args.size() == 1 && args.at(0) == u"help"))
        return help();
    if (args.isEmpty())
        return usage();
    const QString sub = args.takeFirst();
    if (sub == u"export")
        return exportTable(args, home);
    if (sub == u"import")
        return importTable(args, home);
    return usage();
}

} // namespace kt::cli
