// Replay of a recorded CAN log through the device twin.
//
// A generated candump -l log of 1,000,000 frames (1 ms apart: 90 % for 512
// receive rules, 5 % the converter's own transmit identifiers, 5 %
// unmatched; pseudo-random data, so positions change and on-change sends
// follow) is replayed through 512 receive records (8 positions each, half of
// them with a 100 ms time-out) and 512 transmit records (half on change,
// half every second). The baseline is reading and parsing the same log
// alone, in the same run. Goal: replay <= 1.5 x reading.
//
// Memory: the heap in use is sampled while the replay reads (every MiB of
// log), and the process's peak resident size is reset before each replay
// (Linux clear_refs), for a 200,000-frame and the 1,000,000-frame log: the
// replay streams, so both should be the same.

#include "BenchCommon.h"
#include "bus/DeviceTwin.h"
#include "bus/LogReader.h"
#include "bus/Replay.h"
#include "image/USaveBincc.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <functional>

namespace
{

using namespace kt::bus;

constexpr int kRuns = 5;

std::vector<TwinRecord> records()
{
    std::vector<TwinRecord> out;
    for (int i = 0; i < 1024; ++i) {
        TwinRecord r;
        r.record = i;
        r.transmit = i >= 512;
        const int n = i % 512;
        // Receive 0x100 .. 0x2FF (11-bit), transmit 0x1000 .. 0x11FF (29-bit).
        r.id = quint32(r.transmit ? 0x1000 + n : 0x100 + n);
        r.extended = r.transmit;
        r.length = 8;
        for (int k = 0; k < 8; ++k)
            r.positions[size_t(k)] = quint16((n + 64 * k) % kDataArraySize);
        if (r.transmit) {
            r.flags = kt::kFrameTransmit | (n % 2 ? kt::kFrameOnTimer : kt::kFrameOnChange);
            r.timeMs = n % 2 ? 1000 : 0;
        } else {
            r.timeMs = n % 2 ? 100 : 0;
        }
        out.push_back(r);
    }
    return out;
}

bool writeLog(const QString &path, int frames)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    quint64 seed = 12345;
    const auto rnd = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return quint32(seed >> 33);
    };
    QByteArray buf;
    char line[96];
    for (int i = 0; i < frames; ++i) {
        const qint64 t = 1700000000000000LL + qint64(i) * 1000;
        const quint32 pick = rnd() % 100;
        const quint32 n = rnd() % 512;
        quint32 data[2] = {rnd(), rnd()};
        int len;
        if (pick < 90)
            len = std::snprintf(line, sizeof line, "(%lld.%06lld) can0 %03X#%08X%08X\n", t / 1000000, t % 1000000,
                                0x100 + n, data[0], data[1]);
        else if (pick < 95)
            len = std::snprintf(line, sizeof line, "(%lld.%06lld) can0 %08X#%08X%08X\n", t / 1000000, t % 1000000,
                                0x1000 + n, data[0], data[1]);
        else
            len = std::snprintf(line, sizeof line, "(%lld.%06lld) can0 %03X#%08X\n", t / 1000000, t % 1000000,
                                0x700 + n % 256, data[0]);
        buf.append(line, len);
        if (buf.size() > (1 << 20)) {
            f.write(buf);
            buf.clear();
        }
    }
    return f.write(buf) == buf.size() && f.flush();
}

// A more typical log, for an extra figure only: the same 1,000,000 frames'
// worth of 1 ms steps, but the receive identifiers come round in turn (a
// periodic bus) and most data stays as it was: each frame changes one byte
// in eight of sixteen, like counters and slowly moving values.
bool writeTypicalLog(const QString &path, int frames)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    std::vector<quint64> values(512, 0);
    QByteArray buf;
    char line[96];
    for (int i = 0; i < frames; ++i) {
        const qint64 t = 1700000000000000LL + qint64(i) * 1000;
        const int n = i % 512;
        if (i % 16 < 8)
            values[size_t(n)] += quint64(1) << (8 * ((i / 16) % 8));
        const quint64 v = values[size_t(n)];
        const int len = std::snprintf(line, sizeof line, "(%lld.%06lld) can0 %03X#%08X%08X\n", t / 1000000,
                                      t % 1000000, 0x100 + n, quint32(v >> 32), quint32(v));
        buf.append(line, len);
        if (buf.size() > (1 << 20)) {
            f.write(buf);
            buf.clear();
        }
    }
    return f.write(buf) == buf.size() && f.flush();
}

// Milliseconds of processor time of this process: 8 developers share two
// cores, so the wall clock would measure the neighbours.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double timeMs(const std::function<void()> &work)
{
    const double start = cpuMs();
    work();
    return cpuMs() - start;
}

qint64 readAlone(const QString &path)
{
    QString err;
    const auto reader = openLog(path, err);
    if (!reader)
        return -1;
    CanFrame frame;
    qint64 n = 0, sum = 0;
    while (reader->next(frame)) {
        ++n;
        sum += frame.data[0]; // keep the frame's bytes alive for the optimizer
    }
    return n + (sum & 0);
}

struct ReplayRun {
    qint64 applied = 0;
    qint64 peakHeap = 0; // bytes above the heap in use before the replay
    QString error;
};

ReplayRun replay(const QString &path)
{
    ReplayRun run;
    const qint64 base = bench::heapInUse();
    DeviceTwin twin(records());
    ReplayLog log;
    run.error = replayLog(path, QString(), twin, log, [&run, base](qint64, qint64) {
        run.peakHeap = std::max(run.peakHeap, bench::heapInUse() - base);
        return true;
    });
    run.applied = twin.findings().applied;
    return run;
}

// Resets the process's peak resident size; false where it cannot.
bool resetPeakRss()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

qint64 peakRssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.log"));
    const QString small = dir.filePath(QStringLiteral("small.log"));
    if (!writeLog(big, 1000000) || !writeLog(small, 200000)) {
        std::fprintf(stderr, "cannot write the generated logs\n");
        return 1;
    }
    std::printf("log: 1,000,000 frames, %.1f MB; 512 receive and 512 transmit records\n",
                double(QFile(big).size()) / 1e6);

    std::vector<double> read, rep;
    qint64 frames = 0;
    ReplayRun last;
    for (int i = 0; i < kRuns; ++i) {
        read.push_back(timeMs([&] { frames = readAlone(big); }));
        rep.push_back(timeMs([&] { last = replay(big); }));
    }
    if (!last.error.isEmpty() || frames != 1000000) {
        std::fprintf(stderr, "replay failed: %s (%lld frames read)\n", qPrintable(last.error), frames);
        return 1;
    }
    const double r = bench::median(read), p = bench::median(rep);
    // Milliseconds for a million frames are nanoseconds per frame.
    std::printf("processor time, median of %d runs:\n", kRuns);
    std::printf("reading alone      %8.1f ms  (%.0f ns/frame)\n", r, r);
    std::printf("replay             %8.1f ms  (%.0f ns/frame)  ratio %.2f  (goal <= 1.5)  %lld applied\n", p, p, p / r,
                last.applied);

    // The extra figure: not the goal's log, a periodic one with few changes.
    const QString typical = dir.filePath(QStringLiteral("typical.log"));
    if (writeTypicalLog(typical, 1000000)) {
        std::vector<double> tr, tp;
        for (int i = 0; i < kRuns; ++i) {
            tr.push_back(timeMs([&] { readAlone(typical); }));
            tp.push_back(timeMs([&] { replay(typical); }));
        }
        std::printf("extra, a typical log (periodic identifiers, one byte in eight of sixteen frames changes): "
                    "reading %.1f ms, replay %.1f ms, ratio %.2f\n",
                    bench::median(tr), bench::median(tp), bench::median(tp) / bench::median(tr));
        QFile::remove(typical);
    }

    bool rssOk = resetPeakRss();
    const ReplayRun s = replay(small);
    const qint64 rssSmall = peakRssKb();
    rssOk = resetPeakRss() && rssOk;
    const ReplayRun b = replay(big);
    const qint64 rssBig = peakRssKb();
    std::printf("heap above start while replaying:  200k frames %lld KiB,  1M frames %lld KiB\n", s.peakHeap / 1024,
                b.peakHeap / 1024);
    if (rssOk)
        std::printf("peak resident size:                200k frames %lld KiB,  1M frames %lld KiB\n", rssSmall, rssBig);
    else
        std::printf("peak resident size: cannot be reset here\n");
    return 0;
}
