/*
 * Repeats echo requests until enough were answered, the time is up or the client cannot send.
 * Answers are counted in total, so a miss in between does not reset the count.
 */
#include "update/SendPing.h"

#include <QCoreApplication>
#include <QThread>

namespace kt
{

void SystemPingClock::pause(int ms)
{
    QThread::msleep(ulong(ms));
    // Slots of the window can run inside this call, so callers must expect their state to change
    // during a pause.
    QCoreApplication::processEvents();
}

int pingResultOf(const EchoReply &reply)
{
    return reply.bytesReceived > 0 ? 1 : 2;
}

bool Send_Ping(EchoClient &client, PingClock &clock, const QString &host, int &pingRes, const PingTiming &timing)
{
    pingRes = 0;
    const qint64 start = clock.elapsedMs();
    int answered = 0;
    for (;;) {
        const qint64 attempt = clock.elapsedMs();
        const EchoReply reply = client.echo(host);
        if (!reply.sent)
            return false;
        pingRes = pingResultOf(reply);
        // The reply normally arrives within the request; a late one still
        // gets the rest of the attempt's time.
        do {
            clock.pause(timing.sleepMs);
        } while (pingRes == 0 && clock.elapsedMs() - attempt <= timing.attemptMs);
        if (pingRes == 1 && ++answered >= timing.answersNeeded)
            break;
        // Checked only after a whole attempt. Silent requests of 400 ms with a 10 ms pause reach
        // 4920 ms after twelve, so a thirteenth is sent and the test ends at 5330 ms.
        if (clock.elapsedMs() - start > timing.totalMs)
            break;
    }
    return pingRes == 1;
}

} // namespace kt
