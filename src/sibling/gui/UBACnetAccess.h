#pragma once
// The BACnet access editor: the rules of BACnet_Master_Access.xml in two rule
// grids of 512 rows, "BACnet Read" and "BACnet Write" (the write page is
// hidden in this product). Column 2 holds the device address as the BACnet
// type of ParGen.xml asks (IP address, slave ID, or nothing). Rows can be
// filled from an EDE file through the import dialog, which hands the user's
// choice back as its result.
//
// Cycle: every showing reloads both grids from the file and clears the copy
// flags; OK validates and rewrites the whole file; Cancel writes nothing.

#include "editor/RuleGrid.h"
#include "editor/TableFormat.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QLabel;
class QPushButton;
class QTabWidget;
class TFImportEDEFile;

namespace kt
{
class RuleTableView;
}

class TFBACnetAccess final : public QDialog
{
    Q_OBJECT
public:
    explicit TFBACnetAccess(QWidget *parent = nullptr);
    ~TFBACnetAccess() override;

    void Set_Lang();
    // Reads the BACnet type and rebuilds both grids from the file. Returns
    // false when the file exists but cannot be read (the error was shown).
    bool FormShow();
    // Validates both tables; shows the first error and returns false.
    bool Controllo_dati();

    // The import dialog to run for Import (the program's one); without it
    // the editor makes one of its own.
    void setImportDialog(TFImportEDEFile *dialog) { m_import = dialog; }
    // The import dialog in use.
    TFImportEDEFile *importDialog();

    // The EDE open dialog (kt::chooseOpenFile, which tests answer) starts in
    // EDE_Import_Dir and offers this filter.
    static inline const QString OD_EDE_File_Filter = QStringLiteral("BACnet EDE File (*.csv)");

    // Test interface. Controls are reached through their object names
    // (PageControl1, TS_BACnet_Read, TS_BACnet_Write, the grids ACG1 and ACG2
    // with their cells through their models, the buttons).
    // The BACnet type read by the last showing (kept when ParGen.xml is
    // missing).
    int bacnetType() const { return App_BACnet_Type; }
    // A row was copied on page `page` (0 read, 1 write) since the showing.
    bool rowCopied(int page) const { return page == 0 ? Do_Copy_In_Read : Do_Copy_In_Write; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void Btn_OKClick();
    void Btn_CancelClick();
    // Row operations on the grid of the page shown.
    void Btn_DelRowClick();
    void Btn_InsRowClick();
    void Btn_CopyRowClick();
    void Btn_PasteRowClick();
    // Chooses an EDE file, runs the import dialog and fills the free rows.
    void Btn_Import_CSVClick();
    // Cell hints of the read grid: the byte count of the row's property on
    // its NByte cell.
    bool ACG1GridHint(QEvent *event);

    kt::RuleGrid &currentGrid();
    // The file's format for the BACnet type of this showing, and its pages.
    std::unique_ptr<kt::TableFormat> format() const;
    kt::TablePages pages() const { return {m_readGrid, m_writeGrid}; }

    // The grids' cells, shared with their views.
    std::shared_ptr<kt::RuleGrid> m_readGrid;
    std::shared_ptr<kt::RuleGrid> m_writeGrid;
    kt::RuleGrid &readGrid;
    kt::RuleGrid &writeGrid;
    int App_BACnet_Type = 0;
    bool Do_Copy_In_Read = false;
    bool Do_Copy_In_Write = false;

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *TS_BACnet_Read = nullptr;
    QWidget *TS_BACnet_Write = nullptr;
    kt::RuleTableView *ACG1 = nullptr;
    kt::RuleTableView *ACG2 = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;
    QPushButton *Btn_DelRow = nullptr;
    QPushButton *Btn_InsRow = nullptr;
    QPushButton *Btn_CopyRow = nullptr;
    QPushButton *Btn_PasteRow = nullptr;
    QPushButton *Btn_Import_CSV = nullptr;

    QPointer<TFImportEDEFile> m_import;
};
