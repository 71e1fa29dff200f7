// The two Modbus access editors as windows: showing, OK, Cancel and the close
// box, the row buttons with the copy flags of the two grids, a click in the
// row-number column, texts, and the main window's dispatch.

#include "app/UMarquelineFirmWare.h"
#include "app/Windows.h"
#include "common/TestEnv.h"
#include "editor/gui/RuleTableView.h"
#include "sibling/ModbusTcpmAccessFile.h"
#include "sibling/ModbusmAccessFile.h"
#include "sibling/WindowProbe.h"
#include "sibling/gui/UModbus_TCP_Master_Set_Access.h"
#include "sibling/gui/USetAccess.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

using kt::ModbusAccessDialog;
using kt::RuleGrid;
using kt::test::TestEnv;
using namespace kt::test;

namespace
{

// The object names ACG_Modbus_Read and ACG_Modbus_Write are shared by both editors, so one pair of
// helpers finds the tables in the TCP window as well as in the serial one. Renaming a view in
// either editor breaks these lookups.
kt::RuleTableView *readView(const QObject *w)
{
    return gridView(w, "ACG_Modbus_Read");
}

kt::RuleTableView *writeView(const QObject *w)
{
    return gridView(w, "ACG_Modbus_Write");
}

// Gives the cells behind the view by reference, so a test can plant or read values without going
// through the model. Cells are addressed as column, then row. Column 0 holds the row number and
// row 0 the header, so the first rule is row 1 and its Enable cell is cell(1, 1).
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

bool isTcp(const QString &which)
{
    return which == QLatin1String("tcp");
}

// The tests hold the editor through its base class, which lets one test body run for both kinds.
// They declare TestEnv before calling this, so the editor is destroyed first and the environment
// it works in outlives it.
std::unique_ptr<ModbusAccessDialog> makeEditor(const QString &which)
{
    if (isTcp(which))
        return std::make_unique<TFModbus_TCP_Master_Set_Access>();
    return std::make_unique<TFSetAccess>();
}

// Looked up again at every use and not stored. The tests that read or write the file call it after
// openProject().
QString fileOf(const QString &which)
{
    return isTcp(which) ? ModbusTCPM_SetAccess_File : ModbusM_SetAccess_File;
}

// One valid read rule and one valid write rule, as the user would type them.
QStringList readRule(const QString &which, const QString &mnemonic)
{
    // The list starts at grid column 1, so entry n belongs to column n + 1. The TCP rule has 13
    // entries and the serial one 11; the difference is the address and port, which a serial rule
    // does not have.
    if (isTcp(which))
        return {"Y", "127.0.0.1", "502", "1", "Holding Register", "0", "2", "100", "0", "0", "", "N", mnemonic};
    return {"Y", "1", "Holding Register", "0", "2", "100", "0", "0", "", "N", mnemonic};
}

// Same layout rule as readRule, with 15 entries for TCP and 13 for serial. onChange fills the On
// Change cell, grid column 9 for TCP and 7 for serial. That column is hidden in the write view, so
// varying it shows whether hidden cells travel with their row.
QStringList writeRule(const QString &which, const QString &mnemonic, const QString &onChange = "Y")
{
    if (isTcp(which))
        return {"Y",      "127.0.0.1", "502", "1", "Coil Status", "0", "8",     "0",
                onChange, "Y",         "0",   "0", "0",           "N", mnemonic};
    return {"Y", "1", "Coil Status", "0", "8", "0", onChange, "Y", "0", "0", "0", "N", mnemonic};
}

// Types a row into the grid through its model, cell by cell.
void typeRow(kt::RuleTableView *view, int row, const QStringList &cells)
{
    kt::RuleTableModel *m = view->ruleModel();
    // Columns count from 1 and the list from 0, hence c - 1. Starting at 1 also leaves the row
    // number in column 0 alone.
    for (int c = 1; c <= cells.size(); ++c) {
        const QModelIndex i = m->indexOf(c, row);
        // Check columns take a check state and not text: "Y" ticks the box and anything else
        // clears it. The other columns go through EditRole, the way a cell editor commits. setData
        // must return true, so a value the model refuses fails the test here and not later at OK.
        if (m->grid().column(c).kind == kt::ColKind::Check)
            QVERIFY(m->setData(i, cells.at(c - 1) == "Y" ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
        else
            QVERIFY(m->setData(i, cells.at(c - 1), Qt::EditRole));
    }
}

void show(ModbusAccessDialog &w)
{
    w.show();
    // Waits until the window system has really exposed the window, since the mouse clicks and
    // geometry checks that follow depend on it. A failing QVERIFY returns from this helper only;
    // the test is marked as failed, but its body goes on.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
}

} // namespace

// Most tests run once per editor: the _data function supplies "which" as "tcp" or "serial", and
// the body picks window, file and column numbers from it. Tests without a _data partner concern
// one editor or the main window.
class TestModbusAccessWindows final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function and every data row, also when a check ended the
    // test early. Many tests never call createWindows(), so destroyWindows() has to cope with
    // nothing to destroy. The test's TestEnv is a local variable and is already gone at this
    // point.
    void cleanup() { kt::destroyWindows(); }

    void creation_data();
    void creation();
    void showLoadsFile_data();
    void showLoadsFile();
    void okWritesTheFile_data();
    void okWritesTheFile();
    void okTakesTheCellBeingEdited();
    void okWithErrorStaysOpen_data();
    void okWithErrorStaysOpen();
    void cancelAndCloseBoxWriteNothing_data();
    void cancelAndCloseBoxWriteNothing();
    void loadFaultIsReported_data();
    void loadFaultIsReported();
    void tooManyRulesLoadTheFirst();
    void copyPasteBetweenGrids_data();
    void copyPasteBetweenGrids();
    void copyFlagsClearedOnShow_data();
    void copyFlagsClearedOnShow();
    void deleteRow_data();
    void deleteRow();
    void insertRowLeavesItEmpty_data();
    void insertRowLeavesItEmpty();
    void clickInRowNumbersSelectsRow_data();
    void clickInRowNumbersSelectsRow();
    void languageChange();
    void openedByTheHiddenButton();
    void madeWhenFirstNeeded();
};

void TestModbusAccessWindows::creation_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QList<int>>("hiddenWriteColumns"); // model columns
    QTest::addColumn<int>("mnemonicWidth");
    QTest::addColumn<int>("width");
    // The hidden columns are model columns, which are one lower than grid columns because the
    // model leaves out the row number. For TCP, model columns 8 and 9 are grid columns 9 and 10,
    // On Change and On CMD; for serial, 6 and 7 are grid columns 7 and 8.
    QTest::newRow("tcp") << "tcp"
                         << "Set Modbus TCP Master Access"
                         << QStringList{"OK", "Cancel", "Delete Row", "Insert Row", "Copy Row", "Paste Row"}
                         << QList<int>{8, 9} << 212 << 1007;
    QTest::newRow("serial") << "serial"
                            << "Set Modbus Access"
                            << QStringList{"OK", "Cancel", "Delete Row", "Insert Row", "Copy Row", "Paste Row"}
                            << QList<int>{6, 7} << 237 << 956;
}

void TestModbusAccessWindows::creation()
{
    TestEnv env;
    QFETCH(QString, which);
    QFETCH(QString, title);
    QFETCH(QStringList, buttons);
    QFETCH(QList<int>, hiddenWriteColumns);
    QFETCH(int, mnemonicWidth);
    QFETCH(int, width);
    auto w = makeEditor(which);
    QCOMPARE(w->windowTitle(), title);
    QCOMPARE(label(w.get(), "L_SW_Code")->text(), QStringLiteral("KT40318"));
    QCOMPARE(label(w.get(), "L_SW_Desc")->text(), title);
    QStringList captions;
    for (QPushButton *b :
         {button(w.get(), "Btn_OK"), button(w.get(), "Btn_Cancel"), button(w.get(), "Btn_DelRow"),
          button(w.get(), "Btn_InsRow"), button(w.get(), "Btn_CopyRow"), button(w.get(), "Btn_PasteRow")}) {
        captions << b->text();
        // Checked before the window is shown, so the button size must already be set by the
        // constructor and not by a layout pass.
        QCOMPARE(b->size(), QSize(110, 28));
    }
    QCOMPARE(captions, buttons);
    // Buttons from the left, in order.
    show(*w);
    // x() is relative to the button's parent, so the distance from the window's edge needs mapTo.
    // The two comparisons below can use x() directly because they only ask for the order of
    // neighbours.
    QVERIFY(button(w.get(), "Btn_OK")->mapTo(w.get(), QPoint(0, 0)).x() < 20);
    QVERIFY(button(w.get(), "Btn_OK")->x() < button(w.get(), "Btn_Cancel")->x());
    QVERIFY(button(w.get(), "Btn_CopyRow")->x() < button(w.get(), "Btn_PasteRow")->x());
    QCOMPARE(w->width(), width);
    QCOMPARE(pages(w.get())->tabText(0), QStringLiteral("Modbus Read"));
    QCOMPARE(pages(w.get())->tabText(1), QStringLiteral("Modbus Write"));
    QCOMPARE(readView(w.get())->ruleModel()->rowCount(), 512);
    QCOMPARE(writeView(w.get())->ruleModel()->rowCount(), 512);

    QList<int> hidden;
    const int cols = writeView(w.get())->ruleModel()->columnCount();
    for (int c = 0; c < cols; ++c)
        if (writeView(w.get())->isColumnHidden(c))
            hidden << c;
    // Compares the complete list, so a further hidden column fails the test just as a missing one
    // does. The loop below asks that the read view hides none.
    QCOMPARE(hidden, hiddenWriteColumns);
    for (int c = 0; c < readView(w.get())->ruleModel()->columnCount(); ++c)
        QVERIFY(!readView(w.get())->isColumnHidden(c));
    // The last column is Mnemonic. Its width differs between the editors, 212 against 237.
    QCOMPARE(writeView(w.get())->columnWidth(cols - 1), mnemonicWidth);
    // Header texts: the grids' header row, shown as the view's headers.
    const QAbstractItemModel *rm = readView(w.get())->model();
    QCOMPARE(rm->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Enable"));
    QCOMPARE(rm->headerData(rm->columnCount() - 1, Qt::Horizontal).toString(), QStringLiteral("Mnemonic"));
    // Header sections count from 0 while rules count from 1, so section 11 carries the text "12".
    QCOMPARE(rm->headerData(11, Qt::Vertical).toString(), QStringLiteral("12"));
    QCOMPARE(readGrid(w.get()).cell(0, 0), QStringLiteral("N"));
    const QAbstractItemModel *wm = writeView(w.get())->model();
    // A hidden column keeps its header text, which also confirms that the two hidden columns are
    // the intended ones.
    QCOMPARE(wm->headerData(hiddenWriteColumns[0], Qt::Horizontal).toString(), QStringLiteral("On Change"));
    QCOMPARE(wm->headerData(hiddenWriteColumns[1], Qt::Horizontal).toString(), QStringLiteral("On CMD"));
}

void TestModbusAccessWindows::showLoadsFile_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("read1");
    QTest::addColumn<QStringList>("write2");
    // The read row leaves out Enable and Swap, and the second write row leaves out Enable, OnCMD
    // and Swap. These attributes are optional: a missing Enable loads as "Y", a missing Swap or
    // OnCMD as "N". The first write row has Enable "N" and OnChange "Y", so reading the wrong row
    // would show up in write2.
    QTest::newRow("tcp") << "tcp"
                         << QByteArray(
                                "<PROFINET_Master_to_Modbus_TCP_Master><Modbus_Read><row IP_Address=\"1.2.3.4\" "
                                "Port=\"1\" Slave_ID=\"2\" Type=\"Coil Status\" Address=\"3\" NPoint=\"4\" "
                                "PollTime=\"5\" MaxError=\"6\" Position=\"7\" Bit=\"1\" Mnemonic=\"r\"/>"
                                "</Modbus_Read><Modbus_Write><row Enable=\"N\" IP_Address=\"5.6.7.8\" Port=\"1\" "
                                "Slave_ID=\"2\" Type=\"Coil Status\" Address=\"3\" NPoint=\"4\" PollTime=\"5\" "
                                "OnChange=\"Y\" OnCMD=\"Y\" MaxError=\"6\" Position=\"7\" Bit=\"2\" Swap=\"Y\" "
                                "Mnemonic=\"w1\"/><row IP_Address=\"9.9.9.9\" Port=\"1\" Slave_ID=\"2\" "
                                "Type=\"Holding Register\" Address=\"3\" NPoint=\"4\" PollTime=\"5\" "
                                "OnChange=\"N\" MaxError=\"6\" Position=\"7\" Bit=\"\" Mnemonic=\"w2\"/>"
                                "</Modbus_Write></PROFINET_Master_to_Modbus_TCP_Master>")
                         << QStringList{"Y", "1.2.3.4", "1", "2", "Coil Status", "3", "4", "5", "6", "7", "1", "N", "r"}
                         << QStringList{"Y", "9.9.9.9", "1", "2", "Holding Register", "3", "4", "5", "N", "N", "6",
                                        "7", "",        "N", "w2"};
    // Here Enable and Swap are given in the read row and must win over their defaults. OnChange is
    // present but empty in the second write row, and it loads as an empty text, not as "N". The
    // version comment after the root element must not disturb the loading.
    QTest::newRow("serial") << "serial"
                            << QByteArray("<EtherNetIP_to_Modbus><Modbus_Read><row Enable=\"N\" Slave_ID=\"2\" "
                                          "Type=\"Input Status\" Address=\"3\" NPoint=\"4\" PollTime=\"5\" "
                                          "MaxError=\"6\" Position=\"7\" Bit=\"1\" Swap=\"Y\" Mnemonic=\"r\"/>"
                                          "</Modbus_Read><Modbus_Write><row Slave_ID=\"1\" Type=\"Coil Status\" "
                                          "Address=\"3\" NPoint=\"4\" PollTime=\"5\" OnChange=\"Y\" OnCMD=\"Y\" "
                                          "MaxError=\"6\" Position=\"7\" Bit=\"2\" Mnemonic=\"w1\"/><row "
                                          "Slave_ID=\"3\" Type=\"Holding Register\" Address=\"3\" NPoint=\"4\" "
                                          "PollTime=\"5\" OnChange=\"\" MaxError=\"6\" Position=\"7\" Bit=\"\" "
                                          "Mnemonic=\"w2\"/></Modbus_Write></EtherNetIP_to_Modbus>"
                                          "<!--SW_VERSION = 1.100-->")
                            << QStringList{"N", "2", "Input Status", "3", "4", "5", "6", "7", "1", "Y", "r"}
                            << QStringList{"Y", "3", "Holding Register", "3", "4", "5", "", "N", "6", "7", "",
                                           "N", "w2"};
}

void TestModbusAccessWindows::showLoadsFile()
{
    TestEnv env;
    env.openProject();
    QFETCH(QString, which);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, read1);
    QFETCH(QStringList, write2);
    // The file has to exist before the window is shown, because showing is what loads it.
    QVERIFY(TestEnv::writeFile(fileOf(which), bytes));
    auto w = makeEditor(which);
    // The testers stay attached to both models for the rest of the test and check their
    // consistency whenever the models signal a change, so a load that resets or alters rows
    // without proper signals fails here.
    QAbstractItemModelTester readTester(readView(w.get())->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester writeTester(writeView(w.get())->model(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Leftovers of an earlier showing are cleared by the next one.
    writeGrid(w.get()).setCell(2, 300, QStringLiteral("old"));
    // Sets up a used state before the first showing: rules in both grids, a copied row on either
    // page and the write page in front. Afterwards the first page must be current, both copy flags
    // down and the file's rules in the grids.
    readGrid(w.get()).setRowData(1, readRule(which, "copied"));
    setCurrentCell(readView(w.get()), 2, 1);
    button(w.get(), "Btn_CopyRow")->click();
    pages(w.get())->setCurrentIndex(1);
    writeGrid(w.get()).setRowData(1, writeRule(which, "copied"));
    setCurrentCell(writeView(w.get()), 2, 1);
    button(w.get(), "Btn_CopyRow")->click();
    // rowCopied takes the page number, 0 for read and 1 for write. This check makes sure that a
    // flag was really up, or its being down after show() would prove nothing.
    QVERIFY(w->rowCopied(1));
    show(*w);
    QCOMPARE(pages(w.get())->currentIndex(), 0);
    QVERIFY(!w->rowCopied(0));
    QVERIFY(!w->rowCopied(1));
    QCOMPARE(readGrid(w.get()).rowData(1), read1);
    QCOMPARE(writeGrid(w.get()).rowData(2), write2);
    QVERIFY(writeGrid(w.get()).cell(2, 300).isEmpty());
    // Rows beyond the rules in the file are not left wholly blank: Enable is preset to "Y" while
    // the other cells, such as column 2 above, are empty.
    QCOMPARE(writeGrid(w.get()).cell(1, 300), QStringLiteral("Y"));
    // The Position lists offer one entry per byte of the data areas.
    const QModelIndex readPos = readView(w.get())->ruleModel()->indexOf(isTcp(which) ? 10 : 8, 1);
    const QModelIndex writePos = writeView(w.get())->ruleModel()->indexOf(isTcp(which) ? 12 : 10, 1);
    QCOMPARE(readPos.data(kt::RuleTableModel::ListItemsRole).toStringList().size(), 128);
    QCOMPARE(writePos.data(kt::RuleTableModel::ListItemsRole).toStringList().size(), 1540);
    // The entries count from 0, so a list of 1540 ends at 1539.
    QCOMPARE(writePos.data(kt::RuleTableModel::ListItemsRole).toStringList().last(), QStringLiteral("1539"));
    QVERIFY(env.messages.entries.empty());
}

void TestModbusAccessWindows::okWritesTheFile_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QByteArray>("expected");
    // The write rule is typed with On Change and On CMD both "Y", yet the TCP file must hold "N"
    // for both. The serial editor keeps "Y", as its row below expects. The comparison is byte for
    // byte, so attribute order and the absence of line breaks count too.
    QTest::newRow("tcp") << "tcp"
                         << QByteArray("<PROFINET_Master_to_Modbus_TCP_Master><Modbus_Read>"
                                       "<row Enable=\"Y\" IP_Address=\"127.0.0.1\" Port=\"502\" Slave_ID=\"1\" "
                                       "Type=\"Holding Register\" Address=\"0\" NPoint=\"2\" PollTime=\"100\" "
                                       "MaxError=\"0\" Position=\"0\" Bit=\"\" Swap=\"N\" Mnemonic=\"r1\"/>"
                                       "</Modbus_Read><Modbus_Write>"
                                       "<row Enable=\"Y\" IP_Address=\"127.0.0.1\" Port=\"502\" Slave_ID=\"1\" "
                                       "Type=\"Coil Status\" Address=\"0\" NPoint=\"8\" PollTime=\"0\" "
                                       "OnChange=\"N\" OnCMD=\"N\" MaxError=\"0\" Position=\"0\" Bit=\"0\" "
                                       "Swap=\"N\" Mnemonic=\"w1\"/>"
                                       "</Modbus_Write></PROFINET_Master_to_Modbus_TCP_Master>");
    // Unlike the TCP file, this one ends with a version comment after the root element.
    QTest::newRow("serial") << "serial"
                            << QByteArray("<EtherNetIP_to_Modbus><Modbus_Read>"
                                          "<row Enable=\"Y\" Slave_ID=\"1\" Type=\"Holding Register\" Address=\"0\" "
                                          "NPoint=\"2\" PollTime=\"100\" MaxError=\"0\" Position=\"0\" Bit=\"\" "
                                          "Swap=\"N\" Mnemonic=\"r1\"/>"
                                          "</Modbus_Read><Modbus_Write>"
                                          "<row Enable=\"Y\" Slave_ID=\"1\" Type=\"Coil Status\" Address=\"0\" "
                                          "NPoint=\"8\" PollTime=\"0\" OnChange=\"Y\" OnCMD=\"Y\" MaxError=\"0\" "
                                          "Position=\"0\" Bit=\"0\" Swap=\"N\" Mnemonic=\"w1\"/>"
                                          "</Modbus_Write></EtherNetIP_to_Modbus><!--SW_VERSION = 1.100-->");
}

void TestModbusAccessWindows::okWritesTheFile()
{
    TestEnv env;
    env.openProject();
    QFETCH(QString, which);
    QFETCH(QByteArray, expected);
    auto w = makeEditor(which);
    show(*w);
    typeRow(readView(w.get()), 1, readRule(which, "r1"));
    // One rule in each table, so the written file shows that OK saves both pages, although the
    // write page was never brought to the front.
    typeRow(writeView(w.get()), 1, writeRule(which, "w1"));
    QTest::mouseClick(button(w.get(), "Btn_OK"), Qt::LeftButton);
    QVERIFY(env.messages.entries.empty());
    // result() returns an int and QCOMPARE wants the same type on both sides, hence the cast of
    // the enum value.
    QCOMPARE(w->result(), int(QDialog::Accepted));
    QVERIFY(!w->isVisible());
    QCOMPARE(TestEnv::readFile(fileOf(which)), expected);
}

void TestModbusAccessWindows::okTakesTheCellBeingEdited()
{
    TestEnv env;
    env.openProject();
    TFSetAccess w;
    show(w);
    // The row is valid and complete before the edit starts, with "r1" as its Mnemonic. If OK
    // ignored the open cell editor, the file would still be written, but with "r1".
    typeRow(readView(&w), 1, readRule(QStringLiteral("serial"), "r1"));
    kt::RuleTableView *view = readView(&w);
    const QModelIndex mnemonic = view->ruleModel()->indexOf(11, 1);
    view->setCurrentIndex(mnemonic);
    view->edit(mnemonic);
    // setText below changes the line edit alone. The model still holds the old text until the cell
    // editor is committed.
    auto *edit = view->findChild<QLineEdit *>(QStringLiteral("CellEdit"));
    QVERIFY(edit);
    edit->setText(QStringLiteral("typed"));
    // click() does not move the keyboard focus, so the open cell editor gets no focus loss that
    // would commit it. OK has to fetch the pending text itself.
    button(&w, "Btn_OK")->click();
    QVERIFY(env.messages.entries.empty());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(TestEnv::readFile(fileOf(QStringLiteral("serial"))).contains("Mnemonic=\"typed\""));
}

void TestModbusAccessWindows::okWithErrorStaysOpen_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("message");
    // The row number in the message is the grid's, counting from 1. Rule 1 is valid, so the check
    // must pass it and stop at rule 2.
    QTest::newRow("tcp") << "tcp"
                         << "Error row 2!! [Modbus Write] NPoint must be between 1 and 1968";
    QTest::newRow("serial") << "serial"
                            << "Error row 2!! [Modbus Write] NPoint must be between 1 and 1968";
}

void TestModbusAccessWindows::okWithErrorStaysOpen()
{
    TestEnv env;
    env.openProject();
    QFETCH(QString, which);
    QFETCH(QString, message);
    // An old file with two empty sections. It loads without a message even though its root element
    // has another name, so the error compared later can come from OK alone.
    const QByteArray old = "<old><Modbus_Read/><Modbus_Write/></old>";
    QVERIFY(TestEnv::writeFile(fileOf(which), old));
    auto w = makeEditor(which);
    show(*w);
    QVERIFY(env.messages.entries.empty());
    typeRow(writeView(w.get()), 1, writeRule(which, "a"));
    QStringList bad = writeRule(which, "b");
    // Index 6 for TCP and 4 for serial are both NPoint, grid columns 7 and 5. The value 1969 is
    // one above the upper limit of 1968 that the message names.
    bad[isTcp(which) ? 6 : 4] = "1969";
    typeRow(writeView(w.get()), 2, bad);
    QTest::mouseClick(button(w.get(), "Btn_OK"), Qt::LeftButton);
    QCOMPARE(env.messages.texts(), QStringList{message});
    QCOMPARE(env.messages.entries.front().kind, kt::RecordingMessages::Entry::Error);
    QVERIFY(w->isVisible());
    // The old bytes must still be there: the rules are checked before the file is touched, so an
    // error cannot leave a half-written file.
    QCOMPARE(TestEnv::readFile(fileOf(which)), old);
}

void TestModbusAccessWindows::cancelAndCloseBoxWriteNothing_data()
{
    // Both ways out run for both editors, since Cancel and the close box must behave alike: one
    // question, result Rejected and no file.
    QTest::addColumn<QString>("which");
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("tcp cancel") << "tcp" << false;
    QTest::newRow("tcp close box") << "tcp" << true;
    QTest::newRow("serial cancel") << "serial" << false;
    QTest::newRow("serial close box") << "serial" << true;
}

void TestModbusAccessWindows::cancelAndCloseBoxWriteNothing()
{
    TestEnv env;
    env.openProject();
    QFETCH(QString, which);
    QFETCH(bool, closeBox);
    auto w = makeEditor(which);
    show(*w);
    typeRow(readView(w.get()), 1, readRule(which, "r1"));
    // The typed rule is asked about; Discard leaves it.
    env.messages.saveAnswers = {kt::SaveChoice::Discard};
    if (closeBox)
        w->close();
    else
        QTest::mouseClick(button(w.get(), "Btn_Cancel"), Qt::LeftButton);
    QVERIFY(!w->isVisible());
    QCOMPARE(w->result(), int(QDialog::Rejected));
    // No file was written beforehand, so its mere existence would show that something was saved.
    // The text check below also makes sure that the question comes once and not twice on the way
    // out.
    QVERIFY(!QFileInfo::exists(fileOf(which)));
    QCOMPARE(env.messages.texts(), QStringList{"Save changes?"});
}

void TestModbusAccessWindows::loadFaultIsReported_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("named");
    QTest::addColumn<int>("readRules");
    // The read section is complete, so its rule stays in the grid even though the load fails at
    // the missing write section.
    QTest::newRow("tcp without write section")
        << "tcp"
        << QByteArray("<PROFINET_Master_to_Modbus_TCP_Master><Modbus_Read><row Enable=\"Y\" IP_Address=\"1.2.3.4\" "
                      "Port=\"1\" Slave_ID=\"2\" Type=\"Coil Status\" Address=\"3\" NPoint=\"4\" PollTime=\"5\" "
                      "MaxError=\"6\" Position=\"7\" Bit=\"1\" Swap=\"N\" Mnemonic=\"r\"/></Modbus_Read>"
                      "</PROFINET_Master_to_Modbus_TCP_Master>")
        << "Modbus_Write" << 1;
    // The text breaks off inside a tag, so no rule gets in. The message is expected to name the
    // file itself.
    QTest::newRow("serial not well-formed")
        << "serial" << QByteArray("<EtherNetIP_to_Modbus><Modbus_Read><row Slave_ID=\"1\"") << "ModbusM_SetAccess.xml"
        << 0;
    // Row 1 is complete and row 2 lacks a required attribute. Loading stops there with row 1 kept,
    // hence one rule in use, and the message names the attribute.
    QTest::newRow("tcp read row 2 without Port")
        << "tcp"
        << QByteArray("<PROFINET_Master_to_Modbus_TCP_Master><Modbus_Read><row IP_Address=\"1.2.3.4\" Port=\"1\" "
                      "Slave_ID=\"2\" Type=\"Coil Status\" Address=\"3\" NPoint=\"4\" PollTime=\"5\" "
                      "MaxError=\"6\" Position=\"7\" Bit=\"1\" Mnemonic=\"r\"/><row IP_Address=\"1.2.3.5\" "
                      "Slave_ID=\"2\" Type=\"Coil Status\" Address=\"3\" NPoint=\"4\" PollTime=\"5\" "
                      "MaxError=\"6\" Position=\"7\" Bit=\"1\" Mnemonic=\"r\"/></Modbus_Read><Modbus_Write/>"
                      "</PROFINET_Master_to_Modbus_TCP_Master>")
        << "Port" << 1;
}

void TestModbusAccessWindows::loadFaultIsReported()
{
    TestEnv env;
    env.openProject();
    QFETCH(QString, which);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, named);
    QFETCH(int, readRules);
    QVERIFY(TestEnv::writeFile(fileOf(which), bytes));
    auto w = makeEditor(which);
    // Calls show() directly and not the helper above: this window closes by itself, so waiting for
    // it to be exposed could miss it. The load runs inside show(), which is why the message can be
    // checked on the next line.
    w->show();
    QCOMPARE(env.messages.entries.size(), size_t(1));
    QVERIFY(env.messages.last().contains(QDir::toNativeSeparators(fileOf(which))));
    QVERIFY2(env.messages.last().contains(named), qPrintable(env.messages.last()));
    // The editor closes by itself, so no OK can write the partial tables
    // over the file; what was loaded stays in them.
    QTRY_VERIFY(!w->isVisible());
    QCOMPARE(w->result(), int(QDialog::Rejected));
    const kt::ModbusFileFormat &f = isTcp(which) ? kt::modbusTcpmFormat() : kt::modbusMFormat();
    QCOMPARE(kt::modbusRulesInUse(readGrid(w.get()), f.read), readRules);
    QCOMPARE(kt::modbusRulesInUse(writeGrid(w.get()), f.write), 0);
    QCOMPARE(TestEnv::readFile(fileOf(which)), bytes);
    // Counted a second time after closing: the window goes away without adding a "Save changes?"
    // to the load message, although its tables hold rules that differ from a complete load.
    QCOMPARE(env.messages.entries.size(), size_t(1));
}

// More rules than a table holds: the first 512 are there to work on, the
// other table still loads, and the user is warned; the editor stays open.
void TestModbusAccessWindows::tooManyRulesLoadTheFirst()
{
    TestEnv env;
    env.openProject();
    QByteArray bytes = "<EtherNetIP_to_Modbus><Modbus_Read>";
    // 514 is two more than fit. Slave_ID carries the row's own number, so the value in the last
    // grid row tells which rules were kept.
    for (int i = 1; i <= 514; ++i)
        bytes += "<row Slave_ID=\"" + QByteArray::number(i) +
                 "\" Type=\"\" Address=\"\" NPoint=\"\" PollTime=\"\" MaxError=\"\" Position=\"\" Bit=\"\" "
                 "Mnemonic=\"\"/>";
    bytes +=
        "</Modbus_Read><Modbus_Write><row Slave_ID=\"9\" Type=\"\" Address=\"\" NPoint=\"\" PollTime=\"\" "
        "OnChange=\"\" MaxError=\"\" Position=\"\" Bit=\"\" Mnemonic=\"w\"/></Modbus_Write></EtherNetIP_to_Modbus>";
    QVERIFY(TestEnv::writeFile(ModbusM_SetAccess_File, bytes));
    auto w = makeEditor(QStringLiteral("serial"));
    show(*w);
    QCOMPARE(env.messages.entries.size(), size_t(1));
    QCOMPARE(env.messages.entries.back().kind, kt::RecordingMessages::Entry::Warning);
    QVERIFY2(env.messages.last().contains(QStringLiteral("Modbus_Read")), qPrintable(env.messages.last()));
    QVERIFY(env.messages.last().contains(QStringLiteral("512")));
    // Gives the event loop time to carry out a delayed close, such as the one that follows a load
    // fault. Without the wait, the visibility check could pass too early.
    QTest::qWait(20);
    QVERIFY(w->isVisible());
    const kt::ModbusFileFormat &f = kt::modbusMFormat();
    QCOMPARE(kt::modbusRulesInUse(readGrid(w.get()), f.read), 512);
    // Column 2 is Slave_ID in the serial table. Finding "512" in row 512 means the first 512 rules
    // were kept in order and the last two dropped.
    QCOMPARE(readGrid(w.get()).cell(2, 512), QStringLiteral("512"));
    QCOMPARE(kt::modbusRulesInUse(writeGrid(w.get()), f.write), 1);
    QCOMPARE(writeGrid(w.get()).cell(2, 1), QStringLiteral("9"));
    // Loading a file that is too long does not shorten it on disk; the two surplus rules are still
    // in there.
    QCOMPARE(TestEnv::readFile(ModbusM_SetAccess_File), bytes);
}

void TestModbusAccessWindows::copyPasteBetweenGrids_data()
{
    QTest::addColumn<QString>("which");
    QTest::newRow("tcp") << "tcp";
    QTest::newRow("serial") << "serial";
}

void TestModbusAccessWindows::copyPasteBetweenGrids()
{
    TestEnv env;
    env.openProject();
    QFETCH(QString, which);
    auto w = makeEditor(which);
    show(*w);
    typeRow(readView(w.get()), 1, readRule(which, "r1"));
    typeRow(writeView(w.get()), 1, writeRule(which, "w1", "Y"));
    // Kept to prove that the refused paste below changes nothing in the target row.
    const QStringList writeRow2 = writeGrid(w.get()).rowData(2);

    // Copy on the read page, paste on the write page: refused.
    setCurrentCell(readView(w.get()), 3, 1);
    button(w.get(), "Btn_CopyRow")->click();
    // Copying on one page raises that page's flag and lowers the other, so at most one grid can be
    // pasted into. This matters because the rows differ in length, 13 against 15 cells for TCP.
    QVERIFY(w->rowCopied(0));
    QVERIFY(!w->rowCopied(1));
    pages(w.get())->setCurrentIndex(1);
    setCurrentCell(writeView(w.get()), 3, 2);
    QTest::mouseClick(button(w.get(), "Btn_PasteRow"), Qt::LeftButton);
    QCOMPARE(env.messages.texts(), QStringList{"Error!!! Copy a valid row before Paste it"});
    QCOMPARE(writeGrid(w.get()).rowData(2), writeRow2);

    // Copy on the write page (hidden cells included), paste into its row 2.
    env.messages.clear();
    // setCurrentCell takes column, then row. Only the row matters to the row buttons; the column
    // merely has to be a visible cell.
    setCurrentCell(writeView(w.get()), 2, 1);
    QTest::mouseClick(button(w.get(), "Btn_CopyRow"), Qt::LeftButton);
    QVERIFY(!w->rowCopied(0));
    QVERIFY(w->rowCopied(1));
    setCurrentCell(writeView(w.get()), 2, 2);
    QTest::mouseClick(button(w.get(), "Btn_PasteRow"), Qt::LeftButton);
    QVERIFY(env.messages.entries.empty());
    QCOMPARE(writeGrid(w.get()).rowData(2), writeGrid(w.get()).rowData(1));
    // Column 9 for TCP and 7 for serial is On Change, which is hidden. Comparing the two rows
    // would also pass if both had lost the value, so the "Y" is checked on its own.
    QCOMPARE(writeGrid(w.get()).cell(isTcp(which) ? 9 : 7, 2), QStringLiteral("Y"));

    // Now the read page refuses the write page's row.
    pages(w.get())->setCurrentIndex(0);
    setCurrentCell(readView(w.get()), 2, 4);
    QTest::mouseClick(button(w.get(), "Btn_PasteRow"), Qt::LeftButton);
    QCOMPARE(env.messages.texts(), QStringList{"Error!!! Copy a valid row before Paste it"});
    QVERIFY(readGrid(w.get()).cell(2, 4).isEmpty());
}

void TestModbusAccessWindows::copyFlagsClearedOnShow_data()
{
    copyPasteBetweenGrids_data();
}

void TestModbusAccessWindows::copyFlagsClearedOnShow()
{
    TestEnv env;
    env.openProject();
    QFETCH(QString, which);
    auto w = makeEditor(which);
    show(*w);
    typeRow(readView(w.get()), 1, readRule(which, "r1"));
    setCurrentCell(readView(w.get()), 2, 1);
    button(w.get(), "Btn_CopyRow")->click();
    // The typed rule makes Cancel ask whether to save, so an answer has to be waiting before the
    // click. The question is then cleared from the record, leaving only what the paste reports.
    env.messages.saveAnswers = {kt::SaveChoice::Discard};
    QTest::mouseClick(button(w.get(), "Btn_Cancel"), Qt::LeftButton);
    env.messages.clear();
    show(*w);
    setCurrentCell(readView(w.get()), 2, 2);
    button(w.get(), "Btn_PasteRow")->click();
    QCOMPARE(env.messages.texts(), QStringList{"Error!!! Copy a valid row before Paste it"});
    QVERIFY(readGrid(w.get()).cell(2, 2).isEmpty());
    // The copied row is still in RowClipboard after the second showing; only the flag is gone. So
    // the flag, not the clipboard's content, decides whether a paste is allowed. The size is one
    // less than FullColCount() because the row number is not copied: 13 cells for a TCP read row.
    QCOMPARE(RowClipboard.size(), readGrid(w.get()).FullColCount() - 1);
}

void TestModbusAccessWindows::deleteRow_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<bool>("answer");
    QTest::newRow("tcp yes") << "tcp" << true;
    QTest::newRow("tcp no") << "tcp" << false;
    QTest::newRow("serial yes") << "serial" << true;
    QTest::newRow("serial no") << "serial" << false;
}

void TestModbusAccessWindows::deleteRow()
{
    TestEnv env;
    env.openProject();
    QFETCH(QString, which);
    QFETCH(bool, answer);
    auto w = makeEditor(which);
    show(*w);
    pages(w.get())->setCurrentIndex(1);
    // On Change alternates, "Y" in odd rows and "N" in even ones. When row 4 moves up into row 3,
    // its hidden cell must change from "Y" to "N", so a delete that shifted only the visible
    // columns would be caught.
    for (int r = 1; r <= 4; ++r)
        typeRow(writeView(w.get()), r, writeRule(which, QString::number(r), r % 2 ? "Y" : "N"));
    // A rule in the very last row shows that the shift reaches the end of the table.
    typeRow(writeView(w.get()), 512, writeRule(which, "last"));
    const QStringList rows[] = {writeGrid(w.get()).rowData(1), writeGrid(w.get()).rowData(2),
                                writeGrid(w.get()).rowData(3), writeGrid(w.get()).rowData(4),
                                writeGrid(w.get()).rowData(512)};
    setCurrentCell(writeView(w.get()), 3, 3);
    // The answer must be queued before the click, because the question is asked and answered while
    // the click is being handled.
    env.messages.answers.push_back(answer);
    QTest::mouseClick(button(w.get(), "Btn_DelRow"), Qt::LeftButton);
    QCOMPARE(env.messages.texts(), QStringList{"Are you sure to delete the Row number 3"});
    QCOMPARE(env.messages.entries.front().kind, kt::RecordingMessages::Entry::Question);
    if (!answer) {
        // After a "no", the rows around the current one must be exactly as typed.
        for (int r : {1, 2, 3, 4})
            QCOMPARE(writeGrid(w.get()).rowData(r), rows[r - 1]);
        return;
    }
    QCOMPARE(writeGrid(w.get()).rowData(2), rows[1]);
    QCOMPARE(writeGrid(w.get()).rowData(3), rows[3]); // hidden cells moved with it
    // Everything below the deleted row moves up by one, so the rule typed in row 512 ends up in
    // 511.
    QCOMPARE(writeGrid(w.get()).rowData(511), rows[4]);
    // The row freed at the end is empty in every cell, Enable included, unlike the unused rows
    // after a load, which have Enable preset to "Y".
    QCOMPARE(writeGrid(w.get()).rowData(512), QStringList(writeGrid(w.get()).FullColCount() - 1, QString()));
    // Row numbers belong to the position and do not move with the rules.
    QCOMPARE(writeGrid(w.get()).cell(0, 512), QStringLiteral("512"));
}

void TestModbusAccessWindows::insertRowLeavesItEmpty_data()
{
    copyPasteBetweenGrids_data();
}

void TestModbusAccessWindows::insertRowLeavesItEmpty()
{
    TestEnv env;
    env.openProject();
    QFETCH(QString, which);
    auto w = makeEditor(which);
    show(*w);
    pages(w.get())->setCurrentIndex(1);
    typeRow(writeView(w.get()), 1, writeRule(which, "one", "N"));
    typeRow(writeView(w.get()), 2, writeRule(which, "two", "Y"));
    // The table has a fixed length, so inserting pushes the last row out. The rule in row 512 is
    // dropped without a question, as the empty message list below confirms.
    typeRow(writeView(w.get()), 512, writeRule(which, "lost"));
    const QStringList two = writeGrid(w.get()).rowData(2);
    // Row 511 was never typed into. After the insert its content must stand in row 512, in place
    // of the rule that was there.
    const QStringList last = writeGrid(w.get()).rowData(511);
    setCurrentCell(writeView(w.get()), 5, 2);
    QTest::mouseClick(button(w.get(), "Btn_InsRow"), Qt::LeftButton);
    QVERIFY(env.messages.entries.empty());
    // The new row is empty throughout, with no preset "Y" in Enable. The old row 2 is found intact
    // in row 3, its hidden cells included.
    QCOMPARE(writeGrid(w.get()).rowData(2), QStringList(writeGrid(w.get()).FullColCount() - 1, QString()));
    QCOMPARE(writeGrid(w.get()).rowData(3), two);
    QCOMPARE(writeGrid(w.get()).rowData(512), last);
    QCOMPARE(writeGrid(w.get()).cell(0, 2), QStringLiteral("2"));
    // The empty row ends the rules in use: only row 1 is saved.
    const kt::ModbusFileFormat &f = isTcp(which) ? kt::modbusTcpmFormat() : kt::modbusMFormat();
    // Counting stops at the first empty row. Row 3 still holds the rule "two", but with row 2
    // empty it no longer counts, so the result is 1 and not 2.
    QCOMPARE(kt::modbusRulesInUse(writeGrid(w.get()), f.write), 1);
}

void TestModbusAccessWindows::clickInRowNumbersSelectsRow_data()
{
    copyPasteBetweenGrids_data();
}

void TestModbusAccessWindows::clickInRowNumbersSelectsRow()
{
    TestEnv env;
    env.openProject();
    QFETCH(QString, which);
    auto w = makeEditor(which);
    show(*w);
    kt::RuleTableView *view = readView(w.get());
    // Starts in row 1, so the change to row 7 can only come from the click.
    setCurrentCell(readView(w.get()), 4, 1);
    QHeaderView *numbers = view->verticalHeader();
    // Aims at the middle of section 6, which is grid row 7 because sections count from 0. The
    // click goes to the header's viewport, as that is the widget that receives mouse events in an
    // item view.
    const QPoint at(numbers->width() / 2, numbers->sectionViewportPosition(6) + numbers->sectionSize(6) / 2);
    QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(currentRow(readView(w.get())), 7);
    const QModelIndexList selected = view->selectionModel()->selectedIndexes();
    // The read view has no hidden columns, so a full row selection has exactly as many cells as
    // the model has columns. The loop then makes sure that they all lie in model row 6.
    QCOMPARE(selected.size(), view->model()->columnCount());
    for (const QModelIndex &i : selected)
        QCOMPARE(i.row(), 6);
    // The row buttons act on that row.
    env.messages.answers.push_back(false);
    // The refusal queued above keeps the table unchanged; only the row number in the question is
    // of interest.
    button(w.get(), "Btn_DelRow")->click();
    QCOMPARE(env.messages.last(), QStringLiteral("Are you sure to delete the Row number 7"));
    // A click in a data cell selects nothing more than that cell.
    const QRect cell = view->visualRect(view->ruleModel()->indexOf(3, 9));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(currentRow(readView(w.get())), 9);
    // The whole-row selection must not stick: after the click in column 3 of row 9, that single
    // cell is the complete selection.
    QCOMPARE(view->selectionModel()->selectedIndexes(), QModelIndexList{view->ruleModel()->indexOf(3, 9)});
}

void TestModbusAccessWindows::languageChange()
{
    TestEnv env;
    // The language file must be in place before Select_Language() reads it. It translates a
    // handful of texts, and those are the ones checked here.
    QVERIFY(TestEnv::writeFile(Language_Dir + "/Test.lng",
                               "STR1106 =Lettura\nSTR1110 =Indirizzo IP\nSTR1706 =Copia\nSTR1161 =Cancellare la riga"
                               "\nSTR1709 =Scrittura\n"));
    kt::createWindows(env.home.path());
    env.openProject();
    Language_Name = QStringLiteral("Test");
    Select_Language();
    // The order matters: the name is set, Select_Language() loads the texts, then
    // Change_Language() puts them on the windows. The test first asks for the two editors after
    // that, and they must come up translated.
    kt::windows().main()->Change_Language();
    const TFModbus_TCP_Master_Set_Access *tcp = kt::windows().modbusTcpAccess();
    const TFSetAccess *serial = kt::windows().setAccess();
    QCOMPARE(pages(tcp)->tabText(0), QStringLiteral("Lettura"));
    QCOMPARE(readView(tcp)->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Indirizzo IP"));
    // The file does hold a text for copying, STR1706, and the serial editor uses it on the next
    // line. The TCP editor keeps its own caption in any language.
    QCOMPARE(button(tcp, "Btn_CopyRow")->text(), QStringLiteral("Copy Row")); // stays as designed
    QCOMPARE(button(serial, "Btn_CopyRow")->text(), QStringLiteral("Copia"));
    QCOMPARE(pages(serial)->tabText(1), QStringLiteral("Scrittura"));
    env.messages.answers.push_back(false);
    button(tcp, "Btn_DelRow")->click();
    // The row number is appended directly to the translated text. The test's text has no space at
    // its end, so it reads "riga1". Row 1 is the current row although this window was never shown
    // and no cell was chosen.
    QCOMPARE(env.messages.last(), QStringLiteral("Cancellare la riga1"));
}

void TestModbusAccessWindows::openedByTheHiddenButton()
{
    TestEnv env;
    kt::createWindows(env.home.path());
    env.openProject();
    QVERIFY(TestEnv::writeFile(ModbusTCPM_SetAccess_File,
                               "<PROFINET_Master_to_Modbus_TCP_Master><Modbus_Read><row IP_Address=\"1.2.3.4\" "
                               "Port=\"1\" Slave_ID=\"2\" Type=\"Coil Status\" Address=\"3\" NPoint=\"4\" "
                               "PollTime=\"5\" MaxError=\"6\" Position=\"7\" Bit=\"1\" Mnemonic=\"shown\"/>"
                               "</Modbus_Read><Modbus_Write/></PROFINET_Master_to_Modbus_TCP_Master>"));
    bool wasOpen = false;
    QString loaded;
    // Queued before the click because the click returns only after the editor is closed. The timer
    // fires in the event loop that runs while the editor is open, notes what it sees and presses
    // Cancel; without it the test would hang. Capturing by reference works because the locals are
    // still alive at that time.
    QTimer::singleShot(0, [&] {
        wasOpen = kt::windows().modbusTcpAccess()->isVisible();
        // Column 13 of the TCP read table is Mnemonic, so the text "shown" proves that the
        // project's file was loaded on the way in.
        loaded = readGrid(kt::windows().modbusTcpAccess()).cell(13, 1);
        QTest::mouseClick(button(kt::windows().modbusTcpAccess(), "Btn_Cancel"), Qt::LeftButton);
    });
    // click() works on a button that is not visible. Nothing runs the event loop between this call
    // and the checks, so wasOpen can only be true if the editor was opened inside the click.
    named<QToolButton>(kt::windows().main(), "Btn_ModM_SetAccess")->click();
    QVERIFY(wasOpen);
    QCOMPARE(loaded, QStringLiteral("shown"));
    QVERIFY(!kt::windows().modbusTcpAccess()->isVisible());
}

void TestModbusAccessWindows::madeWhenFirstNeeded()
{
    TestEnv env;
    kt::createWindows(env.home.path());
    // Neither editor exists before it is needed; each is made once, as a
    // child of the main window, and takes SW_Code and its texts then.
    QStringList made;
    // children() lists direct children only, which is enough because the editors are parented
    // straight to the main window. The check must come before the first call of an accessor, since
    // that call creates the window. The names found are printed if it fails.
    for (QObject *o : kt::windows().main()->children())
        if (qobject_cast<QDialog *>(o))
            made << o->objectName();
    QVERIFY2(!made.contains(QStringLiteral("FModbus_TCP_Master_Set_Access")), qPrintable(made.join(u' ')));
    QVERIFY2(!made.contains(QStringLiteral("FSetAccess")), qPrintable(made.join(u' ')));
    const TFModbus_TCP_Master_Set_Access *tcp = kt::windows().modbusTcpAccess();
    QCOMPARE(tcp->objectName(), QStringLiteral("FModbus_TCP_Master_Set_Access"));
    QCOMPARE(tcp->parent(), kt::windows().main());
    // A second call must return the same window and not build another, so pointers taken earlier
    // stay valid while the main window lives.
    QCOMPARE(kt::windows().modbusTcpAccess(), tcp);
    QCOMPARE(kt::windows().setAccess()->objectName(), QStringLiteral("FSetAccess"));
    QCOMPARE(label(kt::windows().modbusTcpAccess(), "L_SW_Code")->text(), QStringLiteral("KT40318"));
    QCOMPARE(kt::windows().setAccess()->windowTitle(), QStringLiteral("Set Modbus Access"));
}

// Creates the application object and runs all the private slots. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header; without it the
// class's meta-object code would be missing at link time.
QTEST_MAIN(TestModbusAccessWindows)
#include "test_modbus_access_windows.moc"
