#include "sibling/UDMXDefVal.h"

#include "app/EditorChrome.h"

TFDMXDefVal::TFDMXDefVal(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FDMXDefVal"));
    kt::applyWindowLook(this);
    Set_Lang();
}

void TFDMXDefVal::Set_Lang() {}
