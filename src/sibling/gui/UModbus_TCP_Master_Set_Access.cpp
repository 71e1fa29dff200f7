#include "sibling/gui/UModbus_TCP_Master_Set_Access.h"

#include "core/UComon.h"
#include "sibling/ModbusTcpmAccessFile.h"

namespace
{
// Copy Row and Paste Row keep their designed captions in this editor.
constexpr kt::ModbusDialogSlots kSlots{1100, 1101, 1102, 1103, 1104, 1105, 0, 0, 1106, 1107, 1161};
} // namespace

TFModbus_TCP_Master_Set_Access::TFModbus_TCP_Master_Set_Access(QWidget *parent)
    : kt::ModbusAccessDialog(kt::modbusTcpmFormat(),
                             {"FModbus_TCP_Master_Set_Access", QSize(1007, 520), kSlots, &ModbusTCPM_SetAccess_File,
                              "ModbusTCPM_SetAccess.xml"},
                             parent)
{
}
