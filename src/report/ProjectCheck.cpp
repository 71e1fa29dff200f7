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
// One entry per editor file: its name inside the project folder, the
// function that loads it as the editor does and returns the first error its
// validation would show (empty when none), and for a table file its format
// (built for the file at `path` in the folder `dir`), which lists every
// problem.
struct EditorCheck {
    const char *file;
    QString (*check)(const QString &path);
    std::unique_ptr<TableFormat> (*format)(const QString &dir, const QString &path);
};

const EditorCheck kChecks[] = {
    {"ParGen.xml", &checkParGenFile, nullptr},
    {"DALI_Access.xml", &checkDaliAccessFile, [](const QString &, const QString &) { return daliAccessFormat(); }},
    {"CAN_Rec_Frames.xml", &checkCanRecFrames, [](const QString &, const QString &) { return canRecFormat(); }},
    {"CAN_Send_Frames.xml", &checkCanSendFrames, [](const QString &, const QString &) { return canSendFormat(); }},
    {"BACnet_Master_Access.xml", &checkBacnetAccessFile,
     [](const QString &, const QString &path) { return bacnetAccessFormat(bacnetTypeBeside(path)); }},
    {"DMX_Default_Values.xml", &checkDmxFile,
     [](const QString &dir, const QString &) {
         return dmxFormat(DMX_Num_Channels(dir + QStringLiteral("/ParGen.xml")));
     }},
    {"ModbusTCPM_SetAccess.xml", &checkModbusTcpmSetAccessFile,
     [](const QString &, const QString &) { return modbusTcpmAccessFormat(); }},
    {"ModbusM_SetAccess.xml", &checkModbusMSetAccessFile,
     [](const QString &, const QString &) { return modbusMAccessFormat(); }},
    {"SNMP_Trap.xml", &checkSnmpTrapFile, [](const QString &, const QString &) { return snmpTrapFormat(); }},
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

QStringList everyProblem(const EditorCheck &c, const QString &dir, const QString &file, const QString &path,
                         QStringList &warnings)
{
    if (!c.format) {
        const QString err = c.check(path);
        return err.isEmpty() ? QStringList() : QStringList{file + QStringLiteral(": ") + err};
    }
    const std::unique_ptr<TableFormat> format = c.format(dir, path);
    const TableResult r = checkTableFile(*format, path);
    if (r.failed())
        return {file + QStringLiteral(": ") + r.error};
    const TablePages pages = format->makePages(); // the column titles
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
        if (all) {
            r.lines = everyProblem(c, projectDir, file, path, r.warnings);
        } else if (const QString err = c.check(path); !err.isEmpty()) {
            r.lines << file + QStringLiteral(": ") + err;
        }
        out.push_back(std::move(r));
    }
    return out;
}

} // namespace kt
