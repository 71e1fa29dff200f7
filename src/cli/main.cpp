// kt40318-cli: the configurator's work without windows.
//   strings [--home DIR] [--language NAME]   the text table after the language choice
//   strings --english                        the built-in English table (translator template)
// Further commands live in files of their own (cmd_*.cpp) and are listed,
// with their one-line usage, in the table below. Without arguments or with
// --help the tool lists them; --version prints the version.

#include "cli/Commands.h"
#include "core/UComon.h"
#include "lang/ULanguage.h"
#include "xml/AtomicSave.h"

#include "KtBuildInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <cstring>
#include <memory>

namespace
{

int usage()
{
    std::fputs("usage: kt40318-cli strings [--home DIR] [--language NAME] | strings --english\n", stderr);
    return 2;
}

} // namespace

namespace kt::cli
{

void writeOut(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

void writeErr(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

// Takes "--home DIR" out of the arguments; empty when not given, which lets
// setProgramFolders choose (the tool's folder, or the per-user data folder
// when installed).
QString takeHome(QStringList &args)
{
    const qsizetype i = args.indexOf(QStringLiteral("--home"));
    if (i >= 0 && i + 1 < args.size()) {
        const QString home = args.at(i + 1);
        args.remove(i, 2);
        return home;
    }
    return QString();
}

int openProjectFolder(const QString &home, const QString &projectDir)
{
    const QFileInfo project(projectDir);
    if (!project.isDir()) {
        writeErr(QStringLiteral("Not a project folder: %1\n").arg(QDir::toNativeSeparators(projectDir)));
        return 2;
    }
    kt::setProgramFolders(home, /*create=*/false);
    kt::readSettings();
    Select_Language();
    Project_Dir = project.absoluteFilePath();
    Project_Name = project.fileName();
    kt::Set_Files();
    return 0;
}

} // namespace kt::cli

namespace kt::cli
{

int cmdStrings(QStringList args)
{
    if (args.contains(QStringLiteral("--english"))) {
        Build_UiStrings();
        writeOut(kt::formatLanguageFile(UiStrings));
        return 0;
    }
    const QString home = takeHome(args);
    kt::setProgramFolders(home);
    kt::readSettings();
    const qsizetype li = args.indexOf(QStringLiteral("--language"));
    if (li >= 0) {
        if (li + 1 >= args.size())
            return usage();
        Language_Name = args.at(li + 1);
        args.remove(li, 2);
    }
    if (!args.isEmpty())
        return usage();
    Select_Language();
    writeOut(kt::formatLanguageFile(UiStrings));
    return 0;
}

} // namespace kt::cli

namespace
{

QByteArray helpText();

int cmdHelp(QStringList)
{
    const QByteArray text = helpText();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    return 0;
}

// One line per command: its name, its function, how it is called and what
// it does.
const struct Command {
    const char *name;
    int (*run)(QStringList);
    const char *usage;
} kCommands[] = {
    {"strings", kt::cli::cmdStrings,
     "strings [--home DIR] [--language NAME] | strings --english   print the text table as a language file"},
    {"check", kt::cli::cmdCheck,
     "check [--all] [--home DIR] PROJECT_DIR   check every editor's file (--all: every problem of every file)"},
    {"compile", kt::cli::cmdCompile,
     "compile [--home DIR] PROJECT_DIR   write bin/bank1.bin and bin/bank2.bin of a project"},
    {"dump", kt::cli::cmdDump, "dump FILE   show the fields of a bank file"},
    {"gsdml", kt::cli::cmdGsdml,
     "gsdml [--home DIR] PROJECT_DIR OUTPUT_FOLDER [USER_PART]   write the GSDML file of a project"},
    {"mib", kt::cli::cmdMib, "mib PROJECT_DIR OUTPUT_FILE   write the SNMP MIB of a project"},
    {"map", kt::cli::cmdMap, "map [--home DIR] PROJECT_DIR OUT.png|OUT.svg   draw the data-array map of a project"},
    {"report", kt::cli::cmdReport,
     "report [--home DIR] [--log LOG] PROJECT_DIR OUT.pdf|OUT.html   write the commissioning report of a project "
     "(--log: with the log replayed through it)"},
    {"replay", kt::cli::cmdReplay,
     "replay [--home DIR] [--channel NAME] [--banks BIN_DIR] [--sent OUT.log] [--json OUT.json] [--fail-on "
     "unmatched,timeout,never,mismatch] PROJECT_DIR LOG   run a recorded CAN log through the compiled "
     "configuration (--help: the rules)"},
    {"dbc", kt::cli::cmdDbc,
     "dbc list FILE.dbc | dbc import [--home DIR] [--start POS] [--only ID,ID...] PROJECT_DIR receive|transmit "
     "FILE.dbc   list the messages of a CAN database, or add them as CAN rules"},
    {"csv", kt::cli::cmdCsv,
     "csv export [--home DIR] [--delimiter ;] PROJECT_DIR TABLE [FILE] | csv import [--home DIR] PROJECT_DIR TABLE "
     "FILE | csv --help   a table as CSV text and back (--help lists the tables)"},
    {"monitor", kt::cli::cmdMonitor,
     "monitor [--home DIR] [--plugin socketcan|virtualcan] [--seconds N] [--json OUT.json] [--record OUT.log] "
     "PROJECT_DIR INTERFACE   the live bus through the project's CAN rules: each finding as it happens, the "
     "summary at the end"},
    {"emulate", kt::cli::cmdEmulate,
     "emulate [--home DIR] [--plugin socketcan|virtualcan] [--seconds N] [--record OUT.log] PROJECT_DIR "
     "INTERFACE   stand in for the converter: receive and send as the project's CAN rules say"},
    {"send", kt::cli::cmdSend,
     "send [--plugin socketcan|virtualcan] INTERFACE ID#DATA [--every MS [--count N]]   send a CAN frame once or "
     "periodically (the interface keeps its bit rate)"},
    {"help", cmdHelp, "help | --help   list the commands"},
};

QByteArray helpText()
{
    QByteArray text = "usage: kt40318-cli COMMAND [ARGUMENTS] | --help | --version\ncommands:\n";
    for (const Command &c : kCommands)
        text += QByteArray("  ") + c.usage + '\n';
    return text;
}

// The command list on stderr, for a call the tool does not understand.
int listCommands()
{
    std::fputs(helpText().constData(), stderr);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    // A write beyond the file-size limit fails and is reported like a full disk.
    kt::ignoreFileSizeSignal();
    // The map and the report paint pictures and lay out text, which needs the
    // fonts of a GUI application; they never show a window.
    const bool draws = argc > 1 && (std::strcmp(argv[1], "map") == 0 || std::strcmp(argv[1], "report") == 0);
    if (draws)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app(draws ? new QGuiApplication(argc, argv)
                                                      : new QCoreApplication(argc, argv));
    QStringList args = app->arguments().mid(1);
    if (args.isEmpty())
        return listCommands();
    const QString cmd = args.takeFirst();
    if (cmd == u"--version") {
        kt::cli::writeOut(QStringLiteral("kt40318-cli " KT_VERSION "\n"));
        return 0;
    }
    if (cmd == QLatin1String("--help") || cmd == QLatin1String("-h"))
        return cmdHelp(args);
    for (const Command &c : kCommands)
        if (cmd == QLatin1String(c.name))
            return c.run(args);
    return listCommands();
}
