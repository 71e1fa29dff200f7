/*
 * Builds a dialog in which the user ticks messages and sees at once which positions they would
 * take. Row i of the list stands for m_messages[i], and reading the ticks back depends on that
 * shared order. A changed tick or first position leads to replan, which plans the ticked messages
 * again, writes their positions into the rows and decides whether OK is enabled. The filter only
 * hides rows, so a ticked message that is filtered out still counts. While m_replanning is set,
 * changes the code itself makes to the rows start no new plan.
 */
#include "table/gui/DbcMessageChooser.h"

#include "core/gui/EditorChrome.h"
#include "lang/ULanguage.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace kt
{

DbcMessageChooser::DbcMessageChooser(std::vector<DbcMessage> messages, const CanImportLimits &limits, QWidget *parent)
    : QDialog(parent), m_messages(std::move(messages)), m_limits(limits)
{
    setObjectName(QStringLiteral("FDbcMessageChooser"));
    applyWindowLook(this);
    setWindowTitle(S(Text::ImportCanDatabase));
    resize(720, 420);

    auto *top = new QHBoxLayout;
    auto *filterLabel = new QLabel(S(Text::Filter), this);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("E_Filter"));
    m_filter->setClearButtonEnabled(true);
    filterLabel->setBuddy(m_filter);
    auto *startLabel = new QLabel(S(Text::FirstPosition), this);
    m_start = new QSpinBox(this);
    m_start->setObjectName(QStringLiteral("E_Start"));
    // Positions count from 0: a positionCount of 32 gives 0 to 31. The max keeps the range at 0 to
    // 0 when the table has no positions, and it also keeps the upper bound of the clamp below from
    // falling under its lower bound, which std::clamp does not allow.
    m_start->setRange(0, std::max(0, limits.positionCount - 1));
    m_start->setValue(std::clamp(limits.start, 0, std::max(0, limits.positionCount - 1)));
    startLabel->setBuddy(m_start);
    top->addWidget(filterLabel);
    top->addWidget(m_filter, 1);
    top->addSpacing(16);
    top->addWidget(startLabel);
    top->addWidget(m_start);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ACG_Messages"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setColumnCount(ColCount);
    m_list->setHeaderLabels({S(Text::IdentifierImportExport), S(Text::Name), S(Text::Length), S(Text::Transmitter),
                             S(Text::Signals), S(Text::Positions)});
    // Rows are added in the order of m_messages and must stay so, since chosen() uses the row
    // number as the index of the message. Sorting the list would pair ticks with the wrong
    // messages.
    for (const DbcMessage &m : m_messages) {
        auto *item = new QTreeWidgetItem(m_list);
        item->setText(ColId, canIdText(m.id));
        item->setText(ColName, m.name);
        item->setText(ColLength, QString::number(m.length));
        item->setText(ColTransmitter, m.transmitter);
        item->setText(ColSignals, QString::number(m.signalCount));
        item->setTextAlignment(ColLength, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(ColSignals, Qt::AlignRight | Qt::AlignVCenter);
        if (const QString problem = dbcMessageProblem(m); !problem.isEmpty()) {
            // Shown, but it cannot become a rule.
            item->setFlags(item->flags() & ~(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled));
            // Shows only what follows the first ": " of the problem text, so "a: b" appears as
            // "b".
            item->setText(ColPositions,
                          S(Text::CannotBeImported) + problem.mid(problem.indexOf(QLatin1String(": ")) + 2));
        } else {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // Without an explicit check state the item would show no box, even with the checkable
            // flag set.
            item->setCheckState(ColId, Qt::Unchecked);
        }
    }
    // Sets the mode of all sections, so it has to come before the exception for the name column,
    // which it would otherwise overwrite.
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // A long message name must not push the positions out of sight: the
    // name column is at most 260 pixels wide (the user may widen it).
    m_list->header()->setSectionResizeMode(ColName, QHeaderView::Interactive);
    int nameWidth = m_list->header()->sectionSizeHint(ColName);
    // The 16 pixels leave room around the text: a name 100 pixels wide asks for 116, one of 300
    // asks for 316 and is cut to 260 below.
    for (const DbcMessage &m : m_messages)
        nameWidth = std::max(nameWidth, m_list->fontMetrics().horizontalAdvance(m.name) + 16);
    m_list->header()->resizeSection(ColName, std::min(nameWidth, 260));
    m_list->setTextElideMode(Qt::ElideMiddle);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("L_Summary"));
    m_summary->setWordWrap(true);

    auto *tickAll = makeButton(this, QStringLiteral("Btn_TickAll"), 120);
    auto *untickAll = makeButton(this, QStringLiteral("Btn_UntickAll"), 120);
    m_ok = makeButton(this, QStringLiteral("Btn_OK"));
    auto *cancel = makeButton(this, QStringLiteral("Btn_Cancel"));
    tickAll->setText(S(Text::TickAllShown));
    untickAll->setText(S(Text::UntickAllShown));
    m_ok->setText(S(Text::OkImportExport));
    cancel->setText(S(Text::CancelImportExport));
    m_ok->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(tickAll);
    buttons->addWidget(untickAll);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(m_list, 1);
    lay->addWidget(m_summary);
    lay->addLayout(buttons);

    // Connected only after the rows are filled, so building the list starts no plans; the replan
    // at the end of the constructor sets the first summary and the state of OK.
    connect(m_filter, &QLineEdit::textChanged, this, &DbcMessageChooser::applyFilter);
    connect(m_start, &QSpinBox::valueChanged, this, &DbcMessageChooser::replan);
    // itemChanged also comes for changed texts; only the column with the check box can alter the
    // plan.
    connect(m_list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *, int column) {
        if (column == ColId)
            replan();
    });
    connect(tickAll, &QPushButton::clicked, this, [this] { tickShown(true); });
    connect(untickAll, &QPushButton::clicked, this, [this] { tickShown(false); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    replan();
}

// Ignores the filter: hidden rows are returned too when ticked.
std::vector<DbcMessage> DbcMessageChooser::chosen() const
{
    std::vector<DbcMessage> out;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if ((m_list->topLevelItem(i)->flags() & Qt::ItemIsUserCheckable) &&
            m_list->topLevelItem(i)->checkState(ColId) == Qt::Checked)
            out.push_back(m_messages[size_t(i)]);
    return out;
}

int DbcMessageChooser::start() const
{
    return m_start->value();
}

// Looks for the trimmed text, in either case, in the identifier as displayed, the name and the
// transmitter; one hit is enough, and an empty filter shows all rows. No ticks change, so no new
// plan is needed.
void DbcMessageChooser::applyFilter()
{
    const QString text = m_filter->text().trimmed();
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_list->topLevelItem(i);
        const bool shown = text.isEmpty() || item->text(ColId).contains(text, Qt::CaseInsensitive) ||
                           item->text(ColName).contains(text, Qt::CaseInsensitive) ||
                           item->text(ColTransmitter).contains(text, Qt::CaseInsensitive);
        item->setHidden(!shown);
    }
}

// Touches only rows the filter leaves visible and that can be ticked. Filtering and ticking
// several times in turn therefore adds up a selection, as hidden rows keep their state.
void DbcMessageChooser::tickShown(bool tick)
{
    m_replanning = true; // one plan at the end, not one per item
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_list->topLevelItem(i);
        if (!item->isHidden() && (item->flags() & Qt::ItemIsUserCheckable))
            item->setCheckState(ColId, tick ? Qt::Checked : Qt::Unchecked);
    }
    // Must be cleared first, because replan returns at once while the flag is set.
    m_replanning = false;
    replan();
}

void DbcMessageChooser::replan()
{
    if (m_replanning)
        return;
    // The position texts written below emit itemChanged; the flag keeps those signals from
    // planning again.
    m_replanning = true;
    CanImportLimits limits = m_limits;
    limits.start = m_start->value();
    const std::vector<DbcMessage> ticked = chosen();
    m_plan = planCanImport(ticked, limits);
    // Rules are matched to ticked rows by order: with rows 2 and 5 ticked, row 2 shows rules[0]
    // and row 5 shows rules[1]. The bound check covers a plan with fewer rules than ticks, and
    // rows without a rule get an empty text, which clears positions of an earlier plan.
    size_t next = 0;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_list->topLevelItem(i);
        if (!(item->flags() & Qt::ItemIsUserCheckable))
            continue;
        QString where;
        if (item->checkState(ColId) == Qt::Checked && next < m_plan.rules.size()) {
            const CanPlannedRule &r = m_plan.rules[next++];
            where = positionRangesText(r.positions());
        }
        item->setText(ColPositions, where);
    }
    QString summary = S(Text::MessagesTicked) + QString::number(ticked.size());
    if (!m_plan.ok())
        summary += u'\n' + m_plan.refusals.join(u'\n');
    m_summary->setText(summary);
    m_ok->setEnabled(!ticked.empty() && m_plan.ok());
    m_replanning = false;
}

} // namespace kt
