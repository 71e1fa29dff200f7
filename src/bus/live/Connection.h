#pragma once
// The connection to one CAN interface through Qt SerialBus (the CAN
// interface module, loaded on the first open): `socketcan` for
// real interfaces (can0, vcan0) and `virtualcan` for tests and demos
// (tcp://127.0.0.1:PORT/can0).
//
// The bit rate is never set from here: the interface keeps what the system
// gave it (`ip link set can0 type can bitrate ...`). Frames arrive through
// the receiver function with the time of the caller's clock. A lost
// interface, a bus-off and error frames are counted and reported through
// problem(); nothing here blocks or ends the program when an adapter goes
// away, and reconnect() opens the same interface again.

#include "bus/live/port/CanPort.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace kt::bus::live
{

// The CAN interface module, loaded on first use; null with `error` naming
// the module file and the reason when it cannot be had.
const BusModule *busModule(QString &error);

class Connection : public QObject
{
    Q_OBJECT
public:
    using State = PortState;

    explicit Connection(Clock clock, QObject *parent = nullptr);
    ~Connection() override;

    // Opens `interface` of `plugin` ("socketcan", "virtualcan"). False with
    // a message naming the interface when the plugin or the interface cannot
    // be had (or the module when it cannot be loaded). A virtual interface may still be connecting on return:
    // connected() follows.
    bool open(const QString &plugin, const QString &interface, QString &error);
    // Opens the same interface again (after a loss, or to start over).
    bool reconnect(QString &error);
    // Closes the interface; with `waitMs` > 0, waits (running the event
    // loop) until what was written has left, at most that long.
    void close(int waitMs = 0);

    State state() const { return m_port ? m_port->state() : State::Closed; }
    bool isConnected() const { return state() == State::Connected; }
    const QString &plugin() const { return m_plugin; }
    const QString &interfaceName() const { return m_interface; }
    const ConnectionCounts &counts() const { return m_port ? m_port->counts() : m_noCounts; }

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
    Clock m_clock;
    std::unique_ptr<CanPort> m_port; // made by the module on the first open
    QString m_plugin;
    QString m_interface;
    ConnectionCounts m_noCounts;
    std::function<void(const CanFrame &)> m_receiver;
};

} // namespace kt::bus::live
