// The Bus window's live source, offscreen, over the virtual bus on
// 127.0.0.1: the source chooser, the project's bit rate beside the
// interface, monitor findings in the list, the emulator's banner and its
// one-click stop, the sender's checks and frames, "Frame for rule...", and
// an unplugged bus reported without a crash.

#include "app/Windows.h"
#include "bus/gui/LivePanel.h"
#include "bus/gui/UBus.h"
#include "bus/live/FrameText.h"
#include "bus/live/LiveTwin.h"
#include "bus/live/VirtualBus.h"
#include "common/Controls.h"
#include "common/TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

using namespace kt::bus;
using kt::test::ctl;
using kt::test::TestEnv;
using kt::test::VirtualBus;

namespace
{

TwinRecord rule(int index, bool transmit, quint32 id, bool extended, quint8 flags, quint8 length,
                std::initializer_list<quint16> positions)
{
    TwinRecord r;
    r.record = index;
    r.row = index + 1;
    r.transmit = transmit;
    r.id = id;
    r.extended = extended;
    r.flags = flags;
    r.length = length;
    r.positions.fill(0xFFFF);
    std::copy(positions.begin(), positions.end(), r.positions.begin());
    return r;
}

// Receive 100 (positions 0, 1), receive 1ABCDEF0 29-bit (position 2);
// transmit 200 on change (positions 1, 0).
std::vector<TwinRecord> rules()
{
    return {rule(0, false, 0x100, false, 0x00, 2, {0, 1}), rule(1, false, 0x1ABCDEF0, true, 0x00, 3, {2}),
            rule(2, true, 0x200, false, 0x03, 2, {1, 0})};
}

CanFrame typed(const char *text)
{
    CanFrame f;
    if (live::parseFrameText(QString::fromLatin1(text), f) != live::FrameTextError::None)
        qFatal("bad frame in a test: %s", text);
    return f;
}

QByteArray bytesOf(const CanFrame &f)
{
    return QByteArray(reinterpret_cast<const char *>(f.data.data()), f.length);
}

// A panel on the virtual bus with the rules above.
struct LiveSetup {
    VirtualBus bus;
    LivePanel panel;
    bool up()
    {
        if (!bus.listen())
            return false;
        panel.setRecords(rules(), 125000);
        ctl<QComboBox>(&panel, "Cmb_Live_Plugin")->setCurrentText(QStringLiteral("virtualcan"));
        ctl<QComboBox>(&panel, "Cmb_Live_Interface")->setEditText(bus.url());
        return true;
    }
    void click(const char *name) { QTest::mouseClick(ctl<QPushButton>(&panel, name), Qt::LeftButton); }
};

} // namespace

class TestLivePanel : public QObject
{
    Q_OBJECT
private slots:
    void sourceChooserShowsTheLivePanel();
    void monitorListsFindings();
    void emulatorBannerAndStop();
    void sender_data();
    void sender();
    void frameForRule();
    void unpluggedBusIsReported();
};

void TestLivePanel::sourceChooserShowsTheLivePanel()
{
    TestEnv env;
    kt::createWindows(env.home.path());
    env.openProject();
    // CAN bit rate index 5 of the list: 125 kbit/s.
    QVERIFY(env.writeFile(ParGen_File, "<Par_Gen><CAN_BAUDRATE>5</CAN_BAUDRATE></Par_Gen>"));
    TFBus window;
    window.show();
    QVERIFY(!ctl<LivePanel>(&window, "LivePanel")->isVisible());
    QVERIFY(ctl<QTableView>(&window, "TV_Frames")->isVisible());
    ctl<QRadioButton>(&window, "RB_Source_Interface")->click();
    QVERIFY(ctl<LivePanel>(&window, "LivePanel")->isVisible());
    QVERIFY(!ctl<QTableView>(&window, "TV_Frames")->isVisible());
    QVERIFY(!ctl<QPushButton>(&window, "Btn_Open_Log")->isVisible());
    const QString rate = ctl<QLabel>(&window, "Lbl_Live_BitRate")->text();
    QVERIFY2(rate.contains(QStringLiteral("125000 bit/s")), qPrintable(rate));
    QVERIFY2(rate.contains(QStringLiteral("ip link set can0 up type can bitrate 125000")), qPrintable(rate));
    ctl<QRadioButton>(&window, "RB_Source_Log")->click();
    QVERIFY(!ctl<LivePanel>(&window, "LivePanel")->isVisible());
    QVERIFY(ctl<QPushButton>(&window, "Btn_Open_Log")->isVisible());
    QVERIFY(env.messages.entries.empty());
}

void TestLivePanel::monitorListsFindings()
{
    TestEnv env;
    LiveSetup s;
    QVERIFY(s.up());
    s.click("Btn_Live_Monitor");
    QVERIFY(s.panel.isRunning());
    QVERIFY(!s.panel.isEmulating());
    QVERIFY(!ctl<QFrame>(&s.panel, "Frm_Live_Banner")->isVisibleTo(&s.panel));
    QVERIFY(s.bus.waitJoined(1));
    s.bus.inject(typed("7AA#01"));
    s.bus.inject(typed("100#0102"));
    s.bus.inject(typed("200#0201")); // as predicted
    s.bus.inject(typed("200#0000")); // not
    auto *list = ctl<QListWidget>(&s.panel, "Lst_Live_Findings");
    QVERIFY(QTest::qWaitFor([&] { return list->count() >= 2; }, 5000));
    QVERIFY2(list->item(0)->text().contains(QStringLiteral("unmatched: 7AA")), qPrintable(list->item(0)->text()));
    QVERIFY2(list->item(1)->text().contains(QStringLiteral("mismatch: transmit row 3 (200) sent 0000, the project "
                                                           "predicts 0201")),
             qPrintable(list->item(1)->text()));
    QVERIFY(QTest::qWaitFor(
        [&] { return ctl<QLabel>(&s.panel, "Lbl_Live_Status")->text().contains(QStringLiteral("received 4")); }, 5000));
    QVERIFY(s.bus.received.empty()); // a monitor never transmits
    s.click("Btn_Live_Stop");
    QVERIFY(!s.panel.isRunning());
    QCOMPARE(s.panel.liveTwin()->findings().applied, qint64(1));
    QVERIFY(env.messages.entries.empty());
}

void TestLivePanel::emulatorBannerAndStop()
{
    TestEnv env;
    LiveSetup s;
    QVERIFY(s.up());
    s.panel.show();
    s.click("Btn_Live_Emulate");
    QVERIFY(s.panel.isEmulating());
    QVERIFY(ctl<QFrame>(&s.panel, "Frm_Live_Banner")->isVisible());
    QVERIFY(s.bus.waitJoined(1));
    s.bus.inject(typed("100#0A0B"));
    QVERIFY(s.bus.waitReceived(1));
    QCOMPARE(s.bus.received[0].id, 0x200u);
    QCOMPARE(bytesOf(s.bus.received[0]), QByteArray::fromHex("0B0A"));
    s.click("Btn_Live_BannerStop");
    QVERIFY(!s.panel.isRunning());
    QVERIFY(!ctl<QFrame>(&s.panel, "Frm_Live_Banner")->isVisible());
    s.bus.inject(typed("100#0C0D"));
    QTest::qWait(100);
    QCOMPARE(s.bus.received.size(), size_t(1)); // stopped: nothing more sent
    QVERIFY(env.messages.entries.empty());
}

void TestLivePanel::sender_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("extended");
    QTest::addColumn<QString>("data");
    QTest::addColumn<int>("everyMs");
    QTest::addColumn<QString>("error"); // "" when the frame goes out
    QTest::addColumn<QString>("frame"); // what arrives, in candump notation
    QTest::newRow("11-bit once") << "123" << false << "11 22" << 0 << ""
                                 << "123#1122";
    QTest::newRow("29-bit, no data") << "1FFFFFFF" << true << "" << 0 << ""
                                     << "1FFFFFFF#";
    QTest::newRow("every 10 ms") << "7FF" << false << "AB" << 10 << ""
                                 << "7FF#AB";
    QTest::newRow("11-bit too large")
        << "800" << false << "11" << 0
        << "The identifier is too large for its format (11-bit: up to 7FF, 29-bit: up to 1FFFFFFF)"
        << "";
    QTest::newRow("not hex") << "12G" << false << "11" << 0 << "The identifier must be hex digits"
                             << "";
    QTest::newRow("half a byte") << "123" << false << "1" << 0
                                 << "The data must be hex digits, two per byte, at most 8 bytes"
                                 << "";
    QTest::newRow("nine bytes") << "123" << false << "11 22 33 44 55 66 77 88 99" << 0
                                << "The data must be hex digits, two per byte, at most 8 bytes"
                                << "";
}

void TestLivePanel::sender()
{
    QFETCH(QString, id);
    QFETCH(bool, extended);
    QFETCH(QString, data);
    QFETCH(int, everyMs);
    QFETCH(QString, error);
    QFETCH(QString, frame);
    TestEnv env;
    LiveSetup s;
    QVERIFY(s.up());
    QTest::keyClicks(ctl<QLineEdit>(&s.panel, "Edt_Send_Id"), id);
    ctl<QCheckBox>(&s.panel, "Chk_Send_Extended")->setChecked(extended);
    QTest::keyClicks(ctl<QLineEdit>(&s.panel, "Edt_Send_Data"), data);
    ctl<QSpinBox>(&s.panel, "Spn_Send_Every")->setValue(everyMs);
    s.click("Btn_Send");
    if (!error.isEmpty()) {
        QCOMPARE(env.messages.texts(), QStringList{error});
        QTest::qWait(50);
        QVERIFY(s.bus.received.empty());
        return;
    }
    const size_t want = everyMs > 0 ? 3 : 1;
    QVERIFY(s.bus.waitReceived(want));
    if (everyMs > 0) {
        QVERIFY(ctl<QPushButton>(&s.panel, "Btn_Send_Stop")->isEnabled());
        s.click("Btn_Send_Stop");
        QVERIFY(!ctl<QPushButton>(&s.panel, "Btn_Send_Stop")->isEnabled());
        QTest::qWait(100); // what was on its way arrives
        const size_t stoppedAt = s.bus.received.size();
        QTest::qWait(100);
        QCOMPARE(s.bus.received.size(), stoppedAt); // nothing more is sent
    } else {
        QTest::qWait(50);
        QCOMPARE(s.bus.received.size(), size_t(1));
    }
    const CanFrame expected = typed(qPrintable(frame));
    for (const CanFrame &f : s.bus.received) {
        QCOMPARE(f.id, expected.id);
        QCOMPARE(f.extended, expected.extended);
        QCOMPARE(bytesOf(f), bytesOf(expected));
    }
    QVERIFY(env.messages.entries.empty());
}

void TestLivePanel::frameForRule()
{
    TestEnv env;
    LiveSetup s;
    QVERIFY(s.up());
    s.panel.fillForRule(1);
    QCOMPARE(ctl<QLineEdit>(&s.panel, "Edt_Send_Id")->text(), QStringLiteral("1ABCDEF0"));
    QVERIFY(ctl<QCheckBox>(&s.panel, "Chk_Send_Extended")->isChecked());
    QCOMPARE(ctl<QLineEdit>(&s.panel, "Edt_Send_Data")->text(), QStringLiteral("00 00 00"));
    s.panel.fillForRule(0);
    QCOMPARE(ctl<QLineEdit>(&s.panel, "Edt_Send_Id")->text(), QStringLiteral("100"));
    QVERIFY(!ctl<QCheckBox>(&s.panel, "Chk_Send_Extended")->isChecked());
    QCOMPARE(ctl<QLineEdit>(&s.panel, "Edt_Send_Data")->text(), QStringLiteral("00 00"));
}

void TestLivePanel::unpluggedBusIsReported()
{
    TestEnv env;
    LiveSetup s;
    QVERIFY(s.up());
    const QString url = s.bus.url();
    s.click("Btn_Live_Monitor");
    QVERIFY(s.bus.waitJoined(1));
    s.bus.closeAll();
    QVERIFY(QTest::qWaitFor([&] { return !env.messages.entries.empty(); }, 5000));
    QCOMPARE(env.messages.entries.size(), size_t(1));
    QVERIFY2(env.messages.entries[0].text.contains(QStringLiteral("The CAN interface %1 was lost").arg(url)),
             qPrintable(env.messages.entries[0].text));
    QVERIFY(!s.panel.isRunning());
    QVERIFY(ctl<QPushButton>(&s.panel, "Btn_Live_Reconnect")->isEnabled());
    QVERIFY(ctl<QPushButton>(&s.panel, "Btn_Live_Monitor")->isEnabled());
}

QTEST_MAIN(TestLivePanel)
#include "test_live_panel.moc"
