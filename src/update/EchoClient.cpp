/*
 * Sends one ICMP echo request per call and waits for its reply, through the echo API on Windows
 * and through a socket elsewhere. Both variants parse the address first, so a host name fails
 * before a handle or socket is opened, and both send the same letter pattern as data. The socket
 * variant builds the packet by hand, then polls until a reply with its own sequence number
 * arrives, an error comes or the time runs out. The result keeps a request that could not be sent
 * apart from one that got no answer.
 */
#include "update/EchoClient.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QStringList>
#include <QtGlobal>

#include <cstring>

#ifdef Q_OS_WIN
// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>
#include <icmpapi.h>
// clang-format on
#else
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace kt
{

std::optional<quint32> parseIpv4(const QString &host)
{
    const QStringList parts = host.split(u'.');
    if (parts.size() != 4)
        return std::nullopt;
    quint32 address = 0;
    for (const QString &raw : parts) {
        const QString p = raw.trimmed();
        // At most three characters keep v at 999 or below, so it cannot overflow before the range
        // check.
        if (p.isEmpty() || p.size() > 3)
            return std::nullopt;
        int v = 0;
        for (const QChar c : p) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
            v = v * 10 + (c.unicode() - u'0');
        }
        if (v > 255)
            return std::nullopt;
        address = (address << 8) | quint32(v);
    }
    return address;
}

namespace
{

// Recognisable data, so a reply can be told apart in a packet capture.
QByteArray echoPayload(int size)
{
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = char('A' + i % 26);
    return data;
}

} // namespace

IcmpEchoClient::IcmpEchoClient(int timeoutMs, int payloadSize) : m_timeoutMs(timeoutMs), m_payloadSize(payloadSize) {}

#ifdef Q_OS_WIN

EchoReply IcmpEchoClient::echo(const QString &host)
{
    const std::optional<quint32> address = parseIpv4(host);
    if (!address)
        return EchoReply::failure(QStringLiteral("\"%1\" is not an IPv4 address").arg(host));
    m_socketKind = QStringLiteral("system");
    HANDLE h = IcmpCreateFile();
    if (h == INVALID_HANDLE_VALUE)
        return EchoReply::failure(QStringLiteral("the system refused an ICMP handle (error %1)").arg(GetLastError()));
    QByteArray payload = echoPayload(m_payloadSize);
    // Room for the reply record, the echoed data and an ICMP error message.
    const DWORD replySize = DWORD(sizeof(ICMP_ECHO_REPLY) + payload.size() + 8 + 64);
    QByteArray reply(int(replySize), '\0');
    // Blocks until a reply or the time-out. The return value counts the replies; 0 means none,
    // with the reason in GetLastError.
    const DWORD count = IcmpSendEcho(h, htonl(*address), payload.data(), WORD(payload.size()), nullptr, reply.data(),
                                     replySize, DWORD(m_timeoutMs));
    // Read before the handle is closed, since that call may overwrite the thread's last error.
    const DWORD lastError = GetLastError();
    IcmpCloseHandle(h);
    if (count == 0)
        return EchoReply::unanswered(QStringLiteral("no reply (error %1)").arg(lastError));
    const auto *r = reinterpret_cast<const ICMP_ECHO_REPLY *>(reply.constData());
    if (r->Status != IP_SUCCESS)
        return EchoReply::unanswered(QStringLiteral("error reply (status %1)").arg(r->Status));
    return EchoReply::answered(int(r->DataSize));
}

#else

namespace
{

// Adds the data up as big-endian 16-bit words and returns the complement, as ICMP requires. An odd
// last byte counts as the high half of a word whose low half is zero.
quint16 internetChecksum(const unsigned char *data, size_t size)
{
    quint32 sum = 0;
    for (size_t i = 0; i + 1 < size; i += 2)
        sum += quint32(data[i]) << 8 | data[i + 1];
    if (size & 1)
        sum += quint32(data[size - 1]) << 8;
    // Carries above 16 bits are added back in: 0x1FFFE becomes 0xFFFF, whose complement is 0. It
    // is a loop because one fold can produce a new carry.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum);
}

// Closes the socket on every way out.
struct Socket {
    // Stays -1 when no socket could be opened, so the destructor has nothing to close.
    int fd = -1;
    ~Socket()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

constexpr unsigned char kEchoRequest = 8;
constexpr unsigned char kEchoReply = 0;
constexpr size_t kIcmpHeader = 8;

} // namespace

EchoReply IcmpEchoClient::echo(const QString &host)
{
    const std::optional<quint32> address = parseIpv4(host);
    if (!address)
        return EchoReply::failure(QStringLiteral("\"%1\" is not an IPv4 address").arg(host));

    Socket s;
    bool raw = false;
    s.fd = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (s.fd < 0) {
        // Saved because the second socket call overwrites errno and the message gives both
        // reasons.
        const int dgramErr = errno;
        s.fd = ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
        if (s.fd < 0)
            return EchoReply::failure(QStringLiteral("the system refused an ICMP socket (%1; raw: %2)")
                                          .arg(QString::fromLocal8Bit(std::strerror(dgramErr)),
                                               QString::fromLocal8Bit(std::strerror(errno))));
        raw = true;
    }
    m_socketKind = raw ? QStringLiteral("raw") : QStringLiteral("datagram");

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(*address);

    // A datagram socket gets its identifier from the kernel (the socket's
    // local port) and sees only its own replies; a raw socket sees every
    // ICMP packet of the host and must filter by identifier and sequence.
    quint16 ident = quint16((::getpid() ^ reinterpret_cast<quintptr>(this)) & 0xFFFF);
    // A new number for each request keeps a late reply to an earlier one from being taken for this
    // one.
    const quint16 seq = ++m_sequence;

    QByteArray packet(int(kIcmpHeader) + m_payloadSize, '\0');
    auto *p = reinterpret_cast<unsigned char *>(packet.data());
    p[0] = kEchoRequest;
    p[1] = 0;
    p[4] = ident >> 8;
    p[5] = ident & 0xFF;
    p[6] = seq >> 8;
    p[7] = seq & 0xFF;
    const QByteArray payload = echoPayload(m_payloadSize);
    std::memcpy(p + kIcmpHeader, payload.constData(), size_t(payload.size()));
    // Computed while bytes 2 and 3 are still zero, because the checksum field must count as zero
    // in its own sum. Changing the packet after this point would make the checksum wrong.
    const quint16 sum = internetChecksum(p, size_t(packet.size()));
    p[2] = sum >> 8;
    p[3] = sum & 0xFF;

    if (::sendto(s.fd, packet.constData(), size_t(packet.size()), 0, reinterpret_cast<const sockaddr *>(&to),
                 sizeof to) < 0)
        return EchoReply::failure(QStringLiteral("the echo request could not be sent (%1)")
                                      .arg(QString::fromLocal8Bit(std::strerror(errno))));

    if (!raw) {
        sockaddr_in local{};
        socklen_t len = sizeof local;
        if (::getsockname(s.fd, reinterpret_cast<sockaddr *>(&local), &len) == 0)
            ident = ntohs(local.sin_port);
    }

    QElapsedTimer timer;
    timer.start();
    QByteArray buffer(65536, '\0');
    for (;;) {
        // Worked out afresh on every turn, so foreign packets and interrupted calls cannot stretch
        // the wait beyond m_timeoutMs.
        const qint64 left = m_timeoutMs - timer.elapsed();
        if (left <= 0)
            return EchoReply::unanswered(QStringLiteral("no reply within %1 ms").arg(m_timeoutMs));
        pollfd pfd{s.fd, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, int(left));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return EchoReply::unanswered(QString::fromLocal8Bit(std::strerror(errno)));
        }
        // The check at the top of the loop then reports the time-out.
        if (ready == 0)
            continue;
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        const ssize_t n =
            ::recvfrom(s.fd, buffer.data(), size_t(buffer.size()), 0, reinterpret_cast<sockaddr *>(&from), &fromLen);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            // An ICMP error for our request arrives as a socket error.
            return EchoReply::unanswered(QString::fromLocal8Bit(std::strerror(errno)));
        }
        const auto *b = reinterpret_cast<const unsigned char *>(buffer.constData());
        size_t offset = 0;
        if (raw) {
            if (n < 20 || from.sin_addr.s_addr != to.sin_addr.s_addr)
                continue;
            // The low four bits of the first byte give the header length in 32-bit words: 0x45
            // gives 5, so the ICMP part starts at byte 20.
            offset = size_t(b[0] & 0x0F) * 4; // the IP header comes first
        }
        // The buffer is reused between turns, so a short packet must be dropped before its header
        // is read, or bytes of an earlier one would be taken for it. The check also keeps the size
        // returned below from going negative.
        if (size_t(n) < offset + kIcmpHeader)
            continue;
        const unsigned char *icmp = b + offset;
        if (icmp[0] != kEchoReply)
            continue; // our own request seen on loopback, or foreign traffic
        const quint16 rIdent = quint16(icmp[4] << 8 | icmp[5]);
        const quint16 rSeq = quint16(icmp[6] << 8 | icmp[7]);
        if ((raw && rIdent != ident) || rSeq != seq)
            continue;
        // Only the echoed data counts: on a raw socket with a 20-byte IP header, 1052 bytes
        // received give 1024.
        return EchoReply::answered(int(size_t(n) - offset - kIcmpHeader));
    }
}

#endif

} // namespace kt
