#include "bus/gui/LivePanel.h"

#include "bus/Replay.h"
#include "bus/live/Connection.h"
#include "bus/live/FrameText.h"
#include "bus/live/LiveFindings.h"
#include "bus/live/LiveTwin.h"
#include "bus/live/Sender.h"
#include "core/Messages.h"
#include "core/UComon.h"
#include "lang/ULanguage.h"
#include "params/ParGenFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kt::bus
{

namespace
{

constexpr int kRefreshMs = 50;      // the window updates at most this often
constexpr int kKeptFindings = 1000; // lines kept in the list
// The summary names every rule: rewritten at most this often while running.
constexpr int kSummaryMs = 1000;

QPushButton *button(QWidget *parent, const char *name)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QLabel *label(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

LivePanel::LivePanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LivePanel"));
    m_clock.start();
    build();
    retranslate();
    m_refresh.setInterval(kRefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, &LivePanel::refresh);
    // The interfaces are listed when the panel is first shown: listing them
    // loads the CAN interface module, which a replay never needs.
    updateBitRateText();
    setRunningUi();
}

void LivePanel::showEvent(QShowEvent *event)
{
    if (!m_listed)
        refreshInterfaces();
    QWidget::showEvent(event);
}

LivePanel::~LivePanel()
{
    m_refresh.stop();
    if (m_sender)
        m_sender->disconnect(this);
    m_sender.reset();
    if (m_live)
        m_live->stop();
    m_live.reset();
    m_connection.reset();
}

void LivePanel::build()
{
    auto *top = new QVBoxLayout(this);

    auto *source = new QHBoxLayout;
    Lbl_Live_Plugin = label(this, "Lbl_Live_Plugin");
    Cmb_Live_Plugin = new QComboBox(this);
    Cmb_Live_Plugin->setObjectName(QStringLiteral("Cmb_Live_Plugin"));
    Cmb_Live_Plugin->addItems({QStringLiteral("socketcan"), QStringLiteral("virtualcan")});
    Lbl_Live_Interface = label(this, "Lbl_Live_Interface");
    Cmb_Live_Interface = new QComboBox(this);
    Cmb_Live_Interface->setObjectName(QStringLiteral("Cmb_Live_Interface"));
    Cmb_Live_Interface->setEditable(true);
    Cmb_Live_Interface->setMinimumWidth(220);
    Btn_Live_Refresh = button(this, "Btn_Live_Refresh");
    source->addWidget(Lbl_Live_Plugin);
    source->addWidget(Cmb_Live_Plugin);
    source->addWidget(Lbl_Live_Interface);
    source->addWidget(Cmb_Live_Interface, 1);
    source->addWidget(Btn_Live_Refresh);
    top->addLayout(source);

    Lbl_Live_BitRate = label(this, "Lbl_Live_BitRate");
    Lbl_Live_BitRate->setWordWrap(true);
    Lbl_Live_BitRate->setTextInteractionFlags(Qt::TextSelectableByMouse);
    top->addWidget(Lbl_Live_BitRate);

    auto *modes = new QHBoxLayout;
    Btn_Live_Monitor = button(this, "Btn_Live_Monitor");
    Btn_Live_Emulate = button(this, "Btn_Live_Emulate");
    Btn_Live_Stop = button(this, "Btn_Live_Stop");
    Btn_Live_Reconnect = button(this, "Btn_Live_Reconnect");
    for (QPushButton *b : {Btn_Live_Monitor, Btn_Live_Emulate, Btn_Live_Stop, Btn_Live_Reconnect})
        modes->addWidget(b);
    modes->addStretch(1);
    top->addLayout(modes);

    Frm_Live_Banner = new QFrame(this);
    Frm_Live_Banner->setObjectName(QStringLiteral("Frm_Live_Banner"));
    Frm_Live_Banner->setStyleSheet(
        QStringLiteral("#Frm_Live_Banner { background: #C62828; } #Frm_Live_Banner QLabel { color: white; "
                       "font-weight: bold; }"));
    auto *banner = new QHBoxLayout(Frm_Live_Banner);
    Lbl_Live_Banner = label(Frm_Live_Banner, "Lbl_Live_Banner");
    Btn_Live_BannerStop = button(Frm_Live_Banner, "Btn_Live_BannerStop");
    banner->addWidget(Lbl_Live_Banner, 1);
    banner->addWidget(Btn_Live_BannerStop);
    top->addWidget(Frm_Live_Banner);

    Lbl_Live_Status = label(this, "Lbl_Live_Status");
    top->addWidget(Lbl_Live_Status);
    Lbl_Live_Findings = label(this, "Lbl_Live_Findings");
    top->addWidget(Lbl_Live_Findings);
    Lst_Live_Findings = new QListWidget(this);
    Lst_Live_Findings->setObjectName(QStringLiteral("Lst_Live_Findings"));
    Lst_Live_Findings->setUniformItemSizes(true);
    top->addWidget(Lst_Live_Findings, 2);
    Txt_Live_Summary = new QPlainTextEdit(this);
    Txt_Live_Summary->setObjectName(QStringLiteral("Txt_Live_Summary"));
    Txt_Live_Summary->setReadOnly(true);
    top->addWidget(Txt_Live_Summary, 2);

    Grp_Send = new QFrame(this);
    Grp_Send->setObjectName(QStringLiteral("Grp_Send"));
    Grp_Send->setFrameShape(QFrame::StyledPanel);
    auto *send = new QGridLayout(Grp_Send);
    Lbl_Send_Title = label(Grp_Send, "Lbl_Send_Title");
    Lbl_Send_Id = label(Grp_Send, "Lbl_Send_Id");
    Edt_Send_Id = new QLineEdit(Grp_Send);
    Edt_Send_Id->setObjectName(QStringLiteral("Edt_Send_Id"));
    Chk_Send_Extended = new QCheckBox(Grp_Send);
    Chk_Send_Extended->setObjectName(QStringLiteral("Chk_Send_Extended"));
    Lbl_Send_Data = label(Grp_Send, "Lbl_Send_Data");
    Edt_Send_Data = new QLineEdit(Grp_Send);
    Edt_Send_Data->setObjectName(QStringLiteral("Edt_Send_Data"));
    Lbl_Send_Every = label(Grp_Send, "Lbl_Send_Every");
    Spn_Send_Every = new QSpinBox(Grp_Send);
    Spn_Send_Every->setObjectName(QStringLiteral("Spn_Send_Every"));
    Spn_Send_Every->setRange(0, 3600000);
    Btn_Send = button(Grp_Send, "Btn_Send");
    Btn_Send_Stop = button(Grp_Send, "Btn_Send_Stop");
    Btn_Send_ForRule = button(Grp_Send, "Btn_Send_ForRule");
    send->addWidget(Lbl_Send_Title, 0, 0, 1, 4);
    send->addWidget(Lbl_Send_Id, 1, 0);
    send->addWidget(Edt_Send_Id, 1, 1);
    send->addWidget(Chk_Send_Extended, 1, 2);
    send->addWidget(Btn_Send_ForRule, 1, 3);
    send->addWidget(Lbl_Send_Data, 2, 0);
    send->addWidget(Edt_Send_Data, 2, 1, 1, 3);
    send->addWidget(Lbl_Send_Every, 3, 0);
    send->addWidget(Spn_Send_Every, 3, 1);
    send->addWidget(Btn_Send, 3, 2);
    send->addWidget(Btn_Send_Stop, 3, 3);
    top->addWidget(Grp_Send);

    connect(Cmb_Live_Plugin, &QComboBox::currentIndexChanged, this, [this] { refreshInterfaces(); });
    connect(Cmb_Live_Interface, &QComboBox::currentTextChanged, this, [this] { updateBitRateText(); });
    connect(Btn_Live_Refresh, &QPushButton::clicked, this, &LivePanel::refreshInterfaces);
    connect(Btn_Live_Monitor, &QPushButton::clicked, this, &LivePanel::startMonitor);
    connect(Btn_Live_Emulate, &QPushButton::clicked, this, &LivePanel::startEmulate);
    connect(Btn_Live_Stop, &QPushButton::clicked, this, &LivePanel::stop);
    connect(Btn_Live_BannerStop, &QPushButton::clicked, this, &LivePanel::stop);
    connect(Btn_Live_Reconnect, &QPushButton::clicked, this, &LivePanel::reconnect);
    connect(Btn_Send, &QPushButton::clicked, this, &LivePanel::sendFrame);
    connect(Btn_Send_Stop, &QPushButton::clicked, this, &LivePanel::stopSending);
    connect(Btn_Send_ForRule, &QPushButton::clicked, this, &LivePanel::chooseRuleFrame);
}

void LivePanel::retranslate()
{
    Lbl_Live_Plugin->setText(S(Text::Plugin));
    Lbl_Live_Interface->setText(S(Text::Interface));
    Btn_Live_Refresh->setText(S(Text::Refresh));
    Btn_Live_Monitor->setText(S(Text::Monitor));
    Btn_Live_Emulate->setText(S(Text::Emulate));
    Btn_Live_Stop->setText(S(Text::Stop));
    Btn_Live_Reconnect->setText(S(Text::Reconnect));
    Lbl_Live_Banner->setText(S(Text::LaptopIsTransmittingIt));
    Btn_Live_BannerStop->setText(S(Text::StopTransmitting));
    Lbl_Live_Findings->setText(S(Text::FindingsAsTheyHappen));
    Lbl_Send_Title->setText(S(Text::SendTestFrames));
    Lbl_Send_Id->setText(S(Text::IdentifierHex));
    Chk_Send_Extended->setText(S(Text::N29Bit));
    Lbl_Send_Data->setText(S(Text::DataHex));
    Lbl_Send_Every->setText(S(Text::EveryMs0Once));
    Btn_Send->setText(S(Text::Send));
    Btn_Send_Stop->setText(S(Text::StopSending));
    Btn_Send_ForRule->setText(S(Text::FrameForRule));
    updateBitRateText();
}

QString LivePanel::loadProject()
{
    std::vector<TwinRecord> records;
    m_projectError = projectRecords(Project_Dir, records);
    ParGen_Record par;
    const quint32 rate = loadParGen(ParGen_File, par).isEmpty() ? canBaudRate(par.CAN_BAUDRATE) : 0;
    setRecords(std::move(records), rate);
    return m_projectError;
}

void LivePanel::setRecords(std::vector<TwinRecord> records, quint32 bitRate)
{
    m_records = std::move(records);
    m_bitRate = bitRate;
    updateBitRateText();
}

void LivePanel::refreshInterfaces()
{
    m_listed = true;
    const QString plugin = Cmb_Live_Plugin->currentText();
    const QString current = Cmb_Live_Interface->currentText();
    Cmb_Live_Interface->clear();
    if (plugin == u"virtualcan") { // a virtual bus is named by its address on this computer
        Cmb_Live_Interface->addItem(QStringLiteral("tcp://127.0.0.1:35468/can0"));
    } else {
        QString why;
        if (const live::BusModule *module = live::busModule(why))
            Cmb_Live_Interface->addItems(module->interfaces(plugin, why));
    }
    const int i = Cmb_Live_Interface->findText(current);
    if (i >= 0)
        Cmb_Live_Interface->setCurrentIndex(i);
    else if (!current.isEmpty() && Cmb_Live_Interface->count() == 0)
        Cmb_Live_Interface->setEditText(current);
    updateBitRateText();
}

void LivePanel::updateBitRateText()
{
    if (!Lbl_Live_BitRate)
        return;
    QString name = Cmb_Live_Interface->currentText();
    if (name.isEmpty() || Cmb_Live_Plugin->currentText() != u"socketcan")
        name = QStringLiteral("can0");
    const QString rate = m_bitRate ? QString::number(m_bitRate) : QStringLiteral("?");
    Lbl_Live_BitRate->setText(S(Text::ProjectCanBitRate).arg(rate) + u' ' +
                              S(Text::ProgramNeverSetsBit).arg(name, rate));
}

bool LivePanel::isRunning() const
{
    return m_live && m_live->isRunning();
}

bool LivePanel::isEmulating() const
{
    return isRunning() && m_live->mode() == live::LiveMode::Emulate;
}

bool LivePanel::openConnection()
{
    const QString plugin = Cmb_Live_Plugin->currentText();
    const QString interface = Cmb_Live_Interface->currentText().trimmed();
    if (m_connection && m_connection->isConnected() && m_connection->plugin() == plugin &&
        m_connection->interfaceName() == interface)
        return true;
    if (m_sender) {
        m_sender->disconnect(this);
        m_sender->stop();
        m_sender.reset();
    }
    m_connection = std::make_unique<live::Connection>([this] { return m_clock.nsecsElapsed() / 1000; });
    connect(m_connection.get(), &live::Connection::lost, this, [this](const QString &message) {
        if (m_live)
            m_live->stop();
        setRunningUi();
        refresh();
        showError(S(Text::NotConnected) + QStringLiteral(": ") + message);
    });
    connect(m_connection.get(), &live::Connection::connected, this, &LivePanel::setRunningUi);
    connect(m_connection.get(), &live::Connection::problem, this,
            [this](const QString &message) { m_pendingLines << message; });
    QString error;
    if (!m_connection->open(plugin, interface, error)) {
        m_connection.reset();
        showError(error);
        return false;
    }
    return true;
}

void LivePanel::startMonitor()
{
    start(false);
}

void LivePanel::startEmulate()
{
    start(true);
}

void LivePanel::start(bool emulate)
{
    if (isRunning())
        stop();
    if (!m_projectError.isEmpty()) {
        showError(S(Text::ProjectCannotBeCompiled).arg(m_projectError));
        return;
    }
    if (!openConnection())
        return;
    m_lines.reset();
    m_live = std::make_unique<live::LiveTwin>(*m_connection, m_records,
                                              emulate ? live::LiveMode::Emulate : live::LiveMode::Monitor);
    m_lines = std::make_unique<live::FindingLines>(m_live->twin().records());
    m_live->setEventSink([this](const TwinEvent &e) {
        if (const QString l = m_lines->line(e); !l.isEmpty())
            m_pendingLines << l;
        emit twinEvent(e);
    });
    Lst_Live_Findings->clear();
    m_findingsShown = 0;
    m_summaryClock.invalidate();
    m_live->start();
    m_refresh.start();
    setRunningUi();
    refresh();
    emit runningChanged(true);
}

void LivePanel::stop()
{
    if (m_live && m_live->isRunning()) {
        if (const QString err = m_live->stop(); !err.isEmpty())
            showError(err);
        emit runningChanged(false);
    }
    refresh();
    m_refresh.stop();
    setRunningUi();
}

void LivePanel::reconnect()
{
    if (!m_connection) {
        openConnection();
    } else {
        QString error;
        if (!m_connection->reconnect(error))
            showError(error);
    }
    setRunningUi();
    refresh();
}

void LivePanel::sendFrame()
{
    CanFrame frame;
    const bool extended = Chk_Send_Extended->isChecked();
    switch (live::parseIdentifier(Edt_Send_Id->text(), extended, frame.id)) {
    case live::FrameTextError::None:
        break;
    case live::FrameTextError::IdRange:
        showError(S(Text::IdentifierIsTooLarge));
        return;
    default:
        showError(S(Text::IdentifierMustBeHex));
        return;
    }
    frame.extended = extended;
    if (live::parseHexData(Edt_Send_Data->text(), frame) != live::FrameTextError::None) {
        showError(S(Text::DataMustBeHex));
        return;
    }
    if (!openConnection())
        return;
    if (!m_sender) {
        m_sender = std::make_unique<live::Sender>(*m_connection);
        connect(m_sender.get(), &live::Sender::finished, this, [this] { setRunningUi(); });
    }
    const int every = Spn_Send_Every->value();
    m_sender->start(frame, every, every > 0 ? 0 : 1);
    m_refresh.start();
    setRunningUi();
}

void LivePanel::stopSending()
{
    if (m_sender)
        m_sender->stop();
    setRunningUi();
}

void LivePanel::fillForRule(int index)
{
    if (index < 0 || size_t(index) >= m_records.size())
        return;
    const TwinRecord &r = m_records[size_t(index)];
    Chk_Send_Extended->setChecked(r.extended);
    Edt_Send_Id->setText(QStringLiteral("%1").arg(r.id, r.extended ? 8 : 3, 16, QChar(u'0')).toUpper());
    QStringList bytes;
    for (int k = 0; k < std::min<int>(r.length, 8); ++k)
        bytes << QStringLiteral("00");
    Edt_Send_Data->setText(bytes.join(u' '));
}

void LivePanel::chooseRuleFrame()
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("Mnu_Send_ForRule"));
    for (size_t i = 0; i < m_records.size(); ++i) {
        const TwinRecord &r = m_records[i];
        if (r.transmit)
            continue;
        const QString id = QStringLiteral("%1").arg(r.id, r.extended ? 8 : 3, 16, QChar(u'0')).toUpper();
        QAction *a = menu.addAction(S(Text::ReceiveRowBytes).arg(r.editorRow()).arg(id).arg(r.length));
        connect(a, &QAction::triggered, this, [this, i] { fillForRule(int(i)); });
    }
    if (menu.isEmpty()) {
        showWarning(S(Text::NoReceiveRuleIn));
        return;
    }
    menu.exec(Btn_Send_ForRule->mapToGlobal(QPoint(0, Btn_Send_ForRule->height())));
}

void LivePanel::refresh()
{
    if (!m_pendingLines.isEmpty()) {
        m_findingsShown += m_pendingLines.size();
        Lst_Live_Findings->addItems(m_pendingLines);
        m_pendingLines.clear();
        while (Lst_Live_Findings->count() > kKeptFindings)
            delete Lst_Live_Findings->takeItem(0);
        Lst_Live_Findings->scrollToBottom();
    }
    if (m_connection) {
        const live::ConnectionCounts &c = m_connection->counts();
        const QString state = m_connection->isConnected() ? S(Text::ConnectedTo).arg(m_connection->interfaceName())
                                                          : S(Text::NotConnected);
        Lbl_Live_Status->setText(
            state + QStringLiteral(" | ") +
            S(Text::ReceivedSentErrorFrames).arg(c.received).arg(c.sent).arg(c.errorFrames).arg(c.busOff).arg(c.lost));
    } else {
        Lbl_Live_Status->setText(S(Text::NotConnected));
    }
    if (m_live && (!isRunning() || !m_summaryClock.isValid() || m_summaryClock.elapsed() >= kSummaryMs)) {
        m_summaryClock.start();
        ReplayLog source;
        source.path = m_connection ? m_connection->interfaceName() : QString();
        source.framesRead = m_connection ? m_connection->counts().received : 0;
        Txt_Live_Summary->setPlainText(replaySummary(m_live->twin(), source));
    }
    if (!isRunning() && !(m_sender && m_sender->isRunning()))
        m_refresh.stop();
}

void LivePanel::setRunningUi()
{
    const bool running = isRunning();
    Btn_Live_Monitor->setEnabled(!running);
    Btn_Live_Emulate->setEnabled(!running);
    Btn_Live_Stop->setEnabled(running);
    Cmb_Live_Plugin->setEnabled(!running);
    Cmb_Live_Interface->setEnabled(!running);
    Btn_Live_Reconnect->setEnabled(m_connection && !m_connection->isConnected());
    Frm_Live_Banner->setVisible(isEmulating());
    Btn_Send_Stop->setEnabled(m_sender && m_sender->isRunning());
}

} // namespace kt::bus
