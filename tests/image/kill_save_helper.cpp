// Helper of test_kill_save, never shipped: saves the project's two rule
// files, then compiles the project and writes both bank files, over and over,
// switching between the two versions of KillSaveProject.h, until it is
// killed. Prints "go" once it has started.
//   kill_save_helper HOME PROJECT_DIR
// Exit code 1 (with the message on standard error) when a save fails.

#include "core/UComon.h"
#include "image/KillSaveProject.h"
#include "image/USaveBincc.h"
#include "lang/ULanguage.h"
#include "xml/AtomicSave.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    kt::ignoreFileSizeSignal();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    kt::setFolders(args.at(1));
    Project_Dir = args.at(2);
    Project_Name = QDir(Project_Dir).dirName();
    kt::Set_Files();
    Build_UiStrings();
    std::fputs("go\n", stdout);
    std::fflush(stdout);
    for (int version = 0;; version ^= 1) {
        QString err = kt::saveFileAtomic(CAN_Rec_Frames_File, kt::test::kKillRecFile[size_t(version)]);
        if (err.isEmpty())
            err = kt::saveFileAtomic(CAN_Send_Frames_File, kt::test::kKillSendFile[size_t(version)]);
        if (err.isEmpty()) {
            const kt::Compiled_Image compiled = kt::compileForUpdate(Project_Dir);
            err = compiled.ok() ? kt::Save_Bank_Files(Project_Dir, compiled) : compiled.Error;
        }
        if (!err.isEmpty()) {
            std::fputs(qPrintable(err + u'\n'), stderr);
            return 1;
        }
    }
}
