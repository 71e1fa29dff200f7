#pragma once
// The SNMP trap editor: the objects of SNMP_Trap.xml in two rule grids of
// 256 rows, "SNMP Read" (objects managers read, also sent as traps) and
// "SNMP Write" (objects managers may set). Column 0 numbers the enabled rows,
// which is each object's index in the generated MIB.
//
// Cycle: every showing reloads both grids from the file (the rows of a new
// project when there is none) and clears the copy flags; OK validates and
// rewrites the whole file; Cancel and the close box write nothing.

#include "editor/RuleGrid.h"
#include "editor/TableFormat.h"

#include <QDialog>

#include <QStringList>
#include <memory>

class QLabel;
class QPushButton;
class QTabWidget;

namespace kt
{
class RuleTableView;
}

class TFSNMP_Trap_Access final : public QDialog
{
    Q_OBJECT
public:
    explicit TFSNMP_Trap_Access(QWidget *parent = nullptr);

    void Set_Lang();
    // Rebuilds both grids from SNMP_Trap_File.
    void FormShow();
    // Shows the first error and returns false, or returns true.
    bool Controllo_dati();

    // Test interface. Controls are reached through their object names
    // (PageControl1, TS_SNMP_Read, TS_SNMP_Write, the grids ACG_SNMP_Read and
    // ACG_SNMP_Write with their cells through their models, the buttons).
    // A row was copied on page `page` (0 read, 1 write) since the showing.
    bool rowCopied(int page) const { return page == 0 ? Do_Copy_In_Read : Do_Copy_In_Write; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    // Sets the Position lists of both grids to NByte_IN / NByte_OUT entries.
    void setPositionLists();
    // Validates; on success writes the file and closes with OK.
    void Btn_OKClick();
    void Btn_CancelClick();
    // Row operations on the grid of the page shown.
    void Btn_CopyRowClick();
    void Btn_PasteRowClick();
    void Btn_InsRowClick();
    void Btn_DelRowClick();
    // A change in an Enable cell renumbers that grid's enabled rows.
    void ACG_SNMP_ReadCheckBoxClick(kt::RuleGrid &grid, int aCol, int aRow);
    void Index_Row_Build(kt::RuleGrid &grid);

    // The grid (and its view) of the page shown.
    kt::RuleGrid &currentGrid();
    kt::TablePages pages() const { return {m_readGrid, m_writeGrid}; }
    kt::RuleTableView *currentView() const;

    // The grids' cells, shared with their views.
    std::shared_ptr<kt::RuleGrid> m_readGrid;
    std::shared_ptr<kt::RuleGrid> m_writeGrid;
    kt::RuleGrid &readGrid;
    kt::RuleGrid &writeGrid;
    QStringList Hint_SNMP_Read;
    QStringList Hint_SNMP_Write;
    int NByte_IN = 0;
    int NByte_OUT = 0;
    bool Do_Copy_In_Read = false;
    bool Do_Copy_In_Write = false;
    QStringList SL_Check_Desc;

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *TS_SNMP_Read = nullptr;
    QWidget *TS_SNMP_Write = nullptr;
    kt::RuleTableView *ACG_SNMP_Read = nullptr;
    kt::RuleTableView *ACG_SNMP_Write = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;
    QPushButton *Btn_DelRow = nullptr;
    QPushButton *Btn_InsRow = nullptr;
    QPushButton *Btn_CopyRow = nullptr;
    QPushButton *Btn_PasteRow = nullptr;
};
