#pragma once
// The undo history of a table editor's cells. One kind of step serves every
// change (a cell edit, a check box, a row operation, a block paste, Select
// All / Deselect All, an import): the rows of the pages that changed, before
// and after.
//
// TableUndoRecorder keeps a copy of the pages' cells as they were after the
// last step (a shared snapshot: it costs memory only once a page changes). At every change the editor reports
// (record()), it compares the pages with that copy and pushes one step for the rows that differ, so no operation needs
// to know about the history. Undo and redo write the rows back, take the copy again (so the write is not taken for a
// new change), then tell the editor through `applied`.

#include "editor/TableFormat.h"

#include <QObject>
#include <QStringList>
#include <QUndoCommand>

#include <functional>
#include <memory>
#include <vector>

class QUndoStack;

namespace kt
{

class TableUndoRecorder;

// Rows firstRow .. firstRow + before.size() - 1 of one page.
struct RowsChange {
    int page = 0;
    std::shared_ptr<RuleGrid> grid;
    int firstRow = 1;
    std::vector<QStringList> before;
    std::vector<QStringList> after;
};

class GridRowsCommand final : public QUndoCommand
{
public:
    // The change has already been made when the command is pushed: its first
    // redo does nothing.
    GridRowsCommand(const QString &name, std::vector<RowsChange> changes, TableUndoRecorder *recorder);

    void undo() override;
    void redo() override;

    const std::vector<RowsChange> &changes() const { return m_changes; }

private:
    void apply(bool after);

    std::vector<RowsChange> m_changes;
    TableUndoRecorder *m_recorder;
    bool m_done = true;
};

class TableUndoRecorder final : public QObject
{
    Q_OBJECT
public:
    // `pages` gives the editor's pages at the moment of each call.
    TableUndoRecorder(QUndoStack *stack, std::function<TablePages()> pages, QObject *parent = nullptr);

    QUndoStack *stack() const { return m_stack; }

    // Takes the pages as they are now as the starting point (after a load).
    void reset();
    // The name of the next step recorded (a row operation, an import); by
    // default a step is named after what changed.
    void setStepName(const QString &name) { m_name = name; }
    // Compares the pages with the copy and pushes a step for the rows that
    // differ. Returns false when nothing changed.
    bool record();

    // Used by GridRowsCommand: the rows were written back.
    void rowsApplied(const RowsChange &change, bool after);

signals:
    // An undo or redo wrote rows back; (page, col, row) is the first cell
    // that changed.
    void applied(int page, int col, int row);

private:
    QUndoStack *m_stack;
    std::function<TablePages()> m_pages;
    // Per page, the cells after the last step (sharing the grid's storage
    // until the grid changes).
    std::vector<QList<QString>> m_copy;
    QString m_name;
};

// The data cells of rows first .. last.
std::vector<QStringList> rowsOf(const RuleGrid &grid, int first, int last);

} // namespace kt
