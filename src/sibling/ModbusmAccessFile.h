#pragma once
// ModbusM_SetAccess.xml: the access rules of the Modbus master converter
// that addresses its slaves by slave ID alone. Root EtherNetIP_to_Modbus,
// then the top-level comment "SW_VERSION = 1.100"; sections Modbus_Read and
// Modbus_Write. The rules in use end at the first empty Slave ID. The write
// table's On Change and On CMD columns are hidden but loaded and saved with
// the text they hold.

#include "sibling/ModbusAccessRules.h"

namespace kt
{

const ModbusFileFormat &modbusMFormat();
// The file as a table format (read rules page 0, write rules page 1).
std::unique_ptr<TableFormat> modbusMAccessFormat();

// The editor's OK check of a saved file: load error, else first rule error,
// else "".
QString checkModbusMSetAccessFile(const QString &path);

} // namespace kt
