#include "can/UTransmitCAN.h"

#include "app/EditorChrome.h"

TFTransmitCAN::TFTransmitCAN(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FTransmitCAN"));
    kt::applyWindowLook(this);
    Set_Lang();
}

void TFTransmitCAN::Set_Lang() {}
