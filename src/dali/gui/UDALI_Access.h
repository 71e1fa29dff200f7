#pragma once
// The DALI access editor: 64 device rows with an "Enable" check box each,
// telling which DALI short addresses are present on the bus. Loads
// DALI_Access.xml at every showing and writes it on OK; Select All and
// Clear All fill the Enable column. Column 0 of the device table is a fixed
// header with the device names.
//
// Its own part, kept hidden by this product: the option columns of the
// device table (address, dimming mode, min-max value, recall level) with
// their header menus, the group/broadcast table, the byte-count labels and
// the DALI maps export. They work, but are neither loaded from nor saved to
// the file.

#include "dali/DaliAccessFile.h"
#include "editor/gui/TableEditorWindow.h"

#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QMenu;

class TFDALI_Access final : public kt::TableEditorWindow
{
    Q_OBJECT
public:
    explicit TFDALI_Access(QWidget *parent = nullptr);

    // Columns of the device table (row r is device r - 1).
    enum DeviceCol { ColName = 0, ColEnable = 1, ColAddress = 2, ColDimming = 3, ColMinMax = 4, ColRecall = 5 };
    // Columns of the group table (rows 1..16 groups, row 17 broadcast).
    enum GroupCol { GColName = 0, GColDimming = 1, GColMinMax = 2, GColRecall = 3 };

    // Devices whose "Enable" cell, trimmed and upper-cased, is "Y".
    kt::DALI_Selection Selection() const;

    // The menu a right click on the header of `gridCol` of `view` opens, or
    // nullptr when that column has none.
    QMenu *headerMenu(const kt::RuleTableView *view, int gridCol) const;

    // Asks for the file name of the maps export; replaceable (tests). Gets
    // the parent, the start folder and the filter; returns "" on cancel.
    using SaveFileFunction = std::function<QString(QWidget *, const QString &, const QString &)>;
    static SaveFileFunction Save_File_Name;

protected:
    std::unique_ptr<kt::TableFormat> makeFormat() const override;
    void prepareShow() override;
    void applyOwnTexts() override;
    void showEvent(QShowEvent *event) override;

private:
    void Btn_DALI_MapsClick();
    QMenu *makeMenu(const QString &name, kt::RuleGrid &grid, int col, const QList<QPair<QString, QString>> &items);
    // Every rule row of `col` set to `value`: on the device table one step of
    // the history, named `stepName`.
    void fillColumn(kt::RuleGrid &grid, int col, const QString &value, const QString &stepName);

    std::shared_ptr<kt::RuleGrid> m_groupGrid;
    kt::RuleTableView *m_groupView = nullptr;
    QLabel *m_nbiTitle = nullptr;
    QLabel *m_nbiValue = nullptr;
    QLabel *m_nboTitle = nullptr;
    QLabel *m_nboValue = nullptr;
    QFrame *m_groupPanel = nullptr;
    QMenu *m_dimming = nullptr;
    QMenu *m_minMax = nullptr;
    QMenu *m_recall = nullptr;
    QMenu *m_groupDimming = nullptr;
    QMenu *m_groupMinMax = nullptr;
    QMenu *m_groupRecall = nullptr;
    QString m_mapsDir;
};
