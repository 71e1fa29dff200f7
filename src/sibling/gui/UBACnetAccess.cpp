/*
 * Edits the BACnet access rules in two grids, of which only the read page is offered as a tab.
 * FormShow takes the BACnet type from ParGen_File, adapts the address column to it and loads the
 * rules with a format made for that type. The row buttons change the grid of the current page, and
 * Btn_Import_CSVClick brings in variables from an EDE file through a second dialog. Btn_OKClick
 * commits, checks and saves. An event filter on the read view supplies the tooltips of one column.
 */
#include "sibling/gui/UBACnetAccess.h"

#include "core/gui/EditorChrome.h"
#include "core/gui/FileDialogs.h"
#include "core/Messages.h"
#include "core/UComon.h"
#include "app/Windows.h"
#include "editor/gui/RuleTableView.h"
#include "editor/gui/TableEditorCycle.h"
#include "lang/ULanguage.h"
#include "sibling/BacnetAccessFile.h"
#include "sibling/gui/UImportEDEFile.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolTip>
#include <QVBoxLayout>

// FormCreate hands the shared pointers to the views, so it runs in the body, when both grids
// exist.
TFBACnetAccess::TFBACnetAccess(QWidget *parent)
    : QDialog(parent), m_readGrid(std::make_shared<kt::RuleGrid>(kt::kBacnetRows, kt::bacnetReadColumns())),
      m_writeGrid(std::make_shared<kt::RuleGrid>(kt::kBacnetRows, kt::bacnetWriteColumns())), readGrid(*m_readGrid),
      writeGrid(*m_writeGrid)
{
    setObjectName(QStringLiteral("FBACnetAccess"));
    FormCreate();
}

// The base class destructor deletes the child widgets after this body has run, so the view still
// exists here and the filter can be taken off.
TFBACnetAccess::~TFBACnetAccess()
{
    // The filter on the grid's viewport goes first: the viewport sends
    // events while the grid is being destroyed, and the filter must not look
    // at a half-destroyed grid.
    if (ACG1)
        ACG1->viewport()->removeEventFilter(this);
}

void TFBACnetAccess::FormCreate()
{
    kt::applyWindowLook(this);
    setModal(true);

    kt::TitlePanel title = kt::makeTitlePanel(this, 60);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;
    L_SW_Code->setText(SW_Code);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The pages are made without a parent; addTab below hands them to the tab widget, which then
    // owns them.
    TS_BACnet_Read = new QWidget;
    TS_BACnet_Read->setObjectName(QStringLiteral("TS_BACnet_Read"));
    TS_BACnet_Write = new QWidget;
    TS_BACnet_Write->setObjectName(QStringLiteral("TS_BACnet_Write"));
    ACG1 = new kt::RuleTableView(m_readGrid, TS_BACnet_Read);
    ACG1->setObjectName(QStringLiteral("ACG1"));
    ACG2 = new kt::RuleTableView(m_writeGrid, TS_BACnet_Write);
    ACG2->setObjectName(QStringLiteral("ACG2"));
    for (auto [page, view] : {std::pair{TS_BACnet_Read, ACG1}, std::pair{TS_BACnet_Write, ACG2}}) {
        auto *l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(view);
        // This editor leaves Enter and the header double click to the grid.
        view->setEnterJump(false);
        view->setHeaderAutoSize(false);
    }
    PageControl1->addTab(TS_BACnet_Read, QString());
    PageControl1->addTab(TS_BACnet_Write, QString());
    // The write rules are kept in the file but not offered in this product.
    PageControl1->setTabVisible(1, false);
    // Tooltip events of an item view are delivered to its viewport, so the filter is installed
    // there and not on ACG1 itself.
    ACG1->viewport()->installEventFilter(this);

    QFrame *strip = kt::makeLeftButtonStrip(this,
                                            {{Btn_OK, "Btn_OK"},
                                             {Btn_Cancel, "Btn_Cancel"},
                                             {Btn_DelRow, "Btn_DelRow"},
                                             {Btn_InsRow, "Btn_InsRow"},
                                             {Btn_CopyRow, "Btn_CopyRow"},
                                             {Btn_PasteRow, "Btn_PasteRow"},
                                             {Btn_Import_CSV, "Btn_Import_CSV"}},
                                            QSize(100, 28), 44);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(title.panel);
    lay->addWidget(PageControl1, 1);
    lay->addWidget(strip);

    connect(Btn_OK, &QPushButton::clicked, this, &TFBACnetAccess::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFBACnetAccess::Btn_CancelClick);
    connect(Btn_DelRow, &QPushButton::clicked, this, &TFBACnetAccess::Btn_DelRowClick);
    connect(Btn_InsRow, &QPushButton::clicked, this, &TFBACnetAccess::Btn_InsRowClick);
    connect(Btn_CopyRow, &QPushButton::clicked, this, &TFBACnetAccess::Btn_CopyRowClick);
    connect(Btn_PasteRow, &QPushButton::clicked, this, &TFBACnetAccess::Btn_PasteRowClick);
    connect(Btn_Import_CSV, &QPushButton::clicked, this, &TFBACnetAccess::Btn_Import_CSVClick);

    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen the width counts as 0 and the narrow size is used. A screen 1920 wide gives
    // 1305; one of exactly 1270 still gives 1000.
    const int screenWidth = screen ? screen->geometry().width() : 0;
    resize(screenWidth > 1270 ? 1305 : 1000, 337);

    // Comes last because it writes to the widgets made above.
    Set_Lang();
}

void TFBACnetAccess::Set_Lang()
{
    setWindowTitle(S(1400));
    L_SW_Desc->setText(S(1401));
    Btn_OK->setText(S(1402));
    Btn_Cancel->setText(S(1403));
    Btn_DelRow->setText(S(1404));
    Btn_InsRow->setText(S(1405));
    // These two captions are fixed texts and do not follow the language, unlike the other buttons.
    Btn_CopyRow->setText(QStringLiteral("Copy Row"));
    Btn_PasteRow->setText(QStringLiteral("Paste Row"));
    Btn_Import_CSV->setText(S(1459));
    PageControl1->setTabText(0, S(1406));
    PageControl1->setTabText(1, S(1407));
    kt::bacnetSetTitles(readGrid, writeGrid);
}

bool TFBACnetAccess::FormShow()
{
    kt::bacnetResetGrid(readGrid);
    kt::bacnetResetGrid(writeGrid);
    PageControl1->setCurrentWidget(TS_BACnet_Read);

    // The type has to be settled first, because bacnetShowAddressColumn and format() below both
    // depend on it.
    const kt::BACnet_Type_Read type = kt::readBacnetType(ParGen_File);
    // When the file does not exist, the type keeps its former value and no message appears. A read
    // error or a file without the type shows a message and falls back to 0; otherwise the value
    // found is taken.
    if (type.exists) {
        if (!type.error.isEmpty()) {
            showError(type.error);
            App_BACnet_Type = 0;
        } else if (!type.found) {
            showError(S(1457));
            App_BACnet_Type = 0;
        } else {
            App_BACnet_Type = type.value;
        }
    }
    kt::bacnetShowAddressColumn(readGrid, writeGrid, App_BACnet_Type);

    Do_Copy_In_Read = false;
    Do_Copy_In_Write = false;
    // Rules past 512: the first 512 are there to work on; OK keeps only those.
    kt::TablePages shown = pages();
    const std::unique_ptr<kt::TableFormat> fileFormat = format();
    const kt::TableResult loaded = fileFormat->load(BACnet_Master_Access_File, shown);
    // Done after a failed load as well. The row buttons take their row from the current cell, so
    // they start at row 1.
    ACG1->setCurrentCell(1, 1);
    ACG2->setCurrentCell(1, 1);
    return kt::reportTableLoad(loaded);
}

void TFBACnetAccess::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Without this test, restoring a minimised window would reset the grids and lose unsaved
    // edits.
    if (event->spontaneous())
        return;
    if (!FormShow())
        kt::rejectWhenShown(this);
}

// Made anew at each call from the present type, so load, check and save follow the type that
// FormShow settled.
std::unique_ptr<kt::TableFormat> TFBACnetAccess::format() const
{
    return kt::bacnetAccessFormat(App_BACnet_Type);
}

bool TFBACnetAccess::Controllo_dati()
{
    return kt::checkTablePages(*format(), pages());
}

void TFBACnetAccess::Btn_OKClick()
{
    // A cell still being edited counts as typed.
    ACG1->commitEditing();
    ACG2->commitEditing();
    // A failed check returns before the file is written. After a failed save the dialog stays
    // open, so the edits can be saved again or given up.
    if (!Controllo_dati())
        return;
    if (!kt::saveTablePages(*format(), BACnet_Master_Access_File, pages()))
        return;
    accept();
}

void TFBACnetAccess::Btn_CancelClick()
{
    reject();
}

// Compares the page itself and not its index, so the tab order does not matter here. When the
// current page is not TS_BACnet_Write, the read grid is the answer; currentView has to follow the
// same rule.
kt::RuleGrid &TFBACnetAccess::currentGrid()
{
    return PageControl1->currentWidget() == TS_BACnet_Write ? writeGrid : readGrid;
}

kt::RuleTableView *TFBACnetAccess::currentView() const
{
    return PageControl1->currentWidget() == TS_BACnet_Write ? ACG2 : ACG1;
}

void TFBACnetAccess::Btn_DelRowClick()
{
    kt::RuleGrid &g = currentGrid();
    // Read before the question, so the number asked about and the row deleted are the same.
    const int row = currentView()->currentCell().row;
    if (askYesNo(S(1436) + QString::number(row)))
        kt::Delete_Grid_Row(row, g);
}

void TFBACnetAccess::Btn_InsRowClick()
{
    kt::RuleGrid &g = currentGrid();
    kt::Insert_Grid_Row(currentView()->currentCell().row, g, true);
}

void TFBACnetAccess::Btn_CopyRowClick()
{
    kt::RuleGrid &g = currentGrid();
    kt::Copy_Grid_Row(g, currentView()->currentCell().row);
    // Exactly one flag is true after a copy; Btn_PasteRowClick passes on the one that belongs to
    // the grid it pastes into.
    const bool inRead = &g == &readGrid;
    Do_Copy_In_Read = inRead;
    Do_Copy_In_Write = !inRead;
}

void TFBACnetAccess::Btn_PasteRowClick()
{
    kt::RuleGrid &g = currentGrid();
    kt::Paste_Grid_Row(g, currentView()->currentCell().row, &g == &readGrid ? Do_Copy_In_Read : Do_Copy_In_Write);
}

// An existing FImportEDEFile is preferred. Otherwise a dialog of our own is created at the first
// import, kept for later ones and deleted with this window as its child.
TFImportEDEFile *TFBACnetAccess::importDialog()
{
    if (FImportEDEFile)
        return FImportEDEFile;
    if (!m_ownImport)
        m_ownImport = new TFImportEDEFile(this);
    return m_ownImport;
}

// The import changes the grids and is not given the access file, so the new rules are stored only
// when OK saves them, and Cancel drops them.
void TFBACnetAccess::Btn_Import_CSVClick()
{
    const QString file = kt::chooseOpenFile(this, QString(), EDE_Import_Dir, OD_EDE_File_Filter);
    if (file.isEmpty())
        return;
    // The next open dialog starts where this file was found.
    EDE_Import_Dir = QFileInfo(file).absolutePath();
    // A folder or a name that does not exist ends the import without a message; the start folder
    // has already been updated by then.
    if (!QFileInfo(file).isFile())
        return;
    TFImportEDEFile *dlg = importDialog();
    // The file and the type are handed over before exec. The variables and the text of E_ID_IP are
    // read from the same object afterwards, which works because it lives on after closing.
    dlg->EDE_File = file;
    dlg->App_BACnet_Type = App_BACnet_Type;
    if (dlg->exec() != QDialog::Accepted)
        return;
    const kt::BACnet_Import_Result r =
        kt::bacnetImportVars(readGrid, writeGrid, App_BACnet_Type, dlg->List_EDE_Var, dlg->E_ID_IP->text());
    // Only the number of variables left out is reported; with 0 there is no message.
    if (r.notImported > 0)
        showWarning(S(1492) + QString::number(r.notImported));
}

// Handles tooltip events of the read view's viewport and leaves the others to QDialog. The null
// test comes first because ACG1 is dereferenced right after it.
bool TFBACnetAccess::eventFilter(QObject *watched, QEvent *event)
{
    if (ACG1 && watched == ACG1->viewport() && event->type() == QEvent::ToolTip)
        return ACG1GridHint(event);
    return QDialog::eventFilter(watched, event);
}

bool TFBACnetAccess::ACG1GridHint(QEvent *event)
{
    // Qt sends tooltip events as QHelpEvent, which makes the cast valid. Its pos() is relative to
    // the viewport that got the event, the coordinates indexAt expects.
    auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex index = ACG1->indexAt(help->pos());
    QString hint;
    if (index.isValid() && kt::RuleTableModel::gridCol(index) == kt::bacnet_read::NByte)
        hint = kt::bacnetNByteHint(readGrid, kt::RuleTableModel::gridRow(index));
    // The hint stays empty over a free area or another column. Hiding then removes a text still
    // open from the cell the mouse was on before.
    if (hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), hint, ACG1->viewport());
    // True ends the event here, so the view does not go on to show a tooltip of its own.
    return true;
}
