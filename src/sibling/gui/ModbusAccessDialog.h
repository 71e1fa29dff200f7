#pragma once
// The window both Modbus access editors share: a header strip, two pages
// (read rules, write rules) with one rule grid each, and a button strip with
// OK, Cancel, Delete Row, Insert Row, Copy Row and Paste Row. The editors
// differ in their file format, their text slots and their sizes; each is a
// small subclass that names its own handlers.
//
// Cycle: every showing resets both grids, shows the read page, sets the data
// area sizes and Position lists, loads the file and clears the copy flags
// (a file that cannot be loaded is reported and the editor closes); OK
// validates and rewrites the whole file; Cancel and the close box write
// nothing.

#include "editor/RuleGrid.h"
#include "sibling/ModbusAccessRules.h"

#include <QDialog>

#include <memory>

class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;

namespace kt
{

class RuleTableView;

// UiStrings slots of an editor's own texts; 0 = the caption stays as designed.
struct ModbusDialogSlots {
    int title;
    int header;
    int ok;
    int cancel;
    int delRow;
    int insRow;
    int copyRow;
    int pasteRow;
    int readPage;
    int writePage;
    int deleteQuestion; // "Are you sure to delete the Row number "
};

class ModbusAccessDialog : public QDialog
{
    Q_OBJECT
public:
    // `file` points at the global holding the file's full path, read at
    // every showing and every save.
    ModbusAccessDialog(const ModbusFileFormat &format, const QString *file, const ModbusDialogSlots &textSlots,
                       QWidget *parent);

    // Rebuilds both tables from the file (see above). A file that cannot be
    // loaded is reported; the tables keep what was loaded so far and the
    // result is false (the window then closes without writing).
    bool FormShow();
    // Validates both tables; shows the first error and returns false.
    bool Controllo_dati();

    // Test interface. Everything else is reached through the object names:
    // PageControl1 with its pages, the grids ACG_Modbus_Read and
    // ACG_Modbus_Write (their cells through their models), the buttons of
    // the strip and the title labels.
    // A row was copied on page `page` (0 read, 1 write) since the showing,
    // so Paste Row there may write it.
    bool rowCopied(int page) const { return page == 0 ? Do_Copy_In_Read : Do_Copy_In_Write; }

protected:
    // The texts of this window from UiStrings.
    void applyTexts();
    // OK: validate, rewrite the file, close with OK. The file is left as it
    // was when validation or the write fails; the editor then stays open.
    void saveAndClose();
    // Insert Row: opens an entirely empty row (Enable included) at the
    // current row of the page shown.
    void insertEmptyRow();
    // The buttons each editor connects to its own handlers.
    QPushButton *okButton() const { return Btn_OK; }
    QPushButton *insertRowButton() const { return Btn_InsRow; }

    void showEvent(QShowEvent *event) override;

private:
    // A click on cell (aCol, aRow) of a grid: in the row-number column the
    // whole row is selected.
    void ClickCell(RuleTableView *grid, int aRow, int aCol);

    void Btn_DelRowClick();
    void Btn_CopyRowClick();
    void Btn_PasteRowClick();

    // The grid of the page shown.
    RuleGrid &currentGrid();
    RuleTableView *currentView() const;

    // The file's format for the data areas of this showing, and its pages.
    std::unique_ptr<TableFormat> format() const;
    TablePages pages() const { return {m_readGrid, m_writeGrid}; }

    // The grids' cells, shared with their views.
    std::shared_ptr<RuleGrid> m_readGrid;
    std::shared_ptr<RuleGrid> m_writeGrid;
    RuleGrid &readGrid;
    RuleGrid &writeGrid;

    int NByte_IN = kModbusNByteIn;
    int NByte_OUT = kModbusNByteOut;
    bool Do_Copy_In_Read = false;
    bool Do_Copy_In_Write = false;

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *TS_Modbus_Read = nullptr;
    QWidget *TS_Modbus_Write = nullptr;
    RuleTableView *ACG_Modbus_Read = nullptr;
    RuleTableView *ACG_Modbus_Write = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;
    QPushButton *Btn_DelRow = nullptr;
    QPushButton *Btn_InsRow = nullptr;
    QPushButton *Btn_CopyRow = nullptr;
    QPushButton *Btn_PasteRow = nullptr;

    const ModbusFileFormat &m_format;
    const QString *m_file;
    ModbusDialogSlots m_slots;
};

} // namespace kt
