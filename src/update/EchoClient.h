#pragma once
// ICMP echo ("ping") requests to the device before an update. The update
// dialog talks to the interface only, so tests can replace the network with
// a scripted client.

#include <QString>
#include <optional>

namespace kt
{

// Data carried by each echo request, and how long a request waits for its
// reply.
inline constexpr int kEchoPayloadSize = 1024;
inline constexpr int kEchoTimeoutMs = 400;

// Outcome of one echo request.
struct EchoReply {
    // False when the client could not send at all (address unusable, no
    // socket): no reply is reported then.
    bool sent = false;
    // Data bytes of the echo reply; 0 for a time-out or an error reply.
    int bytesReceived = 0;
    // Why the request could not be sent, or what the error reply was.
    QString error;

    static EchoReply failure(const QString &why) { return {false, 0, why}; }
    static EchoReply answered(int bytes) { return {true, bytes, {}}; }
    static EchoReply unanswered(const QString &why = {}) { return {true, 0, why}; }
};

class EchoClient
{
public:
    virtual ~EchoClient() = default;
    // Sends one echo request to `host` and waits for its reply, at most the
    // client's receive time-out.
    virtual EchoReply echo(const QString &host) = 0;
};

// Reads a dotted IPv4 address: four decimal parts 0 .. 255, blanks around a
// part allowed, leading zeros read as decimal. Host names are not looked up.
std::optional<quint32> parseIpv4(const QString &host);

// The system's ICMP echo: the echo API on Windows; elsewhere an unprivileged
// ICMP datagram socket, or a raw socket when the system refuses that one
// (needs root or the raw-network capability).
class IcmpEchoClient final : public EchoClient
{
public:
    explicit IcmpEchoClient(int timeoutMs = kEchoTimeoutMs, int payloadSize = kEchoPayloadSize);
    EchoReply echo(const QString &host) override;

    // Which kind of socket the last request used ("datagram", "raw",
    // "system"), empty before the first.
    QString lastSocketKind() const { return m_socketKind; }

private:
    int m_timeoutMs;
    int m_payloadSize;
    quint16 m_sequence = 0;
    QString m_socketKind;
};

} // namespace kt
