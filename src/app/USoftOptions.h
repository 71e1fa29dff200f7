#pragma once
// Software options: the language of the interface (pages of six language
// files with their flags), the connection options with the manual version
// check, and the table-editing settings with the folder of the projects.

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

class TFSoftOptions final : public QDialog
{
    Q_OBJECT
public:
    explicit TFSoftOptions(QWidget *parent = nullptr);

    void Set_Lang();
    // What each showing does (the stored settings and the first language
    // page shown); tests call it to run a showing without a screen.
    void FormShow();
    // A click on language slot k = 1 .. 6 (its flag or its name): asks, then
    // the interface takes that language's texts; OK stores the choice.
    void LangClick(int k);

    // Sorted file names of the language files found at the last showing.
    const QStringList &listedLanguageFiles() const { return SL_Languages; }
    // The language page shown, from 1.
    int shownPage() const { return Show_Page; }
    // The language chosen in this showing (stored by OK).
    const QString &languageInUse() const { return Language_In_Use; }

signals:
    // OK stored the settings: whoever runs the update check follows them.
    void settingsStored();
    // A language was chosen: every window takes its texts again.
    void languageChosen();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void showLanguageLabels();
    void showProjectsDir();
    void Create_Lang_List();
    void Update_Lang_Page(int Num_Page);
    void Btn_NextClick(QObject *sender);
    void Update_CheckBox();
    void Btn_Check_UpdateClick();
    void LL_Check_UpdateLinkClick(const QString &link);
    void Btn_OKClick();

    QStringList SL_Languages;
    int Show_Page = 1;
    QString Language_In_Use;

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QTabWidget *PC_Options = nullptr;
    QWidget *TS_Language = nullptr;
    QWidget *TS_Con_Options = nullptr;
    QWidget *TS_Soft_Settings = nullptr;
    QLabel *L_Sel_Lang = nullptr;
    QLabel *I_L[6] = {};
    QLabel *L_L[6] = {};
    QPushButton *Btn_Prev = nullptr;
    QPushButton *Btn_Next = nullptr;
    QLabel *L_Page_Lang = nullptr;
    QCheckBox *CB_En_Con = nullptr;
    QCheckBox *CB_Update = nullptr;
    QPushButton *Btn_Check_Update = nullptr;
    QLabel *LL_Check_Update = nullptr;
    QCheckBox *CB_Soft_Set_Jump_Table = nullptr;
    QCheckBox *CB_DoubleClick_Auto_Size = nullptr;
    QLabel *L_Projects_Dir = nullptr; // "Projects are kept in:" and Projects_Dir
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;
};
