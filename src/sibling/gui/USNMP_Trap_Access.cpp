/*
 * Edits the SNMP trap rules of one file in two grids, read and write, each on its own tab. A
 * showing by the program resets the copy marks and loads the file into the grids; if the load is
 * reported as failed, the dialog closes again. The row buttons work on the tab in front: they
 * commit an open cell editor, act on the current row and renumber the grid after a change. OK
 * commits both views, checks, saves and closes, and stops at the first step that fails.
 */
#include "sibling/gui/USNMP_Trap_Access.h"

#include "core/gui/EditorChrome.h"
#include "core/Messages.h"
#include "core/UComon.h"
#include "editor/gui/RuleTableModel.h"
#include "editor/gui/RuleTableView.h"
#include "editor/gui/TableEditorCycle.h"
#include "lang/ULanguage.h"
#include "sibling/SnmpTrapFile.h"

#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace kt;

// readGrid and writeGrid are references to the grids held by the two shared pointers, so these
// pointers must not be given other grids later. Members are initialised in the order of their
// declaration, which means the pointers have to be declared before the references.
TFSNMP_Trap_Access::TFSNMP_Trap_Access(QWidget *parent)
    : QDialog(parent), m_readGrid(std::make_shared<RuleGrid>(kSnmpRows + 1, snmpReadColumns())),
      m_writeGrid(std::make_shared<RuleGrid>(kSnmpRows + 1, snmpWriteColumns())), readGrid(*m_readGrid),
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
    // Builds one tab and returns its page; the view comes back through the reference parameter.
    // The click handler holds the grid as a raw pointer, which stays valid because the dialog
    // keeps the shared pointer.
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
    for (const auto &[button, slot] : buttons) {
        button->setText(S(slot));
        // The tooltip of a button lies eight slots after its caption: 1902 and 1910 for OK, 1907
        // and 1915 for Paste Row. A new caption slot has to keep this distance.
        button->setToolTip(S(slot + 8));
    }
    PageControl1->setTabText(0, S(1908));
    PageControl1->setTabText(1, S(1909));
    snmpSetHeaders(readGrid, writeGrid);
    Hint_SNMP_Read = snmpReadHints();
    Hint_SNMP_Write = snmpWriteHints();
    ACG_SNMP_Read->setHeaderHints(Hint_SNMP_Read);
    ACG_SNMP_Write->setHeaderHints(Hint_SNMP_Write);
}

void TFSNMP_Trap_Access::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window restored by the window system also gets a show event; loading again then would drop
    // edits not yet saved.
    if (!event->spontaneous())
        FormShow();
}

// Offers the positions 0 to count - 1, so a count of 4 gives "0", "1", "2" and "3". The texts
// depend on the count alone, so a list of the right size is left as it is. NByte_IN and NByte_OUT
// must be set before the call.
void TFSNMP_Trap_Access::setPositionLists()
{
    auto numbers = [](int count) {
        QStringList out;
        out.reserve(count);
        for (int i = 0; i < count; ++i)
            out << QString::number(i);
        return out;
    };
    if (readGrid.column(RD_Position).items.size() != NByte_IN)
        readGrid.column(RD_Position).items = numbers(NByte_IN);
    if (writeGrid.column(WR_Position).items.size() != NByte_OUT)
        writeGrid.column(WR_Position).items = numbers(NByte_OUT);
}

void TFSNMP_Trap_Access::FormShow()
{
    NByte_IN = kSnmpPositions;
    NByte_OUT = kSnmpPositions;
    setPositionLists();
    // Rows copied in an earlier showing do not count as copied in this one.
    Do_Copy_In_Read = false;
    Do_Copy_In_Write = false;
    TablePages shown = pages();
    const TableResult loaded = snmpTrapFormat()->load(SNMP_Trap_File, shown);
    if (loaded.failed()) {
        // An unreadable file is never overwritten from an empty table: the
        // error is shown and the editor closes without touching it.
        snmpClearGrid(readGrid);
        snmpClearGrid(writeGrid);
    } else {
        ACG_SNMP_Read->setCurrentCell(1, 1);
        ACG_SNMP_Write->setCurrentCell(1, 1);
    }
    // Rows beyond the tables are told as a warning.
    if (!reportTableLoad(loaded))
        rejectWhenShown(this);
}

bool TFSNMP_Trap_Access::Controllo_dati()
{
    // The result is the text of the first error found, so the user is shown one error at a time;
    // an empty text means that both grids passed.
    const QString error = snmpFirstError(readGrid, writeGrid, &SL_Check_Desc);
    if (error.isEmpty())
        return true;
    showError(error);
    return false;
}

// Both views are committed, not just the one in front, because both grids are checked and saved.
// When the check or the save fails, the method returns before accept() and the dialog stays open
// with the entries.
void TFSNMP_Trap_Access::Btn_OKClick()
{
    // A cell still being edited counts as typed.
    ACG_SNMP_Read->commitEditing();
    ACG_SNMP_Write->commitEditing();
    if (!Controllo_dati())
        return;
    if (!saveTablePages(*snmpTrapFormat(), SNMP_Trap_File, pages()))
        return;
    accept();
}

void TFSNMP_Trap_Access::Btn_CancelClick()
{
    reject();
}

// Index 1 means the write grid and any other index the read grid. currentView must decide in the
// same way, because the row buttons take the row from the view and apply it to this grid.
RuleGrid &TFSNMP_Trap_Access::currentGrid()
{
    return PageControl1->currentIndex() == 1 ? writeGrid : readGrid;
}

RuleTableView *TFSNMP_Trap_Access::currentView() const
{
    return PageControl1->currentIndex() == 1 ? ACG_SNMP_Write : ACG_SNMP_Read;
}

// Committing first lets the copy include text still being typed. Afterwards just one mark is set:
// a copy on the read tab makes Do_Copy_In_Read true and Do_Copy_In_Write false, as the two grids
// have their own sets of columns.
void TFSNMP_Trap_Access::Btn_CopyRowClick()
{
    currentView()->commitEditing();
    RuleGrid &grid = currentGrid();
    Copy_Grid_Row(grid, currentView()->currentCell().row);
    Do_Copy_In_Read = &grid == &readGrid;
    Do_Copy_In_Write = &grid == &writeGrid;
}

void TFSNMP_Trap_Access::Btn_PasteRowClick()
{
    currentView()->commitEditing();
    RuleGrid &grid = currentGrid();
    // The mark passed is that of the grid in front, and the grid is renumbered only when
    // Paste_Grid_Row returns true.
    if (Paste_Grid_Row(grid, currentView()->currentCell().row, &grid == &readGrid ? Do_Copy_In_Read : Do_Copy_In_Write))
        Index_Row_Build(grid);
}

void TFSNMP_Trap_Access::Btn_InsRowClick()
{
    // An open cell editor would otherwise write its text into the moved row.
    currentView()->commitEditing();
    RuleGrid &grid = currentGrid();
    Insert_Grid_Row(currentView()->currentCell().row, grid, true);
    Index_Row_Build(grid);
}

void TFSNMP_Trap_Access::Btn_DelRowClick()
{
    currentView()->commitEditing();
    RuleGrid &grid = currentGrid();
    // The question ends with the number of the current row, for example 7. Declining leaves the
    // rows and their numbering unchanged.
    if (!askYesNo(S(1975) + QString::number(currentView()->currentCell().row)))
        return;
    Delete_Grid_Row(currentView()->currentCell().row, grid);
    Index_Row_Build(grid);
}

// Serves both grids, whichever one the connection passes in. Only column 1, the Enable column,
// affects the numbering; the row is not needed because the whole grid is renumbered.
void TFSNMP_Trap_Access::ACG_SNMP_ReadCheckBoxClick(RuleGrid &grid, int aCol, int aRow)
{
    Q_UNUSED(aRow);
    if (aCol == 1)
        Index_Row_Build(grid);
}

void TFSNMP_Trap_Access::Index_Row_Build(RuleGrid &grid)
{
    // Without the kt:: the call would find this member function and recurse without end, in spite
    // of the using directive above.
    kt::Index_Row_Build(grid);
}
