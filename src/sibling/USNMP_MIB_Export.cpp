#include "sibling/USNMP_MIB_Export.h"

#include "app/Messages.h"
#include "app/UComon.h"
#include "lang/ULanguage.h"
#include "sibling/USNMP_MIB.h"

#include <QFileDialog>
#include <QFileInfo>

namespace kt {

namespace {

QString dialogChooser(QWidget *parent, const QString &folder, const QString &filter)
{
    QFileDialog dialog(parent, QString(), folder, filter);
    dialog.setObjectName(QStringLiteral("SaveMIB"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Replacing a file is asked by the export itself, after the extension
    // has been added.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

MibFileChooser &chooser()
{
    static MibFileChooser c = dialogChooser;
    return c;
}

} // namespace

void setMibFileChooser(MibFileChooser c)
{
    chooser() = c ? std::move(c) : MibFileChooser(dialogChooser);
}

} // namespace kt

bool Export_SNMP_MIB(QWidget *parent)
{
    const QString chosen =
        kt::chooser()(parent, Project_Dir, QStringLiteral("Management Information Base (*.mib)"));
    if (chosen.isEmpty())
        return false;
    const QString fileName = kt::Mib_File_Name(chosen);
    if (QFileInfo::exists(fileName) && !Ask_Yes_No(S(905)))
        return false;
    QString error = Collect_MIB_Objects();
    if (error.isEmpty())
        error = Write_MIB_Text(fileName);
    if (!error.isEmpty()) {
        Show_Error(error);
        return false;
    }
    return true;
}
