/*
 * Sets up the receive rule editor on top of the shared table window. receiveConfig names the
 * texts, buttons and file, and the constructor hands it to the base together with pages made by
 * the format. makeFormat builds its format from the byte limit that prepareShow last set.
 */
#include "can/gui/UReceiveCAN.h"

#include "can/CanFrameFiles.h"
#include "core/UComon.h"
#include "editor/gui/RuleTableView.h"

namespace
{

kt::TableEditorConfig receiveConfig()
{
    using R = kt::EditorButtonRole;
    kt::EditorPage page{"ACG_CAN_Receive"};
    page.headerSlots = kt::canRecHeaderSlots();
    // Slot 2033 belongs to this window but names no column.
    page.hintSlots = {2029, 2030, 2031, 2032};
    // Ten more slots after the four above, 14 hints in all.
    for (int slot = 2034; slot <= 2043; ++slot)
        page.hintSlots.push_back(slot);

    kt::TableEditorConfig c;
    c.objectName = "FReceiveCAN";
    c.size = QSize(1010, 337);
    c.captionSlot = 2000;
    c.descSlot = 2001;
    c.pages = {page};
    c.buttons = {{R::Ok, "Btn_OK", 2002, 2023},
                 {R::Cancel, "Btn_Cancel", 2003, 2024},
                 {R::DeleteRow, "Btn_DelRow", 2004, 2025},
                 {R::InsertRow, "Btn_InsRow", 2005, 2026},
                 {R::CopyRow, "Btn_CopyRow", 2006, 2027},
                 {R::PasteRow, "Btn_PasteRow", 2007, 2028}};
    c.deleteQuestionSlot = 2058;
    c.file = &CAN_Rec_Frames_File;
    return c;
}

} // namespace

// The base is built before m_maxByte exists, so the format gets the constant, not the member.
TFReceiveCAN::TFReceiveCAN(QWidget *parent)
    : kt::TableEditorWindow(receiveConfig(), kt::canRecFormat(kt::kCanRecMaxByte)->makePages(), parent),
      m_maxByte(kt::kCanRecMaxByte)
{
    setModal(true);
    kt::RuleTableView *v = view(0);
    v->setRowHeight(22);
    // Enter and the header double click are left to the table's own handling.
    v->setEnterJump(false);
    v->setHeaderAutoSize(false);
    // The pages were made with this limit, so prepareShow need not refill the lists until it
    // changes.
    m_byteListsFor = m_maxByte;
}

void TFReceiveCAN::prepareShow()
{
    m_maxByte = kt::kCanRecMaxByte;
    if (m_byteListsFor != m_maxByte) {
        kt::setCanByteItems(*pages().at(0), kt::Rec_Byte1, m_maxByte);
        m_byteListsFor = m_maxByte;
    }
}

std::unique_ptr<kt::TableFormat> TFReceiveCAN::makeFormat() const
{
    return kt::canRecFormat(m_maxByte);
}
