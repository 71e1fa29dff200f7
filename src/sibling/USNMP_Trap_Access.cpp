#include "sibling/USNMP_Trap_Access.h"

#include "app/EditorChrome.h"

TFSNMP_Trap_Access::TFSNMP_Trap_Access(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FSNMP_Trap_Access"));
    kt::applyWindowLook(this);
    Set_Lang();
}

void TFSNMP_Trap_Access::Set_Lang() {}
