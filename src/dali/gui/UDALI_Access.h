#pragma once
// The DALI access dialog: 64 device rows with an "Enable" check box each,
// telling which DALI short addresses are present on the bus. Loads
// DALI_Access.xml each time it is shown and writes it on OK.
//
// The window also carries parts this product keeps hidden: the option
// columns of the device grid (address, dimming mode, min-max value, recall
// level) with their header menus, the group/broadcast grid, the byte-count
// labels and the DALI maps export. They work, but are neither loaded from nor
// saved to the file.

#include "editor/RuleGrid.h"
#include "dali/DaliAccessFile.h"

#include <QDialog>

#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;

namespace kt
{
class RuleTableView;
}

class TFDALI_Access final : public QDialog
{
    Q_OBJECT
    // The grids' cells, shared with their views; declared first so the
    // references below can be bound to them.
    std::shared_ptr<kt::RuleGrid> m_deviceGrid;
    std::shared_ptr<kt::RuleGrid> m_groupGrid;

public:
    explicit TFDALI_Access(QWidget *parent = nullptr);
    void Set_Lang();

    // Columns of the device grid (row r is device r - 1).
    enum DeviceCol { ColName = 0, ColEnable = 1, ColAddress = 2, ColDimming = 3, ColMinMax = 4, ColRecall = 5 };
    // Columns of the group grid (rows 1..16 groups, row 17 broadcast).
    enum GroupCol { GColName = 0, GColDimming = 1, GColMinMax = 2, GColRecall = 3 };

    // Event operations (also called directly by tests).
    void FormShow();
    void Btn_OKClick();
    void Btn_CancelClick();
    void Btn_SelectAllClick();
    void Btn_ClearAllClick();
    void Btn_DALI_MapsClick();
    bool Controllo_dati();

    // Devices whose "Enable" cell, trimmed and upper-cased, is "Y".
    kt::DALI_Selection Selection() const;

    // The menu a right click on the header of `gridCol` of `view` opens, or
    // nullptr when that column has none.
    QMenu *headerMenu(const kt::RuleTableView *view, int gridCol) const;

    // Asks for the file name of the maps export; replaceable (tests). Gets
    // the parent, the start folder and the filter; returns "" on cancel.
    using SaveFileFunction = std::function<QString(QWidget *, const QString &, const QString &)>;
    static SaveFileFunction Save_File_Name;

    // The data of the two grids and their views.
    kt::RuleGrid &DeviceGrid;
    kt::RuleGrid &GroupGrid;
    kt::RuleTableView *ACG_DALI_Device = nullptr;
    kt::RuleTableView *ACG_DALI_GroupBroad = nullptr;

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QLabel *L_NBI_Title = nullptr;
    QLabel *L_NBI_Value = nullptr;
    QLabel *L_NBO_Title = nullptr;
    QLabel *L_NBO_Value = nullptr;
    QSplitter *Splitter_GroupBroad = nullptr;
    QFrame *P_GroupBroad = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;
    QPushButton *Btn_SelectAll = nullptr;
    QPushButton *Btn_ClearAll = nullptr;
    QPushButton *Btn_DALI_Maps = nullptr;

    // Header menus of the option columns: those of the device grid and
    // those of the group grid, each filling its own grid's column.
    QMenu *PM_Dimming = nullptr;
    QMenu *PM_MinMax = nullptr;
    QMenu *PM_Recall = nullptr;
    QMenu *PM_Group_Dimming = nullptr;
    QMenu *PM_Group_MinMax = nullptr;
    QMenu *PM_Group_Recall = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    QMenu *makeMenu(const QString &name, kt::RuleGrid &grid, int col, const QList<QPair<QString, QString>> &items);
    void fillColumn(kt::RuleGrid &grid, int col, const QString &value);
    void setEnableAll(const QString &value);

    QString m_Maps_Dir;
    QString m_Load_Error;
};
