/*
 * Shows a table of DMX default values, one row per channel, and writes it back on OK. The
 * constructor builds the widgets around a grid of default size; each time the program shows the
 * dialog, FormShow reads the channel count and the rows and resizes the grid if needed. A load
 * error is remembered in m_loadError, which stops OK from saving. The view works on a grid owned
 * by the dialog, so the grid must outlive the view's use of it.
 */
#include "sibling/UDMXDefVal.h"

#include "app/EditorChrome.h"
#include "app/Messages.h"
#include "app/UComon.h"
#include "can/RuleTableView.h"
#include "lang/ULanguage.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace
{
std::vector<kt::ColumnDesc> dmxColumns()
{
    // In-place editing is off in this profile: every column is read-only.
    std::vector<kt::ColumnDesc> cols(3);
    cols[0].width = 100;
    cols[0].kind = kt::ColKind::ReadOnly;
    cols[1].width = 100;
    cols[1].kind = kt::ColKind::ReadOnly;
    cols[1].color = 0xE0FFFF; // light cyan
    cols[2].width = 250;
    cols[2].kind = kt::ColKind::ReadOnly;
    return cols;
}
} // namespace

TFDMXDefVal::TFDMXDefVal(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FDMXDefVal"));
    kt::applyWindowLook(this);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    const kt::TitlePanel title = kt::makeTitlePanel(this);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;
    lay->addWidget(title.panel);

    // The extra row is the header. The grid must exist before the view, which is built on it.
    m_grid = std::make_unique<kt::RuleGrid>(kt::kDmxDefaultChannels + 1, dmxColumns());
    for (int r = 1; r < m_grid->RowCount(); ++r)
        m_grid->setCell(1, r, QStringLiteral("0"));
    ACG_DMX_Def_Val = new kt::RuleTableView(*m_grid, this);
    ACG_DMX_Def_Val->setObjectName(QStringLiteral("ACG_DMX_Def_Val"));
    ACG_DMX_Def_Val->setSelectionMode(QAbstractItemView::ContiguousSelection);
    ACG_DMX_Def_Val->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    lay->addWidget(ACG_DMX_Def_Val, 1);

    Btn_OK = kt::makeButton(this, QStringLiteral("Btn_OK"));
    Btn_Cancel = kt::makeButton(this, QStringLiteral("Btn_Cancel"));
    lay->addWidget(kt::makeButtonStrip(this, {Btn_OK, Btn_Cancel}));
    connect(Btn_OK, &QPushButton::clicked, this, &TFDMXDefVal::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    L_SW_Code->setText(SW_Code);
    resize(475, 337);
    // There may be no primary screen; the dialog then keeps its position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Has to come last, as it uses the labels, buttons, grid and view made above.
    Set_Lang();
}

TFDMXDefVal::~TFDMXDefVal()
{
    // The view lets go of the grid before the grid goes.
    delete ACG_DMX_Def_Val;
}

void TFDMXDefVal::Set_Lang()
{
    setWindowTitle(S(1300));
    L_SW_Desc->setText(S(1301));
    Btn_OK->setText(S(1302));
    Btn_Cancel->setText(S(1303));
    m_grid->column(0).title = S(1304);
    m_grid->column(1).title = S(1305);
    m_grid->column(2).title = S(1306);
    m_grid->Number_Rows();
    ACG_DMX_Def_Val->applyGridLayout();
}

void TFDMXDefVal::buildGrid(int channels)
{
    // With an unchanged channel count the grid is kept, and FormShow overwrites its cells.
    if (m_grid->RowCount() == channels + 1)
        return;
    auto grid = std::make_unique<kt::RuleGrid>(channels + 1, dmxColumns());
    // A new grid comes without titles, and Set_Lang does not run again here, so they are copied
    // from the old one.
    for (int c = 0; c < 3; ++c)
        grid->column(c).title = m_grid->column(c).title;
    grid->Number_Rows();
    // The view must change over first: the next line destroys the old grid, and the view would be
    // left pointing at it.
    ACG_DMX_Def_Val->setGrid(*grid);
    m_grid = std::move(grid);
}

void TFDMXDefVal::FormShow()
{
    QString err;
    // The channel count comes from a different file than the values and is needed to load them, so
    // a failure here skips the second load.
    const int n = kt::DMX_Num_Channels(ParGen_File, &err);
    std::vector<kt::DMX_Row> loaded;
    if (err.isEmpty())
        err = kt::Load_DMX_Rows(DMX_Default_Values_File, n, loaded);
    // Stored on success too, so an error from an earlier showing does not block OK.
    m_loadError = err;
    if (!err.isEmpty()) {
        // As every editor: nothing to edit, and no OK may write over the file.
        Show_Error(err);
        kt::rejectWhenShown(this);
        return;
    }
    buildGrid(n);
    for (int r = 1; r <= n; ++r) {
        // Channel r sits at index r - 1 because grid row 0 is the header; loaded must hold n
        // entries.
        m_grid->setCell(1, r, loaded[size_t(r - 1)].value);
        m_grid->setCell(2, r, loaded[size_t(r - 1)].mnemonic);
    }
    m_grid->Number_Rows();
    ACG_DMX_Def_Val->ruleModel()->refreshAll();
}

std::vector<kt::DMX_Row> TFDMXDefVal::rows() const
{
    // The size leaves out the header row, so index 0 is the first channel.
    std::vector<kt::DMX_Row> out(size_t(m_grid->RowCount() - 1));
    for (int r = 1; r < m_grid->RowCount(); ++r)
        out[size_t(r - 1)] = {m_grid->cell(1, r), m_grid->cell(2, r)};
    return out;
}

bool TFDMXDefVal::Controllo_dati()
{
    const QString err = kt::DMX_First_Error(rows());
    if (err.isEmpty())
        return true;
    Show_Error(err);
    return false;
}

void TFDMXDefVal::Btn_OKClick()
{
    // Nothing was loaded: OK must not write the table over the file.
    if (!m_loadError.isEmpty()) {
        Show_Error(m_loadError);
        reject();
        return;
    }
    if (!Controllo_dati())
        return;
    // If saving fails the dialog stays open with its table, and the user can try again.
    const QString err = kt::Save_DMX_Rows(DMX_Default_Values_File, rows());
    if (!err.isEmpty()) {
        Show_Error(err);
        return;
    }
    accept();
}

void TFDMXDefVal::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example on restoring a minimised window.
    // Reloading then would replace the table's current contents with those of the file.
    if (!event->spontaneous())
        FormShow();
}
