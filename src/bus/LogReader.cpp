/*
 * Opens a CAN log, finds its format from up to 200 leading lines and runs the reading loop shared
 * by the formats. openLog() wraps the device in a LineSource, peeks at its head without consuming
 * it, and hands the same source to the reader chosen by findFormat(). From then on next() pulls
 * lines, passes each one of acceptable length to the reader's parse(), and returns at the first
 * frame. Bad lines are counted, and channel names become indices, in state kept by the base class.
 */
#include "bus/LogReader.h"

#include "bus/LogFormats.h"
#include "bus/LogScan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace kt::bus
{

QString logFormatName(LogFormat format)
{
    switch (format) {
    case LogFormat::CandumpLog:
        return QStringLiteral("candump log");
    case LogFormat::CandumpScreen:
        return QStringLiteral("candump screen output");
    case LogFormat::VectorAsc:
        return QStringLiteral("Vector ASC");
    case LogFormat::PeakTrc:
        return QStringLiteral("PEAK TRC");
    case LogFormat::SavvyCsv:
        return QStringLiteral("SavvyCAN CSV");
    }
    // Reached by a value outside the enum; the name is then a null string.
    return {};
}

QString problemText(const QString &log, const LogProblem &problem)
{
    return QStringLiteral("%1:%2: %3").arg(QDir::toNativeSeparators(log)).arg(problem.line).arg(problem.reason);
}

LogReader::LogReader(LogFormat format, std::unique_ptr<scan::LineSource> lines)
    : m_format(format), m_lines(std::move(lines))
{
}

// Defined here because the header only declares LineSource, and destroying the unique_ptr needs
// the complete type.
LogReader::~LogReader() = default;

qint64 LogReader::bytesRead() const
{
    return m_lines->bytesRead();
}

qint64 LogReader::totalBytes() const
{
    return m_lines->totalBytes();
}

// Loops over skipped and bad lines until a frame is found. After false, the caller's frame may
// still hold what the last line without a frame left in it, so its content means nothing.
bool LogReader::next(CanFrame &frame)
{
    scan::Bytes line;
    while (m_lines->next(line)) {
        const qint64 number = m_lines->lineNumber();
        if (m_lines->tooLong()) {
            malformed(number, QStringLiteral("the line is longer than %1 bytes").arg(scan::LineSource::kMaxLine));
            continue;
        }
        frame = CanFrame{};
        frame.line = number;
        const char *reason = "";
        switch (parse(line, frame, reason)) {
        case Line::Frame:
            return true;
        case Line::Skip:
            break;
        case Line::Bad:
            // Tests the limit before calling malformed(), so that no QString is built for a reason
            // that would be thrown away. Either way the line is counted: 1000 bad lines give a
            // count of 1000 and 20 kept problems.
            if (m_problems.size() < std::size_t(kKeptProblems))
                malformed(number, QString::fromLatin1(reason));
            else
                ++m_malformed;
            break;
        }
    }
    // A read failure shows up as the end of the lines, so it can be told from a normal end only
    // here.
    if (!m_lines->error().isEmpty() && m_error.isEmpty())
        m_error = m_lines->error();
    return false;
}

quint16 LogReader::channelIndex(const QString &name)
{
    quint16 index = 0;
    const QByteArray bytes = name.toUtf8();
    // When the list is full, a new name gets index 0, the index of the first channel; onChannel()
    // turns the same case into a bad line.
    if (!channelOf(std::string_view(bytes.constData(), std::size_t(bytes.size())), index))
        return 0;
    return index;
}

bool LogReader::channelOf(std::string_view name, quint16 &index)
{
    // Neighbouring frames often share a channel, so the last match is tried before the search
    // through up to 1024 names. The size test covers the empty list, where m_lastChannel is 0 but
    // names nothing.
    if (m_lastChannel < m_channelBytes.size() && m_channelBytes[m_lastChannel] == name) {
        index = quint16(m_lastChannel);
        return true;
    }
    for (std::size_t i = 0; i < m_channelBytes.size(); ++i) {
        if (m_channelBytes[i] == name) {
            m_lastChannel = i;
            index = quint16(i);
            return true;
        }
    }
    if (m_channelBytes.size() >= std::size_t(kMaxChannels))
        return false;
    // Both lists grow together, because one index serves for the raw bytes compared here and for
    // the QString names that channels() gives out.
    m_channelBytes.emplace_back(name);
    m_channels << QString::fromUtf8(name.data(), qsizetype(name.size()));
    m_lastChannel = m_channelBytes.size() - 1;
    index = quint16(m_lastChannel);
    return true;
}

LogReader::Line LogReader::onChannel(std::string_view name, CanFrame &frame, const char *&reason)
{
    if (channelOf(name, frame.channel))
        return Line::Frame;
    reason = "more than 1024 channel names";
    return Line::Bad;
}

void LogReader::malformed(qint64 line, const QString &reason)
{
    ++m_malformed;
    if (m_problems.size() < std::size_t(kKeptProblems))
        m_problems.push_back({line, reason});
}

namespace
{

constexpr int kHeadLines = 200;

bool isComment(scan::Bytes t)
{
    // front() needs a non-empty line; findFormat() drops empty ones before asking.
    return t.front() == '#' || t.front() == ';' || scan::startsWith(t, "//");
}

// The format of the first lines that tell one: a header line of a format
// first, else the first frame line.
std::optional<LogFormat> findFormat(const std::vector<scan::Bytes> &lines)
{
    using namespace formats;
    // All tests run on one line before the next line is looked at, so the earliest line that any
    // test accepts decides the format.
    for (const scan::Bytes raw : lines) {
        const scan::Bytes t = scan::trim(raw);
        if (t.empty())
            continue;
        // These headers start with a semicolon, so they must be tested before isComment() would
        // pass over them.
        if (scan::startsWith(t, ";$FILEVERSION") || scan::startsWith(t, ";$STARTTIME") ||
            scan::startsWith(t, ";$COLUMNS"))
            return LogFormat::PeakTrc;
        if (isSavvyCsvHeader(t))
            return LogFormat::SavvyCsv;
        if (scan::startsWithNoCase(t, "date ") || scan::startsWithNoCase(t, "base hex") ||
            scan::startsWithNoCase(t, "base dec") || scan::startsWithNoCase(t, "begin triggerblock"))
            return LogFormat::VectorAsc;
        if (isComment(t))
            continue;
        // From here on the order matters: a line that two of the tests accept goes to the earlier
        // one.
        if (isCandumpLogLine(t))
            return LogFormat::CandumpLog;
        if (isCandumpScreenLine(t))
            return LogFormat::CandumpScreen;
        if (isTrcLine(t))
            return LogFormat::PeakTrc;
        if (isAscLine(t))
            return LogFormat::VectorAsc;
    }
    return std::nullopt;
}

// Why a log in no known format was refused.
QString refusal(const std::vector<scan::Bytes> &lines)
{
    qsizetype text = 0, control = 0;
    for (const scan::Bytes line : lines) {
        for (const char c : line) {
            const auto u = quint8(c);
            if (u < 0x20 && c != '\t' && c != '\r' && c != '\f' && c != '\v')
                ++control;
            else if (c != ' ')
                ++text;
        }
    }
    // Blank lines and spaces count as nothing, so a file holding just those is called empty. A tab
    // counts as text.
    if (text == 0 && control == 0)
        return QStringLiteral("the file is empty");
    // More than one control character per 20 text characters means binary: with 100 text
    // characters, 5 control characters still pass as text and 6 do not. Bytes from 0x80 up count
    // as text, so accented comments do no harm.
    if (control * 20 > text)
        return QStringLiteral("it is a binary file, not a CAN log in text form");
    return QStringLiteral("it is in no known CAN log format (candump, Vector ASC, PEAK TRC, SavvyCAN CSV)");
}

std::unique_ptr<LogReader> readerOf(std::unique_ptr<scan::LineSource> lines, LogFormat format)
{
    switch (format) {
    case LogFormat::CandumpLog:
        return formats::candumpLog(std::move(lines));
    case LogFormat::CandumpScreen:
        return formats::candumpScreen(std::move(lines));
    case LogFormat::VectorAsc:
        return formats::vectorAsc(std::move(lines));
    case LogFormat::PeakTrc:
        return formats::peakTrc(std::move(lines));
    // Leaves the switch for the final return, which gives the function a result on every path.
    case LogFormat::SavvyCsv:
        break;
    }
    return formats::savvyCsv(std::move(lines));
}

} // namespace

std::unique_ptr<LogReader> openLog(std::unique_ptr<QIODevice> device, const QString &name, QString &error)
{
    error.clear();
    auto fail = [&](const QString &reason) {
        // Both texts go in through one arg() call, so a percent sign in the file name is not taken
        // for a placeholder.
        error = QStringLiteral("Cannot read the CAN log %1: %2").arg(QDir::toNativeSeparators(name), reason);
        return std::unique_ptr<LogReader>();
    };
    if (!device || !device->isReadable())
        return fail(device ? device->errorString() : QStringLiteral("no file"));
    auto lines = std::make_unique<scan::LineSource>(std::move(device));
    const std::vector<scan::Bytes> head = lines->headLines(kHeadLines);
    // Checked before the format, or a failed read would be reported as an empty or unknown file.
    if (!lines->error().isEmpty())
        return fail(lines->error());
    const std::optional<LogFormat> format = findFormat(head);
    if (!format)
        return fail(refusal(head));
    return readerOf(std::move(lines), *format);
}

std::unique_ptr<LogReader> openLogAs(std::unique_ptr<QIODevice> device, LogFormat format)
{
    // Unlike openLog(), this does not check the device; with a null one the LineSource just yields
    // no lines.
    return readerOf(std::make_unique<scan::LineSource>(std::move(device)), format);
}

std::unique_ptr<LogReader> openLog(const QString &path, QString &error)
{
    const QFileInfo info(path);
    if (info.exists() && info.isDir()) {
        error = QStringLiteral("Cannot read the CAN log %1: it is a folder").arg(QDir::toNativeSeparators(path));
        return nullptr;
    }
    auto file = std::make_unique<QFile>(path);
    // LineSource has its own large buffer, so QFile's buffering would only add another copy.
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        error = QStringLiteral("Cannot read the CAN log %1: %2")
                    .arg(QDir::toNativeSeparators(path),
                         info.exists() ? file->errorString() : QStringLiteral("there is no such file"));
        return nullptr;
    }
    // Clears `error` first, so a successful open leaves no old message behind.
    return openLog(std::move(file), path, error);
}

} // namespace kt::bus
