#pragma once
// A tiny HTTP server on 127.0.0.1 for the version-check tests: it records the
// request heads it receives and answers each with one canned response (or
// stays silent, to play a server that never answers).

#include "core/ProductProfile.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

namespace kt::test {

class LoopbackHttp : public QObject {
public:
    LoopbackHttp()
    {
        connect(&server, &QTcpServer::newConnection, this, &LoopbackHttp::onConnection);
        server.listen(QHostAddress::LocalHost, 0);
    }

    // A complete response with status 200 and the body.
    static QByteArray ok(const QByteArray &body, const QByteArray &extraHeaders = {})
    {
        return "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size())
               + "\r\n" + extraHeaders + "\r\n" + body;
    }

    // Points the product profile's web host at this server.
    void useForProfile() const
    {
        profile().webHost = QStringLiteral("127.0.0.1");
        profile().webPort = server.serverPort();
    }

    quint16 port() const { return server.serverPort(); }
    bool listening() const { return server.isListening(); }

    QByteArray response;
    bool silent = false;
    QList<QByteArray> requests;

private:
    void onConnection()
    {
        while (QTcpSocket *s = server.nextPendingConnection()) {
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QTcpSocket::readyRead, this, [this, s] {
                if (s->property("answered").toBool()) {
                    s->readAll();
                    return;
                }
                QByteArray head = s->property("head").toByteArray() + s->readAll();
                const qsizetype end = head.indexOf("\r\n\r\n");
                if (end < 0) {
                    s->setProperty("head", head);
                    return;
                }
                s->setProperty("answered", true);
                requests.append(head.left(end));
                if (silent)
                    return;
                s->write(response);
                s->disconnectFromHost();
            });
        }
    }

    QTcpServer server;
};

// Restores the web settings of the product profile at the end of a test.
struct ProfileWebGuard {
    ProductProfile saved = profile();
    ~ProfileWebGuard()
    {
        profile().webHost = saved.webHost;
        profile().webPort = saved.webPort;
        profile().versionCheckTimeoutMs = saved.versionCheckTimeoutMs;
    }
};

} // namespace kt::test
