// Live monitor under load: 10,000 frames per second pushed through the
// virtual bus (Qt's virtualcan protocol on 127.0.0.1) for 10 s, once only
// received and dropped (the baseline), once through the device twin with
// 512 receive and 512 transmit rules, and once into the Bus window in live
// mode (the same twin, the frame table and the data array following the
// bus, shown offscreen). Printed for each: frames pushed and received (none
// may be lost), the longest and the 99th-percentile lateness of a 1 ms
// timer on the receiving thread (how long its event loop was blocked), and
// the receiving thread's CPU time against the baseline's.
//
//   bench_live [SECONDS] [FRAMES_PER_SECOND]

#include "BenchCommon.h"
#include "bus/gui/UBus.h"
#include "bus/live/Connection.h"
#include "bus/live/LiveTwin.h"
#include "bus/live/VirtualBus.h"

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QTemporaryDir>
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

// Times every event the loop hands out (outermost only), so the longest
// blocks of the window phase can be named.
class TimedApp final : public QApplication
{
public:
    using QApplication::QApplication;
    struct Slow {
        double ms;
        QByteArray what;
    };
    std::vector<Slow> slow;
    bool watching = false;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!watching || m_depth > 0)
            return QApplication::notify(receiver, event);
        const QByteArray what = QByteArray(receiver->metaObject()->className()) + ' ' +
                                receiver->objectName().toLatin1() + " event " + QByteArray::number(int(event->type()));
        QElapsedTimer clock;
        clock.start();
        ++m_depth;
        const bool done = QApplication::notify(receiver, event);
        --m_depth;
        if (const double ms = double(clock.nsecsElapsed()) / 1e6; ms > 4)
            slow.push_back({ms, what});
        return done;
    }

private:
    int m_depth = 0;
};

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
    qint64 rows = -1; // the window's table at the end
};

enum class Sink { Drop, Twin, Window };

Phase runPhase(Sink sink, int seconds, int perSecond)
{
    Pusher pusher;
    pusher.seconds = seconds;
    pusher.perSecond = perSecond;
    QThread *thread = QThread::create([&pusher] { pusher.run(); });
    thread->start();
    pusher.ready.acquire();

    QElapsedTimer clock;
    clock.start();
    const QString url = QStringLiteral("tcp://127.0.0.1:%1/can0").arg(pusher.port.load());
    std::unique_ptr<Connection> own;
    std::unique_ptr<LiveTwin> twin;
    std::unique_ptr<TFBus> window;
    const Connection *connection = nullptr;
    QString error;
    Phase out;
    qint64 dropped = 0;
    if (pusher.port != 0 && sink == Sink::Window) {
        window = std::make_unique<TFBus>();
        window->resize(1280, 760);
        window->show();
        window->findChild<QRadioButton *>(QStringLiteral("RB_Source_Interface"))->setChecked(true);
        LivePanel *panel = window->livePanel();
        panel->setRecords(benchRules(), 125000);
        // Opened and painted once before the bus starts: what is measured
        // is the window following the bus.
        if (!QTest::qWaitForWindowExposed(window.get()))
            std::fprintf(stderr, "the window was not shown\n");
        QTest::qWait(200);
        window->findChild<QComboBox *>(QStringLiteral("Cmb_Live_Plugin"))->setCurrentText(QStringLiteral("virtualcan"));
        window->findChild<QComboBox *>(QStringLiteral("Cmb_Live_Interface"))->setEditText(url);
        panel->startMonitor();
        connection = panel->isRunning() ? panel->connection() : nullptr;
        error = QStringLiteral("the window's monitor did not start");
    } else if (pusher.port != 0) {
        own = std::make_unique<Connection>([&clock] { return clock.nsecsElapsed() / 1000; });
        if (own->open(QStringLiteral("virtualcan"), url, error))
            connection = own.get();
    }
    if (!connection) {
        std::fprintf(stderr, "cannot open the virtual bus: %s\n", qPrintable(error));
        pusher.stop = true;
        thread->wait();
        delete thread;
        return out;
    }
    if (sink == Sink::Twin) {
        twin = std::make_unique<LiveTwin>(*own, benchRules(), LiveMode::Monitor);
        twin->start();
    } else if (sink == Sink::Drop) {
        own->setReceiver([&dropped](const CanFrame &) { ++dropped; });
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
    auto *app = static_cast<TimedApp *>(QCoreApplication::instance());
    app->slow.clear();
    app->watching = sink == Sink::Window;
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
    while (connection->counts().received < total && drain.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (window) // the last batch reaches the table
        QTest::qWait(120);
    tick.stop();
    out.cpuSeconds = threadCpuSeconds() - cpu0;
    app->watching = false;
    if (sink == Sink::Window) {
        std::sort(app->slow.begin(), app->slow.end(), [](const auto &a, const auto &b) { return a.ms > b.ms; });
        std::printf("the window's longest events (of %zu over 4 ms):\n", app->slow.size());
        for (size_t k = 0; k < app->slow.size() && k < 6; ++k)
            std::printf("  %6.2f ms  %s\n", app->slow[k].ms, app->slow[k].what.constData());
    }
    out.pushed = pusher.pushed;
    out.received = connection->counts().received;
    if (twin) {
        twin->stop();
        out.applied = twin->findings().applied;
    }
    if (window) {
        out.applied = window->livePanel()->liveTwin()->findings().applied;
        out.rows = window->frameModel()->rowCount();
        window->livePanel()->stop();
    }
    std::sort(late.begin(), late.end());
    out.maxLateMs = late.empty() ? 0 : late.back();
    out.p99LateMs = late.empty() ? 0 : late[late.size() * 99 / 100];
    window.reset();
    if (own)
        own->close();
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

void verdict(const char *name, const Phase &p, const Phase &base)
{
    std::printf("%s: applied %lld frames; CPU against the baseline %.2fx; none lost %s; loop blocked at most 16 ms "
                "%s\n",
                name, static_cast<long long>(p.applied), base.cpuSeconds > 0 ? p.cpuSeconds / base.cpuSeconds : 0.0,
                p.pushed == p.received ? "met" : "MISSED", p.maxLateMs <= 16 ? "met" : "MISSED");
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApp app(argc, argv);
    // The window needs a program folder and a project; the rules are given
    // to it directly.
    QTemporaryDir home;
    kt::RecordingMessages messages;
    bench::openBenchProject(home.path(), messages);
    const QStringList args = app.arguments();
    const int seconds = args.size() > 1 ? args.at(1).toInt() : 10;
    const int perSecond = args.size() > 2 ? args.at(2).toInt() : 10000;
    if (seconds < 1 || perSecond < 1) {
        std::fprintf(stderr, "usage: bench_live [SECONDS] [FRAMES_PER_SECOND]\n");
        return 2;
    }
    std::printf("%d frames/s for %d s over the virtual bus on 127.0.0.1\n", perSecond, seconds);
    const Phase base = runPhase(Sink::Drop, seconds, perSecond);
    print("received and dropped", base);
    const Phase twin = runPhase(Sink::Twin, seconds, perSecond);
    print("monitor (512+512 rules)", twin);
    const Phase window = runPhase(Sink::Window, seconds, perSecond);
    print("Bus window, live monitor", window);
    verdict("monitor", twin, base);
    verdict("Bus window", window, base);
    std::printf("Bus window: the table holds %lld of %lld frames received\n", static_cast<long long>(window.rows),
                static_cast<long long>(window.received));
    for (const auto &m : messages.entries)
        std::fprintf(stderr, "message: %s\n", qPrintable(m.text));
    const bool ok = twin.pushed == twin.received && window.pushed == window.received && window.rows == window.received;
    return ok ? 0 : 1;
}
