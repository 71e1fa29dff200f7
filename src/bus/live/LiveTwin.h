#pragma once
// The device twin fed live from a connection, in one of two modes:
//   Monitor  listen only: every frame through the twin as it arrives; the
//            twin's sends are predictions compared with what the converter
//            sends (observed frames), nothing is transmitted.
//   Emulate  stand in for the converter: the twin receives from the
//            interface and its sends go out on it, on change at once, on
//            timer at the configured periods from start().
// Time is the connection's clock (the caller's). Between frames the clock
// is advanced by a timer, so time-outs and timer sends come when it reaches
// them, not only when the next frame arrives. Every frame seen (and, when
// emulating, sent) can be recorded to a candump log.

#include "bus/CanRecords.h"
#include "bus/DeviceTwin.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

namespace kt::bus
{
class CandumpLogFile;
}

namespace kt::bus::live
{

class Connection;

enum class LiveMode { Monitor, Emulate };

class LiveTwin : public QObject
{
    Q_OBJECT
public:
    LiveTwin(Connection &connection, std::vector<TwinRecord> records, LiveMode mode, QObject *parent = nullptr);
    ~LiveTwin() override;

    LiveMode mode() const { return m_mode; }
    // Every event of the twin, as it happens (after an emulated send went out).
    void setEventSink(TwinEventSink sink) { m_sink = std::move(sink); }

    // Records every frame seen (and sent) from now on into a candump log at
    // `path`, finished by stop(). Returns "" or the message naming the file.
    QString record(const QString &path);

    // Takes frames from the connection from now on (time 0 of an emulation).
    void start();
    // Stops taking frames, finishes the twin (its findings complete) and the
    // recording. Returns "" or the recording's failure. Once.
    QString stop();
    bool isRunning() const { return m_running; }

    const DeviceTwin &twin() const { return *m_twin; }
    const TwinFindings &findings() const { return m_twin->findings(); }
    // Emulate: frames the interface refused.
    qint64 sendFailures() const { return m_sendFailures; }
    // While the sink takes an emulator's Send event: the frame that went out
    // on the bus for it, or null when the interface refused it.
    const CanFrame *frameSentNow() const { return m_sentNow ? &m_sent : nullptr; }
    // The recording's channel name: the interface ("can0"; for a virtual bus
    // the last part of its address).
    QByteArray channelName() const;

private:
    void onFrame(const CanFrame &frame);
    void onEvent(const TwinEvent &event);
    void tick();
    void scheduleTick();
    bool clockStarted() const;

    Connection &m_connection;
    LiveMode m_mode;
    std::unique_ptr<DeviceTwin> m_twin;
    std::unique_ptr<CandumpLogFile> m_recording;
    TwinEventSink m_sink;
    QTimer m_tick;
    qint64 m_startUs = 0;
    qint64 m_sendFailures = 0;
    CanFrame m_sent;
    bool m_sentNow = false;
    bool m_running = false;
    bool m_finished = false;
};

} // namespace kt::bus::live
