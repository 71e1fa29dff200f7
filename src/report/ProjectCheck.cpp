#include "report/ProjectCheck.h"

#include "can/CanFrameFiles.h"
#include "dali/DaliAccessFile.h"
#include "editor/TableFormat.h"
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

const EditorCheck kChecks[] = {
    {"ParGen.xml", nullptr, &parGenProblems},
    {"DALI_Access.xml", [](const QString &) { return daliAccessFormat(); }, &tableProblems},
    {"CAN_Rec_Frames.xml", [](const QString &) { return canRecFormat(); }, &tableProblems},
    {"CAN_Send_Frames.xml", [](const QString &) { return canSendFormat(); }, &tableProblems},
    {"BACnet_Master_Access.xml", [](const QString &path) { return bacnetAccessFormat(bacnetTypeBeside(path)); },
     &tableProblems},
    {"DMX_Default_Values.xml", &dmxFormatBeside, &tableProblems},
    {"ModbusTCPM_SetAccess.xml", [](const QString &) { return modbusTcpmAccessFormat(); }, &tableProblems},
    {"ModbusM_SetAccess.xml", [](const QString &) { return modbusMAccessFormat(); }, &tableProblems},
    {"SNMP_Trap.xml", [](const QString &) { return snmpTrapFormat(); },
     [](const TableFormat *format, const QString &path) { return snmpTrapFileProblems(*format, path); }},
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

// The lines of one file: its first problem alone, or with `all` every
// problem (and the warnings into `warnings`).
QStringList fileLines(const EditorCheck &c, const QString &file, const QString &path, bool all, QStringList &warnings)
{
    const std::unique_ptr<TableFormat> format = c.format ? c.format(path) : nullptr;
    const TableResult r = c.problems(format.get(), path);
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
    return QStringLiteral("%1: row %2, %3: %4").arg(file).arg(p.row).arg(columnName(pages, p), p.message);
}

std::vector<FileCheckResult> checkProjectFiles(const QString &projectDir, bool all)
{
    std::vector<FileCheckResult> out;
    for (const EditorCheck &c : kChecks) {
        const QString file = QString::fromLatin1(c.file);
        const QString path = projectDir + u'/' + file;
        const QFileInfo fi(path);
        if (!fi.exists() && !fi.isSymLink())
            continue; // a folder or device in a file's place is checked (and refused)
        FileCheckResult r;
        r.file = file;
        r.lines = fileLines(c, file, path, all, r.warnings);
        out.push_back(std::move(r));
    }
    return out;
}

} // namespace kt
