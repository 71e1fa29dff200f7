#pragma once
// The grid control of every rule editor: a QTableView over a RuleTableModel
// with one delegate that creates an editor only for the cell being edited
// (combo box for list columns, line edit for edit columns; check boxes are
// painted and toggled by click or space, never a widget). Nothing is created
// per cell, so a 512-row table with 1540-item lists opens at once.
//
// The grid's header row is the view's horizontal header (with the header
// hints as tool tips), its column 0 the vertical header (row numbers), its
// title shown in the corner. A click on either header changes neither the
// current cell nor the selection (the row buttons act on the row the user is
// on); an editor that selects a row from its number connects the vertical
// header's sectionPressed itself.
//
// Typing as in a spreadsheet: a printable key on the current cell starts
// editing that cell with the key (the view has no keyboard search). A list
// cell takes the item that was typed (ListEntry.h); what it refuses is said
// in a tip under the cell ("CellRefusal") and by entryRefused. An open list
// cell leaves by Up and Down as a line edit does (the row above or below
// becomes current) and never changes under the wheel while its items are not
// shown: the wheel scrolls the table. Colours and hidden columns follow the grid's
// column descriptors; the widths start from them and are then the view's
// own (dragged, auto-sized), as is the current cell.
//
// Two conveniences are off by default and switched per view:
//   setEnterJump(true)    : Enter goes through Grid_Enter_Key (acts only while
//                           the Enable_Jump_Field_Tables setting is on);
//   setHeaderAutoSize(true): a double click on a header cell goes through
//                           Auto_Size_Grid_Col (acts only while
//                           Enable_Double_Click_Auto_Size is on).

#include "editor/gui/RowCommands.h"
#include "editor/RuleGrid.h"
#include "editor/gui/RuleTableModel.h"

#include <QStyledItemDelegate>
#include <QTableView>

class QLabel;
class QTimer;

namespace kt
{

// Editors for the cells of a RuleTableModel. Usable on its own (e.g. by a
// view of another shape), but RuleTableView installs it by itself.
class RuleItemDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The text that the number echo of an edit column shows for `text`:
    // "<decimal> = 0x<HEX>" for a valid integer, empty otherwise.
    static QString numberEcho(const QString &text);

signals:
    // A list cell refused what was typed into it (the cell kept its value);
    // `text` says what the list allows.
    void entryRefused(const QModelIndex &index, const QString &text);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    // The keys and the wheel of an open cell editor (see RuleTableView).
    bool eventFilter(QObject *object, QEvent *event) override;
};

class RuleTableView final : public QTableView
{
    Q_OBJECT
public:
    explicit RuleTableView(QWidget *parent = nullptr);
    // Shows `grid`, sharing its ownership: the cells live as long as the view
    // needs them, whichever of the view and the window goes first.
    explicit RuleTableView(std::shared_ptr<RuleGrid> grid, QWidget *parent = nullptr);
    ~RuleTableView() override;

    // Replaces the grid shown; builds a new model for it, with the widths of
    // the column descriptors and the first cell current.
    void setGrid(std::shared_ptr<RuleGrid> grid);
    RuleGrid *grid() const;
    RuleTableModel *ruleModel() const { return m_model; }

    // Header hints, entry c - 1 for grid column c (see RuleTableModel).
    void setHeaderHints(const QStringList &hints);

    void setEnterJump(bool on) { m_enterJump = on; }
    bool enterJump() const { return m_enterJump; }
    void setHeaderAutoSize(bool on) { m_autoSize = on; }
    bool headerAutoSize() const { return m_autoSize; }

    // Height of every row in pixels (22 unless set).
    void setRowHeight(int pixels);

    // The current cell in grid coordinates (column, row); (1, 1) when the
    // table has none.
    GridCell currentCell() const;
    // Makes (col, row) the current cell, brought into the data area and onto
    // a shown column, and scrolls to it.
    void setCurrentCell(int col, int row);

    // Re-reads the hidden columns, the row-number column and the corner
    // title from the grid (widths stay as they are).
    void applyGridLayout();

    // Writes the text of a cell editor that is still open into the grid and
    // closes it (e.g. before a button validates the table).
    void commitEditing();
    // A cell editor is open.
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }

    // Width that fits `text` in a cell of this view without eliding it:
    // the text and the cell's own text margins, nothing more.
    int fittingWidth(const QString &text) const;
    // The same for the text of a header cell.
    int fittingHeaderWidth(const QString &text) const;

    // The cell editor that is open, or nullptr.
    QWidget *openEditor() const;

    // No keyboard search: typed keys edit the current cell.
    void keyboardSearch(const QString &search) override;

signals:
    // A list cell refused what was typed (see RuleItemDelegate).
    void entryRefused(int col, int row, const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void init();
    void runEnterKey();
    void onHeaderDoubleClicked(int section);
    void showRefusal(const QModelIndex &index, const QString &text);
    // Starts editing the current cell with a typed key; false when the cell
    // takes no typing.
    bool typeIntoCurrent(QKeyEvent *event);

    RuleTableModel *m_model = nullptr;
    RuleItemDelegate *m_delegate = nullptr;
    bool m_enterJump = false;
    bool m_autoSize = false;
    int m_rowHeight = 22;
    QLabel *m_refusal = nullptr;
    QTimer *m_refusalTimer = nullptr;
};

} // namespace kt
