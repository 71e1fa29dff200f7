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
#include <string>
#include <string_view>
#include <vector>

class QIODevice;

namespace kt::bus
{

enum class LogFormat { CandumpLog, CandumpScreen, VectorAsc, PeakTrc, SavvyCsv };

// "candump log", "Vector ASC", ... for messages and summaries.
QString logFormatName(LogFormat format);

struct LogProblem {
    qint64 line = 0;
    QString reason; // "LOG:LINE: reason" is built by problemText from the file name
};

// "LOG:LINE: reason", the form the command line and the window print.
QString problemText(const QString &log, const LogProblem &problem);

namespace scan
{
class LineSource;
}

class LogReader
{
public:
    virtual ~LogReader();

    // The next frame of the log into `frame`; false at the end (or when the
    // file could not be read further: then error() says why).
    bool next(CanFrame &frame);

    LogFormat format() const { return m_format; }
    // Names of the channels seen so far; CanFrame::channel indexes this list.
    const QStringList &channels() const { return m_channels; }
    // Lines that could not be read as a frame, and the first 20 of them.
    qint64 malformedLines() const { return m_malformed; }
    const std::vector<LogProblem> &firstProblems() const { return m_problems; }
    // A failure to read the file midway ("" while none).
    const QString &error() const { return m_error; }
    // Progress: bytes consumed of the whole (-1 when the size is unknown).
    qint64 bytesRead() const;
    qint64 totalBytes() const;

    static constexpr int kKeptProblems = 20;
    static constexpr int kMaxChannels = 1024;

protected:
    // What one line held.
    enum class Line { Frame, Skip, Bad };

    LogReader(LogFormat format, std::unique_ptr<scan::LineSource> lines);
    // One line (without its end) into `frame` (cleared, its line set). On
    // Bad, `reason` names what is wrong.
    virtual Line parse(std::string_view line, CanFrame &frame, const char *&reason) = 0;
    quint16 channelIndex(const QString &name); // adds a new name
    // The index of a channel name as read; false past kMaxChannels names.
    bool channelOf(std::string_view name, quint16 &index);
    // A frame on the channel `name`: Frame, or Bad past kMaxChannels names.
    Line onChannel(std::string_view name, CanFrame &frame, const char *&reason);
    void malformed(qint64 line, const QString &reason);
    LogFormat m_format;
    std::unique_ptr<scan::LineSource> m_lines;
    QStringList m_channels;
    qint64 m_malformed = 0;
    std::vector<LogProblem> m_problems;
    QString m_error;

private:
    std::vector<std::string> m_channelBytes; // m_channels as read
    std::size_t m_lastChannel = 0;
};

// Opens a log and finds its format from the first lines (a UTF-8 byte order
// mark is skipped; UTF-16 text is read as its ASCII part). On refusal returns
// null and sets `error` to one message naming the file and the reason.
std::unique_ptr<LogReader> openLog(const QString &path, QString &error);
// The same on an open device (tests, fuzzing); `name` is used in messages.
std::unique_ptr<LogReader> openLog(std::unique_ptr<QIODevice> device, const QString &name, QString &error);

// A reader of the given format, without looking at the content (fuzzing).
std::unique_ptr<LogReader> openLogAs(std::unique_ptr<QIODevice> device, LogFormat format);

} // namespace kt::bus
