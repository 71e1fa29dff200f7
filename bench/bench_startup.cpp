// Start-up and language switch.
//
// Start-up: every window of the program created in its start order and the
// main window shown until its first complete paint, beside an empty main
// window of the same size shown until its first paint. The heap each holds is
// printed too.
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
    PaintWatch watch;
    FMarquelineFirmWare->installEventFilter(&watch);
    FMarquelineFirmWare->show();
    s.ms = untilPainted(watch, clock);
    s.heapKiB = double(heapInUse() - before) / 1024.0;
    FMarquelineFirmWare->removeEventFilter(&watch);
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

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // A program folder of its own, with the shipped language files.
    QTemporaryDir home;
    QDir().mkpath(home.path() + QStringLiteral("/LANGUAGE"));
    const QString source = QStringLiteral(KT_SOURCE_DIR "/resources/LANGUAGE");
    for (const QString &name : QDir(source).entryList(QDir::Files))
        QFile::copy(source + u'/' + name, home.path() + QStringLiteral("/LANGUAGE/") + name);
    const QString languageFile = home.path() + QStringLiteral("/LANGUAGE/Italiano.lng");

    kt::RecordingMessages messages;
    kt::setMessageService(&messages);

    std::printf("%-22s %10s %10s %6s\n", "figure", "value", "baseline", "ratio");

    std::vector<double> start, startBase, heap, heapBase;
    QSize mainSize;
    for (int run = 0; run <= kRuns; ++run) {
        const Sample program = startProgram(home.path());
        if (mainSize.isEmpty()) {
            kt::createWindows(home.path());
            mainSize = FMarquelineFirmWare->size();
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
