// New and open configuration dialogs: the refusals of a new name (unsafe
// names included), the Enter key, the listing of the project folders with
// hidden folders and files left out, the preselection, and the wiring into
// the main window's first step.
#include "app/UMarquelineFirmWare.h"
#include "app/UNew_Project.h"
#include "app/UOpenConf.h"
#include "app/Windows.h"
#include "common/Controls.h"
#include "common/TestEnv.h"
#include "core/ProjectStore.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <dirent.h>

using kt::test::ctl;
using kt::test::TestEnv;

namespace
{

// Names in the folder as the operating system lists them, read without Qt.
QStringList rawEntries(const QString &dir)
{
    // The entries come in readdir order, unsorted, and "." and ".." are among them, so callers
    // compare whole lists or differences in size, or filter leading dots themselves. A folder that
    // cannot be opened gives an empty list.
    QStringList out;
    if (DIR *d = ::opendir(QFile::encodeName(dir).constData())) {
        while (const dirent *e = ::readdir(d))
            out << QFile::decodeName(e->d_name);
        ::closedir(d);
    }
    return out;
}

// Sorted by name and one level deep, hidden entries included. A folder made inside PROJECTS does
// not show up here, while one that lands beside PROJECTS does, which is how an escape by
// "../Escaped" would be noticed.
QStringList homeEntries(const QString &home)
{
    QStringList l = QDir(home).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    return l;
}

} // namespace

// The tests reach the controls by object name through ctl and read the outcome from the globals
// Project_Name, Project_Dir and ParGen_File and from the disk. A local TestEnv comes first in each
// test, before a dialog or a path global is used.
class TestProjectDialogs : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after every test function and every data row, also when a check failed
    // and the function returned early. The test's own TestEnv is already destroyed by then.
    void cleanup() { kt::destroyWindows(); }

    // A slot of 0 expects the project to be created; another value is the number of the text
    // expected in the single error message. 107 goes with an empty name, 106 with a folder that
    // exists and 105 with the other refusals.
    void newNameRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("already"); // "dir" or "file" of that name in PROJECTS beforehand
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<int>("slot"); // 0: created
        QTest::newRow("plain name") << "Plant A"
                                    << "" << false << 0;
        QTest::newRow("plain name by Enter") << "Plant B"
                                             << "" << true << 0;
        // Two blanks on either side must survive: the created row compares the name with
        // Project_Name and with the raw folder listing, so trimming anywhere on the way would fail
        // it.
        QTest::newRow("blanks kept as typed") << "  Hall 3  "
                                              << "" << false << 0;
        QTest::newRow("accents") << QString::fromUtf8("Città Ölwerk Gießerei") << "" << true << 0;
        QTest::newRow("other scripts") << QString::fromUtf8("Станция 東京") << "" << false << 0;
        QTest::newRow("empty") << ""
                               << "" << false << 107;
        QTest::newRow("empty by Enter") << ""
                                        << "" << true << 107;
        QTest::newRow("folder exists") << "Taken"
                                       << "dir" << false << 106;
        QTest::newRow("folder exists by Enter") << "Taken"
                                                << "dir" << true << 106;
        // A plain file in the way is reported with 105. The "directory already exists" text of 106
        // is kept for a real folder.
        QTest::newRow("file of that name") << "Busy"
                                           << "file" << false << 105;
        QTest::newRow("dot") << "."
                             << "" << false << 105;
        QTest::newRow("dot dot") << ".."
                                 << "" << true << 105;
        QTest::newRow("parent then name") << "../Escaped"
                                          << "" << false << 105;
        QTest::newRow("slash inside") << "a/b"
                                      << "" << false << 105;
        // The stem "Taken" is made beforehand, so creating this name would put a folder inside an
        // existing project. The expected refusal is 105, not 106, although the first part of the
        // path exists.
        QTest::newRow("existing subfolder path") << "Taken/bin"
                                                 << "dir" << false << 105;
        // On the POSIX systems this test builds for, a backslash is an ordinary file name
        // character and mkdir would accept it. The refusal therefore has to come from the dialog's
        // own check; the same holds for the drive prefixes below.
        QTest::newRow("backslash inside") << "a\\b"
                                          << "" << false << 105;
        QTest::newRow("backslash parent") << "..\\Escaped"
                                          << "" << false << 105;
        QTest::newRow("absolute") << "/tmp/kt-abs"
                                  << "" << false << 105;
        QTest::newRow("drive prefix") << "C:Plant"
                                      << "" << false << 105;
        QTest::newRow("drive root") << "d:\\"
                                    << "" << false << 105;
        // A C string ends at the NUL, so a system call given this name would see just "Pla" and
        // make a folder other than the one typed. The row expects a refusal instead.
        QTest::newRow("NUL character") << QStringLiteral("Pla") + QChar(0) + QStringLiteral("nt") << "" << false << 105;
        // Common Linux file systems take at most 255 bytes for one name. With 300 characters the
        // name holds no forbidden character, yet the outcome must still be an error message and
        // not a half-made project.
        QTest::newRow("too long for the file system") << QString(300, u'x') << "" << false << 105;
    }
    void newNameRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, already);
        QFETCH(bool, byEnter);
        QFETCH(int, slot);
        TestEnv env;
        // The part before the first slash: "Taken/bin" gives "Taken", and a name without a slash
        // gives itself. It is used for the "dir" preparation, so that a path row gets its parent
        // folder but not the folder inside it.
        const QString stem = name.section(u'/', 0, 0);
        if (already == u"dir")
            QVERIFY(QDir().mkpath(Projects_Dir + u'/' + stem));
        else if (already == u"file")
            QVERIFY(TestEnv::writeFile(Projects_Dir + u'/' + name, "x"));
        // Both snapshots are taken after the preparation and before the dialog exists, so a
        // difference later on is the dialog's doing and not that of the row's own setup.
        const QStringList projectsBefore = rawEntries(Projects_Dir);
        const QStringList homeBefore = homeEntries(env.home.path());

        TFNew_Project w;
        // FormShow is called directly and the dialog stays off screen. The name is typed
        // afterwards because a showing empties the field, as newDialogLook checks.
        w.FormShow();
        // Gives the result a known start value, so that Accepted further down can come from
        // nothing but the confirmation.
        w.setResult(QDialog::Rejected);
        ctl<QLineEdit>(&w, "E_New_Proj")->setText(name);
        if (byEnter)
            QTest::keyClick(ctl<QLineEdit>(&w, "E_New_Proj"), Qt::Key_Return);
        else
            QTest::mouseClick(ctl<QPushButton>(&w, "Btn_OK"), Qt::LeftButton);

        // Checked for created and refused names alike: whatever the name, nothing may appear or
        // vanish beside PROJECTS. For the absolute row the next line looks at the one place
        // outside the home folder that could be hit.
        QCOMPARE(homeEntries(env.home.path()), homeBefore);
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/kt-abs")));
        if (slot == 0) {
            QVERIFY(env.messages.entries.empty());
            QCOMPARE(w.result(), int(QDialog::Accepted));
            QCOMPARE(Project_Name, name);
            QCOMPARE(Project_Dir, Projects_Dir + u'/' + name);
            QVERIFY(QFileInfo(Project_Dir + QStringLiteral("/bin")).isDir());
            QVERIFY(QDir(Project_Dir + QStringLiteral("/bin")).isEmpty());
            // Hidden entries count too, so "bin" must be the sole content of the new folder. It
            // follows that ParGen.xml does not exist yet: the dialog sets its path in ParGen_File
            // without writing the file.
            QCOMPARE(QDir(Project_Dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList{QStringLiteral("bin")});
            QCOMPARE(ParGen_File, Project_Dir + QStringLiteral("/ParGen.xml"));
            // One more entry than before rules out a second folder made on the side, and the raw
            // listing shows the name as stored on disk, blanks and accents included.
            QCOMPARE(rawEntries(Projects_Dir).size(), projectsBefore.size() + 1);
            QVERIFY(rawEntries(Projects_Dir).contains(name));
        } else {
            // A refusal means exactly one message, of kind Error, and no trace elsewhere: the
            // dialog is not accepted, the project globals stay empty and PROJECTS lists the same
            // entries in the same order.
            QCOMPARE(env.messages.entries.size(), size_t(1));
            QCOMPARE(env.messages.entries.front().kind, kt::RecordingMessages::Entry::Error);
            QCOMPARE(env.messages.last(), S(slot));
            QCOMPARE(w.result(), int(QDialog::Rejected));
            QVERIFY(Project_Dir.isEmpty());
            QVERIFY(Project_Name.isEmpty());
            QCOMPARE(rawEntries(Projects_Dir), projectsBefore);
        }
    }

    void refusalTextsAreDistinctSlots()
    {
        TestEnv env;
        // Slots 105 and 107 differ by one capital letter, "project" against "Project". The exact
        // texts are pinned here so that a row of newNameRefusals expecting one of them cannot pass
        // with the other.
        QCOMPARE(S(105), QStringLiteral("Error! Name project is not valid"));
        QCOMPARE(S(106), QStringLiteral("Error! Name project is not valid because directory already exists"));
        QCOMPARE(S(107), QStringLiteral("Error! Name Project is not valid"));
    }

    void newDialogLook()
    {
        TestEnv env;
        TFNew_Project w;
        QCOMPARE(w.size(), QSize(331, 162));
        // Equal minimum and maximum sizes make the dialog fixed in size; openDialogLook checks the
        // opposite for the open dialog.
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QCOMPARE(w.windowTitle(), QStringLiteral("Create New Configuration"));
        QCOMPARE(ctl<QLabel>(&w, "L_SW_Code")->text(), QStringLiteral("KT40318"));
        QCOMPARE(ctl<QLabel>(&w, "L_SW_Desc")->text(), QStringLiteral("Create New Configuration"));
        QCOMPARE(ctl<QLabel>(&w, "Label1")->text(), QStringLiteral("Name of the new Configuration"));
        QCOMPARE(ctl<QPushButton>(&w, "Btn_OK")->text(), QStringLiteral("OK"));
        QCOMPARE(ctl<QPushButton>(&w, "Btn_Cancel")->text(), QStringLiteral("Cancel"));
        QCOMPARE(ctl<QLineEdit>(&w, "E_New_Proj")->toolTip(),
                 QStringLiteral("Insert here the name of new configuration"));
        QCOMPARE(ctl<QPushButton>(&w, "Btn_OK")->toolTip(), QStringLiteral("Confirm the Name of new Configuration"));
        QCOMPARE(ctl<QPushButton>(&w, "Btn_Cancel")->toolTip(), QStringLiteral("Cancel the New Configuration"));
        // Each showing starts with an empty name.
        ctl<QLineEdit>(&w, "E_New_Proj")->setText(QStringLiteral("left over"));
        // The text was set before this call, so an empty field afterwards proves that showing the
        // dialog clears it, and not merely that it was built empty.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(ctl<QLineEdit>(&w, "E_New_Proj")->text().isEmpty());
        QTest::mouseClick(ctl<QPushButton>(&w, "Btn_Cancel"), Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QVERIFY(Project_Dir.isEmpty());
        QVERIFY(QDir(Projects_Dir).isEmpty());
    }

    void openListSkipsHiddenAndFiles()
    {
        TestEnv env;
        // "..dots" starts like the parent entry but is a real folder, so leaving out just "." and
        // ".." would not be enough. The mixed case of the others would reveal a sort, as the
        // expected order is that of the directory.
        for (const char *d : {"Bravo", "alpha", ".hidden", "Charlie", "..dots", "Delta with blanks"})
            QVERIFY(QDir().mkpath(Projects_Dir + u'/' + QLatin1String(d)));
        QVERIFY(TestEnv::writeFile(Projects_Dir + QStringLiteral("/notes.txt"), "x"));
        // Has no extension, so its name looks like a project. Telling it from a folder needs a
        // look at the type of the entry.
        QVERIFY(TestEnv::writeFile(Projects_Dir + QStringLiteral("/Echo"), "a file, not a folder"));

        QStringList expected;
        // Built from the raw listing because readdir order depends on the file system and cannot
        // be written down as a fixed list. The filter here restates the rule the dialog must keep.
        for (const QString &n : rawEntries(Projects_Dir)) {
            if (n.startsWith(u'.') || n == u"notes.txt" || n == u"Echo")
                continue;
            expected << n;
        }
        // Guards the comparison below: were the listing empty, an empty dialog would match it and
        // the test would prove nothing.
        QCOMPARE(expected.size(), 4); // readdir order of the four visible folders

        TFOpenConf w;
        w.FormShow();
        QCOMPARE(w.projectNames(), expected);
        QStringList shown;
        for (int i = 0; i < ctl<QListWidget>(&w, "ListBox1")->count(); ++i)
            shown << ctl<QListWidget>(&w, "ListBox1")->item(i)->text();
        QCOMPARE(shown, expected);
        // No project open: the first entry is preselected.
        QCOMPARE(ctl<QListWidget>(&w, "ListBox1")->currentRow(), 0);
        QCOMPARE(w.chosenName(), expected.first());
    }

    // An empty expected value stands for the first entry of the list, which the test looks up
    // itself since directory order is not known beforehand.
    void preselection_data()
    {
        QTest::addColumn<QString>("active"); // folder name in Project_Dir, "" none
        QTest::addColumn<QString>("expected");
        QTest::newRow("same case") << "Bravo"
                                   << "Bravo";
        QTest::newRow("other case") << "bRAVO"
                                    << "Bravo";
        QTest::newRow("accented letters compare exactly") << QString::fromUtf8("Città") << QString::fromUtf8("Città");
        QTest::newRow("not listed") << "Gone"
                                    << "";
        QTest::newRow("no project") << ""
                                    << "";
    }
    void preselection()
    {
        QFETCH(QString, active);
        QFETCH(QString, expected);
        TestEnv env;
        for (const QString &d : {QStringLiteral("alpha"), QStringLiteral("Bravo"), QString::fromUtf8("Città")})
            QVERIFY(QDir().mkpath(Projects_Dir + u'/' + d));
        // The global is set by hand and the folder need not exist: for "bRAVO" and "Gone" there is
        // none of that exact spelling. What counts is how the last part of the path compares with
        // the listed names.
        Project_Dir = active.isEmpty() ? QString() : Projects_Dir + u'/' + active;
        TFOpenConf w;
        w.FormShow();
        const QString want = expected.isEmpty() ? w.projectNames().first() : expected; // unmatched: the first entry
        QCOMPARE(w.chosenName(), want);
        QCOMPARE(ctl<QListWidget>(&w, "ListBox1")->currentItem()->text(), want);
        // The search returns the row in directory order, or -1. "ALPHA" finds "alpha" because A to
        // Z fold, while "CITTÀ" misses "Città": the first four letters fold, but À and à stay
        // different.
        QCOMPARE(w.Search_Open_Conf(QStringLiteral("ALPHA")), int(w.projectNames().indexOf(QStringLiteral("alpha"))));
        QCOMPARE(w.Search_Open_Conf(QString::fromUtf8("CITTÀ")), -1); // only ASCII letters fold
        QCOMPARE(w.Search_Open_Conf(QStringLiteral("zulu")), -1);
    }

    void emptyListAndFolderAddedLater()
    {
        TestEnv env;
        TFOpenConf w;
        w.FormShow();
        QVERIFY(w.projectNames().isEmpty());
        QCOMPARE(ctl<QListWidget>(&w, "ListBox1")->count(), 0);
        QVERIFY(w.chosenName().isEmpty());

        // Created outside the program while the dialog was closed.
        QVERIFY(QDir().mkpath(Projects_Dir + QStringLiteral("/Outside")));
        // The same dialog object is shown a second time, so its list has to be read from disk at
        // each showing and not once at construction.
        w.FormShow();
        QCOMPARE(w.projectNames(), QStringList{QStringLiteral("Outside")});
        QCOMPARE(w.chosenName(), QStringLiteral("Outside"));
    }

    void clickChoosesEntry()
    {
        TestEnv env;
        for (const char *d : {"One", "Two", "Three"})
            QVERIFY(QDir().mkpath(Projects_Dir + u'/' + QLatin1String(d)));
        TFOpenConf w;
        // Really shown this time, because the mouse clicks below need laid-out rows with true
        // positions.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const int row = int(w.projectNames().indexOf(QStringLiteral("Three")));
        QVERIFY(row >= 0);
        QListWidgetItem *item = ctl<QListWidget>(&w, "ListBox1")->item(row);
        // Item views take mouse events on their viewport, and visualItemRect answers in viewport
        // coordinates, so the click goes there and not to the list widget itself.
        QTest::mouseClick(ctl<QListWidget>(&w, "ListBox1")->viewport(), Qt::LeftButton, {},
                          ctl<QListWidget>(&w, "ListBox1")->visualItemRect(item).center());
        QCOMPARE(w.chosenName(), QStringLiteral("Three"));
        // A click beside every entry selects nothing and changes nothing.
        QTest::mouseClick(ctl<QListWidget>(&w, "ListBox1")->viewport(), Qt::LeftButton, {},
                          QPoint(5, ctl<QListWidget>(&w, "ListBox1")->viewport()->height() - 3));
        QCOMPARE(w.chosenName(), QStringLiteral("Three"));
        QTest::mouseClick(ctl<QPushButton>(&w, "Btn_OK"), Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    void openDialogLook()
    {
        TestEnv env;
        TFOpenConf w;
        QCOMPARE(w.size(), QSize(377, 351));
        QVERIFY(w.minimumSize() != w.maximumSize()); // resizable
        QCOMPARE(w.windowTitle(), QStringLiteral("Open Configuration"));
        QCOMPARE(ctl<QLabel>(&w, "L_SW_Desc")->text(), QStringLiteral("Open an Existing Configuration"));
        QCOMPARE(ctl<QLabel>(&w, "Label1")->text(), QStringLiteral("List of Avaliable Configurations"));
        QCOMPARE(ctl<QListWidget>(&w, "ListBox1")->toolTip(),
                 QStringLiteral("Select from this list the configuration to open"));
        QCOMPARE(ctl<QPushButton>(&w, "Btn_OK")->toolTip(), QStringLiteral("Open the Selected Configuration"));
        QCOMPARE(ctl<QPushButton>(&w, "Btn_Cancel")->toolTip(), QStringLiteral("Cancel open of Configuration"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const int listHeight = ctl<QListWidget>(&w, "ListBox1")->height();
        // Distance from the button's top left corner to the window's bottom right corner. From 377
        // x 351 to 500 x 500 the corner moves by 123 and 149, and the button must move by the same
        // amounts for this value to hold.
        const QPoint okFromCorner = w.rect().bottomRight() - ctl<QPushButton>(&w, "Btn_OK")->mapTo(&w, QPoint(0, 0));
        w.resize(500, 500);
        // The layout may follow the resize a few events later, so this waits. The button position
        // is compared after it, once the new layout is known to be in place.
        QTRY_VERIFY(ctl<QListWidget>(&w, "ListBox1")->height() > listHeight);
        QCOMPARE(w.rect().bottomRight() - ctl<QPushButton>(&w, "Btn_OK")->mapTo(&w, QPoint(0, 0)), okFromCorner);
    }

    void mainWindowStepOne()
    {
        TestEnv env;
        kt::createWindows(env.home.path());
        TFMarquelineFirmWare *m = kt::windows().main();

        // Queued before the click because the click opens a modal dialog and comes back when that
        // closes. The lambda runs in the dialog's own event loop and has to end the dialog itself.
        // Its text is set there since a showing empties the field.
        QTimer::singleShot(0, [] {
            ctl<QLineEdit>(kt::windows().newProject(), "E_New_Proj")->setText(QStringLiteral("First"));
            QTest::keyClick(ctl<QLineEdit>(kt::windows().newProject(), "E_New_Proj"), Qt::Key_Return);
        });
        QTest::mouseClick(ctl<QToolButton>(m, "Btn_New"), Qt::LeftButton);
        QCOMPARE(Project_Dir, Projects_Dir + QStringLiteral("/First"));
        QCOMPARE(ctl<QLabel>(m, "L_Name_Conf")->text(), S(11));
        QCOMPARE(ctl<QLabel>(m, "L_Name_Conf_L2")->text(), QStringLiteral("First"));

        // Made directly on disk, so the open dialog can find it only by reading the folder when it
        // is shown.
        QVERIFY(QDir().mkpath(Projects_Dir + QStringLiteral("/Second")));
        QTimer::singleShot(0, [] {
            // The open project is preselected; pick the other one.
            QCOMPARE(kt::windows().openConf()->chosenName(), QStringLiteral("First"));
            // The row is looked up by name because the order of First and Second depends on the
            // file system.
            const int row = int(kt::windows().openConf()->projectNames().indexOf(QStringLiteral("Second")));
            ctl<QListWidget>(kt::windows().openConf(), "ListBox1")->setCurrentRow(row);
            ctl<QPushButton>(kt::windows().openConf(), "Btn_OK")->click();
        });
        QTest::mouseClick(ctl<QToolButton>(m, "Btn_Open"), Qt::LeftButton);
        QCOMPARE(Project_Name, QStringLiteral("Second"));
        QCOMPARE(Project_Dir, Projects_Dir + QStringLiteral("/Second"));
        QCOMPARE(ctl<QLabel>(m, "L_Name_Conf_L2")->text(), QStringLiteral("Second"));

        // Cancel in the new dialog changes nothing.
        QTimer::singleShot(0, [] {
            ctl<QLineEdit>(kt::windows().newProject(), "E_New_Proj")->setText(QStringLiteral("Third"));
            ctl<QPushButton>(kt::windows().newProject(), "Btn_Cancel")->click();
        });
        QTest::mouseClick(ctl<QToolButton>(m, "Btn_New"), Qt::LeftButton);
        // A cancelled dialog must leave the project that was open before, Second, and no folder
        // for the typed name.
        QCOMPARE(Project_Name, QStringLiteral("Second"));
        QVERIFY(!QFileInfo::exists(Projects_Dir + QStringLiteral("/Third")));
    }
};

QTEST_MAIN(TestProjectDialogs)
#include "test_project_dialogs.moc"
