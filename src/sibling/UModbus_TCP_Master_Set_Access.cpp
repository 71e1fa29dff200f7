/*
 * Constructs a dialog in three steps: object name, shared window look, then Set_Lang, whose body
 * is empty.
 */
#include "sibling/UModbus_TCP_Master_Set_Access.h"

#include "app/EditorChrome.h"

TFModbus_TCP_Master_Set_Access::TFModbus_TCP_Master_Set_Access(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FModbus_TCP_Master_Set_Access"));
    kt::applyWindowLook(this);
    Set_Lang();
}

void TFModbus_TCP_Master_Set_Access::Set_Lang() {}
