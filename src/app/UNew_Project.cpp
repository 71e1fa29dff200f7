#include "app/UNew_Project.h"

#include "app/EditorChrome.h"

TFNew_Project::TFNew_Project(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FNew_Project"));
    kt::applyWindowLook(this);
    Set_Lang();
}

void TFNew_Project::Set_Lang() {}
