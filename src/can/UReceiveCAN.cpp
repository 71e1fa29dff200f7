#include "can/UReceiveCAN.h"

#include "app/EditorChrome.h"

TFReceiveCAN::TFReceiveCAN(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FReceiveCAN"));
    kt::applyWindowLook(this);
    Set_Lang();
}

void TFReceiveCAN::Set_Lang() {}
