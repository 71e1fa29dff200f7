/*
 * Edits Modbus read and write rules on two tab pages, with the file format, the text slots and the
 * file path given by the creator. When the program shows the dialog, FormShow resets both grids,
 * sets the data sizes and loads the file; if that fails, showEvent has the dialog closed.
 * saveAndClose commits open cells, checks and saves both pages, then accepts. Loading, checking
 * and saving each ask format() for the format, so they work with the same sizes.
 */
#include "sibling/gui/ModbusAccessDialog.h"

#include "core/gui/EditorChrome.h"
#include "core/Messages.h"
#include "core/UComon.h"
#include "editor/gui/RuleTableView.h"
#include "editor/gui/TableEditorCycle.h"
#include "lang/ULanguage.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kt
{

namespace
{

// The view becomes a child of the page, so the page deletes it. Only this function's copy of the
// pointer is moved; the dialog keeps its own.
RuleTableView *makeGridView(std::shared_ptr<RuleGrid> grid, QWidget *page, const QString &name)
{
    auto *view = new RuleTableView(std::move(grid), page);
    view->setObjectName(name);
    auto *lay = new QVBoxLayout(page);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(view);
    return view;
}

} // namespace

// Only a pointer to the path is kept, so the string has to outlive the dialog; a changed path
// takes effect at the next load or save. The constructor does not call applyTexts, and until that
// runs the tabs have no captions.
ModbusAccessDialog::ModbusAccessDialog(const ModbusFileFormat &format, const QString *file,
                                       const ModbusDialogSlots &textSlots, QWidget *parent)
    : QDialog(parent), m_readGrid(std::make_shared<RuleGrid>(makeModbusGrid(format.read, kModbusNByteIn))),
      m_writeGrid(std::make_shared<RuleGrid>(makeModbusGrid(format.write, kModbusNByteOut))), readGrid(*m_readGrid),
      writeGrid(*m_writeGrid), m_format(format), m_file(file), m_slots(textSlots)
{
    applyWindowLook(this);
    setSizeGripEnabled(true);

    const TitlePanel title = makeTitlePanel(this, 69);
    L_SW_Code = title.L_SW_Code;
    L_SW_Code->setText(SW_Code);
    L_SW_Desc = title.L_SW_Desc;

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TS_Modbus_Read = new QWidget(PageControl1);
    TS_Modbus_Read->setObjectName(QStringLiteral("TS_Modbus_Read"));
    TS_Modbus_Write = new QWidget(PageControl1);
    TS_Modbus_Write->setObjectName(QStringLiteral("TS_Modbus_Write"));
    ACG_Modbus_Read = makeGridView(m_readGrid, TS_Modbus_Read, QStringLiteral("ACG_Modbus_Read"));
    ACG_Modbus_Write = makeGridView(m_writeGrid, TS_Modbus_Write, QStringLiteral("ACG_Modbus_Write"));
    PageControl1->addTab(TS_Modbus_Read, QString());
    PageControl1->addTab(TS_Modbus_Write, QString());

    // Buttons of 110 x 28 from the left: OK, Cancel, Delete Row, Insert Row,
    // Copy Row, Paste Row.
    QFrame *strip = makeLeftButtonStrip(this,
                                        {{Btn_OK, "Btn_OK"},
                                         {Btn_Cancel, "Btn_Cancel"},
                                         {Btn_DelRow, "Btn_DelRow"},
                                         {Btn_InsRow, "Btn_InsRow"},
                                         {Btn_CopyRow, "Btn_CopyRow"},
                                         {Btn_PasteRow, "Btn_PasteRow"}},
                                        QSize(110, 28), 40, 6);
    // These captions remain when the copyRow or pasteRow slot is 0, because applyTexts then leaves
    // the button alone.
    Btn_CopyRow->setText(QStringLiteral("Copy Row"));
    Btn_PasteRow->setText(QStringLiteral("Paste Row"));

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(title.panel);
    lay->addWidget(PageControl1, 1);
    lay->addWidget(strip);

    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_DelRow, &QPushButton::clicked, this, &ModbusAccessDialog::Btn_DelRowClick);
    connect(Btn_CopyRow, &QPushButton::clicked, this, &ModbusAccessDialog::Btn_CopyRowClick);
    connect(Btn_PasteRow, &QPushButton::clicked, this, &ModbusAccessDialog::Btn_PasteRowClick);
    // Header sections count from 0 and grid rows from 1, so pressing section 2 calls ClickCell
    // with row 3. The 0 passed as column stands for the row-number column.
    for (RuleTableView *view : {ACG_Modbus_Read, ACG_Modbus_Write}) {
        connect(view->verticalHeader(), &QHeaderView::sectionPressed, this,
                [this, view](int section) { ClickCell(view, section + 1, 0); });
    }
}

void ModbusAccessDialog::applyTexts()
{
    setWindowTitle(S(m_slots.title));
    L_SW_Desc->setText(S(m_slots.header));
    Btn_OK->setText(S(m_slots.ok));
    Btn_Cancel->setText(S(m_slots.cancel));
    Btn_DelRow->setText(S(m_slots.delRow));
    Btn_InsRow->setText(S(m_slots.insRow));
    if (m_slots.copyRow)
        Btn_CopyRow->setText(S(m_slots.copyRow));
    if (m_slots.pasteRow)
        Btn_PasteRow->setText(S(m_slots.pasteRow));
    PageControl1->setTabText(0, S(m_slots.readPage));
    PageControl1->setTabText(1, S(m_slots.writePage));
    applyModbusTitles(readGrid, m_format.read);
    applyModbusTitles(writeGrid, m_format.write);
}

bool ModbusAccessDialog::FormShow()
{
    resetModbusGrid(readGrid);
    resetModbusGrid(writeGrid);
    PageControl1->setCurrentIndex(0);
    // The sizes must be set before the Position lists are filled and before format() is called,
    // because both take them from these members.
    NByte_IN = kModbusNByteIn;
    NByte_OUT = kModbusNByteOut;
    setModbusPositionItems(readGrid, m_format.read, NByte_IN);
    setModbusPositionItems(writeGrid, m_format.write, NByte_OUT);
    // Copies made in an earlier showing are forgotten.
    Do_Copy_In_Read = false;
    Do_Copy_In_Write = false;
    // Too many rules: the first ones of each table are there to work on,
    // and the user is told that OK keeps only those.
    TablePages shown = pages();
    return loadTablePages(*format(), *m_file, shown);
}

void ModbusAccessDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Events sent by the window system, such as restoring a minimised window, must not reach
    // FormShow: it would reset the grids and lose unsaved edits.
    if (event->spontaneous())
        return;
    // The faulty file stays as it is: the tables keep what was loaded, but
    // the editor closes instead of offering them to an OK.
    if (!FormShow())
        rejectWhenShown(this);
}

// Builds a new format object at each call. It is given the bare file name, while load and save get
// the full path. Callers pass *format() straight into a call, where the temporary lives until the
// full expression ends, so no reference to it may be kept longer.
std::unique_ptr<TableFormat> ModbusAccessDialog::format() const
{
    return modbusAccessFormat(m_format, QFileInfo(*m_file).fileName(), NByte_IN, NByte_OUT);
}

bool ModbusAccessDialog::Controllo_dati()
{
    return checkTablePages(*format(), pages());
}

// Both views are committed, not just the visible one, since both pages are checked and saved. A
// failed check stops before the file is written, and a failed save leaves the dialog open with its
// edits.
void ModbusAccessDialog::saveAndClose()
{
    // A cell still being edited counts as typed.
    ACG_Modbus_Read->commitEditing();
    ACG_Modbus_Write->commitEditing();
    if (!Controllo_dati())
        return;
    if (!saveTablePages(*format(), *m_file, pages()))
        return;
    accept();
}

// Index 1 is the write page because the constructor adds it second. currentView has to decide in
// the same way: the row handlers take the grid from here and the row number from there.
RuleGrid &ModbusAccessDialog::currentGrid()
{
    return PageControl1->currentIndex() == 1 ? writeGrid : readGrid;
}

RuleTableView *ModbusAccessDialog::currentView() const
{
    return PageControl1->currentIndex() == 1 ? ACG_Modbus_Write : ACG_Modbus_Read;
}

void ModbusAccessDialog::ClickCell(RuleTableView *grid, int aRow, int aCol)
{
    if (aCol != 0 || aRow < 1 || !grid || !grid->ruleModel())
        return;
    RuleTableModel *model = grid->ruleModel();
    RuleGrid &g = model->grid();
    // RowCount includes row 0, which is not a data row. With a RowCount of 5 the rows 1 to 4 pass,
    // and they become model rows 0 to 3 below.
    if (aRow >= g.RowCount())
        return;
    // The current cell moves to the clicked row (same column), and the whole
    // row becomes the selection; the row operations act on that row.
    grid->setCurrentCell(grid->currentCell().col, aRow);
    const QModelIndex first = model->index(aRow - 1, 0);
    const QModelIndex last = model->index(aRow - 1, model->columnCount() - 1);
    // Comes after the move of the current cell, so that whatever that move selected is replaced by
    // the whole row.
    grid->selectionModel()->select(QItemSelection(first, last), QItemSelectionModel::ClearAndSelect);
}

void ModbusAccessDialog::Btn_DelRowClick()
{
    RuleGrid &grid = currentGrid();
    // The row is read once, before the question, so the number shown to the user is the row that
    // gets deleted.
    const int row = currentView()->currentCell().row;
    if (askYesNo(S(m_slots.deleteQuestion) + QString::number(row)))
        Delete_Grid_Row(row, grid);
}

void ModbusAccessDialog::insertEmptyRow()
{
    RuleGrid &grid = currentGrid();
    // The current cell of the visible page decides where the row goes in.
    Insert_Grid_Row(currentView()->currentCell().row, grid, false);
}

void ModbusAccessDialog::Btn_CopyRowClick()
{
    RuleGrid &grid = currentGrid();
    Copy_Grid_Row(grid, currentView()->currentCell().row);
    // Comparing addresses tells which table the row came from. The other flag is cleared, so only
    // the latest copy counts.
    const bool read = &grid == &readGrid;
    Do_Copy_In_Read = read;
    Do_Copy_In_Write = !read;
}

void ModbusAccessDialog::Btn_PasteRowClick()
{
    RuleGrid &grid = currentGrid();
    // The flag passed on is that of the visible table: after a copy on the read page, a paste on
    // the write page passes false.
    Paste_Grid_Row(grid, currentView()->currentCell().row, &grid == &readGrid ? Do_Copy_In_Read : Do_Copy_In_Write);
}

} // namespace kt
