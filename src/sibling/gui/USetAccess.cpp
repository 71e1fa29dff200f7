/*
 * Configures the shared Modbus access dialog for the master's rule file: format, window name,
 * size, text slots and file go to the base class.
 */
#include "sibling/gui/USetAccess.h"

#include "core/UComon.h"
#include "sibling/ModbusmAccessFile.h"

namespace
{
constexpr kt::ModbusDialogSlots kSlots{1700, 1701, 1702, 1703, 1704, 1705, 1706, 1707, 1708, 1709, 1755};
} // namespace

TFSetAccess::TFSetAccess(QWidget *parent)
    : kt::ModbusAccessDialog(kt::modbusMFormat(),
                             {"FSetAccess", QSize(956, 337), kSlots, &ModbusM_SetAccess_File, "ModbusM_SetAccess.xml"},
                             parent)
{
}
