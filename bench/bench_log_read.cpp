// Reading and writing a recorded CAN log of 1,000,000 frames.
//
// A generated candump log (11- and 29-bit identifiers, 0..8 bytes, two
// channels, ~36 MB) is read through openLog frame by frame, beside the least
// any line reader does with the same file: reading it in 1 MiB chunks and
// finding every line end. The same frames in Vector ASC and PEAK TRC 2.1 are
// read the same way, beside the same baseline on their own files.
//
// Writing the frames as candump log lines into a file put in place at the
// end (CandumpLogFile) is measured beside writing the same bytes, already
// formatted, in one block.
//
// Each figure is the median of several runs (ms), printed with its baseline
// and ratio, and the frames per second.

#include "BenchCommon.h"
#include "bus/LogReader.h"
#include "bus/LogWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace
{

using bench::median;
using namespace kt::bus;

constexpr int kRuns = 5;
constexpr int kFrames = 1'000'000;

double timeMs(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

double medianMs(const std::function<void()> &work)
{
    std::vector<double> runs;
    for (int i = 0; i < kRuns; ++i)
        runs.push_back(timeMs(work));
    return median(runs);
}

void printRow(const char *name, double value, double base)
{
    std::printf("%-40s %10.1f %10.1f %7.3f %12.0f frames/s\n", name, value, base, base > 0 ? value / base : 0.0,
                value > 0 ? kFrames / (value / 1000.0) : 0.0);
}

CanFrame frameNo(int i)
{
    CanFrame f;
    f.timeUs = 1'700'000'000'000'000 + qint64(i) * 1000;
    f.extended = i % 3 == 0;
    f.id = f.extended ? quint32(0x18F00000 + i % 4096) : quint32(i % 0x7FF);
    f.length = quint8(i % 9);
    for (int k = 0; k < f.length; ++k)
        f.data[std::size_t(k)] = quint8(i * 7 + k);
    f.channel = quint16(i % 2);
    return f;
}

QByteArray candumpText()
{
    QByteArray out;
    out.reserve(40 << 20);
    for (int i = 0; i < kFrames; ++i)
        appendCandumpLine(out, frameNo(i), i % 2 ? "can1" : "can0");
    return out;
}

QByteArray hexBytes(const CanFrame &f)
{
    QByteArray out;
    for (int k = 0; k < f.length; ++k)
        out += ' ' + QByteArray::number(f.data[std::size_t(k)] | 0x100, 16).mid(1).toUpper();
    return out;
}

QByteArray ascText()
{
    QByteArray out = "date Tue Dec 15 04:00:58.123 am 2026\nbase hex  timestamps absolute\n"
                     "internal events logged\nBegin Triggerblock Tue Dec 15 04:00:58.123 am 2026\n";
    out.reserve(60 << 20);
    for (int i = 0; i < kFrames; ++i) {
        const CanFrame f = frameNo(i);
        out += QByteArray::number(double(i) / 1000.0, 'f', 6) + ' ' + QByteArray::number(f.channel + 1) + "  " +
               QByteArray::number(f.id, 16).toUpper() + (f.extended ? "x" : "") + "  Rx   d " +
               QByteArray::number(f.length) + hexBytes(f) + '\n';
    }
    return out + "End TriggerBlock\n";
}

QByteArray trcText()
{
    QByteArray out = ";$FILEVERSION=2.1\n;$STARTTIME=45000.5\n;$COLUMNS=N,O,T,B,I,d,R,L,D\n";
    out.reserve(60 << 20);
    for (int i = 0; i < kFrames; ++i) {
        const CanFrame f = frameNo(i);
        out += QByteArray::number(i + 1) + ' ' + QByteArray::number(double(i), 'f', 3) + " DT " +
               QByteArray::number(f.channel + 1) + ' ' +
               QByteArray::number(f.id, 16).toUpper().rightJustified(f.extended ? 8 : 4, '0') + " Rx - " +
               QByteArray::number(f.length) + hexBytes(f) + '\n';
    }
    return out;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The least a line reader does: 1 MiB chunks, every line end found.
qint64 countLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return -1;
    std::vector<char> buf(1 << 20);
    qint64 lines = 0;
    for (;;) {
        const qint64 n = f.read(buf.data(), qint64(buf.size()));
        if (n <= 0)
            break;
        const char *p = buf.data(), *end = p + n;
        while ((p = static_cast<const char *>(std::memchr(p, '\n', std::size_t(end - p))))) {
            ++lines;
            ++p;
        }
    }
    return lines;
}

qint64 readFrames(const QString &path, quint64 &checksum)
{
    QString error;
    auto reader = openLog(path, error);
    if (!reader) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return -1;
    }
    CanFrame f;
    qint64 n = 0;
    while (reader->next(f)) {
        checksum += f.id + f.data[0] + quint64(f.timeUs);
        ++n;
    }
    return reader->malformedLines() == 0 ? n : -reader->malformedLines();
}

bool readRow(const char *name, const QString &path)
{
    qint64 lines = 0, frames = 0;
    quint64 checksum = 0;
    const double base = medianMs([&] { lines = countLines(path); });
    const double read = medianMs([&] { frames = readFrames(path, checksum); });
    printRow(name, read, base);
    if (frames != kFrames) {
        std::fprintf(stderr, "%s: %lld frames read of %d (%lld lines)\n", name, qint64(frames), kFrames, lines);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString candump = dir.filePath(QStringLiteral("bench.log"));
    const QString asc = dir.filePath(QStringLiteral("bench.asc"));
    const QString trc = dir.filePath(QStringLiteral("bench.trc"));
    const QByteArray text = candumpText();
    if (!writeFile(candump, text) || !writeFile(asc, ascText()) || !writeFile(trc, trcText())) {
        std::fprintf(stderr, "cannot write the generated logs in %s\n", qPrintable(dir.path()));
        return 1;
    }
    std::printf("%d frames; candump log of %lld bytes\n", kFrames, qint64(text.size()));
    std::printf("%-40s %10s %10s %7s\n", "figure (median ms)", "value", "baseline", "ratio");
    bool ok = readRow("read candump -l  vs  line ends found", candump);
    ok = readRow("read Vector ASC  vs  line ends found", asc) && ok;
    ok = readRow("read PEAK TRC 2.1  vs  line ends found", trc) && ok;

    const QString out = dir.filePath(QStringLiteral("out.log"));
    const double block = medianMs([&] { writeFile(out, text); });
    QString error;
    const double streamed = medianMs([&] {
        CandumpLogFile file(out);
        for (int i = 0; i < kFrames; ++i)
            file.write(frameNo(i), i % 2 ? "can1" : "can0");
        error = file.finish();
    });
    printRow("write candump -l  vs  one block written", streamed, block);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        ok = false;
    }
    return ok ? 0 : 1;
}
