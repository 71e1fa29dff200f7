#pragma once
// The connection to one CAN interface through Qt SerialBus: `socketcan` for
// real interfaces (can0, vcan0) and `virtualcan` for tests and demos
// (tcp://127.0.0.1:PORT/can0).
//
// The bit rate is never set from here: the interface keeps what the system
// gave it (`ip link set can0 type can bitrate ...`). Frames arrive through
// the receiver function with the time of the caller's clock. A lost
// interface, a bus-off and error frames are counted and reported through
// problem(); nothing here blocks or ends the program when an adapter goes
// away, and reconnect() opens the same interface again.

#include "bus/CanFrame.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QCanBusDevice;
class QCanBusFrame;
class QTimer;

namespace kt::bus::live
{

// The clock of the caller: microseconds, never going backwards.
using Clock = std::function<qint64()>;

// A frame of the interface as the twin takes it; the time is the caller's.
CanFrame fromBusFrame(const QCanBusFrame &frame, qint64 timeUs);
// A data or remote frame as the interface sends it.
QCanBusFrame toBusFrame(const CanFrame &frame);

struct ConnectionCounts {
    qint64 received = 0;     // frames of every kind
    qint64 sent = 0;         // frames the device accepted
    qint64 errorFrames = 0;  // error frames received
    qint64 busOff = 0;       // error frames saying bus-off
    qint64 deviceErrors = 0; // read, write and configuration errors of the device
    qint64 lost = 0;         // times the interface went away
};

class Connection : public QObject
{
    Q_OBJECT
public:
    enum class State { Closed, Connecting, Connected, Lost };

    explicit Connection(Clock clock, QObject *parent = nullptr);
    ~Connection() override;

    // Opens `interface` of `plugin` ("socketcan", "virtualcan"). False with
    // a message naming the interface when the plugin or the interface cannot
    // be had. A virtual interface may still be connecting on return:
    // connected() follows.
    bool open(const QString &plugin, const QString &interface, QString &error);
    // Opens the same interface again (after a loss, or to start over).
    bool reconnect(QString &error);
    // Closes the interface; with `waitMs` > 0, waits (running the event
    // loop) until what was written has left, at most that long.
    void close(int waitMs = 0);

    State state() const { return m_state; }
    bool isConnected() const { return m_state == State::Connected; }
    const QString &plugin() const { return m_plugin; }
    const QString &interfaceName() const { return m_interface; }
    const ConnectionCounts &counts() const { return m_counts; }

    // Every received frame goes to `receiver`, in arrival order.
    void setReceiver(std::function<void(const CanFrame &)> receiver) { m_receiver = std::move(receiver); }
    // Sends a data or remote frame; false (and counted) when not connected or
    // the device refuses it.
    bool send(const CanFrame &frame);
    qint64 now() const { return m_clock(); }

signals:
    void connected();
    // The interface went away (unplugged, interface down, server closed).
    void lost(const QString &message);
    // An error frame, a bus-off, a device error: one line for the user.
    void problem(const QString &message);

private:
    void onFramesReceived();
    void onStateChanged(int state);
    void onError(int error);
    void checkInterfaceUp();
    void markLost(const QString &reason);

    Clock m_clock;
    std::unique_ptr<QCanBusDevice> m_device;
    QTimer *m_watch = nullptr; // socketcan: is the interface still up?
    QString m_plugin;
    QString m_interface;
    State m_state = State::Closed;
    bool m_closing = false;
    ConnectionCounts m_counts;
    std::function<void(const CanFrame &)> m_receiver;
};

} // namespace kt::bus::live
