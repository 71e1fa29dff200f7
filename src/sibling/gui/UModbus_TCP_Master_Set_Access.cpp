#include "sibling/gui/UModbus_TCP_Master_Set_Access.h"

#include "core/UComon.h"
#include "sibling/ModbusTcpmAccessFile.h"

#include <QPushButton>

namespace
{
// Copy Row and Paste Row keep their designed captions in this editor.
constexpr kt::ModbusDialogSlots kSlots{1100, 1101, 1102, 1103, 1104, 1105, 0, 0, 1106, 1107, 1161};
} // namespace

TFModbus_TCP_Master_Set_Access::TFModbus_TCP_Master_Set_Access(QWidget *parent)
    : kt::ModbusAccessDialog(kt::modbusTcpmFormat(), &ModbusTCPM_SetAccess_File, kSlots, parent)
{
    setObjectName(QStringLiteral("FModbus_TCP_Master_Set_Access"));
    resize(1007, 520);
    connect(okButton(), &QPushButton::clicked, this, &TFModbus_TCP_Master_Set_Access::Btn_OKClick);
    connect(insertRowButton(), &QPushButton::clicked, this, &TFModbus_TCP_Master_Set_Access::Btn_InsRowClick);
    Set_Lang();
}

void TFModbus_TCP_Master_Set_Access::Set_Lang()
{
    applyTexts();
}

void TFModbus_TCP_Master_Set_Access::Btn_OKClick()
{
    saveAndClose();
}

void TFModbus_TCP_Master_Set_Access::Btn_InsRowClick()
{
    insertEmptyRow();
}
