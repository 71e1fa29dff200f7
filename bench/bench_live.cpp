// Live monitor under load: 10,000 frames per second pushed through the
// virtual bus (Qt's virtualcan protocol on 127.0.0.1) for 10 s, once only
// received and dropped (the baseline), once through the device twin with
// 512 receive and 512 transmit rules. Printed for each: frames pushed and
// received (none may be lost), the longest and the 99th-percentile lateness
// of a 1 ms timer on the receiving thread (how long its event loop was
// blocked), and the receiving thread's CPU time, the twin's against the
// baseline's.
//
//   bench_live [SECONDS] [FRAMES_PER_SECOND]

#include "bus/live/Connection.h"
#include "bus/live/LiveTwin.h"
#include "bus/live/VirtualBus.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <sys/resource.h>

using namespace kt::bus;
using namespace kt::bus::live;

namespace
{

double threadCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// 512 receive rules (11-bit 0x100 + i, 8 bytes at positions i, i+64, ...)
// and 512 transmit rules on change (0x500 + i, the same positions).
std::vector<TwinRecord> benchRules()
{
    std::vector<TwinRecord> out;
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < 512; ++i) {
            TwinRecord r;
            r.record = int(out.size());
            r.row = i + 1;
            r.transmit = t == 1;
            r.id = quint32((t ? 0x500 : 0x100) + i);
            r.flags = t ? 0x03 : 0x00;
            r.length = 8;
            for (int k = 0; k < 8; ++k)
                r.positions[size_t(k)] = quint16((i + 64 * k) % 512);
            out.push_back(r);
        }
    return out;
}

// The frame number n of the load: mostly rule identifiers, one in 16 an
// identifier no rule takes; the data change with n.
QByteArray loadLine(qint64 n)
{
    CanFrame f;
    f.id = (n % 16 == 15) ? quint32(0x7F0 + n % 8) : quint32(0x100 + n % 512);
    f.length = 8;
    for (int k = 0; k < 8; ++k)
        f.data[size_t(k)] = quint8((n / 512 + k) & 0xFF);
    return kt::test::VirtualBus::line(f);
}

struct Pusher {
    std::atomic<quint16> port{0};
    std::atomic<qint64> pushed{0};
    std::atomic<bool> stop{false};
    QSemaphore ready;
    int perSecond = 10000;
    int seconds = 10;

    // Runs in its own thread: the bus server, pushing at the rate once a
    // client has joined, for `seconds`.
    void run()
    {
        kt::test::VirtualBus bus;
        if (!bus.listen()) {
            ready.release();
            return;
        }
        port = bus.port();
        ready.release();
        QElapsedTimer clock;
        bool started = false;
        QTimer pace;
        pace.setTimerType(Qt::PreciseTimer);
        QEventLoop loop;
        QObject::connect(&pace, &QTimer::timeout, &loop, [&] {
            if (stop)
                loop.quit();
            if (!started) {
                if (bus.joined() < 1)
                    return;
                started = true;
                clock.start();
            }
            const qint64 us = std::min<qint64>(clock.nsecsElapsed() / 1000, qint64(seconds) * 1000000);
            const qint64 due = us * perSecond / 1000000;
            QByteArray batch;
            for (qint64 n = pushed; n < due; ++n)
                batch += loadLine(n);
            if (!batch.isEmpty())
                bus.injectLine(batch);
            pushed = due;
        });
        pace.start(1);
        loop.exec();
    }
};

struct Phase {
    qint64 pushed = 0;
    qint64 received = 0;
    double maxLateMs = 0;
    double p99LateMs = 0;
    double cpuSeconds = 0;
    qint64 applied = 0;
};

Phase runPhase(bool throughTwin, int seconds, int perSecond)
{
    Pusher pusher;
    pusher.seconds = seconds;
    pusher.perSecond = perSecond;
    QThread *thread = QThread::create([&pusher] { pusher.run(); });
    thread->start();
    pusher.ready.acquire();

    QElapsedTimer clock;
    clock.start();
    Connection connection([&clock] { return clock.nsecsElapsed() / 1000; });
    QString error;
    Phase out;
    if (pusher.port == 0 ||
        !connection.open(QStringLiteral("virtualcan"),
                         QStringLiteral("tcp://127.0.0.1:%1/can0").arg(pusher.port.load()), error)) {
        std::fprintf(stderr, "cannot open the virtual bus: %s\n", qPrintable(error));
        pusher.stop = true;
        thread->wait();
        delete thread;
        return out;
    }
    std::unique_ptr<LiveTwin> twin;
    qint64 dropped = 0;
    if (throughTwin) {
        twin = std::make_unique<LiveTwin>(connection, benchRules(), LiveMode::Monitor);
        twin->start();
    } else {
        connection.setReceiver([&dropped](const CanFrame &) { ++dropped; });
    }

    // The 1 ms timer's lateness: how long the loop could not run it.
    std::vector<double> late;
    late.reserve(size_t(seconds) * 1100);
    QElapsedTimer tickClock;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double ms = double(tickClock.nsecsElapsed()) / 1e6;
        tickClock.restart();
        late.push_back(std::max(0.0, ms - 1.0));
    });
    const double cpu0 = threadCpuSeconds();
    tickClock.start();
    tick.start(1);
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000 + 500, &loop, &QEventLoop::quit);
    loop.exec();
    // What is still on its way arrives.
    QElapsedTimer drain;
    drain.start();
    const qint64 total = qint64(seconds) * perSecond;
    while (connection.counts().received < total && drain.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    tick.stop();
    out.cpuSeconds = threadCpuSeconds() - cpu0;
    out.pushed = pusher.pushed;
    out.received = connection.counts().received;
    if (twin) {
        twin->stop();
        out.applied = twin->findings().applied;
    }
    std::sort(late.begin(), late.end());
    out.maxLateMs = late.empty() ? 0 : late.back();
    out.p99LateMs = late.empty() ? 0 : late[late.size() * 99 / 100];
    connection.close();
    pusher.stop = true;
    thread->wait();
    delete thread;
    return out;
}

void print(const char *name, const Phase &p)
{
    std::printf(
        "%-28s pushed %7lld  received %7lld  lost %lld  loop blocked max %6.2f ms (p99 %5.2f ms)  CPU %6.3f s\n", name,
        static_cast<long long>(p.pushed), static_cast<long long>(p.received),
        static_cast<long long>(p.pushed - p.received), p.maxLateMs, p.p99LateMs, p.cpuSeconds);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int seconds = args.size() > 1 ? args.at(1).toInt() : 10;
    const int perSecond = args.size() > 2 ? args.at(2).toInt() : 10000;
    if (seconds < 1 || perSecond < 1) {
        std::fprintf(stderr, "usage: bench_live [SECONDS] [FRAMES_PER_SECOND]\n");
        return 2;
    }
    std::printf("%d frames/s for %d s over the virtual bus on 127.0.0.1\n", perSecond, seconds);
    const Phase base = runPhase(false, seconds, perSecond);
    print("received and dropped", base);
    const Phase twin = runPhase(true, seconds, perSecond);
    print("monitor (512+512 rules)", twin);
    std::printf("monitor applied %lld frames; CPU against the baseline: %.2fx; goals: none lost %s, loop blocked at "
                "most 16 ms %s\n",
                static_cast<long long>(twin.applied), base.cpuSeconds > 0 ? twin.cpuSeconds / base.cpuSeconds : 0.0,
                twin.pushed == twin.received ? "met" : "MISSED", twin.maxLateMs <= 16 ? "met" : "MISSED");
    return twin.pushed == twin.received ? 0 : 1;
}
