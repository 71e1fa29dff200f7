/*
 * Declares a final dialog whose public Set_Lang can be called again after construction.
 */
#pragma once

#include <QDialog>

class TFImportEDEFile final : public QDialog {
    Q_OBJECT
public:
    explicit TFImportEDEFile(QWidget *parent = nullptr);
    void Set_Lang();
};
