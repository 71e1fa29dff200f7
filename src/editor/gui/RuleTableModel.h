#pragma once
// Table model over a kt::RuleGrid, shared by every rule editor.
//
// The grid's header row 0 and row-number column 0 are not model cells: they
// come back as header data (horizontal section s = grid column s + 1, vertical
// section s = grid row s + 1), so a view shows them as its fixed header row
// and fixed first column. Model cell (row, column) is grid cell
// (column + 1, row + 1). Hidden columns stay in the model (the view hides
// them), so model columns always follow the full layout.
//
//   Check    : display "Y"/"N" as a check state (checked = exactly "Y");
//              setting the check state writes "Y"/"N".
//   List     : editable, the delegate offers the column's items.
//   Edit     : editable free text (ColumnDesc::maxLength honoured).
//   ReadOnly : shown, selectable, never editable.
//
// Two hooks let a window take part without subclassing: an edit handler
// (setEditHandler: a cell changed through the model is handed to it, e.g.
// to make the change a step of an undo history) and a hint provider
// (setCellHints: a tool tip per cell, shown after the cell's problems).
//
// The model owns the grid's change callbacks while it lives: a row operation
// or grid.notifyRows() becomes dataChanged / headerDataChanged, and a change
// of hidden columns is re-emitted as a signal.

#include "editor/RuleGrid.h"
#include "editor/TableFormat.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>

namespace kt
{

class RuleTableModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role {
        // QColor of a selected cell (the same for every cell of the model).
        SelectedBackgroundRole = Qt::UserRole + 1,
        // ColKind of the cell's column, as int.
        ColumnKindRole,
        // QStringList of a list column's items.
        ListItemsRole,
        // int: maximum text length of an edit column, 0 = none.
        MaxLengthRole,
        // bool: the editor shows the typed number in the other base too.
        NumberEchoRole,
        // bool: a list column whose editor also takes typed text.
        FreeTextRole,
        // int: the cell's problem mark, 0 none, 1 error, 2 warning only.
        ProblemMarkRole,
    };

    // The model shares the ownership of `grid`: the cells live at least as
    // long as the model.
    explicit RuleTableModel(std::shared_ptr<RuleGrid> grid, QObject *parent = nullptr);
    ~RuleTableModel() override;

    RuleGrid &grid() const { return m_grid; }
    const std::shared_ptr<RuleGrid> &sharedGrid() const { return m_owner; }

    // Grid coordinates <-> model indexes.
    QModelIndex indexOf(int gridCol, int gridRow) const;
    static int gridCol(const QModelIndex &index) { return index.column() + 1; }
    static int gridRow(const QModelIndex &index) { return index.row() + 1; }

    // Header hints: entry c - 1 is the tool tip of the header of grid column
    // c; every other cell has none.
    void setHeaderHints(const QStringList &hints);
    const QStringList &headerHints() const { return m_hints; }

    // Makes the change of a cell through the model (edit, check box): called
    // with the grid cell and its new text instead of writing it; returns
    // false when the cell was not changed. Without a handler the model
    // writes the cell itself.
    using EditHandler = std::function<bool(int gridCol, int gridRow, const QString &text)>;
    void setEditHandler(EditHandler handler) { m_editHandler = std::move(handler); }

    // The tool tip of a grid cell (empty: none), after its problems' texts.
    using CellHints = std::function<QString(int gridCol, int gridRow)>;
    void setCellHints(CellHints hints) { m_cellHints = std::move(hints); }

    // Background of the selected cell; #B6CAEA unless set.
    void setSelectedColor(const QColor &color);
    QColor selectedColor() const { return m_selected; }

    // Everything in the grid may have changed (e.g. after loading a file).
    void refreshAll();

    // The problems of this grid's cells: each marked cell paints a corner
    // mark and shows its messages as its tool tip. Replaces the marks before.
    void setProblemMarks(const std::vector<TableProblem> &problems);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Flips a check-box cell: "Y" becomes "N", anything else "Y".
    // Returns false for a cell that is not a check box.
    bool toggleCheck(const QModelIndex &index);

signals:
    // Hidden columns of the grid changed.
    void gridLayoutChanged();
    // A cell was changed through the model (edit, toggle).
    void cellEdited(int gridCol, int gridRow);

private:
    void onGridRows(int firstRow, int lastRow);

    std::shared_ptr<RuleGrid> m_owner;
    RuleGrid &m_grid;
    QStringList m_hints;
    EditHandler m_editHandler;
    CellHints m_cellHints;
    struct Mark {
        bool error = false;
        QString text; // the messages, one a line
    };
    QHash<quint64, Mark> m_marks; // key: row << 32 | column (grid)
    QColor m_selected{0xB6, 0xCA, 0xEA};
    // Header revisions of the grid last announced to the views.
    quint64 m_titlesSeen = 0;
    quint64 m_numbersSeen = 0;
};

} // namespace kt
