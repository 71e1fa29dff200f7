#include "app/UAbout.h"

#include "app/EditorChrome.h"

TFAbout::TFAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FAbout"));
    kt::applyWindowLook(this);
    Set_Lang();
}

void TFAbout::Set_Lang() {}
