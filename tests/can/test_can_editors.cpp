// The CAN receive and transmit editors: showing, row buttons, OK and Cancel.

#include "can/gui/UReceiveCAN.h"
#include "can/gui/UTransmitCAN.h"
#include "common/TestEnv.h"
#include "editor/gui/RuleTableView.h"

#include <QHeaderView>
#include <QPushButton>
#include <QtTest>

using namespace kt;

namespace
{

// The pieces of either editor a test needs.
struct Editor {
    // Owned through the common base class; transmit tells which of the two editors it really is.
    std::unique_ptr<TableEditorWindow> dialog;
    bool transmit = false;

    RuleGrid &grid() { return *dialog->pages().at(0); }
    RuleTableView *view() const { return dialog->view(0); }
    QPushButton *button(const char *name) const { return dialog->findChild<QPushButton *>(QString::fromLatin1(name)); }
    int maxByte() const
    {
        // The casts are valid only while transmit matches the class of the dialog, which
        // makeEditor sets up together.
        return transmit ? static_cast<TFTransmitCAN *>(dialog.get())->maxByte()
                        : static_cast<TFReceiveCAN *>(dialog.get())->maxByte();
    }
    QString file() const { return transmit ? CAN_Send_Frames_File : CAN_Rec_Frames_File; }
    int columns() const { return transmit ? int(Send_ColCount) : int(Rec_ColCount); }
    int dimCol() const { return transmit ? int(Send_Dim) : int(Rec_Dim); }
    int firstByte() const { return transmit ? int(Send_Byte1) : int(Rec_Byte1); }
    // Index of the delete question in the string table. The row number is appended to that text
    // when the question is asked.
    int deleteSlot() const { return transmit ? 2161 : 2058; }
    QString gridName() const
    {
        return transmit ? QStringLiteral("ACG_CAN_Transmit") : QStringLiteral("ACG_CAN_Receive");
    }
    // A valid enabled rule with the given COB-ID text.
    void setRule(int row, const QString &cob)
    {
        // Fills just the cells the check on OK demands of an enabled rule. Enable and COB-ID have
        // the same columns in both editors, Dimension is looked up, and TimeOut exists on the
        // receive side only.
        grid().setCell(1, row, QStringLiteral("Y"));
        grid().setCell(2, row, cob);
        grid().setCell(dimCol(), row, QStringLiteral("1"));
        if (!transmit)
            grid().setCell(Rec_TimeOut, row, QStringLiteral("0"));
        // One notification once the whole row is written, so that the view never sees a half
        // filled rule.
        grid().notifyRows(row, row);
    }
};

Editor makeEditor(bool transmit)
{
    Editor e;
    e.transmit = transmit;
    if (transmit)
        e.dialog = std::make_unique<TFTransmitCAN>();
    else
        e.dialog = std::make_unique<TFReceiveCAN>();
    return e;
}

// What rowData() returns for an unused rule: Enable is Y and the rest is blank. Column 0 holds the
// row number and isn't part of the row data, so 15 receive columns give 14 strings.
QStringList emptyRule(int columns)
{
    QStringList r;
    for (int c = 1; c < columns; ++c)
        r << (c == 1 ? QStringLiteral("Y") : QString());
    return r;
}

// Shared data function: a test using it runs once for each editor.
void addEditors()
{
    QTest::addColumn<bool>("transmit");
    QTest::newRow("receive") << false;
    QTest::newRow("transmit") << true;
}

} // namespace

// Each test makes its own TestEnv and opens a project before it creates an editor, and as the
// first local the environment outlives the dialog. Questions and errors are recorded in
// env.messages and answered from lists filled beforehand, so no message box stops a run.
class TestCanEditors : public QObject
{
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void showMissingFile_data() { addEditors(); }
    void showMissingFile();
    void byteLists_data();
    void byteLists();
    void hints_data();
    void hints();
    void okWritesTypedText();
    void droppedRulesQuestionDefaultsToNo_data();
    void droppedRulesQuestionDefaultsToNo();
    void okRefusesFirstError_data();
    void okRefusesFirstError();
    void cancelWritesNothing_data() { addEditors(); }
    void cancelWritesNothing();
    void saveFailureKeepsDialogOpen_data() { addEditors(); }
    void saveFailureKeepsDialogOpen();
    void malformedFile_data() { addEditors(); }
    void malformedFile();
    void moreThan512Rules_data() { addEditors(); }
    void moreThan512Rules();
    void deleteButton_data();
    void deleteButton();
    void headerClickThenRowButton_data();
    void headerClickThenRowButton();
    void insertButton_data() { addEditors(); }
    void insertButton();
    void copyPaste_data();
    void copyPaste();
    void enterDoesNothingHere_data() { addEditors(); }
    void enterDoesNothingHere();
    void setLang();
};

void TestCanEditors::layout_data()
{
    QTest::addColumn<bool>("transmit");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("color");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("header");

    // Carried as int to match the kind column; layout() converts the grid's value in the same way
    // before comparing.
    const int check = int(ColKind::Check), edit = int(ColKind::Edit), list = int(ColKind::List);
    QTest::newRow("rx Enable") << false << 1 << 50 << 0xFFD8B0 << check << "Enable";
    QTest::newRow("rx CobID") << false << 2 << 90 << 0xE0FAFE << edit << "CobID";
    QTest::newRow("rx Type") << false << 3 << 90 << 0xE0FAFE << list << "Type";
    QTest::newRow("rx Dimension") << false << 4 << 70 << 0xE0FAFE << edit << "Dimension";
    QTest::newRow("rx TimeOut") << false << 5 << 75 << 0xA8FFA8 << edit << "TimeOut";
    QTest::newRow("rx Byte1") << false << 6 << 48 << 0xFCD6F4 << list << "Byte1";
    QTest::newRow("rx Byte8") << false << 13 << 48 << 0xFCD6F4 << list << "Byte8";
    QTest::newRow("rx Mnemonic") << false << 14 << 185 << 0 << edit << "Mnemonic";
    // From column 5 on the editors differ. Four send conditions stand where receive has the single
    // TimeOut, which moves Byte1 from 6 to 9 and Mnemonic from 14 to 17.
    QTest::newRow("tx OnChange") << true << 5 << 65 << 0xA8FFA8 << check << "OnChange";
    QTest::newRow("tx OnCMD") << true << 6 << 50 << 0xA8FFA8 << check << "OnCMD";
    QTest::newRow("tx OnTimer") << true << 7 << 55 << 0xA8FFA8 << check << "OnTimer";
    QTest::newRow("tx Time") << true << 8 << 70 << 0xA8FFA8 << edit << "Time";
    QTest::newRow("tx Byte1") << true << 9 << 48 << 0xFCD6F4 << list << "Byte1";
    QTest::newRow("tx Mnemonic") << true << 17 << 110 << 0 << edit << "Mnemonic";
}

void TestCanEditors::layout()
{
    QFETCH(bool, transmit);
    QFETCH(int, col);
    QFETCH(int, width);
    QFETCH(int, color);
    QFETCH(int, kind);
    QFETCH(QString, header);
    test::TestEnv env;
    env.openProject();
    Editor e = makeEditor(transmit);
    e.dialog->show();
    // Sizes and button positions are compared below, so the window has to be laid out and on
    // screen first.
    QVERIFY(QTest::qWaitForWindowExposed(e.dialog.get()));
    // Row 0 holds the titles, followed by 512 rules.
    QCOMPARE(e.grid().RowCount(), 513);
    QCOMPARE(e.grid().FullColCount(), e.columns());
    QCOMPARE(e.grid().HiddenCount(), 0);
    QCOMPARE(e.grid().column(col).width, width);
    QCOMPARE(int(e.grid().column(col).color), color);
    QCOMPARE(int(e.grid().column(col).kind), kind);
    QCOMPARE(e.grid().cell(col, 0), header);
    QCOMPARE(e.grid().cell(0, 0), QStringLiteral("N"));
    // Looked up by object name instead of through view(0), so the name itself is tested as well.
    auto *view = e.dialog->findChild<RuleTableView *>(e.gridName());
    QVERIFY(view);
    QCOMPARE(view->ruleModel()->selectedColor(), QColor(0xB6, 0xCA, 0xEA));
    QCOMPARE(view->verticalHeader()->defaultSectionSize(), 22);
    QCOMPARE(e.dialog->size(), transmit ? QSize(1100, 337) : QSize(1010, 337));
    QCOMPARE(e.dialog->windowTitle(), transmit ? QStringLiteral("Transmit CAN Frames Set Access")
                                               : QStringLiteral("Receive CAN Frames Set Access"));
    QCOMPARE(e.dialog->findChild<QLabel *>(QStringLiteral("L_SW_Code"))->text(), SW_Code);
    const char *names[] = {"Btn_OK", "Btn_Cancel", "Btn_DelRow", "Btn_InsRow", "Btn_CopyRow", "Btn_PasteRow"};
    const char *captions[] = {"OK", "Cancel", "Delete Row", "Insert Row", "Copy Row", "Paste Row"};
    // Starts below any position inside the window, so the first button passes even at x = 0.
    int x = -1;
    for (int i = 0; i < 6; ++i) {
        auto *b = e.dialog->findChild<QPushButton *>(QString::fromLatin1(names[i]));
        QVERIFY(b);
        QCOMPARE(b->text(), QString::fromLatin1(captions[i]));
        QCOMPARE(b->size(), QSize(110, 28));
        // An auto-default button would be pressed by Enter in the dialog, and typing in the table
        // could then close it.
        QVERIFY(!b->autoDefault());
        QVERIFY(b->x() > x); // from the left, in this order
        x = b->x();
    }
}

void TestCanEditors::showMissingFile()
{
    QFETCH(bool, transmit);
    test::TestEnv env;
    env.openProject();
    Editor e = makeEditor(transmit);
    // A stray text and a copied row are put in place before the showing, to prove that FormShow()
    // clears both even when there is no file to read.
    e.grid().setCell(2, 3, QStringLiteral("left over"));
    QTest::mouseClick(e.button("Btn_CopyRow"), Qt::LeftButton);
    QVERIFY(e.dialog->rowCopied());
    // Called directly, FormShow() loads the table without putting a window on screen. A missing
    // file counts as success and gives an empty table.
    QVERIFY(e.dialog->FormShow());
    for (int r = 1; r <= 512; ++r) {
        QCOMPARE(e.grid().cell(0, r), QString::number(r));
        QCOMPARE(e.grid().rowData(r), emptyRule(e.columns()));
    }
    QVERIFY(!e.dialog->rowCopied());
    // This is a count, so the highest position a byte cell may name is one less: 131 for receive
    // and 511 for transmit.
    QCOMPARE(e.maxByte(), transmit ? 512 : 132);
    QVERIFY(env.messages.entries.empty());
}

void TestCanEditors::byteLists_data()
{
    QTest::addColumn<bool>("transmit");
    QTest::addColumn<int>("last");
    QTest::newRow("receive") << false << 131;
    QTest::newRow("transmit") << true << 511;
}

void TestCanEditors::byteLists()
{
    QFETCH(bool, transmit);
    QFETCH(int, last);
    test::TestEnv env;
    env.openProject();
    Editor e = makeEditor(transmit);
    QVERIFY(e.dialog->FormShow());
    for (int k = 0; k < 8; ++k) {
        const QStringList &items = e.grid().column(e.firstByte() + k).items;
        // The positions 0 to last make last + 1 entries, and None comes in front of them. For
        // receive that is 132 + 1 = 133.
        QCOMPARE(items.size(), last + 2);
        QCOMPARE(items.first(), QStringLiteral("None"));
        QCOMPARE(items.at(1), QStringLiteral("0"));
        QCOMPARE(items.last(), QString::number(last));
    }
    QCOMPARE(e.grid().column(3).items,
             (QStringList{QStringLiteral("2.0A (11 bits)"), QStringLiteral("2.0B (29 bits)")}));
}

void TestCanEditors::hints_data()
{
    QTest::addColumn<bool>("transmit");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("hint");
    QTest::newRow("rx 1") << false << 1 << "Enable or Disable the Rule for CAN Receive";
    QTest::newRow("rx 5 skips 2033")
        << false << 5
        << "Insert the TimeOut in milliseconds of data for each CAN frames, insert 0 do disable the function";
    QTest::newRow("rx 14") << false << 14 << "Insert a description of the CAN Frame";
    QTest::newRow("tx 5") << true << 5
                          << "Enable or Disable the possibility to send the CAN Frame if a Data Byte changes";
    QTest::newRow("tx 6 OnCMD") << true << 6 << "Enable or Disable the possibility to send the CAN Frame by Command";
    QTest::newRow("tx 7") << true << 7 << "Enable or Disable the possibility to send the CAN Frame on Timer";
    QTest::newRow("tx 16") << true << 16 << "Insert the position of DeviceNet array to place in byte 8 of CAN frame";
    QTest::newRow("tx 17") << true << 17 << "Insert a description of the CAN Frame";
}

void TestCanEditors::hints()
{
    QFETCH(bool, transmit);
    QFETCH(int, col);
    QFETCH(QString, hint);
    test::TestEnv env;
    env.openProject();
    Editor e = makeEditor(transmit);
    QVERIFY(e.dialog->FormShow());
    RuleTableModel *m = e.view()->ruleModel();
    const QStringList &list = m->headerHints();
    // The hints leave out the row number column, so grid column col has its hint at col - 1. The
    // same shift applies to the sections of the model's header.
    QCOMPARE(list.size(), e.columns() - 1);
    QCOMPARE(list.at(col - 1), hint);
    QCOMPARE(m->headerData(col - 1, Qt::Horizontal, Qt::ToolTipRole).toString(), hint);
    // The hint belongs to the title alone; a cell below it offers no tooltip.
    QVERIFY(!m->index(0, col - 1).data(Qt::ToolTipRole).isValid());
}

void TestCanEditors::okWritesTypedText()
{
    test::TestEnv env;
    env.openProject();
    TFReceiveCAN w;
    QVERIFY(w.FormShow());
    RuleGrid &g = *w.pages().at(0);
    // The largest 29-bit id, and a text with angle brackets to test the escaping in the file.
    const QStringList first{"Y", "$1FFFFFFF", "2.0B (29 bits)", "2", "1000", "0", "None", "", "", "", "", "", "", "Hall <1>"};
    // A disabled rule isn't checked: letters as COB-ID and an empty Dimension are saved as typed.
    // The same gap in an enabled rule is refused, as insertButton() shows.
    const QStringList second{"N", "letters", "2.0B (29 bits)", "", "", "", "", "", "", "", "", "", "", ""};
    g.setRowData(1, first);
    g.setRowData(2, second);
    g.setRowData(4, first); // after the gap: lost on save, once the user agrees
    // Agrees to the question about row 4. Without a queued answer the default No would apply and
    // nothing would be saved.
    env.messages.answers = {true};
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("Btn_OK")), Qt::LeftButton);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(env.messages.texts(), QStringList{"1 rule below the empty row 3 will not be saved (row 4). Save anyway?"});
    // The file has no line breaks, and blank cells are written as empty attributes. Only the
    // opening bracket of the Mnemonic is escaped, and the version comment follows the closing root
    // tag. Row 4 is absent because writing stops at the empty row 3.
    const QByteArray expected =
        "<Receive_Frames>"
        "<row Enable=\"Y\" COBID=\"$1FFFFFFF\" CAN_Type=\"2.0B (29 bits)\" Dim=\"2\" TimeOut=\"1000\" Byte1=\"0\" Byte2=\"None\" "
        "Byte3=\"\" Byte4=\"\" Byte5=\"\" Byte6=\"\" Byte7=\"\" Byte8=\"\" Mnemonic=\"Hall &lt;1>\"/>"
        "<row Enable=\"N\" COBID=\"letters\" CAN_Type=\"2.0B (29 bits)\" Dim=\"\" TimeOut=\"\" Byte1=\"\" Byte2=\"\" "
        "Byte3=\"\" Byte4=\"\" Byte5=\"\" Byte6=\"\" Byte7=\"\" Byte8=\"\" Mnemonic=\"\"/>"
        "</Receive_Frames>"
        "<!--SW_VERSION = 1.000-->";
    QCOMPARE(test::TestEnv::readFile(CAN_Rec_Frames_File), expected);

    // The next showing reads back what was typed.
    QVERIFY(w.FormShow());
    QCOMPARE(g.rowData(1), first);
    QCOMPARE(g.rowData(2), second);
    // Row 4 was still in the grid after the save; it is blank now because the table is filled from
    // the file again.
    QCOMPARE(g.rowData(4), emptyRule(Rec_ColCount));
}

void TestCanEditors::droppedRulesQuestionDefaultsToNo_data()
{
    QTest::addColumn<bool>("transmit");
    QTest::addColumn<QList<int>>("rules");
    QTest::addColumn<QString>("question");
    // Row 3 is the first empty one, so rows 1 and 2 would be saved and only row 4 is lost.
    QTest::newRow("receive, one rule") << false << QList<int>{1, 2, 4}
                                       << "1 rule below the empty row 3 will not be saved (row 4). Save anyway?";
    // Row 2 ends the saved part. Of the four rules after it, 3, 4 and 5 are joined into a range,
    // while 7 stands alone behind a comma.
    QTest::newRow("transmit, runs") << true << QList<int>{1, 3, 4, 5, 7}
                                    << "4 rules below the empty row 2 will not be saved (rows 3 .. 5, 7). Save anyway?";
}

void TestCanEditors::droppedRulesQuestionDefaultsToNo()
{
    QFETCH(bool, transmit);
    QFETCH(QList<int>, rules);
    QFETCH(QString, question);
    test::TestEnv env;
    env.openProject();
    Editor e = makeEditor(transmit);
    QVERIFY(e.dialog->FormShow());
    // The COB-ID is given in hex with a leading $, so row 4 gets $104.
    for (int r : rules)
        e.setRule(r, QStringLiteral("$%1").arg(0x100 + r, 0, 16));
    // Neither Accepted (1) nor Rejected (0), so an unchanged value proves that OK didn't close the
    // dialog with either result.
    e.dialog->setResult(-1);
    // Unanswered, the question takes its default button: No.
    QTest::mouseClick(e.button("Btn_OK"), Qt::LeftButton);
    QCOMPARE(env.messages.texts(), QStringList{question});
    QCOMPARE(env.messages.entries[0].kind, RecordingMessages::Entry::Question);
    QVERIFY(env.messages.entries[0].defaultNo);
    QCOMPARE(e.dialog->result(), -1);
    // Saying No must stop before the file is touched, so the rows above the gap aren't saved
    // either.
    QVERIFY(!QFile::exists(e.file()));
}

void TestCanEditors::okRefusesFirstError_data()
{
    QTest::addColumn<bool>("transmit");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("rx dimension") << false << 3 << int(Rec_Dim) << "9"
                                  << "Error row 3!! Dimension must be between 1 and 8";
    // Position 200 is too high for receive, whose limit is 131, but would be valid for transmit.
    // The case for transmit below uses 512, the first value past its own limit.
    QTest::newRow("rx byte") << false << 7 << int(Rec_Byte1 + 1) << "200"
                             << "Error row 7!! Byte2 must be between 0 and 131 or None";
    QTest::newRow("tx byte") << true << 4 << int(Send_Byte1 + 2) << "512"
                             << "Error row 4!! Byte3 must be between 0 and 511 or None";
    // The cell changed is OnTimer, but the message is about Time: switching the timer on makes the
    // blank Time an error.
    QTest::newRow("tx time") << true << 2 << int(Send_OnTimer) << "Y"
                             << "Error row 2!! Time must be between 0 and 100000000 milliseconds";
}

void TestCanEditors::okRefusesFirstError()
{
    QFETCH(bool, transmit);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QString, text);
    QFETCH(QString, message);
    test::TestEnv env;
    env.openProject();
    Editor e = makeEditor(transmit);
    QVERIFY(e.dialog->FormShow());
    // Eight valid rules without a gap, so the question about dropped rules can't appear and the
    // one bad cell is the only thing to report.
    for (int r = 1; r <= 8; ++r)
        e.setRule(r, QString::number(r));
    // Three data bytes bring Byte2 and Byte3 into use. This has to come before the next line,
    // which replaces the 3 with 9 in the Dimension case. The byte cells left blank aren't refused;
    // the message names the bad one.
    e.grid().setCell(e.dimCol(), row, QStringLiteral("3"));
    e.grid().setCell(col, row, text);
    e.dialog->setResult(-1);
    QTest::mouseClick(e.button("Btn_OK"), Qt::LeftButton);
    QCOMPARE(env.messages.texts(), QStringList{message});
    QCOMPARE(env.messages.entries[0].kind, RecordingMessages::Entry::Error);
    QCOMPARE(e.dialog->result(), -1);
    QVERIFY(!QFileInfo::exists(e.file()));
    // The refused text stays in its cell for the user to correct.
    QCOMPARE(e.grid().cell(col, row), text);
}

void TestCanEditors::cancelWritesNothing()
{
    QFETCH(bool, transmit);
    test::TestEnv env;
    env.openProject();
    Editor e = makeEditor(transmit);
    // A row with a COB-ID alone is enough for loading, and the bytes serve later to prove that the
    // file wasn't rewritten.
    const QByteArray before = transmit ? QByteArray("<Transmit_Frames><row COBID=\"7\"/></Transmit_Frames>")
                                       : QByteArray("<Receive_Frames><row COBID=\"7\"/></Receive_Frames>");
    QVERIFY(test::TestEnv::writeFile(e.file(), before));
    e.dialog->show();
    // Showing the dialog reads the file; no separate FormShow() is needed.
    QCOMPARE(e.grid().cell(2, 1), QStringLiteral("7"));
    e.grid().setCell(2, 1, QStringLiteral("8"));
    // The change is asked about; Discard leaves it.
    env.messages.saveAnswers = {SaveChoice::Discard};
    QTest::mouseClick(e.button("Btn_Cancel"), Qt::LeftButton);
    QCOMPARE(env.messages.texts(), QStringList{"Save changes?"});
    QCOMPARE(e.dialog->result(), int(QDialog::Rejected));
    QVERIFY(!e.dialog->isVisible());
    QCOMPARE(test::TestEnv::readFile(e.file()), before);
    // Unconfirmed edits are gone at the next showing.
    e.dialog->show();
    // The grid held 8 when the dialog was closed, so the 7 can only come from reading the file
    // again.
    QCOMPARE(e.grid().cell(2, 1), QStringLiteral("7"));
}

void TestCanEditors::saveFailureKeepsDialogOpen()
{
    QFETCH(bool, transmit);
    test::TestEnv env;
    env.openProject();
    Editor e = makeEditor(transmit);
    e.dialog->show();
    // A valid rule, so that the check on OK passes and the save itself is what fails.
    e.setRule(1, QStringLiteral("1"));
    QVERIFY(QDir().mkpath(e.file())); // the file name is taken by a folder
    QTest::mouseClick(e.button("Btn_OK"), Qt::LeftButton);
    QCOMPARE(env.messages.entries.size(), size_t(1));
    QCOMPARE(env.messages.entries[0].kind, RecordingMessages::Entry::Error);
    // The message has to name the file that couldn't be written.
    QVERIFY(env.messages.last().contains(QFileInfo(e.file()).fileName()));
    QVERIFY(e.dialog->isVisible());
    // The failed save must not have removed or replaced the folder standing in its way.
    QVERIFY(QFileInfo(e.file()).isDir());
    QCOMPARE(e.grid().cell(2, 1), QStringLiteral("1"));
}

void TestCanEditors::malformedFile()
{
    QFETCH(bool, transmit);
    test::TestEnv env;
    env.openProject();
    Editor e = makeEditor(transmit);
    // The row element is never closed, so the XML can't be parsed.
    const QByteArray bad("<Frames><row COBID=\"1\"></Frames>");
    QVERIFY(test::TestEnv::writeFile(e.file(), bad));
    // A marker set before the load: if it survives, the failed read left the table alone instead
    // of clearing or half filling it.
    e.grid().setCell(2, 5, QStringLiteral("as before"));
    e.dialog->show();
    QCOMPARE(env.messages.entries.size(), size_t(1));
    QCOMPARE(env.messages.entries[0].kind, RecordingMessages::Entry::Error);
    QVERIFY(env.messages.last().contains(QFileInfo(e.file()).fileName()));
    QCOMPARE(e.grid().cell(2, 5), QStringLiteral("as before"));
    // The dialog does not stay open over a table OK would write over the file.
    QTRY_VERIFY(!e.dialog->isVisible());
    // Read after the wait above, since the dialog may close only once the event loop has run.
    QCOMPARE(e.dialog->result(), int(QDialog::Rejected));
    QCOMPARE(test::TestEnv::readFile(e.file()), bad);
}

void TestCanEditors::moreThan512Rules()
{
    QFETCH(bool, transmit);
    test::TestEnv env;
    env.openProject();
    Editor e = makeEditor(transmit);
    QByteArray bytes = transmit ? "<Transmit_Frames>" : "<Receive_Frames>";
    // Eight rules more than the table holds. Each COB-ID equals its position in the file, which
    // shows exactly where the reading stopped.
    for (int i = 1; i <= 520; ++i)
        bytes += "<row COBID=\"" + QByteArray::number(i) + "\" Dim=\"1\" TimeOut=\"0\"/>";
    bytes += transmit ? "</Transmit_Frames>" : "</Receive_Frames>";
    QVERIFY(test::TestEnv::writeFile(e.file(), bytes));
    QVERIFY(e.dialog->FormShow());
    QCOMPARE(env.messages.entries.size(), size_t(1));
    QCOMPARE(env.messages.entries[0].kind, RecordingMessages::Entry::Warning);
    // Each editor has its own warning text; both must mention the limit.
    QCOMPARE(env.messages.last(), S(transmit ? 2164 : 2059));
    QVERIFY(env.messages.last().contains(QStringLiteral("512")));
    QCOMPARE(e.grid().cell(2, 512), QStringLiteral("512"));
    // The user has been warned, so OK saves the shortened table, and rules 513 to 520 are then
    // gone from the file.
    QTest::mouseClick(e.button("Btn_OK"), Qt::LeftButton);
    QCOMPARE(e.dialog->result(), int(QDialog::Accepted));
    const QByteArray saved = test::TestEnv::readFile(e.file());
    QCOMPARE(saved.count("<row "), 512);
    QVERIFY(saved.contains("COBID=\"512\""));
    QVERIFY(!saved.contains("COBID=\"513\""));
}

void TestCanEditors::deleteButton_data()
{
    QTest::addColumn<bool>("transmit");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("answer");
    QTest::newRow("rx row 12, yes") << false << 12 << true;
    QTest::newRow("rx row 12, no") << false << 12 << false;
    QTest::newRow("tx row 1, yes") << true << 1 << true;
    // The last row is the special case: there is no rule below it to move up.
    QTest::newRow("tx last row, yes") << true << 512 << true;
}

// A click or double click on a column title leaves the user's row current:
// Insert and Delete act on it, the rules above stay where they are.
void TestCanEditors::headerClickThenRowButton_data()
{
    QTest::addColumn<bool>("transmit");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<bool>("insert"); // else Delete
    // Two editors, single or double click, and insert or delete: eight cases.
    for (const bool transmit : {false, true}) {
        for (const bool twice : {false, true}) {
            for (const bool insert : {true, false}) {
                const QString name = QStringLiteral("%1, %2, %3")
                                         .arg(transmit ? "transmit" : "receive", twice ? "double click" : "click",
                                              insert ? "insert" : "delete");
                QTest::newRow(qPrintable(name)) << transmit << twice << insert;
            }
        }
    }
}

void TestCanEditors::headerClickThenRowButton()
{
    QFETCH(bool, transmit);
    QFETCH(bool, doubleClick);
    QFETCH(bool, insert);
    test::TestEnv env;
    env.openProject();
    // With auto-size switched on, a double click on a title has an action of its own, and that
    // must not move the current row either.
    Enable_Double_Click_Auto_Size = true;
    Editor e = makeEditor(transmit);
    e.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(e.dialog.get()));
    // Rules both above and below row 9, so that a shift starting at the wrong row shows up.
    for (int r = 1; r <= 12; ++r)
        e.setRule(r, QStringLiteral("id%1").arg(r));
    RuleTableView *v = e.view();
    const QModelIndex cell = v->ruleModel()->indexOf(4, 9);
    // A real click, not setCurrentCell(), so that the selection is the one a user would have.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(cell).center());
    QCOMPARE(v->currentCell().row, 9);
    QHeaderView *h = v->horizontalHeader();
    // Section 1 is grid column 2. Its middle keeps clear of the edges, where a press would start
    // resizing the column.
    const QPoint at(h->sectionViewportPosition(1) + h->sectionSize(1) / 2, h->height() / 2);
    // A double click is a click, then a second press seen as the double click.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    if (doubleClick)
        QTest::mouseDClick(h->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(v->currentCell().row, 9);
    // The title click must not select its column: the clicked cell is still the whole selection.
    QCOMPARE(v->selectionModel()->selectedIndexes(), QModelIndexList{cell});
    // Needed for Delete, which asks first; Insert puts no question.
    env.messages.answers.push_back(true);
    QTest::mouseClick(e.button(insert ? "Btn_InsRow" : "Btn_DelRow"), Qt::LeftButton);
    // Had the title click made row 1 current, the shift would have begun there and these rules
    // would have moved.
    for (int r = 1; r <= 8; ++r)
        QCOMPARE(e.grid().cell(2, r), QStringLiteral("id%1").arg(r));
    if (insert) {
        // The new blank rule takes row 9 and the old one moves down to row 10.
        QCOMPARE(e.grid().cell(2, 9), QString());
        QCOMPARE(e.grid().cell(2, 10), QStringLiteral("id9"));
    } else {
        QCOMPARE(env.messages.texts(), QStringList{QStringLiteral("Are you sure to delete the Row number 9")});
        // The rule from row 10 has closed the gap.
        QCOMPARE(e.grid().cell(2, 9), QStringLiteral("id10"));
    }
    e.dialog->reject();
}

void TestCanEditors::deleteButton()
{
    QFETCH(bool, transmit);
    QFETCH(int, row);
    QFETCH(bool, answer);
    test::TestEnv env;
    env.openProject();
    Editor e = makeEditor(transmit);
    QVERIFY(e.dialog->FormShow());
    // The table is filled to the last row, so the movement can be followed right to its end.
    for (int r = 1; r <= 512; ++r)
        e.setRule(r, QStringLiteral("id%1").arg(r));
    e.view()->setCurrentCell(2, row);
    env.messages.answers.push_back(answer);
    QTest::mouseClick(e.button("Btn_DelRow"), Qt::LeftButton);
    QCOMPARE(env.messages.texts(), QStringList{QStringLiteral("Are you sure to delete the Row number %1").arg(row)});
    // The full text was compared above; this ties it to the string slot of the editor in question.
    QCOMPARE(env.messages.last(), S(e.deleteSlot()) + QString::number(row));
    if (!answer) {
        QCOMPARE(e.grid().cell(2, row), QStringLiteral("id%1").arg(row));
        return;
    }
    // Deleting row 12 brings id13 there. Deleting row 512 leaves it blank.
    QCOMPARE(e.grid().cell(2, row), row < 512 ? QStringLiteral("id%1").arg(row + 1) : QString());
    // When rows move up, id512 reaches row 511. When the last row itself is deleted nothing moves,
    // so id511 stays.
    QCOMPARE(e.grid().cell(2, 511), row < 512 ? QStringLiteral("id512") : QStringLiteral("id511"));
    QCOMPARE(e.grid().cell(1, 512), QString()); // the emptied last row has no Enable
    QCOMPARE(e.grid().cell(2, 512), QString());
}

void TestCanEditors::insertButton()
{
    QFETCH(bool, transmit);
    test::TestEnv env;
    env.openProject();
    Editor e = makeEditor(transmit);
    QVERIFY(e.dialog->FormShow());
    for (int r = 1; r <= 512; ++r)
        e.setRule(r, QString::number(r));
    // Marks the rule at row 5, to show that Enable moves along with the other cells.
    e.grid().setCell(1, 5, QStringLiteral("N"));
    e.view()->setCurrentCell(3, 5);
    QTest::mouseClick(e.button("Btn_InsRow"), Qt::LeftButton);
    QVERIFY(env.messages.entries.empty()); // no question
    // The new rule starts enabled, so it is checked as soon as it holds something.
    QCOMPARE(e.grid().rowData(5), emptyRule(e.columns()));
    QCOMPARE(e.grid().cell(2, 6), QStringLiteral("5"));
    QCOMPARE(e.grid().cell(1, 6), QStringLiteral("N"));
    // The table doesn't grow: the rule with COB-ID 512 has dropped off the end, without a
    // question.
    QCOMPARE(e.grid().cell(2, 512), QStringLiteral("511"));
    // The new rule with only a COB-ID typed is refused on the Dimension.
    e.grid().setCell(2, 5, QStringLiteral("0x10"));
    // Runs the check alone, without the saving and closing that OK would add.
    QVERIFY(!e.dialog->Controllo_dati());
    QCOMPARE(env.messages.last(), QStringLiteral("Error row 5!! Dimension must be between 1 and 8"));
}

void TestCanEditors::copyPaste_data()
{
    QTest::addColumn<bool>("transmit");
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<int>("errorSlot"); // -1: pasted
    for (bool tx : {false, true}) {
        const char *p = tx ? "tx " : "rx ";
        QTest::newRow((QByteArray(p) + "copy, paste into empty row").constData()) << tx << "copy" << -1;
        // Slot 902 answers a paste when this dialog has no row copied since its last showing; slot
        // 901 answers a buffer that doesn't fit this editor.
        QTest::newRow((QByteArray(p) + "paste without copy").constData()) << tx << "none" << 902;
        QTest::newRow((QByteArray(p) + "copy, reshow, paste").constData()) << tx << "reshow" << 902;
        QTest::newRow((QByteArray(p) + "buffer of the other editor").constData()) << tx << "other" << 901;
    }
}

void TestCanEditors::copyPaste()
{
    QFETCH(bool, transmit);
    QFETCH(QString, scenario);
    QFETCH(int, errorSlot);
    test::TestEnv env;
    env.openProject();
    Editor e = makeEditor(transmit);
    // The opposite editor, open at the same time. Both copy into the one global RowClipboard.
    Editor other = makeEditor(!transmit);
    QVERIFY(e.dialog->FormShow());
    QVERIFY(other.dialog->FormShow());
    e.setRule(2, QStringLiteral("0x181"));
    other.setRule(1, QStringLiteral("9"));
    // Taken now, because the later steps may reload the grid or overwrite the buffer.
    const QStringList copied = e.grid().rowData(2);

    if (scenario != QLatin1String("none")) {
        e.view()->setCurrentCell(4, 2);
        QTest::mouseClick(e.button("Btn_CopyRow"), Qt::LeftButton);
        QVERIFY(e.dialog->rowCopied());
        QCOMPARE(RowClipboard, copied);
    }
    if (scenario == QLatin1String("reshow")) {
        // Showing again resets the copied flag but not the buffer, so the paste below is refused
        // by the flag alone.
        QVERIFY(e.dialog->FormShow());
        QCOMPARE(RowClipboard, copied); // the buffer outlives the showing
        // The reload emptied the table, since no file was saved; the rule is typed again.
        e.setRule(2, QStringLiteral("0x181"));
    }
    if (scenario == QLatin1String("other")) {
        other.view()->setCurrentCell(2, 1);
        // Overwrites the shared buffer with a row of the other editor, 14 cells for receive
        // against 17 for transmit. This dialog still counts its own row as copied, so the paste
        // gets past that test and is refused because of the contents.
        QTest::mouseClick(other.button("Btn_CopyRow"), Qt::LeftButton);
    }
    e.view()->setCurrentCell(2, 9);
    QTest::mouseClick(e.button("Btn_PasteRow"), Qt::LeftButton);
    if (errorSlot < 0) {
        QVERIFY(env.messages.entries.empty());
        // Every cell arrives, including the blank ones, so the target equals the copied rule
        // exactly.
        QCOMPARE(e.grid().rowData(9), copied);
    } else {
        QCOMPARE(env.messages.texts(), QStringList{S(errorSlot)});
        // A refused paste leaves the target row as it was.
        QCOMPARE(e.grid().rowData(9), emptyRule(e.columns()));
    }
}

void TestCanEditors::enterDoesNothingHere()
{
    QFETCH(bool, transmit);
    test::TestEnv env;
    env.openProject();
    // Both options are switched on, as otherwise the unchanged cell and column width would prove
    // nothing.
    Enable_Jump_Field_Tables = true;
    Enable_Double_Click_Auto_Size = true;
    Editor e = makeEditor(transmit);
    e.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(e.dialog.get()));
    RuleTableView *view = e.view();
    view->setCurrentCell(1, 4); // a check box: no editor to open
    QTest::keyClick(view, Qt::Key_Return);
    // The current cell neither jumps to the next field nor moves down.
    QCOMPARE(view->currentCell().col, 1);
    QCOMPARE(view->currentCell().row, 4);
    QVERIFY(e.dialog->isVisible()); // Enter did not press OK
    QVERIFY(!QFileInfo::exists(e.file()));
    // Taken before the double click on the same title, which must leave the width alone even with
    // auto-size enabled.
    const int before = view->columnWidth(1);
    QHeaderView *h = view->horizontalHeader();
    QTest::mouseDClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(1) + 5, h->height() / 2));
    QCOMPARE(view->columnWidth(1), before);
}

void TestCanEditors::setLang()
{
    test::TestEnv env;
    env.openProject();
    TFTransmitCAN w;
    // Changed after the window was built, so the new texts can reach it only through Set_Lang().
    // The three slots cover a column title, a button caption and a column hint.
    UiStrings[2162] = QStringLiteral("Su comando");
    UiStrings[2105] = QStringLiteral("Inserisci");
    UiStrings[2163] = QStringLiteral("suggerimento");
    w.Set_Lang();
    QCOMPARE(w.pages().at(0)->cell(Send_OnCMD, 0), QStringLiteral("Su comando"));
    // The view takes its title from the model, so the text is checked there as well as in the
    // grid; the section is again one less than the grid column.
    QCOMPARE(w.view(0)->ruleModel()->headerData(Send_OnCMD - 1, Qt::Horizontal).toString(),
             QStringLiteral("Su comando"));
    QCOMPARE(w.findChild<QPushButton *>(QStringLiteral("Btn_InsRow"))->text(), QStringLiteral("Inserisci"));
    QCOMPARE(w.view(0)->ruleModel()->headerHints().at(Send_OnCMD - 1), QStringLiteral("suggerimento"));
}

// These tests show real windows and send mouse and key events, so they need the full widget
// application.
QTEST_MAIN(TestCanEditors)
#include "test_can_editors.moc"
