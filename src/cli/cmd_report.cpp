// kt40318-cli report [--home DIR] [--log LOG] PROJECT_DIR OUT.pdf|OUT.html
// Writes the commissioning report of the project: parameters, DALI devices,
// enabled rules, the data-array map, the compiled image with its checksum and
// SHA-256 values, and the problems of the files; with --log, the "Bus
// verification" section: the log replayed through the compiled project. The project's own files are
// not changed (the image is compiled in memory). Exit code 0 when written, 1
// when a project file or the log cannot be read or the report cannot be written
// (nothing is written then), 2 on usage.

#include "cli/Commands.h"
#include "core/ProjectOutput.h"
#include "core/UComon.h"
#include "lang/ULanguage.h"
#include "report/draw/ReportDocument.h"

#include <QDir>
#include <QFileInfo>

namespace kt::cli
{

int cmdReport(QStringList args)
{
    const QString home = takeHome(args);
    QString logPath;
    takeOption(args, QStringLiteral("--log"), logPath); // without its value it stays, and the count is wrong
    const QString suffix = args.size() == 2 ? QFileInfo(args.at(1)).suffix().toLower() : QString();
    if (args.size() != 2 ||
        (suffix != QLatin1String("pdf") && suffix != QLatin1String("html") && suffix != QLatin1String("htm"))) {
        writeErr(QStringLiteral("usage: kt40318-cli report [--home DIR] [--log LOG] PROJECT_DIR OUT.pdf|OUT.html\n"));
        return 2;
    }
    if (const int rc = openProjectFolder(home, args.at(0)))
        return rc;
    if (const QString refusal = kt::refuseProjectOutput(args.at(0), args.at(1)); !refusal.isEmpty()) {
        writeErr(refusal + u'\n');
        return 1;
    }

    kt::ReportContent content;
    const kt::Compile_Files files = kt::readCompileFiles(Project_Dir); // read once for every section
    QString err = kt::buildReportContent(files, Project_Name, content);
    if (err.isEmpty() && !logPath.isEmpty())
        err = kt::addBusVerification(files, logPath, content);
    if (err.isEmpty())
        err = kt::saveReport(args.at(1), content);
    if (!err.isEmpty()) {
        writeErr(err + u'\n');
        return 1;
    }
    writeOut(QStringLiteral("%1: %2 receive and %3 transmit rules, %4\n")
                 .arg(QDir::toNativeSeparators(args.at(1)))
                 .arg(content.receive.size())
                 .arg(content.transmit.size())
                 .arg(content.compile.ok ? QStringLiteral("compiled") : QStringLiteral("does not compile")));
    return 0;
}

} // namespace kt::cli
