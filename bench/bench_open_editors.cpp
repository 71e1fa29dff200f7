// Opening the rule editors on full files.
//
// For each editor in kEditors: write its project file with every rule and
// every cell filled, create the window, then measure
//   - the time from show() to the end of the grid's first paint (the showing
//     reloads the file, so loading is included; the problems check queued
//     behind that paint is not),
//   - the heap the window holds after that paint (allocated bytes after minus
//     before creating it),
//   - the time to scroll to the last row and repaint,
// beside a bare QTableView over a plain string model of the same size, shown
// in a window of the editor's size with the same column widths and row height
// (the editor's grid shares its window with the title, tabs and buttons, so
// the baseline paints at least the cells the grid shows), measured in the
// same run. Each figure is the
// median of several runs, printed with its ratio to the baseline. Each
// window is destroyed and what it left in the event loop is run before the
// next measurement starts, so no work of one is timed in the other.
//
// Another editor joins by adding one entry to kEditors.

#include "BenchCommon.h"
#include "can/CanFrameFiles.h"
#include "can/gui/UReceiveCAN.h"
#include "can/gui/UTransmitCAN.h"
#include "core/Messages.h"
#include "core/UComon.h"
#include "editor/gui/EditorAssist.h"
#include "editor/gui/RuleTableView.h"
#include "lang/ULanguage.h"
#include "sibling/ModbusTcpmAccessFile.h"
#include "sibling/ModbusmAccessFile.h"
#include "sibling/gui/UModbus_TCP_Master_Set_Access.h"
#include "sibling/gui/USetAccess.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace
{

using bench::heapInUse;
using bench::median;
using bench::PaintWatch;
using bench::untilPainted;

constexpr int kRuns = 11;

// One editor to open: how to write its full file, create it and find its grid.
struct EditorEntry {
    const char *name;
    int rows;    // rule rows of its grid
    int columns; // data columns of its grid (baseline size)
    std::function<void()> writeFullFile;
    std::function<std::unique_ptr<QDialog>()> create;
    std::function<QAbstractItemView *(QDialog *)> grid;
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// Every rule filled, every byte position used.
std::vector<QStringList> fullCanRows(bool transmit)
{
    std::vector<QStringList> rows;
    const int maxByte = transmit ? kt::kCanSendMaxByte : kt::kCanRecMaxByte;
    for (int r = 0; r < kt::kCanRuleRows; ++r) {
        QStringList cells{QStringLiteral("Y"), QStringLiteral("0x%1").arg(0x100 + r, 0, 16),
                          QString::fromLatin1(r % 2 ? kt::kCanType29 : kt::kCanType11), QStringLiteral("8")};
        if (transmit)
            cells << QStringLiteral("Y") << QStringLiteral("N") << QStringLiteral("Y") << QStringLiteral("1000");
        else
            cells << QStringLiteral("1000");
        for (int k = 0; k < 8; ++k)
            cells << QString::number((r * 8 + k) % maxByte);
        cells << QStringLiteral("Rule number %1 of the hall lights").arg(r + 1);
        rows.push_back(cells);
    }
    return rows;
}

// Both tables of a Modbus access file with all 512 rules filled.
QByteArray fullModbusFile(const kt::ModbusFileFormat &f)
{
    kt::RuleGrid read = kt::makeModbusGrid(f.read, kt::kModbusNByteIn);
    kt::RuleGrid write = kt::makeModbusGrid(f.write, kt::kModbusNByteOut);
    for (auto [table, grid] : {std::pair{&f.read, &read}, std::pair{&f.write, &write}}) {
        for (int r = 1; r < grid->RowCount(); ++r) {
            for (size_t i = 0; i < table->columns.size(); ++i) {
                const QByteArray a(table->columns[i].attribute);
                QString v = QString::number(r % 100);
                if (table->columns[i].kind == kt::ColKind::Check)
                    v = QStringLiteral("Y");
                else if (a == "IP_Address")
                    v = QStringLiteral("127.0.0.%1").arg(r % 250 + 1);
                else if (a == "Type")
                    v = QStringLiteral("Holding Register");
                else if (a == "Position")
                    v = QString::number(r % (table->write ? kt::kModbusNByteOut : kt::kModbusNByteIn));
                else if (a == "Mnemonic")
                    v = QStringLiteral("Rule number %1 of the plant").arg(r);
                grid->setCell(int(i) + 1, r, v);
            }
        }
    }
    return kt::modbusAccessBytes(f, read, write);
}

// An editor as the program makes it: with its problems panel, undo and blocks.
std::unique_ptr<QDialog> withAssist(kt::TableEditorWindow *editor)
{
    kt::attachEditorAssist(editor);
    return std::unique_ptr<QDialog>(editor);
}

const std::vector<EditorEntry> &editors()
{
    static const std::vector<EditorEntry> list{
        {"CAN receive", kt::kCanRuleRows, kt::Rec_ColCount - 1,
         [] { writeFile(CAN_Rec_Frames_File, kt::canRecFramesBytes(fullCanRows(false))); },
         [] { return withAssist(new TFReceiveCAN); },
         [](QDialog *d) { return d->findChild<QAbstractItemView *>(QStringLiteral("ACG_CAN_Receive")); }},
        {"CAN transmit", kt::kCanRuleRows, kt::Send_ColCount - 1,
         [] { writeFile(CAN_Send_Frames_File, kt::canSendFramesBytes(fullCanRows(true))); },
         [] { return withAssist(new TFTransmitCAN); },
         [](QDialog *d) { return d->findChild<QAbstractItemView *>(QStringLiteral("ACG_CAN_Transmit")); }},
        // The Modbus editors load both 512-rule tables on showing; the read
        // page is the one shown and painted.
        {"Modbus TCP", kt::kModbusRules, int(kt::modbusTcpmFormat().read.columns.size()),
         [] { writeFile(ModbusTCPM_SetAccess_File, fullModbusFile(kt::modbusTcpmFormat())); },
         [] { return withAssist(new TFModbus_TCP_Master_Set_Access); },
         [](QDialog *d) -> QAbstractItemView * {
             return d->findChild<QAbstractItemView *>(QStringLiteral("ACG_Modbus_Read"));
         }},
        {"Modbus master", kt::kModbusRules, int(kt::modbusMFormat().read.columns.size()),
         [] { writeFile(ModbusM_SetAccess_File, fullModbusFile(kt::modbusMFormat())); },
         [] { return withAssist(new TFSetAccess); },
         [](QDialog *d) -> QAbstractItemView * {
             return d->findChild<QAbstractItemView *>(QStringLiteral("ACG_Modbus_Read"));
         }},
    };
    return list;
}

// The baseline: strings in a vector, nothing else.
class PlainModel final : public QAbstractTableModel
{
public:
    PlainModel(int rows, int cols) : m_rows(rows), m_cols(cols), m_cells(size_t(rows) * size_t(cols))
    {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                m_cells[size_t(r) * size_t(cols) + size_t(c)] = QString::number((r * 8 + c) % 512);
    }
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : m_cols; }
    QVariant data(const QModelIndex &i, int role) const override
    {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        return m_cells[size_t(i.row()) * size_t(m_cols) + size_t(i.column())];
    }

private:
    int m_rows, m_cols;
    std::vector<QString> m_cells;
};

// Runs what is waiting in the event loop (the problems check that follows
// an editor's first paint), so the scroll is timed on its own.
void settle()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// After a window of one measurement is gone: runs what it left behind (posted
// events, deferred deletes), so none of it lands in the next measurement's
// timed loop.
void drain()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

double scrollToEnd(QAbstractItemView *view, PaintWatch &watch)
{
    watch.painted = false;
    QElapsedTimer clock;
    clock.start();
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    return untilPainted(watch, clock);
}

struct Sample {
    double showMs = 0;
    double heapKiB = 0;
    double scrollMs = 0;
};

// What the baseline copies from the editor so that both paint the same
// number of cells: window size, column widths, row height.
struct Geometry {
    QSize window;
    std::vector<int> widths;
    int rowHeight = 0;
};

Sample measureBaseline(const EditorEntry &e, const Geometry &geo)
{
    Sample s;
    const qint64 before = heapInUse();
    auto model = std::make_unique<PlainModel>(e.rows, e.columns);
    auto view = std::make_unique<QTableView>();
    view->setModel(model.get());
    view->resize(geo.window);
    for (size_t c = 0; c < geo.widths.size() && int(c) < e.columns; ++c)
        view->setColumnWidth(int(c), geo.widths[c]);
    if (geo.rowHeight > 0) {
        view->verticalHeader()->setMinimumSectionSize(
            std::min(view->verticalHeader()->minimumSectionSize(), geo.rowHeight));
        view->verticalHeader()->setDefaultSectionSize(geo.rowHeight);
    }
    PaintWatch watch;
    view->viewport()->installEventFilter(&watch);
    QElapsedTimer clock;
    clock.start();
    view->show();
    s.showMs = untilPainted(watch, clock);
    s.heapKiB = double(heapInUse() - before) / 1024.0;
    settle();
    s.scrollMs = scrollToEnd(view.get(), watch);
    view->viewport()->removeEventFilter(&watch);
    view.reset();
    model.reset();
    drain();
    return s;
}

Sample measureEditor(const EditorEntry &e)
{
    Sample s;
    const qint64 before = heapInUse();
    std::unique_ptr<QDialog> dialog = e.create();
    QAbstractItemView *grid = e.grid(dialog.get());
    PaintWatch watch;
    grid->viewport()->installEventFilter(&watch);
    QElapsedTimer clock;
    clock.start();
    dialog->show();
    s.showMs = untilPainted(watch, clock);
    s.heapKiB = double(heapInUse() - before) / 1024.0;
    settle(); // what the showing left to run after its first paint
    s.scrollMs = scrollToEnd(grid, watch);
    grid->viewport()->removeEventFilter(&watch);
    dialog->hide();
    dialog.reset();
    drain();
    return s;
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

    std::printf("%-14s %10s %10s %6s | %10s %10s %6s | %9s %9s %6s\n", "editor", "show ms", "base ms", "ratio",
                "heap KiB", "base KiB", "ratio", "scroll ms", "base ms", "ratio");
    for (const EditorEntry &e : editors()) {
        e.writeFullFile();
        std::vector<double> show, baseShow, heap, baseHeap, scroll, baseScroll;
        Geometry geo;
        for (int run = 0; run <= kRuns; ++run) {
            const Sample ed = measureEditor(e);
            if (geo.window.isEmpty()) {
                std::unique_ptr<QDialog> probe = e.create();
                geo.window = probe->size();
                if (auto *table = qobject_cast<QTableView *>(e.grid(probe.get()))) {
                    // Hidden columns of the editor are not painted; the
                    // baseline has no hidden columns, so only shown widths count.
                    for (int c = 0; c < table->model()->columnCount(); ++c) {
                        if (!table->isColumnHidden(c))
                            geo.widths.push_back(table->columnWidth(c));
                    }
                    geo.rowHeight = table->verticalHeader()->defaultSectionSize();
                }
                probe.reset();
                drain();
            }
            const Sample base = measureBaseline(e, geo);
            if (run == 0)
                continue; // warm-up: fonts, style and caches
            show.push_back(ed.showMs);
            heap.push_back(ed.heapKiB);
            scroll.push_back(ed.scrollMs);
            baseShow.push_back(base.showMs);
            baseHeap.push_back(base.heapKiB);
            baseScroll.push_back(base.scrollMs);
        }
        const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
        const double ms = median(show), bms = median(baseShow);
        const double kib = median(heap), bkib = median(baseHeap);
        const double sc = median(scroll), bsc = median(baseScroll);
        std::printf("%-14s %10.2f %10.2f %6.2f | %10.0f %10.0f %6.2f | %9.2f %9.2f %6.2f\n", e.name, ms, bms,
                    ratio(ms, bms), kib, bkib, ratio(kib, bkib), sc, bsc, ratio(sc, bsc));
        if (!messages.entries.empty()) {
            std::printf("  messages while opening: %s\n", qPrintable(messages.texts().join(QStringLiteral(" | "))));
            messages.clear();
        }
    }
    kt::setMessageService(nullptr);
    return 0;
}
