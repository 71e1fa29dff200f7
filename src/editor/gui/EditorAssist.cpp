#include "editor/gui/EditorAssist.h"

#include "core/Messages.h"
#include "editor/GridBlock.h"
#include "editor/gui/ProblemsPanel.h"
#include "editor/gui/RuleTableView.h"
#include "editor/gui/TableEditorWindow.h"
#include "editor/gui/TableUndo.h"
#include "lang/ULanguage.h"

#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QToolButton>
#include <QUndoStack>

#include <algorithm>
#include <iterator>
#include <limits>

namespace kt
{

namespace
{

struct CellRect {
    GridCell first; // top left
    GridCell last;  // bottom right
};

// The selected rectangle of cells (the selection is one rectangle) when it
// holds the current cell, else the current cell alone.
CellRect selectedBlock(const RuleTableView &v)
{
    const GridCell current = v.currentCell();
    const QModelIndexList selected = v.selectionModel() ? v.selectionModel()->selectedIndexes() : QModelIndexList();
    if (selected.isEmpty())
        return {current, current};
    CellRect block{{std::numeric_limits<int>::max(), std::numeric_limits<int>::max()}, {0, 0}};
    for (const QModelIndex &i : selected) {
        block.first.col = std::min(block.first.col, RuleTableModel::gridCol(i));
        block.last.col = std::max(block.last.col, RuleTableModel::gridCol(i));
        block.first.row = std::min(block.first.row, RuleTableModel::gridRow(i));
        block.last.row = std::max(block.last.row, RuleTableModel::gridRow(i));
    }
    const bool holdsCurrent = current.col >= block.first.col && current.col <= block.last.col &&
                              current.row >= block.first.row && current.row <= block.last.row;
    return holdsCurrent ? block : CellRect{current, current};
}

} // namespace

EditorAssist *attachEditorAssist(TableEditorWindow *window)
{
    return window->wantsRuleTools() ? new EditorAssist(window) : nullptr;
}

EditorAssist::EditorAssist(TableEditorWindow *window)
    : QObject(window), m_window(window), m_stack(window->undoStack())
{
    m_panel = new ProblemsPanel(window);
    m_panel->setSource([window] { return &window->format(); }, [window] { return window->pages(); });
    // The title with the count sits in the button strip; the list starts
    // folded, so the window opens at its designed size, and grows by the
    // list's height only while the list is shown.
    window->addToButtonStrip(m_panel->titleButton());
    const QSize designed = window->size();
    window->addBelowTable(m_panel);
    m_panel->setFolded(true);
    window->resize(designed);
    connect(m_panel, &ProblemsPanel::foldToggled, this, [this](bool folded) {
        const int h = m_panel->sizeHint().height();
        const QSize s = m_window->size();
        m_window->resize(s.width(), s.height() + (folded ? -h : h));
    });

    connect(window, &TableEditorWindow::tableLoaded, this, &EditorAssist::checkAfterFirstPaint);
    connect(window, &TableEditorWindow::tableEdited, m_panel, &ProblemsPanel::scheduleCheck);
    connect(window, &TableEditorWindow::textsApplied, this, &EditorAssist::Set_Lang);
    connect(m_panel, &ProblemsPanel::problemsChanged, this, &EditorAssist::showMarks);
    connect(m_panel, &ProblemsPanel::problemActivated, window, &TableEditorWindow::showCell);

    // A rectangle of cells (whole rows where the editor selects a row from
    // its number: the Modbus editors).
    for (int p = 0; p < window->pageCount(); ++p) {
        window->view(p)->setSelectionMode(QAbstractItemView::ContiguousSelection);
        // Only looks for the first paint of a showing; never takes an event.
        window->view(p)->viewport()->installEventFilter(this);
    }

    // The actions are the assist's: they go with it.
    m_undo = new QAction(this);
    m_undo->setObjectName(QStringLiteral("Act_Undo"));
    m_undo->setShortcut(QKeySequence::Undo);
    connect(m_undo, &QAction::triggered, window, &TableEditorWindow::undoStep);
    m_redo = new QAction(this);
    m_redo->setObjectName(QStringLiteral("Act_Redo"));
    m_redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(m_redo, &QAction::triggered, window, &TableEditorWindow::redoStep);
    m_copy = new QAction(this);
    m_copy->setObjectName(QStringLiteral("Act_CopyCells"));
    m_copy->setShortcut(QKeySequence::Copy);
    connect(m_copy, &QAction::triggered, this, &EditorAssist::copyCells);
    m_paste = new QAction(this);
    m_paste->setObjectName(QStringLiteral("Act_PasteCells"));
    m_paste->setShortcut(QKeySequence::Paste);
    connect(m_paste, &QAction::triggered, this, &EditorAssist::pasteCells);
    for (QAction *a : {m_undo, m_redo, m_copy, m_paste})
        window->addGridAction(a);
    // Only the history and the assist's own actions are touched here: the
    // history announces its end while it is destroyed.
    connect(m_stack, &QUndoStack::indexChanged, this, &EditorAssist::updateUndoTexts);
    connect(m_stack, &QUndoStack::cleanChanged, this, &EditorAssist::updateUndoTexts);
    Set_Lang();
}

void EditorAssist::checkAfterFirstPaint()
{
    if (!m_window->isVisible()) {
        // Loaded without being shown: nothing to wait for.
        QMetaObject::invokeMethod(m_panel, &ProblemsPanel::checkNow, Qt::QueuedConnection);
        return;
    }
    // The window being shown paints its table first, without the marks of
    // its last showing; should no paint come (a window shown minimised), the
    // check runs after the usual pause.
    m_panel->clear();
    m_waitingForPaint = true;
    m_panel->scheduleCheck();
}

bool EditorAssist::eventFilter(QObject *watched, QEvent *event)
{
    if (m_waitingForPaint && event->type() == QEvent::Paint) {
        m_waitingForPaint = false;
        // After this paint has finished.
        QMetaObject::invokeMethod(m_panel, &ProblemsPanel::checkNow, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void EditorAssist::Set_Lang()
{
    m_copy->setText(S(Text::CopyCells));
    m_paste->setText(S(Text::PasteCells));
    updateUndoTexts();
    m_panel->Set_Lang();
}

void EditorAssist::updateUndoTexts()
{
    m_undo->setText(S(Text::Undo).arg(m_stack->undoText()).trimmed());
    m_redo->setText(S(Text::Redo).arg(m_stack->redoText()).trimmed());
    m_undo->setEnabled(m_stack->canUndo());
    m_redo->setEnabled(m_stack->canRedo());
}

void EditorAssist::showMarks()
{
    m_waitingForPaint = false; // checked, whichever way the check came
    const std::vector<TableProblem> &all = m_panel->problems();
    for (int p = 0; p < m_window->pageCount(); ++p) {
        std::vector<TableProblem> mine;
        std::copy_if(all.begin(), all.end(), std::back_inserter(mine),
                     [p](const TableProblem &x) { return x.page == p && x.row > 0; });
        m_window->view(p)->ruleModel()->setProblemMarks(mine);
    }
}

void EditorAssist::copyCells()
{
    RuleTableView *v = m_window->view(m_window->currentPage());
    if (!v || !v->grid())
        return;
    const CellRect block = selectedBlock(*v);
    QGuiApplication::clipboard()->setText(copyBlock(*v->grid(), block.first.col, block.first.row, block.last.col,
                                                    block.last.row));
}

bool EditorAssist::pasteCells()
{
    return pasteText(QGuiApplication::clipboard()->text());
}

bool EditorAssist::pasteText(const QString &text)
{
    const int page = m_window->currentPage();
    RuleTableView *v = m_window->view(page);
    if (!v || !v->grid())
        return false;
    // Into a cell being edited the block goes at that cell; over a selection
    // it starts at its top left cell, whichever end it was made from.
    const bool editing = v->isEditing();
    const GridCell edited = v->currentCell();
    v->commitEditing();
    const std::shared_ptr<RuleGrid> grid = m_window->pages().at(size_t(page));
    const GridCell at = editing ? edited : selectedBlock(*v).first;
    BlockPlan plan = planBlockPaste(*grid, at.col, at.row, text);
    if (!plan.ok()) {
        showError(blockRefusalText(*grid, plan));
        return false;
    }
    RuleGrid *g = grid.get();
    const GridSpan span{page, grid, plan.firstRow, plan.lastRow};
    m_window->runEdit(std::make_unique<GridEdit>(S(Text::PasteBlock), std::vector<GridSpan>{span},
                                                 [g, plan = std::move(plan)] { applyBlockPaste(*g, plan); }));
    return true;
}

} // namespace kt
