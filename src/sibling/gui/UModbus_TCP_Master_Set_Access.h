#pragma once
// Editor of the Modbus TCP master access rules (ModbusTCPM_SetAccess.xml):
// a read and a write table of 512 rules, each rule naming its slave by IP
// address, port and slave ID.

#include "sibling/gui/ModbusAccessDialog.h"

class TFModbus_TCP_Master_Set_Access final : public kt::ModbusAccessDialog
{
    Q_OBJECT
public:
    explicit TFModbus_TCP_Master_Set_Access(QWidget *parent = nullptr);
    void Set_Lang();

private:
    // OK: validate, rewrite the file and close; on an error stay open.
    void Btn_OKClick();
    // Insert Row: the current row becomes entirely empty, Enable included.
    void Btn_InsRowClick();
};
