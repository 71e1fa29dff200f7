#include "sibling/gui/USetAccess.h"

#include "core/UComon.h"
#include "sibling/ModbusmAccessFile.h"

#include <QPushButton>

namespace
{
constexpr kt::ModbusDialogSlots kSlots{1700, 1701, 1702, 1703, 1704, 1705, 1706, 1707, 1708, 1709, 1755};
} // namespace

TFSetAccess::TFSetAccess(QWidget *parent)
    : kt::ModbusAccessDialog(kt::modbusMFormat(), &ModbusM_SetAccess_File, kSlots, parent)
{
    setObjectName(QStringLiteral("FSetAccess"));
    resize(956, 337);
    connect(okButton(), &QPushButton::clicked, this, &TFSetAccess::bitbtn1Click);
    connect(insertRowButton(), &QPushButton::clicked, this, &TFSetAccess::Btn_InsertRowClick);
    Set_Lang();
}

void TFSetAccess::Set_Lang()
{
    applyTexts();
}

void TFSetAccess::bitbtn1Click()
{
    saveAndClose();
}

void TFSetAccess::Btn_InsertRowClick()
{
    insertEmptyRow();
}
