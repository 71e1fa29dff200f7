// kt40318-cli monitor [--home DIR] [--plugin socketcan|virtualcan] [--seconds N] [--json OUT.json]
//                     [--record OUT.log] PROJECT_DIR INTERFACE
// kt40318-cli emulate [--home DIR] [--plugin ...] [--seconds N] [--record OUT.log] PROJECT_DIR INTERFACE
// The project's CAN rules, compiled in memory, on a live interface: the
// monitor prints each finding as it happens and the summary at the end
// (Ctrl+C or --seconds); the emulator stands in for the converter and sends
// what the rules send. Never sets the bit rate.

#include "bus/Replay.h"
#include "bus/live/Connection.h"
#include "bus/live/LiveFindings.h"
#include "bus/live/LiveTwin.h"
#include "cli/Commands.h"
#include "cli/LiveRun.h"
#include "core/IntText.h"
#include "core/UComon.h"
#include "xml/AtomicSave.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>

namespace kt::cli
{

namespace
{

// The text depends on the mode because --json is taken only when monitoring. The return value is
// the usage exit code, so a caller can return this call directly.
int liveUsage(bus::live::LiveMode mode)
{
    writeErr(
        mode == bus::live::LiveMode::Monitor
            ? QStringLiteral("usage: kt40318-cli monitor [--home DIR] [--plugin socketcan|virtualcan] [--seconds N] "
                             "[--json OUT.json] [--record OUT.log] PROJECT_DIR INTERFACE\n")
            : QStringLiteral("usage: kt40318-cli emulate [--home DIR] [--plugin socketcan|virtualcan] [--seconds N] "
                             "[--record OUT.log] PROJECT_DIR INTERFACE\n"));
    return 2;
}

// Does the work of both commands. Arguments, project and interface are dealt with first, each with
// an early return, so live.start() is reached only when all of them succeeded. After the event
// loop ends nothing returns early: the summary is printed even when the interface was lost.
int runLive(QStringList args, bus::live::LiveMode mode)
{
    using bus::live::LiveMode;
    const QString home = takeHome(args);
    QString plugin = QStringLiteral("socketcan");
    QString secondsText;
    QString recordPath;
    QString jsonPath;
    // In emulate mode --json is not taken out of args, so "emulate --json o.json P can0" still has
    // four entries here and ends in the usage text.
    const bool ok = takeOption(args, QStringLiteral("--plugin"), plugin) &&
                    takeOption(args, QStringLiteral("--seconds"), secondsText) &&
                    takeOption(args, QStringLiteral("--record"), recordPath) &&
                    (mode != LiveMode::Monitor || takeOption(args, QStringLiteral("--json"), jsonPath));
    if (!ok || args.size() != 2 || args.at(0).startsWith(u'-'))
        return liveUsage(mode);
    qint64 seconds = 0;
    if (!secondsText.isEmpty()) {
        // Text that is not a number becomes 0 and fails the same range check as a real 0. The
        // upper bound is 31 days, so 2678400 passes and 2678401 is refused.
        seconds = parseInt64(secondsText).value_or(0);
        if (seconds < 1 || seconds > 31 * 24 * 3600) {
            writeErr(QStringLiteral("--seconds takes a number of seconds from 1: %1\n").arg(secondsText));
            return 2;
        }
    }
    if (const int code = openProjectFolder(home, args.at(0)); code != 0)
        return code;
    std::vector<bus::TwinRecord> records;
    if (const QString err = bus::projectRecords(Project_Dir, records); !err.isEmpty()) {
        writeErr(err + u'\n');
        return 1;
    }
    // A copy, because records is moved into the twin below, while the finding lines and the rule
    // count in the opening message still need the rules.
    const std::vector<bus::TwinRecord> named = records;

    QEventLoop loop;
    QuitOnSignal quitOnSignal(loop);
    QElapsedTimer clock;
    clock.start();
    // Time in microseconds since clock.start(): 1500000 ns gives 1500. The lambda holds clock by
    // reference, so clock must stay declared before the connection to outlive it.
    bus::live::Connection connection([&clock] { return clock.nsecsElapsed() / 1000; });
    if (!openInterface(connection, plugin, args.at(1)))
        return 1;
    bus::live::LiveTwin live(connection, std::move(records), mode);
    if (!recordPath.isEmpty()) {
        if (const QString err = live.record(recordPath); !err.isEmpty()) {
            writeErr(err + u'\n');
            return 1;
        }
    }
    bus::live::FindingLines lines(named);
    // An event with an empty line has nothing to show and is skipped.
    live.setEventSink([&lines](const bus::TwinEvent &e) {
        if (const QString l = lines.line(e); !l.isEmpty()) {
            writeOut(l + u'\n');
            std::fflush(stdout); // as it happens, also into a pipe
        }
    });
    bool lost = false;
    // Losing the interface ends the loop, and the flag turns the exit code into 1 afterwards. A
    // problem, connected below, is only reported and the run goes on.
    QObject::connect(&connection, &bus::live::Connection::lost, &loop, [&](const QString &message) {
        writeErr(message + u'\n');
        lost = true;
        loop.quit();
    });
    QObject::connect(&connection, &bus::live::Connection::problem, &loop,
                     [](const QString &message) { writeErr(message + u'\n'); });
    if (seconds > 0)
        QTimer::singleShot(std::chrono::seconds(seconds), &loop, &QEventLoop::quit);
    // Goes to standard error, which leaves standard output to the findings and the summary.
    writeErr(mode == LiveMode::Monitor
                 ? QStringLiteral("Monitoring %1 through %2 rules (Ctrl+C ends)\n").arg(args.at(1)).arg(named.size())
                 : QStringLiteral("Emulating the converter on %1: this computer is transmitting (Ctrl+C stops)\n")
                       .arg(args.at(1)));
    // Started only once the sink, the signal handlers and the timer are in place, so that no early
    // event goes unseen.
    live.start();
    loop.exec();
    // The recording's error is kept and reported last, so it does not hold back the summary or the
    // JSON file.
    const QString recordError = live.stop();
    connection.close(/*waitMs=*/1000);
    // The summary and JSON of a replay, the interface in place of the log.
    bus::ReplayLog source;
    source.path = args.at(1);
    source.channels = QStringList{QString::fromUtf8(live.channelName())};
    source.framesRead = connection.counts().received;
    writeOut(bus::replaySummary(live.twin(), source));
    const bus::live::ConnectionCounts &c = connection.counts();
    writeOut(QStringLiteral("Interface %1: %2 frames received, %3 sent, %4 error frames, %5 bus-off, %6 device "
                            "errors, lost %7 times\n")
                 .arg(args.at(1))
                 .arg(c.received)
                 .arg(c.sent)
                 .arg(c.errorFrames)
                 .arg(c.busOff)
                 .arg(c.deviceErrors)
                 .arg(c.lost));
    // From here on a failure sets the code without returning, so a failed JSON save and a failed
    // recording are both reported in one run.
    int code = lost ? 1 : 0;
    if (!jsonPath.isEmpty()) {
        if (const QString err = saveFileAtomic(jsonPath, bus::replayJson(live.twin(), source)); !err.isEmpty()) {
            writeErr(err + u'\n');
            code = 1;
        }
    }
    if (!recordError.isEmpty()) {
        writeErr(recordError + u'\n');
        code = 1;
    }
    return code;
}

} // namespace

int cmdMonitor(QStringList args)
{
    return runLive(std::move(args), bus::live::LiveMode::Monitor);
}

// Shares the whole run with the monitor; the mode selects the accepted options, the messages and
// how the twin behaves.
int cmdEmulate(QStringList args)
{
    return runLive(std::move(args), bus::live::LiveMode::Emulate);
}

} // namespace kt::cli
