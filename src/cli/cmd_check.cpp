// kt40318-cli check [--all] [--home DIR] PROJECT_DIR
// Runs every editor's validation on the files saved in the project folder and
// prints the first error of each, as the editor's window would show it.
// With --all it prints every problem of every file, one per line:
//   FILE: row R, COLUMN: message     a problem of a rule row
//   FILE: message                    a problem of the whole file
// The check only reads: it creates no folder and writes no file.
// Exit code 0 when every file passes, 1 when any has an error, 2 on usage.

#include "app/UComon.h"
#include "can/CanFrameFiles.h"
#include "cli/Commands.h"
#include "dali/DaliAccessFile.h"
#include "lang/ULanguage.h"
#include "params/ParGenFile.h"
#include "sibling/BacnetAccessFile.h"
#include "sibling/DmxDefaultValues.h"
#include "sibling/ModbusTcpmAccessFile.h"
#include "sibling/ModbusmAccessFile.h"
#include "sibling/SnmpTrapFile.h"

#include <QDir>
#include <QFileInfo>

namespace kt::cli
{

namespace
{
// One entry per editor file: the file name inside the project folder, the
// function that loads it as the editor does and returns the first error text
// its validation would show (empty when none), and for a table file its
// format (built for the file at `path`), which lists every problem. A
// missing file is not checked.
struct EditorCheck {
    const char *file;
    QString (*check)(const QString &path);
    std::unique_ptr<TableFormat> (*format)(const QString &path);
};

const EditorCheck kChecks[] = {
    {"ParGen.xml", &kt::Check_ParGen_File, nullptr},
    {"DALI_Access.xml", &kt::Check_DALI_Access_File, [](const QString &) { return kt::DALI_Access_Format(); }},
    {"CAN_Rec_Frames.xml", &kt::Check_CAN_Rec_Frames, [](const QString &) { return kt::canRecFormat(); }},
    {"CAN_Send_Frames.xml", &kt::Check_CAN_Send_Frames, [](const QString &) { return kt::canSendFormat(); }},
    {"BACnet_Master_Access.xml", &kt::Check_BACnet_Access_File,
     [](const QString &path) { return kt::BACnet_Access_Format(kt::BACnet_Type_Beside(path)); }},
    {"DMX_Default_Values.xml", &kt::Check_DMX_File,
     [](const QString &) { return kt::DMX_Format(kt::DMX_Num_Channels(ParGen_File)); }},
    {"ModbusTCPM_SetAccess.xml", &kt::Check_ModbusTCPM_SetAccess_File,
     [](const QString &) { return kt::ModbusTCPM_Access_Format(); }},
    {"ModbusM_SetAccess.xml", &kt::Check_ModbusM_SetAccess_File,
     [](const QString &) { return kt::ModbusM_Access_Format(); }},
    {"SNMP_Trap.xml", &kt::Check_SNMP_Trap_File, [](const QString &) { return kt::SNMP_Trap_Format(); }},
    {nullptr, nullptr, nullptr}, // end marker; editors add their line above
};

// The header text of a column of a page, or "column N" when it has none.
QString columnName(const TablePages &pages, const TableProblem &p)
{
    if (p.page >= 0 && size_t(p.page) < pages.size()) {
        const RuleGrid &grid = *pages[size_t(p.page)];
        if (p.column >= 0 && p.column < grid.FullColCount()) {
            const QString title = grid.column(p.column).title.simplified();
            if (!title.isEmpty())
                return title;
        }
    }
    return QStringLiteral("column %1").arg(p.column);
}

// Every problem of one file, one line each; returns how many.
int printAll(const EditorCheck &c, const QString &file, const QString &path)
{
    if (!c.format) {
        const QString err = c.check(path);
        if (!err.isEmpty())
            writeOut(QStringLiteral("%1: %2\n").arg(file, err));
        return err.isEmpty() ? 0 : 1;
    }
    const std::unique_ptr<TableFormat> format = c.format(path);
    const TableResult r = Check_Table_File(*format, path);
    if (r.failed()) {
        writeOut(QStringLiteral("%1: %2\n").arg(file, r.error));
        return 1;
    }
    const TablePages pages = format->makePages(); // the column titles
    for (const TableProblem &p : r.problems) {
        if (p.row <= 0)
            writeOut(QStringLiteral("%1: %2\n").arg(file, p.message));
        else
            writeOut(QStringLiteral("%1: row %2, %3: %4\n").arg(file).arg(p.row).arg(columnName(pages, p), p.message));
    }
    return int(r.problems.size());
}
} // namespace

int cmdCheck(QStringList args)
{
    const QString home = takeHome(args);
    const bool all = args.removeAll(QStringLiteral("--all")) > 0;
    if (args.size() != 1) {
        writeErr(QStringLiteral("usage: kt40318-cli check [--all] [--home DIR] PROJECT_DIR\n"));
        return 2;
    }
    const QString projectDir = args.first();
    if (!QFileInfo(projectDir).isDir()) {
        writeErr(QStringLiteral("Not a project folder: %1\n").arg(QDir::toNativeSeparators(projectDir)));
        return 2;
    }
    kt::Set_Program_Folders(home, /*create=*/false);
    kt::Read_Settings();
    Select_Language();
    Project_Dir = QFileInfo(projectDir).absoluteFilePath();
    kt::Set_Files();

    int errors = 0;
    for (const EditorCheck &c : kChecks) {
        if (!c.file)
            break;
        const QString file = QString::fromLatin1(c.file);
        const QString path = Project_Dir + u'/' + file;
        if (!QFileInfo(path).isFile())
            continue;
        if (all) {
            const int n = printAll(c, file, path);
            if (n == 0)
                writeOut(QStringLiteral("%1: OK\n").arg(file));
            errors += n;
            continue;
        }
        const QString err = c.check(path);
        if (err.isEmpty()) {
            writeOut(QStringLiteral("%1: OK\n").arg(file));
        } else {
            writeOut(QStringLiteral("%1: %2\n").arg(file, err));
            ++errors;
        }
    }
    return errors ? 1 : 0;
}

} // namespace kt::cli
