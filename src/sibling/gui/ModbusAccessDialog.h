#pragma once
// The window both Modbus access editors share: the table editor over two
// pages (read rules, write rules) with OK, Cancel, Delete Row, Insert Row,
// Copy Row and Paste Row; Insert Row opens an entirely empty row. The
// editors differ in their file format, their text slots and their sizes.
//
// Its own part: every showing resets both grids and gives the Position lists
// one entry per byte of the data areas; a click in the row-number column
// selects the whole row (the row buttons act on it).
//
// Test interface: the one of TableEditorWindow (object names PageControl1,
// TS_Modbus_Read, TS_Modbus_Write, ACG_Modbus_Read, ACG_Modbus_Write and the
// buttons; view(page), rowCopied(page), FormShow, Controllo_dati).

#include "editor/gui/TableEditorWindow.h"
#include "sibling/ModbusAccessRules.h"

namespace kt
{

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

// What makes one of the two editors.
struct ModbusDialogSetup {
    const char *objectName;
    QSize size;
    ModbusDialogSlots textSlots;
    // The global holding the file's full path, read at every showing and
    // every save.
    const QString *file;
    // The file's name in the project folder (known before a project is
    // open: the table's CSV entries depend on it).
    const char *fileName;
};

class ModbusAccessDialog : public TableEditorWindow
{
    Q_OBJECT
public:
    ModbusAccessDialog(const ModbusFileFormat &format, const ModbusDialogSetup &setup, QWidget *parent);

protected:
    std::unique_ptr<TableFormat> makeFormat() const override;
    void prepareShow() override;
    void applyOwnTexts() override;

private:
    // A click on cell (aCol, aRow) of a grid: in the row-number column the
    // whole row is selected.
    void ClickCell(RuleTableView *grid, int aRow, int aCol);

    const ModbusFileFormat &m_format;
    const char *m_fileName;
    int NByte_IN = kModbusNByteIn;
    int NByte_OUT = kModbusNByteOut;
};

} // namespace kt
