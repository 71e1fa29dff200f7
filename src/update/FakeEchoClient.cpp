/*
 * Replays scripted echo outcomes, moving the fake clock by each step's duration instead of
 * waiting, and records the host and start time of each request.
 */
#include "update/FakeEchoClient.h"

namespace kt
{

EchoReply FakeEchoClient::echo(const QString &host)
{
    // Taken before the append, so the first request gets step 0.
    const qsizetype n = sentAt.size();
    hosts << host;
    sentAt << m_clock.now;
    const Step step = n < script.size() ? script.at(n) : afterScript;
    m_clock.advance(step.durationMs);
    switch (step.kind) {
    case Step::Answer:
        return EchoReply::answered(step.bytes);
    case Step::Silent:
        return EchoReply::unanswered(QStringLiteral("no reply"));
    case Step::Fail:
        break;
    }
    return EchoReply::failure(QStringLiteral("scripted failure"));
}

} // namespace kt
