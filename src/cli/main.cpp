// kt40318-cli: the configurator's work without windows.
//   strings [--home DIR] [--language NAME]   the text table after the language choice
//   strings --english                        the built-in English table (translator template)
// Further commands live in files of their own (cmd_*.cpp) and are listed,
// with their one-line usage, in the table below. Without arguments or with
// --help the tool lists them; --version prints the version; COMMAND --help
// prints that command's usage.
//
// Standard output is checked: when a write to it or its closing fails (a
// full disk, a closed pipe, no standard output at all) the tool says so and
// exits 1, whatever the command did. Qt's own diagnostics (platform notes
// such as XDG_RUNTIME_DIR) are not printed: the tool's messages are its own.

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

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace
{

int usage()
{
    std::fputs("usage: kt40318-cli strings [--home DIR] [--language NAME] | strings --english\n", stderr);
    return 2;
}

// A standard stream the tool was started without (closed) is held by
// /dev/null opened for reading: a file the tool opens never takes its
// number (and gets the tool's output written into it), and a write to it
// fails, which the end of main reports.
void holdClosedStandardStreams()
{
#ifdef Q_OS_UNIX
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int held = ::open("/dev/null", fd == 0 ? O_RDONLY : O_RDONLY | O_CLOEXEC);
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
    }
#endif
}

// Qt's warnings and notes (platform plugin, runtime folder, fonts) are not
// the tool's output; fatal messages still end the program with their text.
void quietQtMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

void sayLockWait(const QString &lockPath)
{
    kt::cli::writeErr(QStringLiteral("Waiting for the lock %1 (another program is saving the file)\n")
                          .arg(QDir::toNativeSeparators(lockPath)));
}

// 0, or 1 after saying why standard output did not take everything.
int finishStandardOutput()
{
    const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
    const int flushErrno = errno;
    const bool closeFailed = std::fclose(stdout) != 0;
    if (!failed && !closeFailed)
        return 0;
    std::fprintf(stderr, "kt40318-cli: cannot write the standard output: %s\n",
                 std::strerror(failed ? flushErrno : errno));
    return 1;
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
    QString home;
    takeOption(args, QStringLiteral("--home"), home); // without its value it stays, and the count is wrong
    return home;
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
    if (!takeOption(args, QStringLiteral("--language"), Language_Name) || !args.isEmpty())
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
     "FILE.dbc | dbc export [--home DIR] PROJECT_DIR OUT.dbc   list the messages of a CAN database, add them as CAN "
     "rules, or write the CAN rules as one"},
    {"csv", kt::cli::cmdCsv,
     "csv export [--home DIR] [--delimiter ;] [--raw] PROJECT_DIR TABLE [FILE] | csv import [--home DIR] [--append] "
     "PROJECT_DIR TABLE FILE | csv --help   a table as CSV text and back (--help lists the tables)"},
    {"diff", kt::cli::cmdDiff,
     "diff [--home DIR] A B   what differs between two projects and/or bank folders (exit 0 alike, 1 different, "
     "2 trouble)"},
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

// "usage: kt40318-cli " and the command's usage line, on standard output.
int commandHelp(const Command &c)
{
    kt::cli::writeOut(QStringLiteral("usage: kt40318-cli %1\n").arg(QString::fromUtf8(c.usage)));
    return 0;
}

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

int run(int argc, char *argv[]);

} // namespace

int main(int argc, char *argv[])
{
    holdClosedStandardStreams();
    // A write beyond the file-size limit fails and is reported like a full disk.
    kt::ignoreFileSizeSignal();
    qInstallMessageHandler(quietQtMessages);
    kt::setLockWaitNotice(sayLockWait);
    const int rc = run(argc, argv);
    const int outRc = finishStandardOutput();
    return rc != 0 ? rc : outRc;
}

namespace
{

int run(int argc, char *argv[])
{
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
    const bool wantsHelp = args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"));
    for (const Command &c : kCommands) {
        if (cmd != QLatin1String(c.name))
            continue;
        // csv --help lists the tables as well.
        if (wantsHelp && cmd != QLatin1String("csv"))
            return commandHelp(c);
        return c.run(args);
    }
    return listCommands();
}

} // namespace
