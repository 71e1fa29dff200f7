// kt40318-cli dbc list FILE.dbc
// Prints the messages of a CAN database, one line each: identifier in hex,
// name, length, transmitting node, number of signals. A message that cannot
// become a CAN rule is followed by the reason. Exit 0; 1 when the file cannot
// be read or holds no message (the reason, with its line, on standard
// error); 2 on usage.
//
// kt40318-cli dbc import [--home DIR] [--start POS] [--only ID,ID...]
//                        PROJECT_DIR receive|transmit FILE.dbc
// Adds one enabled rule per message (or per message --only names) in the
// table's first empty rows, then ends as the editor's OK: the check's
// problems printed (exit 1, nothing written) or the file rewritten and a
// summary printed, then the check's warnings. The project file's lock is held
// from reading it to writing it. A refused import prints every reason as
// "line N: ..."; an import that adds no rule writes nothing.
// Messages carrying the export's own <name>_P<position> signals keep their
// positions, and a KG40318_Mnemonic attribute gives the Mnemonic.
//
// kt40318-cli dbc export [--home DIR] PROJECT_DIR OUT.dbc
// Writes the enabled rules of both CAN tables as a CAN database (atomic
// save) and prints what was written and what a database does not carry.
// Exit 0; 1 when nothing can be exported (no enabled rule, a table the
// editor's check refuses, an unreadable file) or the file cannot be written;
// 2 on usage or a missing project folder.

#include "can/CanFrameFiles.h"
#include "cli/Commands.h"
#include "cli/ProjectTables.h"
#include "core/IntText.h"
#include "core/ProjectOutput.h"
#include "core/UComon.h"
#include "table/DbcExport.h"
#include "table/DbcFile.h"
#include "table/DbcImport.h"
#include "xml/AtomicSave.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <tuple>

namespace kt::cli
{

namespace
{

int usage()
{
    writeErr(QStringLiteral("usage: kt40318-cli dbc list FILE.dbc\n"));
    return 2;
}

int importUsage()
{
    writeErr(QStringLiteral("usage: kt40318-cli dbc import [--home DIR] [--start POS] [--only ID,ID...] "
                            "PROJECT_DIR receive|transmit FILE.dbc\n"));
    return 2;
}

int importMessages(QStringList args)
{
    const QString home = takeHome(args);
    std::optional<QString> startText, onlyText;
    if (!takeOption(args, QStringLiteral("--start"), startText) ||
        !takeOption(args, QStringLiteral("--only"), onlyText) || args.size() != 3)
        return importUsage();
    const QString &table = args.at(1);
    if (table != u"receive" && table != u"transmit")
        return importUsage();
    std::optional<int> start;
    if (startText) {
        const std::optional<qint32> v = parseInt(startText->trimmed());
        if (!v) {
            writeErr(QStringLiteral("--start %1 is not a position\n").arg(*startText));
            return 2;
        }
        start = *v;
    }
    std::vector<quint32> only;
    if (onlyText) {
        const CanIdList list = parseCanIdList(*onlyText);
        if (!list.error.isEmpty()) {
            writeErr(QStringLiteral("--only: %1\n").arg(list.error));
            return 2;
        }
        only = list.ids;
    }

    LoadedTable t;
    if (const int rc = loadProjectTable(home, args.at(0), table, t, TableUse::Change); rc != 0)
        return rc;
    const QString dbcName = QDir::toNativeSeparators(args.at(2));
    const DbcRead read = readDbcFile(args.at(2));
    if (!read.ok()) {
        writeErr(read.error + QStringLiteral("\nNothing was written.\n"));
        return 1;
    }
    std::vector<DbcMessage> chosen = read.messages;
    if (onlyText) {
        DbcChoice choice = chooseDbcMessages(read.messages, only);
        if (!choice.error.isEmpty()) {
            writeErr(dbcName + QStringLiteral(": ") + choice.error + QStringLiteral("\nNothing was written.\n"));
            return 1;
        }
        chosen = std::move(choice.messages);
    }
    RuleGrid &page = *t.pages.at(size_t(t.table.kind->page));
    const CanDirection direction = table == u"receive" ? CanDirection::Receive : CanDirection::Transmit;
    const DbcImport import = planDbcImport(page, direction, chosen, start);
    if (!import.ok()) {
        QString out;
        for (const QString &reason : import.plan.refusals)
            out += dbcName + QStringLiteral(": ") + reason + u'\n';
        writeErr(out + QStringLiteral("Nothing was written.\n"));
        return 1;
    }
    DbcSkipped skipped;
    skipped.notChosen = int(read.messages.size() - chosen.size());
    skipped.pseudoLines = read.skippedLines;
    const QString summary = QStringLiteral("Table %1: ").arg(table) + dbcImportSummary(import, skipped);
    if (import.plan.rules.empty()) {
        writeOut(summary + QStringLiteral("\nNothing was written.\n")); // the file stays as it was
        return 0;
    }
    writeDbcImport(page, import);
    return checkAndSave(t, summary);
}

int exportUsage()
{
    writeErr(QStringLiteral("usage: kt40318-cli dbc export [--home DIR] PROJECT_DIR OUT.dbc\n"));
    return 2;
}

// The one place where the output file of `dbc export` is checked before it
// is written: returns "" or why it must not be written.
QString checkExportOutput(const QString &projectDir, const QString &path)
{
    if (QString refusal = refuseProjectOutput(projectDir, path); !refusal.isEmpty())
        return refusal;
    if (QFileInfo(path).isDir())
        return QStringLiteral("%1 is a folder").arg(QDir::toNativeSeparators(path));
    return {};
}

int exportMessages(QStringList args)
{
    const QString home = takeHome(args);
    if (args.size() != 2)
        return exportUsage();
    if (const int rc = openProjectFolder(home, args.at(0)); rc != 0)
        return rc;
    std::vector<QStringList> receive, transmit;
    for (const auto &[path, rows, transmitTable] :
         {std::tuple{CAN_Rec_Frames_File, &receive, false}, std::tuple{CAN_Send_Frames_File, &transmit, true}}) {
        const CanLoadResult load = transmitTable ? readCanSendRows(path, *rows) : readCanRecRows(path, *rows);
        if (!load.error.isEmpty()) {
            writeErr(load.error + QStringLiteral("\nNothing was written.\n"));
            return 1;
        }
    }
    const DbcExportResult result = exportDbc(receive, transmit);
    if (!result.ok()) {
        writeErr(QDir::toNativeSeparators(args.at(0)) + QStringLiteral(": ") + result.error +
                 QStringLiteral("\nNothing was written.\n"));
        return 1;
    }
    const QString out = args.at(1);
    QString error = checkExportOutput(args.at(0), out);
    if (error.isEmpty())
        error = saveFileAtomic(out, result.text);
    if (!error.isEmpty()) {
        writeErr(error + u'\n');
        return 1;
    }
    writeOut(result.summary + QStringLiteral("\nWritten: %1\n").arg(QDir::toNativeSeparators(out)));
    return 0;
}

int listMessages(const QString &path)
{
    const DbcRead read = readDbcFile(path);
    if (!read.ok()) {
        writeErr(read.error + u'\n');
        return 1;
    }
    qsizetype idWidth = 0, nameWidth = 0, nodeWidth = 0;
    for (const DbcMessage &m : read.messages) {
        idWidth = std::max(idWidth, canIdText(m.id).size());
        nameWidth = std::max(nameWidth, m.name.size());
        nodeWidth = std::max(nodeWidth, m.transmitter.size());
    }
    QString out;
    for (const DbcMessage &m : read.messages) {
        QString line = QStringLiteral("%1  %2  %3  %4  %5")
                           .arg(canIdText(m.id), -int(idWidth))
                           .arg(m.name, -int(nameWidth))
                           .arg(m.length, 2)
                           .arg(m.transmitter, -int(nodeWidth))
                           .arg(m.signalCount, 3);
        if (const QString problem = dbcMessageProblem(m); !problem.isEmpty())
            line += QStringLiteral("  cannot be imported: ") + problem.mid(problem.indexOf(QLatin1String(": ")) + 2);
        out += line + u'\n';
    }
    writeOut(out);
    return 0;
}

} // namespace

int cmdDbc(QStringList args)
{
    if (args.size() == 2 && args.at(0) == QLatin1String("list"))
        return listMessages(args.at(1));
    if (!args.isEmpty() && args.at(0) == QLatin1String("import"))
        return importMessages(args.mid(1));
    if (!args.isEmpty() && args.at(0) == QLatin1String("export"))
        return exportMessages(args.mid(1));
    return usage();
}

} // namespace kt::cli
