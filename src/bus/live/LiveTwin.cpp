#include "bus/live/LiveTwin.h"

#include "bus/LogWriter.h"
#include "bus/live/Connection.h"

#include <QUrl>

#include <algorithm>

namespace kt::bus::live
{

namespace
{

// Time-outs are looked for at least this often while no frame comes.
constexpr qint64 kPollUs = 20000;

} // namespace

LiveTwin::LiveTwin(Connection &connection, std::vector<TwinRecord> records, LiveMode mode, QObject *parent)
    : QObject(parent), m_connection(connection), m_mode(mode), m_twin(std::make_unique<DeviceTwin>(std::move(records)))
{
    m_tick.setSingleShot(true);
    m_tick.setTimerType(Qt::PreciseTimer);
    connect(&m_tick, &QTimer::timeout, this, &LiveTwin::tick);
    m_twin->setEventSink([this](const TwinEvent &e) { onEvent(e); });
}

LiveTwin::~LiveTwin()
{
    if (m_running)
        m_connection.setReceiver({});
}

QByteArray LiveTwin::channelName() const
{
    if (m_connection.plugin() == u"virtualcan") {
        const QString name = QUrl(m_connection.interfaceName()).fileName();
        return name.isEmpty() ? QByteArrayLiteral("can0") : name.toUtf8();
    }
    return m_connection.interfaceName().toUtf8();
}

QString LiveTwin::record(const QString &path)
{
    auto file = std::make_unique<CandumpLogFile>(path);
    if (!file->error().isEmpty())
        return file->error();
    m_recording = std::move(file);
    return QString();
}

void LiveTwin::start()
{
    if (m_running || m_finished)
        return;
    m_running = true;
    m_startUs = m_connection.now();
    if (m_mode == LiveMode::Emulate)
        m_twin->start(m_startUs);
    m_connection.setReceiver([this](const CanFrame &f) { onFrame(f); });
    scheduleTick();
}

QString LiveTwin::stop()
{
    if (m_finished)
        return QString();
    m_finished = true;
    m_running = false;
    m_tick.stop();
    m_connection.setReceiver({});
    // Finished on the last frame's time, as a replay of the same frames is.
    m_twin->finish();
    QString error;
    if (m_recording) {
        error = m_recording->finish();
        m_recording.reset();
    }
    return error;
}

bool LiveTwin::clockStarted() const
{
    // A monitor's time 0 is its first data frame, as in a replay.
    return m_mode == LiveMode::Emulate || m_twin->findings().dataFrames > 0;
}

void LiveTwin::onFrame(const CanFrame &frame)
{
    if (m_recording)
        m_recording->write(frame, channelName());
    m_twin->onFrame(frame);
}

void LiveTwin::onEvent(const TwinEvent &event)
{
    m_sentNow = false;
    if (event.kind == TwinEventKind::Send && m_mode == LiveMode::Emulate) {
        m_sent = m_twin->sentFrame(event);
        m_sent.timeUs = m_connection.now();
        if (m_connection.send(m_sent)) {
            m_sentNow = true;
            if (m_recording)
                m_recording->write(m_sent, channelName());
        } else {
            ++m_sendFailures;
        }
    }
    if (m_sink)
        m_sink(event);
    m_sentNow = false;
}

void LiveTwin::tick()
{
    if (!m_running)
        return;
    if (clockStarted())
        m_twin->advanceTo(m_connection.now());
    scheduleTick();
}

void LiveTwin::scheduleTick()
{
    // The next timer send of an emulation, or the next look for time-outs.
    const qint64 now = m_connection.now();
    qint64 wait = kPollUs;
    if (m_mode == LiveMode::Emulate) {
        for (const TwinRecord &r : m_twin->records()) {
            if (!r.transmit || !r.onTimer() || r.timeMs == 0)
                continue;
            const qint64 period = qint64(r.timeMs) * 1000;
            const qint64 next = m_startUs + ((now - m_startUs) / period + 1) * period;
            wait = std::min(wait, next - now);
        }
    }
    // Rounded up: a timer never fires before the send is due.
    m_tick.start(int(std::max<qint64>(0, (wait + 999) / 1000)));
}

} // namespace kt::bus::live
