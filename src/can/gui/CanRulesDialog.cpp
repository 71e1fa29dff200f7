/*
 * Runs a modal editor window over one rule grid that the dialog and its view share. Showing the
 * window leads to FormShow, which lets the derived editor set its fields and then loads its file
 * into the grid. The row buttons act on the grid's current row; OK ends a running cell edit,
 * checks the grid and writes the file, in that order. prepareShow has to run before format() is
 * used, because the format carries the fields of the showing.
 */
#include "can/gui/CanRulesDialog.h"

#include "core/Messages.h"
#include "core/UComon.h"
#include "editor/gui/TableEditorCycle.h"
#include "lang/ULanguage.h"

#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace kt
{

// m_layout is declared before m_grid, so the grid can take its columns from the member; the
// parameter is already moved from. The extra row is the header, row 0.
CanRulesDialog::CanRulesDialog(CanDialogLayout layout, QWidget *parent)
    : QDialog(parent), m_layout(std::move(layout)),
      m_grid(std::make_shared<RuleGrid>(kCanRuleRows + 1, m_layout.columns))
{
    applyWindowLook(this);
    setModal(true);

    title = makeTitlePanel(this, 69);
    title.L_SW_Code->setText(SW_Code);

    m_view = new RuleTableView(m_grid, this);
    m_view->setObjectName(QString::fromLatin1(m_layout.gridName));
    m_view->setRowHeight(22);
    // These editors leave Enter and the header double click to the grid's
    // own handling.
    m_view->setEnterJump(false);
    m_view->setHeaderAutoSize(false);

    QFrame *strip = makeLeftButtonStrip(this,
                                        {{Btn_OK, "Btn_OK"},
                                         {Btn_Cancel, "Btn_Cancel"},
                                         {Btn_DelRow, "Btn_DelRow"},
                                         {Btn_InsRow, "Btn_InsRow"},
                                         {Btn_CopyRow, "Btn_CopyRow"},
                                         {Btn_PasteRow, "Btn_PasteRow"}},
                                        QSize(110, 28));

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(title.panel);
    lay->addWidget(m_view, 1);
    lay->addWidget(strip);

    connect(Btn_OK, &QPushButton::clicked, this, &CanRulesDialog::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &CanRulesDialog::Btn_CancelClick);
    connect(Btn_DelRow, &QPushButton::clicked, this, &CanRulesDialog::Btn_DelRowClick);
    connect(Btn_InsRow, &QPushButton::clicked, this, &CanRulesDialog::Btn_InsRowClick);
    connect(Btn_CopyRow, &QPushButton::clicked, this, &CanRulesDialog::Btn_CopyRowClick);
    connect(Btn_PasteRow, &QPushButton::clicked, this, &CanRulesDialog::Btn_PasteRowClick);

    resize(m_layout.clientWidth, m_layout.clientHeight);
    Set_Lang();
}

void CanRulesDialog::Set_Lang()
{
    setWindowTitle(S(m_layout.captionSlot));
    title.L_SW_Desc->setText(S(m_layout.descSlot));
    // The order must match buttonSlots and buttonHintSlots: OK, Cancel, Delete, Insert, Copy,
    // Paste.
    QPushButton *const all[6] = {Btn_OK, Btn_Cancel, Btn_DelRow, Btn_InsRow, Btn_CopyRow, Btn_PasteRow};
    for (int i = 0; i < 6; ++i) {
        all[i]->setText(S(m_layout.buttonSlots[i]));
        all[i]->setToolTip(S(m_layout.buttonHintSlots[i]));
    }
    for (int c = 0; c < m_grid->FullColCount() && size_t(c) < m_layout.headerSlots.size(); ++c) {
        m_grid->column(c).title = S(m_layout.headerSlots[size_t(c)]);
        m_grid->setCell(c, 0, m_grid->column(c).title);
    }
    m_grid->notifyRows(0, 0);
    Hints.clear();
    for (int slot : m_layout.hintSlots)
        Hints << S(slot);
    m_view->setHeaderHints(Hints);
}

// With maxByte 8 each list gets None and 0 to 7, nine entries. m_byteListsFor starts at -1, so the
// first showing builds the lists; later ones do so only when the limit has changed.
void CanRulesDialog::setByteLists(int maxByte)
{
    if (maxByte == m_byteListsFor)
        return;
    QStringList items{QStringLiteral("None")};
    items.reserve(maxByte + 1);
    for (int i = 0; i < maxByte; ++i)
        items << QString::number(i);
    for (int k = 0; k < 8; ++k)
        m_grid->column(m_layout.firstByteColumn + k).items = items;
    m_byteListsFor = maxByte;
}

bool CanRulesDialog::FormShow()
{
    Do_Copy = false;
    prepareShow();
    setByteLists(MAX_Byte);
    // The hints follow the language at every showing.
    Hints.clear();
    for (int slot : m_layout.hintSlots)
        Hints << S(slot);
    m_view->setHeaderHints(Hints);

    TablePages shown = pages();
    if (!loadTablePages(*format(), filePath(), shown)) {
        // The wanted cell is dropped on failure too, so it cannot carry over to a later showing.
        m_startRow = 1;
        m_startCol = 1;
        return false;
    }
    m_grid->setCurrent(m_startCol, m_startRow);
    m_startRow = 1;
    m_startCol = 1;
    if (m_view->focusPolicy() != Qt::NoFocus)
        m_view->setFocus();
    return true;
}

// Row 0 is the header, so (0, 0) becomes (1, 1). std::clamp needs a lower bound not above the
// upper one, so the grid must have at least two rows and two columns.
void CanRulesDialog::selectAtShow(int row, int col)
{
    m_startRow = std::clamp(row, 1, m_grid->RowCount() - 1);
    m_startCol = std::clamp(col, 1, m_grid->FullColCount() - 1);
}

void CanRulesDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, such as restoring a minimized window;
    // loading again then would throw away unsaved edits.
    if (event->spontaneous())
        return;
    if (!FormShow())
        rejectWhenShown(this);
}

bool CanRulesDialog::Controllo_dati()
{
    return checkTablePages(*format(), pages());
}

// A failed check or save leaves the window open with the edits still in the grid.
void CanRulesDialog::Btn_OKClick()
{
    // A cell still being edited counts as typed.
    m_view->commitEditing();
    if (!Controllo_dati())
        return;
    if (!saveTablePages(*format(), filePath(), pages()))
        return;
    accept();
}

void CanRulesDialog::Btn_CancelClick()
{
    reject();
}

void CanRulesDialog::Btn_DelRowClick()
{
    // Read once, so the question and the deletion name the same row.
    const int row = m_grid->Row;
    if (askYesNo(S(m_layout.deleteQuestionSlot) + QString::number(row)))
        Delete_Grid_Row(row, *m_grid);
}

void CanRulesDialog::Btn_InsRowClick()
{
    Insert_Grid_Row(m_grid->Row, *m_grid, true);
}

void CanRulesDialog::Btn_CopyRowClick()
{
    Copy_Grid_Row(*m_grid, m_grid->Row);
    Do_Copy = true;
}

// The flag is passed on, not tested here, so Paste_Grid_Row decides what happens when nothing was
// copied.
void CanRulesDialog::Btn_PasteRowClick()
{
    Paste_Grid_Row(*m_grid, m_grid->Row, Do_Copy);
}

} // namespace kt
