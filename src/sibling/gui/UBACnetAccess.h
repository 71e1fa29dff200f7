#pragma once
// The BACnet access editor: the rules of BACnet_Master_Access.xml in two rule
// grids of 512 rows, "BACnet Read" and "BACnet Write" (the write page is
// hidden in this product), on the table editor.
//
// Its own part: every showing resets both grids and reads the BACnet type of
// ParGen.xml, which decides column 2 (IP address, slave ID, or nothing); the
// NByte cells of the read grid hint the byte count of their property; rows
// can be filled from an EDE file through the import dialog, which hands the
// user's choice back as its result.
//
// Test interface: the one of TableEditorWindow (object names PageControl1,
// TS_BACnet_Read, TS_BACnet_Write, ACG1, ACG2 and the buttons; view(page),
// rowCopied(page), FormShow, Controllo_dati), importDialog() and
// bacnetType().

#include "editor/gui/TableEditorWindow.h"

#include <QPointer>

class TFImportEDEFile;

class TFBACnetAccess final : public kt::TableEditorWindow
{
    Q_OBJECT
public:
    explicit TFBACnetAccess(QWidget *parent = nullptr);

    // The import dialog to run for Import (the program's one); without it
    // the editor makes one of its own.
    void setImportDialog(TFImportEDEFile *dialog) { m_import = dialog; }
    // The import dialog in use.
    TFImportEDEFile *importDialog();

    // The EDE open dialog (kt::chooseOpenFile, which tests answer) starts in
    // EDE_Import_Dir and offers this filter.
    static inline const QString OD_EDE_File_Filter = QStringLiteral("BACnet EDE File (*.csv)");

    // The BACnet type read by the last showing (kept when ParGen.xml is
    // missing).
    int bacnetType() const { return App_BACnet_Type; }

protected:
    std::unique_ptr<kt::TableFormat> makeFormat() const override;
    void prepareShow() override;
    void applyOwnTexts() override;

private:
    // Chooses an EDE file, runs the import dialog and fills the free rows.
    void Btn_Import_CSVClick();

    int App_BACnet_Type = 0;
    QPointer<TFImportEDEFile> m_import;
};
