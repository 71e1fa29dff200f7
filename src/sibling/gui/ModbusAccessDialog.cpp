/*
 * Builds the shared two-page Modbus rule editor out of a file format and a setup record. The
 * constructor gives the base window its configuration and two new grids, wires the row-number
 * clicks and then applies the texts. Each showing resets the grids and the byte counts, and
 * makeFormat hands those same counts to the file format. Page 0 holds the read rules and page 1
 * the write rules, so configuration, grids and titles must keep that order.
 */
#include "sibling/gui/ModbusAccessDialog.h"

#include "editor/gui/RuleTableView.h"

#include <QHeaderView>
#include <QItemSelectionModel>

namespace kt
{

namespace
{

TableEditorConfig modbusConfig(const ModbusDialogSetup &setup)
{
    using R = EditorButtonRole;
    const ModbusDialogSlots &t = setup.textSlots;
    TableEditorConfig c;
    c.objectName = setup.objectName;
    c.size = setup.size;
    c.titleHeight = 69;
    c.captionSlot = t.title;
    c.descSlot = t.header;
    c.pages = {EditorPage{"ACG_Modbus_Read", "TS_Modbus_Read", t.readPage},
               EditorPage{"ACG_Modbus_Write", "TS_Modbus_Write", t.writePage}};
    // Buttons of 110 x 28 from the left.
    c.buttons = {{R::Ok, "Btn_OK", t.ok},
                 {R::Cancel, "Btn_Cancel", t.cancel},
                 {R::DeleteRow, "Btn_DelRow", t.delRow},
                 {R::InsertRow, "Btn_InsRow", t.insRow},
                 {R::CopyRow, "Btn_CopyRow", t.copyRow, 0, "Copy Row"},
                 {R::PasteRow, "Btn_PasteRow", t.pasteRow, 0, "Paste Row"}};
    c.strip.fromLeft = true;
    c.strip.buttonSize = QSize(110, 28);
    c.strip.height = 40;
    c.strip.spacing = 6;
    c.deleteQuestionSlot = t.deleteQuestion;
    c.insertEnables = false;
    c.file = setup.file;
    return c;
}

TablePages modbusPages(const ModbusFileFormat &format)
{
    return {std::make_shared<RuleGrid>(makeModbusGrid(format.read, kModbusNByteIn)),
            std::make_shared<RuleGrid>(makeModbusGrid(format.write, kModbusNByteOut))};
}

} // namespace

// m_format is a reference and m_fileName a bare pointer, so the format object and the name must
// outlive the dialog.
ModbusAccessDialog::ModbusAccessDialog(const ModbusFileFormat &format, const ModbusDialogSetup &setup, QWidget *parent)
    : TableEditorWindow(modbusConfig(setup), modbusPages(format), parent), m_format(format), m_fileName(setup.fileName)
{
    for (int page = 0; page < pageCount(); ++page) {
        RuleTableView *grid = view(page);
        // Header sections count from 0 while grid row 0 holds the titles, so pressing section 0
        // selects grid row 1.
        connect(grid->verticalHeader(), &QHeaderView::sectionPressed, this,
                [this, grid](int section) { ClickCell(grid, section + 1, 0); });
    }
    // The column titles are this editor's own texts.
    Set_Lang();
}

// A virtual call made while the base constructor runs cannot reach this override, so the
// constructor calls Set_Lang in its own body.
void ModbusAccessDialog::applyOwnTexts()
{
    applyModbusTitles(*pages().at(0), m_format.read);
    applyModbusTitles(*pages().at(1), m_format.write);
}

void ModbusAccessDialog::prepareShow()
{
    RuleGrid &readGrid = *pages().at(0);
    RuleGrid &writeGrid = *pages().at(1);
    resetModbusGrid(readGrid);
    resetModbusGrid(writeGrid);
    tabs()->setCurrentIndex(0);
    // Set before the Position lists are filled, because the lists are built from these counts.
    NByte_IN = kModbusNByteIn;
    NByte_OUT = kModbusNByteOut;
    setModbusPositionItems(readGrid, m_format.read, NByte_IN);
    setModbusPositionItems(writeGrid, m_format.write, NByte_OUT);
}

std::unique_ptr<TableFormat> ModbusAccessDialog::makeFormat() const
{
    // The file's name is fixed; the path follows the project opened.
    return modbusAccessFormat(m_format, QString::fromLatin1(m_fileName), NByte_IN, NByte_OUT);
}

void ModbusAccessDialog::ClickCell(RuleTableView *grid, int aRow, int aCol)
{
    if (aCol != 0 || aRow < 1 || !grid || !grid->ruleModel())
        return;
    RuleTableModel *model = grid->ruleModel();
    // RowCount includes the title row: in a grid of 513 rows, row 512 passes and row 513 is
    // refused.
    if (aRow >= model->grid().RowCount())
        return;
    // The current cell moves to the clicked row (same column), and the whole
    // row becomes the selection; the row operations act on that row.
    grid->setCurrentCell(grid->currentCell().col, aRow);
    // The model has no title row, so grid row 5 is model row 4. Selecting comes last, so that
    // ClearAndSelect replaces whatever selection the cell move left.
    const QModelIndex first = model->index(aRow - 1, 0);
    const QModelIndex last = model->index(aRow - 1, model->columnCount() - 1);
    grid->selectionModel()->select(QItemSelection(first, last), QItemSelectionModel::ClearAndSelect);
}

} // namespace kt
