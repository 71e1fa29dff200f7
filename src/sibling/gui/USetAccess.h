#pragma once
// Editor of the Modbus master access rules (ModbusM_SetAccess.xml): a read
// and a write table of 512 rules, each rule naming its slave by slave ID.
// The write table's hidden On Change and On CMD columns keep their values.

#include "sibling/gui/ModbusAccessDialog.h"

class TFSetAccess final : public kt::ModbusAccessDialog
{
    Q_OBJECT
public:
    explicit TFSetAccess(QWidget *parent = nullptr);
};
