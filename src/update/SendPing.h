#pragma once
// The reachability test run before an update: echo requests until the device
// has answered twice or the time is up. Time and the pauses between requests
// go through an interface so tests run the test instantly on a fake clock.

#include "update/EchoClient.h"

#include <QElapsedTimer>

namespace kt
{

class PingClock
{
public:
    virtual ~PingClock() = default;
    // Milliseconds from a fixed origin.
    virtual qint64 elapsedMs() const = 0;
    // Sleeps `ms`, then lets the window handle what is pending.
    virtual void pause(int ms) = 0;
};

// Real time; the pause sleeps and then processes pending events so the
// window stays responsive during the test.
class SystemPingClock final : public PingClock
{
public:
    SystemPingClock() { m_timer.start(); }
    qint64 elapsedMs() const override { return m_timer.elapsed(); }
    void pause(int ms) override;

private:
    QElapsedTimer m_timer;
};

struct PingTiming {
    int attemptMs = kEchoTimeoutMs; // longest wait for one reply
    int totalMs = 5000;             // no new request after this
    int sleepMs = 10;               // pause between checks
    int answersNeeded = 2;
};

// Outcome of one reply as the dialog records it: 1 a reply with data, 2 a
// reply without data (time-out or error reply).
int pingResultOf(const EchoReply &reply);

// Sends echo requests to `host` until `answersNeeded` replies have come or
// `totalMs` have passed. `pingRes` starts at 0 and takes the result of every
// reply (it is not reset between requests). Returns true when the last
// request was answered. A failure of the client ends the test with false,
// `pingRes` keeping the value it had.
bool Send_Ping(EchoClient &client, PingClock &clock, const QString &host, int &pingRes, const PingTiming &timing = {});

} // namespace kt
