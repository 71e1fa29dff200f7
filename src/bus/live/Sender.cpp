#include "bus/live/Sender.h"

#include "bus/live/Connection.h"

namespace kt::bus::live
{

Sender::Sender(Connection &connection, QObject *parent) : QObject(parent), m_connection(connection)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Sender::sendOne);
}

void Sender::start(const CanFrame &frame, int everyMs, qint64 count)
{
    stop();
    m_frame = frame;
    m_count = everyMs > 0 ? count : 1;
    m_done = 0;
    m_running = true;
    if (everyMs > 0)
        m_timer.setInterval(everyMs);
    auto begin = [this, everyMs] {
        if (!m_running)
            return;
        sendOne();
        if (m_running && everyMs > 0)
            m_timer.start();
    };
    if (m_connection.isConnected()) {
        begin();
    } else {
        m_waitUp = connect(&m_connection, &Connection::connected, this, [this, begin] {
            disconnect(m_waitUp);
            begin();
        });
    }
}

void Sender::stop()
{
    disconnect(m_waitUp);
    m_timer.stop();
    if (m_running) {
        m_running = false;
        emit finished();
    }
}

void Sender::sendOne()
{
    CanFrame f = m_frame;
    f.timeUs = m_connection.now();
    if (m_connection.send(f)) {
        ++m_sent;
        emit frameSent(f);
    } else {
        ++m_failed;
    }
    ++m_done;
    if (m_count > 0 && m_done >= m_count)
        stop();
}

} // namespace kt::bus::live
