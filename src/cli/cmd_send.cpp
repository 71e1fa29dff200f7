// kt40318-cli send [--plugin socketcan|virtualcan] INTERFACE ID#DATA [--every MS [--count N]]
// Sends one frame in candump's notation, once or every MS milliseconds (N
// frames, or until Ctrl+C without --count). Never sets the bit rate.

#include "bus/live/Connection.h"
#include "bus/live/FrameText.h"
#include "bus/live/Sender.h"
#include "cli/Commands.h"
#include "cli/LiveRun.h"
#include "core/IntText.h"

#include <QElapsedTimer>

namespace kt::cli
{

namespace
{

int sendUsage()
{
    writeErr(QStringLiteral(
        "usage: kt40318-cli send [--plugin socketcan|virtualcan] INTERFACE ID#DATA [--every MS [--count N]]\n"));
    return 2;
}

} // namespace

int cmdSend(QStringList args)
{
    QString plugin = QStringLiteral("socketcan");
    QString everyText;
    QString countText;
    // The && chain stops at the first option that is malformed, and any such failure ends in the
    // usage text below.
    const bool ok = takeOption(args, QStringLiteral("--plugin"), plugin) &&
                    takeOption(args, QStringLiteral("--every"), everyText) &&
                    takeOption(args, QStringLiteral("--count"), countText);
    if (!ok || args.size() != 2 || (!countText.isEmpty() && everyText.isEmpty()))
        return sendUsage();
    qint64 every = 0;
    qint64 count = 1;
    if (!everyText.isEmpty()) {
        // With --every the default changes from one frame to 0, which stands for no limit; --count
        // replaces it below.
        count = 0;
        const auto v = parseInt64(everyText);
        // Text that is not a number becomes 0 and so falls to the same range check. The upper
        // limit also keeps the later int(every) lossless.
        every = v.value_or(0);
        if (every < 1 || every > 3600000) {
            writeErr(QStringLiteral("--every takes milliseconds from 1 to 3600000: %1\n").arg(everyText));
            return 2;
        }
    }
    if (!countText.isEmpty())
        count = parseInt64(countText).value_or(0);
    if (!countText.isEmpty() && count < 1) {
        writeErr(QStringLiteral("--count takes a number of frames from 1: %1\n").arg(countText));
        return 2;
    }
    bus::CanFrame frame;
    if (const auto e = bus::live::parseFrameText(args.at(1), frame); e != bus::live::FrameTextError::None) {
        writeErr(QStringLiteral("Not a frame: %1: %2\n").arg(args.at(1), bus::live::frameTextErrorText(e)));
        return 2;
    }
    QEventLoop loop;
    QuitOnSignal quitOnSignal(loop);
    QElapsedTimer clock;
    clock.start();
    // The connection gets its time in microseconds from this callback. It holds clock by
    // reference, so clock must be declared first and outlive the connection.
    bus::live::Connection connection([&clock] { return clock.nsecsElapsed() / 1000; });
    if (!openInterface(connection, plugin, args.at(0)))
        return 1;
    bus::live::Sender sender(connection);
    QObject::connect(&sender, &bus::live::Sender::finished, &loop, &QEventLoop::quit);
    bool lost = false;
    QObject::connect(&connection, &bus::live::Connection::lost, &loop, [&](const QString &message) {
        writeErr(message + u'\n');
        lost = true;
        loop.quit();
    });
    // The sender may already be done when start() returns. A quit() before exec() has no effect on
    // the loop, so entering it then would wait for a signal that has already passed.
    sender.start(frame, int(every), count);
    if (sender.isRunning())
        loop.exec();
    // Sending stops before the connection closes, and the totals are read only after both.
    sender.stop();
    connection.close(/*waitMs=*/2000);
    writeOut(
        QStringLiteral("%1 frame(s) %2 sent on %3\n").arg(sender.sent()).arg(bus::live::frameText(frame), args.at(0)));
    // The handler has already printed the reason, so only the exit code is left to set.
    if (lost)
        return 1;
    if (sender.failed() > 0) {
        writeErr(QStringLiteral("%1 frame(s) could not be sent\n").arg(sender.failed()));
        return 1;
    }
    return 0;
}

} // namespace kt::cli
