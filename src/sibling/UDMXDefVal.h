/*
 * Declares a dialog with a parent-taking constructor and a public language hook.
 */
#pragma once

#include <QDialog>

class TFDMXDefVal final : public QDialog {
    Q_OBJECT
public:
    explicit TFDMXDefVal(QWidget *parent = nullptr);
    void Set_Lang();
};
