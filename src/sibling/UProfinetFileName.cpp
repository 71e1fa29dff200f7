/*
 * Sets up a dialog's object name and look; Name_File_XML stays empty after construction.
 */
#include "sibling/UProfinetFileName.h"

#include "app/EditorChrome.h"

TFProfinetFileName::TFProfinetFileName(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FProfinetFileName"));
    kt::applyWindowLook(this);
    Set_Lang();
}

void TFProfinetFileName::Set_Lang() {}
