// The one editor window over two pages: tabs, row buttons of the page shown,
// the copy flag of each page, what is announced (tableLoaded, tableEdited,
// the editor's row hook), the undo history and the copy flags cleared at a
// showing, the opening cell, extra context-menu entries, a panel under the
// controls, and OK after a showing that could not read the file.
//
// The editor tested is a configuration over the SNMP trap file, which has
// two tables.

#include "common/TestEnv.h"
#include "editor/gui/RuleTableView.h"
#include "editor/gui/TableEditorWindow.h"
#include "sibling/SnmpTrapFile.h"

#include <QAction>
#include <QPushButton>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QUndoCommand>
#include <QUndoStack>
#include <QtTest>

using namespace kt;

namespace
{

// The object names given here are the ones the tests look up with findChild. A page or button
// renamed here and not there makes the lookup return null.
TableEditorConfig twoPageConfig()
{
    using R = EditorButtonRole;
    TableEditorConfig c;
    c.objectName = "FTwoPages";
    c.size = QSize(900, 400);
    c.captionSlot = 1900;
    c.descSlot = 1901;
    EditorPage read{"ACG_Read", "TS_Read"};
    EditorPage write{"ACG_Write", "TS_Write"};
    // The order of the pages is their index everywhere else: read is 0 and uses the RD_ columns,
    // write is 1 and uses the WR_ columns. It has to match the order in which
    // snmpTrapFormat()->makePages() returns the grids.
    c.pages = {read, write};
    c.buttons = {{R::Ok, "Btn_OK", 0, 0, "OK"},
                 {R::Cancel, "Btn_Cancel", 0, 0, "Cancel"},
                 {R::DeleteRow, "Btn_DelRow", 0, 0, "Delete Row"},
                 {R::InsertRow, "Btn_InsRow", 0, 0, "Insert Row"},
                 {R::CopyRow, "Btn_CopyRow", 0, 0, "Copy Row"},
                 {R::PasteRow, "Btn_PasteRow", 0, 0, "Paste Row"},
                 {R::SelectAll, "Btn_SelectAll", 0, 0, "Select All"},
                 {R::DeselectAll, "Btn_ClearAll", 0, 0, "Deselect All"}};
    c.deleteQuestionSlot = 1975;
    // The address of the path variable, not a copy of the path; pagesOnTabs compares projectFile()
    // with that same variable.
    c.file = &SNMP_Trap_File;
    return c;
}

// The smallest concrete editor: it supplies the format and records the calls of the row hook, and
// leaves everything else to the base class so that the tests exercise the shared window.
class TwoPageEditor final : public TableEditorWindow
{
public:
    // The grids are handed over ready made. A virtual call from the base constructor could not
    // reach makeFormat() below, because this class is not constructed yet at that point.
    TwoPageEditor() : TableEditorWindow(twoPageConfig(), snmpTrapFormat()->makePages(), nullptr) {}

    // Pages whose rows a row button changed, in order.
    QList<int> rowOperations;

protected:
    std::unique_ptr<TableFormat> makeFormat() const override { return snmpTrapFormat(); }
    // One entry per call, so a test sees both how often the hook ran and for which page.
    void afterRowOperation(int page) override { rowOperations << page; }
};

// The Community cells of rows 1 .. 4 of a page.
QStringList names(const TableEditorWindow &w, int page)
{
    // The column is RD_Community whichever page is asked for. For page 1 this relies on
    // WR_Community having the same number, as copyBelongsToItsPage also does when it fills with
    // one and reads with the other.
    QStringList out;
    for (int r = 1; r <= 4; ++r)
        out << w.pages().at(size_t(page))->cell(RD_Community, r);
    return out;
}

// The Community column of a page: `cells` from row 1, the rest empty.
void fill(TableEditorWindow &w, int page, const QStringList &cells)
{
    // Writes straight into the grid that the view shows, not through the view's model, and
    // replaces what a showing has loaded. With four cells, rows 1 to 4 get them and every row from
    // 5 on is emptied.
    RuleGrid &g = *w.pages().at(size_t(page));
    // Row 0 is not a rule, so the last rule is RowCount() - 1 and row r takes cells.at(r - 1).
    for (int r = 1; r < g.RowCount(); ++r)
        g.setCell(RD_Community, r, r <= int(cells.size()) ? cells.at(r - 1) : QString());
    // Announces the whole range once, after the last cell is set, so that the views follow what
    // was written past them.
    g.notifyRows(1, g.RowCount() - 1);
}

// The name must be one of the buttons in twoPageConfig(), since the result of findChild is used
// unchecked.
void click(const TableEditorWindow &w, const char *name)
{
    // The click is delivered before mouseClick returns, so a question raised by the button is
    // asked during this call. Answers must therefore be queued in env.messages beforehand, and
    // results can be checked right after it.
    QTest::mouseClick(w.findChild<QPushButton *>(QString::fromLatin1(name)), Qt::LeftButton);
}

// A command without effect; it exists to give the undo stack something to count.
class CellStep final : public QUndoCommand
{
public:
    CellStep() : QUndoCommand(QStringLiteral("edit")) {}
    // QUndoStack::push() calls redo() at once, so it has to do nothing here or pushing would
    // change the table.
    void redo() override {}
    void undo() override {}
};

} // namespace

// Each test creates its own TestEnv first and the window after it. Locals are destroyed in reverse
// order, so the window is gone before the environment it works in.
class TestTableEditorWindow : public QObject
{
    Q_OBJECT
private slots:
    void pagesOnTabs();
    void rowButtonsActOnThePageShown_data();
    void rowButtonsActOnThePageShown();
    void copyBelongsToItsPage();
    void announcements();
    void showingClearsUndoAndCopies();
    void openingCellOnSecondPage();
    void gridActions();
    void panelBelowMovesNothing();
    void tabFrameSameOnScreenAsRendered_data();
    void tabFrameSameOnScreenAsRendered();
    void enlargedThenDesignedAgain_data();
    void enlargedThenDesignedAgain();
    void unreadableFileNeverOverwritten();
    void leavingAsksAboutChanges_data();
    void leavingAsksAboutChanges();
};

// There is no FormShow() here: tabs, views, grids and button texts must be in place as soon as the
// constructor has run.
void TestTableEditorWindow::pagesOnTabs()
{
    test::TestEnv env;
    env.openProject();
    TwoPageEditor w;
    QCOMPARE(w.objectName(), QStringLiteral("FTwoPages"));
    QCOMPARE(w.pageCount(), 2);
    auto *tabs = w.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->widget(0)->objectName(), QStringLiteral("TS_Read"));
    QCOMPARE(tabs->widget(1)->objectName(), QStringLiteral("TS_Write"));
    QCOMPARE(w.view(0), tabs->widget(0)->findChild<RuleTableView *>(QStringLiteral("ACG_Read")));
    QCOMPARE(w.view(1), tabs->widget(1)->findChild<RuleTableView *>(QStringLiteral("ACG_Write")));
    // An index past the last page gives null, not the last view.
    QCOMPARE(w.view(2), nullptr);
    // View and window share one grid object per page. That is why the other tests can set cells
    // through pages() and expect the view to work on them.
    QCOMPARE(w.view(0)->grid(), w.pages().at(0).get());
    QCOMPARE(w.view(1)->grid(), w.pages().at(1).get());
    QCOMPARE(w.projectFile(), SNMP_Trap_File);
    QCOMPARE(w.format().fileName(), QStringLiteral("SNMP_Trap.xml"));
    QCOMPARE(w.findChild<QPushButton *>(QStringLiteral("Btn_ClearAll"))->text(), QStringLiteral("Deselect All"));
    tabs->setCurrentIndex(1);
    QCOMPARE(w.currentPage(), 1);
}

void TestTableEditorWindow::rowButtonsActOnThePageShown_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("expected"); // Community cells of rows 1 .. 4 after
    QTest::addColumn<QString>("enable");       // Enable of row 2 after
    const QStringList before{"a", "b", "c", "d"};
    // The same four actions run on both pages, which gives eight rows; a button tied to a fixed
    // page would fail on one half of them.
    for (int page : {0, 1}) {
        const QByteArray p = page ? "write: " : "read: ";
        // Row 2 ("b") goes and the rows below move up one, so row 4 takes the empty row 5.
        QTest::newRow(p + "delete row 2") << page << "Btn_DelRow" << 2 << QStringList{"a", "c", "d", ""} << "Y";
        // The rows from 2 on move down one: "d" ends up in row 5, outside the four rows read. The
        // new row has an empty Community but is already enabled.
        QTest::newRow(p + "insert at row 2") << page << "Btn_InsRow" << 2 << QStringList{"a", "", "b", "c"} << "Y";
        QTest::newRow(p + "copy row 1, paste over row 2 (asked)")
            << page << "Btn_PasteRow" << 2 << QStringList{"a", "a", "c", "d"} << "Y";
        // Deselecting touches the Enable column and leaves the texts as they were.
        QTest::newRow(p + "deselect all") << page << "Btn_ClearAll" << 2 << before << "N";
    }
}

void TestTableEditorWindow::rowButtonsActOnThePageShown()
{
    QFETCH(int, page);
    QFETCH(QString, button);
    QFETCH(int, row);
    QFETCH(QStringList, expected);
    QFETCH(QString, enable);
    test::TestEnv env;
    env.openProject();
    TwoPageEditor w;
    // Must come before fill(), because a showing loads the file and would replace the cells set by
    // hand.
    QVERIFY(w.FormShow());
    const QStringList before{"a", "b", "c", "d"};
    fill(w, 0, before);
    fill(w, 1, before);
    w.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(page);
    // Pasting is the one case that needs a copy first: row 1 ("a") is copied and then lands on row
    // 2, so "b" becomes "a".
    const bool paste = button == QLatin1String("Btn_PasteRow");
    if (paste) {
        w.view(page)->setCurrentCell(RD_Community, 1);
        click(w, "Btn_CopyRow");
        env.messages.answers.push_back(true); // row 2 is in use: overwrite it
    }
    // Deleting asks for confirmation, so a yes has to be waiting before the click.
    if (button == QLatin1String("Btn_DelRow"))
        env.messages.answers.push_back(true);
    w.view(page)->setCurrentCell(RD_Community, row);
    // Created after the filling and the copying, so that the count of 1 below belongs to the
    // tested button alone.
    QSignalSpy edited(&w, &TableEditorWindow::tableEdited);
    click(w, button.toLatin1().constData());
    QCOMPARE(names(w, page), expected);
    // cell() takes the column first, then the row: this is column 1 (Enable) of row 2.
    QCOMPARE(w.pages().at(size_t(page))->cell(1, 2), enable);
    // The other page is left alone.
    QCOMPARE(names(w, 1 - page), before);
    QCOMPARE(w.pages().at(size_t(1 - page))->cell(1, 2), QStringLiteral("Y"));
    QCOMPARE(edited.count(), 1);
    // Deselecting all is announced as an edit but moves no rows, so the hook stays silent. The
    // paste case also shows that copying does not call the hook: Btn_CopyRow was clicked too, yet
    // one entry is expected.
    const bool rowsMoved = button != QLatin1String("Btn_ClearAll");
    QCOMPARE(w.rowOperations, rowsMoved ? QList<int>{page} : QList<int>{});
}

void TestTableEditorWindow::copyBelongsToItsPage()
{
    test::TestEnv env;
    env.openProject();
    TwoPageEditor w;
    QVERIFY(w.FormShow());
    fill(w, 0, {"from read"});
    // An empty list clears the whole column, so any text found on the write page later must have
    // come from a paste.
    fill(w, 1, {});
    auto *tabs = w.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    w.view(0)->setCurrentCell(RD_Community, 1);
    click(w, "Btn_CopyRow");
    QVERIFY(w.rowCopied(0));
    QVERIFY(!w.rowCopied(1));
    // The write page has copied nothing: its paste is refused.
    tabs->setCurrentIndex(1);
    w.view(1)->setCurrentCell(WR_Community, 3);
    click(w, "Btn_PasteRow");
    // The complete list is compared: exactly one message, the refusal, and no overwrite question
    // besides it.
    QCOMPARE(env.messages.texts(), QStringList{S(902)});
    QCOMPARE(w.pages().at(1)->cell(WR_Community, 3), QString());
    // A copy on the write page takes the flag from the read page.
    env.messages.clear();
    // The recorded messages were just cleared, so the check for an empty list further down covers
    // the second copy and paste only.
    fill(w, 1, {"from write"});
    w.view(1)->setCurrentCell(WR_Community, 1);
    click(w, "Btn_CopyRow");
    QVERIFY(w.rowCopied(1));
    QVERIFY(!w.rowCopied(0));
    // fill() empties just the Community column. Clearing the whole row leaves nothing that would
    // make the paste ask, and no answer is queued here.
    w.pages().at(1)->setRowData(3, {}); // an unused row: pasted without a question
    w.view(1)->setCurrentCell(WR_Community, 3);
    click(w, "Btn_PasteRow");
    QVERIFY(env.messages.entries.empty());
    QCOMPARE(w.pages().at(1)->cell(WR_Community, 3), QStringLiteral("from write"));
}

void TestTableEditorWindow::announcements()
{
    test::TestEnv env;
    env.openProject();
    // Written before the showing, which is when the file is read. It has one read rule and no
    // write section at all, and still has to load without an error.
    QVERIFY(test::TestEnv::writeFile(SNMP_Trap_File, "<SNMP_Trap><SNMP_Trap_Read><row Community_Name=\"x\"/>"
                                                     "</SNMP_Trap_Read></SNMP_Trap>"));
    TwoPageEditor w;
    QSignalSpy loaded(&w, &TableEditorWindow::tableLoaded);
    QSignalSpy edited(&w, &TableEditorWindow::tableEdited);
    QVERIFY(w.FormShow());
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(edited.count(), 0); // loading is not an edit
    QCOMPARE(w.pages().at(0)->cell(RD_Community, 1), QStringLiteral("x"));

    // An edit through the table.
    RuleTableModel *m = w.view(1)->ruleModel();
    // indexOf() takes grid coordinates, column first and rows from 1, and translates them into the
    // model's own index.
    QVERIFY(m->setData(m->indexOf(WR_Community, 2), QStringLiteral("typed")));
    QCOMPARE(edited.count(), 1);

    // Cells replaced behind the views' back, then announced.
    RuleGrid &g = *w.pages().at(0);
    // Setting the cell and refreshing must together give one signal: the count goes from 1 to 2.
    g.setCell(RD_Community, 5, QStringLiteral("imported"));
    w.refreshAfterImport();
    QCOMPARE(edited.count(), 2);
    QCOMPARE(w.view(0)->ruleModel()->indexOf(RD_Community, 5).data().toString(), QStringLiteral("imported"));
    // An import counts as an edit, not as a load, so tableLoaded stays at the one from FormShow().
    QCOMPARE(loaded.count(), 1);
}

void TestTableEditorWindow::showingClearsUndoAndCopies()
{
    test::TestEnv env;
    env.openProject();
    TwoPageEditor w;
    QVERIFY(w.FormShow());
    // The stack takes ownership of the command, so the test does not delete it.
    w.undoStack()->push(new CellStep);
    QCOMPARE(w.undoStack()->count(), 1);
    click(w, "Btn_CopyRow");
    QVERIFY(w.rowCopied(0));
    // The same window is shown a second time; what the first showing left behind must not carry
    // over to the freshly loaded rows.
    QVERIFY(w.FormShow());
    QCOMPARE(w.undoStack()->count(), 0);
    QVERIFY(!w.rowCopied(0));
    QVERIFY(!w.rowCopied(1));
}

void TestTableEditorWindow::openingCellOnSecondPage()
{
    test::TestEnv env;
    env.openProject();
    TwoPageEditor w;
    // The arguments are row, column and page, in that order. The call has no effect until the next
    // FormShow().
    w.selectAtShow(7, WR_Type, 1);
    QVERIFY(w.FormShow());
    QCOMPARE(w.currentPage(), 1);
    QCOMPARE(w.view(1)->currentCell().row, 7);
    QCOMPARE(w.view(1)->currentCell().col, int(WR_Type));
    // Used once: the next showing opens at the first cell of the first page.
    QVERIFY(w.FormShow());
    QCOMPARE(w.currentPage(), 0);
    QCOMPARE(w.view(0)->currentCell().row, 1);
    QCOMPARE(w.view(1)->currentCell().row, 1);
    // Out of range: brought into the table.
    w.selectAtShow(9999, -3, 5);
    QVERIFY(w.FormShow());
    QCOMPARE(w.currentPage(), 1);
    QCOMPARE(w.view(1)->currentCell().row, kSnmpRows);
    QCOMPARE(w.view(1)->currentCell().col, 1);
}

void TestTableEditorWindow::gridActions()
{
    test::TestEnv env;
    env.openProject();
    TwoPageEditor w;
    auto *action = new QAction(QStringLiteral("Do something"));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    int triggered = 0;
    connect(action, &QAction::triggered, this, [&triggered] { ++triggered; });
    w.addGridAction(action);
    // The window becomes the parent and with that the owner of the action, so the test does not
    // delete it.
    QCOMPARE(action->parent(), &w);
    for (int p = 0; p < 2; ++p) {
        QVERIFY(w.view(p)->actions().contains(action));
        QCOMPARE(w.view(p)->contextMenuPolicy(), Qt::ActionsContextMenu);
    }
    // The window has to be on screen and the view focused before the key press, because shortcuts
    // depend on the active window and the focus.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.view(0)->setFocus();
    QTRY_VERIFY(w.view(0)->hasFocus());
    QTest::keyClick(w.view(0), Qt::Key_K, Qt::ControlModifier);
    // Exactly one trigger, although the same action is attached to both views.
    QCOMPARE(triggered, 1);
    // Nothing was edited, so leaving asks no question and no answer needs to be queued.
    w.reject();
}

void TestTableEditorWindow::panelBelowMovesNothing()
{
    test::TestEnv env;
    env.openProject();
    TwoPageEditor w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *ok = w.findChild<QPushButton *>(QStringLiteral("Btn_OK"));
    auto *tabs = w.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    // Taken in window coordinates before the panel is added, as the reference for the comparisons
    // afterwards.
    const QPoint okAt = ok->mapTo(&w, QPoint(0, 0));
    const QRect tabsAt = tabs->geometry();
    const QSize size = w.size();
    // Created without a parent; addBelowTable() puts it under the window, which then owns it.
    auto *panel = new QFrame;
    panel->setObjectName(QStringLiteral("P_Below"));
    panel->setFixedHeight(57);
    w.addBelowTable(panel);
    QCOMPARE(panel->parentWidget(), &w);
    QTRY_COMPARE(w.size(), QSize(size.width(), size.height() + 57));
    QTRY_COMPARE(ok->mapTo(&w, QPoint(0, 0)), okAt);
    QCOMPARE(tabs->geometry(), tabsAt);
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->geometry().top(), size.height());
    w.reject();
}

// The frame of the page tabs as the window system shows it (painted at the
// showing and at a change of page, with the grid cut out of the tabs'
// region) is the style's frame drawn whole: compared on the frame's outer
// edges, where nothing else paints.
void TestTableEditorWindow::tabFrameSameOnScreenAsRendered_data()
{
    QTest::addColumn<int>("page");
    // Page 0 is already current, so setting it changes nothing and the very first painting is
    // compared; page 1 forces a repaint after the change.
    QTest::newRow("first paint") << 0;
    QTest::newRow("other page") << 1;
}

void TestTableEditorWindow::tabFrameSameOnScreenAsRendered()
{
    QFETCH(int, page);
    test::TestEnv env;
    env.openProject();
    TwoPageEditor w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *tabs = w.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    tabs->setCurrentIndex(page);
    // Lets the painting caused by the change of page happen before the screen is grabbed.
    QCoreApplication::processEvents();
    // Same pixel format as the drawn frame below, so that equal colours give equal pixel values.
    const QImage shown = w.windowHandle()->screen()->grabWindow(w.winId()).toImage().convertToFormat(
        QImage::Format_RGB32);
    // The image is measured in device pixels and the window in logical ones. They agree at a scale
    // of 1, which the pixel coordinates below rely on.
    QCOMPARE(shown.size(), w.size());

    // The frame drawn by the style alone, unclipped, over the window's own
    // background.
    QStyleOptionTabWidgetFrame opt;
    opt.initFrom(tabs);
    opt.shape = tabs->tabShape() == QTabWidget::Rounded ? QTabBar::RoundedNorth : QTabBar::TriangularNorth;
    opt.tabBarSize = tabs->tabBar()->sizeHint();
    opt.lineWidth = tabs->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, tabs);
    // The pane is worked out from the shape, tab bar size and line width already in the option, so
    // this line has to follow them.
    opt.rect = tabs->style()->subElementRect(QStyle::SE_TabWidgetTabPane, &opt, tabs);
    const QRect pane = opt.rect;
    QImage frame(tabs->size(), QImage::Format_RGB32);
    frame.fill(w.palette().color(QPalette::Window));
    {
        // The block ends the painter before the image is read.
        QPainter p(&frame);
        tabs->style()->drawPrimitive(QStyle::PE_FrameTabWidget, &opt, &p, tabs);
    }
    const QPoint at = tabs->mapTo(&w, QPoint(0, 0));
    int compared = 0;
    int differs = 0;
    // Coordinates are those of the tab widget; the grab covers the whole window, so `at` is added
    // there and not for the drawn frame.
    const auto same = [&](int x, int y) {
        ++compared;
        if (shown.pixel(at + QPoint(x, y)) != frame.pixel(x, y))
            ++differs;
    };
    // The two outermost pixel columns on the left, without the corners. The loop after it does the
    // same for the two bottom lines, stopping 24 pixels before the right end; the top and right
    // edges are not compared.
    for (int y = pane.top() + 2; y <= pane.bottom() - 2; ++y) {
        same(pane.left(), y);
        same(pane.left() + 1, y);
    }
    for (int x = pane.left() + 2; x <= pane.right() - 24; ++x) {
        same(x, pane.bottom());
        same(x, pane.bottom() - 1);
    }
    // Guards against loops that ran over an empty or tiny pane and so found no difference. A pane
    // of 880 by 300 gives 2 * 296 + 2 * 854 = 2300 comparisons.
    QVERIFY(compared > 1000);
    QCOMPARE(differs, 0);
    // Not the background: the frame's outline is there.
    QVERIFY(shown.pixel(at + QPoint(pane.left(), pane.center().y())) != frame.pixel(0, 0));
    w.reject();
}

// The window can be enlarged (resized, maximised), the table takes the room,
// and the next showing is at the designed size again.
void TestTableEditorWindow::enlargedThenDesignedAgain_data()
{
    QTest::addColumn<bool>("maximise");
    QTest::newRow("resized") << false;
    QTest::newRow("maximised") << true;
}

void TestTableEditorWindow::enlargedThenDesignedAgain()
{
    QFETCH(bool, maximise);
    test::TestEnv env;
    env.openProject();
    TwoPageEditor w;
    QVERIFY(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(w.isSizeGripEnabled());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The designed size (the strip's eight buttons make it wider than the
    // configured 900).
    const QSize designed = w.size();
    QCOMPARE(designed.height(), 400);
    auto *ok = w.findChild<QPushButton *>(QStringLiteral("Btn_OK"));
    auto *tabs = w.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    const QPoint okAt = ok->mapTo(&w, QPoint(0, 0));
    const QRect tabsAt = tabs->geometry();
    // The maximised size depends on the screen, so that case checks the window state alone; exact
    // numbers are possible for the plain resize.
    if (maximise) {
        w.showMaximized();
        QTRY_VERIFY(w.windowState() & Qt::WindowMaximized);
    } else {
        w.resize(designed + QSize(400, 300));
        // The table takes all the room the window gained; the buttons keep
        // their place from the left edge.
        QTRY_COMPARE(tabs->height(), tabsAt.height() + 300);
        QCOMPARE(tabs->width(), tabsAt.width() + 400);
        QCOMPARE(ok->mapTo(&w, QPoint(0, 0)).x(), okAt.x());
    }
    // The same window object is closed and shown again, so a size or state it remembered would
    // show up below.
    w.reject();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(!(w.windowState() & Qt::WindowMaximized));
    QTRY_COMPARE(w.size(), designed);
    QTRY_COMPARE(ok->mapTo(&w, QPoint(0, 0)), okAt);
    QCOMPARE(tabs->geometry(), tabsAt);
    w.reject();
}

void TestTableEditorWindow::unreadableFileNeverOverwritten()
{
    test::TestEnv env;
    env.openProject();
    // Both elements are left open, so the XML cannot be parsed to its end.
    const QByteArray bad("<SNMP_Trap><SNMP_Trap_Read>");
    QVERIFY(test::TestEnv::writeFile(SNMP_Trap_File, bad));
    TwoPageEditor w;
    // Done before the showing, to prove that a failed load leaves the cells of the pages as they
    // were.
    fill(w, 0, {"kept"});
    QSignalSpy loaded(&w, &TableEditorWindow::tableLoaded);
    QVERIFY(!w.FormShow());
    QCOMPARE(loaded.count(), 0);
    QCOMPARE(env.messages.entries.size(), size_t(1));
    QCOMPARE(env.messages.entries[0].kind, RecordingMessages::Entry::Error);
    QVERIFY(env.messages.last().contains(QStringLiteral("SNMP_Trap.xml")));
    QCOMPARE(names(w, 0).first(), QStringLiteral("kept"));
    // OK reached anyway repeats the error and writes nothing.
    w.setResult(-1);
    click(w, "Btn_OK");
    QCOMPARE(env.messages.entries.size(), size_t(2));
    QCOMPARE(env.messages.last(), env.messages.entries[0].text);
    QCOMPARE(w.result(), -1);
    QCOMPARE(test::TestEnv::readFile(SNMP_Trap_File), bad);
    // A readable file again: OK writes.
    QVERIFY(QFile::remove(SNMP_Trap_File));
    QVERIFY(w.FormShow());
    click(w, "Btn_OK");
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(test::TestEnv::readFile(SNMP_Trap_File).startsWith("<SNMP_Trap>"));
}

void TestTableEditorWindow::leavingAsksAboutChanges_data()
{
    QTest::addColumn<QString>("way");    // cancel, escape, close
    QTest::addColumn<QString>("change"); // none, edited, undone (edited back to the shown text)
    QTest::addColumn<int>("answer");     // SaveChoice; -1: no question expected
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("saved");
    // The column holds plain ints so that -1, which is no SaveChoice here, can stand for "no
    // question".
    const int save = int(SaveChoice::Save), discard = int(SaveChoice::Discard), cancel = int(SaveChoice::Cancel);
    // Three ways out with five cases each, 15 rows: all ways must behave the same.
    for (const char *way : {"cancel", "escape", "close"}) {
        const QString w = QString::fromLatin1(way);
        QTest::addRow("%s, no change", way) << w << "none" << -1 << true << false;
        QTest::addRow("%s, changed back", way) << w << "undone" << -1 << true << false;
        QTest::addRow("%s, changed, Save", way) << w << "edited" << save << true << true;
        QTest::addRow("%s, changed, Discard", way) << w << "edited" << discard << true << false;
        // Cancel answers the question, not the dialog: the window stays open and nothing is
        // written.
        QTest::addRow("%s, changed, Cancel", way) << w << "edited" << cancel << false << false;
    }
}

void TestTableEditorWindow::leavingAsksAboutChanges()
{
    QFETCH(QString, way);
    QFETCH(QString, change);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(bool, saved);
    test::TestEnv env;
    env.openProject();
    const QByteArray before = test::TestEnv::readFile(QStringLiteral(KT_FIXTURES "/project/SNMP_Trap.xml"));
    // Checks the fixture itself. Without this text the later change from "public" to "private"
    // would prove nothing.
    QVERIFY(before.contains("Community_Name=\"public\""));
    QVERIFY(test::TestEnv::writeFile(SNMP_Trap_File, before));
    TwoPageEditor w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(names(w, 0).first(), QStringLiteral("public"));
    RuleTableView *v = w.view(0);
    if (change != u"none") {
        // Plain model indexes count from 0, grid cells from 1: index(0, RD_Community - 1) is row
        // 1, column RD_Community.
        v->ruleModel()->setData(v->ruleModel()->index(0, RD_Community - 1), QStringLiteral("private"), Qt::EditRole);
        QCOMPARE(names(w, 0).first(), QStringLiteral("private"));
    }
    // Two edits that end at the shown text count as no change: the contents decide, not whether
    // something was typed.
    if (change == u"undone")
        v->ruleModel()->setData(v->ruleModel()->index(0, RD_Community - 1), QStringLiteral("public"), Qt::EditRole);
    // Queued before leaving, because the question is asked while the window is being closed.
    if (answer >= 0)
        env.messages.saveAnswers.push_back(SaveChoice(answer));
    if (way == u"cancel")
        click(w, "Btn_Cancel");
    else if (way == u"escape")
        QTest::keyClick(v, Qt::Key_Escape);
    else
        w.close();
    if (answer < 0) {
        QCOMPARE(env.messages.entries.size(), size_t(0));
    } else {
        QCOMPARE(env.messages.entries.size(), size_t(1));
        QCOMPARE(env.messages.entries[0].kind, RecordingMessages::Entry::SaveQuestion);
        QCOMPARE(env.messages.entries[0].text, QStringLiteral("Save changes?"));
    }
    QCOMPARE(!w.isVisible(), closed);
    // A save ends the dialog as Accepted even when it was left by Escape or by closing; a
    // discarded or missing change ends it as Rejected.
    if (closed)
        QCOMPARE(w.result(), int(saved ? QDialog::Accepted : QDialog::Rejected));
    const QByteArray after = test::TestEnv::readFile(SNMP_Trap_File);
    // The match starts at the opening tag of the read section, so the new text has to be in the
    // first rule, and must be absent when nothing was saved.
    QCOMPARE(after.contains("<SNMP_Trap_Read><row Enable=\"Y\" Community_Name=\"private\""), saved);
    if (!saved)
        QCOMPARE(after, before);
    // Kept open: the edit is still there.
    if (!closed)
        QCOMPARE(names(w, 0).first(), QStringLiteral("private"));
}

// Runs the tests under a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestTableEditorWindow)
#include "test_table_editor_window.moc"
