// The check of a full table and the problems list that follows the typing.
//
// A receive table of 512 enabled rules is checked through its format, beside
// reading the same cells out of the grid (the rows the check reads, copied
// out): once clean (no problem), once crowded (eight data-array positions a
// rule, so positions repeat and thousands of warnings are listed). Then, in a
// rule editor window, one cell is typed and committed, and the problems list
// is brought up to date: the commit (what a keystroke costs, the undo step
// included) and the check with the list and the cell marks (what runs once
// the pause after the last keystroke is over), each beside a frame of 16 ms.
//
// Each figure is the median of several runs, printed with its ratio to its
// baseline.

#include "BenchCommon.h"
#include "can/CanFrameFiles.h"
#include "core/UComon.h"
#include "editor/gui/EditorAssist.h"
#include "editor/gui/ProblemsPanel.h"
#include "editor/gui/RuleTableView.h"
#include "editor/gui/TableEditorWindow.h"
#include "lang/ULanguage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <vector>

namespace
{

using bench::median;

constexpr int kRuns = 31;
constexpr double kFrameMs = 16.0;

double timeMs(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

void printRow(const char *name, double value, double base)
{
    std::printf("%-34s %10.3f %10.3f %7.3f\n", name, value, base, base > 0 ? value / base : 0.0);
}

// `crowded`: eight positions a rule, so positions repeat and warnings abound
// (the heaviest list a table gives); otherwise one position a rule, each used
// once, and no problem at all.
void fillTable(kt::RuleGrid &g, bool crowded)
{
    for (int r = 1; r < g.RowCount(); ++r) {
        QStringList cells{"Y", QString::number(r), r % 2 ? "2.0B (29 bits)" : "2.0A (11 bits)", crowded ? "8" : "1",
                          QString::number(r * 10)};
        for (int k = 0; k < 8; ++k) {
            if (crowded)
                cells << QString::number((r * 8 + k) % kt::kCanRecMaxByte);
            else
                cells << (k == 0 && r <= kt::kCanRecMaxByte ? QString::number(r - 1) : QStringLiteral("None"));
        }
        cells << QStringLiteral("Lamp %1").arg(r);
        g.setRowData(r, cells);
    }
}

class RulesWindow final : public kt::TableEditorWindow
{
public:
    RulesWindow() : TableEditorWindow(config(), kt::canRecFormat()->makePages(), nullptr) {}
    static kt::TableEditorConfig config()
    {
        kt::TableEditorConfig c;
        c.objectName = "FRules";
        c.size = QSize(1200, 500);
        kt::EditorPage page{};
        page.gridName = "ACG_Rules";
        c.pages = {page};
        c.buttons = {{kt::EditorButtonRole::Ok, "Btn_OK", 2002}, {kt::EditorButtonRole::Cancel, "Btn_Cancel", 2003}};
        c.file = &CAN_Rec_Frames_File;
        return c;
    }

protected:
    std::unique_ptr<kt::TableFormat> makeFormat() const override { return kt::canRecFormat(); }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir home;
    kt::setFolders(home.path());
    Build_UiStrings();
    CAN_Rec_Frames_File = home.filePath(QStringLiteral("CAN_Rec_Frames.xml"));

    const auto format = kt::canRecFormat();
    std::printf("%-34s %10s %10s %7s\n", "figure (ms)", "value", "baseline", "ratio");
    for (const bool crowded : {false, true}) {
        kt::TablePages pages = format->makePages();
        fillTable(*pages[0], crowded);
        std::vector<double> check, read;
        size_t problems = 0;
        for (int run = 0; run <= kRuns; ++run) {
            kt::TableResult r;
            std::vector<QStringList> rows;
            check.push_back(timeMs([&] { r = format->check(pages); }));
            read.push_back(timeMs([&] { rows = kt::canGridRows(*pages[0]); }));
            problems = r.problems.size() + r.warnings.size();
        }

        RulesWindow w;
        kt::ProblemsPanel *panel = kt::attachEditorAssist(&w)->panel();
        fillTable(*w.pages()[0], crowded);
        if (!format->save(CAN_Rec_Frames_File, w.pages()).error.isEmpty())
            return 1;
        w.show();
        app.processEvents();
        kt::RuleTableModel *model = w.view(0)->ruleModel();
        std::vector<double> key, list;
        for (int run = 0; run <= kRuns; ++run) {
            const QModelIndex cell = model->indexOf(kt::Rec_TimeOut, 1 + run);
            key.push_back(timeMs([&] { model->setData(cell, QString::number(run % 2 ? -1 : run)); }));
            list.push_back(timeMs([&] { panel->checkNow(); }));
        }
        for (auto *v : {&check, &read, &key, &list})
            v->erase(v->begin()); // the first run warms the caches

        std::printf("512 enabled rules, %s: %zu problems and warnings\n", crowded ? "crowded" : "clean", problems);
        printRow("full check / reading the cells", median(check), median(read));
        printRow("keystroke committed / frame", median(key), kFrameMs);
        printRow("problems list updated / frame", median(list), kFrameMs);
        w.close();
    }
    return 0;
}
