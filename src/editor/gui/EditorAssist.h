#pragma once
// What every rule editor adds to its table editor window: the problems panel
// under the tables (with the problem marks of the cells), the undo history
// of the cells with its keys (Ctrl+Z; Ctrl+Shift+Z and Ctrl+Y) and context-menu
// entries naming the step, and spreadsheet blocks (Ctrl+C copies the
// selected cells or rows as tab-separated text, Ctrl+V pastes such text at
// the current cell, all or nothing).
//
// It works through the window's public members only: its pages and views,
// tableLoaded / tableEdited, undoStack, addGridAction and addBelowTable.

#include <QObject>

class QAction;

namespace kt
{

class ProblemsPanel;
class TableEditorWindow;
class TableUndoRecorder;

class EditorAssist final : public QObject
{
    Q_OBJECT
public:
    explicit EditorAssist(TableEditorWindow *window);

    ProblemsPanel *panel() const { return m_panel; }
    TableUndoRecorder *recorder() const { return m_recorder; }

    // The name of the next undo step (the window's row operations).
    void setStepName(const QString &name);

    // Copies the selected cells (or the current one) of the page shown.
    void copyCells();
    // Pastes the clipboard's text at the current cell of the page shown.
    // Returns true when pasted; a refusal is shown and changes nothing.
    bool pasteCells();
    // Pastes `text` as a block at the current cell (the clipboard's text
    // goes through here).
    bool pasteText(const QString &text);

    void Set_Lang();

private:
    void showMarks();
    void selectCell(int page, int col, int row);
    void updateUndoTexts();

    TableEditorWindow *m_window;
    ProblemsPanel *m_panel;
    TableUndoRecorder *m_recorder;
    QAction *m_undo;
    QAction *m_redo;
    QAction *m_copy;
    QAction *m_paste;
};

} // namespace kt
