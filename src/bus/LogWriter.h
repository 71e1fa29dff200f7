#pragma once
// Frames written as candump log lines, the form every CAN tool replays:
//
//   (SECONDS.MICROS) CHANNEL ID#DATA\n
//
// SECONDS and the six MICROS digits come from CanFrame::timeUs (a negative
// time is written as 0.000000). ID is 3 uppercase hex digits for an 11-bit
// identifier, 8 for a 29-bit one; DATA is the bytes as uppercase hex pairs.
// A remote request is "ID#R" (with its length when not 0: "ID#R4"), a CAN FD
// frame "ID##0DATA", an error frame the 8 digits "2XXXXXXX#DATA" (0x20000000
// or'ed into its class).
//
// CandumpLogFile streams such lines into a file written aside and put in
// place only by finish(), so a recording that fails or is abandoned never
// leaves a half-written log under the target's name.

#include "bus/CanFrame.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

class QFile;

namespace kt::bus
{

// Appends one line (with its '\n') to `out`.
void appendCandumpLine(QByteArray &out, const CanFrame &frame, QByteArrayView channel);
// The line alone.
QByteArray candumpLine(const CanFrame &frame, QByteArrayView channel);

class CandumpLogFile
{
public:
    // Starts the aside file beside `path`; error() says why when it fails.
    explicit CandumpLogFile(const QString &path);
    ~CandumpLogFile(); // without finish(): the aside file is removed

    CandumpLogFile(const CandumpLogFile &) = delete;
    CandumpLogFile &operator=(const CandumpLogFile &) = delete;

    // Adds one frame; after a failure nothing more is written.
    void write(const CanFrame &frame, QByteArrayView channel);
    // Writes what is pending and puts the file in place. Returns "" or the
    // message naming the file and the reason (then the target is unchanged).
    QString finish();
    // The first failure so far ("" while none).
    const QString &error() const { return m_error; }
    qint64 framesWritten() const { return m_frames; }

private:
    void flush();
    void fail(const QString &reason);
    QString m_path;
    QString m_aside;
    std::unique_ptr<QFile> m_file;
    QByteArray m_pending;
    QString m_error;
    qint64 m_frames = 0;
    bool m_finished = false;
};

} // namespace kt::bus
