// The EDE import dialog and the BACnet access editor: check boxes and the
// read-only refusal, the address check on OK, the address column by BACnet
// type, hidden columns and page, loading, OK writing the file, row copy
// across pages, and the import of chosen objects into the free rows.
#include "sibling/BacnetAccessFile.h"
#include "sibling/gui/UBACnetAccess.h"
#include "sibling/gui/UImportEDEFile.h"

#include "app/UMarquelineFirmWare.h"
#include "app/Windows.h"
#include "common/TestEnv.h"
#include "core/gui/FileDialogs.h"
#include "editor/gui/RuleTableView.h"
#include "sibling/WindowProbe.h"
#include "sibling/gui/UDMXDefVal.h"
#include "sibling/gui/USetAccess.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <functional>

using namespace kt;
using namespace kt::test;
namespace rd = kt::bacnet_read;
namespace wr = kt::bacnet_write;

// One read rule: a binary input's status flags (one byte).
const QByteArray kDoorRule = "<BACnet_Master_Access><BACnet_Read>"
                             "<row IP_Address_Slave_ID=\"10.0.0.5\" Object_Type=\"Binary Input\" Instance=\"3\" "
                             "Property=\"Status Flags (111)\" NumByte=\"1\" PollTime=\"500\" MaxError=\"2\" "
                             "Mnemonic=\"Door\"/>"
                             "</BACnet_Read></BACnet_Master_Access>";

namespace
{

QString fixture(const QString &name)
{
    return QStringLiteral(KT_FIXTURES "/ede/") + name;
}

// Picks out only the entries of kind Error, in the order they were recorded. Warnings and
// questions are left out, so a test that expects one of those must look at the recorded entries or
// texts itself.
QStringList errors(const RecordingMessages &m)
{
    QStringList out;
    for (const auto &e : m.entries)
        if (e.kind == RecordingMessages::Entry::Error)
            out << e.text;
    return out;
}

// Runs `work` on the import dialog once it is shown by `start` (which runs
// the dialog modally), and makes sure the dialog ends even if `work` did not
// close it.
void withImportDialog(TFBACnetAccess &w, const std::function<void(TFImportEDEFile &)> &work,
                      const std::function<void()> &start)
{
    // The dialog belongs to the editor and exists before it is shown, so its address can be taken
    // here and handed to the timer.
    TFImportEDEFile *dlg = w.importDialog();
    // The work has to be queued before `start` is called: `start` does not return until the modal
    // dialog ends, so nothing placed after it could reach the open dialog. A zero timer fires as
    // soon as the dialog's own event loop runs. With the dialog as context object, the call is
    // dropped if the dialog is destroyed first.
    QTimer::singleShot(0, dlg, [dlg, work] {
        work(*dlg);
        if (dlg->isVisible())
            dlg->reject();
    });
    // A failed QCOMPARE inside `work` returns only from that lambda, not from the test. The reject
    // that follows it in the timer then closes the dialog, so this call comes back instead of
    // waiting forever.
    start();
}

RuleTableView *importView(const TFImportEDEFile &dlg)
{
    return gridView(&dlg, "ACG");
}

RuleGrid &importGrid(const TFImportEDEFile &dlg)
{
    return cellsOf(importView(dlg));
}

QLineEdit *addressEdit(const TFImportEDEFile &dlg)
{
    return named<QLineEdit>(&dlg, "E_ID_IP");
}

RuleTableView *readView(const QObject *w)
{
    return gridView(w, "ACG1");
}

RuleTableView *writeView(const QObject *w)
{
    return gridView(w, "ACG2");
}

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

// Sets the check state through the model's setData, the path a click on a check box takes, so
// refusals and the change to the object behind the row are exercised too. The result of setData is
// not passed on; callers look at the cell and at `vars()` to see whether the tick was taken. Row 1
// is the first object, row 0 the header.
void tick(TFImportEDEFile &dlg, int col, int row, bool on)
{
    RuleTableModel *m = importView(dlg)->ruleModel();
    m->setData(m->indexOf(col, row), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

} // namespace

// Every test builds its own TestEnv before any window. Locals are destroyed in reverse order, so
// the windows are gone before the environment that records their messages. Keep that order in new
// tests.
class TestBacnetWindows : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this slot after each test function and after each data row, also when the test
    // failed. File names still queued for the file dialog and windows still alive would otherwise
    // reach the next test.
    void cleanup()
    {
        clearNextFiles();
        destroyWindows();
    }

    // ---- import dialog -------------------------------------------------

    void importDialogShowsRetainedObjects()
    {
        kt::test::TestEnv env;
        TFImportEDEFile dlg;
        dlg.setSource(fixture(QStringLiteral("device_settable.csv")), 0);
        dlg.FormShow();
        // The tester stays attached to the model until the test ends, so it also checks the
        // signals sent when the second FormShow below replaces four objects with an empty list.
        QAbstractItemModelTester tester(importView(dlg)->ruleModel());
        QCOMPARE(dlg.vars().size(), size_t(4));
        const RuleGrid &g = importGrid(dlg);
        // Four objects plus the header row make 5.
        QCOMPARE(g.RowCount(), 5);
        // Row 1: the object with settable "y" starts with Write ticked.
        QCOMPARE(g.rowData(1), (QStringList{"Y", "Y", "Y", "Room Setpoint", "2", "1", "Setpoint", "Y"}));
        // The object in row 3 is not commandable, as the last cell shows, so Write starts as N
        // while Import and Read start ticked.
        QCOMPARE(g.rowData(3), (QStringList{"Y", "Y", "N", "Fan Stage", "14", "3", "Fan stage", "N"}));
        QCOMPARE(g.cell(0, 4), QStringLiteral("4"));
        QCOMPARE(g.cell(TFImportEDEFile::ColName, 0), S(1608));
        QCOMPARE(dlg.windowTitle(), S(1600));
        QCOMPARE(label(&dlg, "LID_IP")->text(), S(1615));

        // A later showing on a file without objects leaves one empty row.
        dlg.setSource(fixture(QStringLiteral("header_only.csv")), 0);
        dlg.FormShow();
        QVERIFY(dlg.vars().empty());
        // The header and one empty row. No object stands behind that row, so the tick below must
        // leave its cell empty instead of reaching for a first element that `vars()` does not
        // have.
        QCOMPARE(importGrid(dlg).RowCount(), 2);
        QCOMPARE(importGrid(dlg).rowData(1).join(QString()), QString());
        tick(dlg, TFImportEDEFile::ColImport, 1, true);
        QCOMPARE(importGrid(dlg).cell(TFImportEDEFile::ColImport, 1), QString());

        QVERIFY(env.messages.entries.empty()); // no header: an empty list, nothing said
    }

    // A file that cannot be read as an EDE file at all is said so; the list
    // stays empty.
    void unreadableFileIsReported_data()
    {
        // An empty file name marks the row whose file the test has to create itself, because it
        // needs the temporary home folder of the environment.
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        QTest::newRow("binary") << fixture(QStringLiteral("not_ede.bin")) << int(EDE_Status::NotText)
                                << "is not a text file";
        QTest::newRow("missing") << QStringLiteral("/nonexistent/none.csv") << int(EDE_Status::Missing)
                                 << "cannot be read";
        QTest::newRow("too large") << QString() << int(EDE_Status::TooLarge) << "larger than 16 MB";
    }
    void unreadableFileIsReported()
    {
        QFETCH(QString, file);
        QFETCH(int, status);
        QFETCH(QString, said);
        kt::test::TestEnv env;
        if (file.isEmpty()) {
            // A sparse file just over the limit.
            file = env.home.filePath(QStringLiteral("huge.csv"));
            // The file object lives only in this block, so it is closed before the dialog reads
            // the file. One byte over the limit is the smallest size that must be refused.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(kt::kEdeMaxFileBytes + 1));
        }
        TFImportEDEFile dlg;
        dlg.setSource(file, 0);
        dlg.FormShow();
        QCOMPARE(int(dlg.loadStatus()), status);
        QVERIFY(dlg.vars().empty());
        QCOMPARE(importGrid(dlg).RowCount(), 2);
        // One message, and of kind Warning: a file that cannot be read is not reported as an
        // Error, so `errors()` would return an empty list here.
        QCOMPARE(env.messages.entries.size(), size_t(1));
        QCOMPARE(env.messages.entries.back().kind, kt::RecordingMessages::Entry::Warning);
        QVERIFY2(env.messages.last().contains(said), qPrintable(env.messages.last()));
        // The message shows the path with the platform's own separators, so the expected path is
        // converted in the same way before it is searched for.
        QVERIFY(env.messages.last().contains(QDir::toNativeSeparators(file)));
    }

    void writeTickRefusedWhenNotCommandable()
    {
        kt::test::TestEnv env;
        TFImportEDEFile dlg;
        dlg.setSource(fixture(QStringLiteral("device_settable.csv")), 0);
        dlg.FormShow();
        tick(dlg, TFImportEDEFile::ColWrite, 3, true);
        // The refusal text is put together from two language slots with the row number between
        // them, here 3.
        QCOMPARE(errors(env.messages), QStringList{S(1613) + QStringLiteral("3") + S(1614)});
        QCOMPARE(importGrid(dlg).cell(TFImportEDEFile::ColWrite, 3), QStringLiteral("N"));
        // Row r of the grid belongs to element r - 1 of `vars()`, so row 3 is element 2. Cell and
        // object are both checked, because the import works from the objects while the user sees
        // the cells.
        QVERIFY(!dlg.vars()[2].write);

        // A commandable object takes the tick back and forth.
        tick(dlg, TFImportEDEFile::ColWrite, 1, false);
        QVERIFY(!dlg.vars()[0].write);
        tick(dlg, TFImportEDEFile::ColWrite, 1, true);
        QVERIFY(dlg.vars()[0].write);
        tick(dlg, TFImportEDEFile::ColRead, 2, false);
        QVERIFY(!dlg.vars()[1].read);
        // The Commandable column shows the file and cannot be changed.
        tick(dlg, TFImportEDEFile::ColCommandable, 2, true);
        QCOMPARE(importGrid(dlg).cell(TFImportEDEFile::ColCommandable, 2), QStringLiteral("N"));
        QVERIFY(!dlg.vars()[1].commandable);
        // Still the single message from the refused Write tick: the attempt on the Commandable
        // column is turned down without a word.
        QCOMPARE(env.messages.entries.size(), size_t(1));
    }

    void selectAndUnselectAll()
    {
        kt::test::TestEnv env;
        TFImportEDEFile dlg;
        dlg.setSource(fixture(QStringLiteral("standard.csv")), 0);
        dlg.FormShow();
        QTest::mouseClick(button(&dlg, "Btn_Unselect_All"), Qt::LeftButton);
        // Each button must change the cells and the objects together. Rows 1 to 4 stand for
        // elements 0 to 3.
        for (int r = 1; r <= 4; ++r) {
            QCOMPARE(importGrid(dlg).cell(TFImportEDEFile::ColImport, r), QStringLiteral("N"));
            QVERIFY(!dlg.vars()[size_t(r - 1)].import);
        }
        QTest::mouseClick(button(&dlg, "Btn_Select_All"), Qt::LeftButton);
        for (int r = 1; r <= 4; ++r) {
            QCOMPARE(importGrid(dlg).cell(TFImportEDEFile::ColImport, r), QStringLiteral("Y"));
            QVERIFY(dlg.vars()[size_t(r - 1)].import);
        }
        QCOMPARE(button(&dlg, "Btn_Select_All")->text(), QStringLiteral("Select All"));
    }

    // `slot` is the language slot of the expected error, or 0 when OK must accept the address. For
    // type 1 the pair 254 and 255 marks the upper end of the accepted range. For type 3 even an
    // empty address passes, so no check applies there.
    void addressCheckOnOk_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("slot");
        QTest::newRow("type 0, valid") << 0 << "192.168.10.20" << 0;
        QTest::newRow("type 0, last part 300") << 0 << "192.168.10.300" << 1616;
        QTest::newRow("type 0, empty") << 0 << "" << 1616;
        QTest::newRow("type 0, a slave id") << 0 << "12" << 1616;
        QTest::newRow("type 1, 0") << 1 << "0" << 0;
        QTest::newRow("type 1, 254") << 1 << "254" << 0;
        QTest::newRow("type 1, 255") << 1 << "255" << 1617;
        QTest::newRow("type 1, an ip address") << 1 << "192.168.10.20" << 1617;
        QTest::newRow("type 1, empty") << 1 << "" << 1617;
        QTest::newRow("type 3, anything") << 3 << "" << 0;
    }
    void addressCheckOnOk()
    {
        QFETCH(int, type);
        QFETCH(QString, address);
        QFETCH(int, slot);
        kt::test::TestEnv env;
        TFImportEDEFile dlg;
        dlg.setSource(fixture(QStringLiteral("standard.csv")), type);
        // Shown with show() and not exec(), so the test keeps control, can click OK itself and
        // then read the result.
        dlg.show();
        QVERIFY(dlg.isVisible());
        addressEdit(dlg)->setText(address);
        QTest::mouseClick(button(&dlg, "Btn_OK"), Qt::LeftButton);
        if (slot == 0) {
            QVERIFY(env.messages.entries.empty());
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
            QVERIFY(!dlg.isVisible());
        } else {
            QCOMPARE(errors(env.messages), QStringList{S(slot)});
            // After a refusal the dialog stays open, so the user can correct the address without
            // choosing the file again.
            QVERIFY(dlg.isVisible());
        }
    }

    // ---- both windows in the program ------------------------------------

    void madeWhenFirstNeededAndKeepTheirTextsOnLanguageChange()
    {
        kt::test::TestEnv env;
        // The language file holds new texts for two slots of each window: the title and one column
        // heading.
        QVERIFY(kt::test::TestEnv::writeFile(Language_Dir + QStringLiteral("/Test.lng"),
                                             "STR1400 =Accesso BACnet\nSTR1411 =Tipo Oggetto\n"
                                             "STR1600 =Importa file EDE\nSTR1608 =Nome\n"));
        // The windows must be created before the language is switched further down; otherwise they
        // could pick up the new texts from the start and the test would show nothing.
        createWindows(env.home.path());
        // Neither window exists before it is asked for; the editor brings its
        // import dialog, both children of the main window.
        QVERIFY(!kt::windows().main()->findChild<QDialog *>(QStringLiteral("FBACnetAccess")));
        QVERIFY(!kt::windows().main()->findChild<QDialog *>(QStringLiteral("FImportEDEFile")));
        TFBACnetAccess *editor = kt::windows().bacnetAccess();
        QCOMPARE(editor->objectName(), QStringLiteral("FBACnetAccess"));
        QCOMPARE(editor->parent(), kt::windows().main());
        // A second request returns the same object, so the editor is made once and then kept.
        QCOMPARE(kt::windows().bacnetAccess(), editor);
        QCOMPARE(editor->importDialog(), kt::windows().importEdeFile());
        QCOMPARE(kt::windows().importEdeFile()->objectName(), QStringLiteral("FImportEDEFile"));
        QCOMPARE(kt::windows().importEdeFile()->parent(), kt::windows().main());

        // The two windows are not among those Change_Language renews: they
        // keep the texts they were given when created.
        Language_Name = QStringLiteral("Test");
        Select_Language();
        kt::windows().main()->Change_Language();
        // Shows that the language file really was loaded. Without this check, the unchanged titles
        // below could just as well come from a switch that failed.
        QCOMPARE(S(1400), QStringLiteral("Accesso BACnet"));
        QCOMPARE(kt::windows().bacnetAccess()->windowTitle(), QStringLiteral("Set BACnet Access"));
        QCOMPARE(readGrid(kt::windows().bacnetAccess()).cell(rd::ObjectType, 0), QStringLiteral("Object Type"));
        QCOMPARE(kt::windows().importEdeFile()->windowTitle(), QStringLiteral("Import BACnet EDE File"));
        QCOMPARE(importGrid(*kt::windows().importEdeFile()).cell(TFImportEDEFile::ColName, 0), QStringLiteral("Name"));
    }

    // ---- access editor -------------------------------------------------

    void addressColumnFollowsBacnetType_data()
    {
        // The rows differ in what the second showing finds. With no file, the type of the earlier
        // showing stays and nothing is said. With a file that lacks BACnet_Type, the type falls
        // back to 0 and the text of slot 1457 is given.
        QTest::addColumn<QByteArray>("parGen"); // empty: no file
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("no ParGen.xml") << QByteArray() << 0 << "IP Address" << false << QStringList();
        QTest::newRow("type missing") << QByteArray("<Par_Gen><MTCPs_IP1>1</MTCPs_IP1></Par_Gen>") << 0 << "IP Address"
                                      << false << QStringList{S(1457)};
        QTest::newRow("type 1") << QByteArray("<Par_Gen><BACnet_Type>1</BACnet_Type></Par_Gen>") << 1 << "Slave ID"
                                << false << QStringList();
        QTest::newRow("type 2") << QByteArray("<Par_Gen><BACnet_Type>2</BACnet_Type></Par_Gen>") << 2 << "IP Address"
                                << true << QStringList();
    }
    void addressColumnFollowsBacnetType()
    {
        QFETCH(QByteArray, parGen);
        QFETCH(int, type);
        QFETCH(QString, title);
        QFETCH(bool, hidden);
        kt::test::TestEnv env;
        const QString dir = env.openProject();
        TFBACnetAccess w;
        // A showing with BACnet type 3; only a ParGen.xml changes it later.
        QVERIFY(kt::test::TestEnv::writeFile(ParGen_File, "<Par_Gen><BACnet_Type>3</BACnet_Type></Par_Gen>"));
        // The first showing sets the type to 3, a value no data row expects from its file. If the
        // second showing failed to read the new file, 3 would remain and the comparison would
        // fail.
        QVERIFY(w.FormShow());
        QCOMPARE(w.bacnetType(), 3);
        QVERIFY(QFile::remove(ParGen_File));
        if (!parGen.isEmpty())
            QVERIFY(kt::test::TestEnv::writeFile(ParGen_File, parGen));
        QVERIFY(w.FormShow());
        // The messages of both showings are collected in one list, so this also proves that the
        // first one was silent.
        QTEST(env.messages.texts(), "messages");
        // Without a file the editor keeps 3. With one, it takes the type of the file, or 0 where
        // the element is missing.
        QCOMPARE(w.bacnetType(), parGen.isEmpty() ? 3 : type);
        if (parGen.isEmpty())
            return;
        QCOMPARE(readGrid(&w).cell(rd::Address, 0), title);
        QCOMPARE(writeGrid(&w).cell(wr::Address, 0), title);
        // Grid columns count the row number as column 0, while view and model columns start after
        // it. Grid column c is therefore view column c - 1, here and in the header lookup below.
        QCOMPARE(readView(&w)->isColumnHidden(rd::Address - 1), hidden);
        QCOMPARE(writeView(&w)->isColumnHidden(wr::Address - 1), hidden);
        QCOMPARE(readView(&w)->ruleModel()->headerData(rd::Address - 1, Qt::Horizontal).toString(), title);
        Q_UNUSED(dir);
    }

    void layoutAtCreation()
    {
        kt::test::TestEnv env;
        TFBACnetAccess w;
        // 512 rule rows and the header make 513. The column counts include the row number column:
        // 18 is 17 rule columns plus one, and 22 is 21 plus one.
        QCOMPARE(readGrid(&w).RowCount(), 513);
        QCOMPARE(readGrid(&w).FullColCount(), 18);
        QCOMPARE(writeGrid(&w).FullColCount(), 22);
        // At creation the tab of the write page is hidden, although its grid is already set up and
        // can be filled.
        QVERIFY(!pages(&w)->isTabVisible(1));
        QVERIFY(pages(&w)->isTabVisible(0));
        // Starts at 1 because grid column 0, the row number, has no column of its own in the view.
        for (int c = 1; c < 18; ++c) {
            const bool hidden = c == rd::StartBit || c == rd::Swap || c == rd::Convertion;
            QCOMPARE(readView(&w)->isColumnHidden(c - 1), hidden);
        }
        QCOMPARE(readGrid(&w).cell(rd::Mnemonic, 0), S(1419));
        QCOMPARE(writeGrid(&w).cell(wr::DataType, 0), S(1424));
        QCOMPARE(button(&w, "Btn_Import_CSV")->text(), S(1459));
        QCOMPARE(button(&w, "Btn_CopyRow")->text(), QStringLiteral("Copy Row"));
        QCOMPARE(w.windowTitle(), S(1400));
    }

    void loadShowsDefaultsAndOkWritesFile()
    {
        kt::test::TestEnv env;
        env.openProject();
        QVERIFY(kt::test::TestEnv::writeFile(BACnet_Master_Access_File, kDoorRule));
        TFBACnetAccess w;
        w.show();
        QVERIFY(w.isVisible());
        // The file gives neither Enable nor ConvertFrom for this rule, so Y and None are defaults
        // filled in while loading.
        QCOMPARE(readGrid(&w).cell(rd::Enable, 1), QStringLiteral("Y"));
        QCOMPARE(readGrid(&w).cell(rd::Convertion, 1), QStringLiteral("None"));
        // Unused rows are enabled as well, so Enable does not tell whether a row holds a rule; the
        // empty address below shows that this one is free.
        QCOMPARE(readGrid(&w).cell(rd::Enable, 2), QStringLiteral("Y"));
        QCOMPARE(readGrid(&w).cell(rd::Address, 2), QString());
        QCOMPARE(readGrid(&w).cell(0, 512), QStringLiteral("512"));

        QTest::mouseClick(button(&w, "Btn_OK"), Qt::LeftButton);
        QVERIFY(env.messages.entries.empty());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // The file is compared byte by byte, so the order of attributes counts. Only the one rule
        // is written, not the 511 free rows. Attributes missing from the loaded file now appear
        // with their defaults, and a section without rules becomes an empty element.
        const QByteArray expected =
            "<BACnet_Master_Access><BACnet_Read>"
            "<row Enable=\"Y\" IP_Address_Slave_ID=\"10.0.0.5\" Object_Type=\"Binary Input\" Instance=\"3\" "
            "Property=\"Status Flags (111)\" NumByte=\"1\" Enable_Destination=\"N\" Destination_Network=\"\" "
            "Destination_Length=\"\" Destination_Address=\"\" PollTime=\"500\" MaxError=\"2\" Position=\"\" "
            "StartBit=\"\" Swap=\"N\" ConvertFrom=\"None\" Mnemonic=\"Door\"/>"
            "</BACnet_Read><BACnet_Write/></BACnet_Master_Access><!--SW_VERSION = 1.000-->";
        QCOMPARE(kt::test::TestEnv::readFile(BACnet_Master_Access_File), expected);
    }

    // The NByte cells hint their property's byte count, and a problem's mark
    // shows its own tip in the read table: no tool tip is swallowed there.
    void readTableTips()
    {
        kt::test::TestEnv env;
        env.openProject();
        QVERIFY(kt::test::TestEnv::writeFile(BACnet_Master_Access_File, kDoorRule));
        TFBACnetAccess w;
        w.show();
        // The cell position and the tool tip used below need a window that is really on screen,
        // not just one marked visible.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        kt::RuleTableView *v = w.view(0);
        kt::RuleTableModel *m = v->ruleModel();
        // Status Flags take one byte, so the hint is 1. Row 2 has no property, and its cell must
        // give no tip at all, not an empty one.
        QCOMPARE(m->indexOf(rd::NByte, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("1"));
        QVERIFY(!m->indexOf(rd::NByte, 2).data(Qt::ToolTipRole).isValid());

        m->setProblemMarks({kt::TableProblem{0, 1, rd::PollTime, QStringLiteral("Poll time too short")},
                            kt::TableProblem{0, 1, rd::NByte, QStringLiteral("NByte too large")}});
        // Both tips share the cell: the text of the problem comes first, the byte count on the
        // next line.
        QCOMPARE(m->indexOf(rd::NByte, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("NByte too large\n1"));
        const QRect cell = v->visualRect(m->indexOf(rd::PollTime, 1));
        QVERIFY(cell.isValid());
        // An item view handles tool tips in its viewport, so the event carries viewport
        // coordinates and is sent to the viewport. Sending it directly avoids waiting for the
        // mouse to rest over the cell.
        QHelpEvent help(QEvent::ToolTip, cell.center(), v->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(v->viewport(), &help);
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("Poll time too short"));
        // The tool tip is shared by the whole application, so it is taken away before the next
        // test runs.
        QToolTip::hideText();
    }

    // More rules than the table holds: the first 512 are loaded, the user is
    // warned that OK keeps only those, and the editor stays open.
    void tooManyRulesLoadTheFirst()
    {
        kt::test::TestEnv env;
        env.openProject();
        QByteArray bytes = "<BACnet_Master_Access><BACnet_Read>";
        // 513 rules are one more than the table holds. Each rule carries its own number as
        // Instance, so the last row shows which rules were kept.
        for (int i = 1; i <= 513; ++i)
            bytes += "<row Instance=\"" + QByteArray::number(i) + "\"/>";
        bytes += "</BACnet_Read><BACnet_Write><row Instance=\"77\"/></BACnet_Write></BACnet_Master_Access>";
        QVERIFY(kt::test::TestEnv::writeFile(BACnet_Master_Access_File, bytes));
        TFBACnetAccess w;
        w.show();
        QCOMPARE(env.messages.entries.size(), size_t(1));
        QCOMPARE(env.messages.entries.back().kind, kt::RecordingMessages::Entry::Warning);
        QVERIFY2(env.messages.last().contains(QStringLiteral("BACnet_Read holds more than 512")),
                 qPrintable(env.messages.last()));
        // The write section has a single rule and fits, so the warning must name only the section
        // that was cut.
        QVERIFY(!env.messages.last().contains(QStringLiteral("BACnet_Write")));
        // An editor that could not load its file closes itself a little after it is shown. The
        // event loop must run for a moment here, or such a close would still be pending and the
        // window would look open.
        QTest::qWait(20);
        QVERIFY(w.isVisible());
        // Row 512 holds rule 512, so it is rule 513 that was dropped.
        QCOMPARE(readGrid(&w).cell(rd::Instance, 512), QStringLiteral("512"));
        QCOMPARE(writeGrid(&w).cell(wr::Instance, 1), QStringLiteral("77"));
        // Loading alone must not shorten the file. The rule left out is still there until the user
        // presses OK.
        QCOMPARE(kt::test::TestEnv::readFile(BACnet_Master_Access_File), bytes);
    }

    void okRefusedOnFirstError()
    {
        kt::test::TestEnv env;
        env.openProject();
        TFBACnetAccess w;
        w.show();
        // 65536 in Max Error is the value that gets refused; the other cells hold valid entries.
        // The expected error names row 1.
        readGrid(&w).setRowData(
            1, {"Y", "10.0.0.5", "Analog Input", "1", "Present Value (85)", "4", "N", "", "", "", "1000", "65536"});
        QTest::mouseClick(button(&w, "Btn_OK"), Qt::LeftButton);
        QCOMPARE(errors(env.messages), QStringList{S(1437) + QStringLiteral("1") + S(1445)});
        QVERIFY(w.isVisible());
        QVERIFY(!QFileInfo::exists(BACnet_Master_Access_File));
        // Cancel writes nothing either.
        readGrid(&w).setCell(rd::MaxErr, 1, QStringLiteral("0"));
        // The answer has to be queued before the click, because the question about unsaved changes
        // is asked while the click is handled. Max Error is 0 again by now, so it is the choice to
        // discard, not a refused value, that keeps the file from being written.
        env.messages.saveAnswers = {kt::SaveChoice::Discard};
        QTest::mouseClick(button(&w, "Btn_Cancel"), Qt::LeftButton);
        QVERIFY(!w.isVisible());
        QVERIFY(!QFileInfo::exists(BACnet_Master_Access_File));
    }

    void unreadableFileIsKept()
    {
        kt::test::TestEnv env;
        env.openProject();
        // The elements are never closed, so this is not well-formed XML and nothing can be loaded
        // from it.
        const QByteArray bad("<BACnet_Master_Access><BACnet_Read>");
        QVERIFY(kt::test::TestEnv::writeFile(BACnet_Master_Access_File, bad));
        TFBACnetAccess w;
        QVERIFY(!w.FormShow());
        QCOMPARE(errors(env.messages).size(), 1);
        QVERIFY(errors(env.messages).first().contains(QStringLiteral("BACnet_Master_Access.xml")));
        // Shown modally, it closes by itself and leaves the file alone.
        w.show();
        // The window closes from the event loop after show() has returned, so the test waits for
        // it instead of checking at once.
        QTRY_VERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
        // If the editor stayed open with empty tables, OK could replace the damaged file and the
        // user would lose whatever could still be recovered from it.
        QCOMPARE(kt::test::TestEnv::readFile(BACnet_Master_Access_File), bad);
    }

    void copyPasteCarriesHiddenColumns()
    {
        kt::test::TestEnv env;
        env.openProject();
        TFBACnetAccess w;
        w.show();
        // All 17 columns have a value, including the three hidden ones: start bit 6, swap Y and
        // the conversion Float to Int. A copy that took only visible columns would lose these.
        const QStringList rule{"N", "10.0.0.9",     "Accumulator", "8",   "Scale (187)", "1",        "Y",
                               "7", "M2",           "1,2",         "250", "3",           "Device 5", "6",
                               "Y", "Float to Int", "Meter"};
        readGrid(&w).setRowData(2, rule);
        setCurrentCell(readView(&w), 3, 2);
        QTest::mouseClick(button(&w, "Btn_CopyRow"), Qt::LeftButton);
        QVERIFY(w.rowCopied(0));
        QVERIFY(!w.rowCopied(1));
        // The copied row lies in one shared clipboard, while each page has its own flag saying
        // whether a row was copied there.
        QCOMPARE(RowClipboard, rule);
        // The current column differs from the one used for copying, 1 instead of 3: only the row
        // counts, and the paste fills it from the first column.
        setCurrentCell(readView(&w), 1, 4);
        QTest::mouseClick(button(&w, "Btn_PasteRow"), Qt::LeftButton);
        QCOMPARE(readGrid(&w).rowData(4), rule);

        // The write page has its own flag: a row copied from the read page
        // cannot be pasted there.
        pages(&w)->setCurrentWidget(named<QWidget>(&w, "TS_BACnet_Write"));
        QCOMPARE(pages(&w)->currentIndex(), 1);
        setCurrentCell(writeView(&w), 1, 1);
        QTest::mouseClick(button(&w, "Btn_PasteRow"), Qt::LeftButton);
        // The clipboard still holds the read rule at this point, but its columns do not match the
        // write table, which has 21 instead of 17.
        QCOMPARE(errors(env.messages), QStringList{S(902)});
        QCOMPARE(writeGrid(&w).cell(wr::Address, 1), QString());

        // Insert on the write page opens an enabled empty row there.
        writeGrid(&w).setRowData(1, {"N", "1.1.1.1"});
        // The new row takes the place of the current one and pushes it down, so the former row 1
        // is found in row 2.
        QTest::mouseClick(button(&w, "Btn_InsRow"), Qt::LeftButton);
        QCOMPARE(writeGrid(&w).cell(wr::Enable, 1), QStringLiteral("Y"));
        QCOMPARE(writeGrid(&w).cell(wr::Address, 2), QStringLiteral("1.1.1.1"));

        // Delete asks with the row number; Yes removes it.
        pages(&w)->setCurrentWidget(named<QWidget>(&w, "TS_BACnet_Read"));
        setCurrentCell(readView(&w), 3, 2);
        // The question is asked during the click, so its answer must be waiting beforehand.
        env.messages.answers.push_back(true);
        QTest::mouseClick(button(&w, "Btn_DelRow"), Qt::LeftButton);
        QCOMPARE(env.messages.entries.back().text, S(1436) + QStringLiteral("2"));
        // Row 2 was deleted, so the copy pasted into row 4 is now in row 3.
        QCOMPARE(readGrid(&w).rowData(3), rule); // row 4 moved up
    }

    void objectTypeTakesTypedNumber()
    {
        kt::test::TestEnv env;
        env.openProject();
        TFBACnetAccess w;
        w.show();
        // Opens the editor of a cell in row 1 and finds its combo box by name among the children
        // of the viewport. A closed editor still waiting for deletion could be found in its place,
        // which is why the test flushes deferred deletions between two calls.
        auto editCell = [&](int col) -> QComboBox * {
            const QModelIndex idx = readView(&w)->ruleModel()->indexOf(col, 1);
            readView(&w)->setCurrentIndex(idx);
            readView(&w)->edit(idx);
            return readView(&w)->viewport()->findChild<QComboBox *>(QStringLiteral("CellCombo"));
        };
        // A proprietary object type is typed beside the list of names.
        QComboBox *combo = editCell(rd::ObjectType);
        QVERIFY(combo);
        QVERIFY(combo->isEditable());
        QCOMPARE(combo->count(), 15);
        combo->setEditText(QStringLiteral("600"));
        readView(&w)->commitEditing();
        QCOMPARE(readGrid(&w).cell(rd::ObjectType, 1), QStringLiteral("600"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the closed editor goes
        // D Len takes only an item of its list, whatever the letter case.
        combo = editCell(rd::DLen);
        QVERIFY(combo);
        QCOMPARE(combo->itemText(combo->count() - 1), QStringLiteral("M8"));
        combo->setEditText(QStringLiteral("m8"));
        readView(&w)->commitEditing();
        // The cell takes the spelling of the list item, M8, and not the m8 that was typed.
        QCOMPARE(readGrid(&w).cell(rd::DLen, 1), QStringLiteral("M8"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        combo = editCell(rd::DLen);
        QVERIFY(combo);
        combo->setEditText(QStringLiteral("600"));
        readView(&w)->commitEditing();
        // 600 was accepted as an object type but is no item of this list, so the cell keeps its
        // earlier value.
        QCOMPARE(readGrid(&w).cell(rd::DLen, 1), QStringLiteral("M8"));
    }

    void importFillsFreeRowsWithRunningPositions()
    {
        kt::test::TestEnv env;
        env.openProject();
        // Type 1 makes the address a slave id, so the plain number 12 entered below is accepted as
        // an address.
        QVERIFY(kt::test::TestEnv::writeFile(ParGen_File, "<Par_Gen><BACnet_Type>1</BACnet_Type></Par_Gen>"));
        TFBACnetAccess w;
        w.show();
        QAbstractItemModelTester tester(readView(&w)->ruleModel());
        QCOMPARE(w.bacnetType(), 1);
        // Rows 1 and 2 in use; an earlier import used positions up to 4.
        readGrid(&w).setRowData(
            1, {"Y", "7", "Analog Input", "1", "Present Value (85)", "4", "N", "", "", "", "1000", "0", "0"});
        readGrid(&w).setRowData(
            2, {"Y", "7", "Binary Input", "2", "Present Value (85)", "1", "N", "", "", "", "1000", "0", "Device 3"});

        EDE_Import_Dir = env.home.path();
        setNextFile(fixture(QStringLiteral("standard.csv")));
        withImportDialog(
            w,
            [](TFImportEDEFile &dlg) {
                // The editor hands its own BACnet type to the dialog, which decides how the
                // address is checked.
                QCOMPARE(dlg.bacnetType(), 1);
                addressEdit(dlg)->setText(QStringLiteral("12"));
                // Only Pump Speed and Mode, both commandable.
                button(&dlg, "Btn_Unselect_All")->click();
                // Rows 2 and 4 of the dialog are Pump Speed and Mode. They must land in
                // neighbouring free rows, without a gap for the objects not ticked.
                tick(dlg, TFImportEDEFile::ColImport, 2, true);
                tick(dlg, TFImportEDEFile::ColImport, 4, true);
                button(&dlg, "Btn_OK")->click();
            },
            [&] { button(&w, "Btn_Import_CSV")->click(); });

        QVERIFY(env.messages.entries.empty());
        QCOMPARE(lastFileDialog().dir, env.home.path());
        QCOMPARE(lastFileDialog().filter, QStringLiteral("BACnet EDE File (*.csv)"));
        QCOMPARE(EDE_Import_Dir, QStringLiteral(KT_FIXTURES "/ede"));
        // The rule in row 1 starts at position 0 and has 4 bytes, so the next free position is 4.
        // The entry "Device 3" in row 2 does not move it further. The mnemonic joins name and
        // description of the object.
        QCOMPARE(readGrid(&w).rowData(3),
                 (QStringList{"Y", "12", "Analog Output", "7", "Present Value (85)", "4", "N", "", "", "", "1000", "0",
                              "4", "0", "N", "", "Pump Speed - Pump speed setpoint"}));
        QCOMPARE(readGrid(&w).cell(rd::ObjectType, 4), QStringLiteral("Multi-State Value"));
        // The rule before it starts at 4 and takes 4 bytes, which gives 8.
        QCOMPARE(readGrid(&w).cell(rd::Position, 4), QStringLiteral("8"));
        QCOMPARE(readGrid(&w).cell(rd::Address, 5), QString());
        // Commandable objects with Write ticked go into the write table as well. It counts for
        // itself: its first free row is 1 and its positions begin at 0, so the second rule stands
        // at 4.
        QCOMPARE(writeGrid(&w).rowData(1), (QStringList{"Y",    "12", "Analog Output",
                                                        "Real", "7",  "Present Value (85)",
                                                        "0",    "4",  "N",
                                                        "",     "",   "",
                                                        "N",    "N",  "1000",
                                                        "0",    "0",  "0",
                                                        "N",    "",   "Pump Speed - Pump speed setpoint"}));
        QCOMPARE(writeGrid(&w).cell(wr::DataType, 2), QStringLiteral("Unsigned Int"));
        QCOMPARE(writeGrid(&w).cell(wr::Position, 2), QStringLiteral("4"));
        QVERIFY(w.Controllo_dati());

        // The next open dialog starts in the folder of that file; a cancelled
        // choice changes nothing.
        setNextFile(QString());
        // Clicked without `withImportDialog`, since a cancelled file choice must not open the
        // import dialog.
        button(&w, "Btn_Import_CSV")->click();
        QCOMPARE(lastFileDialog().dir, QStringLiteral(KT_FIXTURES "/ede"));
        QCOMPARE(EDE_Import_Dir, QStringLiteral(KT_FIXTURES "/ede"));
        QCOMPARE(readGrid(&w).cell(rd::Address, 5), QString());
    }

    void importIntoNearlyFullTableWarns()
    {
        kt::test::TestEnv env;
        env.openProject();
        TFBACnetAccess w;
        w.show();
        // An address alone is enough to make a row count as used, which leaves rows 511 and 512
        // free.
        for (int r = 1; r <= 510; ++r)
            readGrid(&w).setCell(rd::Address, r, QStringLiteral("10.0.0.1"));
        setNextFile(fixture(QStringLiteral("standard.csv")));
        withImportDialog(
            w,
            [](TFImportEDEFile &dlg) {
                addressEdit(dlg)->setText(QStringLiteral("10.0.0.2"));
                button(&dlg, "Btn_OK")->click();
            },
            [&] { button(&w, "Btn_Import_CSV")->click(); });
        // Four objects read, two rows free: two objects are left out.
        QCOMPARE(env.messages.texts(), QStringList{S(1492) + QStringLiteral("2")});
        QCOMPARE(env.messages.entries.front().kind, RecordingMessages::Entry::Warning);
        QCOMPARE(readGrid(&w).cell(rd::Mnemonic, 511), QStringLiteral("Flow Temp - Flow temperature"));
        QCOMPARE(readGrid(&w).cell(rd::Mnemonic, 512), QStringLiteral("Pump Speed - Pump speed setpoint"));
        QCOMPARE(readGrid(&w).cell(rd::Address, 510), QStringLiteral("10.0.0.1"));
        // The write table had room for both commandable objects.
        QCOMPARE(writeGrid(&w).cell(wr::Mnemonic, 2), QStringLiteral("Mode - Operating mode"));
    }

    void cancelledImportChangesNothing()
    {
        kt::test::TestEnv env;
        env.openProject();
        TFBACnetAccess w;
        w.show();
        setNextFile(fixture(QStringLiteral("standard.csv")));
        withImportDialog(
            w, [](TFImportEDEFile &dlg) { button(&dlg, "Btn_Cancel")->click(); },
            [&] { button(&w, "Btn_Import_CSV")->click(); });
        QCOMPARE(readGrid(&w).cell(rd::Address, 1), QString());
        QCOMPARE(writeGrid(&w).cell(wr::Address, 1), QString());
        // A chosen file that does not exist opens nothing, but its folder is
        // remembered.
        setNextFile(env.home.filePath(QStringLiteral("gone/none.csv")));
        // No import dialog opens for a missing file, so the click returns by itself and needs no
        // helper to close one.
        button(&w, "Btn_Import_CSV")->click();
        QCOMPARE(EDE_Import_Dir, env.home.filePath(QStringLiteral("gone")));
        QCOMPARE(readGrid(&w).cell(rd::Address, 1), QString());
    }
};

// Makes a main function with a QApplication, which the widgets need. The moc file is included
// below because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestBacnetWindows)
#include "test_bacnet_windows.moc"
