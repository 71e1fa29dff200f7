/*
 * Builds a bare dialog that gets an object name and window look.
 */
#include "params/UParGen.h"

#include "app/EditorChrome.h"

TFParGen::TFParGen(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FParGen"));
    kt::applyWindowLook(this);
    Set_Lang();
}

void TFParGen::Set_Lang() {}
