#include "sibling/gui/UDMXDefVal.h"

#include "core/gui/EditorChrome.h"
#include "core/Messages.h"
#include "core/UComon.h"
#include "editor/gui/RuleTableView.h"
#include "editor/gui/TableEditorCycle.h"
#include "lang/ULanguage.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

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

    m_grid = std::make_shared<kt::RuleGrid>(kt::kDmxDefaultChannels + 1, kt::dmxColumns());
    for (int r = 1; r < m_grid->RowCount(); ++r)
        m_grid->setCell(1, r, QStringLiteral("0"));
    ACG_DMX_Def_Val = new kt::RuleTableView(m_grid, this);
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
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    Set_Lang();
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
    m_grid->numberRows();
    ACG_DMX_Def_Val->applyGridLayout();
}

void TFDMXDefVal::buildGrid(int channels)
{
    if (m_grid->RowCount() == channels + 1)
        return;
    auto grid = std::make_shared<kt::RuleGrid>(channels + 1, kt::dmxColumns());
    for (int c = 0; c < 3; ++c)
        grid->column(c).title = m_grid->column(c).title;
    grid->numberRows();
    ACG_DMX_Def_Val->setGrid(grid);
    m_grid = std::move(grid);
}

std::unique_ptr<kt::TableFormat> TFDMXDefVal::format() const
{
    return kt::dmxFormat(m_grid->RowCount() - 1);
}

void TFDMXDefVal::FormShow()
{
    QString err;
    const int n = kt::DMX_Num_Channels(ParGen_File, &err);
    const auto fileFormat = kt::dmxFormat(n);
    kt::TablePages loaded = fileFormat->makePages();
    if (err.isEmpty()) {
        const kt::TableResult r = fileFormat->load(DMX_Default_Values_File, loaded);
        err = r.error;
    }
    m_loadError = err;
    if (!err.isEmpty()) {
        // As every editor: nothing to edit, and no OK may write over the file.
        showError(err);
        kt::rejectWhenShown(this);
        return;
    }
    buildGrid(n);
    const kt::RuleGrid &from = *loaded.at(0);
    for (int r = 1; r <= n; ++r) {
        m_grid->setCell(kt::kDmxValueCol, r, from.cell(kt::kDmxValueCol, r));
        m_grid->setCell(kt::kDmxMnemonicCol, r, from.cell(kt::kDmxMnemonicCol, r));
    }
    m_grid->numberRows();
    ACG_DMX_Def_Val->ruleModel()->refreshAll();
}

std::vector<kt::DMX_Row> TFDMXDefVal::rows() const
{
    return kt::dmxGridRows(*m_grid);
}

bool TFDMXDefVal::Controllo_dati()
{
    return kt::checkTablePages(*format(), {m_grid});
}

void TFDMXDefVal::Btn_OKClick()
{
    // Nothing was loaded: OK must not write the table over the file.
    if (!m_loadError.isEmpty()) {
        showError(m_loadError);
        reject();
        return;
    }
    if (!Controllo_dati())
        return;
    if (!kt::saveTablePages(*format(), DMX_Default_Values_File, {m_grid}))
        return;
    accept();
}

void TFDMXDefVal::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}
