// The map window and the report from the main window: their buttons under
// the steps, the no-project rule, the hint of a position, a click opening
// the rule's editor at its row, saving the picture and writing the report.
#include "app/UMarquelineFirmWare.h"
#include "app/Windows.h"
#include "can/gui/UReceiveCAN.h"
#include "can/gui/UTransmitCAN.h"
#include "common/Controls.h"
#include "common/TestEnv.h"
#include "editor/gui/RuleTableView.h"
#include "core/gui/FileDialogs.h"
#include "report/ReportFixtures.h"
#include "report/draw/MapPicture.h"
#include "report/gui/UDataMap.h"

#include <QApplication>
#include <QFrame>
#include <QHelpEvent>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

using kt::test::ctl;
using kt::test::TestEnv;

namespace
{

// QVERIFY returns from this helper only. A failed write marks the test as failed, yet the calling
// test carries on with its next line.
void writeSite()
{
    QVERIFY(TestEnv::writeFile(CAN_Rec_Frames_File, kt::test::siteRecFrames()));
    QVERIFY(TestEnv::writeFile(CAN_Send_Frames_File, kt::test::siteSendFrames()));
    QVERIFY(TestEnv::writeFile(DALI_Access_File, kt::test::siteDaliAccess()));
}

// Runs `check` once the map window is the open modal window, then closes it.
void whileMapIsOpen(const std::function<void(TFDataMap *)> &check)
{
    // Must be called before the click that opens the map: that click does not return while the
    // window is modal, and the timer fires inside the window's own event loop. The callback is
    // copied into the timer because the parameter is gone by then. If another window is in front,
    // a warning is logged and check is not run, so the caller's variables keep their initial
    // values.
    QTimer::singleShot(50, [check] {
        auto *map = qobject_cast<TFDataMap *>(QApplication::activeModalWidget());
        if (!map) {
            QWARN("the map window did not open");
            return;
        }
        check(map);
        // Ends the modal loop, so the click in the test returns after check has finished and its
        // results can be compared there.
        map->reject();
    });
}

// The defaults mean that no editor was seen; -1 matches no expected row or column, so a missing
// editor fails the later comparison. The pointer is for comparing identity.
struct EditorSeen {
    QWidget *editor = nullptr;
    int row = -1, col = -1;
};

// Notes which editor opens next and where its current cell is, and closes it.
void closeNextEditor(EditorSeen &seen)
{
    // Arm this before the action that opens the editor, for the same reason as with the map. The
    // result is captured by reference, so the variable must live until the timer has fired. If the
    // front window is no table editor, it stays open and seen is left untouched.
    QTimer::singleShot(50, [&seen] {
        auto *editor = qobject_cast<kt::TableEditorWindow *>(QApplication::activeModalWidget());
        if (!editor)
            return;
        // The cell is read before reject() closes the editor, while the selection made for this
        // showing is still in place.
        const kt::GridCell current = editor->view(0)->currentCell();
        seen = {editor, current.row, current.col};
        editor->reject();
    });
}

// Asks the drawing code for the cell's rectangle instead of repeating pixel numbers, so the clicks
// follow a changed layout. The point is in the canvas's own coordinates; tooltip events also need
// it mapped to the screen.
QPoint cellCenter(int position)
{
    return kt::mapCellRect(position).center().toPoint();
}

} // namespace

// Drives the real windows with simulated clicks. File dialogs are answered in advance through
// kt::setNextFile and messages are collected in env.messages, so the modal windows left to handle
// are the map and the rule editors, which the timer helpers above close.
class TestDataMapWindow : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and each data row, also after a failure. A file
    // name that a refused action did not use up would otherwise answer a dialog in the next test.
    void cleanup()
    {
        kt::destroyWindows();
        kt::clearNextFiles();
    }

    void buttonsUnderTheSteps()
    {
        TestEnv env;
        kt::createWindows(env.home.path());
        TFMarquelineFirmWare *w = kt::windows().main();
        w->show();
        // isVisible() is true only when the parent window is shown too, so the window has to be on
        // screen before the buttons are checked.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // The two buttons share one line: the first ends at 80 + 170 = 250 and the second starts
        // at 258, a gap of 8 pixels. Both end at 396 + 36 = 432, inside the window height of 484.
        QCOMPARE(ctl<QToolButton>(w, "Btn_Data_Map")->geometry(), QRect(80, 396, 170, 36));
        QCOMPARE(ctl<QToolButton>(w, "Btn_Report")->geometry(), QRect(258, 396, 170, 36));
        QVERIFY(ctl<QToolButton>(w, "Btn_Data_Map")->isVisible() && ctl<QToolButton>(w, "Btn_Report")->isVisible());
        QVERIFY(ctl<QToolButton>(w, "Btn_Data_Map")->y() > ctl<QFrame>(w, "Shape1")->y());
        QVERIFY(ctl<QToolButton>(w, "Btn_Report")->geometry().bottom() < w->height());
        QCOMPARE(w->size(), QSize(694, 484));
        QCOMPARE(ctl<QToolButton>(w, "Btn_Data_Map")->text(), QStringLiteral("Data Map"));
        QCOMPARE(ctl<QToolButton>(w, "Btn_Report")->toolTip(),
                 QStringLiteral("Write the commissioning report of the configuration (PDF or HTML)"));
    }

    void refusedWithoutProject_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("map") << "Btn_Data_Map";
        QTest::newRow("report") << "Btn_Report";
    }
    void refusedWithoutProject()
    {
        QFETCH(QString, button);
        TestEnv env;
        kt::createWindows(env.home.path());
        Project_Dir.clear();
        // A file name is ready although none should be asked for: if the report went ahead, it
        // would be written here and the last check would find it.
        kt::setNextFile(env.home.filePath(QStringLiteral("r.pdf")));
        bool opened = false;
        // Without this timer a window opened by mistake would block the click and hang the test;
        // closing it turns the mistake into a failed check.
        QTimer::singleShot(50, [&opened] {
            if (QWidget *m = QApplication::activeModalWidget()) {
                opened = true;
                m->close();
            }
        });
        QTest::mouseClick(kt::windows().main()->findChild<QWidget *>(button), Qt::LeftButton);
        // When the click is refused it returns at once, before the 50 ms timer. Waiting 100 ms
        // lets the timer look for a window while opened still exists.
        QTest::qWait(100);
        QVERIFY(!opened);
        QCOMPARE(env.messages.texts(), QStringList{QStringLiteral("Error! Project not Valid")});
        QVERIFY(!QFileInfo::exists(env.home.filePath(QStringLiteral("r.pdf"))));
    }

    // Collects everything while the map is open and compares it after the map has closed. A failed
    // QCOMPARE inside the callback would leave just the callback, not the test.
    void hintAndClickOpenTheRule()
    {
        TestEnv env;
        kt::createWindows(env.home.path());
        env.openProject();
        writeSite();
        EditorSeen single, fromMenu;
        QStringList menuTexts;
        QString hint, tooltip, emptyHint, firstTooltip, conflictMenu;
        kt::MapCounts counts;
        whileMapIsOpen([&](TFDataMap *map) {
            counts = map->map().counts();
            hint = map->positionHint(7);
            emptyHint = map->positionHint(300);
            const QPoint at = cellCenter(7);
            // The event is built and sent by hand, so the test need not hover and wait.
            // sendEvent() returns after delivery, and the tooltip's text can be read on the next
            // line.
            QHelpEvent help(QEvent::ToolTip, at, ctl<kt::MapCanvas>(map, "P_Map")->mapToGlobal(at));
            QApplication::sendEvent(ctl<kt::MapCanvas>(map, "P_Map"), &help);
            tooltip = QToolTip::text();
            const QPoint first = cellCenter(0);
            QHelpEvent help0(QEvent::ToolTip, first, ctl<kt::MapCanvas>(map, "P_Map")->mapToGlobal(first));
            QApplication::sendEvent(ctl<kt::MapCanvas>(map, "P_Map"), &help0);
            firstTooltip = QToolTip::text();
            // One rule stores into position 0: its editor opens at once.
            closeNextEditor(single);
            // The click comes back once the timer has closed the editor, so single is filled at
            // this point and the map is in front again for the next click.
            QTest::mouseClick(ctl<kt::MapCanvas>(map, "P_Map"), Qt::LeftButton, {}, cellCenter(0));
            // A mnemonic's "&" stays text in the menu.
            QTest::mouseClick(ctl<kt::MapCanvas>(map, "P_Map"), Qt::LeftButton, {}, cellCenter(1));
            // Two receive rows store into position 1, so a menu is expected. The test for an empty
            // list keeps at(0) within range; without a menu the text stays empty and the
            // comparison below fails.
            if (!ctl<QMenu>(map, "PM_Rules")->actions().isEmpty())
                conflictMenu = ctl<QMenu>(map, "PM_Rules")->actions().at(0)->text();
            ctl<QMenu>(map, "PM_Rules")->close();
            // Two rules touch position 7: the menu offers both.
            QTest::mouseClick(ctl<kt::MapCanvas>(map, "P_Map"), Qt::LeftButton, {}, cellCenter(7));
            for (QAction *a : ctl<QMenu>(map, "PM_Rules")->actions())
                menuTexts << a->text();
            // Armed before the trigger, because triggering the action opens the editor modally and
            // returns after it is closed.
            closeNextEditor(fromMenu);
            // The second entry is the transmit rule, which shows that the menu can lead to the
            // other editor as well. The size check protects at(1).
            if (ctl<QMenu>(map, "PM_Rules")->actions().size() == 2)
                ctl<QMenu>(map, "PM_Rules")->actions().at(1)->trigger();
            ctl<QMenu>(map, "PM_Rules")->close();
        });
        QTest::mouseClick(ctl<QToolButton>(kt::windows().main(), "Btn_Data_Map"), Qt::LeftButton);

        // In order: stored 0, 1 and 7; read 7 and 200; both 7; conflict 1.
        QCOMPARE(counts, (kt::MapCounts{3, 2, 1, 1}));
        // Row numbers count disabled rows too, so the 29-bit rule is row 3 although it is the
        // second enabled one. Byte numbers start at 1: the value 7 stands in Byte3 of that row and
        // in Byte1 of the transmit row.
        QCOMPARE(hint, QStringLiteral("Position 7\nReceive row 3: 0x18FF0001 Level, byte 3\n"
                                      "Transmit row 1: 0x201 Status, byte 1"));
        // The tooltip is the same hint as rich text: line breaks become br tags, and the next
        // check shows that the characters of a mnemonic are escaped.
        QCOMPARE(tooltip, QStringLiteral("<qt>Position 7<br>Receive row 3: 0x18FF0001 Level, byte 3<br>"
                                         "Transmit row 1: 0x201 Status, byte 1</qt>"));
        QCOMPARE(firstTooltip,
                 QStringLiteral("<qt>Position 0<br>Receive row 1: 0x181 Temp &lt;A&amp;B&gt;, byte 1</qt>"));
        // A menu treats a single "&" as a shortcut mark, so it must be doubled to be shown once.
        // The angle brackets need no escaping here, unlike in the tooltip.
        QCOMPARE(conflictMenu, QStringLiteral("Receive row 1: 0x181 Temp <A&&B>, byte 2"));
        QCOMPARE(emptyHint, QStringLiteral("Position 300\nNo rule stores or reads this position"));
        QCOMPARE(single.editor, static_cast<QWidget *>(kt::windows().receiveCan()));
        // The grid row equals the row number in the hint, so the first rule is at 1 and not at 0.
        QCOMPARE(single.row, 1);
        QCOMPARE(single.col, int(kt::Rec_Byte1));
        QCOMPARE(menuTexts, (QStringList{QStringLiteral("Receive row 3: 0x18FF0001 Level, byte 3"),
                                         QStringLiteral("Transmit row 1: 0x201 Status, byte 1")}));
        QCOMPARE(fromMenu.editor, static_cast<QWidget *>(kt::windows().transmitCan()));
        QCOMPARE(fromMenu.row, 1);
        QCOMPARE(fromMenu.col, int(kt::Send_Byte1));
        QVERIFY(env.messages.entries.empty());

        // The chosen cell is used once: the next showing starts at row 1.
        kt::windows().receiveCan()->selectAtShow(3, kt::Rec_Byte1 + 2);
        // The first showing must start at the requested cell, row 3 and the third byte column; the
        // second, with no new request, must fall back to row 1, column 1. Each timer is armed
        // before its exec() because exec() blocks.
        EditorSeen again, later;
        closeNextEditor(again);
        kt::windows().receiveCan()->exec();
        closeNextEditor(later);
        kt::windows().receiveCan()->exec();
        QCOMPARE(again.row, 3);
        QCOMPARE(again.col, int(kt::Rec_Byte1) + 2);
        QCOMPARE(later.row, 1);
        QCOMPARE(later.col, 1);
    }

    // Breaks the transmit file alone with a row tag that is not closed. The click must then give
    // one message naming that file, and no map with half of the rules.
    void unreadableRuleFileKeepsTheMapClosed()
    {
        TestEnv env;
        kt::createWindows(env.home.path());
        env.openProject();
        QVERIFY(TestEnv::writeFile(CAN_Send_Frames_File, "<Transmit_Frames><row></Transmit_Frames>"));
        bool opened = false;
        // Closes whatever window opens by mistake, so that the click cannot block; the wait after
        // the click gives this timer time to fire.
        QTimer::singleShot(50, [&opened] {
            if (QWidget *m = QApplication::activeModalWidget()) {
                opened = true;
                m->close();
            }
        });
        QTest::mouseClick(ctl<QToolButton>(kt::windows().main(), "Btn_Data_Map"), Qt::LeftButton);
        QTest::qWait(100);
        QVERIFY(!opened);
        QCOMPARE(env.messages.entries.size(), size_t(1));
        QVERIFY2(env.messages.last().contains(QStringLiteral("CAN_Send_Frames.xml")), qPrintable(env.messages.last()));
    }

    void savePicture()
    {
        TestEnv env;
        kt::createWindows(env.home.path());
        env.openProject();
        writeSite();
        const QString svg = env.home.filePath(QStringLiteral("map.svg"));
        const QString png = env.home.filePath(QStringLiteral("map"));
        // Three saves in one showing: a name with its extension, a name without one, and an empty
        // name, which acts as a cancelled dialog. The names are set one at a time, each just
        // before the click that uses it.
        whileMapIsOpen([&](TFDataMap *map) {
            kt::setNextFile(svg);
            QTest::mouseClick(ctl<QPushButton>(map, "Btn_Save_Picture"), Qt::LeftButton);
            kt::setNextFile(png);
            QTest::mouseClick(ctl<QPushButton>(map, "Btn_Save_Picture"), Qt::LeftButton);
            kt::setNextFile(QString());
            QTest::mouseClick(ctl<QPushButton>(map, "Btn_Save_Picture"), Qt::LeftButton);
        });
        QTest::mouseClick(ctl<QToolButton>(kt::windows().main(), "Btn_Data_Map"), Qt::LeftButton);
        QVERIFY(TestEnv::readFile(svg).contains("<svg"));
        // "map" was chosen, so finding map.png proves that the extension was added. The PNG has
        // twice the picture's size in both width and height.
        QCOMPARE(QImage(png + QStringLiteral(".png")).size(), kt::mapPictureSize() * 2);
        // This is the preset of the last dialog, the cancelled one.
        QCOMPARE(kt::lastFileDialog().presetName, QStringLiteral("Site_map.png"));
        QVERIFY(env.messages.entries.empty());
    }

    // A picture or report over a file already there replaces it only when
    // the user says so, also when the dialog's name got its extension only
    // afterwards ("map" is written as map.png).
    void replacingAFileIsAsked_data()
    {
        QTest::addColumn<bool>("report"); // else the map's picture
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("yes");
        // In the rows with an added extension, the file already there has the final name and not
        // the chosen one. A check made on the dialog's name alone would miss it.
        QTest::newRow("picture, extension added, no") << false << "map"
                                                      << "map.png" << false;
        QTest::newRow("picture, extension added, yes") << false << "map"
                                                       << "map.png" << true;
        QTest::newRow("picture, same name, no") << false << "map.svg"
                                                << "map.svg" << false;
        QTest::newRow("report, extension added, no") << true << "r"
                                                     << "r.pdf" << false;
        QTest::newRow("report, same name, yes") << true << "r.html"
                                                << "r.html" << true;
    }
    void replacingAFileIsAsked()
    {
        QFETCH(bool, report);
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QFETCH(bool, yes);
        TestEnv env;
        kt::createWindows(env.home.path());
        env.openProject();
        writeSite();
        const QString path = env.home.filePath(written);
        // The known content shows afterwards whether the file was replaced.
        QVERIFY(TestEnv::writeFile(path, "kept"));
        // One answer is prepared, for the single question expected.
        env.messages.answers = {yes};
        kt::setNextFile(env.home.filePath(chosen));
        if (report) {
            QTest::mouseClick(ctl<QToolButton>(kt::windows().main(), "Btn_Report"), Qt::LeftButton);
        } else {
            whileMapIsOpen(
                [&](TFDataMap *map) { QTest::mouseClick(ctl<QPushButton>(map, "Btn_Save_Picture"), Qt::LeftButton); });
            QTest::mouseClick(ctl<QToolButton>(kt::windows().main(), "Btn_Data_Map"), Qt::LeftButton);
        }
        // Guards the calls to front() below, which need at least one entry.
        QVERIFY(!env.messages.entries.empty());
        QCOMPARE(env.messages.entries.front().kind, kt::RecordingMessages::Entry::Question);
        QVERIFY(env.messages.entries.front().defaultNo); // Enter keeps the file
        // The question names the file that would be overwritten: for the choice "map" it shows
        // map.png.
        QCOMPARE(env.messages.entries.front().text,
                 QDir::toNativeSeparators(path) + QStringLiteral("\nThe File is already present. Overwrite the file?"));
        const QByteArray bytes = TestEnv::readFile(path);
        if (!yes) {
            QCOMPARE(bytes, QByteArray("kept"));
            // After a refusal the question is the sole entry, so neither a success message nor an
            // error may follow it.
            QCOMPARE(env.messages.entries.size(), size_t(1));
            return;
        }
        // The "yes" rows write just map.png and r.html, so anything that is not HTML is checked as
        // PNG. A new "yes" row with a PDF or an SVG picture needs its own check here.
        QVERIFY(written.endsWith(QLatin1String(".html")) ? bytes.contains("<svg") : bytes.startsWith("\x89PNG"));
    }

    void reportFromTheMainWindow_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("broken");
        QTest::newRow("pdf") << "r.pdf"
                             << "r.pdf" << QString();
        QTest::newRow("html") << "r.html"
                              << "r.html" << QString();
        QTest::newRow("no extension") << "r"
                                      << "r.pdf" << QString();
        QTest::newRow("cancel") << QString() << QString() << QString();
        // The name is chosen but nothing may be written, hence the empty second column.
        QTest::newRow("unreadable ParGen.xml") << "r.pdf" << QString() << "ParGen.xml";
    }
    void reportFromTheMainWindow()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QFETCH(QString, broken);
        TestEnv env;
        kt::createWindows(env.home.path());
        const QString dir = env.openProject();
        writeSite();
        if (!broken.isEmpty())
            QVERIFY(TestEnv::writeFile(dir + u'/' + broken, "<Par_Gen><a></Par_Gen>"));
        kt::setNextFile(chosen.isEmpty() ? QString() : env.home.filePath(chosen));
        QTest::mouseClick(ctl<QToolButton>(kt::windows().main(), "Btn_Report"), Qt::LeftButton);
        // Checked before the branches, so the cancelled and the unreadable rows cover the
        // suggested name as well.
        QCOMPARE(kt::lastFileDialog().presetName, QStringLiteral("Site_report.pdf"));
        // This branch must come before the one for an empty written: the unreadable row has that
        // column empty too, and would otherwise be held to the cancel rule of no messages.
        if (!broken.isEmpty()) {
            QCOMPARE(env.messages.entries.size(), size_t(1));
            QCOMPARE(env.messages.entries.front().kind, kt::RecordingMessages::Entry::Error);
            QVERIFY(env.messages.last().contains(broken));
            // The failure must leave no partly written report behind.
            QVERIFY(!QFileInfo::exists(env.home.filePath(chosen)));
            return;
        }
        if (written.isEmpty()) {
            QVERIFY(env.messages.entries.empty());
            return;
        }
        const QString path = env.home.filePath(written);
        // Comparing the whole list also rules out any further message. The path is the final one,
        // so the choice "r" is reported as r.pdf.
        QCOMPARE(env.messages.texts(),
                 QStringList{QStringLiteral("The report has been written to ") + QDir::toNativeSeparators(path)});
        const QByteArray bytes = TestEnv::readFile(path);
        // The HTML report is recognised by an svg element within the page itself.
        QVERIFY(written.endsWith(QLatin1String(".pdf")) ? bytes.startsWith("%PDF") : bytes.contains("<svg"));
    }
};

// Widgets need a QApplication, which this macro creates; the guiless variant used for the
// command-line test would not do.
QTEST_MAIN(TestDataMapWindow)
#include "test_data_map_window.moc"
