#pragma once
// What every rule editor adds to its table editor window: the problems panel
// under the tables (with the problem marks of the cells), the undo history
// of the cells with its keys (Ctrl+Z; Ctrl+Shift+Z and Ctrl+Y) and context-menu
// entries naming the step, and spreadsheet blocks (Ctrl+C copies the
// selected cells or rows as tab-separated text, Ctrl+V pastes such text at
// the current cell, all or nothing).
//
// It is attached from outside (attachEditorAssist, to the windows that ask
// for it) and works through the window's public members only: its pages and
// views, tableLoaded / tableEdited / textsApplied, undoStack, undoStep /
// redoStep, runEdit, showCell, addGridAction, addToButtonStrip and
// addBelowTable. The window knows nothing of it.
//
// The problems check of a showing runs after the showing's first paint (a
// queued call), so the table appears without waiting for it; OK checks on
// its own, at once.

#include <QObject>

class QAction;
class QUndoStack;

namespace kt
{

class ProblemsPanel;
class TableEditorWindow;

class EditorAssist final : public QObject
{
    Q_OBJECT
public:
    // Attaches itself to `window` (its parent).
    explicit EditorAssist(TableEditorWindow *window);

    ProblemsPanel *panel() const { return m_panel; }

    // Copies the selected cells (or the current one) of the page shown.
    void copyCells();
    // Pastes the clipboard's text at the current cell of the page shown.
    // Returns true when pasted; a refusal is shown and changes nothing.
    bool pasteCells();
    // Pastes `text` as a block at the current cell (the clipboard's text
    // goes through here).
    bool pasteText(const QString &text);

    void Set_Lang();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void checkAfterFirstPaint();
    void showMarks();
    void updateUndoTexts();

    TableEditorWindow *m_window;
    QUndoStack *m_stack;
    ProblemsPanel *m_panel;
    QAction *m_undo;
    QAction *m_redo;
    QAction *m_copy;
    QAction *m_paste;
    bool m_waitingForPaint = false; // a showing's check waits for the table's first paint
};

// Attaches an EditorAssist to `window` when it asks for one
// (wantsRuleTools); returns it, or nullptr.
EditorAssist *attachEditorAssist(TableEditorWindow *window);

} // namespace kt
