/*
 * Runs the export as a chain of early exits: a cancelled dialog or a declined overwrite returns
 * false without a message, while a collect or write error is shown first.
 */
#include "sibling/gui/USNMP_MIB_Export.h"

#include "core/Messages.h"
#include "core/UComon.h"
#include "core/gui/FileDialogs.h"
#include "lang/ULanguage.h"
#include "sibling/USNMP_MIB.h"

#include <QFileInfo>

bool Export_SNMP_MIB(QWidget *parent)
{
    const QString chosen = kt::chooseSaveFile(parent, QString(), Project_Dir, QString(),
                                              QStringLiteral("Management Information Base (*.mib)"));
    if (chosen.isEmpty())
        return false;
    // Replacing a file is asked here, once the extension is known.
    const QString fileName = kt::mibFileName(chosen);
    if (QFileInfo::exists(fileName) && !askYesNo(S(Text::FileAlreadyExistsDoYouWantToOverwriteIt)))
        return false;
    MibObjects objects;
    QString error = Collect_MIB_Objects(SNMP_Trap_File, objects);
    // Writing starts only when collecting left no error, so a failed collection does not touch an
    // existing target file.
    if (error.isEmpty())
        error = Write_MIB_Text(fileName, objects);
    if (!error.isEmpty()) {
        showError(error);
        return false;
    }
    return true;
}
