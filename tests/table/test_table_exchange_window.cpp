// The import and export entries of a table editor, driven offscreen: CSV
// export to a file, CSV import as one undoable step saved by OK, a refused
// import changing nothing, and the CAN database import through the message
// chooser (filter, ticks, positions shown).
#include "table/gui/DbcMessageChooser.h"
#include "table/gui/TableExchange.h"

#include "TableProjects.h"
#include "app/UMarquelineFirmWare.h"
#include "app/Windows.h"
#include "can/CanFrameFiles.h"
#include "can/gui/UReceiveCAN.h"
#include "can/gui/UTransmitCAN.h"
#include "common/TestEnv.h"
#include "core/gui/FileDialogs.h"
#include "dali/gui/UDALI_Access.h"
#include "editor/gui/RuleTableView.h"
#include "editor/gui/TableEditorWindow.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <QUndoStack>
#include <QtTest>

using kt::test::TestEnv;

namespace
{

// Looks the entry up by object name among all descendants of w and gives null when there is none.
// daliDevices relies on that null to prove an entry is absent; the other callers use the result at
// once, so there the entry has to exist. With several pages it finds one match, not one per page.
QAction *action(QWidget *w, const char *name)
{
    return w->findChild<QAction *>(QLatin1String(name));
}

// Serves both as the receive file a test starts from and as the bytes expected back when nothing
// was saved. It holds two rules, COBID 0x181 in row 1 and $1FFFFFFF in row 2, so row 3 is the
// first empty one.
const QByteArray kCanonical = kt::test::projectFiles().at(1).bytes;

} // namespace

// Drives the exchange entries the way a user would. A test opens a project in a fresh TestEnv,
// writes the table's file, builds the editor and calls addTableExchange on it. It then names the
// file with setNextFile in place of a file dialog, scripts the answers to questions and triggers
// the action. Results are read from the recorded messages, the grid, the undo stack and the files
// on disk.
class TestTableExchangeWindow : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each test and after each data row, so a file name left over or a window made by
    // createWindows does not reach the next one. The test's own TestEnv and local editor are
    // already destroyed by then.
    void cleanup()
    {
        kt::clearNextFiles();
        kt::destroyWindows();
    }

    // Every table editor of the program, made as at program start (no
    // project open yet), offers the entries in the menu of each table.
    void entriesOfTheContextMenu_data()
    {
        // The number of pages the editor must have, and whether the CAN database pair is expected,
        // are columns of their own because several editors hold two tables.
        QTest::addColumn<QString>("editor");
        QTest::addColumn<int>("tables");
        QTest::addColumn<bool>("dbc");
        QTest::newRow("receive") << "FReceiveCAN" << 1 << true;
        QTest::newRow("transmit") << "FTransmitCAN" << 1 << true;
        QTest::newRow("DALI") << "FDALI_Access" << 1 << false;
        QTest::newRow("Modbus TCP master") << "FModbus_TCP_Master_Set_Access" << 2 << false;
        QTest::newRow("Modbus master") << "FSetAccess" << 2 << false;
        QTest::newRow("BACnet") << "FBACnetAccess" << 2 << false;
        QTest::newRow("SNMP") << "FSNMP_Trap_Access" << 2 << false;
        QTest::newRow("DMX") << "FDMXDefVal" << 1 << false;
    }
    void entriesOfTheContextMenu()
    {
        QFETCH(QString, editor);
        QFETCH(int, tables);
        QFETCH(bool, dbc);
        TestEnv env;
        // Nothing in this test calls addTableExchange, so the entries found below must have been
        // added while the windows were created.
        kt::createWindows(env.home.path());
        auto *w = kt::windows().editor(editor);
        QVERIFY(w);
        QCOMPARE(w->parent(), kt::windows().main());
        QCOMPARE(w->pageCount(), tables);
        // Each page is searched through its own view, since action() stops at one match and would
        // not notice a second page without entries.
        for (int p = 0; p < tables; ++p) {
            QStringList names;
            for (QAction *a : w->view(p)->actions())
                names << a->objectName();
            QVERIFY2(names.contains("Act_ExportCsv"), qPrintable(names.join(u' ')));
            QVERIFY(names.contains("Act_ImportCsv"));
            // Compared with the flag rather than just verified, so the rows with false also prove
            // that the two entries are absent.
            QCOMPARE(names.contains("Act_ImportDbc"), dbc);
            QCOMPARE(names.contains("Act_ExportDbc"), dbc);
        }
        QCOMPARE(action(w, "Act_ExportCsv")->text(), QString::fromUtf8("Export CSV\u2026"));
        QCOMPARE(action(w, "Act_ImportCsv")->text(), QString::fromUtf8("Import CSV\u2026"));
        if (dbc) {
            QCOMPARE(action(w, "Act_ImportDbc")->text(), QString::fromUtf8("Import DBC\u2026"));
            QCOMPARE(action(w, "Act_ExportDbc")->text(), QString::fromUtf8("Export DBC\u2026"));
        }
    }

    // The transmit page as it stands, an unsaved edit included, written as a
    // CAN database; an empty page refused.
    void exportDbcOfThePageShown()
    {
        TestEnv env;
        env.openProject();
        // Has to be on disk before the editor is built and shown, because the grid takes its rules
        // from this file.
        QVERIFY(TestEnv::writeFile(CAN_Send_Frames_File, kt::test::projectFiles().at(2).bytes));
        TFTransmitCAN w;
        kt::addTableExchange(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        kt::RuleGrid &grid = *w.pages().at(0);
        // Changes the grid without pressing OK. The file still holds the old mnemonic, so finding
        // "lamp 2" in the export proves that the grid was read and not the file.
        grid.setCell(kt::Send_Mnemonic, 1, QStringLiteral("lamp 2"));
        const QString out = env.home.path() + "/transmit.dbc";
        kt::setNextFile(out);
        action(&w, "Act_ExportDbc")->trigger();
        QCOMPARE(env.messages.entries.back().kind, kt::RecordingMessages::Entry::Information);
        QVERIFY(env.messages.last().startsWith("Export written: "));
        const QByteArray dbc = TestEnv::readFile(out);
        // DBC ids are decimal, so 513 is 0x201. A DBC name cannot hold a space, so "lamp 2"
        // becomes lamp_2 here, and the attribute checked further down carries the original
        // spelling.
        QVERIFY(dbc.contains("\nBO_ 513 lamp_2: 1 KG40318\n SG_ lamp_2_P10 : 0|8@1+ (1,0) [0|255] \"\" Vector__XXX\n"));
        QVERIFY(dbc.contains("\nBA_ \"GenMsgCycleTime\" BO_ 513 500;\n"));
        QVERIFY(dbc.contains("\nBA_ \"KG40318_Mnemonic\" BO_ 513 \"lamp 2\";\n"));
        // DBC marks a 29-bit id by setting bit 31: 2164195582 is 0x80000000 + 0xFF00FE.
        QVERIFY(!dbc.contains("BO_ 2164195582")); // the disabled rule

        // Row 1 held the one enabled rule, so switching it off leaves nothing to export. The
        // refusal must come before the output file is created.
        grid.setCell(kt::Send_Enable, 1, QStringLiteral("N"));
        kt::setNextFile(env.home.path() + "/none.dbc");
        action(&w, "Act_ExportDbc")->trigger();
        QCOMPARE(env.messages.entries.back().kind, kt::RecordingMessages::Entry::Error);
        QCOMPARE(env.messages.last(), QStringLiteral("nothing to export: no enabled CAN rule"));
        QVERIFY(!QFileInfo::exists(env.home.path() + "/none.dbc"));
    }

    void exportAndImportCsv()
    {
        TestEnv env;
        env.openProject();
        QVERIFY(TestEnv::writeFile(CAN_Rec_Frames_File, kCanonical));
        TFReceiveCAN w;
        kt::addTableExchange(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        kt::RuleGrid &grid = *w.pages().at(0);
        // Proves that the file was loaded; the refused import and the undo below are measured
        // against this value.
        QCOMPARE(grid.cell(kt::Rec_COBID, 1), QStringLiteral("0x181"));

        // Export: the rules as they stand in the grid.
        const QString out = env.home.path() + "/receive.csv";
        kt::setNextFile(out);
        action(&w, "Act_ExportCsv")->trigger();
        // Lines end in CR LF and commas separate the cells. The mnemonic holding a comma and
        // quotes is quoted, its inner quotes are doubled and its outer spaces stay. The one
        // reading a;b needs no quoting, as a semicolon is not the separator here.
        QCOMPARE(TestEnv::readFile(out),
                 QByteArray("Enable,COBID,CAN_Type,Dim,TimeOut,Byte1,Byte2,Byte3,Byte4,Byte5,Byte6,Byte7,Byte8,"
                            "Mnemonic\r\n"
                            "Y,0x181,2.0A (11 bits),2,1000,0,1,,,,,,,\" hall, \"\"north\"\" \"\r\n"
                            "N,$1FFFFFFF,2.0B (29 bits),8,0,None,131,2,3,4,5,6,7,a;b\r\n"));
        QCOMPARE(env.messages.entries.back().kind, kt::RecordingMessages::Entry::Information);

        // Exported again over that file: replaced only when the user says so.
        QVERIFY(TestEnv::writeFile(out, "kept"));
        // Drops the message of the first export so that the list compared below holds the
        // overwrite question alone.
        env.messages.clear();
        kt::setNextFile(out);
        action(&w, "Act_ExportCsv")->trigger();
        QCOMPARE(env.messages.texts(),
                 QStringList{QDir::toNativeSeparators(out) +
                             QStringLiteral("\nThe File is already present. Overwrite the file?")});
        // No answer was scripted for the question, and the unchanged content shows that this
        // counts as a no.
        QCOMPARE(TestEnv::readFile(out), QByteArray("kept"));
        env.messages.clear();

        // A refused import: the reason, nothing changed, no undo step.
        const QString bad = env.home.path() + "/bad.csv";
        // COBID and Dim are known columns and the data row is well formed, yet the one unknown
        // heading refuses the whole file.
        QVERIFY(TestEnv::writeFile(bad, "COBID,Dim,Colour\n0x5,1,red\n"));
        kt::setNextFile(bad);
        // Answer 0 is Replace, as in the table of importChoice.
        env.messages.choiceAnswers = {0};
        action(&w, "Act_ImportCsv")->trigger();
        QCOMPARE(env.messages.entries.back().kind, kt::RecordingMessages::Entry::Error);
        QVERIFY(env.messages.last().contains("line 1: unknown column 'Colour'"));
        QCOMPARE(grid.cell(kt::Rec_COBID, 1), QStringLiteral("0x181"));
        QCOMPARE(w.undoStack()->count(), 0);

        // An import: one undo step, the summary shown, saved by OK.
        const QString in = env.home.path() + "/in.csv";
        // The file starts with a UTF-8 byte order mark, uses semicolons, names four columns and
        // has a semicolon inside a quoted cell. The literal is split after \xBF because the C of
        // COBID is a hex digit and would otherwise be read as part of the escape.
        QVERIFY(TestEnv::writeFile(in, "\xEF\xBB\xBF"
                                       "COBID;Dim;Byte1;Mnemonic\r\n0x20;1;9;\"x;y\"\r\n"));
        QSignalSpy edited(&w, &kt::TableEditorWindow::tableEdited);
        kt::setNextFile(in);
        env.messages.choiceAnswers = {0};
        action(&w, "Act_ImportCsv")->trigger();
        QCOMPARE(env.messages.entries.back().kind, kt::RecordingMessages::Entry::Information);
        QVERIFY(env.messages.last().contains("Table receive: 1 rows imported, replacing the 2 rows it held."));
        QCOMPARE(w.undoStack()->count(), 1);
        // How many signals one import sends is left open; at least one must arrive.
        QVERIFY(edited.count() >= 1);
        QCOMPARE(grid.cell(kt::Rec_COBID, 1), QStringLiteral("0x20"));
        // Replacing empties the rows the file does not fill, so the old second rule must be gone.
        QCOMPARE(grid.cell(kt::Rec_COBID, 2), QString());
        // Grid rows and the Rec_ columns count from 1, model indexes from 0, so grid row 1 is
        // model row 0 and the column needs the - 1.
        QCOMPARE(w.view(0)->model()->index(0, kt::Rec_Mnemonic - 1).data().toString(), QStringLiteral("x;y"));
        w.undoStack()->undo();
        QCOMPARE(grid.cell(kt::Rec_COBID, 1), QStringLiteral("0x181"));
        QCOMPARE(grid.cell(kt::Rec_COBID, 2), QStringLiteral("$1FFFFFFF"));
        QCOMPARE(TestEnv::readFile(CAN_Rec_Frames_File), kCanonical); // nothing saved yet
        // Puts the import back, as OK saves what the grid holds at that moment.
        w.undoStack()->redo();
        QTest::mouseClick(w.findChild<QPushButton *>("Btn_OK"), Qt::LeftButton);
        // Shows what the columns missing from the CSV become: Enable is Y, TimeOut is 0, CAN_Type
        // and the other bytes are empty.
        QCOMPARE(TestEnv::readFile(CAN_Rec_Frames_File),
                 QByteArray("<Receive_Frames><row Enable=\"Y\" COBID=\"0x20\" CAN_Type=\"\" Dim=\"1\" TimeOut=\"0\" "
                            "Byte1=\"9\" Byte2=\"\" Byte3=\"\" Byte4=\"\" Byte5=\"\" Byte6=\"\" Byte7=\"\" Byte8=\"\" "
                            "Mnemonic=\"x;y\"/></Receive_Frames><!--SW_VERSION = 1.000-->"));
    }

    // Import CSV asks Replace or Append first; every refused line in one
    // message; an import is one undo step.
    void importChoice_data()
    {
        QTest::addColumn<int>("answer"); // 0 Replace, 1 Append, -1 Cancel
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("keys"); // COBID of rows 1 .. 3 after
        QTest::addColumn<QString>("message");  // the last message, "" for none after the question
        const QStringList canonical{"0x181", "$1FFFFFFF", ""};
        QTest::newRow("replace") << 0 << QByteArray("COBID\n0x20\n") << QStringList{"0x20", "", ""}
                                 << "Table receive: 1 rows imported, replacing the 2 rows it held.";
        // Rows 1 and 2 are taken, so the appended rule lands in row 3, the number given in
        // brackets in the message.
        QTest::newRow("append") << 1 << QByteArray("COBID\n0x20\n") << QStringList{"0x181", "$1FFFFFFF", "0x20"}
                                << "Table receive: 1 rows appended in its empty rows (3), keeping the 2 rows it "
                                   "held.";
        QTest::newRow("cancel") << -1 << QByteArray("COBID\n0x20\n") << canonical << "";
        QTest::newRow("every refused line") << 1 << QByteArray("COBID,Enable\n0x20,X\n0x21,Y\n0x22,maybe\n") << canonical
                                            << "line 2: column Enable: 'X' is not a check value (Y, N or empty)\n"
                                               "line 4: column Enable: 'maybe' is not a check value (Y, N or empty)";
    }
    void importChoice()
    {
        QFETCH(int, answer);
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, keys);
        QFETCH(QString, message);
        TestEnv env;
        env.openProject();
        QVERIFY(TestEnv::writeFile(CAN_Rec_Frames_File, kCanonical));
        TFReceiveCAN w;
        kt::addTableExchange(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QString in = env.home.path() + "/in.csv";
        QVERIFY(TestEnv::writeFile(in, csv));
        kt::setNextFile(in);
        // Must be set before the trigger, because the question is asked and answered inside that
        // call.
        env.messages.choiceAnswers = {answer};
        action(&w, "Act_ImportCsv")->trigger();
        QVERIFY(!env.messages.entries.empty());
        const auto &question = env.messages.entries.front();
        QCOMPARE(question.kind, kt::RecordingMessages::Entry::Choice);
        QCOMPARE(question.buttons, (QStringList{"Replace", "Append"}));
        QVERIFY(question.text.startsWith("Import CSV: replace every rule"));
        // The question counts as one entry. Cancel adds nothing to it; an import or a refusal adds
        // exactly one, however many lines were refused.
        QCOMPARE(env.messages.entries.size(), size_t(message.isEmpty() ? 1 : 2));
        if (!message.isEmpty())
            QVERIFY2(env.messages.last().contains(message), qPrintable(env.messages.last()));
        kt::RuleGrid &grid = *w.pages().at(0);
        for (int r = 1; r <= 3; ++r)
            QCOMPARE(grid.cell(kt::Rec_COBID, r), keys.at(r - 1));
        // Replace changes row 1 and append fills row 3, so either difference means that rules came
        // in. Cancel and refusal leave both as they were and must not leave an undo step.
        const bool imported = keys.at(0) != u"0x181" || keys.at(2) != u"";
        QCOMPARE(w.undoStack()->count(), imported ? 1 : 0);
        if (imported) {
            w.undoStack()->undo();
            QCOMPARE(grid.cell(kt::Rec_COBID, 1), QStringLiteral("0x181"));
            QCOMPARE(grid.cell(kt::Rec_COBID, 2), QStringLiteral("$1FFFFFFF"));
            QCOMPARE(grid.cell(kt::Rec_COBID, 3), QString());
        }
    }

    // The DALI devices: one line of "1" / "0", no CAN database entry.
    void daliDevices()
    {
        TestEnv env;
        env.openProject();
        TFDALI_Access w;
        kt::addTableExchange(&w);
        QVERIFY(action(&w, "Act_ImportCsv"));
        QVERIFY(!action(&w, "Act_ImportDbc"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QString in = env.home.path() + "/dali.csv";
        // The columns are out of order and name 3 of the 64 devices, one of them with 0. Cells go
        // by column name, and the 61 devices not named end up as 0 as well.
        QVERIFY(TestEnv::writeFile(in, "DALI_ID_DEVICE_10,DALI_ID_DEVICE_3,DALI_ID_DEVICE_4\r\n1,1,0\r\n"));
        kt::setNextFile(in);
        action(&w, "Act_ImportCsv")->trigger();
        QVERIFY(env.messages.last().contains("Table dali: 2 of 64 devices present."));
        QTest::mouseClick(w.findChild<QPushButton *>("Btn_OK"), Qt::LeftButton);
        QByteArray expected = "<DALI_Access>";
        // The saved elements run from 0 to 63 whatever the order of the CSV columns.
        for (int n = 0; n < 64; ++n) {
            const QByteArray e = "DALI_ID_DEVICE_" + QByteArray::number(n);
            expected += "<" + e + ">" + (n == 3 || n == 10 ? "1" : "0") + "</" + e + ">";
        }
        QCOMPARE(TestEnv::readFile(DALI_Access_File), expected + "</DALI_Access><!--SW_VERSION = 1.000-->");
    }

    // The chooser is modal, so triggering the import does not return until it is closed. The test
    // therefore works the dialog from a timer callback. QVERIFY and QCOMPARE inside the lambda
    // return from the lambda only, so the main findings are copied to locals and compared
    // afterwards.
    void importDbcThroughTheChooser()
    {
        TestEnv env;
        env.openProject();
        QVERIFY(TestEnv::writeFile(CAN_Rec_Frames_File, kCanonical));
        TFReceiveCAN w;
        kt::addTableExchange(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        QStringList shownPositions;
        QString summary;
        // Starts as true so that the check after the import fails if the callback never got as far
        // as reading the button.
        bool okWhileNothingTicked = true;
        // Queued before the trigger and run by the dialog's own event loop, when the chooser is
        // the active modal widget.
        QTimer::singleShot(0, this, [&] {
            auto *chooser = qobject_cast<kt::DbcMessageChooser *>(QApplication::activeModalWidget());
            QVERIFY(chooser);
            auto *list = chooser->findChild<QTreeWidget *>("ACG_Messages");
            auto *ok = chooser->findChild<QPushButton *>("Btn_OK");
            okWhileNothingTicked = ok->isEnabled();
            QCOMPARE(list->topLevelItemCount(), 5);
            QCOMPARE(list->topLevelItem(1)->text(kt::DbcMessageChooser::ColId), QStringLiteral("0x18FEF1FE"));
            QCOMPARE(list->topLevelItem(1)->text(kt::DbcMessageChooser::ColTransmitter), QStringLiteral("Dimmer"));
            QCOMPARE(list->topLevelItem(2)->text(kt::DbcMessageChooser::ColSignals), QStringLiteral("4"));
            // Only the messages whose name holds "lamp", both ticked.
            QTest::keyClicks(chooser->findChild<QLineEdit *>("E_Filter"), "lamp");
            QVERIFY(!list->topLevelItem(0)->isHidden());
            QVERIFY(!list->topLevelItem(1)->isHidden());
            QVERIFY(list->topLevelItem(2)->isHidden());
            // Ticks what the filter leaves visible: two of the five messages, as the summary and
            // the blank positions of the others confirm.
            QTest::mouseClick(chooser->findChild<QPushButton *>("Btn_TickAll"), Qt::LeftButton);
            chooser->findChild<QSpinBox *>("E_Start")->setValue(40);
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                shownPositions << list->topLevelItem(i)->text(kt::DbcMessageChooser::ColPositions);
            summary = chooser->findChild<QLabel *>("L_Summary")->text();
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        kt::setNextFile(QStringLiteral(KT_FIXTURES "/dbc/vehicle.dbc"));
        action(&w, "Act_ImportDbc")->trigger();

        QVERIFY(!okWhileNothingTicked);
        // Positions are handed out in list order from the start value: 8 bytes take 40 to 47, the
        // next 4 bytes take 48 to 51, and unticked messages take none.
        QCOMPARE(shownPositions, (QStringList{"40 .. 47", "48 .. 51", "", "", ""}));
        QCOMPARE(summary, QStringLiteral("Messages ticked: 2"));
        QVERIFY(env.messages.last().contains("2 rules added in rows 3 .. 4.\nPositions 40 .. 51 used.\n"
                                             "Skipped: 3 messages not chosen."));
        QCOMPARE(w.undoStack()->count(), 1);
        QTest::mouseClick(w.findChild<QPushButton *>("Btn_OK"), Qt::LeftButton);
        // The two old rules must survive byte for byte, so the expectation is the original text up
        // to its closing tag plus the new rows. Dim is the message length, and the id decides
        // between the 11-bit and 29-bit type.
        QCOMPARE(TestEnv::readFile(CAN_Rec_Frames_File),
                 kCanonical.left(kCanonical.indexOf("</Receive_Frames>")) +
                     "<row Enable=\"Y\" COBID=\"0x100\" CAN_Type=\"2.0A (11 bits)\" Dim=\"8\" TimeOut=\"0\" "
                     "Byte1=\"40\" Byte2=\"41\" Byte3=\"42\" Byte4=\"43\" Byte5=\"44\" Byte6=\"45\" Byte7=\"46\" "
                     "Byte8=\"47\" Mnemonic=\"LampCommand\"/>"
                     "<row Enable=\"Y\" COBID=\"0x18FEF1FE\" CAN_Type=\"2.0B (29 bits)\" Dim=\"4\" TimeOut=\"0\" "
                     "Byte1=\"48\" Byte2=\"49\" Byte3=\"50\" Byte4=\"51\" Byte5=\"\" Byte6=\"\" Byte7=\"\" "
                     "Byte8=\"\" Mnemonic=\"LampStatusExtended\"/>"
                     "</Receive_Frames><!--SW_VERSION = 1.000-->");
    }

    // Messages that cannot become rules are shown with the reason and
    // cannot be ticked; ticking more than fits disables OK.
    void chooserRefusals()
    {
        TestEnv env;
        const kt::DbcRead read = kt::readDbcFile(QStringLiteral(KT_FIXTURES "/dbc/limits.dbc"));
        QVERIFY(read.ok());
        kt::CanImportLimits limits;
        limits.start = 0;
        limits.positionCount = 132;
        // One empty row against two importable messages is what provokes the refusal below.
        limits.freeRows = 1;
        kt::DbcMessageChooser chooser(read.messages, limits);
        auto *list = chooser.findChild<QTreeWidget *>("ACG_Messages");
        QCOMPARE(list->topLevelItem(0)->text(kt::DbcMessageChooser::ColPositions),
                 QStringLiteral("Cannot be imported: length 0; a CAN frame carries 1 to 8 data bytes"));
        QVERIFY(!(list->topLevelItem(0)->flags() & Qt::ItemIsUserCheckable));
        // Ticking all passes over messages that cannot be imported but does not stop at the free
        // rows. Too many may be ticked; OK is what stays blocked.
        QTest::mouseClick(chooser.findChild<QPushButton *>("Btn_TickAll"), Qt::LeftButton);
        QCOMPARE(chooser.chosen().size(), size_t(2));
        QVERIFY(!chooser.findChild<QPushButton *>("Btn_OK")->isEnabled());
        QVERIFY(chooser.findChild<QLabel *>("L_Summary")
                    ->text()
                    .endsWith("2 messages chosen, more than the table's empty rows (1)"));
        // With this message unticked, one rule is left for one row and OK opens again. The
        // remaining message now begins at the start position, and as it takes a single position it
        // reads "0", not a range.
        list->topLevelItem(4)->setCheckState(kt::DbcMessageChooser::ColId, Qt::Unchecked);
        QVERIFY(chooser.findChild<QPushButton *>("Btn_OK")->isEnabled());
        QCOMPARE(list->topLevelItem(5)->text(kt::DbcMessageChooser::ColPositions), QStringLiteral("0"));
    }
};

QTEST_MAIN(TestTableExchangeWindow)
#include "test_table_exchange_window.moc"
