#include "editor/gui/RuleTableView.h"

#include "core/IntText.h"
#include "core/UComon.h"
#include "editor/ListEntry.h"
#include "lang/ULanguage.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStylePainter>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace kt
{

namespace
{

// The kind travels as an int in a QVariant. An index whose model does not know the role gives an
// invalid QVariant, which toInt turns into 0, so it is treated as the kind with value 0.
ColKind kindOf(const QModelIndex &index)
{
    return ColKind(index.data(RuleTableModel::ColumnKindRole).toInt());
}

// The number echo of a line edit, or nullptr.
QLabel *echoOf(const QLineEdit *edit)
{
    return qobject_cast<QLabel *>(edit->property("kt_numberEcho").value<QObject *>());
}

// Places the number echo of a line edit just below it (above it at the foot
// of the table), outside the grid cell, so it never covers what is being
// typed. The echo is a child of the table like the editor, painted with the
// cells: a window of its own showed as a black cell until it was painted.
void placeEcho(QLineEdit *edit, QLabel *echo)
{
    const QString text = RuleItemDelegate::numberEcho(edit->text());
    echo->setText(text);
    QWidget *area = echo->parentWidget();
    if (text.isEmpty() || !edit->isVisible() || !area) {
        echo->hide();
        return;
    }
    echo->adjustSize();
    const QRect cell = edit->geometry();
    QPoint at(cell.left(), cell.bottom() + 1);
    if (at.y() + echo->height() > area->height())
        at.setY(cell.top() - echo->height());
    echo->move(at);
    echo->show();
    echo->raise();
}

// A cell with a problem gets a small triangle in its top right corner, red
// for an error, amber for a warning: the column colour stays visible.
void paintProblemMark(QPainter *painter, const QRect &rect, const QModelIndex &index)
{
    const int mark = index.data(RuleTableModel::ProblemMarkRole).toInt();
    if (mark == 0)
        return;
    // The mark shrinks with the cell: a cell of 100 x 21 gives min(8, 50, 10) = 8 pixels, one of
    // 100 x 10 gives 5, so it covers at most half of either side.
    const int side = std::min({8, rect.width() / 2, rect.height() / 2});
    // QRect::topRight() is the last pixel inside the rectangle (x + width - 1); the added 1 puts
    // the corner on the real right edge.
    const QPointF corner = rect.topRight() + QPointF(1, 0);
    const QPointF triangle[3] = {corner, corner - QPointF(side, 0), corner + QPointF(0, side)};
    // The painter is shared with the cells painted after this one, so pen, brush and antialiasing
    // are restored at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(mark == 1 ? QColor(0xD0, 0x10, 0x10) : QColor(0xE8, 0x9A, 0x00));
    painter->drawPolygon(triangle, 3);
    painter->restore();
}

// The row-number header. QHeaderView measures up to 200 sections by laying
// out their text whenever its size hint is asked for again (show, font or
// model changes), which is a large part of opening a 512-row editor. The
// widest entry of a number column is the one with the most characters, so
// only that section is measured.
class RowNumberHeader final : public QHeaderView
{
public:
    explicit RowNumberHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent)
    {
        // Clickable for the editors that select a row from its number (they
        // connect sectionPressed); the view itself selects nothing from it.
        setSectionsClickable(true);
    }

    // Drops the connections to the model before, which may outlive this call and would otherwise
    // keep resetting the cached section on behalf of a model no longer shown. A null model leaves
    // the header with no connections and no cached section.
    void setModel(QAbstractItemModel *m) override
    {
        for (const QMetaObject::Connection &c : m_watch)
            disconnect(c);
        m_watch.clear();
        m_widest = -1;
        QHeaderView::setModel(m);
        if (!m)
            return;
        // The widest entry is looked for again only when the numbers change.
        const auto forget = [this] { m_widest = -1; };
        m_watch = {connect(m, &QAbstractItemModel::headerDataChanged, this,
                           [this](Qt::Orientation o, int, int) {
                               if (o == Qt::Vertical)
                                   m_widest = -1;
                           }),
                   connect(m, &QAbstractItemModel::modelReset, this, forget),
                   connect(m, &QAbstractItemModel::layoutChanged, this, forget),
                   connect(m, &QAbstractItemModel::rowsInserted, this, forget),
                   connect(m, &QAbstractItemModel::rowsRemoved, this, forget)};
    }

    // Measures a single section and caches which one it is, not its size, so a changed font still
    // gives a fresh width from the same section. Without a model, without sections or with every
    // section hidden it falls back to the base class.
    QSize sizeHint() const override
    {
        QAbstractItemModel *m = model();
        if (!m || count() == 0)
            return QHeaderView::sizeHint();
        // The cached section is also checked against the present count and the hidden state, since
        // hiding a row sends none of the signals watched in setModel.
        if (m_widest < 0 || m_widest >= count() || isSectionHidden(m_widest))
            m_widest = widestSection(m);
        if (m_widest < 0)
            return QHeaderView::sizeHint();
        QSize hint = sectionSizeFromContents(m_widest);
        // The height is kept at no less than one row of the default size; the width is what the
        // measurement is for.
        hint.setHeight(std::max(hint.height(), defaultSectionSize()));
        return hint;
    }

private:
    // The shown section whose number has the most characters.
    int widestSection(QAbstractItemModel *m) const
    {
        // Starting the length at -1 lets a shown section with an empty number win over none at
        // all, so -1 comes back only when no section is shown. On a tie the first one stays: for
        // "9", "10", "11" the result is section 1.
        int widest = -1;
        qsizetype widestLength = -1;
        for (int i = 0; i < count(); ++i) {
            if (isSectionHidden(i))
                continue;
            const qsizetype length = m->headerData(i, Qt::Vertical, Qt::DisplayRole).toString().size();
            if (length > widestLength) {
                widestLength = length;
                widest = i;
            }
        }
        return widest;
    }

    mutable int m_widest = -1;
    std::vector<QMetaObject::Connection> m_watch;
};

} // namespace

// ---- Delegate ---------------------------------------------------------------

QString RuleItemDelegate::numberEcho(const QString &text)
{
    // For example "255" gives "255 = 0xFF" and "-16" gives "-16 = -0x10". The prefix is added
    // after toUpper, so its x stays small.
    const std::optional<qint32> v = parseInt(text);
    if (!v)
        return {};
    // The value is widened to 64 bits before it is negated: -2147483648 has no positive
    // counterpart in 32 bits, and this way it comes out as -0x80000000.
    const QString hex = *v < 0 ? QStringLiteral("-0x") + QString::number(-qint64(*v), 16).toUpper()
                               : QStringLiteral("0x") + QString::number(*v, 16).toUpper();
    return QString::number(*v) + QStringLiteral(" = ") + hex;
}

QWidget *RuleItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    switch (kindOf(index)) {
    case ColKind::List: {
        auto *combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("CellCombo"));
        combo->setFrame(false);
        combo->setMaxVisibleItems(20);
        combo->addItems(index.data(RuleTableModel::ListItemsRole).toStringList());
        // Every list takes typed text; what a list-only cell keeps of it is
        // decided when the editor commits (matchListEntry).
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        if (index.data(RuleTableModel::FreeTextRole).toBool()) {
            // The typed text obeys the column's length limit like an edit cell.
            const int maxLength = index.data(RuleTableModel::MaxLengthRole).toInt();
            if (maxLength > 0)
                combo->lineEdit()->setMaxLength(maxLength);
        }
        return combo;
    }
    case ColKind::Edit: {
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("CellEdit"));
        edit->setFrame(false);
        const int maxLength = index.data(RuleTableModel::MaxLengthRole).toInt();
        if (maxLength > 0)
            edit->setMaxLength(maxLength);
        if (index.data(RuleTableModel::NumberEchoRole).toBool()) {
            // A small pop-up under the cell shows the typed number in both
            // bases, so decimal and hexadecimal entry are equally easy to check.
            auto *echo = new QLabel(parent);
            echo->setObjectName(QStringLiteral("NumberEcho"));
            echo->setMargin(2);
            echo->setAutoFillBackground(true);
            echo->setStyleSheet(QStringLiteral("QLabel { background: rgb(255,255,225); border: 1px solid gray; }"));
            echo->hide();
            edit->setProperty("kt_numberEcho", QVariant::fromValue(static_cast<QObject *>(echo)));
            connect(edit, &QObject::destroyed, echo, &QObject::deleteLater);
            connect(edit, &QLineEdit::textChanged, echo, [edit, echo] { placeEcho(edit, echo); });
            connect(edit, &QLineEdit::editingFinished, echo, &QLabel::hide);
        }
        return edit;
    }
    case ColKind::Check:
    case ColKind::ReadOnly:
        break;
    }
    return nullptr;
}

void RuleItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    // The view fills its open editor again whenever rows around it are
    // repainted (problem marks, a row announced): what is being typed stays
    // unless the cell's own text changed since the editor was filled.
    const QVariant filled = editor->property("kt_filledWith");
    if (filled.isValid() && filled.toString() == text)
        return;
    editor->setProperty("kt_filledWith", text);
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        int i = combo->findText(text, Qt::MatchExactly);
        if (i < 0 && !text.isEmpty()) {
            // A value that is not in the list (a file edited by hand) stays
            // choosable, so opening the list never loses it.
            combo->insertItem(0, text);
            i = 0;
        }
        combo->setCurrentIndex(i);
        // Shown selected, as the view shows a line edit's text: what is typed
        // replaces it (Tab, Shift+Tab and F2 open a list with its text).
        if (QLineEdit *line = combo->lineEdit())
            line->selectAll();
        return;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        edit->setText(text);
        if (auto *echo = echoOf(edit))
            placeEcho(edit, echo);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void RuleItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        const QString typed = combo->currentText();
        // A list that takes free text stores what its edit field shows.
        if (index.data(RuleTableModel::FreeTextRole).toBool()) {
            model->setData(index, typed, Qt::EditRole);
            return;
        }
        // Unchanged (also a value from a file that is not in the list).
        if (typed == index.data(Qt::EditRole).toString())
            return;
        const ListEntry entry = matchListEntry(index.data(RuleTableModel::ListItemsRole).toStringList(), typed);
        if (entry.taken) {
            model->setData(index, entry.value, Qt::EditRole);
            return;
        }
        // The cell keeps its value; the view says why.
        const QString shown = typed.trimmed();
        auto *self = const_cast<RuleItemDelegate *>(this);
        emit self->entryRefused(index, entry.number
                                           ? S(Text::IsNotInListPosition).arg(shown).arg(entry.low).arg(entry.high)
                                           : S(Text::IsNotInList).arg(shown));
        return;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        model->setData(index, edit->text(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void RuleItemDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                            const QModelIndex &) const
{
    editor->setGeometry(option.rect);
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        if (auto *echo = echoOf(edit))
            placeEcho(edit, echo);
    }
}

// Lets the style draw the cell from a modified copy of the option, then adds the problem mark on
// top so that neither the background nor the text can cover it.
void RuleItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    if (opt.state & QStyle::State_Selected) {
        // The selected cell keeps dark text on its own light colour.
        opt.backgroundBrush = index.data(RuleTableModel::SelectedBackgroundRole).value<QColor>();
        // With the flag left set, the style would paint its own highlight and highlighted text
        // colour over the brush chosen above.
        opt.state &= ~QStyle::State_Selected;
    }
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : nullptr;
    if (!style) {
        QStyledItemDelegate::paint(painter, opt, index);
        return;
    }
    if (kindOf(index) != ColKind::Check) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        paintProblemMark(painter, opt.rect, index);
        return;
    }
    // Check box centred in the cell.
    const Qt::CheckState state = opt.checkState;
    // The style would place its own check box at the edge of the cell next to the "Y" or "N" text.
    // Both are taken out, so this first pass paints just the background and the frame, and the
    // centred box follows separately.
    opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    QStyleOptionViewItem box(opt);
    const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, &opt, widget),
                     style->pixelMetric(QStyle::PM_IndicatorHeight, &opt, widget));
    box.rect = QStyle::alignedRect(opt.direction, Qt::AlignCenter, size, opt.rect);
    // The state flags copied from the cell are cleared before one is set, so that On and Off
    // cannot both reach the style. A state other than checked is drawn as unchecked.
    box.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange | QStyle::State_HasFocus);
    box.state |= state == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
    paintProblemMark(painter, opt.rect, index);
}

// Flips check boxes without an editor. Returning true marks the event as handled, so the view does
// not go on to start editing; false leaves it to the view, as for keys other than Space and
// Select. Disabled cells and other kinds take the base class path.
bool RuleItemDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    if (kindOf(index) != ColKind::Check || !(index.flags() & Qt::ItemIsEnabled))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    // A RuleTableModel does the flip itself; with another model the delegate works out the
    // opposite state and writes it through the check state role.
    auto toggle = [&] {
        if (auto *m = qobject_cast<RuleTableModel *>(model))
            return m->toggleCheck(index);
        const bool on = index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
        return model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    };
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        // A click anywhere in a check-box cell flips it.
        const auto *me = static_cast<QMouseEvent *>(event);
        // A release with another button, or with the pointer outside the cell, does not flip it.
        if (me->button() != Qt::LeftButton || !option.rect.contains(me->position().toPoint()))
            return false;
        toggle();
        return true;
    }
    case QEvent::MouseButtonDblClick:
        // The two releases of a double click already flipped it twice.
        return true;
    case QEvent::KeyPress: {
        const auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() != Qt::Key_Space && ke->key() != Qt::Key_Select)
            return false;
        toggle();
        return true;
    }
    default:
        return false;
    }
}

bool RuleItemDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *combo = qobject_cast<QComboBox *>(object);
    const bool closedList = combo && !(combo->view() && combo->view()->isVisible());
    switch (event->type()) {
    case QEvent::Wheel:
        // The wheel would step a closed list to another item unseen; it
        // scrolls the table instead.
        if (closedList) {
            if (QWidget *area = combo->parentWidget())
                QCoreApplication::sendEvent(area, event);
            return true;
        }
        break;
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool rowKey = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || key->key() == Qt::Key_PageUp ||
                            key->key() == Qt::Key_PageDown;
        // Up, Down, Page Up and Page Down go to the table, as they do from a
        // line edit (Alt+Down still opens the list).
        if (closedList && rowKey && !(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
            event->ignore();
            return true;
        }
        break;
    }
    case QEvent::ShortcutOverride: {
        // Left to the table's shortcuts (the event stays unaccepted): Ctrl+V
        // of a block, which the table pastes as a block at this cell instead
        // of one cell taking its tabs and line ends, and Ctrl+Z / Ctrl+Y
        // when nothing typed here is left to undo or redo.
        const auto *key = static_cast<QKeyEvent *>(event);
        const QLineEdit *line = combo ? combo->lineEdit() : qobject_cast<QLineEdit *>(object);
        if (!line)
            break;
        bool table = false;
        if (key->matches(QKeySequence::Paste)) {
            const QString text = QGuiApplication::clipboard()->text();
            table = text.contains(u'\t') || text.contains(u'\n') || text.contains(u'\r');
        } else if (key->matches(QKeySequence::Undo)) {
            table = !line->isUndoAvailable();
        } else if (key->matches(QKeySequence::Redo) ||
                   (key->key() == Qt::Key_Y && key->modifiers() == Qt::ControlModifier)) {
            table = !line->isRedoAvailable();
        }
        if (table) {
            event->ignore();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// ---- View -------------------------------------------------------------------

RuleTableView::RuleTableView(QWidget *parent) : QTableView(parent)
{
    init();
}

RuleTableView::RuleTableView(std::shared_ptr<RuleGrid> grid, QWidget *parent) : QTableView(parent)
{
    init();
    setGrid(std::move(grid));
}

RuleTableView::~RuleTableView()
{
    // The model lets go of the grid's callbacks before the view goes.
    setModel(nullptr);
    delete m_model;
}

void RuleTableView::init()
{
    setVerticalHeader(new RowNumberHeader(this));
    m_delegate = new RuleItemDelegate(this);
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setWordWrap(false);
    setSortingEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);

    QHeaderView *v = verticalHeader();
    v->setSectionResizeMode(QHeaderView::Fixed);
    v->setMinimumSectionSize(std::min(v->minimumSectionSize(), m_rowHeight));
    v->setDefaultSectionSize(m_rowHeight);
    v->setDefaultAlignment(Qt::AlignCenter);
    v->setHighlightSections(false);

    QHeaderView *h = horizontalHeader();
    h->setSectionResizeMode(QHeaderView::Interactive);
    h->setHighlightSections(false);
    h->setSectionsClickable(true);
    h->setStretchLastSection(false);
    // A click on a header cell selects nothing and leaves the current cell
    // where it is: the table view's own column and row selection from its
    // headers is cut off (block selection in the cells stays).
    for (QHeaderView *header : {h, v}) {
        disconnect(header, &QHeaderView::sectionPressed, this, nullptr);
        disconnect(header, &QHeaderView::sectionEntered, this, nullptr);
    }
    // A double click on a header cell, or on its border, is the one auto-size
    // of the grid (the table view's own fits with a margin and ignores the
    // setting).
    disconnect(h, &QHeaderView::sectionHandleDoubleClicked, this, nullptr);
    connect(h, &QHeaderView::sectionDoubleClicked, this, &RuleTableView::onHeaderDoubleClicked);
    connect(h, &QHeaderView::sectionHandleDoubleClicked, this, &RuleTableView::onHeaderDoubleClicked);

    connect(m_delegate, &RuleItemDelegate::entryRefused, this, &RuleTableView::showRefusal);

    // The corner shows the title of column 0 ("N").
    if (auto *corner = findChild<QAbstractButton *>())
        corner->installEventFilter(this);
}

// The old model is detached and deleted before the new one is created, because a model holds its
// grid's change callbacks while it lives: if the same grid is passed again, two models must not
// claim them at once. The grid itself survives this, as the parameter shares its ownership.
void RuleTableView::setGrid(std::shared_ptr<RuleGrid> grid)
{
    RuleTableModel *old = m_model;
    setModel(nullptr);
    delete old;
    m_model = new RuleTableModel(std::move(grid), this);
    setModel(m_model);
    connect(m_model, &RuleTableModel::gridLayoutChanged, this, &RuleTableView::applyGridLayout);
    // The corner button shows a grid title but belongs to no header section, so it has to be told
    // to repaint when the horizontal titles change.
    connect(m_model, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation o, int, int) {
        if (o == Qt::Horizontal) {
            if (auto *corner = findChild<QAbstractButton *>())
                corner->update();
        }
    });
    // The widths start from the column descriptors.
    const RuleGrid &g = m_model->grid();
    // Grid column c is section c - 1. A width of 0 or less in the descriptor leaves the section at
    // the header's own default.
    for (int c = 1; c < g.FullColCount(); ++c) {
        const int width = g.column(c).width;
        if (width > 0 && columnWidth(c - 1) != width)
            setColumnWidth(c - 1, width);
    }
    applyGridLayout();
    setCurrentCell(1, 1);
}

RuleGrid *RuleTableView::grid() const
{
    return m_model ? &m_model->grid() : nullptr;
}

void RuleTableView::setHeaderHints(const QStringList &hints)
{
    if (m_model)
        m_model->setHeaderHints(hints);
}

// Takes effect at once and also holds for grids set later, since the header stays with the view
// when the model is replaced.
void RuleTableView::setRowHeight(int pixels)
{
    m_rowHeight = pixels;
    QHeaderView *v = verticalHeader();
    v->setMinimumSectionSize(std::min(v->minimumSectionSize(), pixels));
    v->setDefaultSectionSize(pixels);
}

// Runs from setGrid and on each gridLayoutChanged. Visibility is compared first, so columns that
// already match cause no new layout. Column 0 is handled apart because it is the vertical header,
// and its width is the one width applied again here.
void RuleTableView::applyGridLayout()
{
    if (!m_model)
        return;
    const RuleGrid &g = m_model->grid();
    for (int c = 1; c < g.FullColCount(); ++c) {
        const bool hidden = g.column(c).hidden;
        if (isColumnHidden(c - 1) != hidden)
            setColumnHidden(c - 1, hidden);
    }
    if (g.FullColCount() > 0) {
        const ColumnDesc &d0 = g.column(0);
        verticalHeader()->setVisible(!d0.hidden);
        if (d0.width > 0)
            verticalHeader()->setFixedWidth(d0.width);
    }
    // QTableView has no accessor for its corner button, so it is looked up by type.
    if (auto *corner = findChild<QAbstractButton *>())
        corner->update();
}

GridCell RuleTableView::currentCell() const
{
    const QModelIndex current = currentIndex();
    if (!m_model || !current.isValid())
        return {1, 1};
    return {RuleTableModel::gridCol(current), RuleTableModel::gridRow(current)};
}

// Without model rows or columns this does nothing. That test must come before the clamping, since
// std::clamp needs an upper bound that is not below the lower one.
void RuleTableView::setCurrentCell(int col, int row)
{
    if (!m_model || m_model->rowCount() == 0 || m_model->columnCount() == 0)
        return;
    const RuleGrid &g = m_model->grid();
    col = std::clamp(col, 1, g.FullColCount() - 1);
    row = std::clamp(row, 1, g.RowCount() - 1);
    // A hidden column cannot be current: take the next shown one, else the
    // nearest shown one before it.
    int shown = col;
    while (shown < g.FullColCount() && g.column(shown).hidden)
        ++shown;
    // With grid columns 1 to 5 where 4 and 5 are hidden, a request for 4 runs forward to 6, past
    // the end, then back from 4 to 3. If all columns are hidden the search stops at 1.
    if (shown >= g.FullColCount()) {
        shown = col;
        while (shown > 1 && g.column(shown).hidden)
            --shown;
    }
    const QModelIndex target = m_model->indexOf(shown, row);
    if (currentIndex() != target)
        setCurrentIndex(target);
    // Scrolls even when the cell was current already, as it may have been scrolled out of sight.
    scrollTo(target);
}

int RuleTableView::fittingWidth(const QString &text) const
{
    // The margin the item painter keeps on each side of a cell's text.
    const int cellMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return fontMetrics().horizontalAdvance(text) + 2 * cellMargin;
}

int RuleTableView::fittingHeaderWidth(const QString &text) const
{
    const QHeaderView *h = horizontalHeader();
    const int headerMargin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    return h->fontMetrics().horizontalAdvance(text) + 2 * headerMargin;
}

QWidget *RuleTableView::openEditor() const
{
    if (state() != QAbstractItemView::EditingState)
        return nullptr;
    const QList<QWidget *> children = viewport()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *w : children) {
        if ((w->objectName() == QLatin1String("CellEdit") || w->objectName() == QLatin1String("CellCombo")) &&
            !w->isHidden())
            return w;
    }
    return nullptr;
}

void RuleTableView::keyboardSearch(const QString &) {}

void RuleTableView::showRefusal(const QModelIndex &index, const QString &text)
{
    if (!m_refusal) {
        // A child of the view (no window of its own), over the cells.
        m_refusal = new QLabel(viewport());
        m_refusal->setObjectName(QStringLiteral("CellRefusal"));
        m_refusal->setMargin(2);
        m_refusal->setStyleSheet(
            QStringLiteral("QLabel { background: rgb(255,255,225); border: 1px solid rgb(208,16,16); }"));
        m_refusalTimer = new QTimer(this);
        m_refusalTimer->setSingleShot(true);
        m_refusalTimer->setInterval(6000);
        connect(m_refusalTimer, &QTimer::timeout, m_refusal, &QLabel::hide);
        // The tip belongs to a cell: it goes when the cells move. (A click
        // elsewhere keeps it: that click is what committed the entry.)
        connect(verticalScrollBar(), &QScrollBar::valueChanged, m_refusal, &QLabel::hide);
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_refusal, &QLabel::hide);
    }
    m_refusal->setText(text);
    m_refusal->adjustSize();
    const QRect cell = visualRect(index);
    QPoint at(cell.left(), cell.bottom() + 1);
    if (at.y() + m_refusal->height() > viewport()->height())
        at.setY(cell.top() - m_refusal->height());
    at.setX(std::clamp(at.x(), 0, std::max(0, viewport()->width() - m_refusal->width())));
    m_refusal->move(at);
    m_refusal->show();
    m_refusal->raise();
    m_refusalTimer->start();
    emit entryRefused(RuleTableModel::gridCol(index), RuleTableModel::gridRow(index), text);
}

void RuleTableView::commitEditing()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    // Cell editors are direct children of the viewport; the restriction keeps the search out of
    // their own parts, such as the edit field inside a combo box.
    const QList<QWidget *> children = viewport()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *w : children) {
        if (w->objectName() == QLatin1String("CellEdit") || w->objectName() == QLatin1String("CellCombo")) {
            // The commit must precede the close, which would drop the typed text. NoHint keeps
            // closeEditor from treating this as Enter and moving to another cell.
            commitData(w);
            closeEditor(w, QAbstractItemDelegate::NoHint);
        }
    }
}

void RuleTableView::onHeaderDoubleClicked(int section)
{
    if (!m_autoSize || !m_model)
        return;
    const QString title = m_model->grid().cell(section + 1, 0);
    const std::optional<int> width = Auto_Size_Grid_Col(
        m_model->grid(), 0, section + 1,
        [this, &title](const QString &t) { return t == title ? fittingHeaderWidth(t) : fittingWidth(t); },
        Enable_Double_Click_Auto_Size);
    if (width)
        setColumnWidth(section, *width);
}

void RuleTableView::runEnterKey()
{
    if (!m_model)
        return;
    char16_t key = 13;
    // The cell is a local copy that Grid_Enter_Key may change; it becomes the current cell only
    // when the call returns true, and then through setCurrentCell, which skips hidden columns.
    GridCell current = currentCell();
    if (Grid_Enter_Key(m_model->grid(), current, key, Enable_Jump_Field_Tables))
        setCurrentCell(current.col, current.row);
}

bool RuleTableView::typeIntoCurrent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !(current.flags() & Qt::ItemIsEditable))
        return false;
    const ColKind kind = kindOf(current);
    if (kind != ColKind::Edit && kind != ColKind::List)
        return false;
    // Opened as by a double click, which also drops the editing a click on
    // the current cell has scheduled (that schedule would otherwise refuse
    // the key for a moment).
    if (!QTableView::edit(current, QAbstractItemView::DoubleClicked, nullptr))
        return false;
    QWidget *editor = openEditor();
    if (!editor)
        return false;
    QWidget *target = editor;
    while (target->focusProxy())
        target = target->focusProxy();
    // The key replaces the cell's text, as in a spreadsheet (a list's edit
    // field gets its keys through the list).
    auto *line = qobject_cast<QLineEdit *>(target);
    if (auto *combo = qobject_cast<QComboBox *>(target))
        line = combo->lineEdit();
    if (line)
        line->selectAll();
    QCoreApplication::sendEvent(target, event);
    return true;
}

void RuleTableView::keyPressEvent(QKeyEvent *event)
{
    if (m_refusal)
        m_refusal->hide();
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QString text = event->text();
    const bool typed = !text.isEmpty() && text.at(0).isPrint() &&
                       !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (typed && state() != QAbstractItemView::EditingState) {
        const QModelIndex current = currentIndex();
        // Space on a check cell toggles it (the delegate); every other
        // printable key edits the current cell or does nothing.
        if (current.isValid() && kindOf(current) == ColKind::Check) {
            QTableView::keyPressEvent(event);
            return;
        }
        typeIntoCurrent(event);
        event->accept();
        return;
    }
    if (!enter) {
        QTableView::keyPressEvent(event);
        return;
    }
    // Enter never leaves the grid (it would press the dialog's default
    // button). With the jump on it moves to the next cell, otherwise it opens
    // the editor of the current cell.
    event->accept();
    if (state() == QAbstractItemView::EditingState)
        return;
    if (m_enterJump && m_model) {
        char16_t key = 13;
        GridCell current = currentCell();
        if (Grid_Enter_Key(m_model->grid(), current, key, Enable_Jump_Field_Tables)) {
            setCurrentCell(current.col, current.row);
            return;
        }
    }
    if (currentIndex().isValid() && (currentIndex().flags() & Qt::ItemIsEditable))
        edit(currentIndex());
}

void RuleTableView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Enter in a cell editor commits it; with the jump on it then moves on.
    if (hint == QAbstractItemDelegate::SubmitModelCache && m_enterJump && m_model) {
        // The editor is closed before the move, so the current cell does not change under an open
        // editor. The text is already in the model by then: on Enter the delegate commits first
        // and asks for the close afterwards. Other hints, such as those of Tab or Escape, keep
        // their usual effect.
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        runEnterKey();
        return;
    }
    QTableView::closeEditor(editor, hint);
}

// Replaces the painting of the corner button with a header cell that carries the title of grid
// column 0. Returning true stops the button from painting over it; its other events pass through,
// so it still reacts to clicks.
bool RuleTableView::eventFilter(QObject *watched, QEvent *event)
{
    auto *corner = qobject_cast<QAbstractButton *>(watched);
    if (corner && event->type() == QEvent::Paint && m_model && watched->parent() == this) {
        QStylePainter painter(corner);
        QStyleOptionHeader opt;
        opt.initFrom(corner);
        opt.rect = corner->rect();
        // A grid without columns has no cell (0, 0) to read, so the corner stays blank.
        opt.text = m_model->grid().FullColCount() > 0 ? m_model->grid().cell(0, 0) : QString();
        opt.textAlignment = Qt::AlignCenter;
        opt.position = QStyleOptionHeader::OnlyOneSection;
        opt.orientation = Qt::Horizontal;
        painter.drawControl(QStyle::CE_Header, opt);
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

} // namespace kt
