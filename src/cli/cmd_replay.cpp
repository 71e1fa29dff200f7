// kt40318-cli replay [--home DIR] [--channel NAME] [--banks BIN_DIR] [--sent OUT.log] [--json OUT.json]
//                    [--fail-on unmatched,timeout,never,mismatch] PROJECT_DIR LOG
// Runs a recorded CAN log through the configuration as the device gets it:
// the project compiled in memory as the update step compiles it (no bank
// file written), or with --banks the bank files of BIN_DIR. Prints the
// findings; --sent writes every predicted frame as a candump log on the
// log's clock, --json the findings for scripts. Exit code 0 when the log was
// replayed, 1 when the project, a bank file or the log cannot be read (or an
// output cannot be written; nothing is written then), 2 on usage, 3 when a
// condition named by --fail-on occurred.

#include "bus/LogWriter.h"
#include "bus/Replay.h"
#include "bus/TwinRules.h"
#include "cli/Commands.h"
#include "core/ProjectOutput.h"
#include "core/UComon.h"
#include "lang/ULanguage.h"
#include "xml/AtomicSave.h"

#include <QDir>
#include <QFileInfo>

namespace kt::cli
{

namespace
{

const char kUsage[] = "usage: kt40318-cli replay [--home DIR] [--channel NAME] [--banks BIN_DIR] [--sent OUT.log] "
                      "[--json OUT.json] [--fail-on unmatched,timeout,never,mismatch] PROJECT_DIR LOG\n";

// The one place where the files the replay writes are checked before
// anything is read: an output may not replace its own log, a bank file
// being replayed or a file of the project. Returns "" or the refusal naming
// the file.
QString checkOutputPath(const QString &path, const QString &projectDir, const QString &logPath, const QString &binDir)
{
    if (QString refusal = kt::refuseProjectOutput(projectDir, path); !refusal.isEmpty())
        return refusal;
    const QString target = QFileInfo(path).absoluteFilePath();
    QStringList inputs{QFileInfo(logPath).absoluteFilePath()};
    if (!binDir.isEmpty())
        inputs << QFileInfo(binDir + QStringLiteral("/bank1.bin")).absoluteFilePath()
               << QFileInfo(binDir + QStringLiteral("/bank2.bin")).absoluteFilePath();
    for (const QString &input : inputs)
        if (QFileInfo(target) == QFileInfo(input))
            return QStringLiteral("%1: the output would replace an input of the replay")
                .arg(QDir::toNativeSeparators(path));
    return {};
}

} // namespace

int cmdReplay(QStringList args)
{
    if (args.contains(QStringLiteral("--help"))) {
        writeOut(QString::fromLatin1(kUsage) + QStringLiteral("\nThe twin's rules:\n\n") + kt::bus::twinRulesText() +
                 u'\n');
        return 0;
    }
    const QString home = takeHome(args);
    QString channel, binDir, sentPath, jsonPath, failOn;
    if (!takeOption(args, QStringLiteral("--channel"), channel) ||
        !takeOption(args, QStringLiteral("--banks"), binDir) || !takeOption(args, QStringLiteral("--sent"), sentPath) ||
        !takeOption(args, QStringLiteral("--json"), jsonPath) ||
        !takeOption(args, QStringLiteral("--fail-on"), failOn) || args.size() != 2 ||
        args.at(0).startsWith(QLatin1String("--"))) {
        writeErr(QString::fromLatin1(kUsage));
        return 2;
    }
    unsigned failMask = 0;
    QString bad;
    if (!kt::bus::parseConditions(failOn, failMask, bad)) {
        writeErr(
            QStringLiteral("--fail-on: unknown condition \"%1\" (unmatched, timeout, never, mismatch)\n").arg(bad));
        return 2;
    }
    const QString logPath = args.at(1);
    for (const QString &out : {sentPath, jsonPath}) {
        if (out.isEmpty())
            continue;
        if (const QString err = checkOutputPath(out, args.at(0), logPath, binDir); !err.isEmpty()) {
            writeErr(err + u'\n');
            return 1;
        }
    }
    if (const int rc = openProjectFolder(home, args.at(0)))
        return rc;
    // The compile's checks speak with the built-in English texts.
    Build_UiStrings();

    std::vector<kt::bus::TwinRecord> records;
    const QString recordsError =
        binDir.isEmpty() ? kt::bus::projectRecords(Project_Dir, records) : kt::bus::bankRecords(binDir, records);
    if (!recordsError.isEmpty()) {
        writeErr(recordsError + u'\n');
        return 1;
    }

    kt::bus::DeviceTwin twin(std::move(records));
    std::unique_ptr<kt::bus::CandumpLogFile> sent;
    if (!sentPath.isEmpty()) {
        sent = std::make_unique<kt::bus::CandumpLogFile>(sentPath);
        if (!sent->error().isEmpty()) {
            writeErr(sent->error() + u'\n');
            return 1;
        }
        twin.setEventSink([&sent, &twin](const kt::bus::TwinEvent &e) {
            if (e.kind == kt::bus::TwinEventKind::Send)
                sent->write(twin.sentFrame(e), "twin");
        }, kt::bus::kSendEvents);
    }

    kt::bus::ReplayLog log;
    const QString replayError = kt::bus::replayLog(logPath, channel, twin, log);
    for (const kt::bus::LogProblem &p : log.problems)
        writeErr(QStringLiteral("%1:%2: %3\n").arg(QDir::toNativeSeparators(logPath)).arg(p.line).arg(p.reason));
    if (!replayError.isEmpty()) {
        writeErr(replayError + u'\n');
        return 1; // the aside file of --sent goes with `sent`
    }
    if (sent) {
        if (const QString err = sent->finish(); !err.isEmpty()) {
            writeErr(err + u'\n');
            return 1;
        }
    }
    if (!jsonPath.isEmpty()) {
        if (const QString err = kt::saveFileAtomic(jsonPath, kt::bus::replayJson(twin, log)); !err.isEmpty()) {
            writeErr(err + u'\n');
            return 1;
        }
    }
    writeOut(kt::bus::replaySummary(twin, log));
    const unsigned occurred = kt::bus::replayConditions(twin) & failMask;
    if (occurred) {
        QStringList names;
        if (occurred & kt::bus::FailUnmatched)
            names << QStringLiteral("unmatched");
        if (occurred & kt::bus::FailTimeout)
            names << QStringLiteral("timeout");
        if (occurred & kt::bus::FailNever)
            names << QStringLiteral("never");
        if (occurred & kt::bus::FailMismatch)
            names << QStringLiteral("mismatch");
        writeErr(QStringLiteral("Failed on: %1\n").arg(names.join(QStringLiteral(", "))));
        return 3;
    }
    return 0;
}

} // namespace kt::cli
