#pragma once
// Step 1, new configuration: asks for a name and creates the empty project
// folder (with its "bin" folder), which becomes the active project.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TFNew_Project final : public QDialog
{
    Q_OBJECT
public:
    explicit TFNew_Project(QWidget *parent = nullptr);

    void Set_Lang();
    // What each showing does (the name field emptied and focused); tests call
    // it to run a showing without a screen.
    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void Btn_OKClick();

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *E_New_Proj = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;
};
