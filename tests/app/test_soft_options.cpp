// Software options, the periodic version check of the main window and the
// about box: language list filter and pages, flags, the language switch over
// the windows (with the shipped language files), the enabling rule of the
// connection options, OK, the manual check and the update links.
#include "LoopbackHttp.h"
#include "app/UAbout.h"
#include "app/UMarquelineFirmWare.h"
#include "app/UNew_Project.h"
#include "app/UOpenConf.h"
#include "app/USoftOptions.h"
#include "app/Windows.h"
#include "core/gui/WebLinks.h"
#include "common/Controls.h"
#include "common/TestEnv.h"
#include "core/LanguageList.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <sys/stat.h>

using kt::test::ctl;
using kt::test::LoopbackHttp;
using kt::test::ProfileWebGuard;
using kt::test::TestEnv;

namespace
{

// KT_RESOURCES has to be a string literal set by the build; the compiler joins it with
// "/LANGUAGE". The tests copy from this folder or read it and do not write to it.
const QString kShipped = QStringLiteral(KT_RESOURCES "/LANGUAGE");

// Makes a small language file with one entry. The list and paging tests depend on file names, so
// the content hardly matters to them.
void touch(const QString &path)
{
    QVERIFY2(TestEnv::writeFile(path, "STR0 =x\n"), qPrintable(path));
}

// A 48 x 48 bitmap of one colour.
void writeFlag(const QString &path, QColor colour)
{
    // The same 48 x 48 size as the flag labels of the dialog, so centreColour can sample the
    // middle pixel. The format is named in the save call and does not depend on the path's ending.
    QImage img(48, 48, QImage::Format_RGB32);
    img.fill(colour);
    QVERIFY(img.save(path, "BMP"));
}

QColor centreColour(const QLabel *image)
{
    // Pixel 24, 24 is the middle of a 48 x 48 picture. As the test flags have a single colour,
    // this one pixel tells which flag file was loaded.
    return image->pixmap().toImage().pixelColor(24, 24);
}

bool shownIn(const QWidget *w)
{
    // Asks for the control's own hidden state. isVisible would be false for every control of a
    // dialog that was not shown on screen, and many tests here call just FormShow.
    return !w->isHidden();
}

} // namespace

// Most tests drive a dialog alone on the stack; those that need the main window or several windows
// at once go through kt::createWindows. Settings, language and texts are globals, so a local
// TestEnv comes first in each test that touches them.
class TestSoftOptions : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        kt::destroyWindows();
        // The openers set by the tests capture a local list by reference. That list is gone once
        // the test function has returned, so the opener must not outlive the test.
        kt::setUrlOpener(nullptr);
    }

    void languageFileFilter()
    {
        TestEnv env;
        const QString d = Language_Dir;
        // Mixed case on purpose. Plain character order would give B1, Zulu, a, b2; the expected
        // order a, B1, b2, Zulu ignores case.
        for (const char *n : {"b2.lng", "B1.lng", "a.lng", "Zulu.lng"})
            touch(d + u'/' + QLatin1String(n));
        touch(d + QStringLiteral("/readonly.lng"));
        // Taking the write permission away is enough to keep the file out of the list, although it
        // can still be read.
        QVERIFY(QFile::setPermissions(d + QStringLiteral("/readonly.lng"), QFile::ReadOwner | QFile::ReadGroup));
        // From here on each entry breaks one condition: a folder and a pipe with the right ending,
        // a link to a listed file, the ending in capitals, and the ending missing or not last.
        QVERIFY(QDir().mkdir(d + QStringLiteral("/folder.lng")));
        QVERIFY(QFile::link(d + QStringLiteral("/a.lng"), d + QStringLiteral("/link.lng")));
        QCOMPARE(::mkfifo(QFile::encodeName(d + QStringLiteral("/pipe.lng")).constData(), 0644), 0);
        touch(d + QStringLiteral("/UPPER.LNG"));
        touch(d + QStringLiteral("/notes.txt"));
        touch(d + QStringLiteral("/x.lng.bak"));

        const QStringList expected{QStringLiteral("a.lng"), QStringLiteral("B1.lng"), QStringLiteral("b2.lng"),
                                   QStringLiteral("Zulu.lng")};
        QCOMPARE(kt::languageFiles(d), expected);

        TFSoftOptions w;
        w.FormShow();
        QCOMPARE(w.listedLanguageFiles(), expected);
        // The labels show the names without the ".lng" ending, while listedLanguageFiles keeps it.
        QCOMPARE(ctl<QLabel>(&w, "L_L1")->text(), QStringLiteral("a"));
        QCOMPARE(ctl<QLabel>(&w, "L_L4")->text(), QStringLiteral("Zulu"));
        // Four files fill the first four of the six places, so the fifth must be hidden and not
        // merely empty.
        QVERIFY(ctl<QLabel>(&w, "L_L5")->isHidden());
        QVERIFY(kt::languageFiles(d + QStringLiteral("/missing")).isEmpty());
    }

    // Six names fit on a page and the page count is rounded up: 13 files give 3 pages with 6, 6
    // and 1 names. With no files the count is 0 while the current page stays 1, hence "Page 1 /
    // 0".
    void paging_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("prev");
        QTest::addColumn<bool>("next");
        QTest::addColumn<QStringList>("names");
        const QStringList none;
        QTest::newRow("0 files") << 0 << 1 << "Page 1 / 0" << false << false << none;
        QTest::newRow("6 files") << 6 << 1 << "Page 1 / 1" << false << false
                                 << QStringList{"L01", "L02", "L03", "L04", "L05", "L06"};
        QTest::newRow("7 files, page 1") << 7 << 1 << "Page 1 / 2" << false << true
                                         << QStringList{"L01", "L02", "L03", "L04", "L05", "L06"};
        QTest::newRow("7 files, page 2") << 7 << 2 << "Page 2 / 2" << true << false << QStringList{"L07"};
        QTest::newRow("13 files, page 1")
            << 13 << 1 << "Page 1 / 3" << false << true << QStringList{"L01", "L02", "L03", "L04", "L05", "L06"};
        QTest::newRow("13 files, page 2")
            << 13 << 2 << "Page 2 / 3" << true << true << QStringList{"L07", "L08", "L09", "L10", "L11", "L12"};
        QTest::newRow("13 files, page 3") << 13 << 3 << "Page 3 / 3" << true << false << QStringList{"L13"};
    }
    void paging()
    {
        QFETCH(int, files);
        QFETCH(int, page);
        QFETCH(QString, label);
        QFETCH(bool, prev);
        QFETCH(bool, next);
        QFETCH(QStringList, names);
        TestEnv env;
        // Written in reverse so the order shown comes from the sort.
        for (int i = files; i >= 1; --i)
            touch(Language_Dir + QStringLiteral("/L%1.lng").arg(i, 2, 10, QLatin1Char('0')));
        TFSoftOptions w;
        w.FormShow();
        // Starts on page 1, so page 3 takes two clicks. Real mouse clicks also need the button to
        // be enabled at each of these steps.
        for (int p = 1; p < page; ++p)
            QTest::mouseClick(ctl<QPushButton>(&w, "Btn_Next"), Qt::LeftButton);
        QCOMPARE(w.shownPage(), page);
        QCOMPARE(ctl<QLabel>(&w, "L_Page_Lang")->text(), label);
        QCOMPARE(shownIn(ctl<QPushButton>(&w, "Btn_Prev")), prev);
        QCOMPARE(shownIn(ctl<QPushButton>(&w, "Btn_Next")), next);
        QStringList shown;
        for (int k = 0; k < 6; ++k) {
            // The names fill the places from the first one on, and the places left over are
            // hidden. On page 3 of 13 files "L13" sits in L_L1 and the other five labels are
            // hidden.
            QCOMPARE(shownIn(ctl<QLabel>(&w, QStringLiteral("L_L%1").arg(k + 1))), k < names.size());
            if (shownIn(ctl<QLabel>(&w, QStringLiteral("L_L%1").arg(k + 1))))
                shown << ctl<QLabel>(&w, QStringLiteral("L_L%1").arg(k + 1))->text();
        }
        QCOMPARE(shown, names);

        // Paging never leaves the pages there are.
        // (A click on a hidden page button reaches its action too.)
        ctl<QPushButton>(&w, "Btn_Next")->click();
        const int afterNext = w.shownPage();
        // On the last page the step must stay where it is. That cannot be left to hiding the
        // button, because click() works on a hidden one, so the limit has to sit in the action
        // itself.
        QCOMPARE(afterNext, next ? page + 1 : page);
        for (int p = afterNext; p > 1; --p)
            ctl<QPushButton>(&w, "Btn_Prev")->click();
        // Goes back to the first page and then tries one step more, which checks the lower limit
        // in the same way as the upper one.
        QCOMPARE(w.shownPage(), 1);
        ctl<QPushButton>(&w, "Btn_Prev")->click();
        QCOMPARE(w.shownPage(), 1);
    }

    // The three languages cover the three cases: Alpha has its own red flag, Beta has none, and
    // Gamma has a file that is not a picture. The blue DefaultFlag.bmp steps in for the last two.
    void flagsAndFallback()
    {
        TestEnv env;
        touch(Language_Dir + QStringLiteral("/Alpha.lng"));
        touch(Language_Dir + QStringLiteral("/Beta.lng"));
        touch(Language_Dir + QStringLiteral("/Gamma.lng"));
        writeFlag(Language_Dir + QStringLiteral("/Alpha.bmp"), Qt::red);
        QVERIFY(TestEnv::writeFile(Language_Dir + QStringLiteral("/Gamma.bmp"), "not a bitmap"));
        writeFlag(Language_Dir + QStringLiteral("/DefaultFlag.bmp"), Qt::blue);

        TFSoftOptions w;
        w.FormShow();
        QCOMPARE(ctl<QLabel>(&w, "I_L1")->size(), QSize(48, 48));
        QVERIFY(shownIn(ctl<QLabel>(&w, "I_L1")));
        QCOMPARE(centreColour(ctl<QLabel>(&w, "I_L1")), QColor(Qt::red));
        QVERIFY(shownIn(ctl<QLabel>(&w, "I_L2")));
        QCOMPARE(centreColour(ctl<QLabel>(&w, "I_L2")), QColor(Qt::blue)); // no own flag
        QVERIFY(shownIn(ctl<QLabel>(&w, "I_L3")));
        QCOMPARE(centreColour(ctl<QLabel>(&w, "I_L3")), QColor(Qt::blue)); // own flag unreadable

        QVERIFY(QFile::remove(Language_Dir + QStringLiteral("/DefaultFlag.bmp")));
        // Shown again so that the pictures are read anew. Without the default flag a language
        // lacking a usable one loses its picture, but it stays in the list with its name and can
        // still be chosen.
        w.FormShow();
        QCOMPARE(centreColour(ctl<QLabel>(&w, "I_L1")), QColor(Qt::red));
        QVERIFY(ctl<QLabel>(&w, "I_L2")->isHidden());
        QVERIFY(ctl<QLabel>(&w, "I_L3")->isHidden());
        QVERIFY(shownIn(ctl<QLabel>(&w, "L_L2"))); // the name stays
    }

    void shippedFlags_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("Italiano") << "Italiano.bmp";
        QTest::newRow("Deutsch") << "Deutsch.bmp";
        QTest::newRow("DefaultFlag") << "DefaultFlag.bmp";
    }
    void shippedFlags()
    {
        QFETCH(QString, file);
        QFile f(kShipped + u'/' + file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // "BM" is the signature of a bitmap file, so a picture of another format saved under a
        // .bmp name fails here, before the loading below.
        QCOMPARE(f.read(2), QByteArray("BM"));
        f.close();
        QImage img;
        QVERIFY(img.load(kShipped + u'/' + file, "BMP"));
        // The size of the flag labels, as flagsAndFallback checks, so the shipped flags fill them
        // without scaling.
        QCOMPARE(img.size(), QSize(48, 48));
    }

    // The update box can be used when the connection box is checked, and the check button when
    // both are checked. The four rows are all the start states of the two boxes.
    void enablingRule_data()
    {
        QTest::addColumn<bool>("internet");
        QTest::addColumn<bool>("update");
        QTest::newRow("both off") << false << false;
        QTest::newRow("internet only") << true << false;
        QTest::newRow("update only") << false << true;
        QTest::newRow("both on") << true << true;
    }
    void enablingRule()
    {
        QFETCH(bool, internet);
        QFETCH(bool, update);
        TestEnv env;
        Enable_Internet = internet;
        Enable_Update = update;
        TFSoftOptions w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(ctl<QCheckBox>(&w, "CB_En_Con")->isChecked(), internet);
        QCOMPARE(ctl<QCheckBox>(&w, "CB_Update")->isChecked(), update);
        QCOMPARE(ctl<QCheckBox>(&w, "CB_Update")->isEnabled(), internet);
        QCOMPARE(ctl<QPushButton>(&w, "Btn_Check_Update")->isEnabled(), internet && update);
        QCOMPARE(ctl<QTabWidget>(&w, "PC_Options")->currentWidget(), ctl<QWidget>(&w, "TS_Language"));
        QVERIFY(ctl<QLabel>(&w, "LL_Check_Update")->isHidden());

        // Clicking the connection box applies the rule again; the update box
        // keeps its check mark while disabled.
        ctl<QTabWidget>(&w, "PC_Options")->setCurrentWidget(ctl<QWidget>(&w, "TS_Con_Options"));
        // A check box reacts on its indicator and text, not on its whole width, so the click goes
        // 6 pixels from the left at half height instead of to the centre.
        QTest::mouseClick(ctl<QCheckBox>(&w, "CB_En_Con"), Qt::LeftButton, {},
                          QPoint(6, ctl<QCheckBox>(&w, "CB_En_Con")->height() / 2));
        QCOMPARE(ctl<QCheckBox>(&w, "CB_En_Con")->isChecked(), !internet);
        QCOMPARE(ctl<QCheckBox>(&w, "CB_Update")->isEnabled(), !internet);
        QCOMPARE(ctl<QCheckBox>(&w, "CB_Update")->isChecked(), update);
        QCOMPARE(ctl<QPushButton>(&w, "Btn_Check_Update")->isEnabled(), !internet && update);

        // True for the rows that began with the connection off, since the click above turned it
        // on. The first click flips the update box and the button follows it; the second click
        // restores the box for the check after OK.
        if (ctl<QCheckBox>(&w, "CB_Update")->isEnabled()) {
            QTest::mouseClick(ctl<QCheckBox>(&w, "CB_Update"), Qt::LeftButton, {},
                              QPoint(6, ctl<QCheckBox>(&w, "CB_Update")->height() / 2));
            QCOMPARE(ctl<QPushButton>(&w, "Btn_Check_Update")->isEnabled(), !update);
            QTest::mouseClick(ctl<QCheckBox>(&w, "CB_Update"), Qt::LeftButton, {},
                              QPoint(6, ctl<QCheckBox>(&w, "CB_Update")->height() / 2));
        }

        QTest::mouseClick(ctl<QPushButton>(&w, "Btn_OK"), Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(Enable_Internet, !internet);
        // With both boxes on at the start, the connection is now off and the update box is
        // disabled, yet Enable_Update stays true. The choice is thus still there when the
        // connection is enabled again.
        QCOMPARE(Enable_Update, update); // stored also when the box was disabled
    }

    void okStoresAndCancelDoesNot()
    {
        TestEnv env;
        touch(Language_Dir + QStringLiteral("/Deutsch.lng"));
        TFSoftOptions w;
        w.FormShow();
        ctl<QCheckBox>(&w, "CB_En_Con")->setChecked(true);
        ctl<QCheckBox>(&w, "CB_Update")->setChecked(true);
        ctl<QCheckBox>(&w, "CB_Soft_Set_Jump_Table")->setChecked(true);
        ctl<QCheckBox>(&w, "CB_DoubleClick_Auto_Size")->setChecked(true);
        // The answer to the question that LangClick asks before it changes the language. It has to
        // be set before each call, as the second LangClick below shows.
        env.messages.answers = {true};
        w.LangClick(1); // the only language file listed
        // The dialog holds the chosen language itself. The global Language_Name still says English
        // and takes the new value with OK.
        QCOMPARE(w.languageInUse(), QStringLiteral("Deutsch"));
        ctl<QPushButton>(&w, "Btn_Cancel")->click();
        QCOMPARE(w.result(), int(QDialog::Rejected));
        // None of the four boxes set above may reach its global, because the dialog was cancelled.
        QVERIFY(!Enable_Internet && !Enable_Update && !Enable_Jump_Field_Tables && !Enable_Double_Click_Auto_Size);
        QCOMPARE(Language_Name, QStringLiteral("English"));

        // A new showing loads the boxes and the language from the globals again, which discards
        // what was left in the dialog after Cancel.
        w.FormShow();
        QCOMPARE(w.languageInUse(), QStringLiteral("English"));
        QVERIFY(!ctl<QCheckBox>(&w, "CB_En_Con")->isChecked());
        ctl<QCheckBox>(&w, "CB_Soft_Set_Jump_Table")->setChecked(true);
        ctl<QCheckBox>(&w, "CB_DoubleClick_Auto_Size")->setChecked(false);
        env.messages.answers = {true};
        w.LangClick(1); // the only language file listed
        QCOMPARE(w.languageInUse(), QStringLiteral("Deutsch"));
        ctl<QPushButton>(&w, "Btn_OK")->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(Language_Name, QStringLiteral("Deutsch"));
        QVERIFY(Enable_Jump_Field_Tables);
        QVERIFY(!Enable_Double_Click_Auto_Size);
        QVERIFY(!Enable_Internet);
    }

    void optionsThroughMainWindow()
    {
        TestEnv env;
        kt::createWindows(env.home.path());
        TFMarquelineFirmWare *m = kt::windows().main();
        // No settings file exists in the new home folder, so both connection flags are off and the
        // version check is not scheduled.
        QVERIFY(!ctl<QTimer>(m, "Timer_Update")->isActive());
        // Queued before the click, because the options dialog is modal and the click returns after
        // it has closed. The changes are made inside the dialog's event loop, once the showing has
        // loaded the boxes.
        QTimer::singleShot(0, [] {
            ctl<QCheckBox>(kt::windows().softOptions(), "CB_En_Con")->setChecked(true);
            ctl<QCheckBox>(kt::windows().softOptions(), "CB_Update")->setChecked(true);
            ctl<QCheckBox>(kt::windows().softOptions(), "CB_DoubleClick_Auto_Size")->setChecked(true);
            ctl<QPushButton>(kt::windows().softOptions(), "Btn_OK")->click();
        });
        QTest::mouseClick(ctl<QToolButton>(m, "Btn_Opz"), Qt::LeftButton);
        // The timer never ran in this run: the first check comes a minute later.
        QVERIFY(ctl<QTimer>(m, "Timer_Update")->isActive());
        QCOMPARE(ctl<QTimer>(m, "Timer_Update")->interval(), 60000);
        // OK in the dialog reaches the file without a further step by the user. The unset project
        // name is written as an empty element, and the flags read 1, 1, 0, 1 in the order of the
        // file.
        QCOMPARE(TestEnv::readFile(kt::settingsFile()),
                 QByteArray("<Conf_Settings><lastproj><projectname/></lastproj><lastipadd><ipaddress>"
                            "192.168.2.205</ipaddress></lastipadd><lastlang><language>English</language>"
                            "</lastlang><lastinternet><enable_internet>1</enable_internet><enable_update>1"
                            "</enable_update><enable_jump_field_tables>0</enable_jump_field_tables>"
                            "<Double_Click_Auto_Size>1</Double_Click_Auto_Size></lastinternet></Conf_Settings>"));

        QTimer::singleShot(0, [] {
            // The update box stays checked, so this shows that switching off the connection is
            // enough to stop the timer.
            ctl<QCheckBox>(kt::windows().softOptions(), "CB_En_Con")->setChecked(false);
            ctl<QPushButton>(kt::windows().softOptions(), "Btn_OK")->click();
        });
        QTest::mouseClick(ctl<QToolButton>(m, "Btn_Opz"), Qt::LeftButton);
        // The timer must stop as soon as the dialog returns, and not at its next tick.
        QVERIFY(!ctl<QTimer>(m, "Timer_Update")->isActive());
    }

    // The expected texts are written out and not taken from S(), so a wrong entry in a shipped
    // language file is noticed. The blank at the end of the noProject texts belongs to them.
    void languageSwitch_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("newButton");   // slot 15
        QTest::addColumn<QString>("newLabel");    // slot 102
        QTest::addColumn<QString>("openCaption"); // slot 200
        QTest::addColumn<QString>("selected");    // slot 304 + language
        QTest::addColumn<QString>("page");        // slots 305, 306
        QTest::addColumn<QString>("noProject");   // slot 9
        QTest::newRow("Italiano") << "Italiano"
                                  << "Nuova configurazione"
                                  << "Nome della nuova configurazione"
                                  << "Apri configurazione"
                                  << "Lingua selezionata : Italiano"
                                  << "Pagina 1 / 1"
                                  << "Nessuna configurazione aperta ";
        QTest::newRow("Deutsch") << "Deutsch"
                                 << "Neue Konfiguration"
                                 << "Name der neuen Konfiguration" << QString::fromUtf8("Konfiguration öffnen")
                                 << QString::fromUtf8("Gewählte Sprache : Deutsch") << "Seite 1 / 1"
                                 << QString::fromUtf8("Keine Konfiguration geöffnet ");
    }
    void languageSwitch()
    {
        QFETCH(QString, language);
        QFETCH(QString, newButton);
        QFETCH(QString, newLabel);
        QFETCH(QString, openCaption);
        QFETCH(QString, selected);
        QFETCH(QString, page);
        QFETCH(QString, noProject);
        TestEnv env;
        // Just this one language file is copied, so it takes the first place of the list and can
        // be chosen through L_L1, I_L1 or LangClick(1).
        QVERIFY(QFile::copy(kShipped + u'/' + language + QStringLiteral(".lng"),
                            Language_Dir + u'/' + language + QStringLiteral(".lng")));
        kt::createWindows(env.home.path());
        TFSoftOptions *w = kt::windows().softOptions();
        // The new-project dialog is made before the change and follows it;
        // the open dialog is made after it and takes the texts then in use.
        QVERIFY(kt::windows().newProject());
        // Searched by object name because asking windows() for the dialog would create it and so
        // spoil the case of a dialog made after the change.
        QVERIFY(!kt::windows().main()->findChild<QDialog *>(QStringLiteral("FOpenConf")));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->listedLanguageFiles(), QStringList{language + QStringLiteral(".lng")});

        // No: nothing changes.
        env.messages.answers = {false};
        QTest::mouseClick(ctl<QLabel>(w, "L_L1"), Qt::LeftButton);
        // The question names both the language in use and the one clicked. A click on the name or
        // on the flag leads to it, and the two clicks of this test cover one each.
        QCOMPARE(env.messages.last(), QStringLiteral("Do you want to change the Language from English to ") + language +
                                          QStringLiteral("?"));
        QCOMPARE(env.messages.entries.back().kind, kt::RecordingMessages::Entry::Question);
        QCOMPARE(ctl<QToolButton>(kt::windows().main(), "Btn_New")->text(), QStringLiteral("New Configuration"));
        QCOMPARE(w->languageInUse(), QStringLiteral("English"));

        // Yes, through the flag this time: every window takes the new texts.
        env.messages.answers = {true};
        QTest::mouseClick(ctl<QLabel>(w, "I_L1"), Qt::LeftButton);
        QCOMPARE(w->languageInUse(), language);
        // The texts change at once for this run, while the stored choice waits for OK. The two
        // values may therefore differ as long as the dialog is open.
        QCOMPARE(Language_Name, QStringLiteral("English")); // stored only by OK
        QCOMPARE(ctl<QToolButton>(kt::windows().main(), "Btn_New")->text(), newButton);
        QCOMPARE(ctl<QLabel>(kt::windows().main(), "L_Name_Conf")->text(), noProject);
        QCOMPARE(ctl<QToolButton>(kt::windows().main(), "Btn_SNMP_MIB")->text(),
                 QStringLiteral("SNMP MIB")); // fixed caption
        QCOMPARE(ctl<QLabel>(kt::windows().newProject(), "Label1")->text(), newLabel);
        // The first request for the open dialog in this test. It is built here and must already
        // come up in the new language, without having been told of the change.
        QCOMPARE(kt::windows().openConf()->windowTitle(), openCaption);
        QCOMPARE(ctl<QLabel>(w, "L_Sel_Lang")->text(), selected);
        QCOMPARE(ctl<QLabel>(w, "L_Page_Lang")->text(), page);
        QCOMPARE(ctl<QPushButton>(w, "Btn_OK")->text(), S(312));
        QCOMPARE(ctl<QTabWidget>(w, "PC_Options")->tabText(0), S(302));
        // Keeps the comparison above honest: were the texts still English, S(302) and the tab
        // would agree on "Language" and the line before would pass.
        QVERIFY(S(302) != QStringLiteral("Language"));

        // Cancel keeps the stored choice; the texts stay for this run.
        ctl<QPushButton>(w, "Btn_Cancel")->click();
        QCOMPARE(Language_Name, QStringLiteral("English"));
        QCOMPARE(ctl<QToolButton>(kt::windows().main(), "Btn_New")->text(), newButton);
        // The next showing takes the language from Language_Name again, so the dialog says English
        // although the windows keep the new texts.
        w->FormShow();
        QCOMPARE(w->languageInUse(), QStringLiteral("English"));

        // Switching again and confirming with OK stores the language.
        env.messages.answers = {true};
        // The dialog is back at English, so the same language counts as a change again and the
        // question needs a new answer.
        w->LangClick(1);
        ctl<QPushButton>(w, "Btn_OK")->click();
        QCOMPARE(Language_Name, language);
    }

    void vanishedLanguageFileGivesEnglish()
    {
        TestEnv env;
        QVERIFY(
            QFile::copy(kShipped + QStringLiteral("/Italiano.lng"), Language_Dir + QStringLiteral("/Italiano.lng")));
        kt::createWindows(env.home.path());
        kt::windows().softOptions()->FormShow();
        // The order matters: the showing has already listed the file, and the click below works on
        // that list although the file is no longer there.
        QVERIFY(QFile::remove(Language_Dir + QStringLiteral("/Italiano.lng")));
        env.messages.answers = {true};
        kt::windows().softOptions()->LangClick(1);
        // The chosen name is taken over even though its file could not be read. The texts fall
        // back to the built-in English, so the last check finds an English label with the Italian
        // name.
        QCOMPARE(kt::windows().softOptions()->languageInUse(), QStringLiteral("Italiano"));
        QCOMPARE(Language_Name, QStringLiteral("English"));
        QCOMPARE(ctl<QToolButton>(kt::windows().main(), "Btn_New")->text(), QStringLiteral("New Configuration"));
        QCOMPARE(ctl<QLabel>(kt::windows().softOptions(), "L_Sel_Lang")->text(), QStringLiteral("Selected Language : Italiano"));
    }

    void dialogTextsAndSize()
    {
        TestEnv env;
        TFSoftOptions w;
        QCOMPARE(w.size(), QSize(509, 373));
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QCOMPARE(w.windowTitle(), QStringLiteral("Software Options"));
        QCOMPARE(ctl<QLabel>(&w, "L_SW_Code")->text(), QStringLiteral("KT40318"));
        QCOMPARE(ctl<QTabWidget>(&w, "PC_Options")->count(), 3);
        QCOMPARE(ctl<QTabWidget>(&w, "PC_Options")->tabText(0), QStringLiteral("Language"));
        QCOMPARE(ctl<QTabWidget>(&w, "PC_Options")->tabText(1), QStringLiteral("Connection Options"));
        QCOMPARE(ctl<QTabWidget>(&w, "PC_Options")->tabText(2), QStringLiteral("Software Settings"));
        QVERIFY(ctl<QTabWidget>(&w, "PC_Options")->isTabVisible(1));
        // Text from construction, as no showing has run yet. With the empty language folder of
        // this test FormShow would turn it into "Page 1 / 0", as in the first row of paging.
        QCOMPARE(ctl<QLabel>(&w, "L_Page_Lang")->text(), QStringLiteral("Page 1 / 1"));
        QCOMPARE(ctl<QCheckBox>(&w, "CB_En_Con")->text(), QStringLiteral("Enable Internet Connection"));
        QCOMPARE(ctl<QCheckBox>(&w, "CB_Update")->text(), QStringLiteral("Check Software Update at Start of Program"));
        QCOMPARE(ctl<QPushButton>(&w, "Btn_Check_Update")->text(), QStringLiteral("Check Available Update"));
        QCOMPARE(ctl<QCheckBox>(&w, "CB_Soft_Set_Jump_Table")->text(),
                 QStringLiteral("Jump into next field in the tables by pressing the Enter Key"));
        QCOMPARE(ctl<QCheckBox>(&w, "CB_DoubleClick_Auto_Size")->text(),
                 QStringLiteral("Enable Auto Size of Table Columns by Double Click"));
        QVERIFY(ctl<QCheckBox>(&w, "CB_Update")->x() >
                ctl<QCheckBox>(&w, "CB_En_Con")->x()); // indented under the connection box
    }

    // The program's own version is 1.000, as the about box shows. 1.001 is newer and gives a link;
    // an equal version, 0.000 or an answer that cannot be read as a version gives the plain text.
    void manualCheck_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("link");
        QTest::newRow("newer") << QByteArray("VER. 1.001") << true;
        QTest::newRow("same") << QByteArray("VER. 1.000") << false;
        QTest::newRow("no update") << QByteArray("ver. 0.000") << false;
        QTest::newRow("garbage") << QByteArray("<html>oops</html>") << false;
    }
    void manualCheck()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, link);
        TestEnv env;
        ProfileWebGuard guard;
        LoopbackHttp server;
        server.useForProfile();
        server.response = LoopbackHttp::ok(answer);
        QStringList opened;
        // Replaces the opening of a browser, so the test can compare the addresses and nothing
        // leaves the program.
        kt::setUrlOpener([&opened](const QString &url) { opened << url; });

        Enable_Internet = Enable_Update = true;
        TFSoftOptions w;
        w.FormShow();
        QVERIFY(ctl<QLabel>(&w, "LL_Check_Update")->isHidden());
        ctl<QPushButton>(&w, "Btn_Check_Update")->click();
        // Read without waiting, so the click has to carry out the whole check before it returns,
        // and with one request, not several.
        QCOMPARE(server.requests.size(), 1);
        QVERIFY(shownIn(ctl<QLabel>(&w, "LL_Check_Update")));
        const QString url = QStringLiteral("http://127.0.0.1:%1/Home/download/download.asp#KG40318").arg(server.port());
        if (link) {
            // The format is switched along with the text: rich text for the link, plain text
            // otherwise, so the label does not treat the second message as markup.
            QCOMPARE(ctl<QLabel>(&w, "LL_Check_Update")->textFormat(), Qt::RichText);
            QCOMPARE(ctl<QLabel>(&w, "LL_Check_Update")->text(),
                     QStringLiteral("<a href=\"%1\">New Version Available. Click Here for more Details</a>").arg(url));
            // The signal is emitted directly, since the place of the link inside the label depends
            // on the font. What is tested is that the label's link leads to the opener.
            emit ctl<QLabel>(&w, "LL_Check_Update")->linkActivated(url);
            QCOMPARE(opened, QStringList{url});
        } else {
            QCOMPARE(ctl<QLabel>(&w, "LL_Check_Update")->textFormat(), Qt::PlainText);
            QCOMPARE(ctl<QLabel>(&w, "LL_Check_Update")->text(), QStringLiteral("No Update Available"));
        }
        // Hidden again at the next showing.
        w.FormShow();
        QVERIFY(ctl<QLabel>(&w, "LL_Check_Update")->isHidden());
    }

    void periodicCheck_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<bool>("shown");
        QTest::newRow("newer") << LoopbackHttp::ok("VER. 1.002") << true;
        QTest::newRow("same") << LoopbackHttp::ok("VER. 1.000") << false;
        QTest::newRow("server error") << QByteArray("HTTP/1.0 503 Busy\r\n\r\n") << false;
    }
    void periodicCheck()
    {
        QFETCH(QByteArray, response);
        QFETCH(bool, shown);
        TestEnv env;
        ProfileWebGuard guard;
        LoopbackHttp server;
        server.useForProfile();
        server.response = response;
        // Written before createWindows, which reads the settings at start. The timer can be active
        // right afterwards because both flags are already on then.
        QVERIFY(TestEnv::writeFile(kt::settingsFile(),
                                   "<Conf_Settings><lastinternet><enable_internet>1</enable_internet>"
                                   "<enable_update>1</enable_update></lastinternet></Conf_Settings>"));
        kt::createWindows(env.home.path());
        TFMarquelineFirmWare *m = kt::windows().main();
        QVERIFY(ctl<QTimer>(m, "Timer_Update")->isActive());
        QCOMPARE(ctl<QTimer>(m, "Timer_Update")->interval(), 60000);
        QVERIFY(ctl<QLabel>(m, "LL_Update")->isHidden());

        // Calls the timer's action directly instead of waiting a minute. The request must have
        // been served when it returns, as the next line does not wait.
        m->Timer_UpdateTimer();
        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(shownIn(ctl<QLabel>(m, "LL_Update")), shown);
        if (shown)
            QCOMPARE(ctl<QLabel>(m, "LL_Update")->text(),
                     QStringLiteral("<a href=\"http://127.0.0.1:%1/Home/download/download.asp#KG40318\">"
                                    "New Version Available. Click Here for more Details</a>")
                         .arg(server.port()));
        QVERIFY(ctl<QTimer>(m, "Timer_Update")->isActive());
        // The first check comes after 60000 ms, one minute, and later ones every 7200000 ms, two
        // hours. The longer interval is set in all three rows, so a failed check is not repeated
        // sooner.
        QCOMPARE(ctl<QTimer>(m, "Timer_Update")->interval(), 7200000);

        // A later check without a newer version hides the link again.
        server.response = LoopbackHttp::ok("VER. 0.000");
        m->Timer_UpdateTimer();
        // Matters for the "newer" row, where the link was on display. In the other rows it was
        // hidden and has to stay so.
        QVERIFY(ctl<QLabel>(m, "LL_Update")->isHidden());
    }

    void timerRunsCheck()
    {
        // The tick itself drives the check (interval shortened for the test).
        TestEnv env;
        ProfileWebGuard guard;
        LoopbackHttp server;
        server.useForProfile();
        server.response = LoopbackHttp::ok("VER. 1.001");
        QVERIFY(TestEnv::writeFile(kt::settingsFile(),
                                   "<Conf_Settings><lastinternet><enable_internet>1</enable_internet>"
                                   "<enable_update>1</enable_update></lastinternet></Conf_Settings>"));
        kt::createWindows(env.home.path());
        TFMarquelineFirmWare *m = kt::windows().main();
        // Set after createWindows, which starts the timer with its interval of one minute. The
        // first tick then raises the interval to two hours, so the 10 ms cannot cause a second
        // request and the count stays at 1.
        ctl<QTimer>(m, "Timer_Update")->setInterval(10);
        ctl<QTimer>(m, "Timer_Update")->start();
        QTRY_COMPARE(server.requests.size(), 1);
        // The label changes after the server has recorded the request, so it gets a wait of its
        // own.
        QTRY_VERIFY(shownIn(ctl<QLabel>(m, "LL_Update")));
        QCOMPARE(ctl<QTimer>(m, "Timer_Update")->interval(), 7200000);
    }

    void aboutBox()
    {
        TestEnv env;
        ProfileWebGuard guard;
        // No server runs in this test. The host and port just have to appear in the address handed
        // to the opener.
        kt::profile().webHost = QStringLiteral("127.0.0.1");
        kt::profile().webPort = 8080;
        QStringList opened;
        kt::setUrlOpener([&opened](const QString &url) { opened << url; });
        TFAbout w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.size(), QSize(425, 148));
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QCOMPARE(ctl<QLabel>(&w, "Label1")->text(), QStringLiteral("Software Marqueline "));
        QCOMPARE(ctl<QLabel>(&w, "Label2")->text(), QStringLiteral("DALI / CAN - Converter"));
        QCOMPARE(ctl<QLabel>(&w, "Label3")->text(), QStringLiteral("Version :"));
        QCOMPARE(ctl<QLabel>(&w, "Label6")->text(), QStringLiteral("Software Code : "));
        QCOMPARE(ctl<QLabel>(&w, "Label8")->text(), QStringLiteral("Document Code :"));
        QCOMPARE(ctl<QLabel>(&w, "Label9")->text(), QStringLiteral("KT40318"));
        QCOMPARE(ctl<QLabel>(&w, "Label10")->text(), QStringLiteral("1.000"));
        QCOMPARE(ctl<QLabel>(&w, "Label12")->text(), QStringLiteral("KM40318"));
        QCOMPARE(ctl<QLabel>(&w, "Image2")->size(), QSize(81, 81));
        QVERIFY(!ctl<QLabel>(&w, "Image2")->pixmap().isNull());
        QVERIFY(ctl<QLabel>(&w, "I_Quelix")->isHidden());
        // The long product line must end inside the window, which is fixed in size and cannot be
        // widened to show the rest.
        QVERIFY(ctl<QLabel>(&w, "Label2")->geometry().right() <= w.width());

        QTest::mouseClick(ctl<QLabel>(&w, "Label4"), Qt::LeftButton);
        QTest::mouseClick(ctl<QLabel>(&w, "Image2"), Qt::LeftButton);
        const QString home = QStringLiteral("http://127.0.0.1:8080/HOME/default.asp?frompg=KT40318");
        // The text label and the picture both lead to the same page, so two clicks give the same
        // address twice.
        QCOMPARE(opened, (QStringList{home, home}));

        // The about box keeps its English texts whatever the language.
        for (int i = 0; i < UiStrings.size(); ++i)
            UiStrings[i] = QStringLiteral("x");
        // Every entry of the text table now reads "x", so a caption taken from the table here or
        // in FormShow would show up as "x" in the checks below.
        w.Set_Lang();
        w.FormShow();
        QCOMPARE(ctl<QLabel>(&w, "Label3")->text(), QStringLiteral("Version :"));
        QCOMPARE(ctl<QPushButton>(&w, "LbButton1")->text(), QStringLiteral("OK"));
        QTest::mouseClick(ctl<QPushButton>(&w, "LbButton1"), Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }
};

// Creates a full application object, which the widgets and the timers of these tests need.
QTEST_MAIN(TestSoftOptions)
#include "test_soft_options.moc"
