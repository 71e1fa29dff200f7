/*
 * Builds an empty dialog with the common window look; Set_Lang sets no texts.
 */
#include "sibling/USetAccess.h"

#include "app/EditorChrome.h"

TFSetAccess::TFSetAccess(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FSetAccess"));
    kt::applyWindowLook(this);
    Set_Lang();
}

void TFSetAccess::Set_Lang() {}
