/*
 * Sets up the receive-rule window by handing a column layout and text slots to the shared CAN
 * dialog, then supplies the file-specific steps. Loading fills the dialog's grid, while checking
 * and saving work on rows passed in as cells. MAX_Byte is the limit the check applies to byte
 * positions.
 */
#include "can/UReceiveCAN.h"

#include "app/UComon.h"

namespace
{

using kt::ColKind;
using kt::ColumnDesc;

kt::CanDialogLayout receiveLayout()
{
    constexpr quint32 enable = 0xFFD8B0, frame = 0xE0FAFE, time = 0xA8FFA8, bytes = 0xFCD6F4;
    // The order pushed here is the grid column order and must match CanRecCol, since loading,
    // checking and saving find cells by those numbers.
    std::vector<ColumnDesc> cols;
    cols.push_back(kt::Can_Column(ColKind::ReadOnly, 40, 0));
    cols.push_back(kt::Can_Column(ColKind::Check, 50, enable));
    cols.push_back(kt::Can_Column(ColKind::Edit, 90, frame));
    cols.back().numberEcho = true;
    cols.push_back(kt::Can_Column(ColKind::List, 90, frame,
                                  {QString::fromLatin1(kt::kCanType11), QString::fromLatin1(kt::kCanType29)}));
    cols.push_back(kt::Can_Column(ColKind::Edit, 70, frame));
    cols.push_back(kt::Can_Column(ColKind::Edit, 75, time));
    for (int k = 0; k < 8; ++k)
        cols.push_back(kt::Can_Column(ColKind::List, 48, bytes)); // items set at every showing
    cols.push_back(kt::Can_Column(ColKind::Edit, 185, 0));

    std::vector<int> headers;
    // Slots 2008 to 2022 give 15 titles, one for each column from the row number to the mnemonic.
    for (int slot = 2008; slot <= 2022; ++slot)
        headers.push_back(slot);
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
        2059,
        cols,
        kt::Rec_Byte1,
    };
}

} // namespace

TFReceiveCAN::TFReceiveCAN(QWidget *parent) : kt::CanRulesDialog(receiveLayout(), parent)
{
    setObjectName(QStringLiteral("FReceiveCAN"));
    // The base constructor has already run with the layout, so the view can be fetched here.
    ACG_CAN_Receive = gridView();
    MAX_Byte = kt::kCanRecMaxByte;
}

void TFReceiveCAN::prepareShow()
{
    // Restores the limit of 132, so positions 0 to 131 are accepted again whatever the field held
    // before.
    MAX_Byte = kt::kCanRecMaxByte;
}

QString TFReceiveCAN::filePath() const
{
    return CAN_Rec_Frames_File;
}

kt::CanLoadResult TFReceiveCAN::loadFile(const QString &path)
{
    return kt::loadCanRecFrames(grid(), path);
}

QString TFReceiveCAN::checkRows(const std::vector<QStringList> &rows) const
{
    return kt::checkCanRecRows(rows, MAX_Byte);
}

QString TFReceiveCAN::saveRows(const std::vector<QStringList> &rows, const QString &path) const
{
    return kt::saveCanRecFrames(rows, path);
}
