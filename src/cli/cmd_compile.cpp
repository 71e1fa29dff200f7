// kt40318-cli compile [--home DIR] PROJECT_DIR
// Compiles the project's saved files into bin/bank1.bin and bin/bank2.bin,
// exactly as the update step of the main window does before the update
// dialog opens. Exit code 0 when both files are written, 1 when the compile
// or the write fails (the message goes to standard error, the old bank files
// stay), 2 on usage.

#include "core/UComon.h"
#include "cli/Commands.h"
#include "image/USaveBincc.h"
#include "lang/ULanguage.h"

#include <QDir>
#include <QFileInfo>

namespace kt::cli
{

int cmdCompile(QStringList args)
{
    const QString home = takeHome(args);
    if (args.size() != 1) {
        writeErr(QStringLiteral("usage: kt40318-cli compile [--home DIR] PROJECT_DIR\n"));
        return 2;
    }
    const QFileInfo project(args.first());
    if (!project.isDir()) {
        writeErr(QStringLiteral("Not a project folder: %1\n").arg(QDir::toNativeSeparators(args.first())));
        return 2;
    }
    kt::setProgramFolders(home);
    Project_Dir = project.absoluteFilePath();
    Project_Name = project.fileName();
    kt::Set_Files();
    // The rule checks speak with the built-in English texts.
    Build_UiStrings();

    const kt::Compiled_Image compiled = kt::compileForUpdate(Project_Dir);
    QString err = compiled.Error;
    if (err.isEmpty())
        err = kt::Save_Bank_Files(Project_Dir, compiled);
    if (!err.isEmpty()) {
        writeErr(err + u'\n');
        return 1;
    }
    const kt::Configuration_Image &image = compiled.Image;
    const QString bin = QDir::toNativeSeparators(Project_Dir + QStringLiteral("/bin/"));
    writeOut(QStringLiteral("%1bank1.bin: %2 bytes\n%1bank2.bin: %3 bytes, %4 CAN records\n")
                 .arg(bin)
                 .arg(image.Bank1_Image.Length)
                 .arg(image.Bank2_Image.Length)
                 .arg(image.Parameters.u32(kt::pb::CAN_Record_Count)));
    return 0;
}

} // namespace kt::cli
