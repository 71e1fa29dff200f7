#include "bus/live/Connection.h"

#include <QCanBus>
#include <QCanBusDevice>
#include <QCanBusFrame>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkInterface>
#include <QTimer>
#include <QVariant>

namespace kt::bus::live
{

CanFrame fromBusFrame(const QCanBusFrame &frame, qint64 timeUs)
{
    CanFrame out;
    out.timeUs = timeUs;
    out.extended = frame.hasExtendedFrameFormat();
    out.id = frame.frameId() & 0x1FFFFFFFu;
    switch (frame.frameType()) {
    case QCanBusFrame::DataFrame:
        out.kind = frame.hasFlexibleDataRateFormat() ? FrameKind::Fd : FrameKind::Data;
        break;
    case QCanBusFrame::RemoteRequestFrame:
        out.kind = FrameKind::Remote;
        break;
    default:
        out.kind = FrameKind::Error;
        break;
    }
    const QByteArray payload = frame.payload();
    const int n = int(std::min<qsizetype>(payload.size(), kMaxFrameBytes));
    out.length = quint8(n);
    for (int i = 0; i < n; ++i)
        out.data[size_t(i)] = quint8(payload.at(i));
    return out;
}

QCanBusFrame toBusFrame(const CanFrame &frame)
{
    const int n = std::min<int>(frame.length, kMaxFrameBytes);
    QCanBusFrame out(frame.id, QByteArray(reinterpret_cast<const char *>(frame.data.data()), n));
    out.setExtendedFrameFormat(frame.extended);
    if (frame.kind == FrameKind::Remote) {
        out.setFrameType(QCanBusFrame::RemoteRequestFrame);
        out.setPayload(QByteArray(n, '\0')); // the requested length
    }
    return out;
}

Connection::Connection(Clock clock, QObject *parent) : QObject(parent), m_clock(std::move(clock)) {}

Connection::~Connection()
{
    m_closing = true;
    if (m_device)
        m_device->disconnect(this);
}

bool Connection::open(const QString &plugin, const QString &interface, QString &error)
{
    close();
    m_plugin = plugin;
    m_interface = interface;
    return reconnect(error);
}

bool Connection::reconnect(QString &error)
{
    close();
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
    connect(device.get(), &QCanBusDevice::framesReceived, this, &Connection::onFramesReceived);
    connect(device.get(), &QCanBusDevice::stateChanged, this,
            [this](QCanBusDevice::CanBusDeviceState s) { onStateChanged(int(s)); });
    connect(device.get(), &QCanBusDevice::errorOccurred, this,
            [this](QCanBusDevice::CanBusError e) { onError(int(e)); });
    m_closing = false;
    m_state = State::Connecting;
    m_device = std::move(device);
    if (!m_device->connectDevice()) {
        error = QStringLiteral("Cannot open the CAN interface %1 (%2): %3")
                    .arg(m_interface, m_plugin, m_device->errorString());
        m_closing = true;
        m_device.reset();
        m_state = State::Closed;
        return false;
    }
    if (m_device->state() == QCanBusDevice::ConnectedState)
        onStateChanged(int(QCanBusDevice::ConnectedState));
    if (m_plugin == u"socketcan") {
        if (!m_watch) {
            m_watch = new QTimer(this);
            m_watch->setInterval(1000);
            connect(m_watch, &QTimer::timeout, this, &Connection::checkInterfaceUp);
        }
        m_watch->start();
    }
    return true;
}

void Connection::close(int waitMs)
{
    if (m_watch)
        m_watch->stop();
    if (!m_device) {
        m_state = State::Closed;
        return;
    }
    m_closing = true;
    if (m_device->state() != QCanBusDevice::UnconnectedState) {
        m_device->disconnectDevice();
        if (waitMs > 0 && m_device->state() != QCanBusDevice::UnconnectedState) {
            QEventLoop loop;
            QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
            connect(m_device.get(), &QCanBusDevice::stateChanged, &loop, [&loop](QCanBusDevice::CanBusDeviceState s) {
                if (s == QCanBusDevice::UnconnectedState)
                    loop.quit();
            });
            loop.exec();
        }
    }
    m_device->disconnect(this);
    // Deleted later: the device may be inside one of its own signals.
    m_device.release()->deleteLater();
    m_state = State::Closed;
}

bool Connection::send(const CanFrame &frame)
{
    if (!m_device || m_state != State::Connected || !m_device->writeFrame(toBusFrame(frame))) {
        ++m_counts.deviceErrors;
        return false;
    }
    ++m_counts.sent;
    return true;
}

void Connection::onFramesReceived()
{
    if (!m_device)
        return;
    while (m_device->framesAvailable() > 0) {
        const QList<QCanBusFrame> frames = m_device->readAllFrames();
        for (const QCanBusFrame &f : frames) {
            const CanFrame frame = fromBusFrame(f, m_clock());
            ++m_counts.received;
            if (frame.kind == FrameKind::Error) {
                ++m_counts.errorFrames;
                if (f.error() & QCanBusFrame::BusOffError) {
                    ++m_counts.busOff;
                    emit problem(QStringLiteral("%1: bus off").arg(m_interface));
                } else {
                    const QString what = m_device->interpretErrorFrame(f);
                    emit problem(QStringLiteral("%1: error frame%2")
                                     .arg(m_interface, what.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(what)));
                }
            }
            if (m_receiver)
                m_receiver(frame);
        }
    }
}

void Connection::onStateChanged(int state)
{
    switch (QCanBusDevice::CanBusDeviceState(state)) {
    case QCanBusDevice::ConnectedState:
        if (m_state != State::Connected) {
            m_state = State::Connected;
            emit connected();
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

void Connection::onError(int error)
{
    if (!m_device || QCanBusDevice::CanBusError(error) == QCanBusDevice::NoError)
        return;
    ++m_counts.deviceErrors;
    emit problem(QStringLiteral("%1: %2").arg(m_interface, m_device->errorString()));
}

void Connection::checkInterfaceUp()
{
    const QNetworkInterface ni = QNetworkInterface::interfaceFromName(m_interface);
    if (!ni.isValid())
        markLost(QStringLiteral("the interface is gone"));
    else if (!(ni.flags() & QNetworkInterface::IsUp))
        markLost(QStringLiteral("the interface is down"));
}

void Connection::markLost(const QString &reason)
{
    if (m_state == State::Lost || m_state == State::Closed)
        return;
    ++m_counts.lost;
    close();
    m_state = State::Lost;
    emit lost(QStringLiteral("The CAN interface %1 was lost: %2. Reconnect when it is back.").arg(m_interface, reason));
}

} // namespace kt::bus::live
