// The shared rule table model and view over a RuleGrid.

#include "common/TestEnv.h"
#include "editor/gui/RuleTableModel.h"
#include "editor/gui/RuleTableView.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest>

using namespace kt;

namespace
{

// Grid column numbers, starting at 1 because column 0 holds the row numbers. ColCount is 9, the
// full count with column 0. The model has one column less and counts from 0, so ColType is 3 in
// the grid and 2 in the model.
enum { ColEnable = 1, ColId, ColType, ColSecret, ColFlag, ColPos, ColNote, ColFixed, ColCount };

// None and 0 to 1538 make 1540 items, with number n at index n + 1. The refusal texts expected
// below quote this range.
QStringList positions()
{
    QStringList items{QStringLiteral("None")};
    for (int i = 0; i < 1539; ++i)
        items << QString::number(i);
    return items;
}

// One column of every kind, a hidden one and a 1540-item list.
RuleGrid makeGrid(int ruleRows = 512)
{
    std::vector<ColumnDesc> cols(ColCount);
    cols[0] = {QStringLiteral("N"), ColKind::ReadOnly, {}};
    // The width of column 0 becomes the width of the view's vertical header.
    cols[0].width = 40;
    cols[ColEnable] = {QStringLiteral("Enable"), ColKind::Check, {}};
    // Colours are given as 0xRRGGBB: the roles test expects red FF, green D8 and blue B0 from this
    // one.
    cols[ColEnable].color = 0xFFD8B0;
    cols[ColEnable].width = 50;
    cols[ColId] = {QStringLiteral("CobID"), ColKind::Edit, {}};
    // Turns on the label that shows the typed number in both notations under the editor. Note goes
    // without the flag and serves as the counterpart.
    cols[ColId].numberEcho = true;
    cols[ColId].maxLength = 12;
    cols[ColId].width = 90;
    cols[ColType] = {
        QStringLiteral("Type"), ColKind::List, {QStringLiteral("2.0A (11 bits)"), QStringLiteral("2.0B (29 bits)")}};
    cols[ColSecret] = {QStringLiteral("Secret"), ColKind::Edit, {}};
    // Set after the description is assigned, since that assignment would put the flag back to its
    // default.
    cols[ColSecret].hidden = true;
    cols[ColFlag] = {QStringLiteral("Flag"), ColKind::Check, {}};
    cols[ColPos] = {QStringLiteral("Pos"), ColKind::List, positions()};
    cols[ColPos].color = 0xFCD6F4;
    cols[ColNote] = {QStringLiteral("Note"), ColKind::Edit, {}};
    cols[ColFixed] = {QStringLiteral("Fixed"), ColKind::ReadOnly, {}};
    return RuleGrid(ruleRows + 1, cols);
}

// Entry 0 is the hint of grid column 1. Column 0 has none, which makes eight entries.
QStringList hints()
{
    QStringList h;
    for (int c = 1; c < ColCount; ++c)
        h << QStringLiteral("hint %1").arg(c);
    return h;
}

} // namespace

// The tests fill a RuleGrid held by a shared_ptr, put a model or a view on it, act on one side and
// read the result on the other. Where a test has g, it is a reference to that same grid and not a
// copy.
class TestRuleTableView : public QObject
{
    Q_OBJECT
private slots:
    void modelUnderTester();
    void shape();
    void roles_data();
    void roles();
    void flags_data();
    void flags();
    void checkState_data();
    void checkState();
    void viewLayout();
    void clickAndSpaceToggleCheck_data();
    void clickAndSpaceToggleCheck();
    void oneEditorOnlyWhileEditing();
    void listEditorKeepsUnknownValue();
    void lineEditorCommits();
    void numberEcho_data();
    void numberEcho();
    void currentCellInStep();
    void enterKey_data();
    void enterKey();
    void typingEditsTheClickedCell_data();
    void typingEditsTheClickedCell();
    void listEditorLeavesByArrowKeys_data();
    void listEditorLeavesByArrowKeys();
    void closedListIgnoresTheWheel();
    void typingReplacesAnOpenedList_data();
    void typingReplacesAnOpenedList();
    void typingSurvivesChangesAround_data();
    void typingSurvivesChangesAround();
    void headerClickKeepsCurrentCell_data();
    void headerClickKeepsCurrentCell();
    void headerDoubleClick_data();
    void headerDoubleClick();
    void headerHints();
    void headerChangesAnnounced_data();
    void rowNumbersKeepTheirWidth();
    void headerChangesAnnounced();
    void viewKeepsItsCells();
};

void TestRuleTableView::modelUnderTester()
{
    test::TestEnv env;
    const auto shared = std::make_shared<RuleGrid>(makeGrid(20));
    RuleGrid &g = *shared;
    RuleTableModel m(shared);
    // The tester listens to the model's signals and fails the test when the announced rows,
    // columns or indexes contradict each other, so the steps below also check what the model
    // announces and not just the cells.
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    g.setCell(ColId, 1, QStringLiteral("0x181"));
    // setCell does not announce a cell change by itself; this call tells the model which rows to
    // repaint.
    g.notifyRows(1, 1);
    QVERIFY(m.setData(m.indexOf(ColNote, 2), QStringLiteral("lamp")));
    QVERIFY(m.toggleCheck(m.indexOf(ColEnable, 3)));
    // The insert moves the lamp text from row 2 to row 3, and the delete of row 1 brings it back
    // to row 2, where the last line looks for it.
    Insert_Grid_Row(2, g, true);
    Delete_Grid_Row(1, g);
    QStringList clipboard;
    Copy_Grid_Row(g, 1, clipboard);
    env.messages.answers.push_back(true);
    QVERIFY(Paste_Grid_Row(g, 5, true, clipboard));
    g.setColumnHidden(ColNote, true);
    m.setHeaderHints(hints());
    m.setSelectedColor(Qt::red);
    g.numberRows();
    m.refreshAll();
    QCOMPARE(g.cell(ColNote, 2), QStringLiteral("lamp"));
}

void TestRuleTableView::shape()
{
    const auto shared = std::make_shared<RuleGrid>(makeGrid(512));
    RuleTableModel m(shared);
    // Header row and number column are header data, not cells; the hidden
    // column stays in the model.
    QCOMPARE(m.rowCount(), 512);
    // Eight model columns: column 0 is left out, hidden Secret is counted.
    QCOMPARE(m.columnCount(), ColCount - 1);
    QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Enable"));
    QCOMPARE(m.headerData(ColSecret - 1, Qt::Horizontal).toString(), QStringLiteral("Secret"));
    QCOMPARE(m.headerData(0, Qt::Vertical).toString(), QStringLiteral("1"));
    QCOMPARE(m.headerData(511, Qt::Vertical).toString(), QStringLiteral("512"));
    // indexOf takes grid column and grid row, in that order; index() takes model row and model
    // column, both from 0. Grid row 7 is thus model row 6, and gridCol and gridRow lead back.
    QCOMPARE(m.indexOf(ColType, 7), m.index(6, ColType - 1));
    QCOMPARE(RuleTableModel::gridCol(m.index(6, 2)), 3);
    QCOMPARE(RuleTableModel::gridRow(m.index(6, 2)), 7);
}

void TestRuleTableView::roles_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("cell");
    // An invalid QVariant stands for no value at all. A check column must answer so for its
    // display text, or Qt's item painting would draw the Y beside the box.
    QTest::addColumn<QVariant>("display");
    QTest::addColumn<QVariant>("background");
    QTest::addColumn<int>("alignment");

    const int left = int(Qt::AlignLeft | Qt::AlignVCenter);
    QTest::newRow("check") << int(ColEnable) << QStringLiteral("Y") << QVariant() << QVariant(QColor(0xFF, 0xD8, 0xB0))
                           << int(Qt::AlignCenter);
    // The leading blank must come back, because the model hands out the stored text untrimmed.
    QTest::newRow("edit, as typed") << int(ColId) << QStringLiteral(" 0x181") << QVariant(QStringLiteral(" 0x181"))
                                    << QVariant() << left;
    QTest::newRow("list") << int(ColPos) << QStringLiteral("131") << QVariant(QStringLiteral("131"))
                          << QVariant(QColor(0xFC, 0xD6, 0xF4)) << left;
    QTest::newRow("read-only") << int(ColFixed) << QStringLiteral("x") << QVariant(QStringLiteral("x")) << QVariant()
                               << left;
}

void TestRuleTableView::roles()
{
    QFETCH(int, col);
    QFETCH(QString, cell);
    QFETCH(QVariant, display);
    QFETCH(QVariant, background);
    QFETCH(int, alignment);
    const auto shared = std::make_shared<RuleGrid>(makeGrid(4));
    RuleGrid &g = *shared;
    RuleTableModel m(shared);
    g.setCell(col, 2, cell);
    const QModelIndex i = m.indexOf(col, 2);
    QCOMPARE(i.data(Qt::DisplayRole), display);
    // The edit role gives the raw text for a check cell too, where the display role gives nothing.
    QCOMPARE(i.data(Qt::EditRole).toString(), cell);
    QCOMPARE(i.data(Qt::BackgroundRole), background);
    QCOMPARE(i.data(Qt::TextAlignmentRole).toInt(), alignment);
    // The selection colour the model starts with, as setSelectedColor is not called here.
    QCOMPARE(i.data(RuleTableModel::SelectedBackgroundRole).value<QColor>(), QColor(0xB6, 0xCA, 0xEA));
    // Data cells carry no hint.
    QVERIFY(!i.data(Qt::ToolTipRole).isValid());
}

void TestRuleTableView::flags_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<bool>("checkable");
    // A check cell is not editable, so no editor opens on it; it changes by toggling.
    QTest::newRow("check") << int(ColEnable) << false << true;
    QTest::newRow("edit") << int(ColId) << true << false;
    QTest::newRow("list") << int(ColType) << true << false;
    // Hiding does not alter the flags: the hidden column answers like a shown edit column.
    QTest::newRow("hidden edit") << int(ColSecret) << true << false;
    QTest::newRow("read-only") << int(ColFixed) << false << false;
}

void TestRuleTableView::flags()
{
    QFETCH(int, col);
    QFETCH(bool, editable);
    QFETCH(bool, checkable);
    const auto shared = std::make_shared<RuleGrid>(makeGrid(4));
    RuleGrid &g = *shared;
    RuleTableModel m(shared);
    const Qt::ItemFlags f = m.flags(m.indexOf(col, 1));
    QVERIFY(f & Qt::ItemIsEnabled);
    QVERIFY(f & Qt::ItemIsSelectable);
    QCOMPARE(bool(f & Qt::ItemIsEditable), editable);
    QCOMPARE(bool(f & Qt::ItemIsUserCheckable), checkable);
    // A read-only cell refuses edits.
    const bool written = m.setData(m.indexOf(col, 1), QStringLiteral("zz"));
    // Writing text through the model is refused for the read-only column but not checked for the
    // others: zz is stored even in the check and list columns. The test against the list items
    // applies to text typed in the view.
    QCOMPARE(written, col != ColFixed);
    QCOMPARE(g.cell(col, 1), written ? QStringLiteral("zz") : QString());
}

void TestRuleTableView::checkState_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("afterToggle");
    QTest::newRow("Y") << QStringLiteral("Y") << int(Qt::Checked) << QStringLiteral("N");
    QTest::newRow("N") << QStringLiteral("N") << int(Qt::Unchecked) << QStringLiteral("Y");
    QTest::newRow("empty (after delete)") << QString() << int(Qt::Unchecked) << QStringLiteral("Y");
    // The comparison is exact: a lower-case y does not read as checked. Toggling turns a checked
    // cell to N and an unchecked one to Y, so y becomes Y and not N.
    QTest::newRow("lower case") << QStringLiteral("y") << int(Qt::Unchecked) << QStringLiteral("Y");
}

void TestRuleTableView::checkState()
{
    QFETCH(QString, before);
    QFETCH(int, state);
    QFETCH(QString, afterToggle);
    const auto shared = std::make_shared<RuleGrid>(makeGrid(4));
    RuleGrid &g = *shared;
    RuleTableModel m(shared);
    QSignalSpy edited(&m, &RuleTableModel::cellEdited);
    // Written straight to the grid, which cellEdited does not report, so the count of 1 below
    // comes from the toggle.
    g.setCell(ColEnable, 3, before);
    const QModelIndex i = m.indexOf(ColEnable, 3);
    QCOMPARE(i.data(Qt::CheckStateRole).toInt(), state);
    QVERIFY(m.toggleCheck(i));
    QCOMPARE(g.cell(ColEnable, 3), afterToggle);
    QCOMPARE(edited.count(), 1);
    // The signal carries grid numbers, column first, and not model rows and columns.
    QCOMPARE(edited.at(0).at(0).toInt(), int(ColEnable));
    QCOMPARE(edited.at(0).at(1).toInt(), 3);
    // Setting the state gives Y whatever the cell held, unlike the toggle, whose result depends on
    // it.
    QVERIFY(m.setData(i, Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(g.cell(ColEnable, 3), QStringLiteral("Y"));
    // Toggling is refused outside the check columns, here on an edit cell.
    QVERIFY(!m.toggleCheck(m.indexOf(ColId, 3)));
}

void TestRuleTableView::viewLayout()
{
    const auto shared = std::make_shared<RuleGrid>(makeGrid(512));
    RuleGrid &g = *shared;
    RuleTableView v(shared);
    v.resize(900, 400);
    v.show();
    // Sizes and positions are settled once the window is shown, so they are read after this wait.
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QCOMPARE(v.columnWidth(ColEnable - 1), 50);
    QCOMPARE(v.columnWidth(ColId - 1), 90);
    QCOMPARE(v.verticalHeader()->width(), 40);
    QCOMPARE(v.rowHeight(0), 22);
    QCOMPARE(v.rowHeight(511), 22);
    QVERIFY(v.isColumnHidden(ColSecret - 1));
    QVERIFY(!v.isColumnHidden(ColNote - 1));
    // Hiding through the grid reaches the view, the cells stay.
    g.setCell(ColNote, 4, QStringLiteral("kept"));
    // No notifyRows call is needed for this: the grid passes on the hiding of a column by itself.
    g.setColumnHidden(ColNote, true);
    QVERIFY(v.isColumnHidden(ColNote - 1));
    QCOMPARE(g.cell(ColNote, 4), QStringLiteral("kept"));
    // Widths are the view's own: a width set there survives a layout change
    // of the grid, which keeps the designed width.
    v.setColumnWidth(ColId - 1, 123);
    // Showing Note again is a second layout change; it must not put CobID back to the designed 90.
    g.setColumnHidden(ColNote, false);
    QCOMPARE(v.columnWidth(ColId - 1), 123);
    QCOMPARE(g.column(ColId).width, 90);
    // No widget per cell.
    QVERIFY(v.findChildren<QComboBox *>().isEmpty());
    QVERIFY(v.findChildren<QLineEdit *>().isEmpty());
}

void TestRuleTableView::clickAndSpaceToggleCheck_data()
{
    // The cell starts as Y, so an odd number of presses ends at N and an even one at Y.
    QTest::addColumn<bool>("useSpace");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one click") << false << 1 << QStringLiteral("N");
    QTest::newRow("two clicks") << false << 2 << QStringLiteral("Y");
    QTest::newRow("space") << true << 1 << QStringLiteral("N");
    QTest::newRow("space twice") << true << 2 << QStringLiteral("Y");
}

void TestRuleTableView::clickAndSpaceToggleCheck()
{
    QFETCH(bool, useSpace);
    QFETCH(int, presses);
    QFETCH(QString, expected);
    const auto shared = std::make_shared<RuleGrid>(makeGrid(10));
    RuleGrid &g = *shared;
    g.setCell(ColEnable, 2, QStringLiteral("Y"));
    RuleTableView v(shared);
    v.resize(900, 400);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    const QModelIndex i = v.ruleModel()->indexOf(ColEnable, 2);
    v.setCurrentIndex(i);
    for (int p = 0; p < presses; ++p) {
        if (useSpace) {
            QTest::keyClick(&v, Qt::Key_Space);
        } else {
            // Anywhere in the cell, not only on the box.
            const QRect r = v.visualRect(i);
            // Three pixels in from the lower left corner, away from the box, which is centred in
            // the cell.
            QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, QPoint(r.left() + 3, r.bottom() - 3));
            // Without this pause the next click could be taken as a double click instead of a
            // second single one.
            QTest::qWait(QApplication::doubleClickInterval() + 20);
        }
    }
    QCOMPARE(g.cell(ColEnable, 2), expected);
    QCOMPARE(v.currentCell().row, 2);
    QCOMPARE(v.currentCell().col, int(ColEnable));
    // Toggling works on the painted cell and must leave no editor behind.
    QVERIFY(v.findChildren<QComboBox *>().isEmpty());
}

// The view makes an editor for the edited cell alone: one combo box with the column's 1540 items,
// though the column has 512 rows. It exists from edit() until the cell is left, and leaving writes
// the choice to the grid.
void TestRuleTableView::oneEditorOnlyWhileEditing()
{
    const auto shared = std::make_shared<RuleGrid>(makeGrid(512));
    RuleGrid &g = *shared;
    RuleTableView v(shared);
    v.resize(900, 400);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    const QModelIndex i = v.ruleModel()->indexOf(ColPos, 300);
    v.setCurrentIndex(i);
    v.edit(i);
    const QList<QComboBox *> combos = v.findChildren<QComboBox *>();
    QCOMPARE(combos.size(), 1);
    QCOMPARE(combos[0]->count(), 1540);
    QCOMPARE(combos[0]->currentIndex(), -1); // empty cell: nothing chosen
    // The last item is looked up by its text: 1538 is at index 1539, because None comes first.
    combos[0]->setCurrentIndex(combos[0]->findText(QStringLiteral("1538")));
    v.setCurrentIndex(v.ruleModel()->indexOf(ColNote, 300)); // leaving commits
    // A closed editor goes away through the event loop, so its absence is waited for and not
    // checked at once.
    QTRY_VERIFY(v.findChildren<QComboBox *>().isEmpty());
    QCOMPARE(g.cell(ColPos, 300), QStringLiteral("1538"));
}

void TestRuleTableView::listEditorKeepsUnknownValue()
{
    const auto shared = std::make_shared<RuleGrid>(makeGrid(8));
    RuleGrid &g = *shared;
    // A text that is not among the column's two items; the grid stores it without objection.
    g.setCell(ColType, 3, QStringLiteral("CAN FD"));
    RuleTableView v(shared);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    const QModelIndex i = v.ruleModel()->indexOf(ColType, 3);
    v.setCurrentIndex(i);
    v.edit(i);
    auto *combo = v.findChild<QComboBox *>();
    QVERIFY(combo);
    QCOMPARE(combo->currentText(), QStringLiteral("CAN FD"));
    // The two items and the stored text, which the editor adds to its own list. Without that entry
    // the combo box could not show the value, and leaving the cell untouched would not keep it.
    QCOMPARE(combo->count(), 3);
    v.setCurrentIndex(v.ruleModel()->indexOf(ColNote, 3));
    QTRY_VERIFY(!v.findChild<QComboBox *>());
    QCOMPARE(g.cell(ColType, 3), QStringLiteral("CAN FD"));
}

void TestRuleTableView::lineEditorCommits()
{
    const auto shared = std::make_shared<RuleGrid>(makeGrid(8));
    RuleGrid &g = *shared;
    RuleTableView v(shared);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    const QModelIndex i = v.ruleModel()->indexOf(ColId, 4);
    v.setCurrentIndex(i);
    // Typing starts the editor with the key typed.
    QTest::keyClick(&v, Qt::Key_X, Qt::NoModifier);
    // The key went to the view, not to an editor, and the editor is there as soon as the key is
    // handled. Its first letter is a small x, because Key_X was sent without Shift.
    auto *edit = v.findChild<QLineEdit *>(QStringLiteral("CellEdit"));
    QVERIFY(edit);
    QCOMPARE(edit->maxLength(), 12);
    QTest::keyClicks(edit, QStringLiteral("1FF "));
    QTest::keyClick(edit, Qt::Key_Return);
    QTRY_VERIFY(!v.findChild<QLineEdit *>(QStringLiteral("CellEdit")));
    QCOMPARE(g.cell(ColId, 4), QStringLiteral("x1FF ")); // exactly as typed
}

// The echo puts decimal and hexadecimal side by side: 0x181 is 256 + 128 + 1 = 385. A leading
// blank is accepted and a trailing one is not, and a minus sign stands before the 0x. An empty
// echo means that the text is no number.
void TestRuleTableView::numberEcho_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("echo");
    QTest::newRow("decimal") << QStringLiteral("385") << QStringLiteral("385 = 0x181");
    QTest::newRow("hex 0x") << QStringLiteral("0x181") << QStringLiteral("385 = 0x181");
    QTest::newRow("hex $") << QStringLiteral("$1FFFFFFF") << QStringLiteral("536870911 = 0x1FFFFFFF");
    QTest::newRow("hex x, lower case") << QStringLiteral("x7ff") << QStringLiteral("2047 = 0x7FF");
    QTest::newRow("leading blank") << QStringLiteral(" 100") << QStringLiteral("100 = 0x64");
    QTest::newRow("trailing blank is no number") << QStringLiteral("100 ") << QString();
    QTest::newRow("negative") << QStringLiteral("-16") << QStringLiteral("-16 = -0x10");
    QTest::newRow("letters") << QStringLiteral("abc") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestRuleTableView::numberEcho()
{
    QFETCH(QString, typed);
    QFETCH(QString, echo);
    // The conversion is checked on its own first, then through the label that belongs to the open
    // editor.
    QCOMPARE(RuleItemDelegate::numberEcho(typed), echo);

    const auto shared = std::make_shared<RuleGrid>(makeGrid(4));
    RuleGrid &g = *shared;
    RuleTableView v(shared);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.edit(v.ruleModel()->indexOf(ColId, 1));
    auto *edit = v.findChild<QLineEdit *>(QStringLiteral("CellEdit"));
    QVERIFY(edit);
    // A change of the text updates the echo at once; no event loop turn is needed before the label
    // is read.
    edit->setText(typed);
    auto *label = v.viewport()->findChild<QLabel *>(QStringLiteral("NumberEcho"));
    QVERIFY(label);
    QCOMPARE(label->text(), echo);
    // The label exists for text that is no number as well, but it is hidden then.
    QCOMPARE(label->isVisible(), !echo.isEmpty());
    // Painted with the cells, under the edited cell (no window of its own,
    // which showed as a black cell until it was painted).
    QVERIFY(!label->isWindow());
    if (!echo.isEmpty()) {
        const QRect cell = v.visualRect(v.ruleModel()->indexOf(ColId, 1));
        // bottom() is the last pixel row inside the cell, so the label starts right below it
        // without a gap.
        QCOMPARE(label->geometry().top(), cell.bottom() + 1);
        const QImage shot = v.viewport()->grab().toImage();
        // Two pixels in from the label's corner, its own background must show in a picture of the
        // viewport, which proves that it was painted there together with the cells.
        QCOMPARE(QColor(shot.pixel(label->geometry().topLeft() + QPoint(2, 2))), QColor(255, 255, 225));
    }
    v.commitEditing();
    // Editing is over right after the commit, while the editor widget itself may go a little
    // later; hence one plain check and one that waits.
    QVERIFY(!v.isEditing());
    QTRY_VERIFY(!v.findChild<QLineEdit *>(QStringLiteral("CellEdit")));
    QCOMPARE(g.cell(ColId, 1), typed);
    // Columns without the echo get none.
    v.edit(v.ruleModel()->indexOf(ColNote, 1));
    auto *note = v.findChild<QLineEdit *>(QStringLiteral("CellEdit"));
    QVERIFY(note);
    // The label of the first edit may be kept hidden or be gone; both count as no echo.
    QVERIFY(!v.viewport()->findChild<QLabel *>(QStringLiteral("NumberEcho")) ||
            v.viewport()->findChild<QLabel *>(QStringLiteral("NumberEcho"))->isHidden());
}

// currentCell speaks in grid numbers and currentIndex in model ones. A change made through either
// must show in both, including the cases where the wanted cell cannot be current and another one
// is taken.
void TestRuleTableView::currentCellInStep()
{
    const auto shared = std::make_shared<RuleGrid>(makeGrid(512));
    RuleGrid &g = *shared;
    RuleTableView v(shared);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.setCurrentIndex(v.ruleModel()->indexOf(ColNote, 40));
    QCOMPARE(v.currentCell().col, int(ColNote));
    QCOMPARE(v.currentCell().row, 40);
    v.setCurrentCell(ColType, 500);
    QCOMPARE(v.currentIndex(), v.ruleModel()->indexOf(ColType, 500));
    // A hidden column is never current: the next shown one is taken.
    QVERIFY(g.column(ColSecret).hidden);
    // Secret is column 4, so column 5 is taken, in the same row.
    v.setCurrentCell(ColSecret, 7);
    QCOMPARE(v.currentIndex(), v.ruleModel()->indexOf(ColFlag, 7));
    QCOMPARE(v.currentCell().col, int(ColFlag));
    // Out of the data area: brought into it.
    v.setCurrentCell(0, 900);
    // Column 0 becomes 1 and row 900 becomes 512, the nearest valid ones.
    QCOMPARE(v.currentIndex(), v.ruleModel()->indexOf(ColEnable, 512));
}

void TestRuleTableView::enterKey_data()
{
    QTest::addColumn<bool>("setting");
    QTest::addColumn<bool>("viewJump");
    QTest::addColumn<bool>("editing"); // Enter pressed inside the cell editor
    QTest::addColumn<int>("startCol");
    QTest::addColumn<int>("startRow");
    QTest::addColumn<int>("endCol");
    QTest::addColumn<int>("endRow");

    // Type is column 3 and column 4 is hidden, so the jump lands on Flag, column 5.
    QTest::newRow("setting on, next column") << true << true << false << int(ColType) << 5 << int(ColFlag) << 5;
    QTest::newRow("setting on, last cell to row 1")
        << true << true << false << int(ColFixed) << 512 << int(ColEnable) << 1;
    QTest::newRow("setting on, from the editor") << true << true << true << int(ColNote) << 9 << int(ColFixed) << 9;
    QTest::newRow("setting off") << false << true << false << int(ColType) << 5 << int(ColType) << 5;
    QTest::newRow("setting off, from the editor") << false << true << true << int(ColNote) << 9 << int(ColNote) << 9;
    // The stored setting and the view's own switch must both be on for a jump; here the setting is
    // on alone.
    QTest::newRow("view without jump") << true << false << false << int(ColType) << 5 << int(ColType) << 5;
}

void TestRuleTableView::enterKey()
{
    QFETCH(bool, setting);
    QFETCH(bool, viewJump);
    QFETCH(bool, editing);
    QFETCH(int, startCol);
    QFETCH(int, startRow);
    QFETCH(int, endCol);
    QFETCH(int, endRow);

    test::TestEnv env;
    Enable_Jump_Field_Tables = setting;
    const auto shared = std::make_shared<RuleGrid>(makeGrid(512));
    RuleGrid &g = *shared;
    RuleTableView v(shared);
    v.setEnterJump(viewJump);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.setCurrentIndex(v.ruleModel()->indexOf(startCol, startRow));
    if (editing) {
        v.edit(v.currentIndex());
        auto *edit = v.findChild<QLineEdit *>(QStringLiteral("CellEdit"));
        QVERIFY(edit);
        edit->setText(QStringLiteral("typed"));
        // Enter in the editor does two things: it commits the text and, when jumping is on, moves
        // the current cell as Enter on the table would. With the setting off the text is still
        // committed and the cell stays current.
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_VERIFY(!v.findChild<QLineEdit *>(QStringLiteral("CellEdit")));
        QCOMPARE(g.cell(startCol, startRow), QStringLiteral("typed"));
    } else {
        QTest::keyClick(&v, Qt::Key_Return);
    }
    QCOMPARE(v.currentCell().col, endCol);
    QCOMPARE(v.currentCell().row, endRow);
    QCOMPARE(v.currentIndex(), v.ruleModel()->indexOf(endCol, endRow));
}

// Keys typed as a user types them: each goes to the widget that has the
// focus (the view, then the cell editor it opened).
// Shown at `size` and active.
bool showActive(RuleTableView &v, QSize size)
{
    // Tests that send keys to focusWidget() need an active window: one that is merely exposed may
    // lack the keyboard focus, and then there is no focus widget.
    v.resize(size);
    v.show();
    v.activateWindow();
    return QTest::qWaitForWindowActive(&v);
}

// The focus is looked up again for each character, because the first one goes to the view and
// opens an editor that takes the rest. QVERIFY returns from this helper alone, so a caller goes on
// after a failure here. toLatin1 limits the text to Latin-1 characters.
void typeAsUser(const QString &text)
{
    for (const QChar ch : text) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, ch.toLatin1());
    }
}

void TestRuleTableView::typingEditsTheClickedCell_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("clicks"); // 2: the cell was already current when clicked
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("refusal"); // the tip under the cell; "" none

    const QString none;
    QTest::newRow("id, cell already current") << int(ColId) << 6 << 2 << ""
                                              << "x381"
                                              << "x381" << none;
    QTest::newRow("id, first click") << int(ColId) << 7 << 1 << ""
                                     << "381"
                                     << "381" << none;
    // The stored text is replaced and not continued: the result is 22, not 0x10022.
    QTest::newRow("id, typing replaces") << int(ColId) << 8 << 2 << "0x100"
                                         << "22"
                                         << "22" << none;
    QTest::newRow("note") << int(ColNote) << 5 << 2 << "old"
                          << "lamp 5"
                          << "lamp 5" << none;
    QTest::newRow("type 2.0a") << int(ColType) << 3 << 2 << ""
                               << "2.0a"
                               << "2.0A (11 bits)" << none;
    QTest::newRow("type 2.0B") << int(ColType) << 3 << 1 << "2.0A (11 bits)"
                               << "2.0B"
                               << "2.0B (29 bits)" << none;
    // What is typed is the start of an item in another case; the cell gets the item as the list
    // spells it.
    QTest::newRow("type, start of an item") << int(ColType) << 4 << 2 << ""
                                            << "2.0b ("
                                            << "2.0B (29 bits)" << none;
    // No item starts with b, although 2.0B contains one. The old value stays, and the tip names
    // the refused text.
    QTest::newRow("type, not an item") << int(ColType) << 4 << 2 << "2.0A (11 bits)"
                                       << "b"
                                       << "2.0A (11 bits)" << QStringLiteral("\"b\" is not in the list");
    // This list goes up to 1538, so 200 is an item and is taken whole, unlike in the shorter list
    // of the grid tests.
    QTest::newRow("position in the list") << int(ColPos) << 9 << 2 << "7"
                                          << "200"
                                          << "200" << none;
    QTest::newRow("position 0") << int(ColPos) << 9 << 2 << "7"
                                << "0"
                                << "0" << none;
    QTest::newRow("position none, lower case") << int(ColPos) << 9 << 2 << "7"
                                               << "n"
                                               << "None" << none;
    // Cutting the text back to the longest item in it would give 200. The cell must keep 7
    // instead, and the tip gives the range of numbers the list has.
    QTest::newRow("position beyond the list is never shortened")
        << int(ColPos) << 9 << 2 << "7"
        << "2000"
        << "7" << QStringLiteral("\"2000\" is not in the list: position 0 to 1538");
    QTest::newRow("position negative") << int(ColPos) << 10 << 2 << ""
                                       << "-1"
                                       << "" << QStringLiteral("\"-1\" is not in the list: position 0 to 1538");
    // Left by a click on another cell instead of Enter (row 11).
    QTest::newRow("position refused, left by a click")
        << int(ColPos) << 11 << 2 << "5"
        << "1539"
        << "5" << QStringLiteral("\"1539\" is not in the list: position 0 to 1538");
    QTest::newRow("type taken, left by a click") << int(ColType) << 11 << 2 << ""
                                                 << "2.0B"
                                                 << "2.0B (29 bits)" << none;
}

void TestRuleTableView::typingEditsTheClickedCell()
{
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(int, clicks);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    QFETCH(QString, refusal);

    test::TestEnv env;
    // This setting and the view's own switch are both on, so Enter commits and then moves to the
    // next shown column, which is checked at the end.
    Enable_Jump_Field_Tables = true;
    const auto shared = std::make_shared<RuleGrid>(makeGrid(16));
    RuleGrid &g = *shared;
    // Identifiers that start with the keys typed: a keyboard search would
    // jump to these rows.
    for (int r = 1; r <= 12; ++r)
        g.setCell(ColId, r, r % 2 ? QStringLiteral("x18%1").arg(r) : QStringLiteral("%1%1").arg(r));
    // Row 1 now holds x181 and row 2 holds 22, rows that a search for x or 2 would reach. The
    // start value comes after the loop, so that it wins over an identifier just written to the
    // tested cell.
    g.setCell(col, row, before);
    RuleTableView v(shared);
    v.setEnterJump(true);
    v.setSelectionMode(QAbstractItemView::ContiguousSelection);
    v.resize(900, 500);
    v.show();
    v.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&v));
    QSignalSpy refused(&v, &RuleTableView::entryRefused);
    std::vector<QStringList> expected;
    // Row 0 is kept too, so the vector index equals the grid row. Comparing the whole table later
    // catches a key that ended up in another cell.
    for (int r = 0; r < g.RowCount(); ++r)
        expected.push_back(g.rowData(r));
    // rowData starts at grid column 1, hence the - 1.
    expected[size_t(row)][col - 1] = after;

    const QPoint at = v.visualRect(v.ruleModel()->indexOf(col, row)).center();
    for (int i = 0; i < clicks; ++i)
        QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(v.currentCell().row, row);
    typeAsUser(typed);
    // Row 11 in the data stands for leaving the cell by a click; the other rows are left by Enter.
    const bool byClick = row == 11;
    if (byClick) {
        const QModelIndex other = v.ruleModel()->indexOf(ColNote, 2);
        QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, v.visualRect(other).center());
    } else {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, Qt::Key_Return);
    }
    QTRY_VERIFY(!v.isEditing());

    for (int r = 0; r < g.RowCount(); ++r)
        QCOMPARE(g.rowData(r), expected[size_t(r)]);
    // The tip is a child of the viewport and not of the editor, so it can still be shown after the
    // refused editor has closed.
    auto *tip = v.viewport()->findChild<QLabel *>(QStringLiteral("CellRefusal"));
    if (refusal.isEmpty()) {
        QVERIFY(!tip || tip->isHidden());
        QCOMPARE(refused.count(), 0);
        // Enter committed and moved on to the next column.
        if (!byClick) {
            QCOMPARE(v.currentCell().row, row);
            // None of the tested columns is the last one, so the jump stays in the row and goes to
            // the right.
            QVERIFY(v.currentCell().col > col);
        }
    } else {
        QVERIFY(tip && tip->isVisible());
        QCOMPARE(tip->text(), refusal);
        // One refusal gives one signal: closing the editor must not report it again. Its arguments
        // are the grid column and the grid row.
        QCOMPARE(refused.count(), 1);
        QCOMPARE(refused.at(0).at(0).toInt(), col);
        QCOMPARE(refused.at(0).at(1).toInt(), row);
    }
}

// Up, Down and the page keys leave a list cell as they leave a line edit:
// what was typed is taken and the row above or below becomes current; the
// list never steps to another item.
void TestRuleTableView::listEditorLeavesByArrowKeys_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed"); // "": opened by F2, nothing typed
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("endRow");

    QTest::newRow("type typed, Down") << int(ColType) << ""
                                      << "2.0b" << int(Qt::Key_Down) << "2.0B (29 bits)" << 6;
    QTest::newRow("type opened, Up") << int(ColType) << "2.0A (11 bits)"
                                     << "" << int(Qt::Key_Up) << "2.0A (11 bits)" << 4;
    // On a plain combo box Down would step to the next item, 2.0B. Here the value stays and the
    // row changes from 5 to 6.
    QTest::newRow("type opened, Down") << int(ColType) << "2.0A (11 bits)"
                                       << "" << int(Qt::Key_Down) << "2.0A (11 bits)" << 6;
    QTest::newRow("position typed, Down") << int(ColPos) << "7"
                                          << "12" << int(Qt::Key_Down) << "12" << 6;
    QTest::newRow("position opened, Up") << int(ColPos) << "7"
                                         << "" << int(Qt::Key_Up) << "7" << 4;
    // All 16 rows fit in the view: a page goes to the last or the first row.
    QTest::newRow("position typed, Page Down") << int(ColPos) << "7"
                                               << "9" << int(Qt::Key_PageDown) << "9" << 16;
    QTest::newRow("type opened, Page Up") << int(ColType) << "2.0A (11 bits)"
                                          << "" << int(Qt::Key_PageUp) << "2.0A (11 bits)" << 1;
}

void TestRuleTableView::listEditorLeavesByArrowKeys()
{
    QFETCH(int, col);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QString, after);
    QFETCH(int, endRow);

    test::TestEnv env;
    const auto shared = std::make_shared<RuleGrid>(makeGrid(16));
    RuleGrid &g = *shared;
    const int row = 5;
    // The rows around get valid items of their own, 21 to 28 for positions, so a neighbour that
    // the key overwrites would show in the comparison of the whole table.
    for (int r = 1; r <= 8; ++r)
        g.setCell(col, r, col == ColType ? QStringLiteral("2.0A (11 bits)") : QString::number(r + 20));
    g.setCell(col, row, before);
    std::vector<QStringList> expected;
    for (int r = 0; r < g.RowCount(); ++r)
        expected.push_back(g.rowData(r));
    expected[size_t(row)][col - 1] = after;

    RuleTableView v(shared);
    QVERIFY(showActive(v, QSize(900, 500)));
    v.setCurrentCell(col, row);
    if (typed.isEmpty())
        QTest::keyClick(&v, Qt::Key_F2);
    else
        typeAsUser(typed);
    QVERIFY(v.isEditing());
    QVERIFY(qobject_cast<QComboBox *>(v.openEditor()));
    // The focus is on the combo box or on a part of it; the key goes where a user's key would go.
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, Qt::Key(key));
    QTRY_VERIFY(!v.isEditing());

    for (int r = 0; r < g.RowCount(); ++r)
        QCOMPARE(g.rowData(r), expected[size_t(r)]);
    // The column is kept; these keys change the row alone.
    QCOMPARE(v.currentCell().col, col);
    QCOMPARE(v.currentCell().row, endRow);
}

// A list cell opened by Tab, Shift+Tab or F2 shows its text selected, as a
// line edit does: what is typed replaces it, never adds to it.
void TestRuleTableView::typingReplacesAnOpenedList_data()
{
    QTest::addColumn<int>("from"); // column typed into first
    QTest::addColumn<int>("key");  // Tab, Shift+Tab or F2 (on the list itself)
    QTest::addColumn<int>("col");  // the list cell
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");

    // The cell holds 12. Typing 5 must give 5, where adding to the text would give 125 or 512.
    QTest::newRow("Shift+Tab into a position") << int(ColNote) << int(Qt::Key_Backtab) << int(ColPos) << "5"
                                               << "5";
    QTest::newRow("Tab into a type") << int(ColId) << int(Qt::Key_Tab) << int(ColType) << "2.0b"
                                     << "2.0B (29 bits)";
    // The start column is the list cell itself here, as F2 opens the cell without moving.
    QTest::newRow("F2 on a position") << int(ColPos) << int(Qt::Key_F2) << int(ColPos) << "7"
                                      << "7";
}

void TestRuleTableView::typingReplacesAnOpenedList()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, col);
    QFETCH(QString, typed);
    QFETCH(QString, after);

    test::TestEnv env;
    const auto shared = std::make_shared<RuleGrid>(makeGrid(16));
    RuleGrid &g = *shared;
    g.setCell(ColPos, 5, QStringLiteral("12"));
    g.setCell(ColType, 5, QStringLiteral("2.0A (11 bits)"));
    RuleTableView v(shared);
    QVERIFY(showActive(v, QSize(900, 500)));
    v.setCurrentCell(from, 5);
    if (key == Qt::Key_F2) {
        QTest::keyClick(&v, Qt::Key_F2);
    } else {
        // One key opens an editor in the first cell, so Tab is then pressed inside an editor: it
        // leaves this cell and opens the list next to it.
        typeAsUser(QStringLiteral("1"));
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so both are passed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                        key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    }
    // The move may need the event loop and is waited for; the editor open after it must be the
    // list's combo box.
    QTRY_COMPARE(v.currentCell().col, col);
    QVERIFY(qobject_cast<QComboBox *>(v.openEditor()));
    typeAsUser(typed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!v.isEditing());
    QCOMPARE(g.cell(col, 5), after);
}

// The wheel over an open list whose items are not shown scrolls the table;
// the cell keeps its value.
void TestRuleTableView::closedListIgnoresTheWheel()
{
    test::TestEnv env;
    // 64 rows at 22 pixels need 1408, far more than the window's 300, so the table has room to
    // scroll.
    const auto shared = std::make_shared<RuleGrid>(makeGrid(64));
    RuleGrid &g = *shared;
    g.setCell(ColPos, 3, QStringLiteral("7"));
    RuleTableView v(shared);
    QVERIFY(showActive(v, QSize(900, 300)));
    v.setCurrentCell(ColPos, 3);
    QTest::keyClick(&v, Qt::Key_F2);
    auto *combo = qobject_cast<QComboBox *>(v.openEditor());
    QVERIFY(combo);
    QCOMPARE(combo->currentText(), QStringLiteral("7"));
    const int top = v.verticalScrollBar()->value();
    // Two notches down and one up leave the table one notch further down, so the scroll bar must
    // end above its start value.
    for (const int delta : {-120, -120, 120}) {
        QWheelEvent wheel(QPointF(4, 4), combo->mapToGlobal(QPointF(4, 4)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // Sent to the combo box itself, as if the pointer were over it. The text is checked after
        // each notch, since steps in both directions could cancel out by the end.
        QApplication::sendEvent(combo, &wheel);
        QCOMPARE(combo->currentText(), QStringLiteral("7"));
    }
    QVERIFY(v.verticalScrollBar()->value() > top);
    // The commit writes the editor's value back, so a wheel step that had changed it would reach
    // the grid here.
    v.commitEditing();
    QCOMPARE(g.cell(ColPos, 3), QStringLiteral("7"));
    QCOMPARE(g.cell(ColPos, 4), QString());
}

// What is being typed into a cell stays while the table repaints around it
// (the problem marks of the rows, cells of nearby rows); only a change of the
// cell's own stored text fills the editor again.
void TestRuleTableView::typingSurvivesChangesAround_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("ownText"); // "": the cell's own text stays
    QTest::addColumn<QString>("shown");   // in the editor after the changes
    QTest::addColumn<QString>("after");   // in the cell after Enter

    QTest::newRow("line edit, marks and rows around") << int(ColNote) << "new note"
                                                      << ""
                                                      << "new note"
                                                      << "new note";
    // The editor completes the typed text to a whole item but keeps the letters as typed, hence
    // the small b. Enter then stores the item in the list's own spelling.
    QTest::newRow("list, marks and rows around") << int(ColType) << "2.0b"
                                                 << ""
                                                 << "2.0b (29 bits)"
                                                 << "2.0B (29 bits)";
    // A new stored text for the edited cell wins over the typing: the editor shows it, and Enter
    // commits it.
    QTest::newRow("line edit, its own text changed") << int(ColNote) << "new note"
                                                     << "other"
                                                     << "other"
                                                     << "other";
}

void TestRuleTableView::typingSurvivesChangesAround()
{
    QFETCH(int, col);
    QFETCH(QString, typed);
    QFETCH(QString, ownText);
    QFETCH(QString, shown);
    QFETCH(QString, after);

    test::TestEnv env;
    const auto shared = std::make_shared<RuleGrid>(makeGrid(16));
    RuleGrid &g = *shared;
    g.setCell(ColNote, 5, QStringLiteral("old"));
    g.setCell(ColType, 5, QStringLiteral("2.0A (11 bits)"));
    RuleTableView v(shared);
    QVERIFY(showActive(v, QSize(900, 500)));
    v.setCurrentCell(col, 5);
    typeAsUser(typed);
    QVERIFY(v.isEditing());

    // Marks come on rows 1 and 9 (the repainted rows span row 5), then a
    // cell of row 4 changes and rows 4 to 6 are announced.
    TableProblem p1;
    // Problems name their place in grid numbers, so this is the first rule row and not the header.
    p1.row = 1;
    p1.column = ColId;
    p1.message = QStringLiteral("bad");
    TableProblem p9 = p1;
    p9.row = 9;
    v.ruleModel()->setProblemMarks({p1, p9});
    g.setCell(ColId, 4, QStringLiteral("0x4"));
    if (!ownText.isEmpty())
        g.setCell(col, 5, ownText);
    // This makes the view look at row 5 again while its editor is open. The editor may take over
    // the cell's text if that has changed and must leave the typing alone if it has not.
    g.notifyRows(4, 6);

    QWidget *editor = v.openEditor();
    QVERIFY(editor);
    // Both kinds of editor show their text in a line edit: the one for Note is a line edit itself,
    // the list's combo box contains one.
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        line = combo->lineEdit();
    QVERIFY(line);
    QCOMPARE(line->text(), shown);
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, Qt::Key_Return);
    QTRY_VERIFY(!v.isEditing());
    QCOMPARE(g.cell(col, 5), after);
    QCOMPARE(g.cell(ColId, 4), QStringLiteral("0x4"));
}

void TestRuleTableView::headerClickKeepsCurrentCell_data()
{
    QTest::addColumn<bool>("rowNumbers"); // the vertical header, else the column titles
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<bool>("autoSize");
    QTest::newRow("column title click") << false << false << false;
    QTest::newRow("column title double click") << false << true << false;
    // With auto-size on, the double click resizes the column, and that must leave the current cell
    // alone as well.
    QTest::newRow("column title double click, auto-size on") << false << true << true;
    QTest::newRow("row number click") << true << false << false;
    QTest::newRow("row number double click") << true << true << false;
}

void TestRuleTableView::headerClickKeepsCurrentCell()
{
    QFETCH(bool, rowNumbers);
    QFETCH(bool, doubleClick);
    QFETCH(bool, autoSize);
    test::TestEnv env;
    Enable_Double_Click_Auto_Size = autoSize;
    const auto shared = std::make_shared<RuleGrid>(makeGrid(64));
    RuleTableView v(shared);
    v.setHeaderAutoSize(true);
    v.setSelectionMode(QAbstractItemView::ContiguousSelection);
    v.resize(900, 500);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.setCurrentCell(ColNote, 7);
    const QModelIndex current = v.ruleModel()->indexOf(ColNote, 7);
    // One selected cell to start with. Qt's own table would select a whole column or row on a
    // header click, so the selection is compared again at the end, not just the current cell.
    QCOMPARE(v.selectionModel()->selectedIndexes(), QModelIndexList{current});
    QHeaderView *h = rowNumbers ? v.verticalHeader() : v.horizontalHeader();
    // The header cell of column Type, or the number of row 2.
    const int section = rowNumbers ? 1 : ColType - 1;
    // The position is relative to the visible part of the header, so the point would hit the
    // section in a scrolled table too.
    const int middle = h->sectionViewportPosition(section) + h->sectionSize(section) / 2;
    const QPoint at = rowNumbers ? QPoint(h->width() / 2, middle) : QPoint(middle, h->height() / 2);
    // A double click is a click, then a second press seen as the double click.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    if (doubleClick)
        QTest::mouseDClick(h->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(v.currentCell().col, int(ColNote));
    QCOMPARE(v.currentCell().row, 7);
    QCOMPARE(v.selectionModel()->selectedIndexes(), QModelIndexList{current});
}

void TestRuleTableView::headerDoubleClick_data()
{
    QTest::addColumn<bool>("setting");
    QTest::addColumn<bool>("viewAutoSize");
    QTest::addColumn<bool>("resized");
    // A resize needs the stored setting and the view's own switch together, just as the Enter jump
    // does.
    QTest::newRow("on") << true << true << true;
    QTest::newRow("setting off") << false << true << false;
    QTest::newRow("view without auto-size") << true << false << false;
}

void TestRuleTableView::headerDoubleClick()
{
    QFETCH(bool, setting);
    QFETCH(bool, viewAutoSize);
    QFETCH(bool, resized);
    test::TestEnv env;
    Enable_Double_Click_Auto_Size = setting;
    const auto shared = std::make_shared<RuleGrid>(makeGrid(16));
    RuleGrid &g = *shared;
    const QString longest = QStringLiteral("a rather long mnemonic text for the lamp");
    g.setCell(ColNote, 12, longest);
    RuleTableView v(shared);
    v.setHeaderAutoSize(viewAutoSize);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    // Read before the double click. Nothing has changed the width yet, so it is also the designed
    // width that the grid must still report afterwards.
    const int before = v.columnWidth(ColNote - 1);
    QHeaderView *h = v.horizontalHeader();
    const int x = h->sectionViewportPosition(ColNote - 1) + h->sectionSize(ColNote - 1) / 2;
    QTest::mouseDClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() / 2));
    // Fitted: the text and the margins the item painter keeps on each side
    // of a cell's text, nothing more.
    const int textMargin = v.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &v) + 1;
    // The margin counts twice, once for each side. With less room than this the painter would
    // shorten the text with an ellipsis.
    const int fitted = v.fontMetrics().horizontalAdvance(longest) + 2 * textMargin;
    const int expected = resized ? fitted : before;
    QCOMPARE(v.columnWidth(ColNote - 1), expected);
    QCOMPARE(g.column(ColNote).width, before); // the designed width stays in the grid
    // At that width the text is shown whole.
    QCOMPARE(v.fontMetrics().elidedText(longest, Qt::ElideRight, fitted - 2 * textMargin), longest);
}

void TestRuleTableView::headerHints()
{
    const auto shared = std::make_shared<RuleGrid>(makeGrid(4));
    RuleTableView v(shared);
    QSignalSpy spy(v.ruleModel(), &QAbstractItemModel::headerDataChanged);
    v.setHeaderHints(hints());
    // The whole list is announced by one signal and not by one for each column.
    QCOMPARE(spy.count(), 1);
    RuleTableModel *m = v.ruleModel();
    for (int c = 1; c < ColCount; ++c)
        QCOMPARE(m->headerData(c - 1, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("hint %1").arg(c));
    // Row numbers carry none.
    QVERIFY(!m->headerData(0, Qt::Vertical, Qt::ToolTipRole).isValid());
    // A short list leaves the later columns without a hint.
    v.setHeaderHints({QStringLiteral("only")});
    // The new list replaces the old one as a whole: model column 1 showed "hint 2" before and has
    // nothing now.
    QVERIFY(!m->headerData(1, Qt::Horizontal, Qt::ToolTipRole).isValid());
}

// Headers are re-measured by the view on every header change, so rule cells
// loaded into the grid must not announce one; a changed title or row number
// must, and a renumbering covers the whole vertical header.
void TestRuleTableView::headerChangesAnnounced_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("notifyFirst");
    QTest::addColumn<int>("notifyLast");
    QTest::addColumn<int>("horizontal"); // announcements expected
    QTest::addColumn<int>("vertical");
    QTest::newRow("rule cell") << int(ColNote) << 3 << QStringLiteral("lamp") << 1 << 511 << 0 << 0;
    // Row 0 is announced, yet the title equals the one already shown, so the model has to compare
    // the texts before it signals a header change.
    QTest::newRow("title unchanged") << int(ColNote) << 0 << QStringLiteral("Note") << 0 << 0 << 0 << 0;
    QTest::newRow("title changed") << int(ColNote) << 0 << QStringLiteral("Nota") << 0 << 0 << 1 << 0;
    QTest::newRow("number unchanged") << 0 << 7 << QStringLiteral("7") << 0 << 511 << 0 << 0;
    // The number of row 400 is blanked while just row 1 is announced. The vertical header must
    // still be announced, so the model's comparison has to reach past the announced rows.
    QTest::newRow("number changed elsewhere") << 0 << 400 << QString() << 1 << 1 << 0 << 1;
}

void TestRuleTableView::headerChangesAnnounced()
{
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(int, notifyFirst);
    QFETCH(int, notifyLast);
    QFETCH(int, horizontal);
    QFETCH(int, vertical);
    // With 511 rule rows the vertical header has sections 0 to 510, the range expected below.
    const auto shared = std::make_shared<RuleGrid>(makeGrid(511));
    RuleGrid &g = *shared;
    RuleTableView v(shared);
    // Both spies are attached after the view is built, so signals of the setup are not counted.
    QSignalSpy headers(v.ruleModel(), &QAbstractItemModel::headerDataChanged);
    QSignalSpy cells(v.ruleModel(), &QAbstractItemModel::dataChanged);
    g.setCell(col, row, text);
    g.notifyRows(notifyFirst, notifyLast);
    int h = 0, vert = 0;
    for (const QList<QVariant> &args : headers) {
        // The arguments are orientation, first section and last section. An announcement reaches
        // the last section of its header: ColCount - 2 = 7 across, 510 down.
        if (args.at(0).value<Qt::Orientation>() == Qt::Horizontal) {
            ++h;
            QCOMPARE(args.at(2).toInt(), ColCount - 2);
        } else {
            ++vert;
            QCOMPARE(args.at(1).toInt(), 0);
            QCOMPARE(args.at(2).toInt(), 510);
        }
    }
    QCOMPARE(h, horizontal);
    QCOMPARE(vert, vertical);
    RuleTableModel *m = v.ruleModel();
    // Row 0 is read from the column titles, column 0 from the row numbers and the rest from the
    // cells. headerData needs the step from grid to model numbers written out, while indexOf does
    // it itself.
    const QString shown = row == 0   ? m->headerData(col - 1, Qt::Horizontal).toString()
                          : col == 0 ? m->headerData(row - 1, Qt::Vertical).toString()
                                     : m->data(m->indexOf(col, row)).toString();
    QCOMPARE(shown, text);
    // Rule rows in the announced range are repainted either way.
    QCOMPARE(cells.count(), notifyLast >= 1 ? 1 : 0);
}

// The number column measures only its widest entry; it must come out as wide
// as a header that measures its sections one by one, for plain numbers and
// for a table whose numbers were blanked and renumbered.
void TestRuleTableView::rowNumbersKeepTheirWidth()
{
    const auto shared = std::make_shared<RuleGrid>(makeGrid(512));
    RuleGrid &g = *shared;
    RuleTableView v(shared);
    v.resize(600, 400);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    // A standard header as the yardstick. It gets the same model and the same font, since a
    // difference in either could change the width.
    QHeaderView plain(Qt::Vertical);
    plain.setModel(v.model());
    plain.setFont(v.verticalHeader()->font());
    QCOMPARE(v.verticalHeader()->sizeHint().width(), plain.sizeHint().width());

    // Rows 41 to 512 lose their numbers, so the widest entry goes from three digits to two, and a
    // width remembered from before would be too large.
    for (int r = 1; r < g.RowCount(); ++r)
        g.setCell(0, r, r <= 40 ? QString::number(r) : QString());
    g.notifyRows(1, g.RowCount() - 1);
    // Work that the headers have put off to the event loop is done here, before the widths are
    // compared.
    QCoreApplication::processEvents();
    QCOMPARE(v.verticalHeader()->sizeHint().width(), plain.sizeHint().width());
}

// The view shares the ownership of its grid: when the window's share goes
// first, the cells stay for the view, and a later edit still reaches them.
void TestRuleTableView::viewKeepsItsCells()
{
    test::TestEnv env;
    // Not const, because the test gives up its own share below.
    auto shared = std::make_shared<RuleGrid>(makeGrid(8));
    shared->setCell(ColNote, 3, QStringLiteral("kept"));
    // A weak_ptr tells whether the grid still lives without keeping it alive.
    const std::weak_ptr<RuleGrid> watch = shared;
    // Made with new so that the test decides when the view lets go of the grid.
    auto *v = new RuleTableView(shared);
    shared.reset();
    QVERIFY(!watch.expired());
    RuleTableModel *m = v->ruleModel();
    QCOMPARE(m->rowCount(), 8);
    QCOMPARE(m->data(m->indexOf(ColNote, 3)).toString(), QStringLiteral("kept"));
    QVERIFY(m->setData(m->indexOf(ColNote, 3), QStringLiteral("typed")));
    // The test has no share of its own any more, so it reaches the grid through the weak_ptr for
    // the length of this line.
    QCOMPARE(watch.lock()->cell(ColNote, 3), QStringLiteral("typed"));
    delete v;
    // The last share must go with the view: a copy of the pointer held elsewhere would keep the
    // grid alive and fail here.
    QVERIFY(watch.expired());
}

// Widgets need a full QApplication, unlike the tests that work on the grid alone.
QTEST_MAIN(TestRuleTableView)
#include "test_rule_table_view.moc"
