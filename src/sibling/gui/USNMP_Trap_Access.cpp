#include "sibling/gui/USNMP_Trap_Access.h"

#include "core/UComon.h"
#include "editor/gui/RuleTableView.h"
#include "sibling/SnmpTrapFile.h"

#include <QLayout>
#include <QPushButton>

using namespace kt;

namespace
{

TableEditorConfig snmpConfig()
{
    using R = EditorButtonRole;
    EditorPage read{"ACG_SNMP_Read", "TS_SNMP_Read", 1908};
    read.hintSlots.assign(std::begin(kSnmpReadHintSlots), std::end(kSnmpReadHintSlots));
    EditorPage write{"ACG_SNMP_Write", "TS_SNMP_Write", 1909};
    write.hintSlots.assign(std::begin(kSnmpWriteHintSlots), std::end(kSnmpWriteHintSlots));

    TableEditorConfig c;
    c.objectName = "FSNMP_Trap_Access";
    c.size = QSize(1256, 337);
    c.titleHeight = 60;
    c.captionSlot = 1900;
    c.descSlot = 1901;
    c.pages = {read, write};
    // Right-aligned buttons, each with its hint.
    c.buttons = {{R::Ok, "Btn_OK", 1902, 1910},
                 {R::Cancel, "Btn_Cancel", 1903, 1911},
                 {R::DeleteRow, "Btn_DelRow", 1904, 1912},
                 {R::InsertRow, "Btn_InsRow", 1905, 1913},
                 {R::CopyRow, "Btn_CopyRow", 1906, 1914},
                 {R::PasteRow, "Btn_PasteRow", 1907, 1915}};
    c.strip.fromLeft = false;
    c.strip.height = 44;
    c.deleteQuestionSlot = 1975;
    c.insertEnables = true;
    c.file = &SNMP_Trap_File;
    // A showing never changes the page: the editor reopens where it was left.
    c.keepPage = true;
    return c;
}

} // namespace

TFSNMP_Trap_Access::TFSNMP_Trap_Access(QWidget *parent)
    : TableEditorWindow(snmpConfig(),
                        {std::make_shared<RuleGrid>(kSnmpRows + 1, snmpReadColumns()),
                         std::make_shared<RuleGrid>(kSnmpRows + 1, snmpWriteColumns())},
                        parent)
{
    for (int page = 0; page < pageCount(); ++page) {
        RuleTableView *grid = view(page);
        grid->setEnterJump(true);
        grid->setHeaderAutoSize(true);
        // The tables sit 2 pixels inside their pages.
        grid->parentWidget()->layout()->setContentsMargins(2, 2, 2, 2);
    }
    // Enter belongs to the grids (next cell), never to a default button.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    // A click (or space) in an Enable cell, and every row operation,
    // renumbers the enabled rows.
    connect(this, &TableEditorWindow::tableEdited, this, &TFSNMP_Trap_Access::Index_Row_Build);
    // The column titles are this editor's own texts.
    Set_Lang();
}

void TFSNMP_Trap_Access::applyOwnTexts()
{
    snmpSetHeaders(*pages().at(0), *pages().at(1));
}

void TFSNMP_Trap_Access::setPositionLists()
{
    auto numbers = [](int count) {
        QStringList out;
        out.reserve(count);
        for (int i = 0; i < count; ++i)
            out << QString::number(i);
        return out;
    };
    RuleGrid &readGrid = *pages().at(0);
    RuleGrid &writeGrid = *pages().at(1);
    if (readGrid.column(RD_Position).items.size() != NByte_IN)
        readGrid.column(RD_Position).items = numbers(NByte_IN);
    if (writeGrid.column(WR_Position).items.size() != NByte_OUT)
        writeGrid.column(WR_Position).items = numbers(NByte_OUT);
}

void TFSNMP_Trap_Access::prepareShow()
{
    NByte_IN = kSnmpPositions;
    NByte_OUT = kSnmpPositions;
    setPositionLists();
}

std::unique_ptr<TableFormat> TFSNMP_Trap_Access::makeFormat() const
{
    return snmpTrapFormat();
}

void TFSNMP_Trap_Access::Index_Row_Build()
{
    for (const std::shared_ptr<RuleGrid> &grid : pages())
        kt::Index_Row_Build(*grid);
}
