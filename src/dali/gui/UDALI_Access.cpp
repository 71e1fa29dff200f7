/*
 * Builds and runs an editor window for a table of devices, leaving the loading, saving and history
 * of that table to kt::TableEditorWindow. daliConfig and makeFormat give the base class its texts,
 * buttons and file format. The constructor adds a group table with a grid of its own, header menus
 * that fill a whole column, and some labels, then hides the group table, the labels and the option
 * columns. A menu choice runs fillColumn, which sends a change of the device grid through the
 * history but writes the group grid directly. Btn_DALI_MapsClick reads the device grid through
 * Selection and writes a CSV file.
 */
#include "dali/gui/UDALI_Access.h"

#include "core/Messages.h"
#include "core/UComon.h"
#include "editor/gui/RuleTableView.h"
#include "editor/gui/TableUndo.h"
#include "lang/ULanguage.h"
#include "xml/AtomicSave.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QVBoxLayout>

namespace
{

constexpr int kGroupRows = 18; // header + 16 groups + broadcast

const QStringList kDimmingItems{QString::fromLatin1(kt::kDaliDimNormal), QString::fromLatin1(kt::kDaliDimStartBreak)};
const QStringList kRecallItems{QString::fromLatin1(kt::kDaliRecallNone), QString::fromLatin1(kt::kDaliRecallMinMax),
                               QString::fromLatin1(kt::kDaliRecallOldValue)};

std::vector<kt::ColumnDesc> groupColumns()
{
    using kt::ColKind;
    // The order follows GroupCol, which the constructor and headerMenu use as indexes. Titles stay
    // empty because applyOwnTexts writes the header captions into row 0.
    std::vector<kt::ColumnDesc> c(4);
    c[0] = {QString(), ColKind::ReadOnly, {}, 200};
    c[1] = {QString(), ColKind::List, kDimmingItems, 110};
    c[2] = {QString(), ColKind::Check, {}, 100};
    c[3] = {QString(), ColKind::List, kRecallItems, 250};
    return c;
}

kt::TableEditorConfig daliConfig()
{
    using R = kt::EditorButtonRole;
    kt::EditorPage page{"ACG_DALI_Device"};
    // One caption slot per device column, ColName to ColRecall: slots 758 to 763, so ColEnable
    // gets 758 + 1 = 759.
    for (int c = 0; c < 6; ++c)
        page.headerSlots.push_back(758 + c);
    page.rowHeaderSlot = 610; // "DALI ID Device 0" ..
    page.checkColumn = TFDALI_Access::ColEnable;

    kt::TableEditorConfig c;
    c.objectName = "FDALI_Access";
    c.size = QSize(880, 496);
    c.captionSlot = 600;
    c.descSlot = 601;
    c.pages = {page};
    // The constructor and prepareShow look up Btn_DALI_Maps by this name, so a rename has to reach
    // them too.
    c.buttons = {{R::Ok, "Btn_OK", 602, 606},
                 {R::Cancel, "Btn_Cancel", 603, 607},
                 {R::SelectAll, "Btn_SelectAll", 604, 608},
                 {R::DeselectAll, "Btn_ClearAll", 605, 609},
                 {R::Own, "Btn_DALI_Maps", 753, 754}};
    c.file = &DALI_Access_File;
    // A selection of devices, not rules: no problems panel, no undo keys.
    c.ruleTools = false;
    return c;
}

QString defaultSaveFileName(QWidget *parent, const QString &startDir, const QString &filter)
{
    // The overwrite question is the window's own.
    return QFileDialog::getSaveFileName(parent, QString(), startDir, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

// Extension of a file name as the export tests it: from the last dot of the
// name part (path separators excluded), dot included; empty when none.
QString extensionOf(const QString &path)
{
    // Without a separator slash is -1, so .csv yields .csv (0 > -1) and a name with no dot yields
    // an empty text. In a.b/c the dot at 1 lies before the slash at 3, so it belongs to the
    // folder.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot > slash ? path.mid(dot) : QString();
}

} // namespace

TFDALI_Access::SaveFileFunction TFDALI_Access::Save_File_Name = defaultSaveFileName;

TFDALI_Access::TFDALI_Access(QWidget *parent)
    : kt::TableEditorWindow(daliConfig(), kt::daliAccessFormat()->makePages(), parent),
      m_groupGrid(std::make_shared<kt::RuleGrid>(kGroupRows, groupColumns()))
{
    // The byte-count labels of the hidden features, in the title panel.
    const auto hiddenLabel = [&](const char *name, int left, int top) {
        auto *l = new QLabel(titlePanel().panel);
        l->setObjectName(QString::fromLatin1(name));
        l->move(left, top);
        return l;
    };
    m_nbiTitle = hiddenLabel("L_NBI_Title", 600, 12);
    m_nbiValue = hiddenLabel("L_NBI_Value", 720, 12);
    m_nboTitle = hiddenLabel("L_NBO_Title", 600, 36);
    m_nboValue = hiddenLabel("L_NBO_Value", 720, 36);

    // Device table over the group table, split by a splitter.
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter_GroupBroad"));
    splitter->setChildrenCollapsible(false);
    kt::RuleTableView *devices = view(0);
    m_groupPanel = new QFrame(splitter);
    m_groupPanel->setObjectName(QStringLiteral("P_GroupBroad"));
    m_groupPanel->setMinimumHeight(30);
    auto *groupLay = new QVBoxLayout(m_groupPanel);
    groupLay->setContentsMargins(0, 0, 0, 0);
    m_groupView = new kt::RuleTableView(m_groupGrid, m_groupPanel);
    m_groupView->setObjectName(QStringLiteral("ACG_DALI_GroupBroad"));
    groupLay->addWidget(m_groupView);
    // m_groupPanel joined the splitter when it was created with it as parent. Adding it again
    // after the device table moves it to the end, which puts the devices on top.
    splitter->addWidget(devices);
    splitter->addWidget(m_groupPanel);
    replaceTableArea(splitter);

    connect(button("Btn_DALI_Maps"), &QPushButton::clicked, this, &TFDALI_Access::Btn_DALI_MapsClick);

    // Header menus of the option columns. Item captions are fixed texts.
    kt::RuleGrid &deviceGrid = *pages().at(0);
    const QString selectAll = QStringLiteral("Select All ");
    const auto items = [&](const QStringList &values) {
        QList<QPair<QString, QString>> out;
        for (const QString &v : values)
            out.append({selectAll + v, v});
        return out;
    };
    const QList<QPair<QString, QString>> checkItems{{QStringLiteral("Select All"), QStringLiteral("Y")},
                                                    {QStringLiteral("Clear All"), QStringLiteral("N")}};
    m_dimming = makeMenu(QStringLiteral("PM_Dimming"), deviceGrid, ColDimming, items(kDimmingItems));
    m_minMax = makeMenu(QStringLiteral("PM_MinMax"), deviceGrid, ColMinMax, checkItems);
    m_recall = makeMenu(QStringLiteral("PM_Recall"), deviceGrid, ColRecall, items(kRecallItems));
    m_groupDimming = makeMenu(QStringLiteral("PM_Group_Dimming"), *m_groupGrid, GColDimming, items(kDimmingItems));
    m_groupMinMax = makeMenu(QStringLiteral("PM_Group_MinMax"), *m_groupGrid, GColMinMax, checkItems);
    m_groupRecall = makeMenu(QStringLiteral("PM_Group_Recall"), *m_groupGrid, GColRecall, items(kRecallItems));
    for (kt::RuleTableView *v : {devices, m_groupView}) {
        QHeaderView *h = v->horizontalHeader();
        h->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(h, &QHeaderView::customContextMenuRequested, this, [this, v, h](const QPoint &pos) {
            // The view shows no section for the fixed column 0, so section s is grid column s + 1:
            // section 2 is column 3, ColDimming. A click beside the sections gives -1 and opens
            // nothing.
            const int section = h->logicalIndexAt(pos);
            if (section < 0)
                return;
            if (QMenu *m = headerMenu(v, section + 1))
                m->popup(h->mapToGlobal(pos));
        });
    }

    // Parts of other product profiles stay hidden here.
    for (int c = ColAddress; c <= ColRecall; ++c)
        deviceGrid.setColumnHidden(c, true);
    m_groupPanel->setVisible(false);
    for (QLabel *l : {m_nbiTitle, m_nbiValue, m_nboTitle, m_nboValue})
        l->setVisible(false);
    // Row 0 is the header, so the defaults start at row 1. applyOwnTexts, called below, notifies
    // the view of these rows too.
    for (int r = 1; r < kGroupRows; ++r) {
        m_groupGrid->setCell(GColDimming, r, QString::fromLatin1(kt::kDaliDimNormal));
        m_groupGrid->setCell(GColMinMax, r, QStringLiteral("N"));
        m_groupGrid->setCell(GColRecall, r, QString::fromLatin1(kt::kDaliRecallNone));
    }
    resize(880, 496);
    applyOwnTexts();
}

QMenu *TFDALI_Access::makeMenu(const QString &name, kt::RuleGrid &grid, int col,
                               const QList<QPair<QString, QString>> &items)
{
    // The window is the menu's parent and deletes it. Each action keeps a reference to grid, so
    // the grid object must live as long as the menu can be used: refill it in place rather than
    // replacing it.
    auto *m = new QMenu(this);
    m->setObjectName(name);
    for (const auto &item : items) {
        QAction *a = m->addAction(item.first);
        const QString value = item.second;
        const QString stepName = item.first;
        connect(a, &QAction::triggered, this,
                [this, &grid, col, value, stepName] { fillColumn(grid, col, value, stepName); });
    }
    return m;
}

void TFDALI_Access::applyOwnTexts()
{
    if (!m_groupGrid)
        return;
    m_nbiTitle->setText(S(Text::NumByteIn));
    m_nboTitle->setText(S(Text::NumByteOut));
    for (QLabel *l : {m_nbiTitle, m_nboTitle})
        l->adjustSize();
    // Captions lie in consecutive slots: columns 0 to 3 take 764 to 767, and rows 1 to 17 take 768
    // to 784.
    for (int c = 0; c < m_groupGrid->FullColCount(); ++c)
        m_groupGrid->setCell(c, 0, S(764 + c));
    for (int r = 1; r < kGroupRows; ++r)
        m_groupGrid->setCell(GColName, r, S(767 + r));
    m_groupGrid->notifyRows(0, kGroupRows - 1);
}

std::unique_ptr<kt::TableFormat> TFDALI_Access::makeFormat() const
{
    return kt::daliAccessFormat();
}

void TFDALI_Access::prepareShow()
{
    m_mapsDir = Project_Dir;
    button("Btn_DALI_Maps")->setVisible(false);
}

kt::DALI_Selection TFDALI_Access::Selection() const
{
    // Reads the grid, not the file, so ticks that are not saved yet count.
    return kt::daliGridSelection(*pages().at(0));
}

void TFDALI_Access::fillColumn(kt::RuleGrid &grid, int col, const QString &value, const QString &stepName)
{
    // Row 0 holds the header and is left out. The views are told once for the whole range, after
    // the last cell is set.
    const auto fill = [&grid, col, value] {
        for (int r = 1; r < grid.RowCount(); ++r)
            grid.setCell(col, r, value);
        grid.notifyRows(1, grid.RowCount() - 1);
    };
    const std::shared_ptr<kt::RuleGrid> &devices = pages().at(0);
    // The grids are told apart by address, so callers must pass the page's own object and not a
    // copy of it.
    if (&grid != devices.get()) {
        fill(); // the group table is no page: it has no history
        return;
    }
    // The device table's fill is one step of its history, as any other change.
    view(0)->commitEditing();
    // The span covers page 0 and the rows that fill writes; with 64 devices these are rows 1 to
    // 64. The open cell is committed before, so its text is in the grid when the step is built.
    runEdit(std::make_unique<kt::GridEdit>(stepName, std::vector<kt::GridSpan>{{0, devices, 1, grid.RowCount() - 1}},
                                           fill));
}

QMenu *TFDALI_Access::headerMenu(const kt::RuleTableView *v, int gridCol) const
{
    if (v == view(0)) {
        switch (gridCol) {
        case ColDimming:
            return m_dimming;
        case ColMinMax:
            return m_minMax;
        case ColRecall:
            return m_recall;
        default:
            return nullptr;
        }
    }
    if (v == m_groupView) {
        switch (gridCol) {
        // The same menus as the device table's option columns: they fill the
        // device table. The menus that would fill the group table are
        // attached to no column.
        case GColDimming:
            return m_dimming;
        case GColMinMax:
            return m_minMax;
        case GColRecall:
            return m_recall;
        default:
            return nullptr;
        }
    }
    return nullptr;
}

void TFDALI_Access::Btn_DALI_MapsClick()
{
    // A value still in an open cell editor has to reach the grid before Selection reads it.
    view(0)->commitEditing();
    QString name = Save_File_Name(this, m_mapsDir, QStringLiteral("Comma-separated value (CSV file) (*.csv)"));
    if (name.isEmpty())
        return;
    // The extension is settled before the test for an existing file, so the question concerns the
    // name that is written: map.txt becomes map.txt.csv, while map.CSV stays.
    if (extensionOf(name).trimmed().toUpper() != QLatin1String(".CSV"))
        name += QStringLiteral(".csv");
    if (QFileInfo::exists(name) && !askYesNoCancel(S(Text::FileIsAlreadyPresent)))
        return;
    const QString err = kt::saveFileAtomic(name, kt::daliMapsCsv(Selection(), S(Text::DaliIdStatusAdv)));
    if (!err.isEmpty())
        showError(err);
}

void TFDALI_Access::showEvent(QShowEvent *event)
{
    // Only a show made by the program centers the window. A spontaneous event comes from the
    // window system, as on restoring a minimized window, and leaves the place the user chose.
    if (!event->spontaneous()) {
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    kt::TableEditorWindow::showEvent(event);
}
