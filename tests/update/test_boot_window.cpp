// The update dialog driven offscreen: layouts, texts, the address fields,
// and the update button with a scripted echo client and a recording or real
// updater launch.

#include "UpdateTestKit.h"
#include "common/Controls.h"
#include "common/TestEnv.h"
#include "update/FakeEchoClient.h"
#include "update/UpdateJob.h"
#include "update/gui/UBoot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using kt::FakeEchoClient;
using kt::RecordingMessages;
using kt::test::ctl;
using kt::test::TestEnv;
using Step = kt::FakeEchoClient::Step;

// Lets a Step and a list of Steps be columns of a test table, as updateButton_data needs. The
// declarations have to stand at global scope, before the first use of the types as columns.
Q_DECLARE_METATYPE(kt::FakeEchoClient::Step)
Q_DECLARE_METATYPE(QList<kt::FakeEchoClient::Step>)

namespace
{

// Pointers for looking at the fakes after they were handed over. The window owns both objects, so
// these are valid no longer than the window keeps them.
struct Fakes {
    kt::FakePingClock *clock = nullptr;
    FakeEchoClient *client = nullptr;
};

// The client answers by the script first and with the given step from then on, so an empty script
// means the same reply every time. It works on the clock it was built with, so both go to the same
// window. The raw pointers are taken before the moves, which empty the unique_ptrs but leave the
// objects where they are.
Fakes installFakes(TFBoot &w, const QList<Step> &script, Step after)
{
    auto clock = std::make_unique<kt::FakePingClock>();
    auto client = std::make_unique<FakeEchoClient>(*clock);
    client->script = script;
    client->afterScript = after;
    const Fakes f{clock.get(), client.get()};
    w.setPingClock(std::move(clock));
    w.setEchoClient(std::move(client));
    return f;
}

// The arguments of one call to the launcher, kept so that a test can check what would have been
// started.
struct LaunchCall {
    QString program;
    QString parameter;
    bool hidden;
};

// A clock whose pauses run a callback, standing for what the user does while
// the window processes its events during the test.
class ActingClock final : public kt::PingClock
{
public:
    // The callback is run without a check at each pause, so it must not be empty.
    explicit ActingClock(std::function<void()> act) : m_act(std::move(act)) {}
    qint64 elapsedMs() const override { return m_now; }
    void pause(int ms) override
    {
        // Time moves on before the callback runs, so code called from it already sees the pause as
        // elapsed. Nothing really sleeps, which keeps the tests fast.
        m_now += ms;
        m_act();
    }

private:
    qint64 m_now = 0;
    std::function<void()> m_act;
};

// Answers each request in full whatever the host, without a script or a clock of its own. The
// connection test then goes on to its pauses, where ActingClock steps in.
class AnsweringClient final : public kt::EchoClient
{
public:
    kt::EchoReply echo(const QString &) override { return kt::EchoReply::answered(kt::kEchoPayloadSize); }
};

} // namespace

// Each test builds its own TFBoot and swaps the parts that reach outside: echo client, clock, COM
// port lister and updater launcher. These have to be set before the button is pressed. The outcome
// is read from the recorded messages, the job file, m_launches and the globals Last_IP_Address,
// Update_Option and Update_Read_Back, which the dialog shares with the rest of the program.
class TestBootWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void captionByLayout_data();
    void captionByLayout();
    void texts();
    void textsAppliedAtEveryShow();
    void layouts_data();
    void layouts();
    void storedAddressFillsFields_data();
    void storedAddressFillsFields();
    void dotKeyMovesOn();
    void updateButton_data();
    void updateButton();
    void jobWriteFailureStopsTheUpdate();
    void standInUpdaterRuns();
    void missingUpdaterReported();
    void howTheUpdaterEndedIsSaid_data();
    void howTheUpdaterEndedIsSaid();
    void serialLayoutStoresOptionsOnly();
    void optionsKeptForTheRunOnly();
    void cancelDuringTheTest();
    void updateButtonDisabledDuringTheTest();
    void realEchoOfLoopback();

private:
    void setLauncher(TFBoot &w);

    // Made anew for each test and data row, so messages and files of one row are not seen by the
    // next.
    std::unique_ptr<TestEnv> m_env;
    QList<LaunchCall> m_launches;
};

void TestBootWindow::init()
{
    m_env = std::make_unique<TestEnv>();
    m_env->openProject(QStringLiteral("Plant"));
    // Tests send echo requests to the loopback address only.
    Last_IP_Address = QStringLiteral("127.0.0.1");
    // The test object lives through the whole run, so launches recorded by an earlier test would
    // otherwise still be counted.
    m_launches.clear();
}

// The windows are locals of the tests and are gone by now, so no dialog outlives its environment.
void TestBootWindow::cleanup()
{
    m_env.reset();
}

// Installs a launcher that starts no process: it records the call and reports a normal end with
// exit code 0. Tests that need another ending or a real process set their own launcher instead.
void TestBootWindow::setLauncher(TFBoot &w)
{
    w.setUpdaterLauncher([this](const QString &program, const QString &parameter, bool hidden) {
        m_launches << LaunchCall{program, parameter, hidden};
        kt::LaunchResult r;
        r.status = kt::LaunchResult::Finished;
        r.exitCode = 0;
        return r;
    });
}

void TestBootWindow::captionByLayout_data()
{
    QTest::addColumn<int>("formType");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("description");
    QTest::newRow("serial") << 0 << "Update Device by Serial"
                            << "Update Device Using the Serial Port";
    QTest::newRow("network") << 1 << "Update Device by Ethernet (UDP)"
                             << "Update Device Using the Ethernet Port";
    QTest::newRow("usb") << 2 << "Update Device by USB"
                         << "Update Device Using the USB Port";
}

void TestBootWindow::captionByLayout()
{
    QFETCH(int, formType);
    QFETCH(QString, caption);
    QFETCH(QString, description);
    TFBoot w;
    // An empty list keeps the ports of the machine running the test out of the serial layout. It
    // is set before the show, which fills the box.
    w.setComPortLister([] { return QStringList(); });
    w.setFormType(formType);
    w.show();
    QCOMPARE(w.windowTitle(), caption);
    QCOMPARE(ctl<QLabel>(&w, "L_SW_Desc")->text(), description);
    QCOMPARE(ctl<QLabel>(&w, "L_SW_Code")->text(), QStringLiteral("KT40318"));
}

// Runs in the default layout. The COM port label and button belong to a panel hidden there, but
// their texts must be set all the same.
void TestBootWindow::texts()
{
    TFBoot w;
    w.show();
    QCOMPARE(ctl<QLabel>(&w, "L_IP_Address")->text(), QStringLiteral("Insert the IP Address of Device"));
    QCOMPARE(ctl<QLabel>(&w, "L_Update_Option")->text(), QStringLiteral("Select Update Options"));
    // The order matters beyond the display: the index chosen here is what an update stores in
    // Update_Option.
    QCOMPARE(ctl<QComboBox>(&w, "CB_Update_Options")->count(), 3);
    QCOMPARE(ctl<QComboBox>(&w, "CB_Update_Options")->itemText(0), QStringLiteral("Firmware + Configuration"));
    QCOMPARE(ctl<QComboBox>(&w, "CB_Update_Options")->itemText(1), QStringLiteral("Firmware"));
    QCOMPARE(ctl<QComboBox>(&w, "CB_Update_Options")->itemText(2), QStringLiteral("Configuration"));
    QVERIFY(!ctl<QComboBox>(&w, "CB_Update_Options")->isEditable());
    QCOMPARE(ctl<QCheckBox>(&w, "CB_Update_Option_Read_Back")->text(), QStringLiteral("Read Back"));
    QCOMPARE(ctl<QPushButton>(&w, "Btn_Cancel")->text(), QStringLiteral("Cancel"));
    QCOMPARE(ctl<QPushButton>(&w, "Btn_Update")->text(), QStringLiteral("Execute Update Firmware"));
    QCOMPARE(ctl<QLineEdit>(&w, "E_IP1")->toolTip(), QStringLiteral("Insert first byte of IP Address"));
    QCOMPARE(ctl<QLineEdit>(&w, "E_IP2")->toolTip(), QStringLiteral("Insert second byte of IP Address"));
    QCOMPARE(ctl<QLineEdit>(&w, "E_IP3")->toolTip(), QStringLiteral("Insert third byte of IP Address"));
    QCOMPARE(ctl<QLineEdit>(&w, "E_IP4")->toolTip(), QStringLiteral("Insert fourth byte of IP Address"));
    QCOMPARE(ctl<QComboBox>(&w, "CB_Update_Options")->toolTip(),
             QStringLiteral("Select the operation to do in update"));
    QCOMPARE(ctl<QCheckBox>(&w, "CB_Update_Option_Read_Back")->toolTip(),
             QStringLiteral("Enable or disable the possibility to read back the Firmware/Configuration"));
    QCOMPARE(ctl<QPushButton>(&w, "Btn_Cancel")->toolTip(), QStringLiteral("Exit without to do the Update"));
    QCOMPARE(ctl<QPushButton>(&w, "Btn_Update")->toolTip(), QStringLiteral("Start the update of Device"));
    QCOMPARE(ctl<QLabel>(&w, "L_COM_Port")->text(), QStringLiteral("Select the COM port for the Update"));
    QCOMPARE(ctl<QToolButton>(&w, "Btn_COM_List")->toolTip(), QStringLiteral("Update COM Ports List"));
}

void TestBootWindow::textsAppliedAtEveryShow()
{
    TFBoot w;
    w.show();
    w.hide();
    // Changed while the window is hidden, so the new wording can only come from the second show. A
    // label and an entry of the options box are both checked, since they are filled in different
    // ways.
    UiStrings[806] = QStringLiteral("Indirizzo IP del dispositivo");
    UiStrings[816] = QStringLiteral("Solo firmware");
    w.show();
    QCOMPARE(ctl<QLabel>(&w, "L_IP_Address")->text(), QStringLiteral("Indirizzo IP del dispositivo"));
    QCOMPARE(ctl<QComboBox>(&w, "CB_Update_Options")->itemText(1), QStringLiteral("Solo firmware"));
}

void TestBootWindow::layouts_data()
{
    QTest::addColumn<int>("formType");
    QTest::addColumn<bool>("address");
    QTest::addColumn<bool>("serial");
    QTest::addColumn<bool>("options");
    QTest::addColumn<int>("height");
    QTest::newRow("network") << 1 << true << false << true << 230;
    QTest::newRow("serial") << 0 << false << true << true << 232;
    // Only the title and the button row remain. The title takes 69 of the 109, which leaves 40 for
    // what is below it.
    QTest::newRow("titles only") << 2 << false << false << false << 109;
}

void TestBootWindow::layouts()
{
    QFETCH(int, formType);
    QFETCH(bool, address);
    QFETCH(bool, serial);
    QFETCH(bool, options);
    QFETCH(int, height);
    TFBoot w;
    w.setComPortLister([] { return QStringList{QStringLiteral("COM3"), QStringLiteral("COM7")}; });
    // A layout shown before must not leave its panels behind.
    w.setFormType(formType == 1 ? 0 : 1);
    // First shows a different layout, serial for the network row and network for the other two, so
    // that panels have to be hidden again and not merely shown.
    w.show();
    w.hide();
    w.setFormType(formType);
    w.show();
    QCOMPARE(ctl<QFrame>(&w, "P_IP_Address")->isVisible(), address);
    QCOMPARE(ctl<QFrame>(&w, "P_Serial")->isVisible(), serial);
    QCOMPARE(ctl<QFrame>(&w, "P_Options")->isVisible(), options);
    QCOMPARE(w.size(), QSize(449, height));
    QCOMPARE(ctl<QFrame>(&w, "P_Title")->height(), 69);
    // Showing the serial layout fills the box from the lister and preselects the first port.
    if (formType == 0) {
        QCOMPARE(ctl<QComboBox>(&w, "CB_COM_Port")->count(), 2);
        QCOMPARE(ctl<QComboBox>(&w, "CB_COM_Port")->currentText(), QStringLiteral("COM3"));
    }
    // The panels must lie one below the other without overlapping, which the visibility and size
    // checks alone would not show.
    if (address)
        QVERIFY(ctl<QFrame>(&w, "P_Title")->geometry().bottom() < ctl<QFrame>(&w, "P_IP_Address")->geometry().top());
    if (options)
        QVERIFY(ctl<QFrame>(&w, "P_Options")->geometry().bottom() < ctl<QFrame>(&w, "P_Button")->geometry().top());
}

void TestBootWindow::storedAddressFillsFields_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("valid") << "10.0.0.7" << QStringList{"10", "0", "0", "7"};
    // The octets are copied as text, so 000 and 01 are not shortened to 0 and 1.
    QTest::newRow("leading zeros kept") << "127.000.0.01" << QStringList{"127", "000", "0", "01"};
    // An address is taken whole or not at all: the octets 10, 0 and 0 are fine here, yet none of
    // them reaches a field.
    QTest::newRow("octet 256 keeps the fields") << "10.0.0.256" << QStringList{"1", "2", "3", "4"};
    QTest::newRow("letters keep the fields") << "device" << QStringList{"1", "2", "3", "4"};
    QTest::newRow("empty keeps the fields") << "" << QStringList{"1", "2", "3", "4"};
}

void TestBootWindow::storedAddressFillsFields()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, fields);
    TFBoot w;
    // Filled with values that no stored address in the table contains in this order, so fields
    // left alone can be told from fields filled.
    ctl<QLineEdit>(&w, "E_IP1")->setText(QStringLiteral("1"));
    ctl<QLineEdit>(&w, "E_IP2")->setText(QStringLiteral("2"));
    ctl<QLineEdit>(&w, "E_IP3")->setText(QStringLiteral("3"));
    ctl<QLineEdit>(&w, "E_IP4")->setText(QStringLiteral("4"));
    // Must be set before the show, which is when the dialog reads it.
    Last_IP_Address = stored;
    w.show();
    QCOMPARE((QStringList{ctl<QLineEdit>(&w, "E_IP1")->text(), ctl<QLineEdit>(&w, "E_IP2")->text(),
                          ctl<QLineEdit>(&w, "E_IP3")->text(), ctl<QLineEdit>(&w, "E_IP4")->text()}),
             fields);
}

void TestBootWindow::dotKeyMovesOn()
{
    TFBoot w;
    w.show();
    // Without an active window there is no focus widget, and the checks on the focus would fail
    // for that reason alone.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(QApplication::focusWidget(), ctl<QLineEdit>(&w, "E_IP1"));
    // The field holds 127 from the stored address; selecting it makes the typed 10 replace it.
    ctl<QLineEdit>(&w, "E_IP1")->selectAll();
    QTest::keyClicks(ctl<QLineEdit>(&w, "E_IP1"), QStringLiteral("10"));
    QTest::keyClick(ctl<QLineEdit>(&w, "E_IP1"), '.');
    QCOMPARE(ctl<QLineEdit>(&w, "E_IP1")->text(), QStringLiteral("10"));
    QCOMPARE(QApplication::focusWidget(), ctl<QLineEdit>(&w, "E_IP2"));
    // The next field's text is selected, so typing replaces it.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
    QTest::keyClick(QApplication::focusWidget(), '.');
    QCOMPARE(QApplication::focusWidget(), ctl<QLineEdit>(&w, "E_IP3"));
    // The field accepts letters. Nothing is checked while typing, as the x in the joined address
    // at the end shows.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x2"));
    QTest::keyClick(QApplication::focusWidget(), '.');
    QCOMPARE(QApplication::focusWidget(), ctl<QLineEdit>(&w, "E_IP4"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("9"));
    // In the last field the dot has nowhere to go: pressed twice, it neither moves the focus nor
    // adds a character.
    QTest::keyClick(QApplication::focusWidget(), '.');
    QTest::keyClick(QApplication::focusWidget(), '.');
    QCOMPARE(QApplication::focusWidget(), ctl<QLineEdit>(&w, "E_IP4"));
    QCOMPARE(w.IP_Text(), QStringLiteral("10.1.x2.9"));
}

void TestBootWindow::updateButton_data()
{
    QTest::addColumn<QList<Step>>("script");
    QTest::addColumn<Step>("after");
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("message"); // 0 none, else the slot shown
    QTest::addColumn<bool>("asError");
    // Two answered requests are enough for the test to pass.
    QTest::newRow("answers") << QList<Step>{} << FakeEchoClient::answer() << 2 << 0 << false;
    QTest::newRow("never answers") << QList<Step>{} << FakeEchoClient::silent() << 13 << 836 << false;
    // One answer is not enough. The silence after it is given the same 13 requests as in the row
    // above, so 1 + 13 = 14 are sent.
    QTest::newRow("answers only the first")
        << QList<Step>{FakeEchoClient::answer()} << FakeEchoClient::silent() << 14 << 836 << false;
    // A failing client is not retried, unlike a silent one: the request that fails is the last, so
    // 1 is sent here and 2 in the next row.
    QTest::newRow("client fails") << QList<Step>{} << FakeEchoClient::fail() << 1 << 837 << true;
    QTest::newRow("client fails after an answer")
        << QList<Step>{FakeEchoClient::answer()} << FakeEchoClient::fail() << 2 << 837 << true;
}

void TestBootWindow::updateButton()
{
    QFETCH(QList<Step>, script);
    QFETCH(Step, after);
    QFETCH(int, requests);
    QFETCH(int, message);
    QFETCH(bool, asError);
    // The banks the job names are there, as after the main window's compile:
    // an update that ends with success records them.
    QVERIFY(kt::test::writeJobFiles());
    TFBoot w;
    const Fakes fakes = installFakes(w, script, after);
    setLauncher(w);
    Last_IP_Address = QStringLiteral("127.0.0.1");
    w.show();
    // Differs from the stored address so that storing can be seen. The text goes out, and is later
    // stored, exactly as typed, with its leading zero.
    ctl<QLineEdit>(&w, "E_IP4")->setText(QStringLiteral("02"));
    // Index 2 and no read back are the opposite of the defaults 0 and true, so the checks below
    // can tell stored options from untouched ones.
    ctl<QComboBox>(&w, "CB_Update_Options")->setCurrentIndex(2);
    ctl<QCheckBox>(&w, "CB_Update_Option_Read_Back")->setChecked(false);
    QTest::mouseClick(ctl<QPushButton>(&w, "Btn_Update"), Qt::LeftButton);

    QCOMPARE(fakes.client->sentAt.size(), requests);
    QCOMPARE(fakes.client->hosts.first(), QStringLiteral("127.0.0.02"));
    const RecordingMessages &m = m_env->messages;
    if (message == 0) {
        // How the updater ended is said.
        QCOMPARE(m.entries.size(), size_t(1));
        QCOMPARE(m.entries.front().kind, RecordingMessages::Entry::Information);
        QCOMPARE(m.entries.front().text, QStringLiteral("The updater %1 ended with exit code 0.")
                                             .arg(QDir::toNativeSeparators(kt::updaterProgram())));
        QCOMPARE(Last_IP_Address, QStringLiteral("127.0.0.02"));
        QCOMPARE(Update_Option, 2);
        QCOMPARE(Update_Read_Back, false);
        const QByteArray job = TestEnv::readFile(kt::updateJobFile());
        QVERIFY(job.startsWith("<Ethernet_Update><Version>1000</Version>"));
        QVERIFY(job.contains("<IP_Address_Dev>127.0.0.02</IP_Address_Dev>"));
        // The configuration alone takes two operations, and each carries the read back choice, so
        // both counts have to agree.
        QCOMPARE(job.count("<Operation>"), 2);
        QCOMPARE(job.count("<Ope_Read_Back>0</Ope_Read_Back>"), 2);
        QCOMPARE(m_launches.size(), 1);
        QCOMPARE(m_launches.first().program, kt::updaterProgram());
        // The updater gets no parameter; the address and the operations are in the job file.
        QCOMPARE(m_launches.first().parameter, QString());
        QCOMPARE(m_launches.first().hidden, false);
        QVERIFY(w.isVisible()); // the dialog stays open after the update
    } else {
        QCOMPARE(m.entries.size(), size_t(1));
        // A device that stays silent is a warning, a request that cannot be made is an error.
        QCOMPARE(m.entries.front().kind, asError ? RecordingMessages::Entry::Error : RecordingMessages::Entry::Warning);
        QCOMPARE(m.entries.front().text, S(message));
        // The line before ties the message to its slot in the string table; this one pins the
        // wording of that slot.
        QCOMPARE(m.entries.front().text, message == 836 ? QStringLiteral("Device Not Found!")
                                                        : QStringLiteral("Error!!! Check the Ip Address"));
        // Nothing stored, nothing written, nothing started.
        QCOMPARE(Last_IP_Address, QStringLiteral("127.0.0.1"));
        QCOMPARE(Update_Option, 0);
        QCOMPARE(Update_Read_Back, true);
        QVERIFY(!QFileInfo::exists(kt::updateJobFile()));
        QVERIFY(m_launches.isEmpty());
    }
}

void TestBootWindow::jobWriteFailureStopsTheUpdate()
{
    TFBoot w;
    installFakes(w, {}, FakeEchoClient::answer());
    setLauncher(w);
    w.show();
    // The folder does not exist, so the job file cannot be written there. It is changed after the
    // show, when the dialog is already up.
    Exe_Dir = m_env->home.path() + QStringLiteral("/gone");
    w.Btn_UpdateClick();
    QCOMPARE(m_env->messages.entries.size(), size_t(1));
    QCOMPARE(m_env->messages.entries.front().kind, RecordingMessages::Entry::Error);
    QVERIFY(m_env->messages.last().contains(QStringLiteral("Ethernet_Update.xml")));
    // Without a job the updater must not start, although the device answered.
    QVERIFY(m_launches.isEmpty());
}

void TestBootWindow::standInUpdaterRuns()
{
    // The program has to be in place before the button is pressed, since this test starts it as a
    // real process.
    QVERIFY(!kt::test::installStandInUpdater().isEmpty());
    QVERIFY(kt::test::writeJobFiles());
    TFBoot w;
    installFakes(w, {}, FakeEchoClient::answer());
    // Keeps the real start but waits at most 30000 ms, so that a hanging updater does not hold up
    // the run.
    w.setUpdaterLauncher([](const QString &program, const QString &parameter, bool hidden) {
        return kt::Start_Program(program, parameter, hidden, 30000);
    });
    w.show();
    ctl<QComboBox>(&w, "CB_Update_Options")->setCurrentIndex(0);
    QTest::mouseClick(ctl<QPushButton>(&w, "Btn_Update"), Qt::LeftButton);
    QCOMPARE(m_env->messages.texts(), QStringList{QStringLiteral("The updater %1 ended with exit code 0.")
                                                      .arg(QDir::toNativeSeparators(kt::updaterProgram()))});
    QCOMPARE(w.lastLaunch().status, kt::LaunchResult::Finished);
    QCOMPARE(w.lastLaunch().exitCode, 0);
    const QString out = QString::fromUtf8(w.lastLaunch().output);
    QVERIFY(out.contains(QStringLiteral("Device 127.0.0.1:")));
    // Index 0 means firmware and configuration, hence three operations. Bank 2 is the last, and
    // 32934 is the size writeJobFiles gives it by default.
    QVERIFY(
        out.contains(QStringLiteral("Operation 3 of 3: write %1 (32934 bytes) at 0x80000").arg(kt::bank2JobFile())));
}

void TestBootWindow::missingUpdaterReported()
{
    TFBoot w;
    installFakes(w, {}, FakeEchoClient::answer());
    // The real launcher is used, and this test installs no updater, so the start fails because the
    // program is missing.
    w.setUpdaterLauncher([](const QString &program, const QString &parameter, bool hidden) {
        return kt::Start_Program(program, parameter, hidden, 30000);
    });
    w.show();
    w.Btn_UpdateClick();
    QCOMPARE(w.lastLaunch().status, kt::LaunchResult::NotFound);
    QCOMPARE(m_env->messages.entries.size(), size_t(1));
    QCOMPARE(m_env->messages.entries.front().kind, RecordingMessages::Entry::Error);
    QVERIFY(m_env->messages.last().contains(QStringLiteral("was not found")));
    // The job was written before the start was tried.
    QVERIFY(QFileInfo::exists(kt::updateJobFile()));
}

void TestBootWindow::howTheUpdaterEndedIsSaid_data()
{
    // The status and the message kind travel as plain integers, which need no metatype; the test
    // casts the status back.
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("errorOutput");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text"); // %1: the updater's path
    // Error output is present here and must not appear, as the exit code alone decides that the
    // update succeeded.
    QTest::newRow("exit code 0") << int(kt::LaunchResult::Finished) << 0 << QByteArray("ignored") //
                                 << int(RecordingMessages::Entry::Information)
                                 << "The updater %1 ended with exit code 0.";
    // On failure the error output follows on a line of its own, without its trailing line break.
    QTest::newRow("exit code 3") << int(kt::LaunchResult::Finished) << 3 << QByteArray("bank 2 refused\n")
                                 << int(RecordingMessages::Entry::Error)
                                 << "The updater %1 ended with exit code 3.\nbank 2 refused";
    // Running out of time is a warning and not an error, because the updater is left running and
    // may still succeed.
    QTest::newRow("stopped waiting at 150 s")
        << int(kt::LaunchResult::TimedOut) << -1 << QByteArray() << int(RecordingMessages::Entry::Warning)
        << "The updater %1 is still running after 150 s. It goes on by itself; wait for it to end before using the "
           "device.";
}

void TestBootWindow::howTheUpdaterEndedIsSaid()
{
    QFETCH(int, status);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, errorOutput);
    QFETCH(int, kind);
    QFETCH(QString, text);
    // The banks are there, so an updater that ends with success records them
    // without a message of its own.
    QVERIFY(kt::test::writeJobFiles());
    TFBoot w;
    installFakes(w, {}, FakeEchoClient::answer());
    // The lambda holds references to this function's locals, which is fine because it runs inside
    // Btn_UpdateClick below.
    w.setUpdaterLauncher([&](const QString &, const QString &, bool) {
        kt::LaunchResult r;
        r.status = kt::LaunchResult::Status(status);
        r.exitCode = exitCode;
        r.errorOutput = errorOutput;
        r.elapsedMs = kt::kUpdaterWaitMs;
        return r;
    });
    w.show();
    w.Btn_UpdateClick();
    QCOMPARE(m_env->messages.entries.size(), size_t(1));
    QCOMPARE(int(m_env->messages.entries.front().kind), kind);
    QCOMPARE(m_env->messages.last(), text.arg(QDir::toNativeSeparators(kt::updaterProgram())));
    QVERIFY(w.isVisible());
}

void TestBootWindow::serialLayoutStoresOptionsOnly()
{
    TFBoot w;
    const Fakes fakes = installFakes(w, {}, FakeEchoClient::answer());
    setLauncher(w);
    // The lister returns this list by reference to the local, so adding a port later acts like
    // plugging one in. The dialog shows it once the refresh button asks the lister again.
    QStringList ports{QStringLiteral("COM1")};
    w.setComPortLister([&ports] { return ports; });
    w.setFormType(0);
    w.show();
    QCOMPARE(ctl<QComboBox>(&w, "CB_COM_Port")->count(), 1);
    ports << QStringLiteral("COM4");
    QTest::mouseClick(ctl<QToolButton>(&w, "Btn_COM_List"), Qt::LeftButton);
    QCOMPARE(ctl<QComboBox>(&w, "CB_COM_Port")->count(), 2);
    QCOMPARE(ctl<QComboBox>(&w, "CB_COM_Port")->itemText(1), QStringLiteral("COM4"));

    ctl<QComboBox>(&w, "CB_Update_Options")->setCurrentIndex(1);
    ctl<QCheckBox>(&w, "CB_Update_Option_Read_Back")->setChecked(false);
    // In the serial layout the button stores the options and stops there: no echo request, no job
    // file, no launch, and the network address keeps its value.
    w.Btn_UpdateClick();
    QCOMPARE(Update_Option, 1);
    QCOMPARE(Update_Read_Back, false);
    QVERIFY(fakes.client->sentAt.isEmpty());
    QVERIFY(!QFileInfo::exists(kt::updateJobFile()));
    QVERIFY(m_launches.isEmpty());
    QCOMPARE(Last_IP_Address, QStringLiteral("127.0.0.1"));
}

void TestBootWindow::optionsKeptForTheRunOnly()
{
    {
        TFBoot w;
        installFakes(w, {}, FakeEchoClient::answer());
        setLauncher(w);
        w.show();
        QCOMPARE(ctl<QComboBox>(&w, "CB_Update_Options")->currentIndex(), 0);
        QVERIFY(ctl<QCheckBox>(&w, "CB_Update_Option_Read_Back")->isChecked());
        ctl<QComboBox>(&w, "CB_Update_Options")->setCurrentIndex(2);
        ctl<QCheckBox>(&w, "CB_Update_Option_Read_Back")->setChecked(false);
        w.Btn_UpdateClick();
        // Closing and showing the same window again fills the controls anew, so the values seen
        // next must come from what the update stored.
        w.reject();
        w.show();
        QCOMPARE(ctl<QComboBox>(&w, "CB_Update_Options")->currentIndex(), 2);
        QVERIFY(!ctl<QCheckBox>(&w, "CB_Update_Option_Read_Back")->isChecked());
    }
    // A new run starts from the defaults again.
    kt::resetGlobals();
    // A fresh window after the reset shows the defaults, which proves that the choice lives in the
    // globals and is not saved to disk.
    TFBoot w;
    w.show();
    QCOMPARE(ctl<QComboBox>(&w, "CB_Update_Options")->currentIndex(), 0);
    QVERIFY(ctl<QCheckBox>(&w, "CB_Update_Option_Read_Back")->isChecked());
}

void TestBootWindow::cancelDuringTheTest()
{
    TFBoot w;
    w.setEchoClient(std::make_unique<AnsweringClient>());
    // Acts as a Cancel pressed at the first pause. The client answers every request, so without
    // the cancel the test would pass and the update would run.
    w.setPingClock(std::make_unique<ActingClock>([&w] { w.reject(); }));
    setLauncher(w);
    w.show();
    // Makes the typed address differ from the stored one, so an unchanged global proves that
    // nothing was stored.
    ctl<QLineEdit>(&w, "E_IP4")->setText(QStringLiteral("9"));
    w.Btn_UpdateClick();
    QVERIFY(!w.isVisible());
    QCOMPARE(Last_IP_Address, QStringLiteral("127.0.0.1"));
    QVERIFY(!QFileInfo::exists(kt::updateJobFile()));
    QVERIFY(m_launches.isEmpty());
    // Giving up is the user's own choice, so it must not be reported as a device that was not
    // found.
    QVERIFY(m_env->messages.entries.empty());
}

void TestBootWindow::updateButtonDisabledDuringTheTest()
{
    TFBoot w;
    QList<bool> enabledDuringTest;
    int nested = 0;
    w.setEchoClient(std::make_unique<AnsweringClient>());
    w.setPingClock(std::make_unique<ActingClock>([&] {
        enabledDuringTest << ctl<QPushButton>(&w, "Btn_Update")->isEnabled();
        // A second press while the test runs starts nothing.
        if (nested++ == 0)
            w.Btn_UpdateClick();
    }));
    setLauncher(w);
    w.show();
    w.Btn_UpdateClick();
    // Two entries mean two pauses, those of a single run. A nested run would have added its own.
    QCOMPARE(enabledDuringTest, (QList<bool>{false, false}));
    QVERIFY(ctl<QPushButton>(&w, "Btn_Update")->isEnabled());
    QCOMPARE(m_launches.size(), 1);
}

void TestBootWindow::realEchoOfLoopback()
{
    kt::IcmpEchoClient probe;
    const kt::EchoReply first = probe.echo(QStringLiteral("127.0.0.1"));
    // Skips only when the system refuses the socket, which depends on the rights of the account
    // running the test. Any other failure goes on and makes the checks below fail.
    if (!first.sent && first.error.contains(QStringLiteral("refused an ICMP socket")))
        QSKIP(qPrintable(QStringLiteral("no ICMP socket here: ") + first.error));
    TFBoot w; // the system's echo client and clock
    Last_IP_Address = QStringLiteral("127.0.0.1");
    w.show();
    QCOMPARE(w.IP_Text(), QStringLiteral("127.0.0.1"));
    // Calls the connection test directly, without the button, so no job is written and no updater
    // started.
    QVERIFY(w.Send_Ping());
    QCOMPARE(w.pingResult(), 1);
}

QTEST_MAIN(TestBootWindow)
#include "test_boot_window.moc"
