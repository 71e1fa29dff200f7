#include "app/USoftOptions.h"

#include "app/EditorChrome.h"

TFSoftOptions::TFSoftOptions(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FSoftOptions"));
    kt::applyWindowLook(this);
    Set_Lang();
}

void TFSoftOptions::Set_Lang() {}
