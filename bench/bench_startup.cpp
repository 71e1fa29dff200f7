// Start-up and language switch.
//
// Whole process: the program started as a child, from exec to the end of its
// main window's first paint on a real X display (an Xvfb of its own when
// DISPLAY is unset and Xvfb is there; else offscreen, said so), beside the
// smallest Widgets program showing eight buttons, started the same way.
// Runs are paired (one of each in turn); wall time, the child's CPU time and
// its peak resident memory are printed as medians.
//
// In process: the program's windows made as at start and the main window
// shown until its first complete paint, beside an empty main window of the
// same size shown until its first paint. The heap each holds is printed too.
//
// Language: the built-in table rebuilt and a full language file applied over
// it, beside reading the same file and splitting it into lines (the least any
// loader has to do).
//
// Each figure is the median of several runs, printed with its ratio to the
// baseline measured in the same run.

#include "BenchCommon.h"
#include "core/Messages.h"
#include "core/UComon.h"
#include "app/UMarquelineFirmWare.h"
#include "app/Windows.h"
#include "lang/ULanguage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using bench::heapInUse;
using bench::median;
using bench::PaintWatch;
using bench::untilPainted;

constexpr int kRuns = 9;

struct Sample {
    double ms = 0;
    double heapKiB = 0;
};

Sample startProgram(const QString &home)
{
    Sample s;
    const qint64 before = heapInUse();
    QElapsedTimer clock;
    clock.start();
    kt::createWindows(home);
    QWidget *main = kt::windows().main();
    PaintWatch watch;
    main->installEventFilter(&watch);
    main->show();
    s.ms = untilPainted(watch, clock);
    s.heapKiB = double(heapInUse() - before) / 1024.0;
    main->removeEventFilter(&watch);
    kt::destroyWindows();
    return s;
}

Sample startEmptyWindow(const QSize &size)
{
    Sample s;
    const qint64 before = heapInUse();
    QElapsedTimer clock;
    clock.start();
    auto window = std::make_unique<QMainWindow>();
    window->setFixedSize(size);
    PaintWatch watch;
    window->installEventFilter(&watch);
    window->show();
    s.ms = untilPainted(watch, clock);
    s.heapKiB = double(heapInUse() - before) / 1024.0;
    window->removeEventFilter(&watch);
    return s;
}

double timeMs(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

void printRow(const char *name, const char *unit, double value, double base)
{
    std::printf("%-22s %10.2f %10.2f %6.2f  (%s)\n", name, value, base, base > 0 ? value / base : 0.0, unit);
}

// ---- whole process --------------------------------------------------------

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct ChildRun {
    bool ok = false;
    double wallMs = 0;
    double cpuMs = 0;
    double peakMiB = 0;
};

// Starts `argv[0]` with the start probe on a pipe and waits for its first
// paint (at most 20 s); the child ends there by itself.
ChildRun runChild(const std::vector<QByteArray> &args)
{
    ChildRun r;
    int fds[2];
    if (pipe(fds) != 0)
        return r;
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    qputenv("KT_STARTED_FD", QByteArray::number(fds[1]));
    std::vector<char *> argv;
    for (const QByteArray &a : args)
        argv.push_back(const_cast<char *>(a.constData()));
    argv.push_back(nullptr);
    const double start = nowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    qunsetenv("KT_STARTED_FD");
    if (pid < 0) {
        close(fds[0]);
        return r;
    }
    pollfd p{fds[0], POLLIN, 0};
    char done = 0;
    if (poll(&p, 1, 20000) == 1 && read(fds[0], &done, 1) == 1)
        r.wallMs = nowMs() - start;
    close(fds[0]);
    if (done == 0)
        kill(pid, SIGKILL);
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid)
        return r;
    r.cpuMs = double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 +
              double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
    r.peakMiB = double(ru.ru_maxrss) / 1024.0;
    r.ok = done != 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

// An X display for the children: DISPLAY as set, else an Xvfb started here
// (its pid in `xvfb`); empty when there is none.
QByteArray xDisplay(pid_t &xvfb)
{
    xvfb = -1;
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        return qgetenv("DISPLAY");
    const char *server = "/usr/bin/Xvfb";
    if (access(server, X_OK) != 0)
        return {};
    // A display number no server holds yet.
    int n = 200 + int(getpid() % 500);
    struct stat held{};
    while (stat(("/tmp/.X11-unix/X" + QByteArray::number(n)).constData(), &held) == 0)
        ++n;
    const QByteArray display = ':' + QByteArray::number(n);
    xvfb = fork();
    if (xvfb == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(server, server, display.constData(), "-screen", "0", "1600x1200x24", "-nolisten", "tcp",
              static_cast<char *>(nullptr));
        _exit(127);
    }
    if (xvfb < 0)
        return {};
    const QByteArray socket = "/tmp/.X11-unix/X" + QByteArray::number(n);
    for (int i = 0; i < 100; ++i) {
        struct stat st{};
        if (waitpid(xvfb, nullptr, WNOHANG) != 0) {
            xvfb = -1; // the server ended: no display of our own
            return {};
        }
        if (stat(socket.constData(), &st) == 0)
            return display;
        usleep(50000);
    }
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    xvfb = -1;
    return {};
}

void wholeProcess(const QString &home)
{
    pid_t xvfb = -1;
    const QByteArray display = xDisplay(xvfb);
    const QByteArray platformBefore = qgetenv("QT_QPA_PLATFORM");
    if (display.isEmpty()) {
        std::printf("whole process: no X display and no Xvfb; the children run offscreen\n");
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else {
        std::printf("whole process on X display %s%s\n", display.constData(), xvfb > 0 ? " (Xvfb started here)" : "");
        qputenv("DISPLAY", display);
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    const std::vector<QByteArray> program{KT_PROGRAM_FILE, "--home", home.toLocal8Bit()};
    const std::vector<QByteArray> bare{KT_BARE_FILE};
    constexpr int kChildRuns = 21;
    std::vector<double> wall, wallBase, cpu, cpuBase, peak, peakBase;
    int failed = 0;
    for (int run = 0; run <= kChildRuns; ++run) {
        const ChildRun p = runChild(program);
        const ChildRun b = runChild(bare);
        if (!p.ok || !b.ok) {
            ++failed;
            continue;
        }
        if (run == 0)
            continue; // warm-up: the disk cache and the display's first client
        wall.push_back(p.wallMs);
        wallBase.push_back(b.wallMs);
        cpu.push_back(p.cpuMs);
        cpuBase.push_back(b.cpuMs);
        peak.push_back(p.peakMiB);
        peakBase.push_back(b.peakMiB);
    }
    if (failed > 0)
        std::printf("  %d paired runs failed (a child did not show its window)\n", failed);
    printRow("process start wall", "ms", median(wall), median(wallBase));
    printRow("process start CPU", "ms", median(cpu), median(cpuBase));
    printRow("process peak memory", "MiB", median(peak), median(peakBase));
    if (platformBefore.isEmpty())
        qunsetenv("QT_QPA_PLATFORM");
    else
        qputenv("QT_QPA_PLATFORM", platformBefore);
    if (xvfb > 0) {
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
        qunsetenv("DISPLAY");
    }
}

} // namespace

int main(int argc, char **argv)
{
    // A program folder of its own, with the shipped language files.
    QTemporaryDir home;
    QDir().mkpath(home.path() + QStringLiteral("/LANGUAGE"));
    const QString source = QStringLiteral(KT_SOURCE_DIR "/resources/LANGUAGE");
    for (const QString &name : QDir(source).entryList(QDir::Files))
        QFile::copy(source + u'/' + name, home.path() + QStringLiteral("/LANGUAGE/") + name);
    const QString languageFile = home.path() + QStringLiteral("/LANGUAGE/Italiano.lng");

    std::printf("%-22s %10s %10s %6s\n", "figure", "value", "baseline", "ratio");
    wholeProcess(home.path());

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    kt::RecordingMessages messages;
    kt::setMessageService(&messages);

    std::vector<double> start, startBase, heap, heapBase;
    QSize mainSize;
    for (int run = 0; run <= kRuns; ++run) {
        const Sample program = startProgram(home.path());
        if (mainSize.isEmpty()) {
            kt::createWindows(home.path());
            mainSize = kt::windows().main()->size();
            kt::destroyWindows();
        }
        const Sample empty = startEmptyWindow(mainSize);
        if (run == 0)
            continue; // warm-up: fonts, style and caches
        start.push_back(program.ms);
        startBase.push_back(empty.ms);
        heap.push_back(program.heapKiB);
        heapBase.push_back(empty.heapKiB);
    }
    printRow("start-up", "ms", median(start), median(startBase));
    printRow("start-up heap", "KiB", median(heap), median(heapBase));

    std::vector<double> load, loadBase;
    for (int run = 0; run <= kRuns * 3; ++run) {
        const double l = timeMs([&] {
            Build_UiStrings();
            Load_Language_File(languageFile);
        });
        int lines = 0;
        const double b = timeMs([&] {
            QFile f(languageFile);
            if (f.open(QIODevice::ReadOnly))
                lines = int(QString::fromUtf8(f.readAll()).split(u'\n').size());
        });
        if (run == 0)
            continue;
        load.push_back(l);
        loadBase.push_back(b);
        if (lines == 0)
            std::printf("  the language file could not be read\n");
    }
    printRow("language file load", "ms", median(load), median(loadBase));

    if (!messages.entries.empty())
        std::printf("  messages: %s\n", qPrintable(messages.texts().join(QStringLiteral(" | "))));
    kt::setMessageService(nullptr);
    return 0;
}
