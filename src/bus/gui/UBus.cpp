/*
 * Builds the Bus window, which shows CAN frames, the array after a chosen frame and the findings,
 * from either a replayed log or a live session. A log is loaded in timer slices into m_loader and
 * replaces m_shownLoader only on success; live twin events go straight into m_liveStore and reach
 * the widgets in timed batches. shownStore() and shownTwin() pick the current source for the
 * shared display code. The table selection and the time slider drive each other, with signal
 * blockers and m_updating keeping program changes apart from the user's.
 */
#include "bus/gui/UBus.h"

#include "bus/LogWriter.h"
#include "bus/Replay.h"
#include "bus/TwinFrames.h"
#include "bus/TwinRules.h"
#include "bus/live/Connection.h"
#include "bus/live/LiveTwin.h"
#include "can/CanFrameFiles.h"
#include "core/Messages.h"
#include "core/UComon.h"
#include "core/gui/FileDialogs.h"
#include "lang/ULanguage.h"
#include "report/draw/MapPicture.h"
#include "report/gui/UDataMap.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSplitter>
#include <QToolTip>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

using kt::bus::BusFrameModel;
using kt::bus::FrameStore;
using kt::bus::ReplayLoader;

namespace
{

// The frame table selects whole frames: Home and End go to the first and
// the last frame (as Ctrl+Home and Ctrl+End), not to the first or last
// column of the frame shown.
class FrameTableView final : public QTableView
{
public:
    using QTableView::QTableView;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        if (action == MoveHome || action == MoveEnd)
            modifiers |= Qt::ControlModifier;
        return QTableView::moveCursor(action, modifiers);
    }
};

} // namespace

namespace kt::bus
{

ArrayCanvas::ArrayCanvas(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    const QSize full = mapPictureSize();
    // At this minimum size scale() comes to 0.5.
    setMinimumSize(full / 2);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize ArrayCanvas::sizeHint() const
{
    return mapPictureSize() * 0.8;
}

void ArrayCanvas::setPicture(const ArrayValuesPicture &picture)
{
    m_picture = picture;
    update();
}

// The smaller ratio wins, so the whole picture fits undistorted: a picture of 800 by 600 in a
// widget of 400 by 600 is drawn at 0.5.
qreal ArrayCanvas::scale() const
{
    const QSize full = mapPictureSize();
    return qMin(qreal(width()) / full.width(), qreal(height()) / full.height());
}

// Undoes the scaling of paintEvent(), which draws from the top left corner without an offset. If
// the painting ever gets a margin, it has to be subtracted here as well.
int ArrayCanvas::positionAt(const QPointF &point) const
{
    return mapPositionAt(point / scale());
}

void ArrayCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.scale(scale(), scale());
    paintArrayValues(p, m_picture, MapTheme::fromPalette(palette()));
}

bool ArrayCanvas::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int pos = positionAt(help->pos());
        // A negative position means the pointer is over no array position, and it must not index
        // the values below.
        if (pos < 0) {
            QToolTip::hideText();
        } else {
            const int v = m_picture.values[size_t(pos)];
            QToolTip::showText(help->globalPos(),
                               S(Text::PositionValue0x).arg(pos).arg(v).arg(v, 2, 16, QLatin1Char('0')).toUpper(),
                               this);
        }
        return true;
    }
    return QWidget::event(event);
}

namespace
{

// Digits are filled in from the last one, which keeps leading zeros: 1000042 gives "1.000042".
QString seconds(qint64 us)
{
    // Built by hand: the findings show a thousand of these.
    char frac[7];
    qint64 f = qAbs(us % 1000000);
    for (int k = 5; k >= 0; --k, f /= 10)
        frac[k] = char('0' + f % 10);
    frac[6] = 0;
    return QString::number(us / 1000000) + u'.' + QLatin1String(frac, 6);
}

QString milliseconds(qint64 us)
{
    return QString::number(double(us) / 1000.0, 'f', 1);
}

// Each byte takes two digits and a space, except that the last has no space: 3 bytes need 8
// characters. The blanks are there from the start and only the digits are written. With n of 0 the
// length is set to 0 rather than -1.
QString bytesText(const quint8 *bytes, int n)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out(n > 0 ? n * 3 - 1 : 0, u' ');
    for (int k = 0; k < n; ++k) {
        out[k * 3] = QLatin1Char(hex[bytes[k] >> 4]);
        out[k * 3 + 1] = QLatin1Char(hex[bytes[k] & 15]);
    }
    return out;
}

} // namespace

} // namespace kt::bus

using namespace kt::bus;

TFBus::TFBus(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FBus"));
    kt::applyWindowLook(this);
    setModal(true);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    title = kt::makeTitlePanel(this, 60);
    title.L_SW_Code->setText(SW_Code);

    // The source: a log now; an interface may join it here.
    P_Source = new QFrame(this);
    P_Source->setObjectName(QStringLiteral("P_Source"));
    auto *src = new QHBoxLayout(P_Source);
    src->setContentsMargins(8, 4, 8, 4);
    Btn_Open_Log = kt::makeButton(P_Source, QStringLiteral("Btn_Open_Log"), 120);
    L_Log = new QLabel(P_Source);
    L_Log->setObjectName(QStringLiteral("L_Log"));
    L_Log->setTextInteractionFlags(Qt::TextSelectableByMouse);
    L_Channel = new QLabel(P_Source);
    L_Channel->setObjectName(QStringLiteral("L_Channel"));
    CB_Channel = new QComboBox(P_Source);
    CB_Channel->setObjectName(QStringLiteral("CB_Channel"));
    CB_Channel->setMinimumWidth(120);
    PB_Load = new QProgressBar(P_Source);
    PB_Load->setObjectName(QStringLiteral("PB_Load"));
    PB_Load->setRange(0, 1000);
    PB_Load->setTextVisible(false);
    PB_Load->setFixedWidth(160);
    PB_Load->hide();
    Btn_Cancel_Load = kt::makeButton(P_Source, QStringLiteral("Btn_Cancel_Load"), 80);
    Btn_Cancel_Load->hide();
    // The source chooser: a recorded log or a live interface.
    RB_Source_Log = new QRadioButton(P_Source);
    RB_Source_Log->setObjectName(QStringLiteral("RB_Source_Log"));
    // Set before the toggled signal is connected, so sourceChanged() does not run on a half-built
    // window.
    RB_Source_Log->setChecked(true);
    RB_Source_Interface = new QRadioButton(P_Source);
    RB_Source_Interface->setObjectName(QStringLiteral("RB_Source_Interface"));
    src->addWidget(RB_Source_Log);
    src->addWidget(RB_Source_Interface);
    src->addWidget(Btn_Open_Log);
    src->addWidget(L_Log, 1);
    src->addWidget(PB_Load);
    src->addWidget(Btn_Cancel_Load);
    src->addWidget(L_Channel);
    src->addWidget(CB_Channel);
    src->addStretch(0);

    // Frames: filters over the table.
    auto *left = new QWidget(this);
    auto *leftLay = new QVBoxLayout(left);
    leftLay->setContentsMargins(8, 0, 4, 0);
    auto *filters = new QHBoxLayout;
    L_Filter_Id = new QLabel(left);
    L_Filter_Id->setObjectName(QStringLiteral("L_Filter_Id"));
    E_Filter_Id = new QLineEdit(left);
    E_Filter_Id->setObjectName(QStringLiteral("E_Filter_Id"));
    E_Filter_Id->setFixedWidth(100);
    E_Filter_Id->setClearButtonEnabled(true);
    CB_Filter_Rule = new QComboBox(left);
    CB_Filter_Rule->setObjectName(QStringLiteral("CB_Filter_Rule"));
    CB_Filter_Rule->setMinimumWidth(170);
    CB_Problems_Only = new QCheckBox(left);
    CB_Problems_Only->setObjectName(QStringLiteral("CB_Problems_Only"));
    filters->addWidget(L_Filter_Id);
    filters->addWidget(E_Filter_Id);
    filters->addWidget(CB_Filter_Rule);
    filters->addWidget(CB_Problems_Only);
    // Live only: the table follows the newest frame until the user scrolls
    // away or selects one.
    CB_Live_Follow = new QCheckBox(left);
    CB_Live_Follow->setObjectName(QStringLiteral("CB_Live_Follow"));
    CB_Live_Follow->setChecked(true);
    CB_Live_Follow->hide();
    filters->addWidget(CB_Live_Follow);
    filters->addStretch(1);
    leftLay->addLayout(filters);
    L_Live_Note = new QLabel(left);
    L_Live_Note->setObjectName(QStringLiteral("L_Live_Note"));
    L_Live_Note->setWordWrap(true);
    L_Live_Note->hide();
    leftLay->addWidget(L_Live_Note);

    m_model = new BusFrameModel(this);
    TV_Frames = new FrameTableView(left);
    TV_Frames->setObjectName(QStringLiteral("TV_Frames"));
    // The view gets its selection model with this call, so the connection to currentRowChanged
    // further down has to come after it.
    TV_Frames->setModel(m_model);
    TV_Frames->setItemDelegate(new kt::bus::BusFrameDelegate(TV_Frames));
    TV_Frames->setSelectionBehavior(QAbstractItemView::SelectRows);
    TV_Frames->setSelectionMode(QAbstractItemView::SingleSelection);
    TV_Frames->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TV_Frames->setWordWrap(false);
    TV_Frames->setShowGrid(false);
    TV_Frames->verticalHeader()->hide();
    // Rows of one height: the view never measures a million rows.
    TV_Frames->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    TV_Frames->verticalHeader()->setDefaultSectionSize(TV_Frames->fontMetrics().height() + 4);
    TV_Frames->horizontalHeader()->setStretchLastSection(true);
    // Column widths are counted in digits of the view's font plus 12 pixels of padding: with
    // digits 7 pixels wide the first column gets 19 * 7 + 12 = 145.
    const int digit = TV_Frames->fontMetrics().horizontalAdvance(u'0');
    const int widths[] = {19, 7, 10, 7, 25};
    for (int c = 0; c < 5; ++c)
        TV_Frames->setColumnWidth(c, widths[c] * digit + 12);
    leftLay->addWidget(TV_Frames, 1);

    // The array at the selected frame, the time slider, the findings.
    auto *right = new QWidget(this);
    auto *rightLay = new QVBoxLayout(right);
    rightLay->setContentsMargins(4, 0, 8, 0);
    P_Array = new ArrayCanvas(right);
    P_Array->setObjectName(QStringLiteral("P_Array"));
    rightLay->addWidget(P_Array, 3);
    auto *steps = new QHBoxLayout;
    Btn_Prev = kt::makeButton(right, QStringLiteral("Btn_Prev"), 80);
    SL_Time = new QSlider(Qt::Horizontal, right);
    SL_Time->setObjectName(QStringLiteral("SL_Time"));
    SL_Time->setRange(0, 0);
    Btn_Next = kt::makeButton(right, QStringLiteral("Btn_Next"), 80);
    steps->addWidget(Btn_Prev);
    steps->addWidget(SL_Time, 1);
    steps->addWidget(Btn_Next);
    rightLay->addLayout(steps);
    L_Frame = new QLabel(right);
    L_Frame->setObjectName(QStringLiteral("L_Frame"));
    rightLay->addWidget(L_Frame);
    L_Findings = new QLabel(right);
    L_Findings->setObjectName(QStringLiteral("L_Findings"));
    rightLay->addWidget(L_Findings);
    TW_Findings = new QTreeWidget(right);
    TW_Findings->setObjectName(QStringLiteral("TW_Findings"));
    TW_Findings->setHeaderHidden(true);
    TW_Findings->setColumnCount(1);
    rightLay->addWidget(TW_Findings, 2);

    auto *split = SP_Bus = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("SP_Bus"));
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);
    split->setSizes({700, 580});

    // The strip has to exist before the connections below, which use its four buttons.
    QFrame *strip = kt::makeLeftButtonStrip(this,
                                            {{Btn_Close, "Btn_Close"},
                                             {Btn_Save_Predicted, "Btn_Save_Predicted"},
                                             {Btn_Add_Report, "Btn_Add_Report"},
                                             {Btn_Help, "Btn_Help"}},
                                            QSize(170, 28));

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(4);
    lay->addWidget(title.panel);
    lay->addWidget(P_Source);
    lay->addWidget(split, 1);
    // Shares the height with the splitter, which stays visible for both sources; sourceChanged()
    // shows this panel only for the live one.
    P_Live = new kt::bus::LivePanel(this);
    P_Live->hide();
    lay->addWidget(P_Live, 1);
    lay->addWidget(strip);
    resize(1280, 760);

    m_timer.setObjectName(QStringLiteral("Timer_Load"));
    // An interval of 0 fires whenever the event loop has nothing else to do, so loading goes on as
    // fast as the window allows.
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &TFBus::loadSlice);
    // The two radio buttons exclude each other, so listening to one of them catches a switch in
    // either direction.
    connect(RB_Source_Interface, &QRadioButton::toggled, this, &TFBus::sourceChanged);
    connect(Btn_Open_Log, &QPushButton::clicked, this, &TFBus::Btn_Open_LogClick);
    connect(Btn_Cancel_Load, &QPushButton::clicked, this, &TFBus::Btn_Cancel_LoadClick);
    // The activated signal comes only from the user. Refilling the list in loadFinished()
    // therefore does not start another load.
    connect(CB_Channel, &QComboBox::activated, this, &TFBus::CB_ChannelChange);
    connect(E_Filter_Id, &QLineEdit::editingFinished, this, &TFBus::applyFilter);
    connect(CB_Filter_Rule, &QComboBox::activated, this, &TFBus::applyFilter);
    connect(CB_Problems_Only, &QCheckBox::toggled, this, &TFBus::applyFilter);
    // Selection to slider: the slider is moved with its signals blocked, since its own handler
    // selects a row and would come back here.
    connect(TV_Frames->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!current.isValid())
                    return;
                if (!m_updating && isLive()) // a frame chosen: the table stays on it
                    setFollowing(false);
                const QSignalBlocker block(SL_Time);
                SL_Time->setValue(current.row());
                showFrame(m_model->frameAt(current.row()));
            });
    // Slider to selection: selecting the row makes it current, and the handler above then shows
    // its frame. Rows outside the model are ignored, as the range can be 0 to 0 with an empty
    // table.
    connect(SL_Time, &QSlider::valueChanged, this, [this](int row) {
        if (row < 0 || row >= m_model->rowCount())
            return;
        TV_Frames->selectRow(row);
        TV_Frames->scrollTo(m_model->index(row, 0));
    });
    // The slider limits the value to its range, so stepping past either end changes nothing and
    // emits nothing.
    connect(Btn_Prev, &QPushButton::clicked, this, [this] { SL_Time->setValue(SL_Time->value() - 1); });
    connect(Btn_Next, &QPushButton::clicked, this, [this] { SL_Time->setValue(SL_Time->value() + 1); });
    // A double click or Enter on a finding.
    connect(TW_Findings, &QTreeWidget::itemActivated, this, &TFBus::findingActivated);
    // Live: scrolled away, the table stays; back at the end with no frame
    // chosen, it follows again.
    QScrollBar *bar = TV_Frames->verticalScrollBar();
    // This signal comes before the value changes and only for a user's action, so the flag tells
    // real scrolling from scrolling done by the program.
    connect(bar, &QScrollBar::actionTriggered, this, [this] { m_userScroll = true; });
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        // The flag is taken back with the first value change whatever the outcome, so that it
        // cannot colour a later scroll made by the program.
        if (!std::exchange(m_userScroll, false) || m_updating || !isLive())
            return;
        if (value < bar->maximum())
            setFollowing(false);
        else if (!TV_Frames->selectionModel()->hasSelection())
            setFollowing(true);
    });
    // Connected to clicked and not toggled: setFollowing() checks the box from code and must not
    // end up in followNewest().
    connect(CB_Live_Follow, &QCheckBox::clicked, this, [this](bool on) {
        setFollowing(on);
        if (on)
            followNewest();
    });
    m_liveTimer.setObjectName(QStringLiteral("Timer_Live"));
    // The timer is only prepared here; liveRunning() starts it with a session.
    m_liveTimer.setInterval(50); // the table updates at most this often
    connect(&m_liveTimer, &QTimer::timeout, this, &TFBus::liveFlush);
    connect(P_Live, &kt::bus::LivePanel::twinEvent, this, &TFBus::liveEvent);
    connect(P_Live, &kt::bus::LivePanel::runningChanged, this, &TFBus::liveRunning);
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_Save_Predicted, &QPushButton::clicked, this, &TFBus::Btn_Save_PredictedClick);
    connect(Btn_Add_Report, &QPushButton::clicked, this, &TFBus::Btn_Add_ReportClick);
    connect(Btn_Help, &QPushButton::clicked, this, &TFBus::Btn_HelpClick);
    // Enter in a field (identifier filter, sender fields) belongs to that
    // field: no button, not even the one clicked last, takes it as well.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    // Last, because it writes texts into nearly all widgets made above and fills the rule list and
    // the findings.
    Set_Lang();
}

// Child widgets are deleted after the members of this class are gone, so a signal from the panel
// at that point would reach a store that no longer exists.
TFBus::~TFBus()
{
    // The live panel finishes its twin when it goes: nothing more for the
    // table then.
    P_Live->disconnect(this);
}

bool TFBus::isLive() const
{
    return RB_Source_Interface->isChecked();
}

// Null in log mode until a first log has been loaded. While another log loads this is still the
// earlier one, since m_loader is not looked at.
const FrameStore *TFBus::shownStore() const
{
    if (isLive())
        return &m_liveStore;
    return m_shownLoader ? &m_shownLoader->store() : nullptr;
}

// Null for the live source while the panel has no twin, and for the log source before the first
// log. Callers have to test it.
const kt::bus::DeviceTwin *TFBus::shownTwin() const
{
    if (isLive()) {
        const kt::bus::live::LiveTwin *live = P_Live->liveTwin();
        return live ? &live->twin() : nullptr;
    }
    return m_shownLoader ? &m_shownLoader->twin() : nullptr;
}

bool TFBus::isFollowing() const
{
    return CB_Live_Follow->isChecked();
}

// Changes the mode only. Moving the table to its end is left to followNewest() or to the next
// liveTable().
void TFBus::setFollowing(bool follow)
{
    CB_Live_Follow->setChecked(follow);
}

void TFBus::liveEvent(const kt::bus::TwinEvent &e)
{
    // Every frame seen, and every frame the emulator sent, goes into the
    // store at once; the table takes them in batches (liveFlush).
    const kt::bus::live::LiveTwin *live = P_Live->liveTwin();
    if (!live)
        return;
    // Either this or liveRunning() begins the session, whichever first sees the new twin; the
    // other then finds m_liveOf already set.
    if (live != m_liveOf)
        liveBegin(live);
    const bool frame = e.kind == kt::bus::TwinEventKind::Frame;
    // Only a frame the interface took is shown as sent.
    const kt::bus::CanFrame *sent = e.kind == kt::bus::TwinEventKind::Send ? live->frameSentNow() : nullptr;
    if (!frame && !sent)
        return;
    // Checked before storing, so the new frame becomes the first row of the restarted table and is
    // not lost.
    if (m_liveStore.size() >= m_liveLimit)
        liveStartOver();
    if (frame)
        kt::bus::storeTwinFrame(m_liveStore, live->twin().records(), e);
    else
        kt::bus::storeSentFrame(m_liveStore, live->twin().records(), e.record, *sent);
    m_liveDirty = true;
}

// Resets the whole live state, also when the log is on display. The widgets are touched only for
// the live source, because the model otherwise shows the log's store.
void TFBus::liveBegin(const kt::bus::live::LiveTwin *live)
{
    // A new session: its own frames from the first.
    m_liveOf = live;
    m_liveStore.clear();
    m_liveDropped = 0;
    m_liveDirty = false;
    m_liveArrayDirty = false;
    m_liveChannels = {QString::fromUtf8(live->channelName())};
    liveNote();
    if (!isLive())
        return;
    m_updating = true;
    m_model->setStore(&m_liveStore, m_liveChannels);
    m_updating = false;
    // No frame is chosen yet, and applyFilter() takes a negative value as the sign to go to the
    // newest one.
    m_shown = -1;
    setFollowing(true);
    fillRuleFilter();
    applyFilter();
}

void TFBus::liveStartOver()
{
    // The table is full: it starts again from the array reached, so memory
    // stays bounded on a long session; the counters and findings go on.
    const int last = m_liveStore.size() - 1;
    // Keeps the numbering continuous: after 100000 dropped frames the row at index 0 is headed as
    // frame 100001.
    m_liveDropped += m_liveStore.size();
    // Both are copied out before startFrom() changes the store they are read from.
    const kt::bus::ArrayBytes array = m_liveStore.arrayAfter(last);
    const std::array<bool, kt::bus::kArraySize> written = m_liveStore.writtenUpTo(last);
    m_liveStore.startFrom(array, written);
    liveNote();
    if (!isLive())
        return;
    m_updating = true;
    // The model is told at once, because the rows it knew have gone from the store.
    m_model->reset();
    m_updating = false;
    // The frame chosen is gone: the newest is shown.
    m_shown = -1;
    setFollowing(true);
}

void TFBus::liveRunning(bool running)
{
    if (running) {
        if (const kt::bus::live::LiveTwin *live = P_Live->liveTwin(); live && live != m_liveOf)
            liveBegin(live);
        // Shows the new session's findings straight away instead of after the first second.
        fillFindings();
        m_liveFindingsClock.start();
        m_liveTimer.start();
    } else {
        // What came last reaches the table, the array and the findings.
        m_liveTimer.stop();
        if (isLive()) {
            // The table goes first: liveTable() marks the array as due, and liveArray() does
            // nothing without that mark.
            liveTable();
            liveArray();
            fillFindings();
        }
    }
}

void TFBus::liveFlush()
{
    // Nothing live is on display, so the ticks end; frames stored meanwhile come into view when
    // sourceChanged() sets the store again.
    if (!isLive()) {
        m_liveTimer.stop();
        return;
    }
    // The table and the array take turns, so each batch repaints one of
    // them: each is at most 100 ms behind the bus, and a busy bus never
    // keeps the window from its events for long.
    m_liveTableTurn = !m_liveTableTurn;
    // With ticks of 50 ms each half gets every second one. A batch added to the table in one tick
    // shows in the array in the next.
    if (m_liveTableTurn)
        liveTable();
    else
        liveArray();
    // The findings are rebuilt less often, where the user left them.
    const bool running = P_Live->isRunning();
    if (!running || !m_liveFindingsClock.isValid() || m_liveFindingsClock.elapsed() >= 1000) {
        // Refilling the tree sends its scroll bar back to the top, so the position is saved and
        // restored around it.
        const int at = TW_Findings->verticalScrollBar()->value();
        fillFindings();
        TW_Findings->verticalScrollBar()->setValue(at);
        m_liveFindingsClock.start();
    }
    // After the session has ended, ticks go on only until both the table and the array have caught
    // up.
    if (!running && !m_liveDirty && !m_liveArrayDirty)
        m_liveTimer.stop();
}

// Takes everything stored since the last batch. The mark is cleared first, so a call with nothing
// new costs almost nothing.
void TFBus::liveTable()
{
    if (!std::exchange(m_liveDirty, false))
        return;
    m_liveArrayDirty = true;
    // One insertion for everything since the last batch.
    m_updating = true;
    m_model->appendRows();
    {
        // Blocked because a changed slider value would select a row, and a selected row means a
        // frame chosen by the user.
        const QSignalBlocker block(SL_Time);
        SL_Time->setRange(0, qMax(0, m_model->rowCount() - 1));
        if (isFollowing())
            SL_Time->setValue(qMax(0, m_model->rowCount() - 1));
    }
    if (isFollowing()) {
        // While following, no frame is selected; a selection left in place would hold liveArray()
        // and the scroll handler to that frame. m_updating is set, so clearing it does not count
        // as a user's choice.
        QItemSelectionModel *sel = TV_Frames->selectionModel();
        if (sel->hasSelection() || sel->currentIndex().isValid())
            sel->clear();
        TV_Frames->scrollToBottom();
    }
    m_updating = false;
}

// Runs only after liveTable() has added rows. With a frame chosen the array stays as it is, and
// just the heading is renewed for the grown total.
void TFBus::liveArray()
{
    if (!std::exchange(m_liveArrayDirty, false))
        return;
    // The live array, whatever the filter shows, unless a frame is chosen.
    if (isFollowing() || !TV_Frames->selectionModel()->currentIndex().isValid())
        showFrame(m_liveStore.size() - 1);
    else
        L_Frame->setText(frameHeading(m_shown)); // "of N" grows
}

// Drops any selection, moves slider and table to the end and shows the last stored frame.
// m_updating covers these steps, so the handlers do not switch following off again.
void TFBus::followNewest()
{
    m_updating = true;
    QItemSelectionModel *sel = TV_Frames->selectionModel();
    if (sel->hasSelection() || sel->currentIndex().isValid())
        sel->clear();
    {
        const QSignalBlocker block(SL_Time);
        SL_Time->setValue(qMax(0, m_model->rowCount() - 1));
    }
    TV_Frames->scrollToBottom();
    m_updating = false;
    // The live array, whatever the filter shows.
    showFrame(m_liveStore.size() - 1);
}

// The text is set even while the label is hidden, so it is current in limit, count and language
// once frames have been dropped.
void TFBus::liveNote()
{
    L_Live_Note->setText(S(Text::TableKeepsAtMost).arg(m_liveLimit).arg(m_liveDropped));
    L_Live_Note->setVisible(isLive() && m_liveDropped > 0);
}

void TFBus::sourceChanged()
{
    const bool live = RB_Source_Interface->isChecked();
    // The radio button has already changed, so isLive() is false here and a liveRunning(false)
    // caused by stop() leaves the table alone.
    if (!live && P_Live->isRunning())
        P_Live->stop();
    // A load still under way would otherwise finish later and put the log's store into the table
    // of the live source.
    if (live && isLoading())
        Btn_Cancel_LoadClick();
    // The project's rules and bit rate as they are now.
    if (live)
        P_Live->loadProject();
    for (QWidget *w :
         {static_cast<QWidget *>(Btn_Open_Log), static_cast<QWidget *>(L_Log), static_cast<QWidget *>(L_Channel),
          static_cast<QWidget *>(CB_Channel), static_cast<QWidget *>(Btn_Save_Predicted),
          static_cast<QWidget *>(Btn_Add_Report)})
        w->setVisible(!live);
    P_Live->setVisible(live);
    CB_Live_Follow->setVisible(live);
    // The table, the array and the findings show the source chosen: the
    // live session's frames or the log's.
    if (live)
        m_model->setStore(&m_liveStore, m_liveChannels);
    else if (m_shownLoader)
        m_model->setStore(&m_shownLoader->store(), m_shownLoader->channels());
    else
        m_model->setStore(nullptr, {});
    // Frame numbers of one source mean nothing in the other, so the choice is dropped before the
    // filter is applied to the new store.
    m_shown = -1;
    setFollowing(true);
    liveNote();
    fillRuleFilter();
    applyFilter();
    fillFindings();
    // The trailing stretch keeps the chooser together while the log's
    // controls are hidden.
    if (auto *row = qobject_cast<QBoxLayout *>(P_Source->layout()))
        row->setStretch(row->count() - 1, live ? 1 : 0);
}

// Can run at any time, not only from the constructor: what is on display is rebuilt from the
// stored state, so the frame and the findings come back in the new language.
void TFBus::Set_Lang()
{
    setWindowTitle(S(Text::Bus));
    title.L_SW_Desc->setText(S(Text::ReplayRecordedCanLogThroughRules));
    RB_Source_Log->setText(S(Text::LogFile));
    RB_Source_Interface->setText(S(Text::InterfaceLive));
    Btn_Open_Log->setText(S(Text::OpenLog));
    Btn_Open_Log->setToolTip(S(Text::OpenRecordedCanLog));
    L_Channel->setText(S(Text::Channel));
    Btn_Cancel_Load->setText(S(Text::CancelBusWindow));
    L_Filter_Id->setText(S(Text::Identifier));
    CB_Problems_Only->setText(S(Text::ProblemsOnly));
    CB_Live_Follow->setText(S(Text::FollowNewestFrame));
    liveNote();
    Btn_Prev->setText(S(Text::PreviousBusWindow));
    Btn_Next->setText(S(Text::NextBusWindow));
    L_Findings->setText(S(Text::Findings));
    Btn_Close->setText(S(Text::CloseBusWindow));
    Btn_Save_Predicted->setText(S(Text::SavePredictedFrames));
    Btn_Save_Predicted->setToolTip(S(Text::SaveFramesConverterWould));
    Btn_Add_Report->setText(S(Text::AddToReport));
    Btn_Add_Report->setToolTip(S(Text::AddThisLogsFindings));
    Btn_Help->setText(S(Text::RulesOfReplay));
    // Entry 0 always stands for all channels. It is added once and later only renamed, which
    // leaves the chosen channel selected.
    if (CB_Channel->count() == 0)
        CB_Channel->addItem(QString());
    CB_Channel->setItemText(0, S(Text::AllChannels));
    fillRuleFilter();
    sourceText();
    m_model->reset(); // headers and the texts of its cells
    showFrame(m_shown);
    fillFindings();
}

// A running load has priority and shows its path, then comes the hint that no log is open, then
// the summary of the loaded log. An empty log shows "-" for both times, as there is no first or
// last frame to ask for.
void TFBus::sourceText()
{
    if (m_loader) {
        L_Log->setText(QDir::toNativeSeparators(m_loader->path()));
        return;
    }
    if (!m_shownLoader) {
        L_Log->setText(S(Text::NoLogOpen));
        return;
    }
    const FrameStore &s = m_shownLoader->store();
    const QString name = QFileInfo(m_shownLoader->path()).fileName();
    L_Log->setText(S(Text::FramesFromSTo)
                       .arg(name + QStringLiteral(" (") + m_shownLoader->formatName() + u')')
                       .arg(s.size())
                       .arg(s.size() ? seconds(s.time(0)) : QStringLiteral("-"))
                       .arg(s.size() ? seconds(s.time(s.size() - 1)) : QStringLiteral("-")));
    L_Log->setToolTip(QDir::toNativeSeparators(m_shownLoader->path()));
}

void TFBus::Btn_Open_LogClick()
{
    // Starts where the log on display lies, or in the project folder when there is none.
    const QString dir = m_shownLoader ? QFileInfo(m_shownLoader->path()).absolutePath() : Project_Dir;
    const QString path = kt::chooseOpenFile(this, S(Text::OpenLog), dir,
                                            S(Text::CanLogs) + QStringLiteral(" (*.log *.txt *.asc *.trc *.csv);;") +
                                                S(Text::AllFiles) + QStringLiteral(" (*)"));
    if (!path.isEmpty())
        startLoad(path);
}

// Returns false with the reason shown if the rules or the log cannot be used. The local loader
// then stops its thread in its destructor, and the log on display stays untouched.
bool TFBus::startLoad(const QString &path, const QString &channel)
{
    // The log is read ahead while the rules are compiled; a project that
    // does not compile is still told first.
    auto loader = std::make_unique<ReplayLoader>();
    QString logErr;
    const bool opened = loader->begin(path, channel, logErr);
    std::vector<TwinRecord> records;
    // Tested before `opened`, so with both a broken project and an unreadable log the user reads
    // about the project.
    if (const QString err = projectRecords(Project_Dir, records); !err.isEmpty()) {
        showError(err);
        return false;
    }
    if (!opened) {
        showError(logErr);
        return false;
    }
    loader->setRecords(std::move(records));
    // From here on isLoading and loadSlice() have a loader to work with; m_shownLoader keeps
    // feeding the window until loadFinished().
    m_loader = std::move(loader);
    PB_Load->setValue(0);
    PB_Load->show();
    Btn_Cancel_Load->show();
    Btn_Open_Log->setEnabled(false);
    CB_Channel->setEnabled(false);
    sourceText();
    m_timer.start();
    return true;
}

void TFBus::loadSlice()
{
    if (!m_loader) {
        m_timer.stop();
        return;
    }
    // About 30 ms of reading, then the event loop runs again.
    QElapsedTimer clock;
    clock.start();
    bool more = true;
    // The clock is read between steps of 4096 frames, so a slice can run over 30 ms by the length
    // of one step.
    while (more && clock.elapsed() < 30)
        more = m_loader->step(4096);
    PB_Load->setValue(m_loader->permille());
    if (!more)
        loadFinished();
}

// Destroying the loader also ends its parsing thread. The window falls back to the log shown
// before, which loading has not changed.
void TFBus::Btn_Cancel_LoadClick()
{
    m_timer.stop();
    m_loader.reset();
    PB_Load->hide();
    Btn_Cancel_Load->hide();
    Btn_Open_Log->setEnabled(true);
    CB_Channel->setEnabled(true);
    sourceText();
}

void TFBus::loadFinished()
{
    m_timer.stop();
    PB_Load->hide();
    Btn_Cancel_Load->hide();
    Btn_Open_Log->setEnabled(true);
    CB_Channel->setEnabled(true);
    // The loader knows a read error only after its last step, which is why it is asked here. A log
    // that failed midway is thrown away and the one shown before remains.
    if (const QString err = m_loader->readError(); !err.isEmpty()) {
        showError(err);
        m_loader.reset();
        sourceText();
        return;
    }
    // The earlier loader goes here together with the store the model still points to, so
    // setStore() below has to come before anything that uses the model.
    m_shownLoader = std::move(m_loader);
    // The channel list: every channel of the log, the kept one chosen.
    CB_Channel->clear();
    CB_Channel->addItem(S(Text::AllChannels));
    CB_Channel->addItems(m_shownLoader->channels());
    CB_Channel->setCurrentIndex(qMax(0, CB_Channel->findText(m_shownLoader->channel(), Qt::MatchExactly)));
    // An empty name means that all channels were kept, so entry 0 is chosen whatever the text
    // search found.
    if (m_shownLoader->channel().isEmpty())
        CB_Channel->setCurrentIndex(0);
    m_model->setStore(&m_shownLoader->store(), m_shownLoader->channels());
    m_shown = -1;
    fillRuleFilter();
    applyFilter();
    fillFindings();
    sourceText();
}

void TFBus::CB_ChannelChange(int index)
{
    if (!m_shownLoader)
        return;
    // Entry 0 is recognised by its index, not its text, so a channel that happens to be named like
    // it still works.
    const QString channel = index <= 0 ? QString() : CB_Channel->itemText(index);
    // The store holds only the frames of the kept channel, so another choice means reading the log
    // again. Choosing the same channel does nothing.
    if (channel != m_shownLoader->channel())
        startLoad(m_shownLoader->path(), channel);
}

// Rebuilds the list from the twin on display and keeps the chosen rule if it still exists, else
// falls back to all rules. The filter itself is not applied, so callers that change the rules or
// the store call applyFilter() afterwards.
void TFBus::fillRuleFilter()
{
    const QVariant keep = CB_Filter_Rule->currentData();
    CB_Filter_Rule->clear();
    CB_Filter_Rule->addItem(S(Text::AllRules), 0);
    if (const kt::bus::DeviceTwin *twin = shownTwin()) {
        for (const TwinRecord &r : twin->records()) {
            const int row = r.editorRow();
            // Table and row share one number: receive row 3 is 100003 and transmit row 12 is
            // 200012, while 0 stands for all rules. This holds for rows below 100000.
            const int code = (r.transmit ? 2 : 1) * 100000 + row;
            CB_Filter_Rule->addItem(S(r.transmit ? 353 : 352) + QString::number(row) + QStringLiteral(": ") +
                                        kt::cobIdHex(r.id, r.extended),
                                    code);
        }
    }
    // The list was rebuilt, so the earlier choice is looked up by its code; its index may have
    // moved.
    const int at = CB_Filter_Rule->findData(keep);
    CB_Filter_Rule->setCurrentIndex(at < 0 ? 0 : at);
}

void TFBus::applyFilter()
{
    kt::bus::FrameFilter f;
    const QString idText = E_Filter_Id->text().trimmed();
    if (!idText.isEmpty()) {
        // A refused identifier leaves the function before the model is touched, so the old filter
        // stays in force as a whole.
        if (!kt::bus::parseIdFilter(idText, f.id)) {
            showError(S(Text::IdentifierFilterIsNot) + idText);
            // The field shows the filter still in force, so the table and
            // the field agree and the other filters can be changed.
            E_Filter_Id->setText(m_filterIdText);
            return;
        }
        f.byId = true;
    }
    m_filterIdText = E_Filter_Id->text();
    const int code = CB_Filter_Rule->currentData().toInt();
    // Takes the code apart again: 200012 gives table 2 and row 12, and 0 gives 0 for both.
    f.ruleTable = code / 100000;
    f.ruleRow = code % 100000;
    f.problemsOnly = CB_Problems_Only->isChecked();
    // Saved first, because the new filter can move the current row and with it m_shown.
    const int keep = m_shown;
    m_updating = true;
    m_model->setFilter(f);
    m_updating = false;
    const int rows = m_model->rowCount();
    {
        const QSignalBlocker block(SL_Time);
        SL_Time->setRange(0, qMax(0, rows - 1));
    }
    // The live table goes to its end unless the user has chosen a frame, which is kept as in a
    // log.
    if (isLive() && (isFollowing() || keep < 0)) {
        followNewest();
        return;
    }
    if (rows == 0) {
        // This also forgets the chosen frame, so the next filter that lets rows through starts at
        // row 0.
        showFrame(-1);
        return;
    }
    const int row = keep < 0 ? 0 : m_model->nearestRow(keep);
    // The slider signals only when its value changes, and row 7 of the new filter may be another
    // frame than row 7 of the old one. The selection and the frame are therefore set explicitly as
    // well.
    SL_Time->setValue(row);
    TV_Frames->selectRow(row);
    TV_Frames->scrollTo(m_model->index(row, 0));
    showFrame(m_model->frameAt(row));
}

// Frames are counted from 1 for the user and from 0 in the store. Any index outside the store,
// such as -1, gives the text for no selection.
QString TFBus::frameHeading(int frame) const
{
    const FrameStore *s = shownStore();
    if (!s || frame < 0 || frame >= s->size())
        return S(Text::NoFrameSelected);
    // A live frame has no line: it is numbered in the session, counting
    // those that left the table.
    if (isLive())
        return S(Text::FrameOfTimeSLiveBus)
            .arg(m_liveDropped + frame + 1)
            .arg(m_liveDropped + s->size())
            .arg(seconds(s->time(frame)));
    return S(Text::FrameOfTimeS).arg(frame + 1).arg(s->size()).arg(seconds(s->time(frame))).arg(s->line(frame));
}

// The number is a store index, not a table row, so it stays valid under another filter. Out of
// range it draws an empty array, with the legend still in place.
void TFBus::showFrame(int frame)
{
    m_shown = frame;
    kt::ArrayValuesPicture pic;
    if (const FrameStore *s = shownStore(); s && frame >= 0 && frame < s->size()) {
        pic.values = s->arrayAfter(frame);
        // The store lists the changed positions, whereas the picture wants a flag for each
        // position.
        for (int p : s->changedAt(frame))
            pic.changed[size_t(p)] = true;
        pic.written = s->writtenUpTo(frame);
    }
    pic.heading = frameHeading(frame);
    pic.legendChanged = S(Text::ChangedAtThisFrame);
    pic.legendWritten = S(Text::WrittenBefore);
    pic.legendNever = S(Text::NeverWritten);
    pic.legendBeyond = S(Text::BeyondReceiveRange);
    P_Array->setPicture(pic);
    L_Frame->setText(pic.heading);
}

// Rebuilds the whole tree from the twin's counters. Items about a rule carry its table, row and
// column and unmatched identifiers carry the identifier; findingActivated() works from these.
void TFBus::fillFindings()
{
    TW_Findings->clear();
    const kt::bus::DeviceTwin *shown = shownTwin();
    if (!shown)
        return;
    const kt::bus::DeviceTwin &twin = *shown;
    const kt::bus::TwinFindings &f = twin.findings();
    const std::vector<TwinRecord> &records = twin.records();
    const auto ruleName = [&](int record) {
        const TwinRecord &r = records[size_t(record)];
        return S(r.transmit ? 353 : 352) + QString::number(r.editorRow()) + QStringLiteral(" (") +
               kt::cobIdHex(r.id, r.extended) + u')';
    };
    // Makes an item that opens its rule when activated. The column names the field the finding is
    // about, such as the length or the time-out.
    const auto ruleItem = [&](QTreeWidgetItem *parent, int record, const QString &text, int column) {
        const TwinRecord &r = records[size_t(record)];
        auto *item = new QTreeWidgetItem(parent, {text});
        item->setData(0, RuleTableRole, r.transmit ? 2 : 1);
        item->setData(0, RuleRowRole, r.editorRow());
        item->setData(0, RuleColumnRole, column);
        return item;
    };
    // The headings go into the tree at once at the end: one insertion
    // instead of one per finding.
    QList<QTreeWidgetItem *> top;
    const auto group = [&](const QString &text) {
        // The item has no owner until the headings are handed to the tree at the end, so no path
        // may return before that.
        top.push_back(new QTreeWidgetItem(QStringList{text}));
        return top.back();
    };
    // A group heading made at its first finding.
    const auto groupOf = [&](QTreeWidgetItem *&g, int slot) {
        // The caller's pointer is filled at the first finding of its kind, so kinds without
        // findings get no heading, and headings appear in the order in which their first finding
        // turns up.
        if (!g)
            g = group(S(slot));
        return g;
    };

    group(S(Text::FramesReadDataRemote).arg(f.dataFrames).arg(f.remoteFrames).arg(f.errorFrames).arg(f.fdFrames));
    group(S(Text::AppliedObservedUnmatched).arg(f.applied).arg(f.observed).arg(f.unmatched).arg(f.timesBack));
    // Lines that are no frames exist only in a log. In log mode a twin was found above, so the
    // loader is there.
    if (!isLive() && m_shownLoader->malformedLines() > 0) {
        QTreeWidgetItem *g = group(S(Text::LinesThatAreNot).arg(m_shownLoader->malformedLines()));
        const QString name = QFileInfo(m_shownLoader->path()).fileName();
        for (const kt::bus::LogProblem &p : m_shownLoader->firstProblems())
            new QTreeWidgetItem(g, {kt::bus::problemText(name, p)});
    }
    if (!f.unmatchedIds.empty()) {
        QTreeWidgetItem *g = group(S(Text::UnmatchedIdentifiers));
        for (const kt::bus::UnmatchedId &u : f.unmatchedIds) {
            auto *item = new QTreeWidgetItem(g, {S(Text::Frames).arg(kt::cobIdHex(u.id, u.extended)).arg(u.count)});
            // Stored the way a user would type it into the filter field: identifier 416 becomes
            // "1A0".
            item->setData(0, FilterIdRole, QStringLiteral("%1").arg(u.id, 0, 16).toUpper());
        }
    }
    QTreeWidgetItem *never = nullptr, *shadowed = nullptr, *lengths = nullptr, *timeouts = nullptr, *beyond = nullptr;
    for (size_t i = 0; i < records.size(); ++i) {
        const TwinRecord &r = records[i];
        // The findings are indexed like the records, so receive and transmit rules each skip the
        // other's entries here and in the second loop.
        if (r.transmit || i >= f.receive.size())
            continue;
        const kt::bus::ReceiveFinding &rf = f.receive[i];
        // A shadowed rule is listed with the row that hides it and not also as never matched, even
        // if its match count is 0.
        if (rf.shadowedBy >= 0) {
            const TwinRecord &by = records[size_t(rf.shadowedBy)];
            ruleItem(groupOf(shadowed, 379), int(i),
                     S(Text::IsShadowedByRow).arg(ruleName(int(i))).arg(by.editorRow()),
                     kt::Rec_COBID);
        } else if (rf.matches == 0) {
            ruleItem(groupOf(never, 378), int(i), ruleName(int(i)), kt::Rec_COBID);
        }
        if (rf.lengthMismatches > 0) {
            ruleItem(groupOf(lengths, 381), int(i), S(Text::Frames).arg(ruleName(int(i))).arg(rf.lengthMismatches),
                     kt::Rec_Dim);
        }
        if (rf.timeouts > 0) {
            // The plain count is the fallback for a rule with no time-out of its own in the list;
            // if one is found, its time and gap replace this text.
            QString text = ruleName(int(i)) + QStringLiteral(": ") + QString::number(rf.timeouts);
            for (const kt::bus::TimeOutFinding &t : f.timeouts)
                if (t.record == int(i)) {
                    text = S(Text::TimeOutsFirstAt)
                               .arg(ruleName(int(i)))
                               .arg(rf.timeouts)
                               .arg(seconds(t.atUs))
                               .arg(milliseconds(t.gapUs));
                    break;
                }
            ruleItem(groupOf(timeouts, 382), int(i), text, kt::Rec_TimeOut);
        }
        if (rf.beyondArray > 0) {
            ruleItem(groupOf(beyond, 384), int(i), S(Text::BytesNotStored).arg(ruleName(int(i))).arg(rf.beyondArray),
                     kt::Rec_Byte1);
        }
    }
    group(S(Text::SentFramesOnChange).arg(f.sentOnChange).arg(f.sentOnTimer));
    QTreeWidgetItem *sends = nullptr, *mismatches = nullptr;
    // The kept mismatches of each rule, found in one pass.
    std::vector<std::vector<const kt::bus::MismatchFinding *>> mismatchesOf(records.size());
    // Sorting the mismatches by rule beforehand saves going through the whole list again for each
    // transmit rule.
    for (const kt::bus::MismatchFinding &mf : f.mismatches)
        if (mf.record >= 0 && size_t(mf.record) < records.size())
            mismatchesOf[size_t(mf.record)].push_back(&mf);
    for (size_t i = 0; i < records.size(); ++i) {
        const TwinRecord &r = records[i];
        if (!r.transmit || i >= f.transmit.size())
            continue;
        const kt::bus::TransmitFinding &tf = f.transmit[i];
        QString text = S(Text::PredictedOnChangeOn)
                           .arg(ruleName(int(i)))
                           .arg(tf.predicted())
                           .arg(tf.predictedOnChange)
                           .arg(tf.predictedOnTimer)
                           .arg(tf.observed)
                           .arg(tf.mismatches);
        if (r.onCmd())
            text += QStringLiteral("; ") + S(Text::SentOnCommandNot);
        if (tf.timerWithoutPeriod)
            text += QStringLiteral("; ") + S(Text::Period0SendsNothing);
        if (r.onTimer() && tf.medianIntervalUs >= 0)
            text += QStringLiteral("; ") +
                    S(Text::MedianIntervalMsAgainst).arg(milliseconds(tf.medianIntervalUs)).arg(r.timeMs);
        // Activating the item opens the period of a timer rule, or the identifier of any other
        // rule.
        ruleItem(groupOf(sends, 387), int(i), text, r.onTimer() ? kt::Send_Time : kt::Send_COBID);
        if (tf.mismatches > 0) {
            // The heading counts all mismatches of the rule, while its children show just those
            // the twin kept in detail.
            QTreeWidgetItem *m = ruleItem(groupOf(mismatches, 392), int(i),
                                          S(Text::Frames).arg(ruleName(int(i))).arg(tf.mismatches), kt::Send_Byte1);
            for (const kt::bus::MismatchFinding *mf : mismatchesOf[i])
                new QTreeWidgetItem(m, {S(Text::SLineObservedPredicted)
                                            .arg(seconds(mf->timeUs))
                                            .arg(mf->line)
                                            .arg(bytesText(mf->observed.data(), mf->observedLength))
                                            .arg(bytesText(mf->predicted.data(), mf->predictedLength))});
        }
    }
    // From here the tree owns the headings. It comes before the loop below because an item can be
    // expanded only once it is in a tree.
    TW_Findings->addTopLevelItems(top);
    // Every finding shows, except long lists (identifiers no rule takes):
    // they open on request and leave the rules' findings in view.
    for (QTreeWidgetItemIterator it(TW_Findings); *it; ++it)
        if ((*it)->childCount() > 0)
            (*it)->setExpanded((*it)->childCount() <= 10);
}

// An identifier goes into the filter; a rule is opened in its editor. Headings and plain lines
// carry no data and do nothing.
void TFBus::findingActivated(QTreeWidgetItem *item)
{
    if (!item)
        return;
    if (const QString id = item->data(0, FilterIdRole).toString(); !id.isEmpty()) {
        E_Filter_Id->setText(id);
        // Setting the text from code does not emit editingFinished, so the filter has to be
        // applied by hand.
        applyFilter();
        return;
    }
    const int table = item->data(0, RuleTableRole).toInt();
    const int row = item->data(0, RuleRowRole).toInt();
    // Missing data reads as 0, which is neither a table nor a valid row.
    if (table == 0 || row <= 0)
        return;
    if (!m_openRule)
        return;
    const auto which = table == 1 ? kt::CanRuleTable::Receive : kt::CanRuleTable::Transmit;
    // A saved change of the rules is replayed at once, so the findings
    // never describe rules that are no longer there.
    if (m_openRule(which, row, item->data(0, RuleColumnRole).toInt()) == QDialog::Accepted && m_shownLoader &&
        !isLive())
        startLoad(m_shownLoader->path(), m_shownLoader->channel());
}

void TFBus::Btn_Save_PredictedClick()
{
    // The count is from the replay on display, so an empty result is refused before the user is
    // asked for a file name.
    if (!m_shownLoader || m_shownLoader->predictedCount() == 0) {
        showError(S(Text::ThereAreNoPredicted));
        return;
    }
    const QFileInfo log(m_shownLoader->path());
    QString path = kt::chooseSaveFile(this, S(Text::SavePredictedFrames), log.absolutePath(),
                                      log.completeBaseName() + QStringLiteral("_predicted.log"),
                                      S(Text::CandumpLogFiles) + QStringLiteral(" (*.log);;") + S(Text::AllFiles) +
                                          QStringLiteral(" (*)"));
    if (path.isEmpty() || !kt::mayReplaceFile(path))
        return;
    // Replayed again straight into the file: a million frames may send
    // many more, and none of them is kept in memory.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Takes the records of the twin on display, not the project's current ones, so the file agrees
    // with the findings shown. The call runs on the window's own thread and returns only when the
    // file is done.
    const QString err = kt::bus::savePredictedFrames(m_shownLoader->path(), m_shownLoader->channel(),
                                                     m_shownLoader->twin().records(), path);
    QApplication::restoreOverrideCursor();
    if (!err.isEmpty()) {
        showError(err);
        return;
    }
    showInfo(S(Text::PredictedFramesSaved) + QDir::toNativeSeparators(path));
}

void TFBus::Btn_Add_ReportClick()
{
    if (!m_shownLoader)
        return;
    // The log joins the report from now on (also the main window's report
    // button), and the report is written at once.
    kt::setReportLog(m_shownLoader->path());
    kt::writeCommissioningReport(this);
}

void TFBus::Btn_HelpClick()
{
    showInfo(kt::bus::twinRulesText());
}

namespace kt
{

// Blocks until the window is closed. Window, loaders and live panel are then destroyed on return,
// so nothing is kept for the next opening.
void showBusWindow(QWidget *parent, CanRuleOpener openRule)
{
    TFBus window(parent);
    // Must be set before exec(), as without an opener activating a rule's finding does nothing.
    window.setRuleOpener(std::move(openRule));
    window.exec();
}

} // namespace kt
