// kt40318-cli: the configurator's work without windows.
//   strings [--home DIR] [--language NAME]   the text table after the language choice
//   strings --english                        the built-in English table (translator template)
// Further commands live in files of their own (cmd_*.cpp) and are listed in
// the table at the bottom of this file.

#include "app/UComon.h"
#include "cli/Commands.h"
#include "xml/AtomicSave.h"
#include "lang/ULanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <cstdio>

namespace {

int usage()
{
    std::fputs("usage: kt40318-cli strings [--home DIR] [--language NAME] | strings --english\n", stderr);
    return 2;
}

} // namespace

namespace kt::cli {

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

// Takes "--home DIR" out of the arguments; the default is the tool's folder.
QString takeHome(QStringList &args)
{
    const qsizetype i = args.indexOf(QStringLiteral("--home"));
    if (i >= 0 && i + 1 < args.size()) {
        const QString home = args.at(i + 1);
        args.remove(i, 2);
        return home;
    }
    return QCoreApplication::applicationDirPath();
}

} // namespace kt::cli

namespace kt::cli {

int cmdStrings(QStringList args)
{
    if (args.contains(QStringLiteral("--english"))) {
        Build_UiStrings();
        writeOut(kt::Format_Language_File(UiStrings));
        return 0;
    }
    const QString home = takeHome(args);
    kt::Set_Folders(home);
    kt::Read_Settings();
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
    writeOut(kt::Format_Language_File(UiStrings));
    return 0;
}

} // namespace kt::cli

int main(int argc, char *argv[])
{
    // A write beyond the file-size limit fails and is reported like a full disk.
    kt::ignoreFileSizeSignal();
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString cmd = args.takeFirst();
    // One line per command.
    const struct {
        const char *name;
        int (*run)(QStringList);
    } commands[] = {
        {"strings", kt::cli::cmdStrings},
        {"check", kt::cli::cmdCheck},
        {"compile", kt::cli::cmdCompile},
        {"dump", kt::cli::cmdDump},
        {"gsdml", kt::cli::cmdGsdml},
        {"mib", kt::cli::cmdMib},
    };
    for (const auto &c : commands)
        if (cmd == QLatin1String(c.name))
            return c.run(args);
    return usage();
}
