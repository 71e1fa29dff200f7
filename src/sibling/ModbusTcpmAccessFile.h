#pragma once
// ModbusTCPM_SetAccess.xml: the access rules of the Modbus TCP master
// converter. Root PROFINET_Master_to_Modbus_TCP_Master, the only top-level
// node; sections Modbus_Read and Modbus_Write. A rule names its slave by IP
// address, port and slave ID; the rules in use end at the first empty slave
// IP address. The write table's On Change and On CMD columns are hidden and
// always written as "N".

#include "sibling/ModbusAccessRules.h"

namespace kt
{

const ModbusFileFormat &modbusTcpmFormat();
// The file as a table format (read rules page 0, write rules page 1).
std::unique_ptr<TableFormat> modbusTcpmAccessFormat();

// The editor's OK check of a saved file: load error, else first rule error,
// else "".
QString checkModbusTcpmSetAccessFile(const QString &path);

} // namespace kt
