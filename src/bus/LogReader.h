#pragma once
// Readers of recorded CAN logs. The format is found from the content, never
// from the file name: candump -l / -L, candump screen output (with or without
// -ta / -tA stamps), Vector ASC, PEAK TRC 1.1 and 2.x, SavvyCAN / GVRET CSV.
//
// A reader is a stream: next() parses one line at a time into the caller's
// frame, so memory does not grow with the log. A malformed line is counted
// and, for the first 20, kept with its reason; it never stops the reading.
// A file in no known format, an empty file or a binary file is refused by
// openLog with one message naming the file.

#include "bus/CanFrame.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QIODevice;

namespace kt::bus
{

enum class LogFormat { CandumpLog, CandumpScreen, VectorAsc, PeakTrc, SavvyCsv };

// "candump log", "Vector ASC", ... for messages and summaries.
QString logFormatName(LogFormat format);

struct LogProblem {
    qint64 line = 0;
    QString reason; // "LOG:LINE: reason" is built by the caller from the file name
};

class LogReader
{
public:
    virtual ~LogReader() = default;

    // The next frame of the log into `frame`; false at the end (or when the
    // file could not be read further: then error() says why).
    virtual bool next(CanFrame &frame) = 0;

    LogFormat format() const { return m_format; }
    // Names of the channels seen so far; CanFrame::channel indexes this list.
    const QStringList &channels() const { return m_channels; }
    // Lines that could not be read as a frame, and the first 20 of them.
    qint64 malformedLines() const { return m_malformed; }
    const std::vector<LogProblem> &firstProblems() const { return m_problems; }
    // A failure to read the file midway ("" while none).
    const QString &error() const { return m_error; }
    // Progress: bytes consumed of the whole.
    qint64 bytesRead() const;
    qint64 totalBytes() const;

protected:
    LogReader(LogFormat format, std::unique_ptr<QIODevice> device);
    quint16 channelIndex(const QString &name); // adds a new name
    void malformed(qint64 line, const QString &reason);
    LogFormat m_format;
    std::unique_ptr<QIODevice> m_device;
    QStringList m_channels;
    qint64 m_malformed = 0;
    std::vector<LogProblem> m_problems;
    QString m_error;
};

// Opens a log and finds its format from the first lines. On refusal returns
// null and sets `error` to one message naming the file and the reason.
std::unique_ptr<LogReader> openLog(const QString &path, QString &error);
// The same on an open device (tests, fuzzing); `name` is used in messages.
std::unique_ptr<LogReader> openLog(std::unique_ptr<QIODevice> device, const QString &name, QString &error);

} // namespace kt::bus
