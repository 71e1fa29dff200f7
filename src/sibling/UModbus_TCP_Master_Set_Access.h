/*
 * Declares a final dialog, parentless by default, with a public language hook.
 */
#pragma once

#include <QDialog>

class TFModbus_TCP_Master_Set_Access final : public QDialog {
    Q_OBJECT
public:
    explicit TFModbus_TCP_Master_Set_Access(QWidget *parent = nullptr);
    void Set_Lang();
};
