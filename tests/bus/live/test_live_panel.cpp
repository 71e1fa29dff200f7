// The Bus window's live source, offscreen, over the virtual bus on
// 127.0.0.1: the source chooser, the project's bit rate beside the
// interface, monitor findings in the list, the emulator's banner and its
// one-click stop, the sender's checks and frames, "Frame for rule...", an
// unplugged bus reported without a crash, and the window's frame table and
// array following the bus (filters, a chosen frame, the emulator's own
// frames, a full table starting over).

#include "app/Windows.h"
#include "bus/gui/LivePanel.h"
#include "bus/gui/BusFrameModel.h"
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
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

using namespace kt::bus;
using kt::test::ctl;
using kt::test::TestEnv;
using kt::test::VirtualBus;

namespace
{

// Builds one record of the project's table. The row is the index plus one, so index 2 is the "row
// 3" that findings and table texts show. The list must not hold more entries than r.positions,
// since the copy below is bounded only by the list.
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
    // The fill comes before the copy, so a data byte with no listed position keeps 0xFFFF. In the
    // 29-bit rule, length 3 with positions {2}, byte 0 goes to position 2 and bytes 1 and 2 go
    // nowhere.
    r.positions.fill(0xFFFF);
    std::copy(positions.begin(), positions.end(), r.positions.begin());
    return r;
}

// Receive 100 (positions 0, 1), receive 1ABCDEF0 29-bit (position 2);
// transmit 200 on change (positions 1, 0).
std::vector<TwinRecord> rules()
{
    // The transmit rule names the receive rule's positions in reverse. After 100#0A0B the array
    // holds 0A at 0 and 0B at 1, so the predicted frame is 200#0B0A, and swapped bytes cannot pass
    // unnoticed.
    return {rule(0, false, 0x100, false, 0x00, 2, {0, 1}), rule(1, false, 0x1ABCDEF0, true, 0x00, 3, {2}),
            rule(2, true, 0x200, false, 0x03, 2, {1, 0})};
}

// Turns candump notation into a frame. A literal that does not parse aborts the whole run through
// qFatal(), so a typing error in a test is never mistaken for a failure of the panel.
CanFrame typed(const char *text)
{
    CanFrame f;
    if (live::parseFrameText(QString::fromLatin1(text), f) != live::FrameTextError::None)
        qFatal("bad frame in a test: %s", text);
    return f;
}

// Copies just the first f.length bytes, so whatever lies behind them in the fixed data array takes
// no part in a comparison. Length 0 gives an empty array.
QByteArray bytesOf(const CanFrame &f)
{
    return QByteArray(reinterpret_cast<const char *>(f.data.data()), f.length);
}

// A panel on the virtual bus with the rules above.
struct LiveSetup {
    // Declared before the panel and so destroyed after it: the panel can still close its
    // connection while the bus object exists.
    VirtualBus bus;
    LivePanel panel;
    // Must return true before any button is clicked. It starts the bus first and then fills the
    // two boxes as a user would, but opens no connection; that is left to the buttons of the
    // panel.
    bool up()
    {
        if (!bus.listen())
            return false;
        panel.setRecords(rules(), 125000);
        ctl<QComboBox>(&panel, "Cmb_Live_Plugin")->setCurrentText(QStringLiteral("virtualcan"));
        ctl<QComboBox>(&panel, "Cmb_Live_Interface")->setEditText(bus.url());
        return true;
    }
    // Sends a mouse press and release to the middle of the button. A disabled button does not
    // react to it, so a test that clicks one fails at its next check of the state.
    void click(const char *name) { QTest::mouseClick(ctl<QPushButton>(&panel, name), Qt::LeftButton); }
};

} // namespace

// Qt Test runs the private slots one by one, with sender_data() supplying the rows for sender().
// The class has no fields: each test builds its environment and its panel or window as locals, so
// one can be run alone by name.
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
    void windowTableFollowsTheBus();
    void windowTableShowsEmulatedFrames();
    void windowTableStartsOverWhenFull();
    void windowTableScrolledAwayStays();
};

// Goes from the log to the interface and back. The second click must undo what the first one
// showed and hid, while the frame table stays in place for the live source.
void TestLivePanel::sourceChooserShowsTheLivePanel()
{
    TestEnv env;
    kt::createWindows(env.home.path());
    env.openProject();
    // CAN bit rate index 5 of the list: 125 kbit/s.
    QVERIFY(env.writeFile(ParGen_File, "<Par_Gen><CAN_BAUDRATE>5</CAN_BAUDRATE></Par_Gen>"));
    // Built after the project is open and its parameter file is written, so the rate is there to
    // be read whenever the window asks for it.
    TFBus window;
    // isVisible() is true only when all parents are shown as well, so without this call the checks
    // for a visible widget below would fail.
    window.show();
    QVERIFY(!ctl<LivePanel>(&window, "LivePanel")->isVisible());
    QVERIFY(ctl<QTableView>(&window, "TV_Frames")->isVisible());
    ctl<QRadioButton>(&window, "RB_Source_Interface")->click();
    QVERIFY(ctl<LivePanel>(&window, "LivePanel")->isVisible());
    QVERIFY(ctl<QTableView>(&window, "TV_Frames")->isVisible()); // the live frames go there
    QVERIFY(ctl<QCheckBox>(&window, "CB_Live_Follow")->isVisible());
    QVERIFY(!ctl<QPushButton>(&window, "Btn_Open_Log")->isVisible());
    // The label carries the rate twice, as a plain figure and inside the command that sets up the
    // interface. Both must come from the project's index 5, that is 125000.
    const QString rate = ctl<QLabel>(&window, "Lbl_Live_BitRate")->text();
    QVERIFY2(rate.contains(QStringLiteral("125000 bit/s")), qPrintable(rate));
    QVERIFY2(rate.contains(QStringLiteral("ip link set can0 up type can bitrate 125000")), qPrintable(rate));
    ctl<QRadioButton>(&window, "RB_Source_Log")->click();
    QVERIFY(!ctl<LivePanel>(&window, "LivePanel")->isVisible());
    QVERIFY(!ctl<QCheckBox>(&window, "CB_Live_Follow")->isVisible());
    QVERIFY(ctl<QPushButton>(&window, "Btn_Open_Log")->isVisible());
    QVERIFY(env.messages.entries.empty());
}

// Feeds four frames to a monitor and expects two findings. 7AA fits no rule; 100#0102 sets
// positions 0 and 1 to 01 and 02, so 200#0201 agrees with the prediction and 200#0000 does not.
void TestLivePanel::monitorListsFindings()
{
    TestEnv env;
    LiveSetup s;
    QVERIFY(s.up());
    s.click("Btn_Live_Monitor");
    QVERIFY(s.panel.isRunning());
    QVERIFY(!s.panel.isEmulating());
    // The panel is not shown in this test, so isVisible() would be false whatever the banner's
    // state. isVisibleTo() asks whether it would appear if the panel were shown.
    QVERIFY(!ctl<QFrame>(&s.panel, "Frm_Live_Banner")->isVisibleTo(&s.panel));
    // The click only starts the connection. Frames are injected once the bus has counted the
    // client, so none is sent ahead of the panel joining.
    QVERIFY(s.bus.waitJoined(1));
    s.bus.inject(typed("7AA#01"));
    s.bus.inject(typed("100#0102"));
    s.bus.inject(typed("200#0201")); // as predicted
    s.bus.inject(typed("200#0000")); // not
    auto *list = ctl<QListWidget>(&s.panel, "Lst_Live_Findings");
    // The frames arrive through the event loop, so the list fills some time after inject()
    // returns. qWaitFor() keeps that loop running and gives up after five seconds.
    QVERIFY(QTest::qWaitFor([&] { return list->count() >= 2; }, 5000));
    QVERIFY2(list->item(0)->text().contains(QStringLiteral("unmatched: 7AA")), qPrintable(list->item(0)->text()));
    QVERIFY2(list->item(1)->text().contains(QStringLiteral("mismatch: transmit row 3 (200) sent 0000, the project "
                                                           "predicts 0201")),
             qPrintable(list->item(1)->text()));
    // The count includes the frame that agreed with its prediction and left no finding: four
    // received, two listed. It is waited for separately, so the test does not depend on the label
    // and the list changing together.
    QVERIFY(QTest::qWaitFor(
        [&] { return ctl<QLabel>(&s.panel, "Lbl_Live_Status")->text().contains(QStringLiteral("received 4")); }, 5000));
    // The list holds what clients send to the bus; injected frames are not in it, as the emulator
    // test shows by finding its answer at index 0.
    QVERIFY(s.bus.received.empty()); // a monitor never transmits
    s.click("Btn_Live_Stop");
    QVERIFY(!s.panel.isRunning());
    // Of the four frames only 100#0102 matched a receive rule and was written to the array. The
    // findings can still be read after the stop.
    QCOMPARE(s.panel.liveTwin()->findings().applied, qint64(1));
    QVERIFY(env.messages.entries.empty());
}

// The transmit rule answers a change of the array. 100#0A0B puts 0A and 0B at positions 0 and 1,
// and the emulator sends them in the order 1, 0 as 200#0B0A.
void TestLivePanel::emulatorBannerAndStop()
{
    TestEnv env;
    LiveSetup s;
    QVERIFY(s.up());
    // Needed here because the banner is checked with isVisible(), which is false for every child
    // of a hidden panel.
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
    // New values on purpose: the rule sends on change, so repeating 0A0B might bring no answer
    // even from a running emulator and would prove nothing about the stop.
    s.bus.inject(typed("100#0C0D"));
    QTest::qWait(100);
    QCOMPARE(s.bus.received.size(), size_t(1)); // stopped: nothing more sent
    QVERIFY(env.messages.entries.empty());
}

// Each row fills either the error or the frame column, never both; sender() chooses its path by
// the error. An interval of 0 means that the frame is sent once.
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
    // The highest 29-bit identifier, with no data at all: the upper limit is accepted and an empty
    // data field is a valid frame of length 0.
    QTest::newRow("29-bit, no data") << "1FFFFFFF" << true << "" << 0 << ""
                                     << "1FFFFFFF#";
    QTest::newRow("every 10 ms") << "7FF" << false << "AB" << 10 << ""
                                 << "7FF#AB";
    // 800 is one above 7FF, the first value that no longer fits 11 bits. The format comes from the
    // check box, not from the number of digits.
    QTest::newRow("11-bit too large")
        << "800" << false << "11" << 0
        << "The identifier is too large for its format (11-bit: up to 7FF, 29-bit: up to 1FFFFFFF)"
        << "";
    // Every typed digit is kept: a ninth digit is not dropped on the way in.
    QTest::newRow("29-bit, nine digits")
        << "1FFFFFFFF" << true << "11" << 0
        << "The identifier is too large for its format (11-bit: up to 7FF, 29-bit: up to 1FFFFFFF)"
        << "";
    // Nine digits again, but the value is 123 and fits 11 bits, so it is sent. The range check
    // goes by the value and not by the length of the text.
    QTest::newRow("leading zeros past eight digits") << "000000123" << false << "11" << 0 << ""
                                                     << "123#11";
    QTest::newRow("not hex") << "12G" << false << "11" << 0 << "The identifier must be hex digits"
                             << "";
    QTest::newRow("half a byte") << "123" << false << "1" << 0
                                 << "The data must be hex digits, two per byte, at most 8 bytes"
                                 << "";
    QTest::newRow("nine bytes") << "123" << false << "11 22 33 44 55 66 77 88 99" << 0
                                << "The data must be hex digits, two per byte, at most 8 bytes"
                                << "";
}

// Types the row's values into the send fields and clicks. A refused frame must give exactly one
// message and nothing on the bus; an accepted one must arrive unchanged and without any message.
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
    // Typed key by key, so that any limit of the input field applies as it does for a user;
    // setText() would bypass a validator. The row with nine digits depends on this.
    QTest::keyClicks(ctl<QLineEdit>(&s.panel, "Edt_Send_Id"), id);
    ctl<QCheckBox>(&s.panel, "Chk_Send_Extended")->setChecked(extended);
    QTest::keyClicks(ctl<QLineEdit>(&s.panel, "Edt_Send_Data"), data);
    ctl<QSpinBox>(&s.panel, "Spn_Send_Every")->setValue(everyMs);
    s.click("Btn_Send");
    if (!error.isEmpty()) {
        QCOMPARE(env.messages.texts(), QStringList{error});
        // That nothing is sent cannot be waited for as an event, so the test gives a wrong frame
        // 50 ms to turn up before it looks.
        QTest::qWait(50);
        QVERIFY(s.bus.received.empty());
        return;
    }
    // Three frames show that a repeated send really repeats. There may be more by the time the
    // button is clicked, so the exact number is not compared in that case.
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
    // The number of digits gives the expected format: three for 11-bit as in 123#11, eight for
    // 29-bit as in 1FFFFFFF#. Every frame received is compared, so a repeated send may not vary.
    const CanFrame expected = typed(qPrintable(frame));
    for (const CanFrame &f : s.bus.received) {
        QCOMPARE(f.id, expected.id);
        QCOMPARE(f.extended, expected.extended);
        QCOMPARE(bytesOf(f), bytesOf(expected));
    }
    QVERIFY(env.messages.entries.empty());
}

// fillForRule() takes the record's index and not its row: 1 is the 29-bit rule. The data becomes
// one zero byte for each byte of the rule's length.
void TestLivePanel::frameForRule()
{
    TestEnv env;
    LiveSetup s;
    QVERIFY(s.up());
    s.panel.fillForRule(1);
    QCOMPARE(ctl<QLineEdit>(&s.panel, "Edt_Send_Id")->text(), QStringLiteral("1ABCDEF0"));
    QVERIFY(ctl<QCheckBox>(&s.panel, "Chk_Send_Extended")->isChecked());
    QCOMPARE(ctl<QLineEdit>(&s.panel, "Edt_Send_Data")->text(), QStringLiteral("00 00 00"));
    // The second call goes from a longer 29-bit rule to a shorter 11-bit one, so a tick or a third
    // data byte left over from the first call would show.
    s.panel.fillForRule(0);
    QCOMPARE(ctl<QLineEdit>(&s.panel, "Edt_Send_Id")->text(), QStringLiteral("100"));
    QVERIFY(!ctl<QCheckBox>(&s.panel, "Chk_Send_Extended")->isChecked());
    QCOMPARE(ctl<QLineEdit>(&s.panel, "Edt_Send_Data")->text(), QStringLiteral("00 00"));
}

// Closes the bus under a running monitor. The loss must give one message that names the interface,
// end the run and leave both Reconnect and Monitor usable.
void TestLivePanel::unpluggedBusIsReported()
{
    TestEnv env;
    LiveSetup s;
    QVERIFY(s.up());
    // Kept before the bus is closed, so the message is compared with the address that was in use.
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

namespace
{

// The Bus window on the virtual bus, its source an interface, with the
// rules above.
struct LiveWindow {
    // The order of these fields matters: they are destroyed from the last to the first, so the
    // window goes while the bus and the environment still exist.
    TestEnv env;
    VirtualBus bus;
    // Held by pointer because it can only be made inside up(), after createWindows() and
    // openProject(). Until up() succeeds it may be null, and the other methods must not be called.
    std::unique_ptr<TFBus> window;
    bool up()
    {
        kt::createWindows(env.home.path());
        env.openProject();
        if (!bus.listen())
            return false;
        window = std::make_unique<TFBus>();
        window->show();
        ctl<QRadioButton>(window.get(), "RB_Source_Interface")->click();
        // The rules are handed straight to the panel; the opened project is not what supplies them
        // here.
        window->livePanel()->setRecords(rules(), 125000);
        ctl<QComboBox>(window.get(), "Cmb_Live_Plugin")->setCurrentText(QStringLiteral("virtualcan"));
        ctl<QComboBox>(window.get(), "Cmb_Live_Interface")->setEditText(bus.url());
        return true;
    }
    void click(const char *name) { QTest::mouseClick(ctl<QPushButton>(window.get(), name), Qt::LeftButton); }
    BusFrameModel *model() const { return window->frameModel(); }
    // Waits for at least n rows, which a surplus row also satisfies. Where the exact number
    // matters the tests compare rowCount() afterwards.
    bool waitRows(int n) { return QTest::qWaitFor([&] { return model()->rowCount() >= n; }, 5000); }
    // A row's identifier, data and "what happened" as the table shows them.
    QString rowText(int row) const
    {
        // A table row is not a frame number once a filter is on: with problems only, row 0 is
        // frame 1. The texts are asked for by frame, so the row has to be translated first.
        const int f = model()->frameAt(row);
        return model()->idText(f) + u'|' + model()->dataText(f) + u'|' + model()->fateText(f);
    }
    const kt::ArrayValuesPicture &array() const
    {
        return ctl<kt::bus::ArrayCanvas>(window.get(), "P_Array")->picture();
    }
};

} // namespace

// One long run over frames 0 to 7, each step building on the last: follow the bus, stay on a
// chosen frame, follow again, then filter. The frame numbers checked below count every frame since
// the start.
void TestLivePanel::windowTableFollowsTheBus()
{
    LiveWindow w;
    QVERIFY(w.up());
    w.click("Btn_Live_Monitor");
    QVERIFY(w.window->livePanel()->isRunning());
    QVERIFY(w.bus.waitJoined(1));
    w.bus.inject(typed("100#0A0B"));
    w.bus.inject(typed("7AA#01"));
    w.bus.inject(typed("1ABCDEF0#C1C2C3"));
    w.bus.inject(typed("200#0B0A")); // the converter's frame, as predicted
    QVERIFY(w.waitRows(4));
    QCOMPARE(w.model()->rowCount(), 4);
    QCOMPARE(w.rowText(0), QStringLiteral("100|0A 0B|receive row 1"));
    QCOMPARE(w.rowText(1), QStringLiteral("7AA|01|unmatched"));
    QCOMPARE(w.rowText(2), QStringLiteral("1ABCDEF0|C1 C2 C3|receive row 2"));
    QCOMPARE(w.rowText(3), QStringLiteral("200|0B 0A|observed: transmit row 3"));
    // Following: nothing chosen, the array is the live one.
    auto *view = ctl<QTableView>(w.window.get(), "TV_Frames");
    QVERIFY(w.window->isFollowing());
    QVERIFY(!view->selectionModel()->hasSelection());
    QTRY_COMPARE(w.window->shownFrame(), 3); // the array follows the table
    // Only receive frames write to the array. 100#0A0B fills positions 0 and 1, the 29-bit frame
    // puts its first byte C1 at 2, and 7AA and 200 change nothing.
    QCOMPARE(int(w.array().values[0]), 0x0A);
    QCOMPARE(int(w.array().values[1]), 0x0B);
    QCOMPARE(int(w.array().values[2]), 0xC1);
    // C2 and C3 have no position in the rule and are dropped, so position 3 is still marked as not
    // written.
    QVERIFY(w.array().written[2] && !w.array().written[3]);

    // A frame chosen: the table and the array stay on it while frames come.
    view->selectRow(0);
    // Choosing a row is enough to end following; the check box need not be touched.
    QVERIFY(!w.window->isFollowing());
    w.bus.inject(typed("100#1112"));
    QVERIFY(w.waitRows(5));
    QCOMPARE(w.rowText(4), QStringLiteral("100|11 12|receive row 1"));
    QCOMPARE(w.window->shownFrame(), 0);
    QCOMPARE(int(w.array().values[0]), 0x0A);
    QCOMPARE(int(w.array().values[2]), 0x00); // frame 1 came before the 29-bit one
    // Following again: the newest array.
    ctl<QCheckBox>(w.window.get(), "CB_Live_Follow")->click();
    QVERIFY(w.window->isFollowing());
    // Five frames have come, so the newest is number 4. Its array has the new 11 and 12, and still
    // C1 from frame 2, because values stay until they are written again.
    QCOMPARE(w.window->shownFrame(), 4);
    QCOMPARE(int(w.array().values[0]), 0x11);
    QCOMPARE(int(w.array().values[1]), 0x12);
    QCOMPARE(int(w.array().values[2]), 0xC1);

    // The problems filter holds for frames still to come.
    ctl<QCheckBox>(w.window.get(), "CB_Problems_Only")->click();
    // Of the five frames only 7AA is a problem, so the table shrinks to one row while the store
    // keeps them all.
    QCOMPARE(w.model()->rowCount(), 1);
    QCOMPARE(w.rowText(0), QStringLiteral("7AA|01|unmatched"));
    w.bus.inject(typed("100#2122"));
    w.bus.inject(typed("123#33"));
    w.bus.inject(typed("200#0000")); // not as predicted
    // Five old frames and three new ones make 8 in the store, of which 7AA, 123 and the second 200
    // pass the filter. After 100#2122 the prediction for 200 is 2221, so 0000 differs.
    QVERIFY(QTest::qWaitFor([&] { return w.window->liveStore().size() == 8 && w.model()->rowCount() == 3; }, 5000));
    QCOMPARE(w.rowText(1), QStringLiteral("123|33|unmatched"));
    QCOMPARE(w.rowText(2), QStringLiteral("200|00 00|observed: transmit row 3, data differ from the prediction"));
    // The array is still the live one, past the frames the filter hides.
    QTRY_COMPARE(w.window->shownFrame(), 7); // the array follows the table
    QCOMPARE(int(w.array().values[0]), 0x21);
    QCOMPARE(int(w.array().values[1]), 0x22);
    w.click("Btn_Live_Stop");
    QVERIFY(w.env.messages.entries.empty());
}

// The emulator's own answer must show up in the table next to the frame that caused it, marked
// "sent" where a monitor would say "observed".
void TestLivePanel::windowTableShowsEmulatedFrames()
{
    LiveWindow w;
    QVERIFY(w.up());
    w.click("Btn_Live_Emulate");
    QVERIFY(w.bus.waitJoined(1));
    w.bus.inject(typed("100#0A0B"));
    QVERIFY(w.bus.waitReceived(1));
    QVERIFY(w.waitRows(2));
    QCOMPARE(w.model()->rowCount(), 2);
    QCOMPARE(w.rowText(0), QStringLiteral("100|0A 0B|receive row 1"));
    QCOMPARE(w.rowText(1), QStringLiteral("200|0B 0A|sent: transmit row 3"));
    // The transmit rule's filter shows what the computer sent for it.
    auto *rule = ctl<QComboBox>(w.window.get(), "CB_Filter_Rule");
    // The filter entry is found by its data, 200003 here, and not by its text. The check for above
    // 0 rejects both findData()'s -1 for no match and the first entry.
    const int at = rule->findData(2 * 100000 + 3);
    QVERIFY(at > 0);
    rule->setCurrentIndex(at);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the user, so the
    // test emits it to act as that choice.
    emit rule->activated(at);
    QCOMPARE(w.model()->rowCount(), 1);
    QCOMPARE(w.rowText(0), QStringLiteral("200|0B 0A|sent: transmit row 3"));
    w.click("Btn_Live_Stop");
    QVERIFY(w.env.messages.entries.empty());
}

// With a limit of 2 the third frame does not fit: the two before it leave and the table begins
// again with that frame as row 0. The session still counts it as frame 3, two dropped plus one.
void TestLivePanel::windowTableStartsOverWhenFull()
{
    LiveWindow w;
    QVERIFY(w.up());
    // Set before the monitor starts, so the limit holds from the first frame on.
    w.window->setLiveLimit(2);
    w.click("Btn_Live_Monitor");
    QVERIFY(w.bus.waitJoined(1));
    auto *note = ctl<QLabel>(w.window.get(), "L_Live_Note");
    QVERIFY(!note->isVisible());
    w.bus.inject(typed("100#0A0B"));
    w.bus.inject(typed("1ABCDEF0#C1"));
    w.bus.inject(typed("100#0C0D"));
    QVERIFY(QTest::qWaitFor([&] { return w.window->liveDropped() == 2 && w.model()->rowCount() == 1; }, 5000));
    QCOMPARE(w.rowText(0), QStringLiteral("100|0C 0D|receive row 1"));
    // The array goes on from where it was: the 29-bit frame's byte stays.
    QTRY_COMPARE(w.window->shownFrame(), 0);
    QCOMPARE(int(w.array().values[0]), 0x0C);
    QCOMPARE(int(w.array().values[1]), 0x0D);
    // C1 came with the second frame, which is no longer in the table. Starting over empties the
    // frames and not the array built from them.
    QCOMPARE(int(w.array().values[2]), 0xC1);
    QVERIFY(w.array().written[2]);
    QVERIFY(note->isVisible());
    // Numbered in the session, the frames that left counted.
    QCOMPARE(ctl<QLabel>(w.window.get(), "L_Frame")->text(), QStringLiteral("Frame 3 of 3, time %1 s").arg(
                 QString::number(double(w.window->liveStore().time(0)) / 1e6, 'f', 6)));
    QVERIFY2(note->text().contains(QStringLiteral("at most 2 frames")) &&
                 note->text().contains(QStringLiteral("2 earlier frames left it")),
             qPrintable(note->text()));
    // The counters count every frame.
    w.click("Btn_Live_Stop");
    // All three frames matched a receive rule, and the count is taken from the twin and not from
    // the table, so the two that left it are included.
    QCOMPARE(w.window->livePanel()->liveTwin()->findings().applied, qint64(3));
    QVERIFY(w.env.messages.entries.empty());
}

// Scrolling and choosing are separate: a user who scrolls up keeps the table still, but the array
// goes on showing the newest frame as long as no row is chosen.
void TestLivePanel::windowTableScrolledAwayStays()
{
    LiveWindow w;
    QVERIFY(w.up());
    w.click("Btn_Live_Monitor");
    QVERIFY(w.bus.waitJoined(1));
    // Enough rows to overflow the view, so that there is something to scroll. 7AA matches no rule,
    // so none of them writes to the array.
    for (int k = 0; k < 80; ++k)
        w.bus.inject(typed("7AA#01"));
    QVERIFY(w.waitRows(80));
    auto *bar = ctl<QTableView>(w.window.get(), "TV_Frames")->verticalScrollBar();
    // The range of the scroll bar is updated by a later layout, hence the retry. A maximum of 0
    // would mean that all rows fit and the test could not scroll.
    QTRY_VERIFY(bar->maximum() > 0 && bar->value() == bar->maximum());
    // A page up by the user: the table stays where it was put.
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    // triggerAction() acts like a click in the bar and also emits actionTriggered(), which a plain
    // setValue() would not do.
    QVERIFY(!w.window->isFollowing());
    const int at = bar->value();
    QVERIFY(at < bar->maximum());
    w.bus.inject(typed("100#0102"));
    QVERIFY(w.waitRows(81));
    QTest::qWait(150); // two batches
    QCOMPARE(bar->value(), at);
    // Nothing chosen: the array is still the live one.
    QCOMPARE(w.window->shownFrame(), 80);
    // Frames 0 to 79 wrote nothing; 100#0102 is frame 80 and puts 01 at position 0, although its
    // row lies below the visible part.
    QCOMPARE(int(w.array().values[0]), 0x01);
    // Back at the end, nothing chosen: it follows again.
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    QVERIFY(w.window->isFollowing());
    w.bus.inject(typed("100#0304"));
    QTRY_COMPARE(w.window->shownFrame(), 81);
    QCOMPARE(int(w.array().values[0]), 0x03);
    // Following means the table too: the new row makes the maximum grow, and the bar has to move
    // on to it.
    QTRY_COMPARE(bar->value(), bar->maximum());
    w.click("Btn_Live_Stop");
    QVERIFY(w.env.messages.entries.empty());
}

// Creates a QApplication, which widgets need before the first one is made. The moc include has to
// stay below it because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestLivePanel)
#include "test_live_panel.moc"
