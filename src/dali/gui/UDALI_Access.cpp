#include "dali/gui/UDALI_Access.h"

#include "core/gui/EditorChrome.h"
#include "core/Messages.h"
#include "core/UComon.h"
#include "editor/gui/RuleTableView.h"
#include "editor/gui/TableEditorCycle.h"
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

constexpr int kDeviceRows = kt::kDaliDevices + 1; // header + 64 devices
constexpr int kGroupRows = 18;                    // header + 16 groups + broadcast

const QStringList kDimmingItems{QString::fromLatin1(kt::kDaliDimNormal), QString::fromLatin1(kt::kDaliDimStartBreak)};
const QStringList kRecallItems{QString::fromLatin1(kt::kDaliRecallNone), QString::fromLatin1(kt::kDaliRecallMinMax),
                               QString::fromLatin1(kt::kDaliRecallOldValue)};

std::vector<kt::ColumnDesc> groupColumns()
{
    using kt::ColKind;
    std::vector<kt::ColumnDesc> c(4);
    c[0] = {QString(), ColKind::ReadOnly, {}, 200};
    c[1] = {QString(), ColKind::List, kDimmingItems, 110};
    c[2] = {QString(), ColKind::Check, {}, 100};
    c[3] = {QString(), ColKind::List, kRecallItems, 250};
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
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot > slash ? path.mid(dot) : QString();
}

} // namespace

TFDALI_Access::SaveFileFunction TFDALI_Access::Save_File_Name = defaultSaveFileName;

TFDALI_Access::TFDALI_Access(QWidget *parent)
    : QDialog(parent), m_deviceGrid(std::make_shared<kt::RuleGrid>(kDeviceRows, kt::daliDeviceColumns())),
      m_groupGrid(std::make_shared<kt::RuleGrid>(kGroupRows, groupColumns())), DeviceGrid(*m_deviceGrid),
      GroupGrid(*m_groupGrid)
{
    setObjectName(QStringLiteral("FDALI_Access"));
    kt::applyWindowLook(this);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    // Title panel, with the byte-count labels of the hidden features.
    kt::TitlePanel title = kt::makeTitlePanel(this, 69);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;
    const auto hiddenLabel = [&](const char *name, int left, int top) {
        auto *l = new QLabel(title.panel);
        l->setObjectName(QString::fromLatin1(name));
        l->move(left, top);
        return l;
    };
    L_NBI_Title = hiddenLabel("L_NBI_Title", 600, 12);
    L_NBI_Value = hiddenLabel("L_NBI_Value", 720, 12);
    L_NBO_Title = hiddenLabel("L_NBO_Title", 600, 36);
    L_NBO_Value = hiddenLabel("L_NBO_Value", 720, 36);
    lay->addWidget(title.panel);

    // Device grid over the group grid, split by a splitter.
    Splitter_GroupBroad = new QSplitter(Qt::Vertical, this);
    Splitter_GroupBroad->setObjectName(QStringLiteral("Splitter_GroupBroad"));
    Splitter_GroupBroad->setChildrenCollapsible(false);
    ACG_DALI_Device = new kt::RuleTableView(m_deviceGrid, Splitter_GroupBroad);
    ACG_DALI_Device->setObjectName(QStringLiteral("ACG_DALI_Device"));
    P_GroupBroad = new QFrame(Splitter_GroupBroad);
    P_GroupBroad->setObjectName(QStringLiteral("P_GroupBroad"));
    P_GroupBroad->setMinimumHeight(30);
    auto *groupLay = new QVBoxLayout(P_GroupBroad);
    groupLay->setContentsMargins(0, 0, 0, 0);
    ACG_DALI_GroupBroad = new kt::RuleTableView(m_groupGrid, P_GroupBroad);
    ACG_DALI_GroupBroad->setObjectName(QStringLiteral("ACG_DALI_GroupBroad"));
    groupLay->addWidget(ACG_DALI_GroupBroad);
    Splitter_GroupBroad->addWidget(ACG_DALI_Device);
    Splitter_GroupBroad->addWidget(P_GroupBroad);
    lay->addWidget(Splitter_GroupBroad, 1);

    // Button panel, buttons from the left.
    lay->addWidget(kt::makeLeftButtonStrip(this,
                                           {{Btn_OK, "Btn_OK"},
                                            {Btn_Cancel, "Btn_Cancel"},
                                            {Btn_SelectAll, "Btn_SelectAll"},
                                            {Btn_ClearAll, "Btn_ClearAll"},
                                            {Btn_DALI_Maps, "Btn_DALI_Maps"}},
                                           QSize(110, 28)));

    connect(Btn_OK, &QPushButton::clicked, this, &TFDALI_Access::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFDALI_Access::Btn_CancelClick);
    connect(Btn_SelectAll, &QPushButton::clicked, this, &TFDALI_Access::Btn_SelectAllClick);
    connect(Btn_ClearAll, &QPushButton::clicked, this, &TFDALI_Access::Btn_ClearAllClick);
    connect(Btn_DALI_Maps, &QPushButton::clicked, this, &TFDALI_Access::Btn_DALI_MapsClick);

    // Header menus of the option columns. Item captions are fixed texts.
    const QString selectAll = QStringLiteral("Select All ");
    const auto items = [&](const QStringList &values) {
        QList<QPair<QString, QString>> out;
        for (const QString &v : values)
            out.append({selectAll + v, v});
        return out;
    };
    const QList<QPair<QString, QString>> checkItems{{QStringLiteral("Select All"), QStringLiteral("Y")},
                                                    {QStringLiteral("Clear All"), QStringLiteral("N")}};
    PM_Dimming = makeMenu(QStringLiteral("PM_Dimming"), DeviceGrid, ColDimming, items(kDimmingItems));
    PM_MinMax = makeMenu(QStringLiteral("PM_MinMax"), DeviceGrid, ColMinMax, checkItems);
    PM_Recall = makeMenu(QStringLiteral("PM_Recall"), DeviceGrid, ColRecall, items(kRecallItems));
    PM_Group_Dimming = makeMenu(QStringLiteral("PM_Group_Dimming"), GroupGrid, GColDimming, items(kDimmingItems));
    PM_Group_MinMax = makeMenu(QStringLiteral("PM_Group_MinMax"), GroupGrid, GColMinMax, checkItems);
    PM_Group_Recall = makeMenu(QStringLiteral("PM_Group_Recall"), GroupGrid, GColRecall, items(kRecallItems));
    for (kt::RuleTableView *view : {ACG_DALI_Device, ACG_DALI_GroupBroad}) {
        QHeaderView *h = view->horizontalHeader();
        h->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(h, &QHeaderView::customContextMenuRequested, this, [this, view, h](const QPoint &pos) {
            const int section = h->logicalIndexAt(pos);
            if (section < 0)
                return;
            if (QMenu *m = headerMenu(view, section + 1))
                m->popup(h->mapToGlobal(pos));
        });
    }

    FormCreate();
}

QMenu *TFDALI_Access::makeMenu(const QString &name, kt::RuleGrid &grid, int col,
                               const QList<QPair<QString, QString>> &items)
{
    auto *m = new QMenu(this);
    m->setObjectName(name);
    for (const auto &item : items) {
        QAction *a = m->addAction(item.first);
        const QString value = item.second;
        connect(a, &QAction::triggered, this, [this, &grid, col, value] { fillColumn(grid, col, value); });
    }
    return m;
}

void TFDALI_Access::FormCreate()
{
    // Parts of other product profiles stay hidden here.
    for (int c = ColAddress; c <= ColRecall; ++c)
        DeviceGrid.setColumnHidden(c, true);
    P_GroupBroad->setVisible(false);
    for (QLabel *l : {L_NBI_Title, L_NBI_Value, L_NBO_Title, L_NBO_Value})
        l->setVisible(false);
    for (int r = 1; r < kDeviceRows; ++r) {
        DeviceGrid.setCell(ColEnable, r, QStringLiteral("N"));
        DeviceGrid.setCell(ColAddress, r, QString::number(r - 1));
        DeviceGrid.setCell(ColDimming, r, QString::fromLatin1(kt::kDaliDimNormal));
        DeviceGrid.setCell(ColMinMax, r, QStringLiteral("N"));
        DeviceGrid.setCell(ColRecall, r, QString::fromLatin1(kt::kDaliRecallNone));
    }
    for (int r = 1; r < kGroupRows; ++r) {
        GroupGrid.setCell(GColDimming, r, QString::fromLatin1(kt::kDaliDimNormal));
        GroupGrid.setCell(GColMinMax, r, QStringLiteral("N"));
        GroupGrid.setCell(GColRecall, r, QString::fromLatin1(kt::kDaliRecallNone));
    }
    resize(880, 496);
    L_SW_Code->setText(SW_Code);
    Set_Lang();
}

void TFDALI_Access::Set_Lang()
{
    setWindowTitle(S(600));
    L_SW_Desc->setText(S(601));
    Btn_OK->setText(S(602));
    Btn_Cancel->setText(S(603));
    Btn_SelectAll->setText(S(604));
    Btn_ClearAll->setText(S(605));
    Btn_OK->setToolTip(S(606));
    Btn_Cancel->setToolTip(S(607));
    Btn_SelectAll->setToolTip(S(608));
    Btn_ClearAll->setToolTip(S(609));
    Btn_DALI_Maps->setText(S(753));
    Btn_DALI_Maps->setToolTip(S(754));
    L_NBI_Title->setText(S(751));
    L_NBO_Title->setText(S(752));
    for (QLabel *l : {L_NBI_Title, L_NBO_Title})
        l->adjustSize();

    for (int c = 0; c < DeviceGrid.FullColCount(); ++c)
        DeviceGrid.setCell(c, 0, S(758 + c));
    for (int n = 0; n < kt::kDaliDevices; ++n)
        DeviceGrid.setCell(ColName, n + 1, S(610 + n));
    for (int c = 0; c < GroupGrid.FullColCount(); ++c)
        GroupGrid.setCell(c, 0, S(764 + c));
    for (int r = 1; r < kGroupRows; ++r)
        GroupGrid.setCell(GColName, r, S(767 + r));
    DeviceGrid.notifyRows(0, kDeviceRows - 1);
    GroupGrid.notifyRows(0, kGroupRows - 1);
}

void TFDALI_Access::FormShow()
{
    m_Maps_Dir = Project_Dir;
    kt::TablePages shown{m_deviceGrid};
    const kt::TableResult loaded = kt::daliAccessFormat()->load(DALI_Access_File, shown);
    m_Load_Error = loaded.error;
    // Not well-formed: reported, and the grid is left as it is.
    kt::reportTableLoad(loaded);
    if (ACG_DALI_Device->focusPolicy() != Qt::NoFocus && ACG_DALI_Device->isEnabled())
        ACG_DALI_Device->setFocus();
    Btn_DALI_Maps->setVisible(false);
}

bool TFDALI_Access::Controllo_dati()
{
    // Any combination of devices is valid.
    return true;
}

kt::DALI_Selection TFDALI_Access::Selection() const
{
    return kt::daliGridSelection(DeviceGrid);
}

void TFDALI_Access::Btn_OKClick()
{
    ACG_DALI_Device->commitEditing();
    if (!m_Load_Error.isEmpty()) {
        // The file on disk could not be read; never overwrite it from a grid
        // that does not come from it.
        showError(m_Load_Error);
        return;
    }
    if (!Controllo_dati())
        return;
    if (!kt::saveTablePages(*kt::daliAccessFormat(), DALI_Access_File, {m_deviceGrid}))
        return;
    accept();
}

void TFDALI_Access::Btn_CancelClick()
{
    reject();
}

void TFDALI_Access::setEnableAll(const QString &value)
{
    ACG_DALI_Device->commitEditing();
    fillColumn(DeviceGrid, ColEnable, value);
}

void TFDALI_Access::Btn_SelectAllClick()
{
    setEnableAll(QStringLiteral("Y"));
}

void TFDALI_Access::Btn_ClearAllClick()
{
    setEnableAll(QStringLiteral("N"));
}

void TFDALI_Access::fillColumn(kt::RuleGrid &grid, int col, const QString &value)
{
    for (int r = 1; r < grid.RowCount(); ++r)
        grid.setCell(col, r, value);
    grid.notifyRows(1, grid.RowCount() - 1);
}

QMenu *TFDALI_Access::headerMenu(const kt::RuleTableView *view, int gridCol) const
{
    if (view == ACG_DALI_Device) {
        switch (gridCol) {
        case ColDimming:
            return PM_Dimming;
        case ColMinMax:
            return PM_MinMax;
        case ColRecall:
            return PM_Recall;
        default:
            return nullptr;
        }
    }
    if (view == ACG_DALI_GroupBroad) {
        switch (gridCol) {
        case GColDimming:
            return PM_Group_Dimming;
        case GColMinMax:
            return PM_Group_MinMax;
        case GColRecall:
            return PM_Group_Recall;
        default:
            return nullptr;
        }
    }
    return nullptr;
}

void TFDALI_Access::Btn_DALI_MapsClick()
{
    ACG_DALI_Device->commitEditing();
    QString name = Save_File_Name(this, m_Maps_Dir, QStringLiteral("Comma-separated value (CSV file) (*.csv)"));
    if (name.isEmpty())
        return;
    if (extensionOf(name).trimmed().toUpper() != QLatin1String(".CSV"))
        name += QStringLiteral(".csv");
    if (QFileInfo::exists(name) && !askYesNoCancel(S(755)))
        return;
    const QString err = kt::saveFileAtomic(name, kt::daliMapsCsv(Selection(), S(756)));
    if (!err.isEmpty())
        showError(err);
}

void TFDALI_Access::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        FormShow();
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
        if (!m_Load_Error.isEmpty()) {
            // Nothing to edit from an unreadable file: close without writing.
            kt::rejectWhenShown(this);
        }
    }
    QDialog::showEvent(event);
}
