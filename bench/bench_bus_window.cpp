// The Bus window on a long log.
//
// A candump log of 1,000,000 data frames is generated (identifiers of 512
// receive rules, of 512 transmit rules and some no rule takes), and a project
// with those 512 + 512 rules (layout at ruleFile). Measured in the same run:
//   - reading: the log opened and parsed frame by frame alone (the baseline);
//   - opening in the window: the same log through the window's own reading
//     (reader, twin, frame store, in slices on the event loop) until the
//     table shows it; goal: at most 2x reading alone;
//   - the heap the window holds for the frames, per frame;
//   - scrolling: the time to page through kPages pages of the frame table
//     (scroll one page, paint), against a bare QTableView over a plain model
//     of the same row count, column count, widths and row height; goal: the
//     same smoothness (ratio near 1).
// Each figure is the median of several runs.

#include "BenchCommon.h"
#include "bus/LogReader.h"
#include "bus/Replay.h"
#include "bus/gui/UBus.h"
#include "core/Messages.h"
#include "core/UComon.h"
#include "core/gui/FileDialogs.h"
#include "lang/ULanguage.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QIODevice>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace
{

using bench::heapInUse;
using bench::median;
using bench::PaintWatch;
using bench::untilPainted;

constexpr int kFrames = 1000000;
constexpr int kRules = 512;
constexpr int kRuns = 3;
constexpr int kPages = 200;

// Receive rule i: identifier 0x100 + i, 8 bytes into the receive range
// (0 .. 131), time-out 500 ms. Transmit rule i: identifier 0x400 + i, 8
// bytes; rules 0 .. 15 send on change and read positions 0 .. 127 (what the
// receive rules store), the others send every second from positions 132 and
// up (the converter's own side of the array), as a site's layout has it.
QByteArray ruleFile(bool transmit)
{
    QByteArray out = transmit ? "<Transmit_Frames>" : "<Receive_Frames>";
    for (int i = 0; i < kRules; ++i) {
        const QByteArray id = "0x" + QByteArray::number((transmit ? 0x400 : 0x100) + i, 16);
        const bool onChange = transmit && i < 16;
        out += "<row Enable=\"Y\" COBID=\"" + id + "\" CAN_Type=\"2.0A (11 bits)\" Dim=\"8\" ";
        if (transmit)
            out += onChange ? "OnChange=\"Y\" OnCMD=\"N\" OnTimer=\"N\" Time=\"0\" "
                            : "OnChange=\"N\" OnCMD=\"N\" OnTimer=\"Y\" Time=\"1000\" ";
        else
            out += "TimeOut=\"500\" ";
        for (int k = 0; k < 8; ++k) {
            const int pos = !transmit ? (i * 8 + k) % 132 : onChange ? i * 8 + k : 132 + ((i - 16) * 8 + k) % 380;
            out += "Byte" + QByteArray::number(k + 1) + "=\"" + QByteArray::number(pos) + "\" ";
        }
        out += "Mnemonic=\"R" + QByteArray::number(i) + "\"/>";
    }
    out += transmit ? "</Transmit_Frames>" : "</Receive_Frames>";
    return out + "<!--SW_VERSION = 1.000-->";
}

// 1 ms apart; mostly receive identifiers, every 16th a transmit one, every
// 64th one no rule takes.
QByteArray generateLog()
{
    QByteArray out;
    out.reserve(kFrames * 42);
    quint32 seed = 12345;
    char line[96];
    for (int i = 0; i < kFrames; ++i) {
        seed = seed * 1664525u + 1013904223u;
        int id = 0x100 + int(seed >> 8) % kRules;
        if (i % 16 == 0)
            id = 0x400 + int(seed >> 12) % kRules;
        if (i % 64 == 0)
            id = 0x700 + int(seed >> 16) % 64;
        const qint64 us = qint64(i) * 1000;
        const int n = std::snprintf(line, sizeof line, "(%lld.%06lld) can0 %03X#%08X%08X\n",
                                    1600000000LL + us / 1000000, us % 1000000, id, seed, seed ^ 0x5A5A5A5Au);
        out.append(line, n);
    }
    return out;
}

double readAlone(const QString &path)
{
    QElapsedTimer clock;
    clock.start();
    QString err;
    std::unique_ptr<kt::bus::LogReader> reader = kt::bus::openLog(path, err);
    if (!reader) {
        std::fprintf(stderr, "%s\n", qPrintable(err));
        std::exit(1);
    }
    kt::bus::CanFrame f;
    qint64 n = 0, sum = 0;
    while (reader->next(f)) {
        ++n;
        sum += f.data[0];
    }
    if (n != kFrames)
        std::fprintf(stderr, "read %lld frames (sum %lld)\n", static_cast<long long>(n), static_cast<long long>(sum));
    return double(clock.nsecsElapsed()) / 1e6;
}

// The reader and the twin, no events kept: what any replay costs.
double replayAlone(const QString &path, const std::vector<kt::bus::TwinRecord> &records)
{
    QElapsedTimer clock;
    clock.start();
    QString err;
    std::unique_ptr<kt::bus::LogReader> reader = kt::bus::openLog(path, err);
    kt::bus::DeviceTwin twin(records);
    kt::bus::CanFrame f;
    while (reader && reader->next(f))
        twin.onFrame(f);
    twin.finish();
    return double(clock.nsecsElapsed()) / 1e6;
}

// The window's model without the window: reader, twin and frame store.
double loaderAlone(const QString &path, const std::vector<kt::bus::TwinRecord> &records, qint64 &predicted)
{
    QElapsedTimer clock;
    clock.start();
    kt::bus::ReplayLoader loader;
    QString err;
    if (!loader.open(path, records, QString(), err))
        return -1;
    while (loader.step(4096)) {
    }
    predicted = loader.predictedCount();
    return double(clock.nsecsElapsed()) / 1e6;
}

struct WindowSample {
    double openMs = 0;
    double bytesPerFrame = 0;
};

WindowSample openInWindow(TFBus &bus, const QString &path)
{
    WindowSample s;
    const qint64 before = heapInUse();
    QElapsedTimer clock;
    clock.start();
    kt::setNextFile(path);
    bus.findChild<QPushButton *>(QStringLiteral("Btn_Open_Log"))->click();
    while (bus.isLoading())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    s.openMs = double(clock.nsecsElapsed()) / 1e6;
    s.bytesPerFrame = double(heapInUse() - before) / kFrames;
    return s;
}

// The baseline model: a fixed text per cell, nothing stored.
class PlainModel final : public QAbstractTableModel
{
public:
    PlainModel(int rows, int cols) : m_rows(rows), m_cols(cols) {}
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : m_cols; }
    QVariant data(const QModelIndex &i, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return QString::number(i.row() * 8 + i.column());
    }

private:
    int m_rows, m_cols;
};

// Pages through the view from a point in the middle, one page per paint.
double pageThrough(QTableView *view)
{
    PaintWatch watch;
    view->viewport()->installEventFilter(&watch);
    QScrollBar *bar = view->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    for (int p = 0; p < kPages; ++p) {
        watch.painted = false;
        bar->setValue(bar->value() + bar->pageStep());
        untilPainted(watch, clock);
    }
    view->viewport()->removeEventFilter(&watch);
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir home;
    kt::setFolders(home.path());
    Project_Name = QStringLiteral("Bench");
    Project_Dir = Projects_Dir + QStringLiteral("/Bench");
    QDir().mkpath(Project_Dir + QStringLiteral("/bin"));
    kt::Set_Files();
    Build_UiStrings();
    kt::RecordingMessages messages;
    kt::setMessageService(&messages);
    {
        QFile rec(CAN_Rec_Frames_File), send(CAN_Send_Frames_File), log(home.filePath(QStringLiteral("bench.log")));
        if (!rec.open(QIODevice::WriteOnly) || !send.open(QIODevice::WriteOnly) || !log.open(QIODevice::WriteOnly))
            return 1;
        rec.write(ruleFile(false));
        send.write(ruleFile(true));
        log.write(generateLog());
    }
    const QString path = home.filePath(QStringLiteral("bench.log"));

    std::vector<kt::bus::TwinRecord> records;
    if (const QString err = kt::bus::projectRecords(Project_Dir, records); !err.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(err));
        return 1;
    }
    std::vector<double> read, replay, model, open, perFrame, scroll, baseScroll;
    qint64 predicted = 0;
    for (int run = 0; run < kRuns; ++run) {
        read.push_back(readAlone(path));
        replay.push_back(replayAlone(path, records));
        model.push_back(loaderAlone(path, records, predicted));
        TFBus bus;
        bus.resize(1280, 760);
        bus.show();
        const WindowSample w = openInWindow(bus, path);
        if (!messages.entries.empty()) {
            std::fprintf(stderr, "message: %s\n", qPrintable(messages.last()));
            return 1;
        }
        if (bus.frameModel()->rowCount() != kFrames) {
            std::fprintf(stderr, "the table shows %d frames\n", bus.frameModel()->rowCount());
            return 1;
        }
        open.push_back(w.openMs);
        perFrame.push_back(w.bytesPerFrame);
        auto *table = bus.findChild<QTableView *>(QStringLiteral("TV_Frames"));
        scroll.push_back(pageThrough(table));

        // The bare view: same size, rows, columns, widths and row height.
        PlainModel plain(kFrames, table->model()->columnCount());
        QTableView bare;
        bare.setModel(&plain);
        bare.resize(table->size());
        bare.verticalHeader()->hide();
        bare.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        bare.verticalHeader()->setDefaultSectionSize(table->verticalHeader()->defaultSectionSize());
        for (int c = 0; c < plain.columnCount(); ++c)
            bare.setColumnWidth(c, table->columnWidth(c));
        bare.show();
        QCoreApplication::processEvents();
        baseScroll.push_back(pageThrough(&bare));
    }
    const double r = median(read), o = median(open), s = median(scroll), b = median(baseScroll);
    std::printf("frames %d, rules %d receive + %d transmit\n", kFrames, kRules, kRules);
    std::printf("%-28s %10.1f ms\n", "reading alone", r);
    std::printf("%-28s %10.1f ms   ratio %.2f\n", "reader + twin, no events", median(replay), median(replay) / r);
    std::printf("%-28s %10.1f ms   ratio %.2f (%lld frames predicted)\n", "reader + twin + frame store", median(model),
                median(model) / r, static_cast<long long>(predicted));
    std::printf("%-28s %10.1f ms   ratio %.2f (goal <= 2)\n", "opening in the window", o, o / r);
    std::printf("%-28s %10.1f bytes\n", "window heap per frame", median(perFrame));
    std::printf("%-28s %10.1f ms   bare view %.1f ms   ratio %.2f (%d pages)\n", "scrolling the table", s, b, s / b,
                kPages);
    return 0;
}
