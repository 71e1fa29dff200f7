#pragma once
// The EDE import dialog: lists the usable objects of an EDE file, lets the
// user choose which to import for reading and which for writing, and asks for
// the address of the BACnet device. The BACnet access editor runs it with
// run() and takes the choice it returns.

#include "editor/RuleGrid.h"
#include "sibling/EdeFile.h"

#include <QDialog>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kt
{
class RuleTableView;
}

class TFImportEDEFile final : public QDialog
{
    Q_OBJECT
public:
    explicit TFImportEDEFile(QWidget *parent = nullptr);

    void Set_Lang();
    // The file to list and the BACnet type the address is checked for, read
    // by the next showing.
    void setSource(const QString &edeFile, int bacnetType);
    // Shows the dialog modally for `edeFile`; the user's choice when closed
    // with OK, nothing otherwise.
    std::optional<kt::EDE_Import_Choice> run(const QString &edeFile, int bacnetType);
    // The objects with the user's ticks and the typed address.
    kt::EDE_Import_Choice chosen() const;

    // Discards the previous list, reads the file and shows its objects.
    void FormShow();

    // Test interface. Controls are reached through their object names (ACG,
    // E_ID_IP, LID_IP, Btn_Select_All, Btn_Unselect_All, Btn_OK, Btn_Cancel).
    const std::vector<kt::TBACnet_Var> &vars() const { return List_EDE_Var; }
    // How the last read of the file went.
    kt::EDE_Status loadStatus() const { return Load_Status; }
    int bacnetType() const { return App_BACnet_Type; }

    // Grid columns.
    enum : int { ColImport = 1, ColRead, ColWrite, ColName, ColType, ColInstance, ColDescription, ColCommandable };

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Load_EDE_File();
    void Show_Data_in_Grid();
    // A check box of row aRow (list entry aRow - 1) was clicked.
    void ACGCheckBoxClick(int aCol, int aRow);
    void Btn_Select_AllClick();
    void Btn_Unselect_AllClick();
    // Checks the typed address for App_BACnet_Type; closes with OK when valid.
    void Btn_OKClick();
    void Btn_CancelClick();

    void setRows(int rowCount);
    void setImportAll(bool on);

    QString EDE_File;
    int App_BACnet_Type = 0;
    std::vector<kt::TBACnet_Var> List_EDE_Var;
    kt::EDE_Status Load_Status = kt::EDE_Status::Missing;

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QLabel *LID_IP = nullptr;
    QLineEdit *E_ID_IP = nullptr;
    kt::RuleTableView *ACG = nullptr;
    QPushButton *Btn_Select_All = nullptr;
    QPushButton *Btn_Unselect_All = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;

    std::shared_ptr<kt::RuleGrid> m_grid; // shared with the view
    // Column titles as Set_Lang read them; every rebuilt grid takes these.
    QStringList m_titles;
};
