#include "app/UOpenConf.h"

#include "app/EditorChrome.h"

TFOpenConf::TFOpenConf(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FOpenConf"));
    kt::applyWindowLook(this);
    Set_Lang();
}

void TFOpenConf::Set_Lang() {}
