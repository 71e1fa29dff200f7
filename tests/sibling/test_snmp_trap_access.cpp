// The SNMP trap editor window: showing, numbering after Enable clicks, OK and
// Cancel, the row operations on the page shown, Enter jump and header
// auto-size on both grids, header hints, the typing limits, and the MIB
// export with its file choice and overwrite question; the place of the
// window in the start order and a language change.
#include "sibling/gui/USNMP_Trap_Access.h"

#include "app/UMarquelineFirmWare.h"
#include "app/Windows.h"
#include "common/TestEnv.h"
#include "core/gui/FileDialogs.h"
#include "editor/gui/RuleTableModel.h"
#include "editor/gui/RuleTableView.h"
#include "sibling/SnmpTrapFile.h"
#include "sibling/WindowProbe.h"
#include "sibling/gui/USNMP_MIB_Export.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace kt;
using kt::test::TestEnv;
using namespace kt::test;

namespace
{

// The views are found by object name below the window, so renaming a grid in the window breaks
// these helpers and with them most tests here.
RuleTableView *readView(const QObject *w)
{
    return gridView(w, "ACG_SNMP_Read");
}

RuleTableView *writeView(const QObject *w)
{
    return gridView(w, "ACG_SNMP_Write");
}

// Returns the cells behind the view by reference: a setCell() through it changes what the window
// checks and saves on OK, without passing through an in-cell editor.
RuleGrid &readGrid(const QObject *w)
{
    return cellsOf(readView(w));
}

RuleGrid &writeGrid(const QObject *w)
{
    return cellsOf(writeView(w));
}

QTabWidget *pages(const QObject *w)
{
    return named<QTabWidget>(w, "PageControl1");
}

// Entries of the list of a list column.
int positionItems(RuleTableView *view, int gridCol)
{
    // Asks the cell of row 1 for its list. The list belongs to the column, so one row is enough to
    // count the entries.
    return int(view->ruleModel()->indexOf(gridCol, 1).data(RuleTableModel::ListItemsRole).toStringList().size());
}

// Column 0 of a grid holds the running number of the enabled rows, and an empty text for a
// disabled one. Row 0 is not a rule row, so the count starts at 1.
QStringList numbers(const RuleGrid &g, int rows)
{
    QStringList out;
    for (int r = 1; r <= rows; ++r)
        out << g.cell(0, r);
    return out;
}

// Takes the column first, then the row, both as grid coordinates. The scroll has to come before
// visualRect(): a cell out of view has its rectangle outside the viewport, and the click would
// miss it.
void clickCell(RuleTableView *view, int gridCol, int gridRow)
{
    const QModelIndex idx = view->ruleModel()->indexOf(gridCol, gridRow);
    view->scrollTo(idx);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(idx).center());
}

// Shows the window on the page of the given grid.
void showOn(TFSNMP_Trap_Access &w, bool writePage)
{
    // The page is set after the showing because a showing keeps the page it finds. A QVERIFY that
    // fails in here returns from this helper only, not from the calling test.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    pages(&w)->setCurrentIndex(writePage ? 1 : 0);
}

// The first line of each module, line end included; both export paths are checked against it.
const QString kHeadLine = QStringLiteral("GATEWAY DEFINITIONS ::= BEGIN\r\n");

} // namespace

// Two ways of counting meet in these tests. Grid coordinates start at 1 for rule rows and columns,
// while header sections and model columns start at 0: grid column c is section c - 1, and grid row
// 64 is vertical section 63. Each test has its own TestEnv and project, and messages go to
// env.messages, where questions take their replies from `answers`.
class TestSnmpTrapAccess : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after each test and each data row, failed ones included. A file choice
    // that a test queued but did not use, or a window made through kt::windows(), would otherwise
    // reach the next test.
    void cleanup()
    {
        kt::clearNextFiles();
        kt::destroyWindows();
    }

    // The project has no table file, so the window fills both grids with 64 default rows. The test
    // reads texts, lists, numbers and headers after that first load.
    void showNewProject()
    {
        TestEnv env;
        env.openProject();
        TFSNMP_Trap_Access w;
        // The testers are attached before FormShow() so that they watch the models while the grids
        // are being filled; an inconsistent signal or index then fails the test.
        QAbstractItemModelTester readTester(readView(&w)->ruleModel(),
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester writeTester(writeView(&w)->ruleModel(),
                                             QAbstractItemModelTester::FailureReportingMode::QtTest);
        // A row copied on each page before: the showing forgets both.
        for (int page : {0, 1}) {
            // The copy button works on the page shown, so the page is switched first. The loop
            // ends on page 1, which the check of the kept page below relies on.
            pages(&w)->setCurrentIndex(page);
            button(&w, "Btn_CopyRow")->click();
            QVERIFY(w.rowCopied(page));
        }
        // Called directly, FormShow() loads the table and sets the texts without putting the
        // window on the screen. Tests that need no mouse or focus do the same.
        w.FormShow();
        QCOMPARE(w.windowTitle(), QStringLiteral("Set SNMP Trap Access"));
        QCOMPARE(label(&w, "L_SW_Code")->text(), QStringLiteral("KT40318"));
        QCOMPARE(button(&w, "Btn_PasteRow")->text(), QStringLiteral("Paste Row"));
        QCOMPARE(button(&w, "Btn_OK")->toolTip(), QStringLiteral("Confirm and save the SNMP Trap List"));
        QCOMPARE(pages(&w)->tabText(1), QStringLiteral("SNMP Write"));
        // A showing never changes the page: the write page, used last, stays.
        QCOMPARE(pages(&w)->currentIndex(), 1);
        // The Position lists offer one entry per byte of the data areas.
        QCOMPARE(positionItems(readView(&w), RD_Position), 1440);
        QCOMPARE(positionItems(writeView(&w), WR_Position), 1440);
        QVERIFY(!w.rowCopied(0));
        QVERIFY(!w.rowCopied(1));
        // The defaults count from 0: row 1 is lampADV0 at Position 0, so row 64 is lampADV63 and,
        // on the write side, Position 63.
        QCOMPARE(readGrid(&w).cell(RD_Description, 64), QStringLiteral("lampADV63"));
        QCOMPARE(writeGrid(&w).cell(WR_Position, 64), QStringLiteral("63"));
        QCOMPARE(numbers(readGrid(&w), 3), (QStringList{"1", "2", "3"}));
        // Shown through the view: header row and row numbers.
        const QAbstractItemModel *m = readView(&w)->model();
        QCOMPARE(m->headerData(RD_Community - 1, Qt::Horizontal).toString(), QStringLiteral("Community Name"));
        QCOMPARE(m->headerData(63, Qt::Vertical).toString(), QStringLiteral("64"));
        // Showing the defaults must not create the table file; that is left to OK.
        QVERIFY(!QFile::exists(SNMP_Trap_File));
    }

    // gridCol is a grid column, so Enable is 1 in both tables. The columns differ further on: the
    // conversion is column 13 for reading and column 8 for writing.
    void headerHints_data()
    {
        QTest::addColumn<bool>("writeGrid");
        QTest::addColumn<int>("gridCol");
        QTest::addColumn<QString>("hint");
        QTest::newRow("read enable") << false << 1 << "Enable/Disable the Row with the SNMP Trap Request";
        QTest::newRow("read time") << false << 7 << "Insert the Time in Milliseconds between two SNMP Trap";
        QTest::newRow("read conversion") << false << 13 << "Select the Data Conversion from Float to Int";
        QTest::newRow("read mnemonic") << false << 14 << "Insert a Description of SNMP Trap";
        QTest::newRow("write start bit") << true << 5 << "Insert the Start Bit of Array where to Write the data";
        QTest::newRow("write conversion") << true << 8 << "Select the Data Conversion from Int to Float";
    }
    void headerHints()
    {
        QFETCH(bool, writeGrid);
        QFETCH(int, gridCol);
        QFETCH(QString, hint);
        TestEnv env;
        env.openProject();
        TFSNMP_Trap_Access w;
        w.FormShow();
        // The hint is read through the model the view uses, as the header itself would ask for it,
        // with the grid column turned into a section by subtracting 1.
        const QAbstractItemModel *m = (writeGrid ? writeView(&w) : readView(&w))->model();
        QCOMPARE(m->headerData(gridCol - 1, Qt::Horizontal, Qt::ToolTipRole).toString(), hint);
        // No hint on row numbers or data cells.
        QVERIFY(!m->headerData(0, Qt::Vertical, Qt::ToolTipRole).isValid());
        // An empty but valid text would not pass: the model has to return an invalid QVariant
        // here, so that a hint exists on the column headers alone.
        QVERIFY(!m->index(0, gridCol - 1).data(Qt::ToolTipRole).isValid());
    }

    // Each click on an Enable cell toggles it, so {2, 2} ends where it began. With rows 1 and 3
    // off, the first four rows read "", "1", "", "2": disabled rows lose their number and the
    // enabled ones close the gap.
    void numberingAfterEnableClicks_data()
    {
        QTest::addColumn<bool>("writePage");
        QTest::addColumn<QList<int>>("clickedRows");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("read: row 2 off") << false << QList<int>{2} << QStringList{"1", "", "2", "3"};
        QTest::newRow("read: row 2 off and on") << false << QList<int>{2, 2} << QStringList{"1", "2", "3", "4"};
        QTest::newRow("read: rows 1 and 3 off") << false << QList<int>{1, 3} << QStringList{"", "1", "", "2"};
        QTest::newRow("write: row 1 off") << true << QList<int>{1} << QStringList{"", "1", "2", "3"};
    }
    void numberingAfterEnableClicks()
    {
        QFETCH(bool, writePage);
        QFETCH(QList<int>, clickedRows);
        QFETCH(QStringList, expected);
        TestEnv env;
        env.openProject();
        TFSNMP_Trap_Access w;
        showOn(w, writePage);
        // View and cells are taken from the same page; the click goes to the view and the numbers
        // are read from the cells.
        RuleTableView *view = writePage ? writeView(&w) : readView(&w);
        RuleGrid &grid = writePage ? writeGrid(&w) : readGrid(&w);
        // The view hears of every renumbering: the row-number header is
        // announced as changed after each click, and shows the new numbers.
        QSignalSpy headerSpy(view->model(), &QAbstractItemModel::headerDataChanged);
        for (const int row : clickedRows) {
            // Cleared before each click, so every single click has to announce its own change and
            // cannot pass on the signal of an earlier one.
            headerSpy.clear();
            clickCell(view, 1, row);
            bool vertical = false;
            // The first argument of headerDataChanged is the orientation. Signals for the
            // horizontal header may come as well, so one vertical signal among them is enough.
            for (const QList<QVariant> &args : std::as_const(headerSpy))
                vertical = vertical || args.at(0).value<Qt::Orientation>() == Qt::Vertical;
            QVERIFY(vertical);
        }
        QCOMPARE(numbers(grid, 4), expected);
        for (int s = 0; s < expected.size(); ++s)
            QCOMPARE(view->model()->headerData(s, Qt::Vertical).toString(), expected.at(s));
        // The other grid keeps its numbers.
        QCOMPARE(numbers(writePage ? readGrid(&w) : writeGrid(&w), 2), (QStringList{"1", "2"}));
        w.reject();
    }

    // OK checks both grids, asks about rows that would be lost, writes the file and accepts the
    // dialog. The test loads the file again to see what was really stored.
    void okWritesFile()
    {
        TestEnv env;
        env.openProject();
        TFSNMP_Trap_Access w;
        w.FormShow();
        readGrid(&w).setCell(RD_Description, 2, QStringLiteral("temp"));
        // Rows 1 and 2 stay before the empty community name, while rows 4 and on are still filled,
        // which is what brings up the question.
        writeGrid(&w).setCell(WR_Community, 3, QString()); // the write table ends at row 3
        // The rules below the empty row are dropped only after the user agrees.
        env.messages.answers.push_back(true);
        button(&w, "Btn_OK")->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(env.messages.entries.size(), size_t(1));
        QCOMPARE(env.messages.entries.front().kind, RecordingMessages::Entry::Question);
        QVERIFY(env.messages.entries.front().text.contains(QStringLiteral("will not be saved (rows 4 .. ")));
        QVERIFY(env.messages.entries.front().text.endsWith(QStringLiteral("). Save anyway?")));
        // One row more than the table holds, because row 0 is not a rule row.
        RuleGrid read(kSnmpRows + 1, snmpReadColumns());
        RuleGrid write(kSnmpRows + 1, snmpWriteColumns());
        const SnmpLoadReport rep = loadSnmpTrap(SNMP_Trap_File, read, write);
        // The read table keeps its 64 default rows; of the write table only the two rows above the
        // empty one reach the file.
        QCOMPARE(rep.readRowsInFile, 64);
        QCOMPARE(rep.writeRowsInFile, 2);
        QCOMPARE(read.cell(RD_Description, 2), QStringLiteral("temp"));
        // The bytes are compared as well, since loading alone would not show a change in the order
        // of elements and attributes.
        QVERIFY(env.readFile(SNMP_Trap_File)
                    .startsWith("<SNMP_Trap><SNMP_Trap_Read><row Enable=\"Y\" "
                                "Community_Name=\"public\" Type=\"Int\" On_Change=\"N\""));
    }

    void okRefusedShowsFirstError()
    {
        TestEnv env;
        env.openProject();
        // The file exists beforehand with known bytes, so the comparisons below show that a
        // refused OK leaves it untouched.
        QVERIFY(env.writeFile(SNMP_Trap_File, "<SNMP_Trap/>"));
        TFSNMP_Trap_Access w;
        w.FormShow();
        // A dialog starts with result 0, the same value as Rejected. With -1 set first, an
        // unchanged result proves that OK neither accepted nor rejected the window.
        w.setResult(-1);
        // The values fill the row from column 1 on. The ninth, Start Bit, is "3" while the type is
        // String, and this is the one fault that OK reports.
        readGrid(&w).setRowData(
            1, {"Y", "public", "String", "N", "N", "N", "", "0", "3", "8", "a", "1.2.3.4", "None", ""});
        button(&w, "Btn_OK")->click();
        QCOMPARE(env.messages.texts(), QStringList{"Error row 1!! [SNMP Read] Start Bit must be 0 if Type is String"});
        QCOMPARE(env.messages.entries.front().kind, RecordingMessages::Entry::Error);
        QCOMPARE(w.result(), -1);
        QCOMPARE(env.readFile(SNMP_Trap_File), QByteArray("<SNMP_Trap/>"));

        // Duplicate descriptions: the text alone.
        env.messages.clear();
        // With the Start Bit at 0 the row itself passes, and the check goes on to compare
        // descriptions. They must differ across both grids: "a" is now in read row 1 and in write
        // row 1.
        readGrid(&w).setCell(RD_Bit, 1, QStringLiteral("0"));
        writeGrid(&w).setRowData(1, {"Y", "private", "Int", "0", "0", "8", "a", "None", ""});
        button(&w, "Btn_OK")->click();
        QCOMPARE(env.messages.texts(), QStringList{"Error!! The Descriptions must be all differents"});
        QCOMPARE(env.readFile(SNMP_Trap_File), QByteArray("<SNMP_Trap/>"));
    }

    // A text still in the open cell editor has to count as entered when OK is clicked.
    void okTakesTextStillBeingEdited()
    {
        TestEnv env;
        env.openProject();
        TFSNMP_Trap_Access w;
        showOn(w, true);
        const QModelIndex idx = writeView(&w)->ruleModel()->indexOf(WR_Description, 2);
        writeView(&w)->setCurrentIndex(idx);
        writeView(&w)->edit(idx);
        // The view creates its cell editors as children of the viewport, so that is where the open
        // one is found.
        auto *edit = writeView(&w)->viewport()->findChild<QLineEdit *>();
        QVERIFY(edit);
        edit->setText(QStringLiteral("Lamp1"));
        // click() on a button does not move the keyboard focus, so the editor gets no focus loss
        // to commit on. The window has to take over the text itself before it checks the rows.
        button(&w, "Btn_OK")->click();
        QCOMPARE(env.messages.texts(),
                 QStringList{"Error row 2!! [SNMP Write] Descrtiption is not correct (allowed characters are "
                             "\"a\"..\"z\", \"A\"..\"Z\" and \"0\"..\"9\"). First character must be a "
                             "letter and must be lowercase"});
        // The refused text stays in the grid for the user to correct, here a capital first letter,
        // and no file is made.
        QCOMPARE(writeGrid(&w).cell(WR_Description, 2), QStringLiteral("Lamp1"));
        QVERIFY(!QFile::exists(SNMP_Trap_File));
        w.reject();
    }

    void cancelWritesNothing()
    {
        TestEnv env;
        env.openProject();
        TFSNMP_Trap_Access w;
        w.FormShow();
        button(&w, "Btn_Cancel")->click();
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QVERIFY(!QFile::exists(SNMP_Trap_File));
    }

    // The XML ends before its elements are closed. The window tells this once and closes, so that
    // an OK on an empty or default grid cannot replace a file the user may still repair.
    void unreadableFileClosesEditor()
    {
        TestEnv env;
        env.openProject();
        QVERIFY(env.writeFile(SNMP_Trap_File, "<SNMP_Trap><SNMP_Trap_Read>"));
        TFSNMP_Trap_Access w;
        w.show();
        QCOMPARE(env.messages.entries.size(), size_t(1));
        QVERIFY(env.messages.last().contains("SNMP_Trap.xml"));
        // The closing may come after show() has returned, so the test lets the event loop run
        // until the window is hidden.
        QTRY_VERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(env.readFile(SNMP_Trap_File), QByteArray("<SNMP_Trap><SNMP_Trap_Read>"));
    }

    void oversizedFileTold()
    {
        TestEnv env;
        env.openProject();
        QByteArray bytes = "<SNMP_Trap><SNMP_Trap_Read>";
        // Descriptions run from d0 to d299 in file order, so grid row r holds d(r - 1).
        for (int i = 0; i < 300; ++i)
            bytes += "<row Enable=\"Y\" Community_Name=\"public\" Description=\"d" + QByteArray::number(i) + "\"/>";
        bytes += "</SNMP_Trap_Read></SNMP_Trap>";
        QVERIFY(env.writeFile(SNMP_Trap_File, bytes));
        TFSNMP_Trap_Access w;
        w.FormShow();
        QCOMPARE(env.messages.entries.size(), size_t(1));
        // Unlike an unreadable file, a file with too many rows gives a warning and the window goes
        // on with the rows that fit.
        QCOMPARE(env.messages.entries.front().kind, RecordingMessages::Entry::Warning);
        QVERIFY(env.messages.last().contains("300 rows"));
        // Row 256 is the last one kept and holds d255. All rows are enabled, so its running number
        // is 256 too.
        QCOMPARE(readGrid(&w).cell(RD_Description, 256), QStringLiteral("d255"));
        QCOMPARE(readGrid(&w).cell(0, 256), QStringLiteral("256"));
    }

    void copyPasteBetweenGrids()
    {
        TestEnv env;
        env.openProject();
        TFSNMP_Trap_Access w;
        showOn(w, false);
        // Column first, then row, as in clickCell().
        setCurrentCell(readView(&w), 3, 3);
        button(&w, "Btn_CopyRow")->click();
        QVERIFY(w.rowCopied(0));
        QVERIFY(!w.rowCopied(1));
        // Pasting a read row into the write grid: nothing copied there.
        pages(&w)->setCurrentIndex(1);
        // Row 70 lies past the 64 default rows and is empty, so no overwrite question can come up;
        // the single message is about the missing copy.
        setCurrentCell(writeView(&w), 2, 70);
        button(&w, "Btn_PasteRow")->click();
        QCOMPARE(env.messages.texts(), QStringList{"Error!!! Copy a valid row before Paste it"});
        QVERIFY(writeGrid(&w).cell(WR_Community, 70).isEmpty());

        // Copy in the write grid, paste over a used row after the question.
        env.messages.clear();
        setCurrentCell(writeView(&w), 2, 5);
        button(&w, "Btn_CopyRow")->click();
        // There is one copy for both pages. Copying a write row takes it away from the read page,
        // whose rows have other columns.
        QVERIFY(!w.rowCopied(0));
        QVERIFY(w.rowCopied(1));
        setCurrentCell(writeView(&w), 2, 9);
        env.messages.answers = {true};
        button(&w, "Btn_PasteRow")->click();
        QCOMPARE(env.messages.texts(), QStringList{"Row Already used. Do you want to overwrite the values?"});
        // rowData() leaves out the running number, so two rows with different numbers can be equal
        // here.
        QCOMPARE(writeGrid(&w).rowData(9), writeGrid(&w).rowData(5));
        QCOMPARE(writeGrid(&w).cell(WR_Description, 9), QStringLiteral("lamp4"));

        // A new showing forgets the copy.
        env.messages.clear();
        w.FormShow();
        // Row 80 is empty again, so a copy that survived the showing would be pasted without any
        // message.
        setCurrentCell(writeView(&w), 2, 80);
        button(&w, "Btn_PasteRow")->click();
        QCOMPARE(env.messages.texts(), QStringList{"Error!!! Copy a valid row before Paste it"});
        w.reject();
    }

    // Follows one disabled row through a deletion above it and an insertion above it. The numbers
    // are worked out anew each time: deleting row 1 moves the gap from row 3 to row 2, and
    // inserting at row 2 moves it back to row 3.
    void insertAndDeleteRenumber()
    {
        TestEnv env;
        env.openProject();
        TFSNMP_Trap_Access w;
        showOn(w, false);
        clickCell(readView(&w), 1, 3);
        QCOMPARE(numbers(readGrid(&w), 4), (QStringList{"1", "2", "", "3"}));

        // Delete row 1 after the question; the disabled row moves up to 2.
        setCurrentCell(readView(&w), 4, 1);
        env.messages.answers = {true};
        button(&w, "Btn_DelRow")->click();
        QCOMPARE(env.messages.texts(), QStringList{"Are you sure to delete the Row number 1"});
        QCOMPARE(readGrid(&w).cell(RD_Description, 1), QStringLiteral("lampADV1"));
        QCOMPARE(numbers(readGrid(&w), 4), (QStringList{"1", "", "2", "3"}));

        // No keeps the row.
        env.messages.clear();
        setCurrentCell(readView(&w), 4, 12);
        // No answer is queued this time, and a question without one counts as No.
        button(&w, "Btn_DelRow")->click();
        QCOMPARE(env.messages.texts(), QStringList{"Are you sure to delete the Row number 12"});
        // After the deletion above, every row has moved up by one: row 12, once lampADV11, now
        // holds lampADV12.
        QCOMPARE(readGrid(&w).cell(RD_Description, 12), QStringLiteral("lampADV12"));

        // Insert at row 2: an empty enabled row, the rest moves down.
        env.messages.clear();
        setCurrentCell(readView(&w), 4, 2);
        button(&w, "Btn_InsRow")->click();
        QVERIFY(env.messages.entries.empty());
        // Enable is "Y" and the other 13 cells are empty, so the new row takes a running number at
        // once.
        QCOMPARE(readGrid(&w).rowData(2), (QStringList{"Y", "", "", "", "", "", "", "", "", "", "", "", "", ""}));
        QCOMPARE(readGrid(&w).cell(RD_Enable, 3), QStringLiteral("N"));
        QCOMPARE(numbers(readGrid(&w), 4), (QStringList{"1", "2", "", "3"}));
        w.reject();
    }

    // The row buttons act on the row the user is on, whatever header cell
    // was clicked before.
    void headerClickThenRowButton_data()
    {
        // Crosses two pages, two kinds of click and four buttons, 16 cases. Each name is put
        // together from its values so that a failure tells which case it was.
        QTest::addColumn<bool>("writePage");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<QString>("buttonName");
        for (const bool write : {false, true}) {
            for (const bool twice : {false, true}) {
                for (const char *name : {"Btn_InsRow", "Btn_DelRow", "Btn_CopyRow", "Btn_PasteRow"}) {
                    const QString row = QStringLiteral("%1, %2, %3")
                                            .arg(write ? "write" : "read", twice ? "double click" : "click", name);
                    QTest::newRow(qPrintable(row)) << write << twice << QString::fromLatin1(name);
                }
            }
        }
    }
    void headerClickThenRowButton()
    {
        QFETCH(bool, writePage);
        QFETCH(bool, doubleClick);
        QFETCH(QString, buttonName);
        TestEnv env;
        env.openProject();
        // With the setting on, a double click on the header also resizes the column; the current
        // row must survive that as well.
        Enable_Double_Click_Auto_Size = true;
        TFSNMP_Trap_Access w;
        showOn(w, writePage);
        RuleTableView *view = writePage ? writeView(&w) : readView(&w);
        RuleGrid &grid = writePage ? writeGrid(&w) : readGrid(&w);
        // The copy is made before the user moves to row 7, so that pasting has a source other than
        // its target.
        if (buttonName == u"Btn_PasteRow") {
            // Row 3 copied before.
            clickCell(view, 4, 3);
            QTest::mouseClick(button(&w, "Btn_CopyRow"), Qt::LeftButton);
        }
        clickCell(view, 4, 7);
        QCOMPARE(currentRow(view), 7);
        // A snapshot of all grid rows, row 0 included, so that before[r] is the old content of
        // grid row r.
        std::vector<QStringList> before;
        for (int r = 0; r < grid.RowCount(); ++r)
            before.push_back(grid.rowData(r));
        QHeaderView *h = view->horizontalHeader();
        // The middle of section 1, which is grid column 2. The current cell is in column 4, so a
        // header click that moved the current cell would change the column as well.
        const QPoint at(h->sectionViewportPosition(1) + h->sectionSize(1) / 2, h->height() / 2);
        // A double click is a click, then a second press seen as the double click.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
        if (doubleClick)
            QTest::mouseDClick(h->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(currentRow(view), 7);
        QCOMPARE(view->currentCell().col, 4);
        // Deleting, and pasting over a used row, ask first. The other two buttons leave the answer
        // unused.
        env.messages.answers = {true};
        QTest::mouseClick(button(&w, qPrintable(buttonName)), Qt::LeftButton);
        // The new row takes place 7, the old row 7 goes to 8, and row 6 above is untouched.
        if (buttonName == u"Btn_InsRow") {
            QCOMPARE(grid.rowData(6), before[6]);
            QCOMPARE(grid.rowData(8), before[7]);
            QCOMPARE(grid.cell(1, 7), QStringLiteral("Y"));
            QCOMPARE(grid.cell(2, 7), QString());
        } else if (buttonName == u"Btn_DelRow") {
            QCOMPARE(env.messages.texts(), QStringList{"Are you sure to delete the Row number 7"});
            QCOMPARE(grid.rowData(6), before[6]);
            // The old row 8 has moved up into the place of the deleted one.
            QCOMPARE(grid.rowData(7), before[8]);
        } else if (buttonName == u"Btn_PasteRow") {
            // Only row 7 changes: it takes the content of row 3, and both neighbours stay as they
            // were.
            QCOMPARE(grid.rowData(7), before[3]);
            QCOMPARE(grid.rowData(6), before[6]);
            QCOMPARE(grid.rowData(8), before[8]);
        } else {
            // Copying fills the shared clipboard from row 7 and must not alter a single row of the
            // grid.
            QCOMPARE(RowClipboard, before[7]);
            for (int r = 0; r < grid.RowCount(); ++r)
                QCOMPARE(grid.rowData(r), before[size_t(r)]);
        }
        w.reject();
    }

    // A showing never changes the page.
    void pageKeptAcrossShowings_data()
    {
        QTest::addColumn<bool>("writePage");
        QTest::newRow("closed on the write page") << true;
        QTest::newRow("closed on the read page") << false;
    }
    void pageKeptAcrossShowings()
    {
        QFETCH(bool, writePage);
        TestEnv env;
        env.openProject();
        TFSNMP_Trap_Access w;
        // The page is chosen while the window is open and the window is then closed by Cancel, OK
        // being tried further down. The same window object is shown again each time, as the page
        // is kept in it.
        showOn(w, writePage);
        w.reject();
        QVERIFY(!w.isVisible());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(pages(&w)->currentIndex(), writePage ? 1 : 0);
        // Still so when the window is hidden by OK.
        QTest::mouseClick(button(&w, "Btn_OK"), Qt::LeftButton);
        // The default rows are valid and no filled row lies below an empty one, so OK closes the
        // window without a question.
        QVERIFY(!w.isVisible());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(pages(&w)->currentIndex(), writePage ? 1 : 0);
        w.reject();
    }

    // The points are (column, row) in grid coordinates. The last column is 14 for reading and 9
    // for writing, and the last row is 256: Enter goes right, from the last column to column 1 of
    // the next row, and from the last cell back to (1, 1).
    void enterJump_data()
    {
        QTest::addColumn<bool>("writePage");
        QTest::addColumn<bool>("setting");
        QTest::addColumn<QPoint>("from"); // (col, row)
        QTest::addColumn<QPoint>("to");
        QTest::newRow("read next column") << false << true << QPoint(3, 5) << QPoint(4, 5);
        QTest::newRow("read last column to next row") << false << true << QPoint(14, 5) << QPoint(1, 6);
        QTest::newRow("read last cell to row 1") << false << true << QPoint(14, 256) << QPoint(1, 1);
        QTest::newRow("write last column") << true << true << QPoint(9, 7) << QPoint(1, 8);
        QTest::newRow("write last cell") << true << true << QPoint(9, 256) << QPoint(1, 1);
        QTest::newRow("setting off stays") << false << false << QPoint(14, 5) << QPoint(14, 5);
        QTest::newRow("write setting off") << true << false << QPoint(3, 5) << QPoint(3, 5);
    }
    void enterJump()
    {
        QFETCH(bool, writePage);
        QFETCH(bool, setting);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        TestEnv env;
        env.openProject();
        // A global setting, put in place before the window is made and shown.
        Enable_Jump_Field_Tables = setting;
        TFSNMP_Trap_Access w;
        showOn(w, writePage);
        RuleTableView *view = writePage ? writeView(&w) : readView(&w);
        setCurrentCell(view, from.x(), from.y());
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Return);
        // The model column starts at 0, hence the + 1; the row comes from currentRow(), which
        // already gives a grid row.
        QCOMPARE(QPoint(view->currentIndex().column() + 1, currentRow(view)), to);
        QCOMPARE(view->currentIndex(), view->ruleModel()->indexOf(to.x(), to.y()));
        w.reject();
    }

    void headerAutoSize_data()
    {
        QTest::addColumn<bool>("writePage");
        QTest::addColumn<bool>("setting");
        QTest::newRow("read on") << false << true;
        QTest::newRow("write on") << true << true;
        QTest::newRow("read off") << false << false;
        QTest::newRow("write off") << true << false;
    }
    void headerAutoSize()
    {
        QFETCH(bool, writePage);
        QFETCH(bool, setting);
        TestEnv env;
        env.openProject();
        Enable_Double_Click_Auto_Size = setting;
        TFSNMP_Trap_Access w;
        showOn(w, writePage);
        RuleTableView *view = writePage ? writeView(&w) : readView(&w);
        RuleGrid &grid = writePage ? writeGrid(&w) : readGrid(&w);
        const int col = writePage ? int(WR_Mnemonic) : int(RD_Mnemonic);
        const QString longText = QStringLiteral("mnemonicWithAVeryLongTextIndeed0123456789");
        // The long text is in row 40 and not in the header or row 1, so the width has to come from
        // the cells of the whole column.
        grid.setCell(col, 40, longText);
        const int section = col - 1;
        const int before = view->columnWidth(section);
        QHeaderView *h = view->horizontalHeader();
        // The mnemonic is the last column and may lie outside the viewport. The section position
        // is taken after this scroll, since the scroll changes it.
        view->scrollTo(view->ruleModel()->indexOf(col, 1));
        const QPoint at(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2);
        QTest::mouseDClick(h->viewport(), Qt::LeftButton, {}, at);
        if (setting) {
            // The column becomes exactly as wide as its longest text needs, and wider than before.
            QCOMPARE(view->columnWidth(section), view->fittingWidth(longText));
            QVERIFY(view->columnWidth(section) > before);
        } else {
            // With the setting off the same double click must leave the width alone.
            QCOMPARE(view->columnWidth(section), before);
        }
        w.reject();
    }

    // The test types 20 letters, a to t. Description and community keep the first 15, a to o,
    // while the mnemonic keeps all 20.
    void typingLimits_data()
    {
        QTest::addColumn<bool>("writePage");
        QTest::addColumn<int>("gridCol");
        QTest::addColumn<QString>("stored");
        QTest::newRow("read description") << false << int(RD_Description) << "abcdefghijklmno";
        QTest::newRow("read community") << false << int(RD_Community) << "abcdefghijklmno";
        QTest::newRow("write description") << true << int(WR_Description) << "abcdefghijklmno";
        QTest::newRow("write community") << true << int(WR_Community) << "abcdefghijklmno";
        QTest::newRow("read mnemonic unlimited") << false << int(RD_Mnemonic) << "abcdefghijklmnopqrst";
    }
    void typingLimits()
    {
        QFETCH(bool, writePage);
        QFETCH(int, gridCol);
        QFETCH(QString, stored);
        TestEnv env;
        env.openProject();
        TFSNMP_Trap_Access w;
        showOn(w, writePage);
        RuleTableView *view = writePage ? writeView(&w) : readView(&w);
        RuleGrid &grid = writePage ? writeGrid(&w) : readGrid(&w);
        // Row 100 lies past the 64 default rows, so the cell is empty before the typing.
        const QModelIndex idx = view->ruleModel()->indexOf(gridCol, 100);
        view->scrollTo(idx);
        view->setCurrentIndex(idx);
        view->edit(idx);
        // The search goes down through all levels, so it finds a plain line edit as well as the
        // one inside an editable combo box.
        QLineEdit *edit = view->viewport()->findChild<QLineEdit *>();
        QVERIFY(edit);
        if (auto *combo = view->viewport()->findChild<QComboBox *>()) {
            // The community list offers the two names and takes typed ones.
            QVERIFY(combo->isEditable());
            QCOMPARE(combo->itemText(0), QStringLiteral("Public"));
            QCOMPARE(combo->itemText(1), QStringLiteral("Private"));
        }
        // Typed keys replace the selected text, so anything the editor started with does not count
        // towards the limit.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("abcdefghijklmnopqrst"));
        QTest::keyClick(edit, Qt::Key_Return);
        // The editor commits on the next turn of the event loop.
        QTRY_COMPARE(grid.cell(gridCol, 100), stored);
        w.reject();
    }

    // "gw" gets the extension .mib while "gw.txt" keeps its own. In the two cases with an existing
    // file the user picks "gw" and the file on disk is gw.mib, so the question must be about the
    // name with the extension added.
    void exportMib_data()
    {
        QTest::addColumn<QString>("chosen");  // relative to the project folder, "" = Cancel
        QTest::addColumn<QString>("written"); // "" = nothing written
        QTest::addColumn<bool>("exists");     // the target exists beforehand
        QTest::addColumn<bool>("answer");     // answer to the overwrite question
        QTest::newRow("cancelled") << ""
                                   << "" << false << false;
        QTest::newRow("extension added") << "gw"
                                         << "gw.mib" << false << false;
        QTest::newRow("mib kept") << "gw.mib"
                                  << "gw.mib" << false << false;
        QTest::newRow("other extension kept") << "gw.txt"
                                              << "gw.txt" << false << false;
        QTest::newRow("existing, No") << "gw"
                                      << "" << true << false;
        QTest::newRow("existing, Yes") << "gw"
                                       << "gw.mib" << true << true;
    }
    void exportMib()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QFETCH(bool, exists);
        QFETCH(bool, answer);
        TestEnv env;
        env.openProject();
        // When nothing is to be written the target is still gw.mib: that is the file which must
        // keep its old bytes or must not appear.
        const QString target = Project_Dir + u'/' + (written.isEmpty() ? QStringLiteral("gw.mib") : written);
        if (exists)
            QVERIFY(env.writeFile(target, "old"));
        // An empty name queued here stands for Cancel in the file dialog.
        kt::setNextFile(chosen.isEmpty() ? QString() : Project_Dir + u'/' + chosen);
        env.messages.answers = {answer};
        const bool done = Export_SNMP_MIB();
        // The return value tells whether a module was written: both Cancel and a No to the
        // question give false.
        QCOMPARE(done, !written.isEmpty());
        QCOMPARE(kt::lastFileDialog().dir, Project_Dir);
        QCOMPARE(kt::lastFileDialog().filter, QStringLiteral("Management Information Base (*.mib)"));
        if (exists)
            QCOMPARE(env.messages.texts(), QStringList{"The file already exists. Do you want to overwrite it?"});
        else
            QVERIFY(env.messages.entries.empty());
        if (written.isEmpty()) {
            // With no file there the read gives empty bytes, so the second value means that no
            // file was made.
            QCOMPARE(env.readFile(target), exists ? QByteArray("old") : QByteArray());
            return;
        }
        const QByteArray bytes = env.readFile(target);
        QVERIFY(bytes.startsWith(kHeadLine.toLatin1()));
        // The project has no table file, so the default table is exported and its first read row,
        // lampADV0, becomes number 1.
        QVERIFY(bytes.contains("\r\nlampADV0 OBJECT-TYPE SYNTAX INTEGER MAX-ACCESS read-only STATUS current "
                               "DESCRIPTION \"lampADV0\" ::= { bufferinval 1 }\r\n"));
        QVERIFY(bytes.endsWith("\r\nEND\r\n"));
    }

    // A file name is queued, so the export cannot end for want of one. It has to stop at the
    // broken table, with one error message and no output file.
    void exportUnreadableTable()
    {
        TestEnv env;
        env.openProject();
        QVERIFY(env.writeFile(SNMP_Trap_File, "<SNMP_Trap"));
        kt::setNextFile(Project_Dir + QStringLiteral("/x.mib"));
        QVERIFY(!Export_SNMP_MIB());
        QCOMPARE(env.messages.entries.size(), size_t(1));
        QCOMPARE(env.messages.entries.front().kind, RecordingMessages::Entry::Error);
        QVERIFY(!QFile::exists(Project_Dir + QStringLiteral("/x.mib")));
    }

    void madeOnceAndLanguageChange()
    {
        TestEnv env;
        // The literal is split after \xB6 because the "E" of "Errore" is a hex digit and would be
        // read into the escape. The \xB6 at both ends does not show in the message, but the blank
        // before the second one does: it separates the text from the row number.
        QVERIFY(TestEnv::writeFile(Language_Dir + "/Test.lng",
                                   "STR1900 =Accesso SNMP\nSTR1904 =Cancella riga\nSTR1909 =Scrittura SNMP\n"
                                   "STR1918 =Comunita\nSTR1937 =Descrizione\nSTR1958 =Descrizione breve\n"
                                   "STR1960 =\xB6"
                                   "Errore riga \xB6\nSTR1963 =!! Posizione mancante\n"));
        kt::createWindows(env.home.path());
        // Made when first needed, once, as a child of the main window.
        QVERIFY(!kt::windows().main()->findChild<QDialog *>(QStringLiteral("FSNMP_Trap_Access")));
        QCOMPARE(kt::windows().snmpTrapAccess()->objectName(), QStringLiteral("FSNMP_Trap_Access"));
        QCOMPARE(kt::windows().snmpTrapAccess()->parent(), kt::windows().main());
        // The lookup by object name has to give the same window and not a second one.
        QCOMPARE(kt::windows().editor(QStringLiteral("FSNMP_Trap_Access")), kt::windows().snmpTrapAccess());
        QCOMPARE(label(kt::windows().snmpTrapAccess(), "L_SW_Code")->text(), QStringLiteral("KT40318"));

        Language_Name = QStringLiteral("Test");
        // The steps depend on each other: the name selects the language file, Select_Language()
        // loads its texts, and Change_Language() of the main window hands them to its windows, the
        // SNMP window already made among them.
        Select_Language();
        kt::windows().main()->Change_Language();
        const TFSNMP_Trap_Access *w = kt::windows().snmpTrapAccess();
        QCOMPARE(w->windowTitle(), QStringLiteral("Accesso SNMP"));
        QCOMPARE(button(w, "Btn_DelRow")->text(), QStringLiteral("Cancella riga"));
        QCOMPARE(pages(w)->tabText(1), QStringLiteral("Scrittura SNMP"));
        QCOMPARE(readView(w)->model()->headerData(RD_Community - 1, Qt::Horizontal).toString(),
                 QStringLiteral("Comunita"));
        const QAbstractItemModel *wm = writeView(w)->model();
        QCOMPARE(wm->headerData(WR_Description - 1, Qt::Horizontal).toString(), QStringLiteral("Descrizione"));
        // The header text and its hint are separate texts, and both have to change.
        QCOMPARE(wm->headerData(WR_Description - 1, Qt::Horizontal, Qt::ToolTipRole).toString(),
                 QStringLiteral("Descrizione breve"));
        // Messages in the new language too.
        env.openProject();
        kt::windows().snmpTrapAccess()->FormShow();
        // An empty Position in row 3 makes OK refuse. The message is put together from STR1960,
        // the row number and STR1963: "Errore riga " + "3" + "!! Posizione mancante".
        readGrid(w).setCell(RD_Position, 3, QString());
        button(w, "Btn_OK")->click();
        QCOMPARE(env.messages.texts(), QStringList{"Errore riga 3!! Posizione mancante"});
    }

    // Runs the export from the button in the main window, from the click to the written file, with
    // a saved table in place of the defaults.
    void mainWindowMibStep()
    {
        TestEnv env;
        kt::createWindows(env.home.path());
        env.openProject();
        // The row has no community name and is exported all the same. Its type String must become
        // OCTET STRING, where Int gives INTEGER.
        QVERIFY(env.writeFile(SNMP_Trap_File, "<SNMP_Trap><SNMP_Trap_Read><row Enable=\"Y\" Type=\"String\" "
                                              "Description=\"level\"/></SNMP_Trap_Read></SNMP_Trap>"));
        kt::setNextFile(Project_Dir + QStringLiteral("/site"));
        named<QToolButton>(kt::windows().main(), "Btn_SNMP_MIB")->click();
        const QByteArray bytes = env.readFile(Project_Dir + QStringLiteral("/site.mib"));
        QVERIFY(bytes.startsWith(kHeadLine.toLatin1()));
        QVERIFY(bytes.contains("\r\nlevel OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only STATUS current "
                               "DESCRIPTION \"level\" ::= { bufferinval 1 }\r\n"));
        // The read row is written a second time as a trap, with the same syntax and description
        // and a number of its own.
        QVERIFY(bytes.contains("\r\ntrapval1 NOTIFICATION-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only STATUS "
                               "current DESCRIPTION \"level\" ::= { trapsval 1 }\r\n"));
    }
};

// These tests show widgets and send mouse and key events, so they need the full application object
// that QTEST_MAIN makes.
QTEST_MAIN(TestSnmpTrapAccess)
#include "test_snmp_trap_access.moc"
