#pragma once
// The EDE import dialog: lists the usable objects of an EDE file, lets the
// user choose which to import for reading and which for writing, and asks for
// the address of the BACnet device. The BACnet access editor sets EDE_File
// and App_BACnet_Type before showing it and reads List_EDE_Var and the typed
// address after OK.

#include "editor/RuleGrid.h"
#include "sibling/EdeFile.h"

#include <QDialog>
#include <QStringList>

#include <memory>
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
    // Discards the previous list, reads EDE_File and shows its objects.
    void FormShow();
    void Load_EDE_File();
    void Show_Data_in_Grid();
    // A check box of row aRow (list entry aRow - 1) was clicked.
    void ACGCheckBoxClick(int aCol, int aRow);
    void Btn_Select_AllClick();
    void Btn_Unselect_AllClick();
    // Checks the typed address for App_BACnet_Type; closes with OK when valid.
    void Btn_OKClick();
    void Btn_CancelClick();

    kt::RuleGrid &grid() { return *m_grid; }

    QString EDE_File;
    int App_BACnet_Type = 0;
    std::vector<kt::TBACnet_Var> List_EDE_Var;
    // How the last read of EDE_File went.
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

    // Grid columns.
    enum : int { ColImport = 1, ColRead, ColWrite, ColName, ColType, ColInstance, ColDescription, ColCommandable };

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setRows(int rowCount);
    void setImportAll(bool on);

    std::shared_ptr<kt::RuleGrid> m_grid; // shared with the view
    // Column titles as Set_Lang read them; every rebuilt grid takes these.
    QStringList m_titles;
};
