// The DALI access dialog: the device grid and its texts, load on show, OK,
// Cancel, Select All / Clear All, failures, and the hidden parts (option
// columns and header menus, group grid, labels, maps export).
#include "dali/gui/UDALI_Access.h"

#include "common/DiskFull.h"
#include "common/TestEnv.h"
#include "dali/DaliBytes.h"
#include "editor/gui/RuleTableView.h"

#include <QAbstractItemModelTester>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using dali_bytes::kNoneSelected;
using dali_bytes::kSome;
using kt::test::TestEnv;

namespace
{

// The device table and the group table.
kt::RuleGrid &deviceGrid(const TFDALI_Access &w)
{
    // The reference points into the window, so it is good only while w lives. Page 0 must stay the
    // device table; nearly every test here reads or writes through it.
    return *w.pages().at(0);
}
// The group table is reached through its view, found by object name. A renamed view makes
// findChild return null, and the call to grid() would then crash rather than fail a check.
kt::RuleGrid &groupGrid(const TFDALI_Access &w)
{
    return *w.findChild<kt::RuleTableView *>(QStringLiteral("ACG_DALI_GroupBroad"))->grid();
}

// A button of the window pressed (the maps export's is hidden, so it is
// clicked programmatically as its handler would be reached).
void press(TFDALI_Access &w, const char *name)
{
    // click() works on a hidden button too, but does nothing on a disabled one. Tests that care
    // about real mouse input use QTest::mouseClick instead.
    w.findChild<QPushButton *>(QString::fromLatin1(name))->click();
}

// Joins the Enable cells of rows 1 to 64 into one string, skipping header row 0. With one letter
// per cell, character d belongs to device d, which sits in row d + 1, so the result compares
// directly with withY().
QString enableColumn(const TFDALI_Access &w)
{
    QString s;
    for (int r = 1; r <= 64; ++r)
        s += deviceGrid(w).cell(TFDALI_Access::ColEnable, r);
    return s;
}

// Takes device numbers counted from 0, not grid rows: withY({0, 7, 63}) has Y at the positions of
// rows 1, 8 and 64. Numbers must stay within 0 to 63, since the string has just 64 characters.
QString withY(std::initializer_list<int> devices)
{
    QString s(64, u'N');
    for (int d : devices)
        s[d] = u'Y';
    return s;
}

// Replaces the save-file question of the maps export for one test.
struct SaveFileStub {
    // Left empty, this plays the user cancelling the file question.
    QString answer;
    QString askedDir;
    int calls = 0;
    // Member initialisers run before the constructor body, so this holds the previous function
    // before it is replaced. Assigning it after the replacement would make the destructor restore
    // the stub itself.
    TFDALI_Access::SaveFileFunction old = TFDALI_Access::Save_File_Name;
    SaveFileStub()
    {
        // The lambda keeps a pointer to this stub, so the stub must stay where it is and outlive
        // any export. Tests declare it before the window, which is therefore destroyed first.
        TFDALI_Access::Save_File_Name = [this](QWidget *, const QString &dir, const QString &) {
            ++calls;
            askedDir = dir;
            return answer;
        };
    }
    // Puts the previous function back even when a failed QVERIFY or QCOMPARE returns early from
    // the test, so no later test calls into a dead stub.
    ~SaveFileStub() { TFDALI_Access::Save_File_Name = old; }
};

} // namespace

// Qt Test runs each private slot as a test of its own. A slot ending in _data supplies the rows
// for the slot of the same name, which then runs once per row and picks the values up with QFETCH.
class TestDaliWindow : public QObject
{
    Q_OBJECT
private slots:
    void creationLayout()
    {
        // Declared before the window here and in the other tests, so the environment is set up
        // first and torn down after the window is gone.
        TestEnv env;
        TFDALI_Access w;
        QCOMPARE(w.width(), 880);
        QCOMPARE(w.height(), 496);
        QCOMPARE(w.windowTitle(), QStringLiteral("DALI Access"));
        QCOMPARE(w.findChild<QLabel *>("L_SW_Code")->text(), QStringLiteral("KT40318"));
        QCOMPARE(w.findChild<QLabel *>("L_SW_Desc")->text(),
                 QStringLiteral("Select the DALI Device Present in the  Network"));
        // Grid column 0, the device names, is the view's vertical header and not a model column.
        // View column c therefore shows grid column c + 1, and the same shift applies between
        // model rows and grid rows.
        auto *view = w.findChild<kt::RuleTableView *>("ACG_DALI_Device");
        QVERIFY(view);
        QCOMPARE(view->model()->rowCount(), 64);
        QCOMPARE(view->model()->columnCount(), 5); // columns 1..5 of the grid
        QVERIFY(!view->isColumnHidden(0));         // Enable
        for (int c = 1; c <= 4; ++c)
            QVERIFY(view->isColumnHidden(c)); // Address .. Recall Level
        QCOMPARE(view->columnWidth(0), 90);
        QCOMPARE(view->verticalHeader()->width(), 200);

        // A child of a window that is not shown reports isVisible() as false in any case, so the
        // checks for hidden parts mean something only after this.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!w.findChild<QFrame *>("P_GroupBroad")->isVisible());
        QVERIFY(!w.findChild<kt::RuleTableView *>("ACG_DALI_GroupBroad")->isVisible());
        for (const char *name : {"L_NBI_Title", "L_NBI_Value", "L_NBO_Title", "L_NBO_Value"})
            QVERIFY2(!w.findChild<QLabel *>(name)->isVisible(), name);
        QVERIFY(!w.findChild<QPushButton *>("Btn_DALI_Maps")->isVisible());
        QVERIFY(w.findChild<QPushButton *>("Btn_OK")->isVisible());
        QCOMPARE(w.findChild<QPushButton *>("Btn_OK")->size(), QSize(110, 28));
        // Buttons from the left, 8 pixels apart.
        const int okX = w.findChild<QPushButton *>("Btn_OK")->x();
        // 118 is the button width of 110 plus the gap of 8; the next two offsets are two and three
        // times that step.
        QCOMPARE(w.findChild<QPushButton *>("Btn_Cancel")->x(), okX + 118);
        QCOMPARE(w.findChild<QPushButton *>("Btn_SelectAll")->x(), okX + 236);
        QCOMPARE(w.findChild<QPushButton *>("Btn_ClearAll")->x(), okX + 354);
        QVERIFY(okX < 20);
    }

    // The two tables count differently: device names start at 0, so row 64 is device 63, while
    // group names start at 1 and match their row. Row 17, after the 16 groups, is the broadcast
    // entry.
    void texts_data()
    {
        QTest::addColumn<QString>("grid"); // D device, G group
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::newRow("name header") << "D" << 0 << 0 << "DALI ID Device";
        QTest::newRow("enable header") << "D" << 1 << 0 << "Enable";
        QTest::newRow("address header") << "D" << 2 << 0 << "Address";
        QTest::newRow("dimming header") << "D" << 3 << 0 << "Dimming Mode";
        QTest::newRow("min-max header") << "D" << 4 << 0 << "Min-Max Value";
        QTest::newRow("recall header") << "D" << 5 << 0 << "Recall Level";
        QTest::newRow("row 1") << "D" << 0 << 1 << "DALI ID Device 0";
        QTest::newRow("row 64") << "D" << 0 << 64 << "DALI ID Device 63";
        QTest::newRow("group header") << "G" << 0 << 0 << "DALI Group Broadcast";
        QTest::newRow("group recall header") << "G" << 3 << 0 << "Recall Level";
        QTest::newRow("group 1") << "G" << 0 << 1 << "DALI Group 1";
        QTest::newRow("group 16") << "G" << 0 << 16 << "DALI Group 16";
        QTest::newRow("broadcast") << "G" << 0 << 17 << "DALI Broadcast";
    }
    void texts()
    {
        QFETCH(QString, grid);
        QFETCH(int, col);
        QFETCH(int, row);
        TestEnv env;
        TFDALI_Access w;
        // Both branches give a reference, so the window's own grid is read and not a copy.
        const kt::RuleGrid &g = grid == u'D' ? deviceGrid(w) : groupGrid(w);
        // QTEST compares with the "text" column of the current data row, so that column needs no
        // QFETCH.
        QTEST(g.cell(col, row), "text");
    }

    void buttonTextsAndLanguageChange()
    {
        TestEnv env;
        TFDALI_Access w;
        const QList<QPair<const char *, QStringList>> expected{
            {"Btn_OK", {"OK", "Confirm and save the DeviceNet Slaves List"}},
            {"Btn_Cancel", {"Cancel", "Exit without save the DeviceNet Slaves List"}},
            {"Btn_SelectAll", {"Select All", "Select All DALI Device"}},
            {"Btn_ClearAll", {"Clear All", "Unselect All DALI Device"}},
            {"Btn_DALI_Maps", {"DALI Maps", "Create the maps of byte saved"}},
        };
        for (const auto &e : expected) {
            auto *b = w.findChild<QPushButton *>(e.first);
            QCOMPARE(b->text(), e.second[0]);
            QCOMPARE(b->toolTip(), e.second[1]);
        }
        QCOMPARE(w.findChild<QLabel *>("L_NBI_Title")->text(), QStringLiteral("Num Byte In   :"));
        QCOMPARE(w.findChild<QLabel *>("L_NBO_Title")->text(), QStringLiteral("Num Byte Out :"));
        // String 612 is the name in grid row 3, which is device 2, and 759 is the header of grid
        // column 1. Both are changed while the window already exists, and Set_Lang is what has to
        // bring them into it.
        UiStrings[612] = QStringLiteral("Gerät 2");
        UiStrings[759] = QStringLiteral("Aktiv");
        w.Set_Lang();
        QCOMPARE(deviceGrid(w).cell(0, 3), QStringLiteral("Gerät 2"));
        auto *view = w.findChild<kt::RuleTableView *>("ACG_DALI_Device");
        // Checks the same two texts through the model: horizontal section 0 is grid column 1, and
        // vertical section 2 is grid row 3.
        QCOMPARE(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Aktiv"));
        QCOMPARE(view->model()->headerData(2, Qt::Vertical).toString(), QStringLiteral("Gerät 2"));
    }

    void modelPassesTester()
    {
        TestEnv env;
        TFDALI_Access w;
        auto *view = w.findChild<kt::RuleTableView *>("ACG_DALI_Device");
        // The testers are attached before anything is loaded or filled, because they recheck the
        // model on its change signals. A change announced wrongly during the steps below fails the
        // test through the QtTest reporting mode.
        QAbstractItemModelTester tester(view->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto *group = w.findChild<kt::RuleTableView *>("ACG_DALI_GroupBroad");
        QAbstractItemModelTester groupTester(group->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        env.openProject();
        QVERIFY(TestEnv::writeFile(DALI_Access_File, kSome));
        // Calls the show handler directly, which loads the file without putting a window on the
        // screen. Tests that need focus, visibility or mouse clicks use show() instead.
        w.FormShow();
        press(w, "Btn_SelectAll");
        w.findChild<QMenu *>(QStringLiteral("PM_Group_Recall"))->actions().at(1)->trigger();
        // Model cell (0, 0) is the Enable cell of grid row 1; its letter Y must reach the view as
        // a checked box.
        QCOMPARE(view->model()->data(view->model()->index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    }

    // The file marks a selected device with exactly "1", while the grid uses Y and N. In the last
    // row device 7 has "1 " and device 8 has "Y", so only device 9 ends up ticked.
    void showLoadsFile_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // null: no file
        QTest::addColumn<QString>("enable");
        QTest::newRow("no file") << QByteArray() << withY({});
        QTest::newRow("written file") << kSome << withY({0, 7, 63});
        QTest::newRow("1 with blank and Y are not selected")
            << QByteArray("<DALI_Access><DALI_ID_DEVICE_7>1 </DALI_ID_DEVICE_7><DALI_ID_DEVICE_8>Y</DALI_ID_DEVICE_8>"
                          "<DALI_ID_DEVICE_9>1</DALI_ID_DEVICE_9></DALI_Access>")
            << withY({9});
    }
    void showLoadsFile()
    {
        QFETCH(QByteArray, bytes);
        TestEnv env;
        env.openProject();
        // Tests for null and not for empty, so a data row could still ask for a file of zero
        // bytes.
        if (!bytes.isNull())
            QVERIFY(TestEnv::writeFile(DALI_Access_File, bytes));
        TFDALI_Access w;
        // Nothing of an earlier showing survives.
        press(w, "Btn_SelectAll");
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTEST(enableColumn(w), "enable");
        QVERIFY(w.findChild<kt::RuleTableView *>("ACG_DALI_Device")->hasFocus());
        // A project without the file is a normal case: the table starts with no device ticked and
        // no message appears.
        QCOMPARE(env.messages.entries.size(), size_t(0));
    }

    // OK writes the file even when nothing was ticked and no file existed, so afterwards the
    // project has one that lists no selected device.
    void okWithoutFileWritesAllZero()
    {
        TestEnv env;
        env.openProject();
        TFDALI_Access w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(w.findChild<QPushButton *>("Btn_OK"), Qt::LeftButton);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(TestEnv::readFile(DALI_Access_File), kNoneSelected);
    }

    void clickingCheckBoxesThenOk()
    {
        TestEnv env;
        env.openProject();
        TFDALI_Access w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *view = w.findChild<kt::RuleTableView *>("ACG_DALI_Device");
        for (int row : {1, 8}) {
            // indexOf() takes grid coordinates, so rows 1 and 8 are devices 0 and 7.
            const QModelIndex idx = view->ruleModel()->indexOf(TFDALI_Access::ColEnable, row);
            // The row must be scrolled into view before its rectangle is taken. visualRect() gives
            // viewport coordinates, and for a row outside the visible part the click would miss
            // the viewport.
            view->scrollTo(idx);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(idx).center());
        }
        QCOMPARE(enableColumn(w), withY({0, 7}));
        // The last row is device 63.
        const QModelIndex last = view->ruleModel()->indexOf(TFDALI_Access::ColEnable, 64);
        view->scrollTo(last);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(last).center());
        QCOMPARE(enableColumn(w), withY({0, 7, 63}));
        QTest::mouseClick(w.findChild<QPushButton *>("Btn_OK"), Qt::LeftButton);
        QCOMPARE(TestEnv::readFile(DALI_Access_File), kSome);
    }

    void enableCellsAreTrimmedAndUpperCased()
    {
        TestEnv env;
        env.openProject();
        TFDALI_Access w;
        // The load has to come before the cells are set, because it fills the Enable column afresh
        // and would wipe them.
        w.FormShow();
        deviceGrid(w).setCell(TFDALI_Access::ColEnable, 1, QStringLiteral(" y "));
        deviceGrid(w).setCell(TFDALI_Access::ColEnable, 8, QStringLiteral("Y"));
        deviceGrid(w).setCell(TFDALI_Access::ColEnable, 64, QStringLiteral("y"));
        // Only a cell that is exactly Y after trimming and upper-casing counts. "YES" in row 2
        // leaves device 1 unselected, so the written file still holds just devices 0, 7 and 63.
        deviceGrid(w).setCell(TFDALI_Access::ColEnable, 2, QStringLiteral("YES"));
        press(w, "Btn_OK");
        QCOMPARE(TestEnv::readFile(DALI_Access_File), kSome);
    }

    void selectAllAndClearAll()
    {
        TestEnv env;
        env.openProject();
        QVERIFY(TestEnv::writeFile(DALI_Access_File, kSome));
        TFDALI_Access w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(w.findChild<QPushButton *>("Btn_SelectAll"), Qt::LeftButton);
        QCOMPARE(enableColumn(w), QString(64, u'Y'));
        // Only column 1 changes.
        QCOMPARE(deviceGrid(w).cell(TFDALI_Access::ColName, 5), QStringLiteral("DALI ID Device 4"));
        // The Min-Max column also uses Y and N, so a fill that hit the wrong column would show up
        // here.
        QCOMPARE(deviceGrid(w).cell(TFDALI_Access::ColMinMax, 5), QStringLiteral("N"));
        QTest::mouseClick(w.findChild<QPushButton *>("Btn_OK"), Qt::LeftButton);
        // Starts with all entries false, so the check below can pass only if the load really set
        // all of them.
        kt::DALI_Selection sel{};
        // loadDaliAccess() returns an error text; an empty string means the file was read.
        QCOMPARE(kt::loadDaliAccess(DALI_Access_File, sel), QString());
        QVERIFY(std::all_of(sel.begin(), sel.end(), [](bool b) { return b; }));

        // Reuses the same window, so the second showing loads the all-selected file written above
        // and Clear All has something to clear.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(w.findChild<QPushButton *>("Btn_ClearAll"), Qt::LeftButton);
        QCOMPARE(enableColumn(w), withY({}));
        QTest::mouseClick(w.findChild<QPushButton *>("Btn_OK"), Qt::LeftButton);
        QCOMPARE(TestEnv::readFile(DALI_Access_File), kNoneSelected);
    }

    // Leaving with changes asks "Save changes?": Save writes as OK does,
    // Discard writes nothing (the next showing shows the file), Cancel keeps
    // the dialog open with its ticks.
    void leavingWithChanges_data()
    {
        QTest::addColumn<bool>("escape"); // else the Cancel button
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        QTest::newRow("Cancel button, Discard") << false << int(kt::SaveChoice::Discard) << true << false;
        QTest::newRow("Cancel button, Save") << false << int(kt::SaveChoice::Save) << true << true;
        QTest::newRow("Escape, Cancel") << true << int(kt::SaveChoice::Cancel) << false << false;
    }
    void leavingWithChanges()
    {
        QFETCH(bool, escape);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        TestEnv env;
        env.openProject();
        QVERIFY(TestEnv::writeFile(DALI_Access_File, kSome));
        TFDALI_Access w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        press(w, "Btn_SelectAll");
        // The answer must be queued before the key or click, because the question is put and
        // answered while that event is being handled.
        env.messages.saveAnswers = {kt::SaveChoice(answer)};
        if (escape)
            QTest::keyClick(w.findChild<kt::RuleTableView *>("ACG_DALI_Device"), Qt::Key_Escape);
        else
            QTest::mouseClick(w.findChild<QPushButton *>("Btn_Cancel"), Qt::LeftButton);
        QCOMPARE(env.messages.texts(), QStringList{"Save changes?"});
        QCOMPARE(!w.isVisible(), closed);
        kt::DALI_Selection sel{};
        QCOMPARE(kt::loadDaliAccess(DALI_Access_File, sel), QString());
        // The starting file selects three devices, so all entries being true proves that the
        // Select All state was written.
        QCOMPARE(std::all_of(sel.begin(), sel.end(), [](bool b) { return b; }), saved);
        // Compares the bytes as well: without saving, the file must not even be rewritten with the
        // same selection.
        if (!saved)
            QCOMPARE(TestEnv::readFile(DALI_Access_File), kSome);
        if (!closed) {
            // Answering Cancel must leave the unsaved ticks in place. The test ends here since
            // there is no second showing to check.
            QCOMPARE(enableColumn(w), QString(64, u'Y'));
            return;
        }
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The second showing must reflect the file and not the ticks left in the grid: after
        // Discard, devices 0, 7 and 63 are back.
        QCOMPARE(enableColumn(w), saved ? QString(64, u'Y') : withY({0, 7, 63}));
    }

    // The dialog writes the selection alone, so pressing OK removes option elements and unknown
    // elements from an existing file, even when no tick was changed.
    void okDropsOptionElements()
    {
        TestEnv env;
        env.openProject();
        QVERIFY(TestEnv::writeFile(
            DALI_Access_File,
            "<DALI_Access><DALI_ID_DEVICE_0>1</DALI_ID_DEVICE_0><DALI_ID_DEVICE_7>1</DALI_ID_DEVICE_7>"
            "<DALI_ID_DEVICE_3_DIMMING_MODE>Start Break</DALI_ID_DEVICE_3_DIMMING_MODE>"
            "<DALI_ID_DEVICE_63>1</DALI_ID_DEVICE_63><Other>x</Other></DALI_Access>"));
        // Shows that the option is really read before the save; without this, the last check could
        // pass on a file whose option was never understood.
        QVERIFY(kt::readDaliAccessForCompile(DALI_Access_File).devices[3].startBreak);
        TFDALI_Access w;
        w.FormShow();
        QCOMPARE(enableColumn(w), withY({0, 7, 63}));
        press(w, "Btn_OK");
        QCOMPARE(TestEnv::readFile(DALI_Access_File), kSome);
        QVERIFY(!kt::readDaliAccessForCompile(DALI_Access_File).devices[3].startBreak);
    }

    void malformedFileChangesNothing()
    {
        TestEnv env;
        env.openProject();
        QVERIFY(TestEnv::writeFile(DALI_Access_File, kSome));
        TFDALI_Access w;
        // This first, good load gives the grid known ticks, so that the failed load below can be
        // shown to leave them alone.
        w.FormShow();
        // The opening tag names device 0 and the closing tag device 1, which makes the XML not
        // well-formed.
        const QByteArray bad = "<DALI_Access><DALI_ID_DEVICE_0>1</DALI_ID_DEVICE_1></DALI_Access>";
        QVERIFY(TestEnv::writeFile(DALI_Access_File, bad));
        w.FormShow();
        QCOMPARE(env.messages.entries.size(), size_t(1));
        QCOMPARE(env.messages.entries[0].kind, kt::RecordingMessages::Entry::Error);
        QVERIFY(env.messages.last().contains(QStringLiteral("DALI_Access.xml")));
        QVERIFY2(env.messages.last().contains(QStringLiteral("mismatch"), Qt::CaseInsensitive),
                 qPrintable(env.messages.last()));
        QCOMPARE(enableColumn(w), withY({0, 7, 63}));
        // After a failed load OK must not write. The grid still holds the ticks of the earlier
        // file, and saving them would replace content the user has not seen.
        press(w, "Btn_OK");
        QCOMPARE(TestEnv::readFile(DALI_Access_File), bad);

        // Shown by the main window: it closes at once with Cancel.
        env.messages.clear();
        QTimer guard;
        guard.setSingleShot(true);
        // exec() blocks until the dialog closes. If it stayed open, this would end it after 5
        // seconds with result 42, which differs from Rejected, so the test fails instead of
        // hanging.
        connect(&guard, &QTimer::timeout, &w, [&w] { w.done(42); });
        guard.start(5000);
        QCOMPARE(w.exec(), int(QDialog::Rejected));
        // One entry means the load error alone: closing this way must not also ask about saving
        // changes.
        QCOMPARE(env.messages.entries.size(), size_t(1));
        QCOMPARE(TestEnv::readFile(DALI_Access_File), bad);
    }

    void writeFailureKeepsDialogOpen()
    {
        TestEnv env;
        env.openProject();
        QVERIFY(TestEnv::writeFile(DALI_Access_File, kNoneSelected));
        TFDALI_Access w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        press(w, "Btn_SelectAll");
        {
            // The inner block limits the failure to this one click; the destructor lifts it before
            // the files are read back.
            kt::test::DiskFull full(64);
            QTest::mouseClick(w.findChild<QPushButton *>("Btn_OK"), Qt::LeftButton);
        }
        QCOMPARE(env.messages.entries.size(), size_t(1));
        QVERIFY(env.messages.last().contains(QStringLiteral("DALI_Access.xml")));
        QVERIFY(w.isVisible());
        QCOMPARE(enableColumn(w), QString(64, u'Y'));
        // A failed write must leave the previous file complete, not cut short or half replaced.
        QCOMPARE(TestEnv::readFile(DALI_Access_File), kNoneSelected);

        env.messages.clear();
        // A second kind of failure: with the project folder gone, the file has no place to be
        // written. The dialog must again report once and stay open with the user's ticks.
        QVERIFY(QDir(Project_Dir).removeRecursively());
        press(w, "Btn_OK");
        QCOMPARE(env.messages.entries.size(), size_t(1));
        QVERIFY(w.isVisible());
    }

    // Header menus of the hidden option columns. The group table's option
    // headers open the device table's menus, which fill the device table.
    void headerMenus_data()
    {
        QTest::addColumn<QString>("grid"); // whose header is clicked
        QTest::addColumn<int>("col");      // the header's column
        QTest::addColumn<int>("filled");   // the device table's column filled
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("value");
        QTest::newRow("dimming start break") << "D" << 3 << 3 << "Select All Start Break"
                                             << "Start Break";
        QTest::newRow("dimming normal") << "D" << 3 << 3 << "Select All Normal"
                                        << "Normal";
        QTest::newRow("min-max select") << "D" << 4 << 4 << "Select All"
                                        << "Y";
        QTest::newRow("min-max clear") << "D" << 4 << 4 << "Clear All"
                                       << "N";
        QTest::newRow("recall none") << "D" << 5 << 5 << "Select All None"
                                     << "None";
        QTest::newRow("recall min-max") << "D" << 5 << 5 << "Select All Recall Min-Max Level for Switch"
                                        << "Recall Min-Max Level for Switch";
        QTest::newRow("recall old") << "D" << 5 << 5 << "Select All Recall Old Value Level for Switch"
                                    << "Recall Old Value Level for Switch";
        // The option columns of the group table lie two to the left of the matching device
        // columns: group headers 1, 2 and 3 fill device columns 3, 4 and 5.
        QTest::newRow("group dimming") << "G" << 1 << 3 << "Select All Start Break"
                                       << "Start Break";
        QTest::newRow("group min-max") << "G" << 2 << 4 << "Select All"
                                       << "Y";
        QTest::newRow("group recall") << "G" << 3 << 5 << "Select All Recall Old Value Level for Switch"
                                      << "Recall Old Value Level for Switch";
    }
    void headerMenus()
    {
        QFETCH(QString, grid);
        QFETCH(int, col);
        QFETCH(int, filled);
        QFETCH(QString, item);
        QFETCH(QString, value);
        TestEnv env;
        TFDALI_Access w;
        kt::RuleGrid &g = deviceGrid(w);
        kt::RuleGrid &other = groupGrid(w);
        auto *view = w.findChild<kt::RuleTableView *>(grid == u'D' ? "ACG_DALI_Device" : "ACG_DALI_GroupBroad");
        auto *deviceView = w.findChild<kt::RuleTableView *>("ACG_DALI_Device");
        // Set every cell of the column to something else first.
        for (int r = 1; r < g.RowCount(); ++r)
            g.setCell(filled, r, QStringLiteral("-"));
        // Takes the whole group table, header row included, so that a fill landing in the wrong
        // table is noticed whichever cell it touches.
        const QStringList otherBefore = [&] {
            QStringList s;
            for (int r = 0; r < other.RowCount(); ++r)
                s << other.rowData(r);
            return s;
        }();
        QMenu *menu = w.headerMenu(view, col);
        QVERIFY(menu);
        QAction *action = nullptr;
        // Items are found by their full text and not by position, so reordering a menu does not
        // break the test, but changing a text does.
        for (QAction *a : menu->actions())
            if (a->text() == item)
                action = a;
        QVERIFY(action);
        action->trigger();
        for (int r = 1; r < g.RowCount(); ++r)
            QCOMPARE(g.cell(filled, r), value);
        // The fill starts at row 1 and must spare the header. Header texts are strings 758 +
        // column, so column 3 expects string 761, "Dimming Mode".
        QCOMPARE(g.cell(filled, 0), S(758 + filled));
        QStringList otherAfter;
        for (int r = 0; r < other.RowCount(); ++r)
            otherAfter << other.rowData(r);
        QCOMPARE(otherAfter, otherBefore);
        // The view's model sees the new values.
        QCOMPARE(deviceView->model()
                     ->data(deviceView->ruleModel()->indexOf(filled, g.RowCount() - 1), Qt::EditRole)
                     .toString(),
                 value);
        // The fill is one step of the history: undone and redone whole.
        w.undoStep();
        // The placeholder was written with setCell() directly on the grid. One undo brings it back
        // in all rows, so the fill must not be recorded row by row.
        for (int r = 1; r < g.RowCount(); ++r)
            QCOMPARE(g.cell(filled, r), QStringLiteral("-"));
        w.redoStep();
        for (int r = 1; r < g.RowCount(); ++r)
            QCOMPARE(g.cell(filled, r), value);
    }

    void noMenuOnOtherColumns()
    {
        TestEnv env;
        TFDALI_Access w;
        auto *dev = w.findChild<kt::RuleTableView *>("ACG_DALI_Device");
        auto *grp = w.findChild<kt::RuleTableView *>("ACG_DALI_GroupBroad");
        // In the device table neither Enable nor Address has a menu, and in the group table the
        // name column has none; headerMenu() answers null for these.
        QCOMPARE(w.headerMenu(dev, 1), nullptr);
        QCOMPARE(w.headerMenu(dev, 2), nullptr);
        QCOMPARE(w.headerMenu(grp, 0), nullptr);
        // The menus that would fill the group table belong to no header.
        for (const char *name : {"PM_Group_Dimming", "PM_Group_MinMax", "PM_Group_Recall"}) {
            auto *groupMenu = w.findChild<QMenu *>(QString::fromLatin1(name));
            QVERIFY(groupMenu);
            // Tries grid columns 0 to 5 on both views, so headerMenu() has to cope with each of
            // these numbers for the group table as well.
            for (int c = 0; c < 6; ++c) {
                QVERIFY(w.headerMenu(dev, c) != groupMenu);
                QVERIFY(w.headerMenu(grp, c) != groupMenu);
            }
        }
    }

    // An ending of .csv in any letter case is kept as typed; otherwise .csv is appended, even
    // after another extension. Only the file name is examined, so the dot in "sub.d" does not
    // count as one.
    void mapsExport_data()
    {
        QTest::addColumn<QString>("chosen"); // relative to the project folder
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "maps"
                                      << "maps.csv";
        QTest::newRow("upper-case extension kept") << "maps.CSV"
                                                   << "maps.CSV";
        QTest::newRow("other extension") << "maps.txt"
                                         << "maps.txt.csv";
        QTest::newRow("dot in the folder only") << "sub.d/maps"
                                                << "sub.d/maps.csv";
    }
    void mapsExport()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        TestEnv env;
        env.openProject();
        // The folder has to exist beforehand: an export into a missing folder ends in an error, as
        // mapsExportCancelledAndFailed() checks.
        QVERIFY(QDir(Project_Dir).mkpath(QStringLiteral("sub.d")));
        QVERIFY(TestEnv::writeFile(DALI_Access_File, "<DALI_Access><DALI_ID_DEVICE_0>1</DALI_ID_DEVICE_0>"
                                                     "<DALI_ID_DEVICE_5>1</DALI_ID_DEVICE_5></DALI_Access>"));
        SaveFileStub stub;
        stub.answer = Project_Dir + u'/' + chosen;
        TFDALI_Access w;
        w.FormShow();
        press(w, "Btn_DALI_Maps");
        QCOMPARE(stub.calls, 1);
        QCOMPARE(stub.askedDir, Project_Dir);
        QCOMPARE(env.messages.entries.size(), size_t(0));
        // The ID is the device number plus 1, followed by eight consecutive byte numbers. These
        // count over the selected devices and not over all: device 5 is the second one selected,
        // so its line has ID 6 and bytes 8 to 15, not 40 to 47.
        QCOMPARE(TestEnv::readFile(Project_Dir + u'/' + written),
                 QByteArray("DALI ID; Status; ADV; Response Received After Commnad; Type and Versione; "
                            "Min. Settable Value; Max. Settable Value; Group;\r\n"
                            "1; 0; 1; 2; 3; 4; 5; 6, 7;\r\n"
                            "6; 8; 9; 10; 11; 12; 13; 14, 15;\r\n"));
    }

    void mapsExportOverwriteQuestion_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("Yes overwrites") << true;
        QTest::newRow("No keeps") << false;
    }
    void mapsExportOverwriteQuestion()
    {
        QFETCH(bool, answer);
        TestEnv env;
        env.openProject();
        const QString path = Project_Dir + QStringLiteral("/maps.csv");
        QVERIFY(TestEnv::writeFile(path, "old"));
        SaveFileStub stub;
        stub.answer = path;
        TFDALI_Access w;
        w.FormShow();
        // The project has no DALI file and nothing is saved here, so the 64 lines expected below
        // show that the export takes the ticks from the grid and not from disk.
        press(w, "Btn_SelectAll");
        // Queued before the click, because the overwrite question is answered while the export
        // runs.
        env.messages.answers.push_back(answer);
        press(w, "Btn_DALI_Maps");
        QCOMPARE(env.messages.entries.size(), size_t(1));
        QCOMPARE(env.messages.entries[0].kind, kt::RecordingMessages::Entry::Question);
        QCOMPARE(env.messages.entries[0].text, QStringLiteral("The File is already present. Overwrite the file?"));
        // Yes, No and Cancel are offered; only Yes writes.
        QVERIFY(env.messages.entries[0].withCancel);
        const QByteArray now = TestEnv::readFile(path);
        if (answer) {
            // Device 63 is the 64th one selected, so its bytes start at 63 * 8 = 504 and end at
            // 511.
            QVERIFY(now.endsWith("64; 504; 505; 506; 507; 508; 509; 510, 511;\r\n"));
            // One header line and 64 device lines, each ended by a line break.
            QCOMPARE(now.count('\n'), 65);
        } else {
            QCOMPARE(now, QByteArray("old"));
        }
    }

    void mapsExportCancelledAndFailed()
    {
        TestEnv env;
        env.openProject();
        SaveFileStub stub;
        TFDALI_Access w;
        w.FormShow();
        press(w, "Btn_DALI_Maps"); // cancelled: empty name
        QCOMPARE(stub.calls, 1);
        QCOMPARE(env.messages.entries.size(), size_t(0));
        // Cancelling must leave no trace: neither a message nor a file named just ".csv" made from
        // the empty name.
        QCOMPARE(QDir(Project_Dir).entryList({QStringLiteral("*.csv")}, QDir::Files), QStringList());

        // The folder "missing" is not created by the test, so opening the file for writing fails,
        // and the message must name the file.
        stub.answer = Project_Dir + QStringLiteral("/missing/maps.csv");
        press(w, "Btn_DALI_Maps");
        QCOMPARE(env.messages.entries.size(), size_t(1));
        QCOMPARE(env.messages.entries[0].kind, kt::RecordingMessages::Entry::Error);
        QVERIFY(env.messages.last().contains(QStringLiteral("maps.csv")));
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TestDaliWindow)
#include "test_dali_window.moc"
