/*
 * Sets up a dialog with an object name and the shared look.
 */
#include "sibling/UBACnetAccess.h"

#include "app/EditorChrome.h"

TFBACnetAccess::TFBACnetAccess(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FBACnetAccess"));
    kt::applyWindowLook(this);
    Set_Lang();
}

void TFBACnetAccess::Set_Lang() {}
