/*
 * Sets up a dialog that has an object name and the shared window look.
 */
#include "update/UBoot.h"

#include "app/EditorChrome.h"

TFBoot::TFBoot(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FBoot"));
    kt::applyWindowLook(this);
    Set_Lang();
}

void TFBoot::Set_Lang() {}
