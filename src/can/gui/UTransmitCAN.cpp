#include "can/gui/UTransmitCAN.h"

#include "core/UComon.h"

namespace
{

kt::CanDialogLayout transmitLayout()
{
    const std::vector<int> headers = kt::canSendHeaderSlots();
    std::vector<int> hints{2131, 2132, 2133, 2134, 2135, 2163};
    for (int slot = 2136; slot <= 2146; ++slot)
        hints.push_back(slot);

    return kt::CanDialogLayout{
        "ACG_CAN_Transmit",
        1100,
        337,
        2100,
        2101,
        {2102, 2103, 2104, 2105, 2106, 2107},
        {2125, 2126, 2127, 2128, 2129, 2130},
        headers,
        hints,
        2161,
        kt::canSendColumns(0), // byte lists filled at every showing
        kt::Send_Byte1,
    };
}

} // namespace

TFTransmitCAN::TFTransmitCAN(QWidget *parent) : kt::CanRulesDialog(transmitLayout(), parent)
{
    setObjectName(QStringLiteral("FTransmitCAN"));
    ACG_CAN_Transmit = gridView();
    MAX_Byte = kt::kCanSendMaxByte;
}

void TFTransmitCAN::prepareShow()
{
    Hard_Type = 1;
    MAX_Byte = kt::kCanSendMaxByte;
}

kt::CanSendOptions TFTransmitCAN::options() const
{
    kt::CanSendOptions o;
    o.Hard_Type = Hard_Type;
    o.CAN_Type = CAN_Type;
    o.Send_Type = Send_Type;
    o.Send_Time = Send_Time;
    o.MAX_Byte = MAX_Byte;
    return o;
}

QString TFTransmitCAN::filePath() const
{
    return CAN_Send_Frames_File;
}

std::unique_ptr<kt::TableFormat> TFTransmitCAN::format() const
{
    return kt::canSendFormat(options());
}
