#pragma once
// Editor of the Modbus TCP master access rules (ModbusTCPM_SetAccess.xml):
// a read and a write table of 512 rules, each rule naming its slave by IP
// address, port and slave ID. Copy Row and Paste Row keep their designed
// captions.

#include "sibling/gui/ModbusAccessDialog.h"

class TFModbus_TCP_Master_Set_Access final : public kt::ModbusAccessDialog
{
    Q_OBJECT
public:
    explicit TFModbus_TCP_Master_Set_Access(QWidget *parent = nullptr);
};
