// kt40318-cli mib PROJECT_DIR OUTPUT_FILE
// Writes the MIB module of the project's SNMP table (the default objects of a
// new table when the project has no SNMP_Trap.xml) to OUTPUT_FILE, replacing
// an existing file, exactly as the main window's export does.
// Exit code 0 when written, 1 on a read or write error, 2 on usage.

#include "cli/Commands.h"
#include "core/ProjectOutput.h"
#include "core/UComon.h"
#include "sibling/USNMP_MIB.h"

#include <QDir>
#include <QFileInfo>

namespace kt::cli
{

int cmdMib(QStringList args)
{
    if (args.size() != 2) {
        writeErr(QStringLiteral("usage: kt40318-cli mib PROJECT_DIR OUTPUT_FILE\n"));
        return 2;
    }
    const QString projectDir = args.at(0);
    if (!QFileInfo(projectDir).isDir()) {
        writeErr(QStringLiteral("Not a project folder: %1\n").arg(QDir::toNativeSeparators(projectDir)));
        return 2;
    }
    Project_Dir = QFileInfo(projectDir).absoluteFilePath();
    if (const QString refusal = kt::refuseProjectOutput(projectDir, args.at(1)); !refusal.isEmpty()) {
        writeErr(refusal + u'\n');
        return 1;
    }
    kt::Set_Files();
    MibObjects objects;
    QString error = Collect_MIB_Objects(SNMP_Trap_File, objects);
    if (error.isEmpty())
        error = Write_MIB_Text(args.at(1), objects);
    if (!error.isEmpty()) {
        writeErr(error + u'\n');
        return 1;
    }
    writeOut(QStringLiteral("%1: %2 read, %3 write objects\n")
                 .arg(QDir::toNativeSeparators(args.at(1)))
                 .arg(objects.read.size())
                 .arg(objects.write.size()));
    return 0;
}

} // namespace kt::cli
