/*
 * Declares a dialog that exposes a file name as a public string.
 */
#pragma once

#include <QDialog>

class TFProfinetFileName final : public QDialog {
    Q_OBJECT
public:
    explicit TFProfinetFileName(QWidget *parent = nullptr);
    void Set_Lang();
    QString Name_File_XML;
};
