/*
 * Declares a bare dialog with a replaceable parent and a language method.
 */
#pragma once

#include <QDialog>

class TFBACnetAccess final : public QDialog {
    Q_OBJECT
public:
    explicit TFBACnetAccess(QWidget *parent = nullptr);
    void Set_Lang();
};
