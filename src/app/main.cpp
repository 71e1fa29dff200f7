// Program entry: creates every window in the start order and runs the
// message loop until the main window closes.

#include "app/MessageBoxService.h"
#include "app/UMarquelineFirmWare.h"
#include "app/Windows.h"
#include "xml/AtomicSave.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char *argv[])
{
    // A write beyond the file-size limit fails and is reported like a full disk.
    kt::ignoreFileSizeSignal();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KT40318"));
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption homeOpt(QStringLiteral("home"),
                               QStringLiteral("Folder playing the role of the program's own folder."),
                               QStringLiteral("DIR"));
    parser.addOption(homeOpt);
    parser.process(app);
    const QString home = parser.isSet(homeOpt) ? parser.value(homeOpt) : QApplication::applicationDirPath();

    kt::MessageBoxService boxes;
    kt::setMessageService(&boxes);
    kt::Create_Windows(home);
    FMarquelineFirmWare->show();
    const int rc = app.exec();
    kt::Destroy_Windows();
    kt::setMessageService(nullptr);
    return rc;
}
