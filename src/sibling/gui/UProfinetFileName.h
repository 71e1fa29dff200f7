#pragma once
// The GSDML file-name dialog: a fixed first part, a user part and a fixed
// last part carrying the date of the program's start.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TFProfinetFileName final : public QDialog
{
    Q_OBJECT
public:
    explicit TFProfinetFileName(QWidget *parent = nullptr);
    void Set_Lang();

    // The composed file name of the last OK, read by the main window.
    const QString &fileName() const { return Name_File_XML; }

private:
    void Btn_OKClick();

    QString Name_File_XML;

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *L_XML_Fix1 = nullptr;
    QLabel *L_XML_Fix2 = nullptr;
    QLineEdit *E_XML_User = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;
};

// Asks for the folder (save dialog in the project folder with the name
// preset; only the folder of the choice is taken), confirms an overwrite,
// then writes the file. Errors are shown; returns true when written.
bool Save_GSDML(const QString &name, QWidget *parent = nullptr);
