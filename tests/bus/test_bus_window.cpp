// The Bus window on a small project and a log typed by hand: the frame
// table and what happened to each frame, the filters, the data array at a
// selected frame, a finding opening its rule's editor at the row, the
// predicted frames saved as a candump log, the channel choice and the
// refusals. Every expected value below is worked out by hand from the rules
// and the log.
#include "app/UMarquelineFirmWare.h"
#include "app/Windows.h"
#include "bus/gui/BusFrameModel.h"
#include "bus/gui/UBus.h"
#include "can/CanFrameFiles.h"
#include "can/gui/UReceiveCAN.h"
#include "common/Controls.h"
#include "common/TestEnv.h"
#include "core/gui/FileDialogs.h"
#include "editor/gui/RuleTableView.h"
#include "report/gui/UDataMap.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using kt::test::ctl;
using kt::test::TestEnv;

namespace
{

// Receive rules:
//   row 1: 0x181, 2 bytes, bytes 1 and 2 into positions 0 and 1
//   row 2: 0x181 again (shadowed by row 1), 1 byte into position 5
//   row 3: 29-bit 0x18FF0001, 3 bytes, byte 1 into 10, byte 3 into 11
//   row 4: 0x300, never in the log
// Transmit rule row 1: 0x201, 2 bytes from positions 0 and 1, on change.
const QByteArray kRecFrames =
    "<Receive_Frames>"
    "<row Enable=\"Y\" COBID=\"0x181\" CAN_Type=\"2.0A (11 bits)\" Dim=\"2\" TimeOut=\"0\" Byte1=\"0\" Byte2=\"1\" "
    "Byte3=\"None\" Byte4=\"None\" Byte5=\"None\" Byte6=\"None\" Byte7=\"None\" Byte8=\"None\" Mnemonic=\"A\"/>"
    "<row Enable=\"Y\" COBID=\"0x181\" CAN_Type=\"2.0A (11 bits)\" Dim=\"1\" TimeOut=\"0\" Byte1=\"5\" "
    "Byte2=\"None\" Byte3=\"None\" Byte4=\"None\" Byte5=\"None\" Byte6=\"None\" Byte7=\"None\" Byte8=\"None\" "
    "Mnemonic=\"B\"/>"
    "<row Enable=\"Y\" COBID=\"$18FF0001\" CAN_Type=\"2.0B (29 bits)\" Dim=\"3\" TimeOut=\"0\" Byte1=\"10\" "
    "Byte2=\"None\" Byte3=\"11\" Byte4=\"None\" Byte5=\"None\" Byte6=\"None\" Byte7=\"None\" Byte8=\"None\" "
    "Mnemonic=\"C\"/>"
    "<row Enable=\"Y\" COBID=\"0x300\" CAN_Type=\"2.0A (11 bits)\" Dim=\"1\" TimeOut=\"0\" Byte1=\"20\" "
    "Byte2=\"None\" Byte3=\"None\" Byte4=\"None\" Byte5=\"None\" Byte6=\"None\" Byte7=\"None\" Byte8=\"None\" "
    "Mnemonic=\"D\"/>"
    "</Receive_Frames><!--SW_VERSION = 1.000-->";

const QByteArray kSendFrames =
    "<Transmit_Frames>"
    "<row Enable=\"Y\" COBID=\"0x201\" CAN_Type=\"2.0A (11 bits)\" Dim=\"2\" OnChange=\"Y\" OnCMD=\"N\" "
    "OnTimer=\"N\" Time=\"0\" Byte1=\"0\" Byte2=\"1\" Byte3=\"None\" Byte4=\"None\" Byte5=\"None\" Byte6=\"None\" "
    "Byte7=\"None\" Byte8=\"None\" Mnemonic=\"S\"/>"
    "</Transmit_Frames><!--SW_VERSION = 1.000-->";

const QByteArray kLog = "# a site recording\n"
                        "(1000.000000) can0 181#1122\n"
                        "(1000.010000) can0 18FF0001#AABBCC\n"
                        "(1000.020000) can0 201#1122\n"
                        "(1000.030000) can0 7FF#01\n"
                        "(1000.040000) can0 181#3344\n"
                        "(1000.050000) can0 181#R\n"
                        "(1000.060000) can1 181#55\n"
                        "(1000.070000) can0 201#0000\n";

// Writes the project and the log, opens the log through the window's
// button and waits for the reading to end.
void openLogFile(TestEnv &env, TFBus &bus, const QByteArray &log = kLog)
{
    QVERIFY(TestEnv::writeFile(CAN_Rec_Frames_File, kRecFrames));
    QVERIFY(TestEnv::writeFile(CAN_Send_Frames_File, kSendFrames));
    const QString path = env.home.filePath(QStringLiteral("site.log"));
    QVERIFY(TestEnv::writeFile(path, log));
    kt::setNextFile(path);
    QTest::mouseClick(ctl<QPushButton>(&bus, "Btn_Open_Log"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!bus.isLoading(), 10000);
}

// The project open, the window shown and the log read into it.
void showWithLog(TestEnv &env, TFBus &bus)
{
    kt::createWindows(env.home.path());
    env.openProject();
    bus.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bus));
    openLogFile(env, bus);
}

// The store indices of the rows the table shows.
QList<int> shownFrames(TFBus &bus)
{
    QList<int> out;
    const QAbstractItemModel *m = ctl<QTableView>(&bus, "TV_Frames")->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, 0).data(kt::bus::BusFrameModel::FrameIndexRole).toInt();
    return out;
}

void clickRow(TFBus &bus, int row)
{
    auto *view = ctl<QTableView>(&bus, "TV_Frames");
    const QModelIndex at = view->model()->index(row, 1);
    view->scrollTo(at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
}

QTreeWidgetItem *finding(TFBus &bus, const QString &text)
{
    const QList<QTreeWidgetItem *> found =
        ctl<QTreeWidget>(&bus, "TW_Findings")->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.size() == 1 ? found.front() : nullptr;
}

void doubleClickFinding(TFBus &bus, QTreeWidgetItem *item)
{
    auto *tree = ctl<QTreeWidget>(&bus, "TW_Findings");
    tree->scrollToItem(item);
    const QPoint at = tree->visualItemRect(item).center();
    // The second press of a double click comes as the double-click event:
    // the view takes the item from the first press.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

using Values = QMap<int, int>; // position -> value; every other position holds 0

} // namespace

class TestBusWindow : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        kt::destroyWindows();
        kt::clearNextFiles();
    }

    // A replay needs no CAN interface: the window and a log read load none of
    // Qt SerialBus; the live source loads it when it is chosen. (First of the
    // tests, before anything of this process could have loaded it.)
    void replayLoadsNoInterfaceLibrary()
    {
        const auto serialBusLoaded = [] {
            QFile maps(QStringLiteral("/proc/self/maps"));
            return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6SerialBus");
        };
        if (!QFile::exists(QStringLiteral("/proc/self/maps")))
            QSKIP("no /proc/self/maps here");
        QVERIFY(!serialBusLoaded());
        TestEnv env;
        kt::createWindows(env.home.path());
        env.openProject();
        TFBus bus;
        bus.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bus));
        openLogFile(env, bus);
        QVERIFY(env.messages.entries.empty());
        QCOMPARE(ctl<QTableView>(&bus, "TV_Frames")->model()->rowCount(), 8);
        QVERIFY(!serialBusLoaded());
        ctl<QRadioButton>(&bus, "RB_Source_Interface")->click();
        QVERIFY(serialBusLoaded());
    }

    void openedFromTheMainWindow()
    {
        TestEnv env;
        kt::createWindows(env.home.path());
        TFMarquelineFirmWare *w = kt::windows().main();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        auto *button = ctl<QToolButton>(w, "Btn_Bus");
        // Beside the map and report buttons, in the next column of the steps.
        QCOMPARE(button->geometry(), QRect(436, 396, 170, 36));
        QCOMPARE(ctl<QToolButton>(w, "Btn_Report")->geometry(), QRect(258, 396, 170, 36));
        QCOMPARE(w->size(), QSize(694, 484));
        QCOMPARE(button->text(), QStringLiteral("Bus"));
        QVERIFY(button->isVisible());

        // Without a project it is refused like every step.
        Project_Dir.clear();
        QString opened;
        QTimer::singleShot(50, [&opened] {
            if (QWidget *m = QApplication::activeModalWidget()) {
                opened = m->objectName();
                m->close();
            }
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::qWait(100);
        QCOMPARE(opened, QString());
        QCOMPARE(env.messages.texts(), QStringList{QStringLiteral("Error! Project not Valid")});

        // With one, the Bus window opens with no log.
        env.openProject();
        env.messages.clear();
        QString source;
        QTimer::singleShot(50, [&opened, &source] {
            if (auto *bus = qobject_cast<TFBus *>(QApplication::activeModalWidget())) {
                opened = bus->objectName();
                source = ctl<QLabel>(bus, "L_Log")->text();
                bus->close();
            }
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(opened, QStringLiteral("FBus"));
        QCOMPARE(source, QStringLiteral("No log open"));
        QVERIFY(env.messages.entries.empty());
    }

    void frameTable_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("cells"); // time, channel, identifier, length, data, what happened
        const auto row = [](const char *tag, int r, QStringList cells) { QTest::newRow(tag) << r << cells; };
        row("applied, shadowing a later rule", 0,
            {"1000.000000", "can0", "181", "2", "11 22", "receive row 1, shadows a later rule"});
        row("29-bit", 1, {"1000.010000", "can0", "18FF0001", "3", "AA BB CC", "receive row 3"});
        row("own frame as predicted", 2, {"1000.020000", "can0", "201", "2", "11 22", "observed: transmit row 1"});
        row("unmatched", 3, {"1000.030000", "can0", "7FF", "1", "01", "unmatched"});
        row("remote", 5, {"1000.050000", "can0", "181", "0", "", "remote frame: not applied"});
        row("shorter than its rule", 6,
            {"1000.060000", "can1", "181", "1", "55",
             "receive row 1, shadows a later rule, length differs from the rule"});
        row("own frame unlike the prediction", 7,
            {"1000.070000", "can0", "201", "2", "00 00", "observed: transmit row 1, data differ from the prediction"});
    }
    void frameTable()
    {
        QFETCH(int, row);
        QFETCH(QStringList, cells);
        TestEnv env;
        kt::createWindows(env.home.path());
        env.openProject();
        TFBus bus;
        openLogFile(env, bus);
        QVERIFY(env.messages.entries.empty());
        const QAbstractItemModel *m = ctl<QTableView>(&bus, "TV_Frames")->model();
        QCOMPARE(m->rowCount(), 8);
        QStringList got;
        for (int c = 0; c < m->columnCount(); ++c)
            got << m->index(row, c).data().toString();
        QCOMPARE(got, cells);
        QCOMPARE(ctl<QLabel>(&bus, "L_Log")->text(),
                 QStringLiteral("site.log (candump log), 8 frames from 1000.000000 s to 1000.070000 s"));
    }

    // The table's cells look as the style paints them: the same table
    // grabbed with its own delegate and with the standard one, with a row
    // selected (and one without the focus) and texts the style elides.
    void framePaintingMatchesTheStyle()
    {
        TestEnv env;
        TFBus bus;
        showWithLog(env, bus);
        auto *view = ctl<QTableView>(&bus, "TV_Frames");
        QVERIFY(dynamic_cast<kt::bus::BusFrameDelegate *>(view->itemDelegate()) != nullptr);
        view->selectRow(1);
        view->clearFocus();
        const QImage own = view->viewport()->grab().toImage();
        QAbstractItemDelegate *kept = view->itemDelegate();
        QStyledItemDelegate plain;
        view->setItemDelegate(&plain);
        const QImage standard = view->viewport()->grab().toImage();
        view->setItemDelegate(kept);
        QCOMPARE(own.size(), standard.size());
        // Something was painted: the selected row and dark text on white.
        QSet<QRgb> colours;
        for (int y = 0; y < own.height(); y += 2)
            for (int x = 0; x < own.width(); x += 2)
                colours.insert(own.pixel(x, y));
        QVERIFY(colours.size() > 10);
        QVERIFY(own == standard);
    }

    void filters_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("rule"); // an item of the rule filter
        QTest::addColumn<bool>("problems");
        QTest::addColumn<QList<int>>("frames");
        QTest::newRow("none") << ""
                              << "All rules" << false << QList<int>{0, 1, 2, 3, 4, 5, 6, 7};
        QTest::newRow("identifier") << "181"
                                    << "All rules" << false << QList<int>{0, 4, 5, 6};
        QTest::newRow("identifier 0x") << "0x201"
                                       << "All rules" << false << QList<int>{2, 7};
        QTest::newRow("29-bit identifier") << "18ff0001"
                                           << "All rules" << false << QList<int>{1};
        QTest::newRow("receive rule") << ""
                                      << "Receive rule row 1: 0x181" << false << QList<int>{0, 4, 6};
        QTest::newRow("shadowed rule takes nothing") << ""
                                                     << "Receive rule row 2: 0x181" << false << QList<int>{};
        QTest::newRow("transmit rule") << ""
                                       << "Transmit rule row 1: 0x201" << false << QList<int>{2, 7};
        QTest::newRow("problems only") << ""
                                       << "All rules" << true << QList<int>{3, 6, 7};
        QTest::newRow("rule and problems") << ""
                                           << "Receive rule row 1: 0x181" << true << QList<int>{6};
        QTest::newRow("identifier and rule") << "181"
                                             << "Receive rule row 3: 0x18FF0001" << false << QList<int>{};
    }
    void filters()
    {
        QFETCH(QString, id);
        QFETCH(QString, rule);
        QFETCH(bool, problems);
        QFETCH(QList<int>, frames);
        TestEnv env;
        kt::createWindows(env.home.path());
        env.openProject();
        TFBus bus;
        bus.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bus));
        openLogFile(env, bus);
        auto *edit = ctl<QLineEdit>(&bus, "E_Filter_Id");
        QTest::keyClicks(edit, id);
        QTest::keyClick(edit, Qt::Key_Return);
        auto *rules = ctl<QComboBox>(&bus, "CB_Filter_Rule");
        const int at = rules->findText(rule);
        QVERIFY2(at >= 0, qPrintable(rule));
        rules->setCurrentIndex(at);
        emit rules->activated(at);
        if (problems)
            QTest::mouseClick(ctl<QCheckBox>(&bus, "CB_Problems_Only"), Qt::LeftButton);
        QCOMPARE(ctl<QCheckBox>(&bus, "CB_Problems_Only")->isChecked(), problems);
        QCOMPARE(shownFrames(bus), frames);
        QCOMPARE(ctl<QSlider>(&bus, "SL_Time")->maximum(), qMax(0, int(frames.size()) - 1));
        QVERIFY(env.messages.entries.empty());
    }

    // Home and End go to the first and the last frame, as Page Up and Page
    // Down page through them: the table selects whole frames, so moving to
    // the first or last column of a row would show nothing.
    void homeAndEndGoToTheFirstAndLastFrame_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("row");
        QTest::newRow("End") << 2 << int(Qt::Key_End) << 7;
        QTest::newRow("Home") << 5 << int(Qt::Key_Home) << 0;
        QTest::newRow("Down still steps") << 2 << int(Qt::Key_Down) << 3;
    }
    void homeAndEndGoToTheFirstAndLastFrame()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, row);
        TestEnv env;
        TFBus bus;
        showWithLog(env, bus);
        clickRow(bus, from);
        auto *view = ctl<QTableView>(&bus, "TV_Frames");
        QCOMPARE(view->currentIndex().row(), from);
        QTest::keyClick(view, Qt::Key(key));
        QCOMPARE(view->currentIndex().row(), row);
        QCOMPARE(view->selectionModel()->selectedRows().size(), qsizetype(1));
        QCOMPARE(view->selectionModel()->selectedRows().front().row(), row);
        QCOMPARE(ctl<QSlider>(&bus, "SL_Time")->value(), row);
        QVERIFY(ctl<QLabel>(&bus, "L_Frame")->text().startsWith(QStringLiteral("Frame %1 of 8,").arg(row + 1)));
    }

    // Enter in a field of the window belongs to that field: a button clicked
    // before (here "Open log...") is not pressed by it as well.
    void enterInAFieldPressesNoButton()
    {
        TestEnv env;
        TFBus bus;
        showWithLog(env, bus);
        // The log opened again by a click in the active window: the button
        // takes the focus, as it does for a user.
        bus.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&bus));
        openLogFile(env, bus);
        // Had Enter pressed "Open log..." again, it would read this one.
        const QString other = env.home.filePath(QStringLiteral("other.log"));
        QVERIFY(TestEnv::writeFile(other, "(1.000000) can0 7FF#01\n"));
        kt::setNextFile(other);
        auto *edit = ctl<QLineEdit>(&bus, "E_Filter_Id");
        QTest::mouseClick(edit, Qt::LeftButton);
        QVERIFY(edit->hasFocus());
        QTest::keyClicks(edit, QStringLiteral("181"));
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::qWait(50);
        QTRY_VERIFY_WITH_TIMEOUT(!bus.isLoading(), 10000);
        QCOMPARE(ctl<QLabel>(&bus, "L_Log")->text(),
                 QStringLiteral("site.log (candump log), 8 frames from 1000.000000 s to 1000.070000 s"));
        QCOMPARE(shownFrames(bus), (QList<int>{0, 4, 5, 6}));
        QVERIFY(edit->hasFocus());
        QVERIFY(env.messages.entries.empty());
    }

    void arrayAtFrame_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<Values>("values");
        QTest::addColumn<QList<int>>("changed");
        QTest::addColumn<QList<int>>("written");
        QTest::newRow("first frame") << 0 << Values{{0, 0x11}, {1, 0x22}} << QList<int>{0, 1} << QList<int>{0, 1};
        QTest::newRow("29-bit frame, byte 2 unused") << 1 << Values{{0, 0x11}, {1, 0x22}, {10, 0xAA}, {11, 0xCC}}
                                                     << QList<int>{10, 11} << QList<int>{0, 1, 10, 11};
        QTest::newRow("own frame changes nothing")
            << 2 << Values{{0, 0x11}, {1, 0x22}, {10, 0xAA}, {11, 0xCC}} << QList<int>{} << QList<int>{0, 1, 10, 11};
        QTest::newRow("second frame of rule 1") << 4 << Values{{0, 0x33}, {1, 0x44}, {10, 0xAA}, {11, 0xCC}}
                                                << QList<int>{0, 1} << QList<int>{0, 1, 10, 11};
        QTest::newRow("short frame stores its one byte")
            << 6 << Values{{0, 0x55}, {1, 0x44}, {10, 0xAA}, {11, 0xCC}} << QList<int>{0} << QList<int>{0, 1, 10, 11};
    }
    void arrayAtFrame()
    {
        QFETCH(int, row);
        QFETCH(Values, values);
        QFETCH(QList<int>, changed);
        QFETCH(QList<int>, written);
        TestEnv env;
        kt::createWindows(env.home.path());
        env.openProject();
        TFBus bus;
        bus.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bus));
        openLogFile(env, bus);
        // Select the frame before, then step to it with the Next button.
        if (row > 0) {
            clickRow(bus, row - 1);
            QCOMPARE(bus.shownFrame(), row - 1);
            QTest::mouseClick(ctl<QPushButton>(&bus, "Btn_Next"), Qt::LeftButton);
        } else {
            clickRow(bus, 0);
        }
        QCOMPARE(bus.shownFrame(), row);
        QCOMPARE(ctl<QSlider>(&bus, "SL_Time")->value(), row);
        const kt::ArrayValuesPicture &pic = ctl<kt::bus::ArrayCanvas>(&bus, "P_Array")->picture();
        QList<int> gotChanged, gotWritten;
        for (int p = 0; p < 512; ++p) {
            QVERIFY2(pic.values[size_t(p)] == values.value(p, 0), qPrintable(QString::number(p)));
            if (pic.changed[size_t(p)])
                gotChanged << p;
            if (pic.written[size_t(p)])
                gotWritten << p;
        }
        QCOMPARE(gotChanged, changed);
        QCOMPARE(gotWritten, written);
        // The log's first line is a comment: frame r is on line r + 2.
        QCOMPARE(ctl<QLabel>(&bus, "L_Frame")->text(), QStringLiteral("Frame ") + QString::number(row + 1) +
                                                           QStringLiteral(" of 8, time 1000.0") + QString::number(row) +
                                                           QStringLiteral("0000 s, line ") + QString::number(row + 2));
    }

    // A double click on a finding, or Enter on it, acts on it.
    void findingsOpenTheRule_data()
    {
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("double click") << false;
        QTest::newRow("Enter") << true;
    }
    void findingsOpenTheRule()
    {
        QFETCH(bool, byEnter);
        TestEnv env;
        kt::createWindows(env.home.path());
        env.openProject();
        TFBus bus;
        bus.setRuleOpener(kt::windows().ruleOpener());
        bus.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bus));
        openLogFile(env, bus);
        QVERIFY(finding(bus, QStringLiteral("Frames read: 7 data, 1 remote, 0 error, 0 CAN FD")));
        QVERIFY(finding(bus, QStringLiteral("Applied: 4, observed: 2, unmatched: 1, time went back: 0")));
        QVERIFY(finding(bus, QStringLiteral("Receive rule row 2 (0x181) is shadowed by row 1")));
        QVERIFY(finding(bus, QStringLiteral("Receive rule row 1 (0x181): 1 frames")));
        QVERIFY(finding(bus, QStringLiteral("Sent frames: 3 on change, 0 on timer")));
        QVERIFY(finding(bus, QStringLiteral("Transmit rule row 1 (0x201): 3 predicted (3 on change, 0 on timer), "
                                            "2 observed, 1 differ")));
        QVERIFY(finding(bus, QStringLiteral("1000.070000 s, line 9: observed 00 00, predicted 55 44")));

        const auto activate = [&bus, byEnter](QTreeWidgetItem *item) {
            if (!byEnter) {
                doubleClickFinding(bus, item);
                return;
            }
            auto *tree = ctl<QTreeWidget>(&bus, "TW_Findings");
            tree->setCurrentItem(item);
            QTest::keyClick(tree, Qt::Key_Return);
        };

        // A rule never matched: its editor opens at its row, on the identifier.
        QTreeWidgetItem *never = finding(bus, QStringLiteral("Receive rule row 4 (0x300)"));
        QVERIFY(never);
        QCOMPARE(never->parent()->text(0), QStringLiteral("Rules never matched"));
        int seenRow = -1, seenCol = -1;
        QWidget *seen = nullptr;
        QTimer::singleShot(50, [&] {
            auto *editor = qobject_cast<kt::TableEditorWindow *>(QApplication::activeModalWidget());
            if (!editor)
                return;
            seen = editor;
            seenRow = editor->view(0)->currentCell().row;
            seenCol = editor->view(0)->currentCell().col;
            editor->reject();
        });
        activate(never);
        QCOMPARE(seen, static_cast<QWidget *>(kt::windows().receiveCan()));
        QCOMPARE(seenRow, 4);
        QCOMPARE(seenCol, int(kt::Rec_COBID));

        // An unmatched identifier filters the table by it.
        QTreeWidgetItem *unmatched = finding(bus, QStringLiteral("0x7FF: 1 frames"));
        QVERIFY(unmatched);
        activate(unmatched);
        QCOMPARE(ctl<QLineEdit>(&bus, "E_Filter_Id")->text(), QStringLiteral("7FF"));
        QCOMPARE(shownFrames(bus), QList<int>{3});
        QVERIFY(env.messages.entries.empty());
    }

    void predictedFramesAndChannel_data()
    {
        QTest::addColumn<QString>("channel"); // "" = all
        QTest::addColumn<int>("rows");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("all channels") << "" << 8
                                      << QByteArray("(1000.000000) twin 201#1122\n"
                                                    "(1000.040000) twin 201#3344\n"
                                                    "(1000.060000) twin 201#5544\n");
        // Without can1 the short frame is not applied: no third send.
        QTest::newRow("can0 only") << "can0" << 7
                                   << QByteArray("(1000.000000) twin 201#1122\n"
                                                 "(1000.040000) twin 201#3344\n");
    }
    void predictedFramesAndChannel()
    {
        QFETCH(QString, channel);
        QFETCH(int, rows);
        QFETCH(QByteArray, saved);
        TestEnv env;
        kt::createWindows(env.home.path());
        env.openProject();
        TFBus bus;
        bus.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bus));
        openLogFile(env, bus);
        auto *channels = ctl<QComboBox>(&bus, "CB_Channel");
        QStringList items;
        for (int i = 0; i < channels->count(); ++i)
            items << channels->itemText(i);
        QCOMPARE(items, (QStringList{"All channels", "can0", "can1"}));
        if (!channel.isEmpty()) {
            const int at = channels->findText(channel);
            channels->setCurrentIndex(at);
            emit channels->activated(at);
            QTRY_VERIFY_WITH_TIMEOUT(!bus.isLoading(), 10000);
            QCOMPARE(channels->currentText(), channel);
        }
        QCOMPARE(bus.frameModel()->rowCount(), rows);
        const QString out = env.home.filePath(QStringLiteral("predicted.log"));
        kt::setNextFile(out);
        QTest::mouseClick(ctl<QPushButton>(&bus, "Btn_Save_Predicted"), Qt::LeftButton);
        QCOMPARE(TestEnv::readFile(out), saved);
        QCOMPARE(env.messages.texts(),
                 QStringList{QStringLiteral("Predicted frames saved: ") + QDir::toNativeSeparators(out)});
    }

    // "Save predicted frames..." over a file already there, the log shown
    // itself included, replaces it only when the user says so.
    void savingOverTheLogIsAsked()
    {
        TestEnv env;
        kt::createWindows(env.home.path());
        env.openProject();
        TFBus bus;
        openLogFile(env, bus);
        const QString log = env.home.filePath(QStringLiteral("site.log"));
        kt::setNextFile(log);
        QTest::mouseClick(ctl<QPushButton>(&bus, "Btn_Save_Predicted"), Qt::LeftButton);
        QCOMPARE(env.messages.entries.size(), size_t(1));
        QCOMPARE(env.messages.entries.front().kind, kt::RecordingMessages::Entry::Question);
        QCOMPARE(env.messages.last(),
                 QDir::toNativeSeparators(log) + QStringLiteral("\nThe File is already present. Overwrite the file?"));
        QCOMPARE(TestEnv::readFile(log), kLog);
    }

    void addToReport()
    {
        TestEnv env;
        kt::createWindows(env.home.path());
        env.openProject();
        TFBus bus;
        bus.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bus));
        openLogFile(env, bus);
        const QString out = env.home.filePath(QStringLiteral("report.html"));
        kt::setNextFile(out);
        QTest::mouseClick(ctl<QPushButton>(&bus, "Btn_Add_Report"), Qt::LeftButton);
        QCOMPARE(env.messages.texts(),
                 QStringList{QStringLiteral("The report with the bus verification has been written to ") +
                             QDir::toNativeSeparators(out)});
        const QString html = QString::fromUtf8(TestEnv::readFile(out));
        QVERIFY(html.contains(QStringLiteral("Bus verification")));
        QVERIFY(html.contains(QStringLiteral("site.log (candump log)")));
        QVERIFY(html.contains(QStringLiteral("0x7FF")));
        // The main window's report keeps the log while this project is open,
        // and leaves it out for another project.
        QCOMPARE(kt::reportLog(), env.home.filePath(QStringLiteral("site.log")));
        env.openProject(QStringLiteral("Other"));
        QCOMPARE(kt::reportLog(), QString());
    }

    // A refused identifier filter leaves the filter in force, and the field
    // shows it again: what the field says is what the table shows, and the
    // other filters still apply.
    void refusedIdentifierFilterShowsTheFilterInForce()
    {
        TestEnv env;
        TFBus bus;
        showWithLog(env, bus);
        auto *edit = ctl<QLineEdit>(&bus, "E_Filter_Id");
        QTest::keyClicks(edit, QStringLiteral("181"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(shownFrames(bus), (QList<int>{0, 4, 5, 6}));
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("18x"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(env.messages.texts(),
                 QStringList{QStringLiteral("The identifier filter is not a hexadecimal CAN identifier: 18x")});
        QCOMPARE(edit->text(), QStringLiteral("181"));
        QCOMPARE(shownFrames(bus), (QList<int>{0, 4, 5, 6}));
        QTest::mouseClick(ctl<QCheckBox>(&bus, "CB_Problems_Only"), Qt::LeftButton);
        QCOMPARE(shownFrames(bus), QList<int>{6});
        QCOMPARE(env.messages.entries.size(), size_t(1));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("identifier filter not hexadecimal") << "filter";
        QTest::newRow("identifier beyond 29 bits") << "filter29";
        QTest::newRow("log in no known format") << "log";
    }
    void refusals()
    {
        QFETCH(QString, what);
        TestEnv env;
        kt::createWindows(env.home.path());
        env.openProject();
        TFBus bus;
        bus.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bus));
        openLogFile(env, bus);
        const QList<int> before = shownFrames(bus);
        QString expected;
        if (what.startsWith(QLatin1String("filter"))) {
            const QString text = what == QLatin1String("filter") ? QStringLiteral("12G") : QStringLiteral("20000000");
            auto *edit = ctl<QLineEdit>(&bus, "E_Filter_Id");
            QTest::keyClicks(edit, text);
            QTest::keyClick(edit, Qt::Key_Return);
            QCOMPARE(env.messages.texts(),
                     QStringList{QStringLiteral("The identifier filter is not a hexadecimal CAN identifier: ") + text});
        } else {
            const QString bad = env.home.filePath(QStringLiteral("notes.txt"));
            QVERIFY(TestEnv::writeFile(bad, "shopping list\nbread\nmilk\n"));
            kt::setNextFile(bad);
            QTest::mouseClick(ctl<QPushButton>(&bus, "Btn_Open_Log"), Qt::LeftButton);
            QCOMPARE(env.messages.entries.size(), size_t(1));
            QVERIFY2(env.messages.last().contains(QStringLiteral("notes.txt")), qPrintable(env.messages.last()));
            QCOMPARE(ctl<QLabel>(&bus, "L_Log")->text(),
                     QStringLiteral("site.log (candump log), 8 frames from 1000.000000 s to 1000.070000 s"));
        }
        // What was shown stays.
        QCOMPARE(shownFrames(bus), before);
    }
};

QTEST_MAIN(TestBusWindow)
#include "test_bus_window.moc"
