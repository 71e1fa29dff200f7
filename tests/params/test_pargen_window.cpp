// The communication parameters dialog: group layout figures, collapse and
// expand, the key filter, the change mark and leaving with or without
// changes, OK and its failures.
#include "params/gui/UParGen.h"

#include "common/DiskFull.h"
#include "common/TestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using kt::test::TestEnv;

namespace
{

// Serves both as a file to load and as the exact bytes okWritesFieldsAsTyped expects OK to write,
// so a change to a value, the element order or the trailing version comment affects both
// directions. IP4 holds $0A to show that this notation passes the 0 to 255 check and is saved as
// typed instead of being turned into 10. The gateway octets 300 and ab would be refused if
// MTCPs_EN_GAT were 1.
const QByteArray kSaved =
    "<Par_Gen>"
    "<MTCPs_IP1>10</MTCPs_IP1><MTCPs_IP2>0</MTCPs_IP2><MTCPs_IP3>0</MTCPs_IP3><MTCPs_IP4>$0A</MTCPs_IP4>"
    "<MTCPs_SUB1>255</MTCPs_SUB1><MTCPs_SUB2>255</MTCPs_SUB2><MTCPs_SUB3>0</MTCPs_SUB3><MTCPs_SUB4>0</MTCPs_SUB4>"
    "<MTCPs_EN_GAT>0</MTCPs_EN_GAT>"
    "<MTCPs_GAT1>300</MTCPs_GAT1><MTCPs_GAT2>ab</MTCPs_GAT2><MTCPs_GAT3>0</MTCPs_GAT3><MTCPs_GAT4>1</MTCPs_GAT4>"
    "<CAN_BAUDRATE>5</CAN_BAUDRATE>"
    "<DALI_CONSOLE_PORT>502</DALI_CONSOLE_PORT>"
    "<DALI_DISABLE_SCAN>1</DALI_DISABLE_SCAN>"
    "<DALI_ENABLE_DALI_2>0</DALI_ENABLE_DALI_2>"
    "</Par_Gen><!--SW_VERSION = 1.000-->";

// Vertical extent of a widget in its parent's coordinates. The bottom is the first pixel row below
// the widget, one more than QRect::bottom() would give, so the gap between two groups is simply
// the next top minus this bottom.
struct Span {
    int top, bottom;
};
Span span(const QWidget *w)
{
    return {w->y(), w->y() + w->height()};
}

// Clicks a check box on its indicator, as a user does.
void clickCheck(QCheckBox *c)
{
    // Without a point QTest clicks the centre of the widget, which in a wide check box can lie to
    // the right of its label, where QCheckBox ignores the click. Six pixels from the left edge
    // lands on the indicator whatever the length of the text.
    QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(6, c->height() / 2));
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with a _data partner once per row. Every
// test creates its own TestEnv before its TFParGen, so the window is destroyed first and the
// environment outlives it. Messages the dialog raises are read back from env.messages.
class TestParGenWindow : public QObject
{
    Q_OBJECT
private slots:
    // Pixel figures of the layout; groups: C = CAN, D = DALI, E = Ethernet.
    void layout_data()
    {
        QTest::addColumn<QString>("collapsed");
        QTest::addColumn<QList<int>>("spans"); // top/bottom of CAN, DALI, Ethernet
        QTest::addColumn<int>("buttonsTop");
        QTest::addColumn<int>("clientHeight");
        // The figures follow from fixed sizes: expanded heights are 58, 124 and 190, a collapsed
        // group is 26 high, groups are 6 apart, the buttons sit 13 below the last group and the
        // window ends 41 below the buttons' top. With DALI collapsed, Ethernet moves up by 124 -
        // 26 = 98, from 264 to 166, and so do the buttons (467 to 369) and the window height (508
        // to 410). When one of these sizes changes, all rows have to be worked out again.
        QTest::newRow("all expanded") << "" << QList<int>{70, 128, 134, 258, 264, 454} << 467 << 508;
        QTest::newRow("all collapsed") << "CDE" << QList<int>{70, 96, 102, 128, 134, 160} << 173 << 214;
        QTest::newRow("DALI collapsed") << "D" << QList<int>{70, 128, 134, 160, 166, 356} << 369 << 410;
        QTest::newRow("CAN collapsed") << "C" << QList<int>{70, 96, 102, 226, 232, 422} << 435 << 476;
        QTest::newRow("Ethernet collapsed") << "E" << QList<int>{70, 128, 134, 258, 264, 290} << 303 << 344;
    }
    void layout()
    {
        QFETCH(QString, collapsed);
        QFETCH(QList<int>, spans);
        TestEnv env;
        env.openProject();
        TFParGen w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The letters are independent flags, so a row can collapse several groups. They are
        // clicked from the top group down, each click moving the groups below it before the next
        // one is made.
        if (collapsed.contains(u'C'))
            QTest::mouseClick(w.findChild<QToolButton *>("Btn_CAN_Collapse"), Qt::LeftButton);
        if (collapsed.contains(u'D'))
            QTest::mouseClick(w.findChild<QToolButton *>("Btn_DALI_Collapse"), Qt::LeftButton);
        if (collapsed.contains(u'E'))
            QTest::mouseClick(w.findChild<QToolButton *>("Btn_Modbus_TCP_Slave_Collapse"), Qt::LeftButton);
        const Span c = span(w.findChild<QGroupBox *>("GB_CAN"));
        const Span d = span(w.findChild<QGroupBox *>("GB_DALI"));
        const Span e = span(w.findChild<QGroupBox *>("GB_Modbus_TCP_Slave"));
        // The extra parentheses keep the preprocessor from taking the commas inside the braces as
        // separators of macro arguments.
        QCOMPARE((QList<int>{c.top, c.bottom, d.top, d.bottom, e.top, e.bottom}), spans);
        QTEST(w.findChild<QPushButton *>("Btn_OK")->y(), "buttonsTop");
        QTEST(w.findChild<QPushButton *>("Btn_Cancel")->y(), "buttonsTop");
        // Only vertical positions depend on what is collapsed. The horizontal ones are the same
        // for every row, so they are written here and have no data column; the width of 312 is a
        // group's 296 plus a margin of 8 on each side.
        QCOMPARE(w.findChild<QPushButton *>("Btn_OK")->x(), 71);
        QCOMPARE(w.findChild<QPushButton *>("Btn_Cancel")->x(), 192);
        QTEST(w.height(), "clientHeight");
        QCOMPARE(w.width(), 312);
        for (QGroupBox *g : w.findChildren<QGroupBox *>()) {
            QCOMPARE(g->x(), 8);
            QCOMPARE(g->width(), 296);
        }
        // Collapsing alone is no change.
        QVERIFY(!w.isChanged());
    }

    void collapseAndExpandSwapButtons()
    {
        TestEnv env;
        env.openProject();
        TFParGen w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *collapse = w.findChild<QToolButton *>("Btn_DALI_Collapse");
        auto *expand = w.findChild<QToolButton *>("Btn_DALI_Expande");
        // isVisible() is true only while the window itself is shown too, so these checks have to
        // come after the wait for exposure.
        QVERIFY(collapse->isVisible());
        QVERIFY(!expand->isVisible());
        // Both buttons take the same rectangle inside the group and exactly one of them shows at a
        // time, so the user can collapse and expand again without moving the mouse.
        QCOMPARE(collapse->geometry(), QRect(280, 10, 11, 11));
        QTest::mouseClick(collapse, Qt::LeftButton);
        QVERIFY(!w.groupExpanded(QStringLiteral("GB_DALI")));
        QVERIFY(!collapse->isVisible());
        QVERIFY(expand->isVisible());
        QCOMPARE(expand->geometry(), QRect(280, 10, 11, 11));
        QVERIFY(!w.findChild<QLineEdit *>("E_DALI_Console_Port")->isVisible());
        QVERIFY(!w.findChild<QLabel *>("L_DALI_Console_Port")->isVisible());
        QTest::mouseClick(expand, Qt::LeftButton);
        QVERIFY(w.groupExpanded(QStringLiteral("GB_DALI")));
        QVERIFY(collapse->isVisible());
        QVERIFY(!expand->isVisible());
        QVERIFY(w.findChild<QLineEdit *>("E_DALI_Console_Port")->isVisible());
        // Expanding must give back exactly the heights of the "all expanded" layout row: 258 - 134
        // = 124 for the group and 508 for the window. An error in the restored size would
        // otherwise add up with each toggle.
        QCOMPARE(w.findChild<QGroupBox *>("GB_DALI")->height(), 124);
        QCOMPARE(w.height(), 508);
        QVERIFY(!w.isChanged());
    }

    // The fields of a collapsed group are cut off by its frame: the one that
    // had the focus gives it up, Tab passes them by, and typing reaches none.
    void collapsedGroupTakesNoKeys_data()
    {
        QTest::addColumn<QString>("collapse");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("field"); // cut off, and focused before
        QTest::newRow("Ethernet, address") << "Btn_Modbus_TCP_Slave_Collapse"
                                           << "GB_Modbus_TCP_Slave"
                                           << "E_IP2";
        QTest::newRow("Ethernet, gateway switch") << "Btn_Modbus_TCP_Slave_Collapse"
                                                  << "GB_Modbus_TCP_Slave"
                                                  << "CB_ModTCPs_EN_GAT";
        QTest::newRow("DALI, scan switch") << "Btn_DALI_Collapse"
                                           << "GB_DALI"
                                           << "CB_DALI_Disable_Scan";
    }
    void collapsedGroupTakesNoKeys()
    {
        QFETCH(QString, collapse);
        QFETCH(QString, group);
        QFETCH(QString, field);
        TestEnv env;
        env.openProject();
        TFParGen w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // hasFocus() is true only in the active window, so being exposed is not enough for the
        // focus checks below.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto *box = w.findChild<QGroupBox *>(group);
        // The expand button's name is derived from the collapse button's, for example
        // Btn_DALI_Collapse gives Btn_DALI_Expande. Renaming either button breaks this lookup, and
        // the check on the next statement then stops the test before the null pointer is used.
        auto *expand = box->findChild<QToolButton *>(
            QString(collapse).replace(QStringLiteral("Collapse"), QStringLiteral("Expande")));
        QVERIFY(expand);
        auto *cutOff = w.findChild<QWidget *>(field);
        // The field gets the focus before the group collapses, because the case of interest is a
        // focus that is already inside. A field that merely refuses new focus would still receive
        // the keys typed next.
        cutOff->setFocus();
        QVERIFY(cutOff->hasFocus());
        QTest::mouseClick(w.findChild<QToolButton *>(collapse), Qt::LeftButton);
        QVERIFY(!cutOff->hasFocus());
        // Typing where the focus is now changes nothing.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("97"));
        QVERIFY(!w.isChanged());
        // Once round the whole window with Tab: of the group only its expand
        // button takes the focus.
        QStringList reached;
        w.findChild<QPushButton *>("Btn_OK")->setFocus();
        // focusOrder lists 25 named controls that accept Tab, so 30 steps take the focus round the
        // window at least once. The keys go to whichever widget has the focus at that moment,
        // which is how a wrongly reachable field ends up in the list.
        for (int i = 0; i < 30; ++i) {
            QWidget *f = QApplication::focusWidget();
            if (box->isAncestorOf(f) && f != expand)
                reached << f->objectName();
            QTest::keyClick(f, Qt::Key_Tab);
        }
        QCOMPARE(reached, QStringList());
        // Expanded again, the fields take keys as before.
        QTest::mouseClick(expand, Qt::LeftButton);
        cutOff->setFocus();
        QVERIFY(cutOff->hasFocus());
        // The focus check alone would not tell a reader why a field failed to come back; this one
        // covers a group that expands but leaves its fields disabled.
        QVERIFY(cutOff->isEnabled());
    }

    void collapsedGroupKeptAcrossShowings()
    {
        TestEnv env;
        env.openProject();
        TFParGen w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(w.findChild<QToolButton *>("Btn_DALI_Collapse"), Qt::LeftButton);
        // Nothing has been edited and collapsing is not a change, so Cancel hides the window
        // without asking. The same TFParGen object is shown again below, which is what makes
        // keeping its state possible.
        QTest::mouseClick(w.findChild<QPushButton *>("Btn_Cancel"), Qt::LeftButton);
        QVERIFY(!w.isVisible());
        // The first showing had no file and displayed defaults. Writing one while the window is
        // hidden proves that the second showing reads the file again, since port 502 replaces
        // 10001, while the collapsed state is kept. The expected 26 and 410 are those of the "DALI
        // collapsed" layout row.
        QVERIFY(TestEnv::writeFile(ParGen_File, kSaved));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!w.groupExpanded(QStringLiteral("GB_DALI")));
        QCOMPARE(w.findChild<QGroupBox *>("GB_DALI")->height(), 26);
        QCOMPARE(w.height(), 410);
        QCOMPARE(w.findChild<QLineEdit *>("E_DALI_Console_Port")->text(), QStringLiteral("502"));
        QVERIFY(w.findChild<QCheckBox *>("CB_DALI_Disable_Scan")->isChecked());
    }

    void keyFilter_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // The filter on the octet fields drops only the dot and lets letters through; a value such
        // as ab is caught later, when OK checks the range. The port field has no filter at all, so
        // 1.2 stays as typed.
        QTest::newRow("octet drops dots") << "E_IP1"
                                          << "1.2.3"
                                          << "123";
        QTest::newRow("octet takes letters") << "E_SM4"
                                             << "a.b"
                                             << "ab";
        QTest::newRow("gateway octet") << "E_GAT2"
                                       << ".9."
                                       << "9";
        QTest::newRow("port has no filter") << "E_DALI_Console_Port"
                                            << "1.2"
                                            << "1.2";
    }
    void keyFilter()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        TestEnv env;
        env.openProject();
        TFParGen w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *e = w.findChild<QLineEdit *>(field);
        QVERIFY(e);
        {
            // Cleared without the change mark, so the typing alone sets it.
            const QSignalBlocker quiet(e);
            e->clear();
        }
        QVERIFY(!w.isChanged());
        e->setFocus();
        QTest::keyClicks(e, typed);
        QTEST(e->text(), "shown");
        QVERIFY(w.isChanged());
    }

    void dotAloneChangesNothing()
    {
        TestEnv env;
        env.openProject();
        TFParGen w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *e = w.findChild<QLineEdit *>("E_IP4");
        QTest::keyClick(e, Qt::Key_Period);
        QCOMPARE(e->text(), QStringLiteral("10"));
        QVERIFY(!w.isChanged());
    }

    void showsFileOrDefaults_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("octets"); // IP, mask, gateway
        QTest::addColumn<bool>("gateway");
        QTest::addColumn<int>("baudIndex");
        QTest::addColumn<QString>("port");
        // A null byte array means that no file is written at all, so this row fixes the defaults
        // that the later rows fall back on for each element they lack.
        QTest::newRow("no file") << QByteArray() << QStringList{"192", "168", "0",   "10",  "255", "255",
                                                                "255", "0",   "192", "168", "0",   "1"}
                                 << false << 9 << "10001";
        QTest::newRow("saved file") << kSaved
                                    << QStringList{"10", "0", "0", "$0A", "255", "255", "0", "0", "300", "ab", "0", "1"}
                                    << false << 5 << "502";
        // Three cases in one file. 12 is a number but lies beyond the last index, 9, so the list
        // shows no entry and its index is -1. The empty MTCPs_IP1 element shows an empty field and
        // not the default 192. Elements that are absent keep their defaults, such as 168 for the
        // second octet.
        QTest::newRow("bit rate 12 shows none")
            << QByteArray(
                   "<Par_Gen><CAN_BAUDRATE>12</CAN_BAUDRATE><MTCPs_EN_GAT>1</MTCPs_EN_GAT><MTCPs_IP1/></Par_Gen>")
            << QStringList{"", "168", "0", "10", "255", "255", "255", "0", "192", "168", "0", "1"} << true << -1
            << "10001";
        // Text that is no number is handled differently from a number out of range: abc falls back
        // to the default index 9, while 12 in the row above leaves the list without a selection.
        QTest::newRow("bit rate abc shows 1000K")
            << QByteArray("<Par_Gen><CAN_BAUDRATE>abc</CAN_BAUDRATE></Par_Gen>")
            << QStringList{"192", "168", "0", "10", "255", "255", "255", "0", "192", "168", "0", "1"} << false << 9
            << "10001";
    }
    void showsFileOrDefaults()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, octets);
        TestEnv env;
        env.openProject();
        // isNull() and not isEmpty(), so that a row could also ask for a file that exists but has
        // no content.
        if (!bytes.isNull())
            QVERIFY(TestEnv::writeFile(ParGen_File, bytes));
        TFParGen w;
        // Called directly, this loads the file into the fields without putting the window on
        // screen, which is enough when only contents are compared.
        w.FormShow();
        QStringList shown;
        // The prefixes have to be in the order of the octets column: four address fields, then
        // four of the mask, then four of the gateway.
        for (const char *prefix : {"E_IP", "E_SM", "E_GAT"})
            for (int i = 1; i <= 4; ++i)
                shown << w.findChild<QLineEdit *>(QString::fromLatin1(prefix) + QString::number(i))->text();
        QCOMPARE(shown, octets);
        QTEST(w.findChild<QCheckBox *>("CB_ModTCPs_EN_GAT")->isChecked(), "gateway");
        QTEST(w.findChild<QComboBox *>("CAN_Baud")->currentIndex(), "baudIndex");
        QTEST(w.findChild<QLineEdit *>("E_DALI_Console_Port")->text(), "port");
        // Filling the fields while loading must not count as an edit, and odd values in a readable
        // file raise no message.
        QVERIFY(!w.isChanged());
        QCOMPARE(env.messages.entries.size(), size_t(0));
    }

    void bitRateListEntries()
    {
        TestEnv env;
        TFParGen w;
        auto *cb = w.findChild<QComboBox *>("CAN_Baud");
        QStringList items;
        for (int i = 0; i < cb->count(); ++i)
            items << cb->itemText(i);
        // The file stores the position in this list and not the rate: CAN_BAUDRATE 5 selects the
        // entry at index 5, 125K. Inserting or reordering entries would therefore change the
        // meaning of files already saved.
        QCOMPARE(items, (QStringList{"10K", "20K", "50K", "62.5K", "100K", "125K", "250K", "500K", "800K", "1000K"}));
        QVERIFY(!cb->isEditable());
    }

    void okWritesFieldsAsTyped()
    {
        TestEnv env;
        env.openProject();
        TFParGen w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Only the fields that differ from the defaults are set. The rest of kSaved, such as IP3
        // 0, the mask's 255.255 and the gateway's last two octets 0 and 1, comes from the
        // defaults, so this test also depends on them.
        w.findChild<QLineEdit *>("E_IP1")->setText(QStringLiteral("10"));
        w.findChild<QLineEdit *>("E_IP2")->setText(QStringLiteral("0"));
        w.findChild<QLineEdit *>("E_IP4")->setText(QStringLiteral("$0A"));
        w.findChild<QLineEdit *>("E_SM3")->setText(QStringLiteral("0"));
        // Gateway not used: its fields are not checked and saved as they stand.
        w.findChild<QLineEdit *>("E_GAT1")->setText(QStringLiteral("300"));
        w.findChild<QLineEdit *>("E_GAT2")->setText(QStringLiteral("ab"));
        w.findChild<QComboBox *>("CAN_Baud")->setCurrentIndex(5);
        w.findChild<QLineEdit *>("E_DALI_Console_Port")->setText(QStringLiteral("502"));
        clickCheck(w.findChild<QCheckBox *>("CB_DALI_Disable_Scan"));
        QVERIFY(w.findChild<QCheckBox *>("CB_DALI_Disable_Scan")->isChecked());
        // Collapsed groups are written all the same.
        QTest::mouseClick(w.findChild<QToolButton *>("Btn_CAN_Collapse"), Qt::LeftButton);
        QTest::mouseClick(w.findChild<QPushButton *>("Btn_OK"), Qt::LeftButton);
        // Checked before the window state, so that a refused field shows up in the test log with
        // its message text and not just as a dialog that stayed open.
        QCOMPARE(env.messages.texts(), QStringList());
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // A comparison of bytes, not of parsed values: element order, spacing and the trailing
        // comment all have to match.
        QCOMPARE(TestEnv::readFile(ParGen_File), kSaved);
    }

    void okWithoutBitRateWritesMinusOne()
    {
        TestEnv env;
        env.openProject();
        // Loading 12 leaves the list without a selection, so its index is -1. OK accepts this and
        // writes the -1; the 12 from the file is not kept.
        QVERIFY(TestEnv::writeFile(ParGen_File, "<Par_Gen><CAN_BAUDRATE>12</CAN_BAUDRATE></Par_Gen>"));
        TFParGen w;
        w.FormShow();
        w.findChild<QPushButton *>("Btn_OK")->click();
        QVERIFY(TestEnv::readFile(ParGen_File).contains("<CAN_BAUDRATE>-1</CAN_BAUDRATE>"));
    }

    void okRefusesFirstInvalidField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("gateway");
        QTest::addColumn<QString>("message");
        QTest::newRow("IP3 256") << "E_IP3"
                                 << "256" << false << "Error Ethernet!! IP Address 3 must be between 0 and 255";
        QTest::newRow("mask empty") << "E_SM1"
                                    << "" << false << "Error Ethernet!! SUBNET Mask 1 must be between 0 and 255";
        QTest::newRow("gateway used") << "E_GAT4"
                                      << "x" << true << "Error Ethernet!! GATEWAY IP 4 must be between 0 and 255";
        // 10000 lies inside the allowed range of 0 to 65535 but is excluded by a rule of its own.
        // The default port, 10001, passes.
        QTest::newRow("port 10000")
            << "E_DALI_Console_Port"
            << "10000" << false
            << "Error DALI!! DALI Console Port must be between 0 and 65535 and different from 10000";
    }
    void okRefusesFirstInvalidField()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, gateway);
        QFETCH(QString, message);
        TestEnv env;
        env.openProject();
        TFParGen w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The switch decides whether the gateway octets are checked at all, so the row with x in
        // the fourth one has to turn it on to be refused.
        w.findChild<QCheckBox *>("CB_ModTCPs_EN_GAT")->setChecked(gateway);
        w.findChild<QLineEdit *>(field)->setText(text);
        auto *cancel = w.findChild<QPushButton *>("Btn_Cancel");
        cancel->setFocus();
        QTest::mouseClick(w.findChild<QPushButton *>("Btn_OK"), Qt::LeftButton);
        QCOMPARE(env.messages.texts(), QStringList{message});
        QVERIFY(w.isVisible());
        // The project starts without the file, so its absence proves that the refusal came before
        // anything was written.
        QVERIFY(!QFile::exists(ParGen_File));
        QCOMPARE(w.findChild<QLineEdit *>(field)->text(), text);
    }

    void leavingAsksAboutChanges_data()
    {
        QTest::addColumn<QString>("way"); // cancel, escape, close
        QTest::addColumn<bool>("edit");
        // -1 can't be confused with an answer, because the test takes any value of 0 or more as a
        // SaveChoice to queue.
        QTest::addColumn<int>("answer"); // SaveChoice; -1: no question expected
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        const int save = int(kt::SaveChoice::Save), discard = int(kt::SaveChoice::Discard),
                  cancel = int(kt::SaveChoice::Cancel);
        for (const char *way : {"cancel", "escape", "close"}) {
            const QString w = QString::fromLatin1(way);
            // Three ways of leaving times four cases give twelve rows. Each way has to behave the
            // same: no question when untouched, and otherwise Save closes and writes, Discard
            // closes without writing, and Cancel keeps the window open.
            QTest::addRow("%s, untouched", way) << w << false << -1 << true << false;
            QTest::addRow("%s, changed, Save", way) << w << true << save << true << true;
            QTest::addRow("%s, changed, Discard", way) << w << true << discard << true << false;
            QTest::addRow("%s, changed, Cancel", way) << w << true << cancel << false << false;
        }
    }
    void leavingAsksAboutChanges()
    {
        QFETCH(QString, way);
        QFETCH(bool, edit);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        TestEnv env;
        env.openProject();
        TFParGen w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *ip2 = w.findChild<QLineEdit *>("E_IP2");
        if (edit) {
            ip2->setFocus();
            // Selecting everything makes the typed 7 replace the default 168; without it the field
            // would hold a mixture of both and the comparisons with 7 would fail.
            ip2->selectAll();
            QTest::keyClicks(ip2, "7");
            QVERIFY(w.isChanged());
        }
        if (answer >= 0)
            env.messages.saveAnswers.push_back(kt::SaveChoice(answer));
        if (way == u"cancel")
            QTest::mouseClick(w.findChild<QPushButton *>("Btn_Cancel"), Qt::LeftButton);
        else if (way == u"escape")
            QTest::keyClick(ip2, Qt::Key_Escape);
        else
            w.close();
        if (answer < 0) {
            QCOMPARE(env.messages.entries.size(), size_t(0));
        } else {
            QCOMPARE(env.messages.entries.size(), size_t(1));
            QCOMPARE(env.messages.entries[0].kind, kt::RecordingMessages::Entry::SaveQuestion);
            QCOMPARE(env.messages.entries[0].text, QStringLiteral("Save changes?"));
        }
        QCOMPARE(!w.isVisible(), closed);
        // The result tells a caller whether the file was written: Accepted after Save, Rejected
        // after Discard or when nothing was changed. It has no meaning while the window is still
        // open, hence the condition.
        if (closed)
            QCOMPARE(w.result(), int(saved ? QDialog::Accepted : QDialog::Rejected));
        QCOMPARE(QFile::exists(ParGen_File), saved);
        if (saved)
            QVERIFY(TestEnv::readFile(ParGen_File).contains("<MTCPs_IP2>7</MTCPs_IP2>"));
        // Cancelling the question must also keep the edit itself, not only the window.
        if (!closed)
            QCOMPARE(ip2->text(), QStringLiteral("7"));
    }

    void saveAnswerStaysOpenOnAnError()
    {
        // Save runs OK's check: a refused field keeps the dialog open.
        TestEnv env;
        env.openProject();
        TFParGen w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *ip2 = w.findChild<QLineEdit *>("E_IP2");
        ip2->setFocus();
        ip2->selectAll();
        QTest::keyClicks(ip2, "300");
        env.messages.saveAnswers.push_back(kt::SaveChoice::Save);
        // QWidget::close() returns false when the close event is refused. Of the two messages that
        // follow, the first is the save question and the second is the error about 300.
        QVERIFY(!w.close());
        QCOMPARE(env.messages.entries.size(), size_t(2));
        QCOMPARE(env.messages.entries[1].kind, kt::RecordingMessages::Entry::Error);
        QVERIFY(w.isVisible());
        QVERIFY(!QFile::exists(ParGen_File));
    }

    void malformedFileChangesNoFieldAndWritesNothing()
    {
        TestEnv env;
        env.openProject();
        QVERIFY(TestEnv::writeFile(ParGen_File, kSaved));
        TFParGen w;
        // The first load is good and gives the fields known contents. The second meets a start tag
        // IP1 closed by IP2, and has to fail without having copied the 1 it read before the error
        // into the first octet.
        w.FormShow();
        const kt::ParGen_Record before = w.Fields();
        const QByteArray bad = "<Par_Gen><MTCPs_IP1>1</MTCPs_IP2></Par_Gen>";
        QVERIFY(TestEnv::writeFile(ParGen_File, bad));
        w.FormShow();
        QCOMPARE(env.messages.entries.size(), size_t(1));
        QCOMPARE(env.messages.entries[0].kind, kt::RecordingMessages::Entry::Error);
        QVERIFY(env.messages.last().contains(QStringLiteral("ParGen.xml")));
        // The message has to name the file and also pass on the parser's reason. The case is
        // ignored because the wording belongs to the parser.
        QVERIFY2(env.messages.last().contains(QStringLiteral("mismatch"), Qt::CaseInsensitive),
                 qPrintable(env.messages.last()));
        QVERIFY(w.Fields() == before);
        w.findChild<QPushButton *>("Btn_OK")->click();
        // After a failed load the fields don't reflect the file, so OK must not overwrite it. The
        // damaged bytes stay for the user to repair.
        QCOMPARE(TestEnv::readFile(ParGen_File), bad);
    }

    void malformedFileClosesShownDialog()
    {
        TestEnv env;
        env.openProject();
        const QByteArray bad = "not xml at all <";
        QVERIFY(TestEnv::writeFile(ParGen_File, bad));
        TFParGen w;
        QTimer guard;
        guard.setSingleShot(true);
        // exec() blocks until the dialog ends. If the dialog failed to close by itself, the guard
        // would end it after five seconds with 42, and the comparison with Rejected would fail
        // instead of the test hanging.
        connect(&guard, &QTimer::timeout, &w, [&w] { w.done(42); });
        guard.start(5000);
        const int result = w.exec();
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(env.messages.entries.size(), size_t(1));
        QCOMPARE(TestEnv::readFile(ParGen_File), bad);
    }

    void writeFailureKeepsDialogOpen()
    {
        TestEnv env;
        env.openProject();
        QVERIFY(TestEnv::writeFile(ParGen_File, kSaved));
        TFParGen w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.findChild<QLineEdit *>("E_IP2")->setText(QStringLiteral("77"));
        {
            // The block limits the simulated full disk to the click, so reading the file back and
            // the second part of the test run under normal conditions.
            kt::test::DiskFull full(32);
            QTest::mouseClick(w.findChild<QPushButton *>("Btn_OK"), Qt::LeftButton);
        }
        QCOMPARE(env.messages.entries.size(), size_t(1));
        QCOMPARE(env.messages.entries[0].kind, kt::RecordingMessages::Entry::Error);
        QVERIFY(env.messages.last().contains(QStringLiteral("ParGen.xml")));
        QVERIFY(w.isVisible());
        QCOMPARE(w.findChild<QLineEdit *>("E_IP2")->text(), QStringLiteral("77"));
        // A failed write must leave the earlier file whole, neither cut short nor partly replaced,
        // while the edited 77 stays in the dialog for another try.
        QCOMPARE(TestEnv::readFile(ParGen_File), kSaved);

        // The project folder removed under the dialog: same outcome.
        env.messages.clear();
        QVERIFY(QDir(Project_Dir).removeRecursively());
        w.findChild<QPushButton *>("Btn_OK")->click();
        QCOMPARE(env.messages.entries.size(), size_t(1));
        QVERIFY(w.isVisible());
    }

    void texts_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hint");
        // For line edits and tool buttons the text column is left empty and not compared; such
        // rows check only the hint. An empty hint, on the other hand, is compared and means that
        // the control has no tool tip.
        QTest::newRow("desc") << "L_SW_Desc"
                              << "Set Communication Setting"
                              << "";
        QTest::newRow("ok") << "Btn_OK"
                            << "OK"
                            << "Confirm and Save the current configuration";
        QTest::newRow("cancel") << "Btn_Cancel"
                                << "Cancel"
                                << "Exit and Discard the current configuration";
        QTest::newRow("can") << "GB_CAN"
                             << " CAN "
                             << "";
        QTest::newRow("baud") << "L_CAN_Baud"
                              << "Baudrate"
                              << "";
        QTest::newRow("dali") << "GB_DALI"
                              << " DALI "
                              << "";
        QTest::newRow("port label") << "L_DALI_Console_Port"
                                    << "DALI Console Port"
                                    << "";
        QTest::newRow("port") << "E_DALI_Console_Port"
                              << ""
                              << "Insert the Port to use with software DALI Console";
        QTest::newRow("scan") << "CB_DALI_Disable_Scan"
                              << "Disable DALI Scan"
                              << "Disable the DALI Scan";
        QTest::newRow("dali2") << "CB_DALI_En_DALI2"
                               << "Enable DALI 2"
                               << "Enable the DALI 2 protocol";
        QTest::newRow("ethernet") << "GB_Modbus_TCP_Slave"
                                  << " Ethernet "
                                  << "";
        QTest::newRow("ip") << "L_ModTCPs_IP"
                            << "IP ADDRESS"
                            << "";
        QTest::newRow("mask") << "L_ModTCPs_SM"
                              << "SUBNET Mask"
                              << "";
        QTest::newRow("gateway") << "CB_ModTCPs_EN_GAT"
                                 << "GATEWAY"
                                 << "Enable/disable the Default Gateway";
        QTest::newRow("ip2 hint") << "E_IP2"
                                  << ""
                                  << "Insert second byte of IP Address";
        QTest::newRow("sm4 hint") << "E_SM4"
                                  << ""
                                  << "Insert fourth byte of SubNet Mask";
        QTest::newRow("gat1 hint") << "E_GAT1"
                                   << ""
                                   << "Insert first byte of Default Gateway";
        QTest::newRow("collapse") << "Btn_CAN_Collapse"
                                  << ""
                                  << "Collapse";
        QTest::newRow("expand") << "Btn_Modbus_TCP_Slave_Expande"
                                << ""
                                << "Expand";
    }
    void texts()
    {
        QFETCH(QString, control);
        QFETCH(QString, text);
        TestEnv env;
        TFParGen w;
        // The end of this test changes entry 400 of the shared UiStrings, so each further row
        // depends on that entry being back to its default by the time its own window is built.
        QCOMPARE(w.windowTitle(), QStringLiteral("Set Communication"));
        QCOMPARE(w.findChild<QLabel *>("L_SW_Code")->text(), QStringLiteral("KT40318"));
        QWidget *c = w.findChild<QWidget *>(control);
        QVERIFY(c);
        QString shown;
        if (auto *l = qobject_cast<QLabel *>(c))
            shown = l->text();
        else if (auto *b = qobject_cast<QAbstractButton *>(c))
            shown = b->text();
        else if (auto *g = qobject_cast<QGroupBox *>(c))
            shown = g->title();
        if (!qobject_cast<QLineEdit *>(c) && !qobject_cast<QToolButton *>(c))
            QCOMPARE(shown, text);
        QTEST(c->toolTip(), "hint");

        // A language change is applied by Set_Lang.
        UiStrings[400] = QStringLiteral("Kommunikation");
        // Changing the string table does nothing to a window that already exists; its texts are
        // copied from the table and have to be applied again by this call.
        w.Set_Lang();
        QCOMPARE(w.windowTitle(), QStringLiteral("Kommunikation"));
    }

    void focusOrder()
    {
        TestEnv env;
        TFParGen w;
        QWidget *start = w.findChild<QPushButton *>("Btn_OK");
        QStringList order;
        QWidget *x = start;
        do {
            // The chain runs through every widget of the window, including labels and unnamed
            // inner parts, so it is reduced to named controls that accept Tab. Visibility is not
            // considered, which is why both the collapse and the expand button of each group
            // appear although only one can be seen.
            if ((x->focusPolicy() & Qt::TabFocus) && !x->objectName().isEmpty())
                order << x->objectName();
            x = x->nextInFocusChain();
        } while (x != start && order.size() < 40);
        // Tab visits the groups from the bottom up, Ethernet, DALI, then CAN, although CAN is at
        // the top of the window. Inside DALI the two toggle buttons come between the port and the
        // check boxes.
        QCOMPARE(order, (QStringList{"Btn_OK",
                                     "Btn_Cancel",
                                     "E_IP1",
                                     "E_IP2",
                                     "E_IP3",
                                     "E_IP4",
                                     "E_SM1",
                                     "E_SM2",
                                     "E_SM3",
                                     "E_SM4",
                                     "E_GAT1",
                                     "E_GAT2",
                                     "E_GAT3",
                                     "E_GAT4",
                                     "CB_ModTCPs_EN_GAT",
                                     "Btn_Modbus_TCP_Slave_Collapse",
                                     "Btn_Modbus_TCP_Slave_Expande",
                                     "E_DALI_Console_Port",
                                     "Btn_DALI_Collapse",
                                     "Btn_DALI_Expande",
                                     "CB_DALI_Disable_Scan",
                                     "CB_DALI_En_DALI2",
                                     "CAN_Baud",
                                     "Btn_CAN_Collapse",
                                     "Btn_CAN_Expande"}));
    }

    void activationMovesWindowBelowScreenTop()
    {
        TestEnv env;
        TFParGen w;
        w.move(50, -40);
        // Only a top edge above the screen is corrected: y goes from -40 to 0 while x stays at 50.
        // The handler is called directly, so the test needs no real window activation.
        w.FormActivate();
        QCOMPARE(w.y(), 0);
        QCOMPARE(w.x(), 50);
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestParGenWindow)
#include "test_pargen_window.moc"
