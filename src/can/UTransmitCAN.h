/*
 * Declares a Qt dialog class with a public Set_Lang call.
 */
#pragma once

#include <QDialog>

class TFTransmitCAN final : public QDialog {
    Q_OBJECT
public:
    explicit TFTransmitCAN(QWidget *parent = nullptr);
    void Set_Lang();
};
