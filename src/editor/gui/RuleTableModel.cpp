/*
 * Presents a rule grid to Qt views as a table model, shifting coordinates by one because grid row
 * 0 and column 0 serve as headers. Reads go straight to the grid, so no cell text is kept here.
 * Edits pass through setData, which hands them to the edit handler or writes the cell itself.
 * Changes made in the grid come back through its callbacks to onGridRows, which turns them into
 * model signals. Problem marks are held beside the grid, keyed by grid row and column, and reach
 * the views through data().
 */
#include "editor/gui/RuleTableModel.h"

#include <algorithm>

namespace kt
{

namespace
{
const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");

// Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7, ignoring the top byte:
// 0xB6CAEA gives 182, 202, 234.
QColor toColor(quint32 rgb)
{
    return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}
} // namespace

// The grid must not be null, as m_grid is bound to it here. The revisions start at the grid's
// present values, so the first notification announces headers only if they changed after
// construction.
RuleTableModel::RuleTableModel(std::shared_ptr<RuleGrid> grid, QObject *parent)
    : QAbstractTableModel(parent), m_owner(std::move(grid)), m_grid(*m_owner), m_titlesSeen(m_grid.titlesRevision()),
      m_numbersSeen(m_grid.numbersRevision())
{
    // Assigning replaces the callback the grid held before, so a grid reports to one model at a
    // time.
    m_grid.onRowsChanged = [this](int first, int last) { onGridRows(first, last); };
    m_grid.onLayoutChanged = [this] { emit gridLayoutChanged(); };
}

RuleTableModel::~RuleTableModel()
{
    // The grid may live on (its window or another view holds it too).
    m_grid.onRowsChanged = nullptr;
    m_grid.onLayoutChanged = nullptr;
}

// Row 0 or column 0 gives an invalid index, since headers have no model cells.
QModelIndex RuleTableModel::indexOf(int gridCol, int gridRow) const
{
    return index(gridRow - 1, gridCol - 1);
}

void RuleTableModel::setHeaderHints(const QStringList &hints)
{
    m_hints = hints;
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void RuleTableModel::setSelectedColor(const QColor &color)
{
    m_selected = color;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {SelectedBackgroundRole});
}

void RuleTableModel::refreshAll()
{
    // Row 0 is included, but headers are still announced only if their revision moved.
    onGridRows(0, m_grid.RowCount() - 1);
}

void RuleTableModel::onGridRows(int firstRow, int lastRow)
{
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, m_grid.RowCount() - 1);
    if (firstRow > lastRow)
        return;
    // A header change makes the view measure every header section again,
    // which costs far more than repainting cells, so it is announced only
    // when a header cell really changed. Row numbers can change outside the
    // announced rows (a table renumbering its enabled rules), so a change of
    // column 0 covers the whole vertical header.
    if (m_grid.titlesRevision() != m_titlesSeen) {
        m_titlesSeen = m_grid.titlesRevision();
        if (columnCount() > 0)
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }
    if (m_grid.numbersRevision() != m_numbersSeen) {
        m_numbersSeen = m_grid.numbersRevision();
        if (rowCount() > 0)
            emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    }
    // The header row has no model index. For grid rows 0 to 3, model rows 0 to 2 are announced;
    // for row 0 alone, the range is now empty and the next test returns.
    if (firstRow == 0)
        firstRow = 1;
    if (firstRow > lastRow || columnCount() == 0)
        return;
    emit dataChanged(index(firstRow - 1, 0), index(lastRow - 1, columnCount() - 1));
}

// Only row and column place a problem, so the caller must pass those of this grid alone. Problems
// on headers or outside the grid are dropped.
void RuleTableModel::setProblemMarks(const std::vector<TableProblem> &problems)
{
    QHash<quint64, Mark> marks;
    for (const TableProblem &p : problems) {
        if (p.row < 1 || p.row >= m_grid.RowCount() || p.column < 1 || p.column >= m_grid.FullColCount())
            continue;
        // The row fills the upper 32 bits: row 3, column 2 gives 12884901890. Several problems of
        // one cell share an entry, where one error outweighs any number of warnings, whatever
        // their order.
        Mark &m = marks[quint64(p.row) << 32 | quint64(p.column)];
        m.error = m.error || p.severity == Severity::Error;
        if (!m.text.isEmpty())
            m.text += u'\n';
        m.text += p.message;
    }
    // Only the rows whose marks came or went are repainted.
    int first = m_grid.RowCount(), last = 0;
    auto span = [&](const QHash<quint64, Mark> &h) {
        for (auto it = h.cbegin(); it != h.cend(); ++it) {
            const int r = int(it.key() >> 32);
            first = std::min(first, r);
            last = std::max(last, r);
        }
    };
    // The old marks must be measured before they are replaced, or cells that lost their mark would
    // not be repainted. Marks in rows 2 and 9 repaint everything from 2 to 9; with no marks old or
    // new, first stays above last and nothing is sent.
    span(m_marks);
    span(marks);
    m_marks = std::move(marks);
    if (first <= last && columnCount() > 0)
        emit dataChanged(index(first - 1, 0), index(last - 1, columnCount() - 1), {ProblemMarkRole, Qt::ToolTipRole});
}

int RuleTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : std::max(0, m_grid.RowCount() - 1);
}

int RuleTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : std::max(0, m_grid.FullColCount() - 1);
}

QVariant RuleTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const int c = gridCol(index);
    const ColumnDesc &desc = m_grid.column(c);
    const QString &text = m_grid.cell(c, gridRow(index));
    switch (role) {
    case Qt::DisplayRole:
        // A check box shows its state, not its letter.
        return desc.kind == ColKind::Check ? QVariant() : QVariant(text);
    case Qt::EditRole:
        return text;
    case Qt::CheckStateRole:
        if (desc.kind != ColKind::Check)
            return {};
        return text == kYes ? Qt::Checked : Qt::Unchecked;
    case Qt::BackgroundRole:
        // A colour value of 0 means the column sets no background.
        return desc.color ? QVariant(toColor(desc.color)) : QVariant();
    case Qt::TextAlignmentRole:
        return desc.kind == ColKind::Check ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    case SelectedBackgroundRole:
        return m_selected;
    case ColumnKindRole:
        return int(desc.kind);
    case ListItemsRole:
        return desc.kind == ColKind::List ? QVariant(desc.items) : QVariant();
    case MaxLengthRole:
        return desc.maxLength;
    case NumberEchoRole:
        return desc.numberEcho;
    case FreeTextRole:
        return desc.freeText;
    case ProblemMarkRole: {
        // The empty result and 0 both mean no mark, as the delegate reads this role with toInt().
        if (m_marks.isEmpty())
            return {};
        const auto it = m_marks.constFind(quint64(gridRow(index)) << 32 | quint64(c));
        if (it == m_marks.constEnd())
            return 0;
        return it->error ? 1 : 2;
    }
    case Qt::ToolTipRole: {
        QString tip;
        if (!m_marks.isEmpty()) {
            const auto it = m_marks.constFind(quint64(gridRow(index)) << 32 | quint64(c));
            if (it != m_marks.constEnd())
                tip = it->text;
        }
        if (m_cellHints) {
            const QString hint = m_cellHints(c, gridRow(index));
            if (!hint.isEmpty())
                tip = tip.isEmpty() ? hint : tip + u'\n' + hint;
        }
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    default:
        return {};
    }
}

bool RuleTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    const int c = gridCol(index);
    const int r = gridRow(index);
    const ColumnDesc &desc = m_grid.column(c);
    QString text;
    if (role == Qt::CheckStateRole) {
        if (desc.kind != ColKind::Check)
            return false;
        // Anything but Checked is stored as "N", a partial state included.
        text = value.value<Qt::CheckState>() == Qt::Checked ? kYes : kNo;
    } else if (role == Qt::EditRole) {
        if (desc.kind == ColKind::ReadOnly)
            return false;
        // The text is taken as given: list membership and maximum length are enforced by the
        // delegate's editors, not here.
        text = value.toString();
    } else {
        return false;
    }
    // Unchanged text counts as success but neither reaches the handler nor emits a signal, so
    // closing an editor without a change creates no edit.
    if (m_grid.cell(c, r) == text)
        return true;
    if (m_editHandler) {
        // The handler writes the cell; the grid announces the row.
        if (!m_editHandler(c, r, text))
            return false;
    } else {
        // Without a handler the model announces the cell itself, so the repaint does not depend on
        // a grid notification.
        m_grid.setCell(c, r, text);
        emit dataChanged(index, index);
    }
    emit cellEdited(c, r);
    return true;
}

bool RuleTableModel::toggleCheck(const QModelIndex &index)
{
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    if (m_grid.column(gridCol(index)).kind != ColKind::Check)
        return false;
    const bool on = m_grid.cell(gridCol(index), gridRow(index)) == kYes;
    // Going through setData lets the edit handler see a toggle just like a typed change.
    return setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

QVariant RuleTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= columnCount())
            return {};
        if (role == Qt::DisplayRole)
            return m_grid.cell(section + 1, 0);
        if (role == Qt::ToolTipRole) {
            // Hint entry c - 1 belongs to grid column c = section + 1.
            if (section < m_hints.size() && !m_hints.at(section).isEmpty())
                return m_hints.at(section);
            return {};
        }
        return {};
    }
    // Vertical sections take their text from grid column 0, so section 0 shows the number stored
    // in grid row 1.
    if (section < 0 || section >= rowCount())
        return {};
    if (role == Qt::DisplayRole)
        return m_grid.cell(0, section + 1);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags RuleTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    switch (m_grid.column(gridCol(index)).kind) {
    case ColKind::Check:
        // Check cells are not editable, so no text editor opens on them; the delegate toggles them
        // on a click or Space.
        f |= Qt::ItemIsUserCheckable;
        break;
    case ColKind::List:
    case ColKind::Edit:
        f |= Qt::ItemIsEditable;
        break;
    case ColKind::ReadOnly:
        break;
    }
    return f;
}

} // namespace kt
