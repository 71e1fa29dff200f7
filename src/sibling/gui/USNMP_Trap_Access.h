#pragma once
// The SNMP trap editor: the objects of SNMP_Trap.xml in two rule grids of
// 256 rows, "SNMP Read" (objects managers read, also sent as traps) and
// "SNMP Write" (objects managers may set), on the table editor.
//
// Its own part: column 0 numbers the enabled rows, which is each object's
// index in the generated MIB, renumbered after every change of cells; every
// showing gives the Position lists one entry per byte of the data areas and
// starts from the rows of a new project when there is no file; Enter jump
// and header auto-size are on in both grids. The MIB export is its own
// window step (USNMP_MIB_Export).
//
// Test interface: the one of TableEditorWindow (object names PageControl1,
// TS_SNMP_Read, TS_SNMP_Write, ACG_SNMP_Read, ACG_SNMP_Write and the
// buttons; view(page), rowCopied(page), FormShow, Controllo_dati).

#include "editor/gui/TableEditorWindow.h"

class TFSNMP_Trap_Access final : public kt::TableEditorWindow
{
    Q_OBJECT
public:
    explicit TFSNMP_Trap_Access(QWidget *parent = nullptr);

protected:
    std::unique_ptr<kt::TableFormat> makeFormat() const override;
    void prepareShow() override;
    void applyOwnTexts() override;

private:
    // Sets the Position lists of both grids to NByte_IN / NByte_OUT entries.
    void setPositionLists();
    // Numbers the enabled rows of both grids.
    void Index_Row_Build();

    int NByte_IN = 0;
    int NByte_OUT = 0;
};
