/*
 * Declares a small dialog with a separate method for its texts.
 */
#pragma once

#include <QDialog>

class TFDALI_Access final : public QDialog {
    Q_OBJECT
public:
    explicit TFDALI_Access(QWidget *parent = nullptr);
    void Set_Lang();
};
