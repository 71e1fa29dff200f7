/*
 * Runs the main window: it builds the controls, restores the settings, language and project, and
 * sends each button click to the editor, compile step or report behind it. The constructor calls
 * FormCreate, whose steps depend on their order; after that Btn_Click is the centre of control and
 * takes its dialogs from the window set. The open project lives in the globals Project_Name and
 * Project_Dir, and an empty Project_Dir means that none is open. Code that changes the project has
 * to refresh the labels and the file paths derived from it. Closing the window writes the
 * settings.
 */
#include "app/UMarquelineFirmWare.h"

#include "app/UAbout.h"
#include "app/UNew_Project.h"
#include "app/UOpenConf.h"
#include "app/USoftOptions.h"
#include "app/StepButton.h"
#include "app/Windows.h"
#include "bus/gui/UBus.h"
#include "can/gui/UReceiveCAN.h"
#include "can/gui/UTransmitCAN.h"
#include "compare/gui/CompareWindow.h"
#include "core/Messages.h"
#include "core/ProductProfile.h"
#include "core/UComon.h"
#include "core/VersionCheck.h"
#include "core/gui/DrawnIcons.h"
#include "core/gui/EditorChrome.h"
#include "core/gui/WebLinks.h"
#include "dali/gui/UDALI_Access.h"
#include "image/USaveBincc.h"
#include "lang/ULanguage.h"
#include "params/gui/UParGen.h"
#include "report/gui/UDataMap.h"
#include "sibling/gui/UBACnetAccess.h"
#include "sibling/gui/UDMXDefVal.h"
#include "sibling/gui/UImportEDEFile.h"
#include "sibling/gui/UModbus_TCP_Master_Set_Access.h"
#include "sibling/gui/UProfinetFileName.h"
#include "sibling/gui/USNMP_MIB_Export.h"
#include "sibling/gui/USNMP_Trap_Access.h"
#include "sibling/gui/USetAccess.h"
#include "update/gui/UBoot.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QMouseEvent>

namespace
{
constexpr int kClientWidth = 694;

// The grey of the title texts and the project frame, set in the palette: a
// style sheet per control made Qt build a style for each.
void setTextColour(QWidget *w, const QColor &colour)
{
    // The palette is a copy and takes effect only once it is set back. Three roles are changed
    // because widgets differ in the role they draw their text with, and setColor without a group
    // covers the disabled and inactive states too.
    QPalette pal = w->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(role, colour);
    w->setPalette(pal);
}
} // namespace

TFMarquelineFirmWare::TFMarquelineFirmWare(const QString &home, kt::WindowSet &windows, QWidget *parent)
    : QWidget(parent), m_windows(windows)
{
    setObjectName(QStringLiteral("FMarquelineFirmWare"));
    FormCreate(home);
}

// The new button hands itself to Btn_Click, so every button made here needs a branch there. The
// top comes before the left in the parameters, the reverse of setGeometry: (112, 258) places a
// button at x = 258, y = 112.
QToolButton *TFMarquelineFirmWare::makeStepButton(const QString &name, int top, int left)
{
    // The arrow is drawn for the first button only; the later ones share the same icon.
    if (m_stepIcon.isNull())
        m_stepIcon = kt::drawnIcon(kt::DrawnIcon::StepArrow);
    auto *b = new StepButton(this);
    b->setObjectName(name);
    b->setGeometry(left, top, 170, 36);
    b->setIcon(m_stepIcon);
    connect(b, &QToolButton::clicked, this, [this, b] { Btn_Click(b); });
    return b;
}

QToolButton *TFMarquelineFirmWare::makeIconButton(const QString &name, int top, int left, kt::DrawnIcon icon)
{
    auto *b = new QToolButton(this);
    b->setObjectName(name);
    b->setGeometry(left, top, 50, 50);
    b->setAutoRaise(true);
    b->setIcon(kt::drawnIcon(icon));
    b->setIconSize(QSize(32, 32));
    connect(b, &QToolButton::clicked, this, [this, b] { Btn_Click(b); });
    return b;
}

// Creates and places the controls, mostly without texts. The language and the profile globals are
// not loaded yet at this point, so the texts follow in FormCreate and Set_Lang.
void TFMarquelineFirmWare::layoutProfile()
{
    kt::applyWindowLook(this);
    // The label has no text yet and is not sized here. Whoever sets its text calls adjustSize
    // afterwards, unless the label has a fixed size.
    auto label = [this](const QString &name, int top, int left) {
        auto *l = new QLabel(this);
        l->setObjectName(name);
        l->move(left, top);
        return l;
    };
    L_SW_Code = label(QStringLiteral("L_SW_Code"), 8, 16);
    QFont big(QStringLiteral("Verdana"));
    // Set in pixels, like the positions around it, so the title keeps its place above the
    // description at y = 42.
    big.setPixelSize(32);
    L_SW_Code->setFont(big);
    setTextColour(L_SW_Code, QColor(128, 128, 128));
    L_SW_Desc = label(QStringLiteral("L_SW_Desc"), 42, 16);
    QFont bold = font();
    bold.setBold(true);
    L_SW_Desc->setFont(bold);
    setTextColour(L_SW_Desc, QColor(128, 128, 128));
    LL_Update = label(QStringLiteral("LL_Update"), 19, 208);
    LL_Update->setTextFormat(Qt::RichText);
    // With this off the label does not open the address itself but emits linkActivated, which
    // leads to LL_UpdateLinkClick.
    LL_Update->setOpenExternalLinks(false);
    LL_Update->hide();
    connect(LL_Update, &QLabel::linkActivated, this, &TFMarquelineFirmWare::LL_UpdateLinkClick);

    Btn_Info = makeIconButton(QStringLiteral("Btn_Info"), 8, 516, kt::DrawnIcon::Info);
    Btn_Opz = makeIconButton(QStringLiteral("Btn_Opz"), 8, 574, kt::DrawnIcon::Options);
    Btn_Close = makeIconButton(QStringLiteral("Btn_Close"), 8, 632, kt::DrawnIcon::Close);

    Shape2 = new QFrame(this);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setGeometry(80, 70, 348, 36);
    Shape2->setFrameShape(QFrame::Box);
    setTextColour(Shape2, QColor(211, 211, 211));
    L_Name_Conf = label(QStringLiteral("L_Name_Conf"), 75, 87);
    L_Name_Conf_L2 = label(QStringLiteral("L_Name_Conf_L2"), 88, 87);
    // Right of the project's frame, in the free space before the window's edge.
    L_Update_State = label(QStringLiteral("L_Update_State"), 70, 436);
    // The frame has a fixed size and the text wraps inside it, so setUpdateState needs no
    // adjustSize. Its right edge is at 436 + 250 = 686, inside the 694 px of the window.
    L_Update_State->setFixedSize(250, 36);
    L_Update_State->setWordWrap(true);
    L_Update_State->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    L_Begin = label(QStringLiteral("L_Begin"), 84, 16);

    // Step rows 44 px apart; each label 16 px below the top of its buttons.
    const int stepTops[6] = {112, 156, 200, 244, 288, 332};
    // There are eight labels for six visible steps. The last two take their place from the row
    // distance, for i = 6 at 112 + 264 + 16 = 392, and stay hidden; they exist so that Set_Lang
    // can fill all eight without a test.
    for (int i = 0; i < 8; ++i) {
        const int top = (i < 6 ? stepTops[i] : 112 + 44 * i) + 16;
        L_Step[i] = label(QStringLiteral("L_Step_%1").arg(i + 1), top, 16);
        if (i >= 6)
            L_Step[i]->hide();
    }
    Btn_New = makeStepButton(QStringLiteral("Btn_New"), 112, 80);
    // The second column starts 8 px after the first one ends: 80 + 170 + 8 = 258.
    Btn_Open = makeStepButton(QStringLiteral("Btn_Open"), 112, 258);
    Btn_Prm_Gen = makeStepButton(QStringLiteral("Btn_Prm_Gen"), 156, 80);
    Btn_DALI_Access = makeStepButton(QStringLiteral("Btn_DALI_Access"), 200, 80);
    Btn_J1939_Rec_Frame = makeStepButton(QStringLiteral("Btn_J1939_Rec_Frame"), 244, 80);
    Btn_J1939_Send_Frame = makeStepButton(QStringLiteral("Btn_J1939_Send_Frame"), 288, 80);
    Btn_CreateBin = makeStepButton(QStringLiteral("Btn_CreateBin"), 332, 80);

    // Steps of the sibling products: present, wired, never shown here.
    Btn_PROFINET_XML = makeStepButton(QStringLiteral("Btn_PROFINET_XML"), 376, 80);
    // These six buttons share one position, so showing more than one of them would need new
    // coordinates.
    Btn_ModM_SetAccess = makeStepButton(QStringLiteral("Btn_ModM_SetAccess"), 376, 80);
    Btn_DMX_Default = makeStepButton(QStringLiteral("Btn_DMX_Default"), 376, 80);
    Btn_Set_BACnet_Access = makeStepButton(QStringLiteral("Btn_Set_BACnet_Access"), 376, 80);
    Btn_SNMP_Trap = makeStepButton(QStringLiteral("Btn_SNMP_Trap"), 376, 80);
    Btn_SNMP_MIB = makeStepButton(QStringLiteral("Btn_SNMP_MIB"), 376, 80);
    // Set_Lang does not touch the captions of these three, so they get a fixed one here.
    Btn_Set_BACnet_Access->setText(QStringLiteral("Set BACnet Access"));
    Btn_SNMP_Trap->setText(QStringLiteral("Set SNMP Access"));
    Btn_SNMP_MIB->setText(QStringLiteral("SNMP MIB"));
    for (QToolButton *b :
         {Btn_PROFINET_XML, Btn_ModM_SetAccess, Btn_DMX_Default, Btn_Set_BACnet_Access, Btn_SNMP_Trap, Btn_SNMP_MIB})
        b->hide();

    L_Zantor = label(QStringLiteral("L_Zantor"), 348, 565);
    L_Zantor->setFont(bold);
    setTextColour(L_Zantor, QColor(128, 128, 128));
    L_Zantor->setCursor(Qt::PointingHandCursor);
    L_Zantor->setText(kt::profile().webAddressShown);
    L_Zantor->adjustSize();
    L_Zantor->installEventFilter(this);

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    // The lower part of the window hangs on the last step button: with that at y = 332 the line is
    // at 383, the first row below it at 396 and the second at 440. Moving the button moves them
    // all, and the window height with them.
    Shape1->setGeometry(10, Btn_CreateBin->y() + 51, 674, 1);
    Shape1->setFrameShape(QFrame::HLine);
    // The map and the report sit in the free area under the separator, in
    // the columns of the step buttons.
    Btn_Data_Map = makeStepButton(QStringLiteral("Btn_Data_Map"), Shape1->y() + 13, 80);
    Btn_Report = makeStepButton(QStringLiteral("Btn_Report"), Shape1->y() + 13, 258);
    Btn_Bus = makeStepButton(QStringLiteral("Btn_Bus"), Shape1->y() + 13, 436);
    Btn_Compare = makeStepButton(QStringLiteral("Btn_Compare"), Btn_Data_Map->y() + 44, 80);
    I_Quelix = label(QStringLiteral("I_Quelix"), 0, 0);
    I_Quelix->hide();

    Timer_Update = new QTimer(this);
    Timer_Update->setObjectName(QStringLiteral("Timer_Update"));
    // Milliseconds until the first check. The timer is not started here, because setUpdateTimer
    // needs the settings, which are read later.
    Timer_Update->setInterval(60000);
    connect(Timer_Update, &QTimer::timeout, this, &TFMarquelineFirmWare::Timer_UpdateTimer);

    // Runs after the last control is made, so that it reaches all of them. With -1, Qt derives the
    // time a tool tip stays from the length of its text.
    for (QWidget *w : findChildren<QWidget *>())
        w->setToolTipDuration(-1);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // With the last step button at 332 the height is 484, which leaves 8 px under Btn_Compare,
    // whose lower edge is at 440 + 36 = 476.
    setFixedSize(kClientWidth, Btn_CreateBin->y() + 152);
}

// The order matters: the controls must exist before texts are put into them, the folders must be
// known before the settings file is looked for, and the settings must be read before the timer,
// the language and the project that depend on them.
void TFMarquelineFirmWare::FormCreate(const QString &home)
{
    UiStrings.clear();
    layoutProfile();
    kt::setProgramFolders(home);
    kt::readSettings();
    setUpdateTimer();
    const kt::ProductProfile &p = kt::profile();
    // Copied into globals because other windows read them too; the about box takes its title and
    // description from there.
    Window_Title = p.windowTitle;
    SW_Code = p.swCode;
    SW_Desc = p.swDesc;
    setWindowTitle(Window_Title);
    L_SW_Code->setText(SW_Code);
    L_SW_Code->adjustSize();
    L_SW_Desc->setText(SW_Desc);
    L_SW_Desc->adjustSize();
    // Has to come after the settings, which name the language, and before Set_Lang, which reads
    // the loaded texts.
    Select_Language();
    // A remembered project counts as open only if its folder still exists. Otherwise Project_Dir
    // is emptied while Project_Name keeps its value, so the name alone does not tell whether a
    // project is open.
    if (!Project_Name.isEmpty() && QFileInfo(Projects_Dir + u'/' + Project_Name).isDir())
        Project_Dir = Projects_Dir + u'/' + Project_Name;
    else
        Project_Dir.clear();
    // Also fills the project labels, so Project_Dir has to be settled before this call.
    Set_Lang();
    Set_Files();
    Update_Read_Back = true;
    RowClipboard.clear();
    kt::centreOnScreen(this);
}

// Called at start and after the options are accepted; both settings must be on for the timer to
// run. A start uses the interval set last: one minute until the first check has run, two hours
// from then on.
void TFMarquelineFirmWare::setUpdateTimer()
{
    // Enabling a running timer does not restart it: an options OK must not
    // postpone the next check.
    if (Enable_Internet && Enable_Update) {
        if (!Timer_Update->isActive())
            Timer_Update->start();
    } else
        Timer_Update->stop();
}

// Call this after every change of the project or the language. It refreshes the update state as
// well, since that text belongs to the open project.
void TFMarquelineFirmWare::setConfLabels()
{
    if (!Project_Dir.isEmpty()) {
        L_Name_Conf->setText(S(Text::OpenedConfigurationOfConverter));
        L_Name_Conf_L2->setText(Project_Name);
    } else {
        L_Name_Conf->setText(S(Text::NoneConfigurationOpened));
        L_Name_Conf_L2->setText(S(Text::UseStep1ToOpen));
    }
    L_Name_Conf->adjustSize();
    L_Name_Conf_L2->adjustSize();
    setUpdateState();
}

void TFMarquelineFirmWare::setUpdateState()
{
    L_Update_State->setText(kt::updateStateText(Project_Dir));
}

// Sets the texts anew from the loaded table and keeps nothing from the last call, so it can run
// again after each change of language.
void TFMarquelineFirmWare::Set_Lang()
{
    L_Begin->setText(S(Text::Begin));
    L_Begin->adjustSize();
    for (int i = 0; i < 8; ++i) {
        // The step captions are entries 1 to 8 of the text table, the label with index 0 taking
        // entry 1. They must stay together and in this order.
        L_Step[i]->setText(S(1 + i));
        L_Step[i]->adjustSize();
    }
    Btn_Info->setToolTip(S(Text::Information));
    Btn_Opz->setToolTip(S(Text::Options));
    Btn_Close->setToolTip(S(Text::CloseConfigurator));
    Btn_New->setText(S(Text::NewConfiguration));
    Btn_Open->setText(S(Text::OpenConfiguration));
    Btn_CreateBin->setText(S(Text::UpdateDeviceUdp));
    Btn_Prm_Gen->setText(S(Text::SetCommunication));
    Btn_DALI_Access->setText(S(Text::DaliAccess));
    Btn_PROFINET_XML->setText(S(Text::ProfinetXml));
    Btn_ModM_SetAccess->setText(S(Text::SetAccess));
    Btn_DMX_Default->setText(S(Text::DmxDefaultValue));
    Btn_J1939_Rec_Frame->setText(S(Text::ReceiveFrames));
    Btn_J1939_Send_Frame->setText(S(Text::SendFrames));
    Btn_New->setToolTip(S(Text::CreateNewConfigurationFor));
    Btn_Open->setToolTip(S(Text::OpenExistsConfiguration));
    Btn_Prm_Gen->setToolTip(S(Text::SetMainParametersOf));
    Btn_DALI_Access->setToolTip(S(Text::SelectDaliDevicePresent));
    Btn_CreateBin->setToolTip(S(Text::UpdateActualFirmwareAnd));
    Btn_PROFINET_XML->setToolTip(S(Text::CreateGsdmlFileFor));
    Btn_ModM_SetAccess->setToolTip(S(Text::SetRulesForModbus));
    Btn_DMX_Default->setToolTip(S(Text::SetDefaultValuesFor));
    Btn_J1939_Rec_Frame->setToolTip(S(Text::SetRulesForReceive));
    Btn_J1939_Send_Frame->setToolTip(S(Text::SetRulesForSend));
    Btn_Data_Map->setText(S(Text::DataMap));
    Btn_Data_Map->setToolTip(S(Text::ShowWhichCanFrames));
    Btn_Report->setText(S(Text::Report));
    Btn_Report->setToolTip(S(Text::WriteCommissioningReport));
    Btn_Bus->setText(S(Text::BusWindowReplay));
    Btn_Bus->setToolTip(S(Text::ReplayRecordedCanLogThroughCompiled));
    Btn_Compare->setText(S(Text::CompareWith));
    Btn_Compare->setToolTip(S(Text::CompareProjectWithAnother));
    setConfLabels();
}

void TFMarquelineFirmWare::Set_Files()
{
    kt::Set_Files();
}

// The error has already been shown when this returns false, so a caller needs the result only to
// stop its own work.
bool TFMarquelineFirmWare::Save_Setting()
{
    const QString err = kt::writeSettings();
    if (err.isEmpty())
        return true;
    showError(err);
    return false;
}

// The window's own texts change first; the signal then tells the listeners to follow.
void TFMarquelineFirmWare::Change_Language()
{
    Set_Lang();
    emit languageChanged();
}

// Handles the clicks of all buttons, told apart by their address. The five tested first work
// without a project and return early; the others come after the project test, so the place of a
// new branch decides whether it needs an open project.
void TFMarquelineFirmWare::Btn_Click(QObject *b)
{
    if (b == Btn_New)
        return Create_New_Project();
    if (b == Btn_Open)
        return Open_Project();
    if (b == Btn_Close) {
        // Leads to closeEvent, which saves the settings; nothing has to be saved here.
        close();
        return;
    }
    if (b == Btn_Info) {
        m_windows.about()->exec();
        return;
    }
    if (b == Btn_Opz) {
        // Only an accepted dialog writes the settings and looks at the timer again. A failed save
        // is reported, and the new values still apply to this run.
        if (m_windows.softOptions()->exec() == QDialog::Accepted) {
            Save_Setting();
            setUpdateTimer();
        }
        return;
    }
    if (Project_Dir.isEmpty()) {
        showError(S(Text::ErrorProjectNotValid));
        return;
    }
    // exec() returns only when the dialog is closed, so the update state read at the end already
    // reflects what was changed in it.
    if (b == Btn_Prm_Gen)
        m_windows.parGen()->exec();
    else if (b == Btn_DALI_Access)
        m_windows.daliAccess()->exec();
    else if (b == Btn_ModM_SetAccess)
        m_windows.modbusTcpAccess()->exec();
    else if (b == Btn_DMX_Default)
        m_windows.dmxDefVal()->exec();
    else if (b == Btn_Set_BACnet_Access)
        m_windows.bacnetAccess()->exec();
    else if (b == Btn_SNMP_Trap)
        m_windows.snmpTrapAccess()->exec();
    else if (b == Btn_SNMP_MIB) {
        Export_SNMP_MIB(this);
    } else if (b == Btn_J1939_Rec_Frame)
        m_windows.receiveCan()->exec();
    else if (b == Btn_J1939_Send_Frame)
        m_windows.transmitCan()->exec();
    else if (b == Btn_PROFINET_XML)
        PROFINET_XML();
    else if (b == Btn_CreateBin)
        Update_Device();
    else if (b == Btn_Data_Map)
        kt::showDataMap(this, m_windows.ruleOpener());
    else if (b == Btn_Report)
        kt::writeCommissioningReport(this);
    else if (b == Btn_Bus)
        kt::showBusWindow(this, m_windows.ruleOpener());
    else if (b == Btn_Compare)
        kt::showComparison(this);
    // An editor's OK or an update may have changed what the device holds
    // against the project.
    setUpdateState();
}

void TFMarquelineFirmWare::Create_New_Project()
{
    // The labels show what Project_Dir and Project_Name hold once the dialog has returned, so a
    // new project must be entered there by then.
    if (m_windows.newProject()->exec() == QDialog::Accepted)
        setConfLabels();
}

void TFMarquelineFirmWare::Open_Project()
{
    // Cancelling leaves the open project as it is.
    if (m_windows.openConf()->exec() != QDialog::Accepted)
        return;
    // The second call of openConf() must give the dialog that was just shown, as the choice is
    // kept in it.
    Project_Name = m_windows.openConf()->chosenName();
    // The folder follows from the name: "Hall" gives Projects_Dir + "/Hall". An empty name closes
    // the project, since the bare projects folder must not pass for one.
    if (!Project_Name.isEmpty())
        Project_Dir = Projects_Dir + u'/' + Project_Name;
    else
        Project_Dir.clear();
    setConfLabels();
    // The file paths are derived from Project_Dir; without this call they would still point into
    // the project opened before.
    Set_Files();
}

void TFMarquelineFirmWare::Update_Device()
{
    // The bank files are rebuilt from the saved project files every time.
    // The update dialog opens only when both are written, so the updater
    // never sends the image of an earlier compile.
    const kt::Compiled_Image compiled = kt::compileForUpdate(Project_Dir);
    // One error text runs through both steps: the bank files are written only if the compile left
    // it empty, and a failure of either step is shown and ends the method.
    QString err = compiled.Error;
    if (err.isEmpty())
        err = kt::Save_Bank_Files(Project_Dir, compiled);
    if (!err.isEmpty()) {
        showError(err);
        return;
    }
    // Set before exec(), which does not return until the dialog is closed.
    m_windows.boot()->setFormType(1);
    m_windows.boot()->exec();
}

void TFMarquelineFirmWare::PROFINET_XML()
{
    // Nothing is written when the name dialog is cancelled.
    if (m_windows.profinetFileName()->exec() == QDialog::Accepted)
        Save_GSDML(m_windows.profinetFileName()->fileName(), this);
}

void TFMarquelineFirmWare::Timer_UpdateTimer()
{
    // Periodic version check: the first one a minute after start, the next
    // ones two hours after the end of the previous one.
    Timer_Update->stop();
    // The timer is stopped during the check, so a slow answer cannot lead to a second check on top
    // of the first.
    if (kt::Check_Version()) {
        LL_Update->setText(kt::updateLink(S(Text::NewVersionAvailableClick)));
        LL_Update->adjustSize();
        LL_Update->show();
    } else {
        // Takes away a link that an earlier check may have left on show.
        LL_Update->hide();
    }
    // 7200000 ms are two hours. The interval replaces the first minute and counts from the start
    // below, after the check has ended.
    Timer_Update->setInterval(7200000);
    Timer_Update->start();
}

void TFMarquelineFirmWare::LL_UpdateLinkClick(const QString &link)
{
    kt::openUrl(link);
}

void TFMarquelineFirmWare::L_ZantorClick()
{
    kt::openUrl(kt::homePageUrl());
}

bool TFMarquelineFirmWare::eventFilter(QObject *watched, QEvent *event)
{
    // The label has no click signal of its own, so the release of a mouse button over it serves as
    // the click. Other events go on to the base class.
    if (watched == L_Zantor && event->type() == QEvent::MouseButtonRelease) {
        L_ZantorClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFMarquelineFirmWare::closeEvent(QCloseEvent *event)
{
    // The program ends whatever happens to the settings file; a failure to
    // write it is reported first.
    Save_Setting();
    event->accept();
}
