#pragma once
// A scripted echo client on a clock that only moves when told, for running
// the reachability test without a network and without waiting.

#include "update/SendPing.h"

#include <QList>
#include <QStringList>

namespace kt
{

class FakePingClock final : public PingClock
{
public:
    qint64 elapsedMs() const override { return now; }
    void pause(int ms) override
    {
        now += ms;
        pauses << ms;
    }
    void advance(qint64 ms) { now += ms; }

    qint64 now = 0;
    QList<int> pauses; // every pause asked for, in order
};

class FakeEchoClient final : public EchoClient
{
public:
    // One scripted request: how the device behaves and how long the request
    // takes on the clock.
    struct Step {
        enum Kind { Answer, Silent, Fail } kind = Answer;
        int durationMs = 1;
        int bytes = kEchoPayloadSize;
    };
    static Step answer(int durationMs = 1) { return {Step::Answer, durationMs, kEchoPayloadSize}; }
    // No reply: the request waits the whole receive time-out.
    static Step silent(int timeoutMs = kEchoTimeoutMs) { return {Step::Silent, timeoutMs, 0}; }
    // The client cannot send (for instance an address it cannot use).
    static Step fail() { return {Step::Fail, 0, 0}; }

    explicit FakeEchoClient(FakePingClock &clock) : m_clock(clock) {}

    EchoReply echo(const QString &host) override;

    QList<Step> script;          // requests in order
    Step afterScript = silent(); // every request after the script
    QStringList hosts;           // host of every request
    QList<qint64> sentAt;        // clock time of every request

private:
    FakePingClock &m_clock;
};

} // namespace kt
