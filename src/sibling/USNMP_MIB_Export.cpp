/*
 * Runs the MIB export step by step, from the choice of a file to the written text. Cancelling,
 * refusing to replace a file, or an error ends it with false, and an error is also shown.
 */
#include "sibling/USNMP_MIB_Export.h"

#include "app/FileDialogs.h"
#include "app/Messages.h"
#include "app/UComon.h"
#include "lang/ULanguage.h"
#include "sibling/USNMP_MIB.h"

#include <QFileInfo>

bool Export_SNMP_MIB(QWidget *parent)
{
    const QString chosen = kt::Choose_Save_File(parent, QString(), Project_Dir, QString(),
                                                QStringLiteral("Management Information Base (*.mib)"));
    if (chosen.isEmpty())
        return false;
    // Replacing a file is asked here, once the extension is known.
    const QString fileName = kt::Mib_File_Name(chosen);
    if (QFileInfo::exists(fileName) && !Ask_Yes_No(S(905)))
        return false;
    QString error = Collect_MIB_Objects();
    // Nothing is written when collecting failed; its error text is kept for the message below.
    if (error.isEmpty())
        error = Write_MIB_Text(fileName);
    if (!error.isEmpty()) {
        Show_Error(error);
        return false;
    }
    return true;
}
