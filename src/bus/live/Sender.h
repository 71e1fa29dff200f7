#pragma once
// Sends one frame on a connection, once or every N ms, N times or until
// stopped. A periodic send that stops lets the receivers' time-outs fire:
// that is how a time-out is provoked on purpose.

#include "bus/CanFrame.h"

#include <QObject>
#include <QTimer>

namespace kt::bus::live
{

class Connection;

class Sender : public QObject
{
    Q_OBJECT
public:
    explicit Sender(Connection &connection, QObject *parent = nullptr);

    // Starts sending `frame`: once when `everyMs` is 0, else every `everyMs`
    // ms, `count` frames in all (0: until stop()). The first frame goes at
    // once, or when the connection is up. A running send is replaced.
    void start(const CanFrame &frame, int everyMs = 0, qint64 count = 1);
    void stop();
    bool isRunning() const { return m_running; }
    qint64 sent() const { return m_sent; }
    qint64 failed() const { return m_failed; }

signals:
    void frameSent(const kt::bus::CanFrame &frame);
    // The last frame of `count` went out, or stop() was called.
    void finished();

private:
    void sendOne();

    Connection &m_connection;
    QTimer m_timer;
    CanFrame m_frame;
    qint64 m_count = 1;
    qint64 m_done = 0; // frames of this run, sent or failed
    qint64 m_sent = 0;
    qint64 m_failed = 0;
    bool m_running = false;
    QMetaObject::Connection m_waitUp;
};

} // namespace kt::bus::live
