#pragma once
// The table format a test row names: "canSend", "bacnet" (type 0), "snmp",
// "modbus" (Modbus TCP); any other name is the CAN receive format.

#include "can/CanFrameFiles.h"
#include "sibling/BacnetAccessFile.h"
#include "sibling/ModbusTcpmAccessFile.h"
#include "sibling/SnmpTrapFile.h"

#include <memory>

namespace kt::test {

inline std::unique_ptr<kt::TableFormat> formatNamed(const QString &name)
{
    if (name == u"canSend")
        return kt::canSendFormat();
    if (name == u"bacnet")
        return kt::bacnetAccessFormat(0);
    if (name == u"snmp")
        return kt::snmpTrapFormat();
    if (name == u"modbus")
        return kt::modbusTcpmAccessFormat();
    return kt::canRecFormat();
}

} // namespace kt::test
