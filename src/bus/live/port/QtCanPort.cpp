// The CAN interface module: one interface through Qt SerialBus (`socketcan`
// for real interfaces, `virtualcan` for tests and demos). The bit rate is
// never set from here: the interface keeps what the system gave it. A lost
// interface, a bus-off and error frames are counted and told through the
// events; nothing here blocks or ends the program when an adapter goes away.

#include "bus/live/port/CanPort.h"
#include "bus/live/port/QtFrames.h"

#include <QCanBus>
#include <QCanBusDevice>
#include <QEventLoop>
#include <QNetworkInterface>
#include <QObject>
#include <QTimer>
#include <QVariant>

namespace kt::bus::live
{
namespace
{

class QtCanPort final : public CanPort
{
public:
    QtCanPort(Clock clock, PortEvents events) : m_clock(std::move(clock)), m_events(std::move(events)) {}

    ~QtCanPort() override
    {
        m_closing = true;
        if (m_device)
            m_device->disconnect(&m_context);
    }

    bool open(const QString &plugin, const QString &interface, QString &error) override
    {
        close(0);
        m_plugin = plugin;
        m_interface = interface;
        return reconnect(error);
    }

    bool reconnect(QString &error) override;
    void close(int waitMs) override;
    PortState state() const override { return m_state; }
    const ConnectionCounts &counts() const override { return m_counts; }

    bool send(const CanFrame &frame) override
    {
        if (!m_device || m_state != PortState::Connected || !m_device->writeFrame(toBusFrame(frame))) {
            ++m_counts.deviceErrors;
            return false;
        }
        ++m_counts.sent;
        return true;
    }

private:
    void onFramesReceived();
    void onStateChanged(QCanBusDevice::CanBusDeviceState state);
    void onError(QCanBusDevice::CanBusError error);
    void checkInterfaceUp();
    void markLost(const QString &reason);
    void tell(const std::function<void(const QString &)> &to, const QString &text)
    {
        if (to)
            to(text);
    }

    Clock m_clock;
    PortEvents m_events;
    QObject m_context; // the receiver of the device's and the watch's signals
    std::unique_ptr<QCanBusDevice> m_device;
    std::unique_ptr<QTimer> m_watch; // socketcan: is the interface still up?
    QString m_plugin;
    QString m_interface;
    PortState m_state = PortState::Closed;
    bool m_closing = false;
    ConnectionCounts m_counts;
};

bool QtCanPort::reconnect(QString &error)
{
    close(0);
    QString why;
    std::unique_ptr<QCanBusDevice> device(QCanBus::instance()->createDevice(m_plugin, m_interface, &why));
    if (!device) {
        error = QStringLiteral("Cannot open the CAN interface %1 (%2): %3")
                    .arg(m_interface, m_plugin, why.isEmpty() ? QStringLiteral("no such plugin") : why);
        return false;
    }
    // The interface keeps the bit rate the system gave it: socketcan would
    // otherwise set its default on every connect.
    device->setConfigurationParameter(QCanBusDevice::BitRateKey, QVariant());
    QObject::connect(device.get(), &QCanBusDevice::framesReceived, &m_context, [this] { onFramesReceived(); });
    QObject::connect(device.get(), &QCanBusDevice::stateChanged, &m_context,
                     [this](QCanBusDevice::CanBusDeviceState s) { onStateChanged(s); });
    QObject::connect(device.get(), &QCanBusDevice::errorOccurred, &m_context,
                     [this](QCanBusDevice::CanBusError e) { onError(e); });
    m_closing = false;
    m_state = PortState::Connecting;
    m_device = std::move(device);
    if (!m_device->connectDevice()) {
        error = QStringLiteral("Cannot open the CAN interface %1 (%2): %3")
                    .arg(m_interface, m_plugin, m_device->errorString());
        m_closing = true;
        m_device.reset();
        m_state = PortState::Closed;
        return false;
    }
    if (m_device->state() == QCanBusDevice::ConnectedState)
        onStateChanged(QCanBusDevice::ConnectedState);
    if (m_plugin == u"socketcan") {
        if (!m_watch) {
            m_watch = std::make_unique<QTimer>();
            m_watch->setInterval(1000);
            QObject::connect(m_watch.get(), &QTimer::timeout, &m_context, [this] { checkInterfaceUp(); });
        }
        m_watch->start();
    }
    return true;
}

void QtCanPort::close(int waitMs)
{
    if (m_watch)
        m_watch->stop();
    if (!m_device) {
        m_state = PortState::Closed;
        return;
    }
    m_closing = true;
    if (m_device->state() != QCanBusDevice::UnconnectedState) {
        m_device->disconnectDevice();
        if (waitMs > 0 && m_device->state() != QCanBusDevice::UnconnectedState) {
            QEventLoop loop;
            QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
            QObject::connect(m_device.get(), &QCanBusDevice::stateChanged, &loop,
                             [&loop](QCanBusDevice::CanBusDeviceState s) {
                                 if (s == QCanBusDevice::UnconnectedState)
                                     loop.quit();
                             });
            loop.exec();
        }
    }
    m_device->disconnect(&m_context);
    // Deleted later: the device may be inside one of its own signals.
    m_device.release()->deleteLater();
    m_state = PortState::Closed;
}

void QtCanPort::onFramesReceived()
{
    if (!m_device)
        return;
    while (m_device && m_device->framesAvailable() > 0) {
        const QList<QCanBusFrame> frames = m_device->readAllFrames();
        for (const QCanBusFrame &f : frames) {
            const CanFrame frame = fromBusFrame(f, m_clock());
            ++m_counts.received;
            if (frame.kind == FrameKind::Error) {
                ++m_counts.errorFrames;
                if (f.error() & QCanBusFrame::BusOffError) {
                    ++m_counts.busOff;
                    tell(m_events.problem, QStringLiteral("%1: bus off").arg(m_interface));
                } else {
                    const QString what = m_device ? m_device->interpretErrorFrame(f) : QString();
                    tell(m_events.problem,
                         QStringLiteral("%1: error frame%2")
                             .arg(m_interface, what.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(what)));
                }
            }
            if (m_events.frame)
                m_events.frame(frame);
        }
    }
}

void QtCanPort::onStateChanged(QCanBusDevice::CanBusDeviceState state)
{
    switch (state) {
    case QCanBusDevice::ConnectedState:
        if (m_state != PortState::Connected) {
            m_state = PortState::Connected;
            if (m_events.connected)
                m_events.connected();
        }
        break;
    case QCanBusDevice::UnconnectedState:
        if (!m_closing)
            markLost(QStringLiteral("the connection was closed"));
        break;
    default:
        break;
    }
}

void QtCanPort::onError(QCanBusDevice::CanBusError error)
{
    if (!m_device || error == QCanBusDevice::NoError)
        return;
    ++m_counts.deviceErrors;
    tell(m_events.problem, QStringLiteral("%1: %2").arg(m_interface, m_device->errorString()));
}

void QtCanPort::checkInterfaceUp()
{
    const QNetworkInterface ni = QNetworkInterface::interfaceFromName(m_interface);
    if (!ni.isValid())
        markLost(QStringLiteral("the interface is gone"));
    else if (!(ni.flags() & QNetworkInterface::IsUp))
        markLost(QStringLiteral("the interface is down"));
}

void QtCanPort::markLost(const QString &reason)
{
    if (m_state == PortState::Lost || m_state == PortState::Closed)
        return;
    ++m_counts.lost;
    close(0);
    m_state = PortState::Lost;
    tell(m_events.lost,
         QStringLiteral("The CAN interface %1 was lost: %2. Reconnect when it is back.").arg(m_interface, reason));
}

std::unique_ptr<CanPort> makePort(Clock clock, PortEvents events)
{
    return std::make_unique<QtCanPort>(std::move(clock), std::move(events));
}

QList<QString> interfaces(const QString &plugin, QString &why)
{
    QList<QString> names;
    for (const QCanBusDeviceInfo &d : QCanBus::instance()->availableDevices(plugin, &why))
        names.append(d.name());
    return names;
}

const BusModule kTable{makePort, interfaces};

} // namespace

KT_MODULE_ENTRY(KT_BUS_MODULE_ABI, kTable)

} // namespace kt::bus::live
