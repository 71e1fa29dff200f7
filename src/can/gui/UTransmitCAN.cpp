/*
 * Sets up the transmit rule editor on top of the shared table window. showingOptions is the one
 * source of the sending options: the constructor uses it for the first pages, prepareShow puts it
 * into m_options again, and makeFormat builds its format from that member.
 */
#include "can/gui/UTransmitCAN.h"

#include "core/UComon.h"
#include "editor/gui/RuleTableView.h"

namespace
{

kt::TableEditorConfig transmitConfig()
{
    using R = kt::EditorButtonRole;
    kt::EditorPage page{"ACG_CAN_Transmit"};
    page.headerSlots = kt::canSendHeaderSlots();
    // Slot 2163 takes sixth place although its number is out of sequence; the loop then adds
    // eleven slots, 17 in all.
    page.hintSlots = {2131, 2132, 2133, 2134, 2135, 2163};
    for (int slot = 2136; slot <= 2146; ++slot)
        page.hintSlots.push_back(slot);

    kt::TableEditorConfig c;
    c.objectName = "FTransmitCAN";
    c.size = QSize(1100, 337);
    c.captionSlot = 2100;
    c.descSlot = 2101;
    c.pages = {page};
    c.buttons = {{R::Ok, "Btn_OK", 2102, 2125},
                 {R::Cancel, "Btn_Cancel", 2103, 2126},
                 {R::DeleteRow, "Btn_DelRow", 2104, 2127},
                 {R::InsertRow, "Btn_InsRow", 2105, 2128},
                 {R::CopyRow, "Btn_CopyRow", 2106, 2129},
                 {R::PasteRow, "Btn_PasteRow", 2107, 2130}};
    c.deleteQuestionSlot = 2161;
    c.file = &CAN_Send_Frames_File;
    return c;
}

kt::CanSendOptions showingOptions()
{
    kt::CanSendOptions o;
    o.Hard_Type = 1;
    o.CAN_Type = 0;
    o.Send_Type = 0;
    o.Send_Time = 0;
    o.MAX_Byte = kt::kCanSendMaxByte;
    return o;
}

} // namespace

// Calls showingOptions twice because the base is built before m_options and cannot read it yet.
TFTransmitCAN::TFTransmitCAN(QWidget *parent)
    : kt::TableEditorWindow(transmitConfig(), kt::canSendFormat(showingOptions())->makePages(), parent),
      m_options(showingOptions())
{
    setModal(true);
    kt::RuleTableView *v = view(0);
    v->setRowHeight(22);
    // Enter and the header double click are left to the table's own handling.
    v->setEnterJump(false);
    v->setHeaderAutoSize(false);
    m_byteListsFor = m_options.MAX_Byte;
}

void TFTransmitCAN::prepareShow()
{
    m_options = showingOptions();
    // The lists are refilled only when the limit differs from the one they were last built for.
    if (m_byteListsFor != m_options.MAX_Byte) {
        kt::setCanByteItems(*pages().at(0), kt::Send_Byte1, m_options.MAX_Byte);
        m_byteListsFor = m_options.MAX_Byte;
    }
}

std::unique_ptr<kt::TableFormat> TFTransmitCAN::makeFormat() const
{
    return kt::canSendFormat(m_options);
}
