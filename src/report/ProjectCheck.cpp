#include "report/ProjectCheck.h"

#include "can/CanFrameFiles.h"
#include "dali/DaliAccessFile.h"
#include "editor/TableFormat.h"
#include "image/USaveBincc.h"
#include "params/ParGenFile.h"
#include "sibling/BacnetAccessFile.h"
#include "sibling/DmxDefaultValues.h"
#include "sibling/ModbusTcpmAccessFile.h"
#include "sibling/ModbusmAccessFile.h"
#include "sibling/SnmpTrapFile.h"

#include <QFileInfo>

#include <memory>

namespace kt
{

namespace
{
// One entry per editor file: its name inside the project folder, its table
// format for the file at `path` (null for ParGen.xml, which is no table), and
// its file check giving every problem; the first one is the message the
// editor shows on OK.
struct EditorCheck {
    const char *file;
    std::unique_ptr<TableFormat> (*format)(const QString &path);
    TableResult (*problems)(const TableFormat *format, const QString &path);
    // The same check of the file as the compile's reading read it (null: a
    // file the compile does not read).
    TableResult (*problemsRead)(const Compile_Files &read) = nullptr;
    // The format with what it takes from ParGen.xml taken from the compile's
    // reading (null: as `format`).
    std::unique_ptr<TableFormat> (*formatRead)(const Compile_Files &read) = nullptr;
};

TableResult tableProblems(const TableFormat *format, const QString &path)
{
    return checkTableFile(*format, path);
}

TableResult parGenProblems(const TableFormat *, const QString &path)
{
    TableResult r;
    r.error = checkParGenFile(path);
    return r;
}

TableResult parGenProblemsRead(const Compile_Files &read)
{
    TableResult r;
    r.error = read.Parameters.error.isEmpty() ? parGenFirstError(read.Parameters.record) : read.Parameters.error;
    return r;
}

const EditorCheck kChecks[] = {
    {"ParGen.xml", nullptr, &parGenProblems, &parGenProblemsRead},
    {"DALI_Access.xml", [](const QString &) { return daliAccessFormat(); }, &tableProblems,
     [](const Compile_Files &read) { return checkDaliAccessRead(read.DALI); }},
    {"CAN_Rec_Frames.xml", [](const QString &) { return canRecFormat(); }, &tableProblems,
     [](const Compile_Files &read) { return checkCanRecRules(read.Receive); }},
    {"CAN_Send_Frames.xml", [](const QString &) { return canSendFormat(); }, &tableProblems,
     [](const Compile_Files &read) { return checkCanSendRules(read.Transmit); }},
    {"BACnet_Master_Access.xml", [](const QString &path) { return bacnetAccessFormat(bacnetTypeBeside(path)); },
     &tableProblems, nullptr,
     [](const Compile_Files &read) { return bacnetAccessFormat(bacnetTypeOf(read.Parameters)); }},
    {"DMX_Default_Values.xml", &dmxFormatBeside, &tableProblems, nullptr,
     [](const Compile_Files &read) { return dmxFormatOf(read.Parameters); }},
    {"ModbusTCPM_SetAccess.xml", [](const QString &) { return modbusTcpmAccessFormat(); }, &tableProblems},
    {"ModbusM_SetAccess.xml", [](const QString &) { return modbusMAccessFormat(); }, &tableProblems},
    {"SNMP_Trap.xml", [](const QString &) { return snmpTrapFormat(); },
     [](const TableFormat *format, const QString &path) { return snmpTrapFileProblems(*format, path); }},
};

// The header text of a column of a page, or "column N" when it has none.
QString columnName(const TablePages &pages, const TableProblem &p)
{
    // Both indexes are tested before use, so a problem with a page or column out of range, such as
    // -1, still gets a name. simplified() turns line breaks inside a header into single spaces,
    // which keeps the message on one line.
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

// The lines of one file: its first problem alone, or with `all` every
// problem (and the warnings into `warnings`).
// `read`, when not null, is the compile's reading of the folder, every file
// of it read without error: a file it read is checked from it.
QStringList fileLines(const EditorCheck &c, const QString &file, const QString &path, bool all, QStringList &warnings,
                      const Compile_Files *read)
{
    const std::unique_ptr<TableFormat> format = read && c.formatRead ? c.formatRead(*read)
                                                : c.format                ? c.format(path)
                                                                          : nullptr;
    const TableResult r = read && c.problemsRead ? c.problemsRead(*read) : c.problems(format.get(), path);
    const QString prefix = file + QStringLiteral(": ");
    if (r.failed())
        return {prefix + r.error};
    if (!all)
        return r.problems.empty() ? QStringList() : QStringList{prefix + r.problems.front().message};
    const TablePages pages = format ? format->makePages() : TablePages(); // the column titles
    QStringList lines;
    for (const TableProblem &p : r.problems)
        lines << problemLine(file, pages, p);
    for (const TableProblem &p : r.warnings)
        warnings << problemLine(file + QStringLiteral(": warning"), pages, p);
    return lines;
}
} // namespace

QString problemLine(const QString &file, const TablePages &pages, const TableProblem &p)
{
    if (p.row <= 0)
        return QStringLiteral("%1: %2").arg(file, p.message);
    // Title and message go in through one arg call, so a "%4" inside a column title is not taken
    // for a place marker.
    return QStringLiteral("%1: row %2, %3: %4").arg(file).arg(p.row).arg(columnName(pages, p), p.message);
}

namespace
{
std::vector<FileCheckResult> checkFiles(const QString &projectDir, bool all, const Compile_Files *read)
{
    std::vector<FileCheckResult> out;
    for (const EditorCheck &c : kChecks) {
        const QString file = QString::fromLatin1(c.file);
        const QString path = Project_File_In(projectDir, c.file);
        const QFileInfo fi(path);
        if (!fi.exists() && !fi.isSymLink())
            continue; // a folder or device in a file's place is checked (and refused)
        FileCheckResult r;
        r.file = file;
        r.lines = fileLines(c, file, path, all, r.warnings, read);
        out.push_back(std::move(r));
    }
    return out;
}
} // namespace

std::vector<FileCheckResult> checkProjectFiles(const QString &projectDir, bool all)
{
    return checkFiles(projectDir, all, nullptr);
}

std::vector<FileCheckResult> checkProjectFiles(const Compile_Files &read, bool all)
{
    return checkFiles(read.Folder, all, read.Error.isEmpty() ? &read : nullptr);
}

} // namespace kt
