#pragma once
// Step 1, open configuration: lists the project folders and returns the one
// chosen in Name_Conf.

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

class TFOpenConf final : public QDialog
{
    Q_OBJECT
public:
    explicit TFOpenConf(QWidget *parent = nullptr);

    void Set_Lang();
    // What each showing does (the list read again, the open project or the
    // first entry chosen); tests call it to run a showing without a screen.
    void FormShow();
    // Position in the list of the folder of that name (ASCII letters compared
    // without case), -1 when it is not listed.
    int Search_Open_Conf(const QString &name) const;

    // Project folder names found at the last showing, in file-system order.
    const QStringList &projectNames() const { return SL; }
    // The chosen project name, read by the main window after OK.
    const QString &chosenName() const { return Name_Conf; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void Load_Existing_Configuration();
    void ListBox1Click();

    QStringList SL;
    QString Name_Conf;

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QLabel *Label1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;
};
