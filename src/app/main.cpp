// Program entry: makes the main window (the other windows follow when first
// needed) and runs the message loop until the main window closes. --help and
// --version are answered without a display.

#include "core/gui/MessageBoxService.h"
#include "core/gui/StartProbe.h"
#include "app/UMarquelineFirmWare.h"
#include "app/Windows.h"
#include "xml/AtomicSave.h"

#include "KtBuildInfo.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstring>

namespace
{

void setNames()
{
    QCoreApplication::setApplicationName(QStringLiteral("KT40318"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KT_VERSION));
}

// The options of the command line; --home DIR is returned through `home`.
void addOptions(QCommandLineParser &parser, const QCommandLineOption &home)
{
    parser.setApplicationDescription(QStringLiteral("Configurator of the KG40318 DALI / CAN converter."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(home);
}

bool asksForText(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        for (const char *opt : {"-h", "--help", "-?", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[i], opt) == 0)
                return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // A write beyond the file-size limit fails and is reported like a full disk.
    kt::ignoreFileSizeSignal();
    const QCommandLineOption homeOpt(
        QStringLiteral("home"),
        QStringLiteral("Folder playing the role of the program's own folder (MASTER, PROJECTS, LANGUAGE, "
                       "Marqueline.xml). Without it: the program's folder, or the per-user data folder "
                       "when the program is installed."),
        QStringLiteral("DIR"));
    if (asksForText(argc, argv)) {
        QCoreApplication app(argc, argv);
        setNames();
        QCommandLineParser parser;
        addOptions(parser, homeOpt);
        parser.process(app); // prints the text and ends the program
        return 0;
    }

    QApplication app(argc, argv);
    setNames();
    QGuiApplication::setDesktopFileName(QStringLiteral(KT_APP_ID));
    QCommandLineParser parser;
    addOptions(parser, homeOpt);
    parser.process(app);
    const QString home = parser.isSet(homeOpt) ? parser.value(homeOpt) : QString();

    kt::MessageBoxService boxes;
    kt::setMessageService(&boxes);
    kt::createWindows(home);
    kt::probeFirstPaint(kt::windows().main());
    kt::windows().main()->show();
    const int rc = app.exec();
    kt::destroyWindows();
    kt::setMessageService(nullptr);
    return rc;
}
