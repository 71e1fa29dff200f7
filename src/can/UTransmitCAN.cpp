/*
 * Sets up the transmit-rule window on the shared CAN dialog, with event columns and a Time column
 * in place of the receive timeout. Its option fields are gathered by options(), which both loading
 * and checking use, so defaults filled in and rules enforced follow the same settings. Saving
 * takes no options and works only on the rows it is given.
 */
#include "can/UTransmitCAN.h"

#include "app/UComon.h"

namespace
{

using kt::ColKind;
using kt::ColumnDesc;

kt::CanDialogLayout transmitLayout()
{
    constexpr quint32 enable = 0xFFD8B0, frame = 0xE0FAFE, events = 0xA8FFA8, bytes = 0xFCD6F4;
    // Must follow CanSendCol: nine columns up to Time, eight byte lists and the mnemonic make 18,
    // and the byte lists start at Send_Byte1, column 9.
    std::vector<ColumnDesc> cols;
    cols.push_back(kt::Can_Column(ColKind::ReadOnly, 40, 0));
    cols.push_back(kt::Can_Column(ColKind::Check, 50, enable));
    cols.push_back(kt::Can_Column(ColKind::Edit, 90, frame));
    cols.back().numberEcho = true;
    cols.push_back(kt::Can_Column(ColKind::List, 90, frame,
                                  {QString::fromLatin1(kt::kCanType11), QString::fromLatin1(kt::kCanType29)}));
    cols.push_back(kt::Can_Column(ColKind::Edit, 70, frame));
    cols.push_back(kt::Can_Column(ColKind::Check, 65, events)); // OnChange
    cols.push_back(kt::Can_Column(ColKind::Check, 50, events)); // OnCMD
    cols.push_back(kt::Can_Column(ColKind::Check, 55, events)); // OnTimer
    cols.push_back(kt::Can_Column(ColKind::Edit, 70, events));  // Time
    for (int k = 0; k < 8; ++k)
        cols.push_back(kt::Can_Column(ColKind::List, 48, bytes)); // items set at every showing
    cols.push_back(kt::Can_Column(ColKind::Edit, 110, 0));

    // The OnCMD texts sit at the end of the window's slot range.
    std::vector<int> headers{2108, 2109, 2110, 2111, 2112, 2113, 2162, 2114, 2115};
    // Nine slots join the nine above, giving 18 titles for 18 columns.
    for (int slot = 2116; slot <= 2124; ++slot)
        headers.push_back(slot);
    // Slot 2163 stands sixth because On CMD is the sixth data column; with the 11 slots added
    // below there are 17 entries, one fewer than the titles.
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
        2164,
        cols,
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
    // With Hard_Type at 1 the type column decides each rule's frame type and the Time of timer
    // rules is validated. CAN_Type, Send_Type and Send_Time are left as they are.
    Hard_Type = 1;
    MAX_Byte = kt::kCanSendMaxByte;
}

kt::CanSendOptions TFTransmitCAN::options() const
{
    // Built afresh on each call, so a field changed in between takes effect at the next load or
    // check.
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

kt::CanLoadResult TFTransmitCAN::loadFile(const QString &path)
{
    return kt::loadCanSendFrames(grid(), path, options());
}

QString TFTransmitCAN::checkRows(const std::vector<QStringList> &rows) const
{
    return kt::checkCanSendRows(rows, options());
}

QString TFTransmitCAN::saveRows(const std::vector<QStringList> &rows, const QString &path) const
{
    return kt::saveCanSendFrames(rows, path);
}
