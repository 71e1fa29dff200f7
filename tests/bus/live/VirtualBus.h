#pragma once
// A stand-in for the server of Qt's virtualcan plugin, on 127.0.0.1 and a
// port of its own (chosen by the system), so a test controls the bus: it
// sees every frame a client writes, injects frames as another node would,
// and closes the server to play an unplugged adapter.
//
// The plugin's line protocol (one line each, ASCII):
//   client -> server  "connect:can0", "disconnect:can0", "can0:ID#FLAGS#HEX"
//   server -> client  "ID#FLAGS#HEX"   (ID decimal; FLAGS: R remote, X 29-bit)
// The first plugin client of a process on a loopback port starts its own
// server unless the port is taken, as it is here.

#include "bus/CanFrame.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <utility>
#include <vector>

namespace kt::test
{

using bus::CanFrame;
using bus::FrameKind;
using bus::kMaxFrameBytes;

class VirtualBus : public QObject
{
public:
    explicit VirtualBus(QObject *parent = nullptr) : QObject(parent)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                m_clients.append(s);
                connect(s, &QTcpSocket::readyRead, this, [this, s] { readClient(s); });
                connect(s, &QTcpSocket::disconnected, this, [this, s] {
                    m_clients.removeOne(s);
                    s->deleteLater();
                });
            }
        });
    }

    ~VirtualBus() override
    {
        for (QTcpSocket *s : std::exchange(m_clients, {})) {
            s->disconnect(this);
            s->abort();
            delete s;
        }
    }

    bool listen(quint16 port = 0) { return m_server.listen(QHostAddress::LocalHost, port); }
    quint16 port() const { return m_server.serverPort(); }
    QString url(int channel = 0) const { return QStringLiteral("tcp://127.0.0.1:%1/can%2").arg(port()).arg(channel); }

    // Clients that said "connect:canN".
    int joined(int channel = 0) const
    {
        int n = 0;
        for (QTcpSocket *s : m_clients)
            n += s->property("channels").toStringList().contains(QStringLiteral("can%1").arg(channel));
        return n;
    }
    int clients() const { return int(m_clients.size()); }
    bool waitJoined(int n, int channel = 0, int ms = 5000)
    {
        return QTest::qWaitFor([&] { return joined(channel) >= n; }, ms);
    }
    bool waitReceived(size_t n, int ms = 5000)
    {
        return QTest::qWaitFor([&] { return received.size() >= n; }, ms);
    }

    // One line of the protocol for `frame`.
    static QByteArray line(const CanFrame &frame)
    {
        QByteArray flags;
        if (frame.kind == FrameKind::Remote)
            flags += 'R';
        if (frame.extended)
            flags += 'X';
        return QByteArray::number(frame.id) + '#' + flags + '#' +
               QByteArray(reinterpret_cast<const char *>(frame.data.data()), frame.length).toHex() + '\n';
    }

    // The frame reaches every client of the channel, as from another node.
    void inject(const CanFrame &frame, int channel = 0) { injectLine(line(frame), channel); }
    void injectLine(const QByteArray &bytes, int channel = 0)
    {
        const QString name = QStringLiteral("can%1").arg(channel);
        for (QTcpSocket *s : m_clients)
            if (s->property("channels").toStringList().contains(name))
                s->write(bytes);
    }
    void flush()
    {
        for (QTcpSocket *s : m_clients)
            s->flush();
    }

    // The server goes away with every connection, like an unplugged adapter.
    void closeAll()
    {
        m_server.close();
        for (QTcpSocket *s : QList<QTcpSocket *>(m_clients))
            s->abort();
    }

    std::vector<CanFrame> received; // every frame a client wrote, in order

private:
    void readClient(QTcpSocket *s)
    {
        while (s->canReadLine()) {
            const QByteArray cmd = s->readLine().trimmed();
            QStringList channels = s->property("channels").toStringList();
            if (cmd.startsWith("connect:")) {
                channels << QString::fromLatin1(cmd.mid(8));
                s->setProperty("channels", channels);
            } else if (cmd.startsWith("disconnect:")) {
                channels.removeAll(QString::fromLatin1(cmd.mid(11)));
                s->setProperty("channels", channels);
                s->disconnectFromHost();
                return;
            } else if (const qsizetype colon = cmd.indexOf(':'); colon > 0) {
                const QByteArray channel = cmd.left(colon);
                const QByteArray rest = cmd.mid(colon + 1);
                const QList<QByteArray> parts = rest.split('#');
                if (parts.size() != 3)
                    continue;
                CanFrame f;
                f.id = parts[0].toUInt();
                f.extended = parts[1].contains('X');
                f.kind = parts[1].contains('R') ? FrameKind::Remote : FrameKind::Data;
                const QByteArray data = QByteArray::fromHex(parts[2]);
                f.length = quint8(std::min<qsizetype>(data.size(), kMaxFrameBytes));
                for (int i = 0; i < f.length; ++i)
                    f.data[size_t(i)] = quint8(data[i]);
                received.push_back(f);
                for (QTcpSocket *o : m_clients)
                    if (o != s && o->property("channels").toStringList().contains(QString::fromLatin1(channel)))
                        o->write(rest + '\n');
            }
        }
    }

    QTcpServer m_server;
    QList<QTcpSocket *> m_clients;
};

} // namespace kt::test
