/*
 * Declares a final Qt dialog whose parent may be left out.
 */
#pragma once

#include <QDialog>

class TFReceiveCAN final : public QDialog {
    Q_OBJECT
public:
    explicit TFReceiveCAN(QWidget *parent = nullptr);
    void Set_Lang();
};
