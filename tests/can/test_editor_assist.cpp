// What a rule editor window adds to the table: the problems panel (every
// problem and warning, the count, marks on the cells, a click selecting the
// cell, checks after a pause), the undo history of every kind of step back
// to the exact file OK writes, spreadsheet blocks (copied and pasted, a
// refused block changing nothing), and OK asking before it drops rules below
// an empty row. Driven offscreen through object names and the message layer.
#include "common/TestEnv.h"

#include "can/CanFrameFiles.h"
#include "editor/gui/EditorAssist.h"
#include "editor/gui/ProblemsPanel.h"
#include "editor/gui/RuleTableView.h"
#include "editor/gui/TableEditorWindow.h"
#include "editor/gui/TableUndo.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QTreeView>
#include <QUndoStack>
#include <QtTest>

using namespace kt;
using kt::test::TestEnv;

namespace
{

// A receive-rule editor on the one editor window, as the product's editors
// configure it.
class RulesWindow final : public TableEditorWindow
{
public:
    RulesWindow() : TableEditorWindow(config(), canRecFormat()->makePages(), nullptr) { attachEditorAssist(this); }

    static TableEditorConfig config()
    {
        TableEditorConfig c;
        c.objectName = "FRules";
        c.size = QSize(1200, 500);
        c.captionSlot = 2000;
        c.descSlot = 2001;
        EditorPage page{};
        page.gridName = "ACG_Rules";
        page.headerSlots = canRecHeaderSlots();
        c.pages = {page};
        c.buttons = {{EditorButtonRole::Ok, "Btn_OK", 2002},
                     {EditorButtonRole::Cancel, "Btn_Cancel", 2003},
                     {EditorButtonRole::DeleteRow, "Btn_DelRow", 2004},
                     {EditorButtonRole::InsertRow, "Btn_InsRow", 2005},
                     {EditorButtonRole::CopyRow, "Btn_CopyRow", 2006},
                     {EditorButtonRole::PasteRow, "Btn_PasteRow", 2007},
                     {EditorButtonRole::SelectAll, "Btn_SelectAll", 0, 0, "Select All"},
                     {EditorButtonRole::DeselectAll, "Btn_DeselectAll", 0, 0, "Deselect All"}};
        c.deleteQuestionSlot = 2058;
        c.file = &CAN_Rec_Frames_File;
        return c;
    }

protected:
    std::unique_ptr<TableFormat> makeFormat() const override { return canRecFormat(); }
};

QByteArray recRow(const char *enable, const char *cob, const char *dim, const char *timeout = "0")
{
    return QByteArray("<row Enable=\"") + enable + "\" COBID=\"" + cob + "\" CAN_Type=\"2.0A (11 bits)\" Dim=\"" + dim +
           "\" TimeOut=\"" + timeout + "\"/>";
}

QByteArray recFile(const QList<QByteArray> &rows)
{
    QByteArray out = "<Receive_Frames>";
    for (const QByteArray &r : rows)
        out += r;
    return out + "</Receive_Frames>";
}

void click(QWidget &w, const char *name)
{
    auto *b = w.findChild<QPushButton *>(QString::fromLatin1(name));
    QVERIFY2(b, name);
    b->click();
}

QAction *action(QWidget &w, const char *name)
{
    return w.findChild<QAction *>(QString::fromLatin1(name));
}

std::vector<QStringList> rowsOf(const RuleGrid &g)
{
    std::vector<QStringList> rows;
    for (int r = 1; r < g.RowCount(); ++r)
        rows.push_back(g.rowData(r));
    return rows;
}

// Rules with identifiers 1, 2 and 3 (Dimensions 1, 2 and 3) in rows 1 to 3.
QByteArray threeRules()
{
    return recFile({recRow("Y", "1", "1"), recRow("Y", "2", "2"), recRow("Y", "3", "3")});
}

// Shown and active, its table holding the focus.
bool showActive(RulesWindow &w)
{
    w.show();
    w.activateWindow();
    if (!QTest::qWaitForWindowActive(&w))
        return false;
    w.view(0)->setFocus();
    return true;
}

enum class Step { Edit, Toggle, Insert, Delete, PasteRow, Block, SelectAll, DeselectAll, Import };

} // namespace

Q_DECLARE_METATYPE(Step)

class TestEditorAssist final : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { QGuiApplication::clipboard()->clear(); }

    // Faults in rows 2, 5 and 9, and a rule below the empty row 11: every one
    // listed in the order OK meets them, marked on its cell; a click selects
    // the cell; a fix is listed after the pause.
    void problemsList()
    {
        TestEnv env;
        env.openProject();
        QList<QByteArray> rows;
        for (int r = 1; r <= 12; ++r) {
            const QByteArray cob = r == 11 ? QByteArray() : QByteArray::number(r == 2 ? 5000 : r);
            rows << recRow("Y", cob.constData(), r == 5 ? "9" : "1", r == 9 ? "-1" : "0");
        }
        QVERIFY(TestEnv::writeFile(CAN_Rec_Frames_File, recFile(rows)));
        RulesWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *panel = w.findChild<ProblemsPanel *>(QStringLiteral("P_Problems"));
        QVERIFY(panel);
        auto *fold = w.findChild<QToolButton *>(QStringLiteral("Btn_Problems"));
        auto *list = panel->findChild<QTreeView *>(QStringLiteral("LV_Problems"));
        QVERIFY(fold && list);

        // Checked once the table has been painted.
        QTRY_COMPARE(fold->text(), QStringLiteral("4 problems"));
        // Folded at first: the window has its designed size; unfolded, it
        // grows by the list's height and the table keeps its place and size.
        QCOMPARE(w.size(), QSize(1200, 500));
        QVERIFY(!list->isVisible());
        const QRect tableAt = w.view(0)->geometry();
        fold->click();
        QTRY_VERIFY(list->isVisible());
        QVERIFY(w.height() > 500 + 100);
        QTRY_COMPARE(w.view(0)->geometry(), tableAt);
        const QStringList expected{
            "Error|2|CobID|Error row 2!! CobID must be between 0 and 2047",
            "Error|5|Dimension|Error row 5!! Dimension must be between 1 and 8",
            "Error|9|TimeOut|Error row 9!! TimeOut must be between 0 and 100000000 milliseconds",
            "Warning|11|CobID|1 rule below the empty row 11 will not be saved",
        };
        QStringList shown;
        QAbstractItemModel *m = list->model();
        for (int i = 0; i < m->rowCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < 4; ++c)
                cells << m->index(i, c).data().toString();
            shown << cells.join(u'|');
        }
        QCOMPARE(shown, expected);

        // Marks: error, warning, none.
        RuleTableModel *model = w.view(0)->ruleModel();
        QCOMPARE(model->indexOf(Rec_COBID, 2).data(RuleTableModel::ProblemMarkRole).toInt(), 1);
        QCOMPARE(model->indexOf(Rec_COBID, 11).data(RuleTableModel::ProblemMarkRole).toInt(), 2);
        QCOMPARE(model->indexOf(Rec_Dim, 2).data(RuleTableModel::ProblemMarkRole).toInt(), 0);
        QCOMPARE(model->indexOf(Rec_Dim, 5).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("Error row 5!! Dimension must be between 1 and 8"));

        // A click on the third entry selects its cell.
        const QModelIndex third = m->index(2, 3);
        list->scrollTo(third);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(third).center());
        QCOMPARE(w.view(0)->currentCell().row, 9);
        QCOMPARE(w.view(0)->currentCell().col, int(Rec_TimeOut));

        // Row 2 fixed by an edit: listed after the pause, not at once.
        QSignalSpy changed(panel, &ProblemsPanel::problemsChanged);
        QVERIFY(model->setData(model->indexOf(Rec_COBID, 2), QStringLiteral("2")));
        QVERIFY(panel->checkPending());
        QCOMPARE(fold->text(), QStringLiteral("4 problems"));
        QVERIFY(changed.wait(2000));
        QCOMPARE(fold->text(), QStringLiteral("3 problems"));
        QCOMPARE(model->indexOf(Rec_COBID, 2).data(RuleTableModel::ProblemMarkRole).toInt(), 0);

        // Folded away: the list goes, the title stays, the designed size
        // comes back.
        fold->click();
        QVERIFY(!list->isVisible());
        QVERIFY(fold->isVisible());
        QCOMPARE(w.size(), QSize(1200, 500));
    }

    void undoEveryStep_data()
    {
        QTest::addColumn<Step>("step");
        QTest::addColumn<QString>("name");
        QTest::newRow("cell edit") << Step::Edit << "Edit cell";
        QTest::newRow("check box") << Step::Toggle << "Toggle check box";
        QTest::newRow("insert row") << Step::Insert << "Insert row";
        QTest::newRow("delete row") << Step::Delete << "Delete row";
        QTest::newRow("paste row") << Step::PasteRow << "Paste row";
        QTest::newRow("block paste") << Step::Block << "Paste block";
        QTest::newRow("select all") << Step::SelectAll << "Select All";
        QTest::newRow("deselect all") << Step::DeselectAll << "Deselect All";
        QTest::newRow("import") << Step::Import << "Import";
    }

    // One step, its name in the context menu, undone by Ctrl+Z: the table
    // and the file OK writes are exactly those of before the step; Ctrl+Y
    // brings the step back.
    void undoEveryStep()
    {
        QFETCH(Step, step);
        QFETCH(QString, name);
        TestEnv env;
        env.openProject();
        QVERIFY(TestEnv::writeFile(CAN_Rec_Frames_File,
                                   recFile({recRow("Y", "1", "1"), recRow("N", "2", "2"), recRow("Y", "3", "3")})));
        RulesWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The file as OK writes the table untouched.
        click(w, "Btn_OK");
        QVERIFY(!w.isVisible());
        const QByteArray saved = TestEnv::readFile(CAN_Rec_Frames_File);
        QVERIFY(saved.contains("COBID=\"3\""));

        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        RuleTableView *v = w.view(0);
        v->setFocus();
        RuleGrid &g = *w.pages()[0];
        const auto before = rowsOf(g);
        QCOMPARE(w.undoStack()->count(), 0);

        switch (step) {
        case Step::Edit: {
            v->setCurrentCell(Rec_COBID, 2);
            v->edit(v->currentIndex());
            auto *edit = v->viewport()->findChild<QLineEdit *>(QStringLiteral("CellEdit"));
            QVERIFY(edit);
            edit->setText(QStringLiteral("77"));
            QTest::keyClick(edit, Qt::Key_Return);
            // The editor commits once the event loop runs.
            QTRY_COMPARE(g.cell(Rec_COBID, 2), QStringLiteral("77"));
            break;
        }
        case Step::Toggle:
            v->setCurrentCell(Rec_Enable, 1);
            QTest::keyClick(v, Qt::Key_Space);
            break;
        case Step::Insert:
            v->setCurrentCell(Rec_COBID, 2);
            click(w, "Btn_InsRow");
            break;
        case Step::Delete:
            v->setCurrentCell(Rec_COBID, 1);
            env.messages.answers = {true};
            click(w, "Btn_DelRow");
            break;
        case Step::PasteRow:
            v->setCurrentCell(Rec_COBID, 1);
            click(w, "Btn_CopyRow");
            v->setCurrentCell(Rec_COBID, 3);
            env.messages.answers = {true};
            click(w, "Btn_PasteRow");
            break;
        case Step::Block:
            v->setCurrentCell(Rec_COBID, 2);
            QGuiApplication::clipboard()->setText(QStringLiteral("20\t2.0B (29 bits)\n30\t2.0A (11 bits)\n"));
            QTest::keyClick(v, Qt::Key_V, Qt::ControlModifier);
            break;
        case Step::SelectAll:
            click(w, "Btn_SelectAll");
            break;
        case Step::DeselectAll:
            click(w, "Btn_DeselectAll");
            break;
        case Step::Import: {
            std::vector<QStringList> rows = before;
            rows[0][Rec_COBID - 1] = QStringLiteral("100");
            rows[3][Rec_COBID - 1] = QStringLiteral("104");
            rows[3][Rec_Dim - 1] = QStringLiteral("1");
            rows[3][Rec_TimeOut - 1] = QStringLiteral("0");
            w.runEdit(replaceRowsEdit(QStringLiteral("Import"), 0, w.pages()[0], rows));
            break;
        }
        }
        const auto after = rowsOf(g);
        QVERIFY(after != before);
        QCOMPARE(w.undoStack()->count(), 1);
        QCOMPARE(action(w, "Act_Undo")->text(), QStringLiteral("Undo ") + name);
        QVERIFY(v->actions().contains(action(w, "Act_Undo")));

        QTest::keyClick(v, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(rowsOf(g) == before);
        QCOMPARE(action(w, "Act_Redo")->text(), QStringLiteral("Redo ") + name);
        QTest::keyClick(v, Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(rowsOf(g) == after);
        QTest::keyClick(v, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(rowsOf(g) == after); // nothing left to redo
        QTest::keyClick(v, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(rowsOf(g) == before);

        click(w, "Btn_OK");
        QVERIFY(!w.isVisible());
        QCOMPARE(TestEnv::readFile(CAN_Rec_Frames_File), saved);
        // The next showing starts with an empty history.
        w.show();
        QCOMPARE(w.undoStack()->count(), 0);
    }

    // A button that changes no cell (Select All on a table whose rules are
    // all enabled) leaves no step to undo.
    // A new showing lists no problem of the last one: the list is empty at
    // once and counts the new rows after the check.
    void reshowStartsClean()
    {
        TestEnv env;
        env.openProject();
        QVERIFY(TestEnv::writeFile(CAN_Rec_Frames_File, recFile({recRow("Y", "5000", "1")})));
        RulesWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *panel = w.findChild<ProblemsPanel *>(QStringLiteral("P_Problems"));
        QVERIFY(panel);
        QTRY_COMPARE(int(panel->problems().size()), 1);
        w.hide();
        QVERIFY(TestEnv::writeFile(CAN_Rec_Frames_File, recFile({recRow("Y", "1", "1")})));
        w.show();
        QVERIFY(panel->problems().empty());
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_VERIFY(!panel->checkPending());
        QVERIFY(panel->problems().empty());
    }

    void unchangedIsNoStep()
    {
        TestEnv env;
        env.openProject();
        QVERIFY(TestEnv::writeFile(CAN_Rec_Frames_File, recFile({recRow("Y", "1", "1")})));
        RulesWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        click(w, "Btn_SelectAll");
        QCOMPARE(w.undoStack()->count(), 0);
        QVERIFY(!action(w, "Act_Undo")->isEnabled());
        click(w, "Btn_DeselectAll");
        QCOMPARE(w.undoStack()->count(), 1);
        QCOMPARE(action(w, "Act_Undo")->text(), QStringLiteral("Undo Deselect All"));
        // After Undo, a change that changes nothing keeps what Redo brings back.
        w.undoStack()->undo();
        click(w, "Btn_SelectAll");
        QCOMPARE(w.undoStack()->count(), 1);
        QVERIFY(w.undoStack()->canRedo());
        QVERIFY(action(w, "Act_Redo")->isEnabled());
        QCOMPARE(action(w, "Act_Redo")->text(), QStringLiteral("Redo Deselect All"));
    }

    // A copied rectangle is tab-separated text; pasted where it fits it
    // changes those cells in one step; a block with a refused value, or one
    // reaching past the last row, changes nothing and says why.
    void blocks()
    {
        TestEnv env;
        env.openProject();
        QVERIFY(TestEnv::writeFile(CAN_Rec_Frames_File,
                                   recFile({recRow("Y", "1", "1"), recRow("N", "0x2", "2"), recRow("Y", "3", "3")})));
        RulesWindow w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        RuleTableView *v = w.view(0);
        v->setFocus();
        RuleTableModel *m = v->ruleModel();
        RuleGrid &g = *w.pages()[0];

        v->selectionModel()->select(QItemSelection(m->indexOf(Rec_Enable, 1), m->indexOf(Rec_Dim, 2)),
                                    QItemSelectionModel::ClearAndSelect);
        action(w, "Act_CopyCells")->trigger();
        const QString copied = QGuiApplication::clipboard()->text();
        QCOMPARE(copied, QStringLiteral("Y\t1\t2.0A (11 bits)\t1\nN\t0x2\t2.0A (11 bits)\t2\n"));

        v->setCurrentCell(Rec_Enable, 5);
        action(w, "Act_PasteCells")->trigger();
        QCOMPARE(g.rowData(5).mid(0, 5), (QStringList{"Y", "1", "2.0A (11 bits)", "1", ""}));
        QCOMPARE(g.rowData(6).mid(0, 4), (QStringList{"N", "0x2", "2.0A (11 bits)", "2"}));
        QCOMPARE(w.undoStack()->count(), 1);
        QVERIFY(env.messages.entries.empty());

        const auto before = rowsOf(g);
        struct Refused {
            int row;
            QString text;
            QString message;
        };
        const Refused cases[] = {
            {1, "5\t2.0C\n",
             "Nothing was pasted: row 1, column Type: \"2.0C\" is not accepted (not one of the "
             "column's items)"},
            {511, "1\n2\n3\n",
             "Nothing was pasted: the block of 3 rows starting at row 511 goes past the last row 512"},
        };
        for (const Refused &c : cases) {
            env.messages.clear();
            v->setCurrentCell(Rec_COBID, c.row);
            QGuiApplication::clipboard()->setText(c.text);
            QTest::keyClick(v, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(env.messages.texts(), QStringList{c.message});
            QVERIFY(rowsOf(g) == before);
            QCOMPARE(w.undoStack()->count(), 1);
        }
    }

    // Ctrl+V in a cell being edited: a block (tabs or line ends: the table's
    // own copy, a spreadsheet's) is pasted as a block at that cell, never
    // written with its tabs and line ends into the one cell; plain text goes
    // into the cell editor.
    void pasteIntoAnOpenCell_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<bool>("stillEditing");
        QTest::addColumn<QStringList>("row2"); // COBID, CAN_Type
        QTest::addColumn<QStringList>("row3");

        const QStringList row3{"3", "2.0A (11 bits)"};
        QTest::newRow("two rows of a spreadsheet")
            << "20\t2.0B (29 bits)\r\n30\t2.0B (29 bits)\r\n"
            << false << QStringList{"20", "2.0B (29 bits)"} << QStringList{"30", "2.0B (29 bits)"};
        QTest::newRow("one cell copied from the table") << "0x44\n"
                                                        << false << QStringList{"0x44", "2.0A (11 bits)"} << row3;
        QTest::newRow("plain text") << "44" << true << QStringList{"544", "2.0A (11 bits)"} << row3;
    }

    void pasteIntoAnOpenCell()
    {
        QFETCH(QString, clipboard);
        QFETCH(bool, stillEditing);
        QFETCH(QStringList, row2);
        QFETCH(QStringList, row3);
        TestEnv env;
        env.openProject();
        QVERIFY(TestEnv::writeFile(CAN_Rec_Frames_File, threeRules()));
        RulesWindow w;
        QVERIFY(showActive(w));
        RuleTableView *v = w.view(0);
        RuleGrid &g = *w.pages()[0];
        v->setCurrentCell(Rec_COBID, 2);
        QTest::keyClick(v, Qt::Key_5);
        QVERIFY(v->isEditing());
        QGuiApplication::clipboard()->setText(clipboard);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(v->isEditing(), stillEditing);
        if (stillEditing)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!v->isEditing());
        QCOMPARE(g.rowData(2).mid(Rec_COBID - 1, 2), row2);
        QCOMPARE(g.rowData(3).mid(Rec_COBID - 1, 2), row3);
        QCOMPARE(g.rowData(1).mid(Rec_COBID - 1, 2), (QStringList{"1", "2.0A (11 bits)"}));
        QCOMPARE(g.cell(Rec_COBID, 4), QString());
        QVERIFY(env.messages.entries.empty());
    }

    // Ctrl+Z and Ctrl+Y in a cell editor undo what was typed there; in one
    // with nothing typed (opened by F2, or by a click on the current cell)
    // they step the table's history.
    void undoFromACellEditor()
    {
        TestEnv env;
        env.openProject();
        QVERIFY(TestEnv::writeFile(CAN_Rec_Frames_File, recFile({recRow("Y", "1", "1"), recRow("Y", "2", "2")})));
        RulesWindow w;
        QVERIFY(showActive(w));
        RuleTableView *v = w.view(0);
        RuleGrid &g = *w.pages()[0];
        v->setCurrentCell(Rec_COBID, 1);
        QGuiApplication::clipboard()->setText(QStringLiteral("77"));
        QTest::keyClick(v, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(g.cell(Rec_COBID, 1), QStringLiteral("77"));

        // Typed text is undone in the editor; the table keeps its step.
        v->setCurrentCell(Rec_COBID, 2);
        QTest::keyClick(v, Qt::Key_F2);
        auto *edit = qobject_cast<QLineEdit *>(v->openEditor());
        QVERIFY(edit);
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_9);
        QCOMPARE(edit->text(), QStringLiteral("29"));
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edit->text(), QStringLiteral("2"));
        QVERIFY(v->isEditing());
        QCOMPARE(g.cell(Rec_COBID, 1), QStringLiteral("77"));

        // Nothing left to undo in the editor: the table's step is undone.
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        QTRY_VERIFY(!v->isEditing());
        QCOMPARE(g.cell(Rec_COBID, 1), QStringLiteral("1"));
        QCOMPARE(g.cell(Rec_COBID, 2), QStringLiteral("2"));

        v->setCurrentCell(Rec_COBID, 2);
        QTest::keyClick(v, Qt::Key_F2);
        QVERIFY(v->isEditing());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
        QTRY_VERIFY(!v->isEditing());
        QCOMPARE(g.cell(Rec_COBID, 1), QStringLiteral("77"));
        QCOMPARE(g.cell(Rec_COBID, 2), QStringLiteral("2"));
        QCOMPARE(w.undoStack()->count(), 1);
    }

    // A block pasted over a selection starts at its top left cell, whichever
    // end of it the selection was made from: it never reaches below it.
    void pasteIntoTheSelection_data()
    {
        QTest::addColumn<int>("firstRow"); // clicked, then Shift+click on lastRow
        QTest::addColumn<int>("lastRow");
        QTest::newRow("selected downwards") << 5 << 6;
        QTest::newRow("selected upwards") << 6 << 5;
    }

    void pasteIntoTheSelection()
    {
        QFETCH(int, firstRow);
        QFETCH(int, lastRow);
        TestEnv env;
        env.openProject();
        QVERIFY(TestEnv::writeFile(CAN_Rec_Frames_File, recFile({recRow("Y", "1", "1")})));
        RulesWindow w;
        QVERIFY(showActive(w));
        RuleTableView *v = w.view(0);
        RuleGrid &g = *w.pages()[0];
        RuleTableModel *m = v->ruleModel();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(m->indexOf(Rec_Dim, firstRow)).center());
        QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          v->visualRect(m->indexOf(Rec_COBID, lastRow)).center());
        QCOMPARE(v->selectionModel()->selectedIndexes().size(), 6);
        QGuiApplication::clipboard()->setText(QStringLiteral("41\t2.0A (11 bits)\t8\n42\t2.0B (29 bits)\t4\n"));
        QTest::keyClick(v, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(env.messages.entries.empty());
        QCOMPARE(g.rowData(5).mid(Rec_COBID - 1, 3), (QStringList{"41", "2.0A (11 bits)", "8"}));
        QCOMPARE(g.rowData(6).mid(Rec_COBID - 1, 3), (QStringList{"42", "2.0B (29 bits)", "4"}));
        QCOMPARE(g.rowData(7).mid(Rec_COBID - 1, 3), (QStringList{"", "", ""}));
        QCOMPARE(g.rowData(4).mid(Rec_COBID - 1, 3), (QStringList{"", "", ""}));
    }

    // A cell of a selection being edited takes the block at that cell, not
    // at the selection's corner.
    void pasteIntoAnOpenCellOfASelection()
    {
        TestEnv env;
        env.openProject();
        QVERIFY(TestEnv::writeFile(CAN_Rec_Frames_File, recFile({recRow("Y", "1", "1")})));
        RulesWindow w;
        QVERIFY(showActive(w));
        RuleTableView *v = w.view(0);
        RuleGrid &g = *w.pages()[0];
        RuleTableModel *m = v->ruleModel();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(m->indexOf(Rec_COBID, 5)).center());
        QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          v->visualRect(m->indexOf(Rec_COBID, 6)).center());
        QCOMPARE(v->currentCell().row, 6);
        QTest::keyClick(v, Qt::Key_9);
        QVERIFY(v->isEditing());
        QGuiApplication::clipboard()->setText(QStringLiteral("41\t2.0A (11 bits)\n42\t2.0B (29 bits)\n"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QTRY_VERIFY(!v->isEditing());
        QVERIFY(env.messages.entries.empty());
        QCOMPARE(g.rowData(5).mid(Rec_COBID - 1, 2), (QStringList{"", ""}));
        QCOMPARE(g.rowData(6).mid(Rec_COBID - 1, 2), (QStringList{"41", "2.0A (11 bits)"}));
        QCOMPARE(g.rowData(7).mid(Rec_COBID - 1, 2), (QStringList{"42", "2.0B (29 bits)"}));
    }

    // After a row button the keys are the table's again: what is typed goes
    // into the current cell (a space never presses the button a second
    // time) and Ctrl+Z undoes the button's step.
    void rowButtonsLeaveTheKeysToTheTable()
    {
        TestEnv env;
        env.openProject();
        QVERIFY(TestEnv::writeFile(CAN_Rec_Frames_File, threeRules()));
        RulesWindow w;
        QVERIFY(showActive(w));
        RuleTableView *v = w.view(0);
        RuleGrid &g = *w.pages()[0];
        const auto before = rowsOf(g);
        v->setCurrentCell(Rec_Mnemonic, 2);
        auto *insert = w.findChild<QPushButton *>(QStringLiteral("Btn_InsRow"));
        QVERIFY(insert);
        QTest::mouseClick(insert, Qt::LeftButton);
        QCOMPARE(w.undoStack()->count(), 1);
        for (const char ch : {'a', ' ', 'b'})
            QTest::keyClick(QApplication::focusWidget(), ch);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!v->isEditing());
        QCOMPARE(w.undoStack()->count(), 2);
        QCOMPARE(g.cell(Rec_Mnemonic, 2), QStringLiteral("a b"));
        QCOMPARE(g.cell(Rec_COBID, 2), QString());
        QCOMPARE(g.cell(Rec_COBID, 3), QStringLiteral("2"));
        QCOMPARE(g.cell(Rec_COBID, 4), QStringLiteral("3"));
        QCOMPARE(g.cell(Rec_COBID, 5), QString());

        v->setCurrentCell(Rec_COBID, 3);
        env.messages.answers = {true};
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("Btn_DelRow")), Qt::LeftButton);
        QCOMPARE(g.cell(Rec_COBID, 3), QStringLiteral("3"));
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(rowsOf(g) == before);
    }

    // OK with rules below the empty row 2: asks; No keeps the editor open
    // and writes nothing, Yes writes the rule above the empty row.
    void okAsksBeforeDropping()
    {
        TestEnv env;
        env.openProject();
        const QByteArray original = recFile({recRow("Y", "1", "1"), recRow("Y", "", "1"), recRow("Y", "3", "1"),
                                             recRow("N", "4", "1"), recRow("Y", "5", "1")});
        QVERIFY(TestEnv::writeFile(CAN_Rec_Frames_File, original));
        RulesWindow w;
        w.show();
        click(w, "Btn_OK");
        QCOMPARE(env.messages.texts(),
                 QStringList{"3 rules below the empty row 2 will not be saved (rows 3 .. 5). Save anyway?"});
        QVERIFY(w.isVisible());
        QCOMPARE(TestEnv::readFile(CAN_Rec_Frames_File), original);

        env.messages.clear();
        env.messages.answers = {true};
        click(w, "Btn_OK");
        QVERIFY(!w.isVisible());
        QCOMPARE(TestEnv::readFile(CAN_Rec_Frames_File),
                 QByteArray("<Receive_Frames><row Enable=\"Y\" COBID=\"1\" CAN_Type=\"2.0A (11 bits)\" Dim=\"1\" "
                            "TimeOut=\"0\" Byte1=\"\" Byte2=\"\" Byte3=\"\" Byte4=\"\" Byte5=\"\" Byte6=\"\" "
                            "Byte7=\"\" Byte8=\"\" Mnemonic=\"\"/></Receive_Frames><!--SW_VERSION = 1.000-->"));
    }
};

QTEST_MAIN(TestEditorAssist)
#include "test_editor_assist.moc"
