/*
 * Edits the BACnet access rules in a read grid and a hidden write grid, and fills them from an EDE
 * file. Each showing first settles App_BACnet_Type from ParGen_File; the address column, the file
 * format and the import all depend on that value afterwards. An import goes from the file chooser
 * through the import dialog to one edit that covers both grids. Cancelling either dialog leaves
 * the rules untouched.
 */
#include "sibling/gui/UBACnetAccess.h"

#include "core/Messages.h"
#include "core/UComon.h"
#include "core/gui/FileDialogs.h"
#include "editor/gui/RuleTableView.h"
#include "editor/gui/TableUndo.h"
#include "lang/ULanguage.h"
#include "sibling/BacnetAccessFile.h"
#include "sibling/gui/UImportEDEFile.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

namespace
{

kt::TableEditorConfig bacnetConfig()
{
    using R = kt::EditorButtonRole;
    kt::TableEditorConfig c;
    c.objectName = "FBACnetAccess";
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen the width counts as 0 and the narrow layout is taken: 1920 gives a
    // window 1305 wide, 1024 or 0 gives 1000.
    const int screenWidth = screen ? screen->geometry().width() : 0;
    c.size = QSize(screenWidth > 1270 ? 1305 : 1000, 337);
    c.titleHeight = 60;
    c.captionSlot = 1400;
    c.descSlot = 1401;
    c.pages = {kt::EditorPage{"ACG1", "TS_BACnet_Read", 1406}, kt::EditorPage{"ACG2", "TS_BACnet_Write", 1407}};
    c.buttons = {{R::Ok, "Btn_OK", 1402},
                 {R::Cancel, "Btn_Cancel", 1403},
                 {R::DeleteRow, "Btn_DelRow", 1404},
                 {R::InsertRow, "Btn_InsRow", 1405},
                 {R::CopyRow, "Btn_CopyRow", 0, 0, "Copy Row"},
                 {R::PasteRow, "Btn_PasteRow", 0, 0, "Paste Row"},
                 {R::Own, "Btn_Import_CSV", 1459}};
    c.strip.fromLeft = true;
    c.strip.buttonSize = QSize(100, 28);
    c.strip.height = 44;
    c.deleteQuestionSlot = 1436;
    c.insertEnables = true;
    c.file = &BACnet_Master_Access_File;
    return c;
}

} // namespace

TFBACnetAccess::TFBACnetAccess(QWidget *parent)
    : kt::TableEditorWindow(bacnetConfig(),
                            {std::make_shared<kt::RuleGrid>(kt::kBacnetRows, kt::bacnetReadColumns()),
                             std::make_shared<kt::RuleGrid>(kt::kBacnetRows, kt::bacnetWriteColumns())},
                            parent)
{
    setModal(true);
    for (int page = 0; page < pageCount(); ++page) {
        // This editor leaves Enter and the header double click to the grid.
        view(page)->setEnterJump(false);
        view(page)->setHeaderAutoSize(false);
    }
    // The write rules are kept in the file but not offered in this product.
    tabs()->setTabVisible(1, false);
    // The NByte cells of the read grid hint the byte count of their property
    // (after a problem mark's text).
    view(0)->ruleModel()->setCellHints([grid = pages().at(0)](int col, int row) {
        // The lambda owns a share of the grid of page 0, so the grid lives as long as the hint
        // does. It would go on reading this grid if the page were given another one. Other columns
        // return an empty text.
        return col == kt::bacnet_read::NByte ? kt::bacnetNByteHint(*grid, row) : QString();
    });
    connect(button("Btn_Import_CSV"), &QPushButton::clicked, this, &TFBACnetAccess::Btn_Import_CSVClick);
    // The column titles are this editor's own texts.
    Set_Lang();
}

void TFBACnetAccess::applyOwnTexts()
{
    kt::bacnetSetTitles(*pages().at(0), *pages().at(1));
}

void TFBACnetAccess::prepareShow()
{
    kt::RuleGrid &readGrid = *pages().at(0);
    kt::RuleGrid &writeGrid = *pages().at(1);
    kt::bacnetResetGrid(readGrid);
    kt::bacnetResetGrid(writeGrid);
    tabs()->setCurrentIndex(0);

    // There are three outcomes. A missing file keeps the type of the previous showing, an
    // unreadable file or one without a type shows a message and falls back to 0, and otherwise the
    // stored value is taken. The column is adjusted below in each case.
    const kt::BACnet_Type_Read type = kt::readBacnetType(ParGen_File);
    if (type.exists) {
        if (!type.error.isEmpty()) {
            showError(type.error);
            App_BACnet_Type = 0;
        } else if (!type.found) {
            showError(S(Text::SelectBACnetTypeIn));
            App_BACnet_Type = 0;
        } else {
            App_BACnet_Type = type.value;
        }
    }
    kt::bacnetShowAddressColumn(readGrid, writeGrid, App_BACnet_Type);
}

std::unique_ptr<kt::TableFormat> TFBACnetAccess::makeFormat() const
{
    // The format is fixed to the type at the moment of the call, so prepareShow has to run first.
    return kt::bacnetAccessFormat(App_BACnet_Type);
}

TFImportEDEFile *TFBACnetAccess::importDialog()
{
    // The QPointer turns null when the dialog it refers to is destroyed, so a new one is then made
    // here. That one is a child of the editor and is deleted with it.
    if (!m_import)
        m_import = new TFImportEDEFile(this);
    return m_import;
}

void TFBACnetAccess::Btn_Import_CSVClick()
{
    const QString file = kt::chooseOpenFile(this, QString(), EDE_Import_Dir, OD_EDE_File_Filter);
    if (file.isEmpty())
        return;
    // The next open dialog starts where this file was found.
    EDE_Import_Dir = QFileInfo(file).absolutePath();
    // A folder or a name that does not exist ends the import quietly, though its directory has
    // already been remembered.
    if (!QFileInfo(file).isFile())
        return;
    const std::optional<kt::EDE_Import_Choice> choice = importDialog()->run(file, App_BACnet_Type);
    if (!choice)
        return;
    const std::shared_ptr<kt::RuleGrid> read = pages().at(0);
    const std::shared_ptr<kt::RuleGrid> write = pages().at(1);
    kt::BACnet_Import_Result r;
    const int type = App_BACnet_Type;
    // The spans start at row 1 to leave out the titles, and they include the hidden write page
    // because the import receives both grids. The lambda refers to locals of this function and r
    // is read right afterwards, so it must run before runEdit returns and must not be kept for
    // later.
    runEdit(std::make_unique<kt::GridEdit>(
        S(Text::Import),
        std::vector<kt::GridSpan>{{0, read, 1, read->RowCount() - 1}, {1, write, 1, write->RowCount() - 1}},
        [&r, &read, &write, type, &choice] {
            r = kt::bacnetImportVars(*read, *write, type, choice->vars, choice->address);
            read->notifyRows(1, read->RowCount() - 1);
            write->notifyRows(1, write->RowCount() - 1);
        }));
    // A lack of free rows does not take the edit back; the user is only told how many objects were
    // left out.
    if (r.notImported > 0)
        showWarning(S(Text::NotEnoughFreeRows) + QString::number(r.notImported));
}
