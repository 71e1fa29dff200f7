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
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QTabWidget>
#include <QToolButton>
#include <QUndoStack>

#include <algorithm>
#include <iterator>
#include <limits>

namespace kt
{

EditorAssist::EditorAssist(TableEditorWindow *window) : QObject(window), m_window(window)
{
    m_recorder = new TableUndoRecorder(
        window->undoStack(), [window] { return window->pages(); }, this);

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

    connect(window, &TableEditorWindow::tableLoaded, this, [this] {
        m_recorder->reset();
        m_panel->checkNow();
    });
    connect(window, &TableEditorWindow::tableEdited, this, [this] {
        m_recorder->record();
        m_panel->scheduleCheck();
    });
    connect(m_recorder, &TableUndoRecorder::applied, this, [this](int page, int col, int row) {
        selectCell(page, col, row);
        emit m_window->tableEdited();
    });
    connect(m_panel, &ProblemsPanel::problemsChanged, this, &EditorAssist::showMarks);
    connect(m_panel, &ProblemsPanel::problemActivated, this, &EditorAssist::selectCell);

    // A rectangle of cells (whole rows where the editor selects a row from
    // its number: the Modbus editors).
    for (int p = 0; p < window->pageCount(); ++p)
        window->view(p)->setSelectionMode(QAbstractItemView::ContiguousSelection);

    auto commitAll = [this] {
        for (int p = 0; p < m_window->pageCount(); ++p)
            m_window->view(p)->commitEditing();
    };
    QUndoStack *stack = window->undoStack();
    m_undo = new QAction(window);
    m_undo->setObjectName(QStringLiteral("Act_Undo"));
    m_undo->setShortcut(QKeySequence::Undo);
    connect(m_undo, &QAction::triggered, this, [stack, commitAll] {
        commitAll();
        stack->undo();
    });
    m_redo = new QAction(window);
    m_redo->setObjectName(QStringLiteral("Act_Redo"));
    m_redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(m_redo, &QAction::triggered, this, [stack, commitAll] {
        commitAll();
        stack->redo();
    });
    m_copy = new QAction(window);
    m_copy->setObjectName(QStringLiteral("Act_CopyCells"));
    m_copy->setShortcut(QKeySequence::Copy);
    connect(m_copy, &QAction::triggered, this, &EditorAssist::copyCells);
    m_paste = new QAction(window);
    m_paste->setObjectName(QStringLiteral("Act_PasteCells"));
    m_paste->setShortcut(QKeySequence::Paste);
    connect(m_paste, &QAction::triggered, this, &EditorAssist::pasteCells);
    for (QAction *a : {m_undo, m_redo, m_copy, m_paste})
        window->addGridAction(a);
    connect(stack, &QUndoStack::indexChanged, this, &EditorAssist::updateUndoTexts);
    connect(stack, &QUndoStack::cleanChanged, this, &EditorAssist::updateUndoTexts);
    Set_Lang();
}

void EditorAssist::setStepName(const QString &name)
{
    m_recorder->setStepName(name);
}

void EditorAssist::Set_Lang()
{
    m_copy->setText(S(1541));
    m_paste->setText(S(1542));
    updateUndoTexts();
    m_panel->Set_Lang();
}

void EditorAssist::updateUndoTexts()
{
    const QUndoStack *stack = m_window->undoStack();
    m_undo->setText(S(2181).arg(stack->undoText()).trimmed());
    m_redo->setText(S(2182).arg(stack->redoText()).trimmed());
    m_undo->setEnabled(stack->canUndo());
    m_redo->setEnabled(stack->canRedo());
}

void EditorAssist::showMarks()
{
    const std::vector<TableProblem> &all = m_panel->problems();
    for (int p = 0; p < m_window->pageCount(); ++p) {
        std::vector<TableProblem> mine;
        std::copy_if(all.begin(), all.end(), std::back_inserter(mine),
                     [p](const TableProblem &x) { return x.page == p && x.row > 0; });
        m_window->view(p)->ruleModel()->setProblemMarks(mine);
    }
}

void EditorAssist::selectCell(int page, int col, int row)
{
    RuleTableView *v = m_window->view(page);
    if (!v)
        return;
    if (auto *tabs = m_window->findChild<QTabWidget *>(QStringLiteral("PageControl1")))
        tabs->setCurrentIndex(page);
    v->setCurrentCell(col, row);
    v->setFocus();
}

void EditorAssist::copyCells()
{
    RuleTableView *v = m_window->view(m_window->currentPage());
    if (!v || !v->grid())
        return;
    const GridCell current = v->currentCell();
    int firstCol = current.col, lastCol = current.col, firstRow = current.row, lastRow = current.row;
    const QModelIndexList selected = v->selectionModel() ? v->selectionModel()->selectedIndexes() : QModelIndexList();
    if (!selected.isEmpty()) {
        firstCol = firstRow = std::numeric_limits<int>::max();
        lastCol = lastRow = 0;
        for (const QModelIndex &i : selected) {
            firstCol = std::min(firstCol, RuleTableModel::gridCol(i));
            lastCol = std::max(lastCol, RuleTableModel::gridCol(i));
            firstRow = std::min(firstRow, RuleTableModel::gridRow(i));
            lastRow = std::max(lastRow, RuleTableModel::gridRow(i));
        }
    }
    QGuiApplication::clipboard()->setText(copyBlock(*v->grid(), firstCol, firstRow, lastCol, lastRow));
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
    v->commitEditing();
    RuleGrid &grid = *v->grid();
    const GridCell at = v->currentCell();
    const BlockPlan plan = planBlockPaste(grid, at.col, at.row, text);
    if (!plan.ok()) {
        showError(blockRefusalText(grid, plan));
        return false;
    }
    applyBlockPaste(grid, plan);
    m_recorder->setStepName(S(2188));
    emit m_window->tableEdited();
    return true;
}

} // namespace kt
