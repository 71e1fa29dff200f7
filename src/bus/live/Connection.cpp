#include "bus/live/Connection.h"

namespace kt::bus::live
{

const BusModule *busModule(QString &error)
{
    return static_cast<const BusModule *>(loadModule(QString::fromLatin1(kBusModuleName), KT_BUS_MODULE_ABI, error));
}

Connection::Connection(Clock clock, QObject *parent) : QObject(parent), m_clock(std::move(clock)) {}

Connection::~Connection() = default;

bool Connection::open(const QString &plugin, const QString &interface, QString &error)
{
    close();
    m_plugin = plugin;
    m_interface = interface;
    if (!m_port) {
        const BusModule *module = busModule(error);
        if (!module) {
            error = QStringLiteral("Cannot open the CAN interface %1 (%2): %3").arg(interface, plugin, error);
            return false;
        }
        PortEvents events;
        events.connected = [this] { emit connected(); };
        events.lost = [this](const QString &message) { emit lost(message); };
        events.problem = [this](const QString &message) { emit problem(message); };
        events.frame = [this](const CanFrame &frame) {
            if (m_receiver)
                m_receiver(frame);
        };
        m_port = module->makePort(m_clock, std::move(events));
    }
    return m_port->open(plugin, interface, error);
}

bool Connection::reconnect(QString &error)
{
    if (!m_port)
        return open(m_plugin, m_interface, error);
    return m_port->reconnect(error);
}

void Connection::close(int waitMs)
{
    if (m_port)
        m_port->close(waitMs);
}

bool Connection::send(const CanFrame &frame)
{
    if (!m_port) {
        ++m_noCounts.deviceErrors;
        return false;
    }
    return m_port->send(frame);
}

} // namespace kt::bus::live
