/*
 * Sets up a bare dialog with an object name and the shared window look.
 */
#include "dali/UDALI_Access.h"

#include "app/EditorChrome.h"

TFDALI_Access::TFDALI_Access(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FDALI_Access"));
    kt::applyWindowLook(this);
    Set_Lang();
}

void TFDALI_Access::Set_Lang() {}
