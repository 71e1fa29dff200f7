// kt40318-cli check [--home DIR] PROJECT_DIR
// Runs every editor's validation on the files saved in the project folder and
// prints the first error of each, as the editor's window would show it.
// Exit code 0 when every file passes, 1 when any has an error, 2 on usage.

#include "app/UComon.h"
#include "can/CanFrameFiles.h"
#include "cli/Commands.h"
#include "dali/DaliAccessFile.h"
#include "lang/ULanguage.h"
#include "params/ParGenFile.h"
#include "sibling/DmxDefaultValues.h"
#include "sibling/BacnetAccessFile.h"
#include "sibling/ModbusTcpmAccessFile.h"
#include "sibling/ModbusmAccessFile.h"
#include "sibling/SnmpTrapFile.h"

#include <QDir>
#include <QFileInfo>

namespace kt::cli {

namespace {
// One entry per editor file: the file name inside the project folder and the
// function that loads it as the editor does and returns the first error text
// its validation would show (empty when none). A missing file is not checked.
struct EditorCheck {
    const char *file;
    QString (*check)(const QString &path);
};

const EditorCheck kChecks[] = {
    {"ParGen.xml", &kt::Check_ParGen_File},
    {"DALI_Access.xml", &kt::Check_DALI_Access_File},
    {"CAN_Rec_Frames.xml", &kt::Check_CAN_Rec_Frames},
    {"CAN_Send_Frames.xml", &kt::Check_CAN_Send_Frames},
    {"BACnet_Master_Access.xml", &kt::Check_BACnet_Access_File},
    {"DMX_Default_Values.xml", &kt::Check_DMX_File},
    {"ModbusTCPM_SetAccess.xml", &kt::Check_ModbusTCPM_SetAccess_File},
    {"ModbusM_SetAccess.xml", &kt::Check_ModbusM_SetAccess_File},
    {"SNMP_Trap.xml", &kt::Check_SNMP_Trap_File},
    {nullptr, nullptr}, // end marker; editors add their line above
};
} // namespace

int cmdCheck(QStringList args)
{
    const QString home = takeHome(args);
    if (args.size() != 1) {
        writeErr(QStringLiteral("usage: kt40318-cli check [--home DIR] PROJECT_DIR\n"));
        return 2;
    }
    const QString projectDir = args.first();
    if (!QFileInfo(projectDir).isDir()) {
        writeErr(QStringLiteral("Not a project folder: %1\n").arg(QDir::toNativeSeparators(projectDir)));
        return 2;
    }
    kt::Set_Program_Folders(home);
    kt::Read_Settings();
    Select_Language();
    Project_Dir = QFileInfo(projectDir).absoluteFilePath();
    kt::Set_Files();

    int errors = 0;
    for (const EditorCheck &c : kChecks) {
        if (!c.file)
            break;
        const QString path = Project_Dir + u'/' + QString::fromLatin1(c.file);
        if (!QFileInfo(path).isFile())
            continue;
        const QString err = c.check(path);
        if (err.isEmpty()) {
            writeOut(QStringLiteral("%1: OK\n").arg(QString::fromLatin1(c.file)));
        } else {
            writeOut(QStringLiteral("%1: %2\n").arg(QString::fromLatin1(c.file), err));
            ++errors;
        }
    }
    return errors ? 1 : 0;
}

} // namespace kt::cli
