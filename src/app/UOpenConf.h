#pragma once
// Step 1, open configuration: lists the project folders and returns the one
// chosen in Name_Conf.

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

class TFOpenConf final : public QDialog {
    Q_OBJECT
public:
    explicit TFOpenConf(QWidget *parent = nullptr);

    void Set_Lang();
    void FormShow();
    void Load_Existing_Configuration();
    int Search_Open_Conf(const QString &name) const;
    void ListBox1Click();

    // Project folder names found at the last showing, in file-system order.
    QStringList SL;
    // The chosen project name, read by the main window after OK.
    QString Name_Conf;

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QLabel *Label1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
};
