#include "can/gui/UReceiveCAN.h"

#include "core/UComon.h"

namespace
{

kt::CanDialogLayout receiveLayout()
{
    const std::vector<int> headers = kt::canRecHeaderSlots();
    // Slot 2033 belongs to this window but names no column.
    std::vector<int> hints{2029, 2030, 2031, 2032};
    for (int slot = 2034; slot <= 2043; ++slot)
        hints.push_back(slot);

    return kt::CanDialogLayout{
        "ACG_CAN_Receive",
        1010,
        337,
        2000,
        2001,
        {2002, 2003, 2004, 2005, 2006, 2007},
        {2023, 2024, 2025, 2026, 2027, 2028},
        headers,
        hints,
        2058,
        kt::canRecColumns(0), // byte lists filled at every showing
        kt::Rec_Byte1,
    };
}

} // namespace

TFReceiveCAN::TFReceiveCAN(QWidget *parent) : kt::CanRulesDialog(receiveLayout(), parent)
{
    setObjectName(QStringLiteral("FReceiveCAN"));
    ACG_CAN_Receive = gridView();
    MAX_Byte = kt::kCanRecMaxByte;
}

void TFReceiveCAN::prepareShow()
{
    MAX_Byte = kt::kCanRecMaxByte;
}

QString TFReceiveCAN::filePath() const
{
    return CAN_Rec_Frames_File;
}

std::unique_ptr<kt::TableFormat> TFReceiveCAN::format() const
{
    return kt::canRecFormat(MAX_Byte);
}
