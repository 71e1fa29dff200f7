// Opens one table editor of the program by its object name, hidden ones
// included, for trying it by hand under a display (for example with a
// virtual X display and real mouse and key events):
//
//   kt-show-editor --home DIR FSNMP_Trap_Access
//
// The main window is made as at program start (the last project of DIR is
// opened); the editor is shown again half a second after every close, so a
// showing after a close can be tried too. The program runs until stopped.

#include "app/Windows.h"
#include "core/gui/MessageBoxService.h"
#include "editor/gui/TableEditorWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption homeOpt(QStringLiteral("home"), QStringLiteral("Folder of the program's files."),
                                     QStringLiteral("DIR"));
    parser.addOption(homeOpt);
    parser.addPositionalArgument(QStringLiteral("editor"), QStringLiteral("Object name of the editor window."));
    parser.process(app);
    if (parser.positionalArguments().size() != 1) {
        std::fputs("usage: kt-show-editor --home DIR EDITOR_OBJECT_NAME\n", stderr);
        return 2;
    }
    kt::MessageBoxService boxes;
    kt::setMessageService(&boxes);
    kt::createWindows(parser.value(homeOpt));
    auto *editor = kt::windows().editor(parser.positionalArguments().front());
    if (!editor) {
        std::fprintf(stderr, "no table editor named %s\n", qPrintable(parser.positionalArguments().front()));
        kt::destroyWindows();
        return 2;
    }
    QObject::connect(editor, &QDialog::finished, editor,
                     [editor] { QTimer::singleShot(500, editor, [editor] { editor->open(); }); });
    editor->open();
    const int rc = app.exec();
    kt::destroyWindows();
    kt::setMessageService(nullptr);
    return rc;
}
