#pragma once
// The steps of a table editor's undo history. Every change of the cells is
// one GridEdit, named when it is made (a cell edit, a check box, a row
// operation, a block paste, Select All / Deselect All, an import): its first
// redo() makes the change, keeping the rows it may touch as they were before
// and after; undo() writes the rows before back, a later redo() the rows
// after. The step shares the ownership of its pages, so it never outlives
// the cells it writes.

#include "editor/RuleGrid.h"

#include <QStringList>
#include <QUndoCommand>

#include <functional>
#include <memory>
#include <vector>

namespace kt
{

// Rows firstRow .. lastRow of one page (clamped to the page's rule rows).
struct GridSpan {
    int page = 0;
    std::shared_ptr<RuleGrid> grid;
    int firstRow = 1;
    int lastRow = 1;
};

class GridEdit final : public QUndoCommand
{
public:
    // `change` makes the edit on the spans' grids; it runs once, at the first
    // redo. Nothing outside the spans may change.
    GridEdit(const QString &name, std::vector<GridSpan> spans, std::function<void()> change);

    void redo() override;
    void undo() override;

    // The page of the step (its first span).
    int page() const;
    // The first cell the step changed (its first span), for the editor to
    // show after an undo or redo; the first cell of the span when none did.
    GridCell changedCell() const;

private:
    // The rows of a span from the first to the last one the change changed
    // (`offset` rows below the span's first), before and after.
    struct Kept {
        std::vector<QStringList> before;
        std::vector<QStringList> after;
        int offset = 0;
    };
    void put(bool after);

    std::vector<GridSpan> m_spans;
    std::vector<Kept> m_kept;
    std::function<void()> m_change;
};

// One cell set to `text`.
std::unique_ptr<GridEdit> cellEdit(const QString &name, int page, std::shared_ptr<RuleGrid> grid, int col, int row,
                                   const QString &text);
// Rule rows 1 .. rows.size() of the page replaced by `rows` (an import).
std::unique_ptr<GridEdit> replaceRowsEdit(const QString &name, int page, std::shared_ptr<RuleGrid> grid,
                                          std::vector<QStringList> rows);

} // namespace kt
