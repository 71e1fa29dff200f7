/*
 * Builds a dialog that sets its object name, takes the shared look and calls Set_Lang, here empty.
 */
#include "sibling/UImportEDEFile.h"

#include "app/EditorChrome.h"

TFImportEDEFile::TFImportEDEFile(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FImportEDEFile"));
    kt::applyWindowLook(this);
    Set_Lang();
}

void TFImportEDEFile::Set_Lang() {}
