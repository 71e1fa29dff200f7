#include "editor/gui/TableEditorWindow.h"

#include "core/Messages.h"
#include "core/UComon.h"
#include "editor/gui/RowCommands.h"
#include "editor/gui/RuleTableView.h"
#include "editor/gui/TableEditorCycle.h"
#include "editor/gui/TableUndo.h"
#include "lang/ULanguage.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabWidget>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>

namespace kt
{

namespace
{

// The page tabs, drawn as QTabWidget draws them, one rectangle of the
// painted region at a time. The region of a first paint is the frame around
// the grid (its cells and headers paint themselves), several thin
// rectangles; filled as one shape under that clip the frame goes through the
// raster engine's span path, which hands the lines to worker threads and
// waits for them, costing a visible part of the editor's first paint. Each
// rectangle alone is a plain rectangle fill. Same pixels either way: the
// rectangles of a region do not overlap.
class PageTabs final : public QTabWidget
{
public:
    using QTabWidget::QTabWidget;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const QRegion &region = event->region();
        if (documentMode() || region.rectCount() <= 1) {
            QTabWidget::paintEvent(event);
            return;
        }
        QStyleOptionTabWidgetFrame opt;
        initStyleOption(&opt);
        opt.rect = style()->subElementRect(QStyle::SE_TabWidgetTabPane, &opt, this);
        QStylePainter p(this);
        for (const QRect &r : region) {
            p.save();
            p.setClipRect(r);
            p.drawPrimitive(QStyle::PE_FrameTabWidget, opt);
            p.restore();
        }
    }
};

} // namespace

TableEditorWindow::TableEditorWindow(TableEditorConfig config, TablePages pages, QWidget *parent)
    : QDialog(parent), m_config(std::move(config)), m_pages(std::move(pages)), m_copied(m_pages.size(), false)
{
    setObjectName(QString::fromLatin1(m_config.objectName));
    applyWindowLook(this);
    m_undo = new QUndoStack(this);

    m_title = makeTitlePanel(this, m_config.titleHeight);
    m_title.L_SW_Code->setText(SW_Code);

    const size_t n = std::min(m_pages.size(), m_config.pages.size());
    m_pages.resize(n);
    m_copied.resize(n);
    if (n > 1) {
        m_tabs = new PageTabs(this);
        m_tabs->setObjectName(QStringLiteral("PageControl1"));
    }
    for (size_t i = 0; i < n; ++i) {
        const EditorPage &p = m_config.pages[i];
        QWidget *holder = this;
        if (m_tabs) {
            holder = new QWidget(m_tabs);
            holder->setObjectName(QString::fromLatin1(p.tabName ? p.tabName : ""));
        }
        auto *view = new RuleTableView(m_pages[i], holder);
        view->setObjectName(QString::fromLatin1(p.gridName));
        view->setContextMenuPolicy(Qt::ActionsContextMenu);
        m_views.push_back(view);
        if (m_tabs) {
            auto *lay = new QVBoxLayout(holder);
            lay->setContentsMargins(0, 0, 0, 0);
            lay->addWidget(view);
            m_tabs->addTab(holder, QString());
        }
        watchView(int(i));
    }
    m_tableArea = m_tabs ? static_cast<QWidget *>(m_tabs) : (m_views.empty() ? nullptr : m_views.front());

    // The button strip.
    const EditorStrip &s = m_config.strip;
    for (const EditorButton &b : m_config.buttons) {
        QPushButton *button =
            s.fromLeft ? makeButton(this, QString::fromLatin1(b.name), s.buttonSize.width(), s.buttonSize.height())
                       : makeButton(this, QString::fromLatin1(b.name));
        if (s.fromLeft) {
            // Enter belongs to the tables.
            button->setAutoDefault(false);
            button->setDefault(false);
        }
        m_buttons.push_back(button);
        connectButton(button, b.role);
    }
    QFrame *strip = nullptr;
    if (s.fromLeft) {
        strip = new QFrame(this);
        strip->setObjectName(QStringLiteral("P_Buttons"));
        strip->setFixedHeight(s.height);
        auto *lay = new QHBoxLayout(strip);
        lay->setContentsMargins(8, 6, 8, 6);
        lay->setSpacing(s.spacing);
        for (QPushButton *b : m_buttons) {
            b->setParent(strip);
            lay->addWidget(b);
        }
        lay->addStretch(1);
    } else {
        strip = makeButtonStrip(this, QList<QPushButton *>(m_buttons.begin(), m_buttons.end()), s.height);
    }
    m_strip = strip;

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_title.panel);
    if (m_tableArea)
        m_layout->addWidget(m_tableArea, 1);
    m_layout->addWidget(strip);

    resize(m_config.size);
    // The window can be enlarged: the table takes what the window gains.
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    Set_Lang();
}

void TableEditorWindow::connectButton(QPushButton *button, EditorButtonRole role)
{
    // A row button gives the keys back to the table when it has acted: what
    // is typed next goes into the current cell, Ctrl+Z undoes the button's
    // step, and a space typed never presses the button again.
    const auto thenTable = [this](void (TableEditorWindow::*handler)()) {
        return [this, handler] {
            (this->*handler)();
            focusTable();
        };
    };
    switch (role) {
    case EditorButtonRole::Ok:
        connect(button, &QPushButton::clicked, this, &TableEditorWindow::Btn_OKClick);
        break;
    case EditorButtonRole::Cancel:
        connect(button, &QPushButton::clicked, this, &QDialog::reject);
        break;
    case EditorButtonRole::DeleteRow:
        connect(button, &QPushButton::clicked, this, thenTable(&TableEditorWindow::Btn_DelRowClick));
        break;
    case EditorButtonRole::InsertRow:
        connect(button, &QPushButton::clicked, this, thenTable(&TableEditorWindow::Btn_InsRowClick));
        break;
    case EditorButtonRole::CopyRow:
        connect(button, &QPushButton::clicked, this, thenTable(&TableEditorWindow::Btn_CopyRowClick));
        break;
    case EditorButtonRole::PasteRow:
        connect(button, &QPushButton::clicked, this, thenTable(&TableEditorWindow::Btn_PasteRowClick));
        break;
    case EditorButtonRole::SelectAll:
        connect(button, &QPushButton::clicked, this, [this] {
            fillCheckColumn(QStringLiteral("Y"));
            focusTable();
        });
        break;
    case EditorButtonRole::DeselectAll:
        connect(button, &QPushButton::clicked, this, [this] {
            fillCheckColumn(QStringLiteral("N"));
            focusTable();
        });
        break;
    case EditorButtonRole::Own:
        break;
    }
}

void TableEditorWindow::focusTable()
{
    RuleTableView *v = view(currentPage());
    if (v && v->focusPolicy() != Qt::NoFocus && isVisible())
        v->setFocus(Qt::OtherFocusReason);
}

void TableEditorWindow::watchView(int page)
{
    RuleTableView *v = m_views[size_t(page)];
    RuleTableModel *model = v->ruleModel();
    // A change through the table is a step of the history.
    model->setEditHandler([this, page, model](int col, int row, const QString &text) {
        const std::shared_ptr<RuleGrid> &grid = model->sharedGrid();
        const Text name = grid->column(col).kind == ColKind::Check ? Text::ToggleCheckBox : Text::EditCell;
        pushEdit(cellEdit(S(name), page, grid, col, row, text));
        return true;
    });
    connect(model, &RuleTableModel::cellEdited, this, &TableEditorWindow::tableEdited);
}

bool TableEditorWindow::pushEdit(std::unique_ptr<GridEdit> edit)
{
    // The change is made first: one that changed nothing is no step, and is
    // never pushed (a push drops the steps that Redo would bring back).
    edit->redo();
    if (edit->isObsolete())
        return false;
    m_undo->push(edit.release()); // its redo now writes the rows after
    return true;
}

void TableEditorWindow::runEdit(std::unique_ptr<GridEdit> edit)
{
    if (pushEdit(std::move(edit)))
        emit tableEdited();
}

void TableEditorWindow::undoStep()
{
    stepHistory(true);
}

void TableEditorWindow::redoStep()
{
    stepHistory(false);
}

void TableEditorWindow::stepHistory(bool undo)
{
    for (RuleTableView *v : m_views)
        v->commitEditing();
    if (undo ? !m_undo->canUndo() : !m_undo->canRedo())
        return;
    if (undo)
        m_undo->undo();
    else
        m_undo->redo();
    // The step just undone sits at the index, the one redone below it.
    const int at = undo ? m_undo->index() : m_undo->index() - 1;
    if (const auto *step = dynamic_cast<const GridEdit *>(m_undo->command(at))) {
        const GridCell cell = step->changedCell();
        showCell(step->page(), cell.col, cell.row);
    }
    emit tableEdited();
}

void TableEditorWindow::showCell(int page, int col, int row)
{
    RuleTableView *v = view(page);
    if (!v)
        return;
    if (m_tabs)
        m_tabs->setCurrentIndex(page);
    v->setCurrentCell(col, row);
    v->setFocus();
}

RuleTableView *TableEditorWindow::view(int page) const
{
    // The sign is tested before the cast, since -1 would turn into a huge index. With one page,
    // both view(-1) and view(1) give nullptr.
    return page >= 0 && size_t(page) < m_views.size() ? m_views[size_t(page)] : nullptr;
}

int TableEditorWindow::currentPage() const
{
    // A tab widget without a current tab reports -1, which becomes page 0.
    return m_tabs ? std::max(0, m_tabs->currentIndex()) : 0;
}

const TableFormat &TableEditorWindow::format() const
{
    // Made on first use when no showing has done it yet. FormShow replaces the object, so a
    // returned reference must not be kept across a showing. makeFormat is pure virtual, so this
    // must not run during the base constructor.
    if (!m_format)
        m_format = makeFormat();
    return *m_format;
}

QString TableEditorWindow::projectFile() const
{
    return m_config.file ? *m_config.file : QString();
}

bool TableEditorWindow::rowCopied(int page) const
{
    return page >= 0 && size_t(page) < m_copied.size() && m_copied[size_t(page)];
}

QPushButton *TableEditorWindow::button(const char *name) const
{
    const QString wanted = QString::fromLatin1(name);
    for (QPushButton *b : m_buttons) {
        if (b->objectName() == wanted)
            return b;
    }
    return nullptr;
}

void TableEditorWindow::addGridAction(QAction *action)
{
    if (!action->parent())
        action->setParent(this);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Remembered so that setPages can put the entries on the views again.
    m_gridActions.push_back(action);
    for (RuleTableView *v : m_views)
        v->addAction(action);
}

void TableEditorWindow::addBelowTable(QWidget *panel)
{
    const QSize before = size();
    panel->setParent(this);
    m_layout->addWidget(panel);
    m_below.push_back(panel);
    const int grow = std::max(panel->sizeHint().height(), panel->minimumHeight());
    resize(before.width(), before.height() + grow);
}

void TableEditorWindow::addToButtonStrip(QWidget *widget)
{
    auto *lay = m_strip ? qobject_cast<QHBoxLayout *>(m_strip->layout()) : nullptr;
    if (!lay)
        return;
    widget->setParent(m_strip);
    // Into the free end of the strip: right of buttons placed from the left,
    // left of right-aligned ones.
    if (m_config.strip.fromLeft)
        lay->addWidget(widget, 0, Qt::AlignVCenter);
    else
        lay->insertWidget(0, widget, 0, Qt::AlignVCenter);
}

void TableEditorWindow::replaceTableArea(QWidget *area)
{
    // The editor may already have moved the old table area into the new one. It is then no longer
    // a child of this window, and the new area is inserted between title panel and button strip
    // instead of replacing it.
    if (m_tableArea && m_tableArea->parent() == this && m_layout->indexOf(m_tableArea) >= 0) {
        m_layout->replaceWidget(m_tableArea, area);
        m_layout->setStretchFactor(area, 1);
    } else {
        m_layout->insertWidget(1, area, 1);
    }
    m_tableArea = area;
}

void TableEditorWindow::setPages(TablePages pages)
{
    // Only pages that have a view are replaced. The page count stays the same, so m_pages,
    // m_views, m_copied and the configuration keep matching by index.
    for (size_t i = 0; i < m_views.size() && i < pages.size(); ++i) {
        m_pages[i] = pages[i];
        m_views[i]->setGrid(m_pages[i]);
        watchView(int(i));
        // Adding an action that the view already has makes no second entry.
        for (QAction *a : m_gridActions)
            m_views[i]->addAction(a);
        applyPageTexts(int(i));
    }
}

void TableEditorWindow::refreshAfterImport()
{
    for (RuleTableView *v : m_views) {
        v->ruleModel()->refreshAll();
        v->applyGridLayout();
    }
    emit tableEdited();
}

void TableEditorWindow::applyPageTexts(int page)
{
    const EditorPage &p = m_config.pages[size_t(page)];
    RuleGrid &g = *m_pages[size_t(page)];
    // A title is kept twice, in the column and in cell row 0, and both are set here. The loop ends
    // at the shorter of columns and slots, so the remaining columns keep their titles.
    for (int c = 0; c < g.FullColCount() && size_t(c) < p.headerSlots.size(); ++c) {
        g.column(c).title = S(p.headerSlots[size_t(c)]);
        g.setCell(c, 0, g.column(c).title);
    }
    // With rowHeaderSlot 500, row 1 shows S(500) and row 2 shows S(501).
    if (p.rowHeaderSlot) {
        for (int r = 1; r < g.RowCount(); ++r)
            g.setCell(0, r, S(p.rowHeaderSlot + r - 1));
    }
    // Without row headers only row 0 was written, so only that row is reported.
    g.notifyRows(0, p.rowHeaderSlot ? g.RowCount() - 1 : 0);
    QStringList hints;
    for (int slot : p.hintSlots)
        hints << S(slot);
    m_views[size_t(page)]->setHeaderHints(hints);
    if (m_tabs && p.tabSlot)
        m_tabs->setTabText(page, S(p.tabSlot));
}

void TableEditorWindow::Set_Lang()
{
    setWindowTitle(S(m_config.captionSlot));
    m_title.L_SW_Desc->setText(S(m_config.descSlot));
    for (size_t i = 0; i < m_buttons.size() && i < m_config.buttons.size(); ++i) {
        const EditorButton &b = m_config.buttons[i];
        if (b.textSlot)
            m_buttons[i]->setText(S(b.textSlot));
        else if (b.fixedText)
            m_buttons[i]->setText(QString::fromLatin1(b.fixedText));
        if (b.hintSlot)
            m_buttons[i]->setToolTip(S(b.hintSlot));
    }
    for (int p = 0; p < pageCount(); ++p)
        applyPageTexts(p);
    applyOwnTexts();
    emit textsApplied();
}

void TableEditorWindow::selectAtShow(int row, int col, int page)
{
    m_startAsked = true;
    m_startPage = std::clamp(page, 0, std::max(0, pageCount() - 1));
    if (m_pages.empty())
        return;
    const RuleGrid &g = *m_pages[size_t(m_startPage)];
    m_startRow = std::clamp(row, 1, std::max(1, g.RowCount() - 1));
    m_startCol = std::clamp(col, 1, std::max(1, g.FullColCount() - 1));
}

bool TableEditorWindow::FormShow()
{
    std::fill(m_copied.begin(), m_copied.end(), false);
    m_undo->clear();
    prepareShow();
    m_format = makeFormat();
    // The hints follow the language at every showing.
    for (int p = 0; p < pageCount(); ++p) {
        QStringList hints;
        for (int slot : m_config.pages[size_t(p)].hintSlots)
            hints << S(slot);
        m_views[size_t(p)]->setHeaderHints(hints);
    }
    const int startPage = m_config.keepPage && !m_startAsked ? currentPage() : m_startPage;
    const int startRow = m_startRow;
    const int startCol = m_startCol;
    m_startAsked = false;
    m_startPage = 0;
    m_startRow = 1;
    m_startCol = 1;
    TablePages shown = m_pages;
    // The digest of the very bytes loaded: any later change counts as a change.
    const TableResult loaded = m_format->load(projectFile(), shown, &m_loadedDigest);
    m_loadError = loaded.error;
    if (!reportTableLoad(loaded))
        return false;
    if (m_tabs)
        m_tabs->setCurrentIndex(startPage);
    for (int p = 0; p < pageCount(); ++p) {
        if (p == startPage)
            m_views[size_t(p)]->setCurrentCell(startCol, startRow);
        else
            m_views[size_t(p)]->setCurrentCell(1, 1);
    }
    RuleTableView *v = view(startPage);
    if (v && v->focusPolicy() != Qt::NoFocus)
        v->setFocus();
    emit tableLoaded();
    m_shown.clear();
    for (const auto &page : m_pages)
        m_shown.push_back(page->cellsSnapshot());
    return true;
}

void TableEditorWindow::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        int open = 0;
        for (const QWidget *w : m_below) {
            if (!w->isHidden())
                open += std::max(w->sizeHint().height(), w->minimumHeight());
        }
        if (!m_designed.isValid())
            m_designed = QSize(width(), height() - open);
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
        resize(m_designed.width(), m_designed.height() + open);
    }
    QDialog::setVisible(visible);
}

bool TableEditorWindow::hasChanges() const
{
    if (!m_loadError.isEmpty() || m_shown.size() != m_pages.size())
        return false;
    for (size_t p = 0; p < m_pages.size(); ++p) {
        const RuleGrid &g = *m_pages[p];
        const QList<QString> &shown = m_shown[p];
        const int n = g.FullColCount();
        if (shown.size() != qsizetype(g.RowCount()) * n)
            return true;
        // Data cells only: the row numbers and titles follow the language.
        for (int r = 1; r < g.RowCount(); ++r)
            for (int c = 1; c < n; ++c)
                if (g.cell(c, r) != shown.at(qsizetype(r) * n + c))
                    return true;
    }
    return false;
}

void TableEditorWindow::reject()
{
    // Text typed into a cell counts as a change.
    for (RuleTableView *v : m_views)
        v->commitEditing();
    if (!hasChanges()) {
        QDialog::reject();
        return;
    }
    switch (askSaveChanges(S(Text::SaveChanges))) {
    case SaveChoice::Save:
        Btn_OKClick(); // closes only when the tables were saved
        break;
    case SaveChoice::Discard:
        QDialog::reject();
        break;
    case SaveChoice::Cancel:
        break;
    }
}

void TableEditorWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The window system also sends show events, for instance when a minimised window is restored.
    // Loading again then would discard unsaved edits.
    if (event->spontaneous())
        return;
    if (!FormShow())
        rejectWhenShown(this);
}

bool TableEditorWindow::Controllo_dati()
{
    return checkTablePages(format(), m_pages);
}

void TableEditorWindow::Btn_OKClick()
{
    // A cell still being edited counts as typed.
    for (RuleTableView *v : m_views)
        v->commitEditing();
    if (!m_loadError.isEmpty()) {
        // The tables do not come from the file: never write them over it.
        showError(m_loadError);
        return;
    }
    if (!Controllo_dati())
        return;
    // OK writes each table down to its first empty key cell: rules below it
    // are saved only when the user agrees to lose them.
    if (!confirmDroppedRules(format(), m_pages))
        return;
    if (!saveTablePagesOver(format(), projectFile(), m_pages, m_loadedDigest))
        return;
    accept();
}

// Needs at least one page, since currentPage() gives 0 even when there is none.
RuleGrid &TableEditorWindow::currentGrid() const
{
    return *m_pages[size_t(currentPage())];
}

int TableEditorWindow::currentRow() const
{
    return m_views[size_t(currentPage())]->currentCell().row;
}

void TableEditorWindow::runRowsEdit(int slot, int first, int last, std::function<void()> change)
{
    const int page = currentPage();
    runEdit(std::make_unique<GridEdit>(S(slot), std::vector<GridSpan>{{page, m_pages[size_t(page)], first, last}},
                                       std::move(change)));
}

void TableEditorWindow::Btn_DelRowClick()
{
    // An open cell editor would otherwise write its text into a moved row.
    view(currentPage())->commitEditing();
    const int row = currentRow();
    if (!askYesNo(S(m_config.deleteQuestionSlot) + QString::number(row)))
        return;
    RuleGrid &grid = currentGrid();
    const int page = currentPage();
    runRowsEdit(2186, row, grid.RowCount() - 1, [this, row, &grid, page] {
        Delete_Grid_Row(row, grid);
        afterRowOperation(page);
    });
}

void TableEditorWindow::Btn_InsRowClick()
{
    view(currentPage())->commitEditing();
    const int row = currentRow();
    RuleGrid &grid = currentGrid();
    const int page = currentPage();
    const bool enable = m_config.insertEnables;
    runRowsEdit(2185, row, grid.RowCount() - 1, [this, row, &grid, page, enable] {
        Insert_Grid_Row(row, grid, enable);
        afterRowOperation(page);
    });
}

void TableEditorWindow::Btn_CopyRowClick()
{
    view(currentPage())->commitEditing();
    Copy_Grid_Row(currentGrid(), currentRow(), RowClipboard);
    // The copy belongs to the page it came from.
    std::fill(m_copied.begin(), m_copied.end(), false);
    m_copied[size_t(currentPage())] = true;
}

void TableEditorWindow::Btn_PasteRowClick()
{
    view(currentPage())->commitEditing();
    const int row = currentRow();
    RuleGrid &grid = currentGrid();
    if (!confirmRowPaste(grid, row, m_copied[size_t(currentPage())], RowClipboard))
        return;
    const int page = currentPage();
    runRowsEdit(2187, row, row, [this, row, &grid, page, cells = RowClipboard] {
        writeRowCells(grid, row, cells);
        afterRowOperation(page);
    });
}

void TableEditorWindow::fillCheckColumn(const QString &value)
{
    const int page = currentPage();
    m_views[size_t(page)]->commitEditing();
    RuleGrid &g = *m_pages[size_t(page)];
    const int col = m_config.pages[size_t(page)].checkColumn;
    runRowsEdit(value == QLatin1String("Y") ? 2189 : 2190, 1, g.RowCount() - 1, [&g, col, value] {
        for (int r = 1; r < g.RowCount(); ++r)
            g.setCell(col, r, value);
        g.notifyRows(1, g.RowCount() - 1);
    });
}

} // namespace kt
