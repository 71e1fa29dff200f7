#include "update/gui/UBoot.h"

#include "core/Messages.h"
#include "core/UComon.h"
#include "core/gui/EditorChrome.h"
#include "lang/ULanguage.h"
#include "update/ComPorts.h"
#include "update/UpdateHistory.h"
#include "update/UpdateJob.h"

#include "KtBuildInfo.h"

#include <QDateTime>
#include <QDir>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// Panel heights; the dialog's height is the sum of the panels shown.
constexpr int kTitleHeight = 69;
constexpr int kAddressHeight = 49;
constexpr int kSerialHeight = 51;
constexpr int kOptionsHeight = 72;
constexpr int kButtonHeight = 40;
constexpr int kClientWidth = 449;

// The fixed height holds each panel to its constant, which the sums passed to setFixedSize rely
// on.
QFrame *makePanel(QWidget *parent, const char *name, int height)
{
    auto *p = new QFrame(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setFixedHeight(height);
    return p;
}

// No validator is set. With the default echo client an octet that cannot be parsed makes the
// request fail, which ends the reachability test at once.
QLineEdit *makeOctetEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(QStringLiteral("0"), parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setFixedWidth(40);
    e->setAlignment(Qt::AlignCenter);
    return e;
}

QLabel *makeDot(QWidget *parent)
{
    auto *l = new QLabel(QStringLiteral("."), parent);
    l->setFixedWidth(6);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

} // namespace

TFBoot::TFBoot(QWidget *parent)
    : QDialog(parent), m_echo(std::make_unique<kt::IcmpEchoClient>()), m_clock(std::make_unique<kt::SystemPingClock>()),
      m_launcher([](const QString &program, const QString &parameter, bool hidden) {
          // Started in the folder of its job file, which is not the
          // updater's own folder when the program is installed.
          return kt::Start_Program(program, parameter, hidden, kt::kUpdaterWaitMs, Exe_Dir);
      }),
      m_comPorts([] { return kt::List_COM_Ports(); })
{
    setObjectName(QStringLiteral("FBoot"));
    kt::applyWindowLook(this);
    // Must come before Set_Lang, which writes into the widgets created here.
    buildLayout();
    Set_Lang();
}

TFBoot::~TFBoot() = default;

// Creates the panels of all layouts once and stacks them; FormShow later only shows, hides and
// resizes. The widgets have the dialog or a panel as parent, so Qt deletes them with it.
void TFBoot::buildLayout()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    const kt::TitlePanel title = kt::makeTitlePanel(this, kTitleHeight);
    P_Title = title.panel;
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;
    root->addWidget(P_Title);

    P_IP_Address = makePanel(this, "P_IP_Address", kAddressHeight);
    {
        auto *lay = new QHBoxLayout(P_IP_Address);
        lay->setContentsMargins(12, 6, 12, 6);
        lay->setSpacing(2);
        L_IP_Address = new QLabel(P_IP_Address);
        L_IP_Address->setObjectName(QStringLiteral("L_IP_Address"));
        lay->addWidget(L_IP_Address);
        lay->addStretch(1);
        E_IP1 = makeOctetEdit(P_IP_Address, "E_IP1");
        E_IP2 = makeOctetEdit(P_IP_Address, "E_IP2");
        E_IP3 = makeOctetEdit(P_IP_Address, "E_IP3");
        E_IP4 = makeOctetEdit(P_IP_Address, "E_IP4");
        lay->addWidget(E_IP1);
        lay->addWidget(makeDot(P_IP_Address));
        lay->addWidget(E_IP2);
        lay->addWidget(makeDot(P_IP_Address));
        lay->addWidget(E_IP3);
        lay->addWidget(makeDot(P_IP_Address));
        lay->addWidget(E_IP4);
        // Lets the dialog see key presses before the fields do, which eventFilter needs to catch
        // the ".".
        for (QLineEdit *e : {E_IP1, E_IP2, E_IP3, E_IP4})
            e->installEventFilter(this);
    }
    root->addWidget(P_IP_Address);

    P_Serial = makePanel(this, "P_Serial", kSerialHeight);
    {
        auto *lay = new QHBoxLayout(P_Serial);
        lay->setContentsMargins(12, 6, 12, 6);
        L_COM_Port = new QLabel(P_Serial);
        L_COM_Port->setObjectName(QStringLiteral("L_COM_Port"));
        CB_COM_Port = new QComboBox(P_Serial);
        CB_COM_Port->setObjectName(QStringLiteral("CB_COM_Port"));
        CB_COM_Port->setEditable(false);
        CB_COM_Port->setMinimumWidth(120);
        Btn_COM_List = new QToolButton(P_Serial);
        Btn_COM_List->setObjectName(QStringLiteral("Btn_COM_List"));
        Btn_COM_List->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
        lay->addWidget(L_COM_Port);
        lay->addStretch(1);
        lay->addWidget(CB_COM_Port);
        lay->addWidget(Btn_COM_List);
        connect(Btn_COM_List, &QToolButton::clicked, this, &TFBoot::Btn_COM_ListClick);
    }
    root->addWidget(P_Serial);

    P_Options = makePanel(this, "P_Options", kOptionsHeight);
    {
        auto *lay = new QVBoxLayout(P_Options);
        lay->setContentsMargins(12, 6, 12, 6);
        auto *row = new QHBoxLayout;
        L_Update_Option = new QLabel(P_Options);
        L_Update_Option->setObjectName(QStringLiteral("L_Update_Option"));
        CB_Update_Options = new QComboBox(P_Options);
        CB_Update_Options->setObjectName(QStringLiteral("CB_Update_Options"));
        CB_Update_Options->setEditable(false);
        CB_Update_Options->setMinimumWidth(200);
        row->addWidget(L_Update_Option);
        row->addStretch(1);
        row->addWidget(CB_Update_Options);
        CB_Update_Option_Read_Back = new QCheckBox(P_Options);
        CB_Update_Option_Read_Back->setObjectName(QStringLiteral("CB_Update_Option_Read_Back"));
        CB_Update_Option_Read_Back->setChecked(true);
        lay->addLayout(row);
        lay->addWidget(CB_Update_Option_Read_Back, 0, Qt::AlignRight);
    }
    root->addWidget(P_Options);

    Btn_Cancel = kt::makeButton(this, QStringLiteral("Btn_Cancel"));
    Btn_Update = kt::makeButton(this, QStringLiteral("Btn_Update"), 180);
    P_Button = kt::makeButtonStrip(this, {Btn_Cancel, Btn_Update}, kButtonHeight);
    P_Button->setObjectName(QStringLiteral("P_Button"));
    P_Button->layout()->setContentsMargins(8, 6, 8, 6);
    root->addWidget(P_Button);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFBoot::reject);
    connect(Btn_Update, &QPushButton::clicked, this, &TFBoot::Btn_UpdateClick);
    // Push buttons in a QDialog are auto-default otherwise, and Enter in an address field could
    // press one of them.
    Btn_Update->setAutoDefault(false);
    Btn_Cancel->setAutoDefault(false);

    // Starts out in the network layout, so the size below leaves out the serial panel.
    P_Serial->hide();
    setFixedSize(kClientWidth, kTitleHeight + kAddressHeight + kOptionsHeight + kButtonHeight);
}

void TFBoot::Set_Lang()
{
    switch (Form_Type) {
    case 0:
        setWindowTitle(S(Text::UpdateDeviceBySerial));
        L_SW_Desc->setText(S(Text::UpdateDeviceUsingSerial));
        break;
    case 1:
        setWindowTitle(S(Text::UpdateDeviceByEthernet));
        L_SW_Desc->setText(S(Text::UpdateDeviceUsingEthernet));
        break;
    default:
        setWindowTitle(S(Text::UpdateDeviceByUsb));
        L_SW_Desc->setText(S(Text::UpdateDeviceUsingUsb));
        break;
    }
    L_SW_Code->setText(SW_Code);
    L_IP_Address->setText(S(Text::InsertIpAddressOf));
    L_Update_Option->setText(S(Text::SelectUpdateOptions));
    CB_Update_Options->clear();
    CB_Update_Options->addItems({S(Text::FirmwareConfiguration), S(Text::Firmware), S(Text::Configuration)});
    CB_Update_Options->setCurrentIndex(0);
    CB_Update_Option_Read_Back->setText(S(Text::ReadBack));
    Btn_Cancel->setText(S(Text::CancelUpdateDialog));
    Btn_Update->setText(S(Text::ExecuteUpdateFirmware));
    E_IP1->setToolTip(S(Text::InsertFirstByteOf));
    E_IP2->setToolTip(S(Text::InsertSecondByteOf));
    E_IP3->setToolTip(S(Text::InsertThirdByteOf));
    E_IP4->setToolTip(S(Text::InsertFourthByteOf));
    CB_Update_Options->setToolTip(S(Text::SelectOperationToDo));
    CB_Update_Option_Read_Back->setToolTip(S(Text::EnableOrDisablePossibility));
    Btn_Cancel->setToolTip(S(Text::ExitWithoutToDo));
    Btn_Update->setToolTip(S(Text::StartUpdateOfDevice));
    // The serial panel keeps fixed texts of its own.
    L_COM_Port->setText(QStringLiteral("Select the COM port for the Update"));
    Btn_COM_List->setToolTip(QStringLiteral("Update COM Ports List"));
}

void TFBoot::restoreOptions()
{
    // A stored option that the list does not have falls back to 0: with three entries 0 to 2 are
    // kept, while -1 or 3 become 0.
    const int option = Update_Option >= 0 && Update_Option < CB_Update_Options->count() ? Update_Option : 0;
    CB_Update_Options->setCurrentIndex(option);
    CB_Update_Option_Read_Back->setChecked(Update_Read_Back);
}

void TFBoot::FormShow()
{
    // Repeated at each show because Form_Type may have changed since the constructor ran, and the
    // title texts depend on it.
    Set_Lang();
    L_SW_Code->setText(SW_Code);
    // All three are hidden first, so a dialog shown again with another Form_Type keeps no panel of
    // the earlier layout.
    P_IP_Address->hide();
    P_Options->hide();
    P_Serial->hide();

    if (Form_Type == 1) {
        P_IP_Address->show();
        P_Options->show();
        // 69 + 49 + 72 + 40 gives a height of 230.
        setFixedSize(kClientWidth, kTitleHeight + kAddressHeight + kOptionsHeight + kButtonHeight);
        // Each call links one pair, so the chain has to be built from first to last.
        setTabOrder(E_IP1, E_IP2);
        setTabOrder(E_IP2, E_IP3);
        setTabOrder(E_IP3, E_IP4);
        setTabOrder(E_IP4, CB_Update_Options);
        setTabOrder(CB_Update_Options, CB_Update_Option_Read_Back);
        setTabOrder(CB_Update_Option_Read_Back, Btn_Cancel);
        setTabOrder(Btn_Cancel, Btn_Update);
        QStringList parts;
        // With no usable stored address the fields keep their text, "0" at first. The at() calls
        // rely on Split_IP_Text delivering four parts whenever it returns true.
        if (!Last_IP_Address.isEmpty() && kt::Split_IP_Text(Last_IP_Address, parts)) {
            E_IP1->setText(parts.at(0));
            E_IP2->setText(parts.at(1));
            E_IP3->setText(parts.at(2));
            E_IP4->setText(parts.at(3));
        }
        restoreOptions();
        E_IP1->setFocus(Qt::OtherFocusReason);
    } else if (Form_Type == 0) {
        P_Serial->show();
        P_Options->show();
        // The serial panel is 2 higher than the address panel, so this height is 232.
        setFixedSize(kClientWidth, kTitleHeight + kSerialHeight + kOptionsHeight + kButtonHeight);
        setTabOrder(CB_COM_Port, Btn_COM_List);
        setTabOrder(Btn_COM_List, CB_Update_Options);
        setTabOrder(CB_Update_Options, CB_Update_Option_Read_Back);
        setTabOrder(CB_Update_Option_Read_Back, Btn_Cancel);
        setTabOrder(Btn_Cancel, Btn_Update);
        restoreOptions();
        // Looks for the ports at every show, so devices plugged in since the last one appear.
        update_ComPort();
        CB_COM_Port->setFocus(Qt::OtherFocusReason);
    } else {
        setFixedSize(kClientWidth, kTitleHeight + kButtonHeight);
    }
}

void TFBoot::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Running FormShow for them would overwrite what the user has typed or chosen.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

bool TFBoot::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // "." moves on to the next octet and is never typed into a field.
        if (key->text() == QStringLiteral(".")) {
            QLineEdit *next = nullptr;
            if (watched == E_IP1)
                next = E_IP2;
            else if (watched == E_IP2)
                next = E_IP3;
            else if (watched == E_IP3)
                next = E_IP4;
            else if (watched != E_IP4)
                return QDialog::eventFilter(watched, event);
            // The tab reason makes a QLineEdit select its text, so the digits typed next replace
            // the old value. In the last octet next is null: the "." is swallowed and the focus
            // stays.
            if (next && next->isEnabled() && next->isVisible())
                next->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString TFBoot::IP_Text() const
{
    return E_IP1->text() + u'.' + E_IP2->text() + u'.' + E_IP3->text() + u'.' + E_IP4->text();
}

bool TFBoot::Send_Ping()
{
    // Besides the return value, ping_res tells Btn_UpdateClick which message to show: 2 when the
    // last request got no answer, 0 when the very first could not be sent.
    return kt::Send_Ping(*m_echo, *m_clock, IP_Text(), ping_res);
}

QString TFBoot::Compile_XML_Parameter_New_Boot()
{
    kt::UpdateJob job;
    // Taken from the widgets and not from the stored globals, so the job matches what the dialog
    // shows.
    job.ipParts = {E_IP1->text(), E_IP2->text(), E_IP3->text(), E_IP4->text()};
    job.option = CB_Update_Options->currentIndex();
    job.readBack = CB_Update_Option_Read_Back->isChecked();
    return kt::Compile_XML_Parameter_New_Boot(job);
}

void TFBoot::Btn_UpdateClick()
{
    if (Form_Type == 0) {
        Update_Option = CB_Update_Options->currentIndex();
        Update_Read_Back = CB_Update_Option_Read_Back->isChecked();
        return;
    }
    if (Form_Type != 1 || m_testing)
        return;

    // The window stays responsive during the test; a second press must not
    // start a second test, and Cancel abandons the update.
    m_testing = true;
    m_cancelled = false;
    Btn_Update->setEnabled(false);
    const bool answered = Send_Ping();
    Btn_Update->setEnabled(true);
    m_testing = false;
    if (m_cancelled)
        return;

    if (!answered) {
        if (ping_res == 2)
            showWarning(S(Text::DeviceNotFound));
        else
            showError(S(Text::ErrorCheckIpAddress));
        return;
    }

    Last_IP_Address = IP_Text();
    Update_Option = CB_Update_Options->currentIndex();
    Update_Read_Back = CB_Update_Option_Read_Back->isChecked();
    const QString error = Compile_XML_Parameter_New_Boot();
    if (!error.isEmpty()) {
        showError(error);
        return;
    }

    const QString program = kt::updaterProgram();
    Last_Launch = m_launcher(program, QString(), false);
    if (Last_Launch.status == kt::LaunchResult::Finished && Last_Launch.exitCode == 0)
        recordUpdate();
    // How the updater ended is always said: the exit code, or that the wait
    // ended while it was still running.
    bool isError = true;
    const QString message = kt::launchMessage(Last_Launch, program, &isError);
    if (isError)
        showError(message);
    else if (Last_Launch.status == kt::LaunchResult::TimedOut)
        showWarning(message);
    else
        showInfo(message);
}

void TFBoot::recordUpdate()
{
    const QString binDir = Project_Dir + QStringLiteral("/bin");
    const kt::UpdateRecord record =
        kt::makeUpdateRecord(binDir, QDateTime::currentDateTimeUtc(), IP_Text(), Update_Option, Update_Read_Back,
                             QDir::toNativeSeparators(kt::firmwareImageFile()), QStringLiteral(KT_VERSION));
    const kt::RecordOutcome outcome = kt::recordUpdate(binDir, record);
    if (!outcome.keptAside.isEmpty())
        showWarning(S(Text::DamagedUpdateRecordWas) + QDir::toNativeSeparators(outcome.keptAside));
    if (!outcome.error.isEmpty())
        showError(S(Text::UpdateRecordCouldNot) + outcome.error);
}

// Cancel, Esc and closing the window all arrive here. A running test is not interrupted: it ends
// by itself, and Btn_UpdateClick then drops its result.
void TFBoot::reject()
{
    if (m_testing)
        m_cancelled = true;
    QDialog::reject();
}

void TFBoot::update_ComPort()
{
    // The list is rebuilt from nothing, so an earlier choice is lost and the first port is
    // selected. Without ports there is no selection.
    CB_COM_Port->clear();
    CB_COM_Port->addItems(m_comPorts());
    if (CB_COM_Port->count() > 0)
        CB_COM_Port->setCurrentIndex(0);
}

void TFBoot::Btn_COM_ListClick()
{
    update_ComPort();
}

// Takes ownership and destroys the previous client. It must not be called during a test, because
// kt::Send_Ping holds a reference to that client.
void TFBoot::setEchoClient(std::unique_ptr<kt::EchoClient> client)
{
    m_echo = std::move(client);
}

// The clock is used by reference during a test too, so the same limit applies.
void TFBoot::setPingClock(std::unique_ptr<kt::PingClock> clock)
{
    m_clock = std::move(clock);
}

// The launcher gets the program, its parameter and the hidden flag; the LaunchResult it returns
// decides which message the user sees.
void TFBoot::setUpdaterLauncher(Launcher launcher)
{
    m_launcher = std::move(launcher);
}

// Takes effect when the ports are next listed; entries already in the box stay until then.
void TFBoot::setComPortLister(std::function<QStringList()> lister)
{
    m_comPorts = std::move(lister);
}
