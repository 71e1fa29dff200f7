/*
 * Edits the SNMP read and write tables on two tab pages, each a RuleGrid shown by its own
 * RuleTableView. When the program shows the dialog, FormShow loads the file into both grids. OK
 * commits open cells, checks both tables, saves them and closes, while Cancel closes without
 * saving. The row buttons work on the visible page, and after an insert, a delete or a successful
 * paste the enabled rows are renumbered. currentGrid and currentView must agree on the page, since
 * the handlers use both.
 */
#include "sibling/USNMP_Trap_Access.h"

#include "app/EditorChrome.h"
#include "app/Messages.h"
#include "app/UComon.h"
#include "can/RuleTableModel.h"
#include "can/RuleTableView.h"
#include "can/TableEditorCycle.h"
#include "lang/ULanguage.h"
#include "sibling/SnmpTrapFile.h"

#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace kt;

// The shared pointers hold the grids, and readGrid and writeGrid are plain references to the same
// objects. Members are initialised in the order of their declaration, so both pointers have to be
// declared before the references.
TFSNMP_Trap_Access::TFSNMP_Trap_Access(QWidget *parent)
    : QDialog(parent), m_readGrid(std::make_shared<RuleGrid>(kSnmpRows + 1, SNMP_Read_Columns())),
      m_writeGrid(std::make_shared<RuleGrid>(kSnmpRows + 1, SNMP_Write_Columns())), readGrid(*m_readGrid),
      writeGrid(*m_writeGrid)
{
    FormCreate();
}

void TFSNMP_Trap_Access::FormCreate()
{
    setObjectName(QStringLiteral("FSNMP_Trap_Access"));
    applyWindowLook(this);
    resize(1256, 337);

    const TitlePanel title = makeTitlePanel(this);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;
    L_SW_Code->setText(SW_Code);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Builds one page and hands its view back through the last parameter. The connection captures
    // only the raw grid pointer, which is valid because the dialog holds the grid through
    // m_readGrid or m_writeGrid.
    auto makePage = [this](const QString &pageName, const QString &gridName, const std::shared_ptr<RuleGrid> &shared,
                           RuleTableView *&view) {
        auto *page = new QWidget(PageControl1);
        page->setObjectName(pageName);
        auto *lay = new QVBoxLayout(page);
        lay->setContentsMargins(2, 2, 2, 2);
        view = new RuleTableView(shared, page);
        view->setObjectName(gridName);
        view->setEnterJump(true);
        view->setHeaderAutoSize(true);
        lay->addWidget(view);
        PageControl1->addTab(page, QString());
        // A click (or space) in an Enable cell renumbers the enabled rows.
        connect(view->ruleModel(), &RuleTableModel::cellEdited, this,
                [this, g = shared.get()](int col, int row) { ACG_SNMP_ReadCheckBoxClick(*g, col, row); });
        return page;
    };
    // The order of these two calls fixes the tab indexes, 0 for read and 1 for write, on which
    // Set_Lang, currentGrid and currentView rely.
    TS_SNMP_Read = makePage(QStringLiteral("TS_SNMP_Read"), QStringLiteral("ACG_SNMP_Read"), m_readGrid, ACG_SNMP_Read);
    TS_SNMP_Write =
        makePage(QStringLiteral("TS_SNMP_Write"), QStringLiteral("ACG_SNMP_Write"), m_writeGrid, ACG_SNMP_Write);
    PageControl1->setCurrentIndex(0);

    Btn_OK = makeButton(this, QStringLiteral("Btn_OK"));
    Btn_Cancel = makeButton(this, QStringLiteral("Btn_Cancel"));
    Btn_DelRow = makeButton(this, QStringLiteral("Btn_DelRow"));
    Btn_InsRow = makeButton(this, QStringLiteral("Btn_InsRow"));
    Btn_CopyRow = makeButton(this, QStringLiteral("Btn_CopyRow"));
    Btn_PasteRow = makeButton(this, QStringLiteral("Btn_PasteRow"));
    connect(Btn_OK, &QPushButton::clicked, this, &TFSNMP_Trap_Access::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFSNMP_Trap_Access::Btn_CancelClick);
    connect(Btn_DelRow, &QPushButton::clicked, this, &TFSNMP_Trap_Access::Btn_DelRowClick);
    connect(Btn_InsRow, &QPushButton::clicked, this, &TFSNMP_Trap_Access::Btn_InsRowClick);
    connect(Btn_CopyRow, &QPushButton::clicked, this, &TFSNMP_Trap_Access::Btn_CopyRowClick);
    connect(Btn_PasteRow, &QPushButton::clicked, this, &TFSNMP_Trap_Access::Btn_PasteRowClick);
    // Enter belongs to the grids (next cell), never to a default button.
    for (QPushButton *b : {Btn_OK, Btn_Cancel, Btn_DelRow, Btn_InsRow, Btn_CopyRow, Btn_PasteRow})
        b->setAutoDefault(false);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(title.panel);
    lay->addWidget(PageControl1, 1);
    lay->addWidget(makeButtonStrip(this, {Btn_OK, Btn_Cancel, Btn_DelRow, Btn_InsRow, Btn_CopyRow, Btn_PasteRow}));

    Set_Lang();
}

void TFSNMP_Trap_Access::Set_Lang()
{
    setWindowTitle(S(1900));
    L_SW_Desc->setText(S(1901));
    const std::pair<QPushButton *, int> buttons[] = {{Btn_OK, 1902},     {Btn_Cancel, 1903},  {Btn_DelRow, 1904},
                                                     {Btn_InsRow, 1905}, {Btn_CopyRow, 1906}, {Btn_PasteRow, 1907}};
    // Each tooltip lies 8 slots after its caption: Btn_OK uses 1902 and 1910, Btn_PasteRow 1907
    // and 1915. The slots 1908 and 1909 between the two runs are the tab captions.
    for (const auto &[button, slot] : buttons) {
        button->setText(S(slot));
        button->setToolTip(S(slot + 8));
    }
    PageControl1->setTabText(0, S(1908));
    PageControl1->setTabText(1, S(1909));
    SNMP_Set_Headers(readGrid, writeGrid);
    Hint_SNMP_Read = SNMP_Read_Hints();
    Hint_SNMP_Write = SNMP_Write_Hints();
    ACG_SNMP_Read->setHeaderHints(Hint_SNMP_Read);
    ACG_SNMP_Write->setHeaderHints(Hint_SNMP_Write);
}

void TFSNMP_Trap_Access::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored. Loading again at that point would throw away unsaved edits.
    if (!event->spontaneous())
        FormShow();
}

void TFSNMP_Trap_Access::Set_Position_Lists()
{
    // The entries count from 0, so a count of 4 gives 0, 1, 2 and 3.
    auto numbers = [](int count) {
        QStringList out;
        out.reserve(count);
        for (int i = 0; i < count; ++i)
            out << QString::number(i);
        return out;
    };
    // A list is rebuilt only when its length differs from the wanted count, so later showings
    // normally keep the one they have.
    if (readGrid.column(RD_Position).items.size() != NByte_IN)
        readGrid.column(RD_Position).items = numbers(NByte_IN);
    if (writeGrid.column(WR_Position).items.size() != NByte_OUT)
        writeGrid.column(WR_Position).items = numbers(NByte_OUT);
}

void TFSNMP_Trap_Access::FormShow()
{
    // The counts have to be set before Set_Position_Lists, which takes the list lengths from them.
    NByte_IN = kSnmpPositions;
    NByte_OUT = kSnmpPositions;
    Set_Position_Lists();
    // A row copied in an earlier showing no longer counts as copied.
    Do_Copy_In_Read = false;
    Do_Copy_In_Write = false;
    TablePages shown = pages();
    const TableResult loaded = SNMP_Trap_Format()->load(SNMP_Trap_File, shown);
    if (loaded.failed()) {
        // An unreadable file is never overwritten from an empty table: the
        // error is shown and the editor closes without touching it.
        SNMP_Clear_Grid(readGrid);
        SNMP_Clear_Grid(writeGrid);
    } else {
        readGrid.setCurrent(1, 1);
        writeGrid.setCurrent(1, 1);
    }
    // Rows beyond the tables are told as a warning.
    if (!Report_Table_Load(loaded))
        rejectWhenShown(this);
}

// SNMP_First_Error is given both grids and returns one text, empty when nothing is wrong. False
// makes Btn_OKClick stop before the file is written.
bool TFSNMP_Trap_Access::Controllo_dati()
{
    const QString error = SNMP_First_Error(readGrid, writeGrid, &SL_Check_Desc);
    if (error.isEmpty())
        return true;
    Show_Error(error);
    return false;
}

void TFSNMP_Trap_Access::Btn_OKClick()
{
    // A cell still being edited counts as typed.
    ACG_SNMP_Read->commitEditing();
    ACG_SNMP_Write->commitEditing();
    // A failed check or a failed save returns before accept, so the dialog stays open with the
    // edits still in the grids.
    if (!Controllo_dati())
        return;
    if (!Save_Table_Pages(*SNMP_Trap_Format(), SNMP_Trap_File, pages()))
        return;
    accept();
}

void TFSNMP_Trap_Access::Btn_CancelClick()
{
    reject();
}

// An index other than 1 gives the read grid. The result refers to one of the two grids themselves,
// not to a copy, so the copy and paste handlers can tell the tables apart by comparing addresses.
RuleGrid &TFSNMP_Trap_Access::currentGrid()
{
    return PageControl1->currentIndex() == 1 ? writeGrid : readGrid;
}

RuleTableView *TFSNMP_Trap_Access::currentView() const
{
    return PageControl1->currentIndex() == 1 ? ACG_SNMP_Write : ACG_SNMP_Read;
}

void TFSNMP_Trap_Access::Btn_CopyRowClick()
{
    currentView()->commitEditing();
    RuleGrid &grid = currentGrid();
    Copy_Grid_Row(grid, grid.Row);
    // After a copy exactly one flag is true. Copying on the read page and then pasting on the
    // write page hands Do_Copy_In_Write, now false, to Paste_Grid_Row.
    Do_Copy_In_Read = &grid == &readGrid;
    Do_Copy_In_Write = &grid == &writeGrid;
}

void TFSNMP_Trap_Access::Btn_PasteRowClick()
{
    currentView()->commitEditing();
    RuleGrid &grid = currentGrid();
    if (Paste_Grid_Row(grid, grid.Row, &grid == &readGrid ? Do_Copy_In_Read : Do_Copy_In_Write))
        Index_Row_Build(grid);
}

void TFSNMP_Trap_Access::Btn_InsRowClick()
{
    // An open cell editor would otherwise write its text into the moved row.
    currentView()->commitEditing();
    RuleGrid &grid = currentGrid();
    Insert_Grid_Row(grid.Row, grid, true);
    Index_Row_Build(grid);
}

void TFSNMP_Trap_Access::Btn_DelRowClick()
{
    currentView()->commitEditing();
    RuleGrid &grid = currentGrid();
    // The open cell was committed before this question, so answering No keeps the typed text and
    // gives up only the deletion.
    if (!Ask_Yes_No(S(1975) + QString::number(grid.Row)))
        return;
    Delete_Grid_Row(grid.Row, grid);
    Index_Row_Build(grid);
}

// Runs for edits on both pages, as makePage connects both views to it. Only column 1, the Enable
// column, matters; the row is not needed because the renumbering takes the whole grid.
void TFSNMP_Trap_Access::ACG_SNMP_ReadCheckBoxClick(RuleGrid &grid, int aCol, int aRow)
{
    Q_UNUSED(aRow);
    if (aCol == 1)
        Index_Row_Build(grid);
}

void TFSNMP_Trap_Access::Index_Row_Build(RuleGrid &grid)
{
    // The kt:: prefix is required: without it the name would find this member function first, and
    // the call would recurse without end.
    kt::Index_Row_Build(grid);
}
