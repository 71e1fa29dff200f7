/*
 * Declares a bare dialog with a language hook callable from outside.
 */
#pragma once

#include <QDialog>

class TFSetAccess final : public QDialog {
    Q_OBJECT
public:
    explicit TFSetAccess(QWidget *parent = nullptr);
    void Set_Lang();
};
