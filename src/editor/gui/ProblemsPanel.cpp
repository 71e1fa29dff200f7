#include "editor/gui/ProblemsPanel.h"

#include "lang/ULanguage.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace kt
{

namespace
{
constexpr int kListHeight = 110;

// Line breaks and runs of blanks in a title become single blanks, so it fits one list row. A blank
// title, or a page or column outside the grids, falls back to the column number, such as "3".
QString columnTitle(const TablePages &pages, const TableProblem &p)
{
    if (p.row <= 0)
        return {};
    if (p.page >= 0 && size_t(p.page) < pages.size()) {
        const RuleGrid &grid = *pages[size_t(p.page)];
        if (p.column > 0 && p.column < grid.FullColCount()) {
            const QString title = grid.column(p.column).title.simplified();
            if (!title.isEmpty())
                return title;
        }
    }
    return QString::number(p.column);
}
} // namespace

// ---- List model ----------------------------------------------------------------

ProblemListModel::ProblemListModel(QObject *parent) : QAbstractTableModel(parent) {}

// Takes the problems by value because Set_Lang() passes in the model's own list. The names are
// fixed here, so changed column titles show only after another call.
void ProblemListModel::setProblems(std::vector<TableProblem> problems, const TablePages &pages)
{
    beginResetModel();
    m_problems = std::move(problems);
    m_twoPages = pages.size() > 1;
    m_columnNames.clear();
    m_columnNames.reserve(qsizetype(m_problems.size()));
    for (const TableProblem &p : m_problems)
        m_columnNames << columnTitle(pages, p);
    endResetModel();
}

int ProblemListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a problem, and a problem has no children.
    return parent.isValid() ? 0 : int(m_problems.size());
}

int ProblemListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Columns;
}

QVariant ProblemListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= m_problems.size())
        return {};
    const TableProblem &p = m_problems[size_t(index.row())];
    const bool error = p.severity == Severity::Error;
    switch (index.column()) {
    case Mark:
        if (role == Qt::DecorationRole)
            return QApplication::style()->standardIcon(error ? QStyle::SP_MessageBoxCritical
                                                             : QStyle::SP_MessageBoxWarning);
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return error ? S(Text::Error) : S(Text::Warning);
        return {};
    case Row:
        if (role != Qt::DisplayRole || p.row <= 0)
            return {};
        // Two tables: the table's number before the row.
        return m_twoPages ? QStringLiteral("%1: %2").arg(p.page + 1).arg(p.row) : QString::number(p.row);
    case Col:
        return role == Qt::DisplayRole ? QVariant(m_columnNames.value(index.row())) : QVariant();
    case Message:
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return p.message;
        return {};
    default:
        return {};
    }
}

QVariant ProblemListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Mark:
        return QString();
    case Row:
        return m_twoPages ? S(Text::Table) + QStringLiteral(": ") + S(Text::RowCanTransmit) : S(Text::RowCanTransmit);
    case Col:
        return S(Text::Column);
    case Message:
        return S(Text::Message);
    default:
        return {};
    }
}

// ---- Panel ----------------------------------------------------------------------

ProblemsPanel::ProblemsPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("P_Problems"));
    // Not added to the panel's layout: folding hides the panel with its children, so the button
    // has to be placed elsewhere to stay in reach.
    m_fold = new QToolButton(this);
    m_fold->setObjectName(QStringLiteral("Btn_Problems"));
    m_fold->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_fold->setAutoRaise(true);
    m_fold->setCheckable(true);
    m_fold->setChecked(true);
    m_fold->setArrowType(Qt::DownArrow);
    // Checked means open. The panel is already shown or hidden when foldToggled goes out, so a
    // listener can measure the new state.
    connect(m_fold, &QToolButton::toggled, this, [this](bool open) {
        setFolded(!open);
        emit foldToggled(!open);
    });

    m_model = new ProblemListModel(this);
    m_list = new QTreeView(this);
    m_list->setObjectName(QStringLiteral("LV_Problems"));
    m_list->setModel(m_model);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFixedHeight(kListHeight);
    m_list->header()->setStretchLastSection(true);
    m_list->setColumnWidth(ProblemListModel::Mark, 90);
    m_list->setColumnWidth(ProblemListModel::Row, 60);
    m_list->setColumnWidth(ProblemListModel::Col, 110);
    connect(m_list, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        const auto &all = m_model->problems();
        if (!index.isValid() || size_t(index.row()) >= all.size())
            return;
        const TableProblem &p = all[size_t(index.row())];
        if (p.row > 0)
            emit problemActivated(p.page, p.column, p.row);
    });

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(6, 2, 6, 4);
    lay->setSpacing(2);
    lay->addWidget(m_list);
    // The fixed height leaves any spare room in the window to the tables.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(kPauseMs);
    connect(m_timer, &QTimer::timeout, this, &ProblemsPanel::checkNow);
    updateTitle();
}

// Both functions are kept and called again at each check. An empty one counts as no format or no
// pages.
void ProblemsPanel::setSource(std::function<const TableFormat *()> format, std::function<TablePages()> pages)
{
    m_format = std::move(format);
    m_pages = std::move(pages);
}

// Starting a running timer begins its pause again: edits at 0, 100 and 200 ms lead to one check at
// 350 ms.
void ProblemsPanel::scheduleCheck()
{
    m_timer->start();
}

bool ProblemsPanel::checkPending() const
{
    return m_timer->isActive();
}

void ProblemsPanel::checkNow()
{
    // A check that is still waiting would only repeat this one.
    m_timer->stop();
    const TableFormat *format = m_format ? m_format() : nullptr;
    const TablePages pages = m_pages ? m_pages() : TablePages();
    // Without a format the list is emptied, and the signal below still goes out so that listeners
    // drop their old marks.
    if (!format) {
        m_model->setProblems({}, pages);
    } else {
        const TableResult r = format->check(pages);
        m_model->setProblems(r.everyProblem(), pages);
    }
    updateTitle();
    emit problemsChanged();
}

void ProblemsPanel::clear()
{
    m_model->setProblems({}, m_pages ? m_pages() : TablePages());
    updateTitle();
    emit problemsChanged();
}

QString ProblemsPanel::title() const
{
    return m_fold->text();
}

bool ProblemsPanel::folded() const
{
    // Asks for the explicit hidden state, since an open panel is not visible either while its
    // window has not been shown.
    return isHidden();
}

void ProblemsPanel::setFolded(bool folded)
{
    setVisible(!folded);
    m_fold->setArrowType(folded ? Qt::RightArrow : Qt::DownArrow);
    // True when the button disagrees with the panel, as after a call from code. Its signal is
    // blocked because the toggled slot would emit foldToggled, and the window would change its
    // height.
    if (m_fold->isChecked() == folded) {
        const QSignalBlocker block(m_fold);
        m_fold->setChecked(!folded);
    }
}

void ProblemsPanel::Set_Lang()
{
    updateTitle();
    // Setting the same problems again reads the column titles anew and makes the view fetch its
    // texts again. The messages stay as the last check wrote them.
    m_model->setProblems(m_model->problems(), m_pages ? m_pages() : TablePages());
}

void ProblemsPanel::updateTitle()
{
    const size_t n = m_model->problems().size();
    m_fold->setText(n == 0 ? S(Text::NoProblems) : n == 1 ? S(Text::N1Problem) : S(Text::Problems).arg(n));
}

} // namespace kt
