#include "report/ProjectCheck.h"

#include "can/CanFrameFiles.h"
#include "can/TableFormat.h"
#include "dali/DaliAccessFile.h"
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
    {"ParGen.xml", &Check_ParGen_File, nullptr},
    {"DALI_Access.xml", &Check_DALI_Access_File, [](const QString &, const QString &) { return DALI_Access_Format(); }},
    {"CAN_Rec_Frames.xml", &Check_CAN_Rec_Frames, [](const QString &, const QString &) { return canRecFormat(); }},
    {"CAN_Send_Frames.xml", &Check_CAN_Send_Frames, [](const QString &, const QString &) { return canSendFormat(); }},
    {"BACnet_Master_Access.xml", &Check_BACnet_Access_File,
     [](const QString &, const QString &path) { return BACnet_Access_Format(BACnet_Type_Beside(path)); }},
    {"DMX_Default_Values.xml", &Check_DMX_File,
     [](const QString &dir, const QString &) {
         return DMX_Format(DMX_Num_Channels(dir + QStringLiteral("/ParGen.xml")));
     }},
    {"ModbusTCPM_SetAccess.xml", &Check_ModbusTCPM_SetAccess_File,
     [](const QString &, const QString &) { return ModbusTCPM_Access_Format(); }},
    {"ModbusM_SetAccess.xml", &Check_ModbusM_SetAccess_File,
     [](const QString &, const QString &) { return ModbusM_Access_Format(); }},
    {"SNMP_Trap.xml", &Check_SNMP_Trap_File, [](const QString &, const QString &) { return SNMP_Trap_Format(); }},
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

QStringList everyProblem(const EditorCheck &c, const QString &dir, const QString &file, const QString &path)
{
    if (!c.format) {
        const QString err = c.check(path);
        return err.isEmpty() ? QStringList() : QStringList{file + QStringLiteral(": ") + err};
    }
    const std::unique_ptr<TableFormat> format = c.format(dir, path);
    const TableResult r = Check_Table_File(*format, path);
    if (r.failed())
        return {file + QStringLiteral(": ") + r.error};
    const TablePages pages = format->makePages(); // the column titles
    QStringList lines;
    for (const TableProblem &p : r.problems) {
        if (p.row <= 0)
            lines << QStringLiteral("%1: %2").arg(file, p.message);
        else
            lines << QStringLiteral("%1: row %2, %3: %4").arg(file).arg(p.row).arg(columnName(pages, p), p.message);
    }
    return lines;
}
} // namespace

std::vector<FileCheckResult> Check_Project_Files(const QString &projectDir, bool all)
{
    std::vector<FileCheckResult> out;
    for (const EditorCheck &c : kChecks) {
        const QString file = QString::fromLatin1(c.file);
        const QString path = projectDir + u'/' + file;
        if (!QFileInfo(path).isFile())
            continue;
        FileCheckResult r;
        r.file = file;
        if (all) {
            r.lines = everyProblem(c, projectDir, file, path);
        } else if (const QString err = c.check(path); !err.isEmpty()) {
            r.lines << file + QStringLiteral(": ") + err;
        }
        out.push_back(std::move(r));
    }
    return out;
}

} // namespace kt
