// Main window: first start, the no-project guard, the active-configuration
// labels, the profile layout, language changes and the settings at close.
#include "app/UAbout.h"
#include "app/UMarquelineFirmWare.h"
#include "app/Windows.h"
#include "core/gui/WebLinks.h"
#include "common/Controls.h"
#include "common/TestEnv.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <vector>

using kt::test::ctl;
using kt::test::TestEnv;

// Drives the real main window through its widgets, found by object name with ctl, and checks what
// a user would see or what is left on disk. Each test makes a TestEnv first, which gives it a home
// folder of its own, writes there the settings, project or language files it needs, and then calls
// createWindows, which takes them up. The windows, the profile, the link opener and the project
// and language variables are global, so what a test changes has to be put back before the next
// one.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        // Runs after the test function has returned, also when a check failed and left it early,
        // so its TestEnv is already gone when the windows are destroyed.
        kt::destroyWindows();
        // The opener set by homePageLink holds a reference to a local variable of that test, so it
        // must not outlive it.
        kt::setUrlOpener(nullptr);
    }

    void firstStartInEmptyFolder()
    {
        TestEnv env;
        kt::createWindows(env.home.path());
        TFMarquelineFirmWare *w = kt::windows().main();
        for (const char *d : {"MASTER", "PROJECTS", "LANGUAGE"})
            QVERIFY(QFileInfo(env.home.filePath(QString::fromLatin1(d))).isDir());
        QCOMPARE(ctl<QLabel>(w, "L_Name_Conf")->text(), QStringLiteral("None Configuration Opened "));
        QCOMPARE(ctl<QLabel>(w, "L_Name_Conf_L2")->text(),
                 QStringLiteral("Use Step1 to open or create new configuration"));
        // With no settings file the internet and update options are off, so the update timer must
        // not run.
        QVERIFY(!ctl<QTimer>(w, "Timer_Update")->isActive());
        QCOMPARE(w->windowTitle(), QStringLiteral("ZantorTec - Configurator KT40318 - DALI / CAN "));
        QCOMPARE(ctl<QLabel>(w, "L_SW_Code")->text(), QStringLiteral("KT40318"));
        QCOMPARE(ctl<QLabel>(w, "L_SW_Desc")->text(), QStringLiteral("DALI / CAN - Converter"));
        QCOMPARE(ctl<QToolButton>(w, "Btn_CreateBin")->text(), QStringLiteral("Update Device UDP"));
        QCOMPARE(ctl<QToolButton>(w, "Btn_New")->toolTip(),
                 QStringLiteral("Create a new configuration for the device"));

        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTest::mouseClick(ctl<QToolButton>(w, "Btn_Close"), Qt::LeftButton);
        QVERIFY(!w->isVisible());
        // Compared byte for byte, so the order of the elements, the missing line breaks and the
        // defaults are all fixed here. The project name is an empty element because none was
        // opened. A new setting changes this text.
        QCOMPARE(TestEnv::readFile(kt::settingsFile()),
                 QByteArray("<Conf_Settings><lastproj><projectname/></lastproj><lastipadd><ipaddress>"
                            "192.168.2.205</ipaddress></lastipadd><lastlang><language>English</language>"
                            "</lastlang><lastinternet><enable_internet>0</enable_internet><enable_update>0"
                            "</enable_update><enable_jump_field_tables>0</enable_jump_field_tables>"
                            "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet></Conf_Settings>"));
    }

    void windowsAreMadeWhenFirstOpened()
    {
        TestEnv env;
        kt::createWindows(env.home.path());
        TFMarquelineFirmWare *w = kt::windows().main();
        QVERIFY(w->findChildren<QDialog *>().isEmpty());
        QString shown;
        // Queued before the click because the modal dialog holds up mouseClick() until it is
        // closed. The timer fires in the dialog's own event loop, notes its name and rejects it,
        // which lets the click return. If no dialog opens, the name stays empty and the comparison
        // below fails.
        QTimer::singleShot(0, [&] {
            if (auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                shown = box->objectName();
                box->reject();
            }
        });
        QTest::mouseClick(ctl<QToolButton>(w, "Btn_Info"), Qt::LeftButton);
        QCOMPARE(shown, QStringLiteral("FAbout"));
        const QList<QDialog *> made = w->findChildren<QDialog *>();
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.front(), static_cast<QDialog *>(kt::windows().about()));
        // Not a table editor: the editors by name know only those.
        QVERIFY(!kt::windows().editor(QStringLiteral("FAbout")));
        // Still one dialog: asking for an editor by a name that is not one must not create a
        // window as a side effect.
        QCOMPARE(w->findChildren<QDialog *>().size(), 1);
    }

    void layoutOfTheProfile()
    {
        TestEnv env;
        kt::createWindows(env.home.path());
        TFMarquelineFirmWare *w = kt::windows().main();
        // The numbers depend on one another. Btn_CreateBin spans x 80 to 250 and Btn_Open 258 to
        // 428, which leaves a gap of 8 between the columns, and Shape2 covers both, as 80 + 348 =
        // 428. Shape1 ends at 10 + 674 = 684, which keeps the margin of 10 on both sides of the
        // 694 wide window. Moving one of them means checking the others.
        QCOMPARE(w->size(), QSize(694, 484));
        QCOMPARE(ctl<QToolButton>(w, "Btn_CreateBin")->geometry(), QRect(80, 332, 170, 36));
        QCOMPARE(ctl<QToolButton>(w, "Btn_Open")->geometry(), QRect(258, 112, 170, 36));
        QCOMPARE(ctl<QToolButton>(w, "Btn_Opz")->geometry(), QRect(574, 8, 50, 50));
        QCOMPARE(ctl<QLabel>(w, "L_Step_6")->pos(), QPoint(16, 348));
        QCOMPARE(ctl<QFrame>(w, "Shape1")->geometry(), QRect(10, 383, 674, 1));
        QCOMPARE(ctl<QFrame>(w, "Shape2")->geometry(), QRect(80, 70, 348, 36));
        QCOMPARE(ctl<QLabel>(w, "L_Zantor")->pos(), QPoint(565, 348));
        // isVisible() is false for every child of a window that is not shown, so without this the
        // checks for hidden widgets would pass for any layout.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // The element type is spelled out because the list mixes buttons and labels, from which
        // the compiler could not deduce a common type.
        for (QWidget *hidden : std::initializer_list<QWidget *>{
                 ctl<QToolButton>(w, "Btn_PROFINET_XML"), ctl<QToolButton>(w, "Btn_ModM_SetAccess"),
                 ctl<QToolButton>(w, "Btn_DMX_Default"), ctl<QToolButton>(w, "Btn_Set_BACnet_Access"),
                 ctl<QToolButton>(w, "Btn_SNMP_Trap"), ctl<QToolButton>(w, "Btn_SNMP_MIB"), ctl<QLabel>(w, "L_Step_7"),
                 ctl<QLabel>(w, "L_Step_8"), ctl<QLabel>(w, "LL_Update"), ctl<QLabel>(w, "I_Quelix")})
            QVERIFY2(!hidden->isVisible(), qPrintable(hidden->objectName()));
        QVERIFY(ctl<QToolButton>(w, "Btn_J1939_Send_Frame")->isVisible());
    }

    // The icons are drawn, at any pixel ratio, each its own picture; a
    // disabled one is drawn grey rather than left out.
    void iconsAreDrawnAtAnyRatio()
    {
        TestEnv env;
        kt::createWindows(env.home.path());
        TFMarquelineFirmWare *w = kt::windows().main();
        std::vector<QImage> seen;
        for (const char *name : {"Btn_Info", "Btn_Opz", "Btn_Close", "Btn_New"}) {
            const QIcon icon = ctl<QToolButton>(w, name)->icon();
            for (const qreal ratio : {1.0, 2.0}) {
                // The size is in logical pixels: at ratio 2.0 a 32 x 32 icon must come back as 64
                // x 64 real pixels. An icon held as one small bitmap would not reach that size.
                const QPixmap pm = icon.pixmap(QSize(32, 32), ratio);
                QCOMPARE(pm.size(), QSize(32, 32) * ratio);
                QCOMPARE(pm.devicePixelRatio(), ratio);
            }
            const QImage normal = icon.pixmap(QSize(32, 32), 1.0).toImage();
            const QImage disabled = icon.pixmap(QSize(32, 32), 1.0, QIcon::Disabled).toImage();
            int painted = 0;
            // Counts the pixels that are more than half opaque, out of 32 * 32 = 1024. The bounds
            // below accept 61 to 999, which rules out an empty picture as well as a solid block.
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    painted += qAlpha(normal.pixel(x, y)) > 128;
            QVERIFY2(painted > 60, name);  // more than a speck
            QVERIFY2(painted < 1000, name); // not a filled square
            QVERIFY2(normal != disabled, name);
            // Comparing with the earlier pictures is enough to cover every pair, since each one is
            // added after its own check.
            for (const QImage &other : seen)
                QVERIFY2(normal != other, name);
            seen.push_back(normal);
        }
        // Every step button shows the same arrow.
        QCOMPARE(ctl<QToolButton>(w, "Btn_Open")->icon().pixmap(QSize(16, 16)).toImage(),
                 ctl<QToolButton>(w, "Btn_New")->icon().pixmap(QSize(16, 16)).toImage());
    }

    // A click where a button is drawn reaches that button: nothing lies over
    // the step buttons or the picture buttons.
    void buttonsTakeTheirClicks()
    {
        TestEnv env;
        kt::createWindows(env.home.path());
        TFMarquelineFirmWare *w = kt::windows().main();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        for (const char *name : {"Btn_New", "Btn_Open", "Btn_Prm_Gen", "Btn_DALI_Access", "Btn_J1939_Rec_Frame",
                                 "Btn_J1939_Send_Frame", "Btn_CreateBin", "Btn_Data_Map", "Btn_Report", "Btn_Bus",
                                 "Btn_Compare", "Btn_Info", "Btn_Opz", "Btn_Close"}) {
            auto *b = ctl<QToolButton>(w, name);
            // childAt() finds visible children and takes window coordinates, while geometry() is
            // relative to the button's parent; the two agree for buttons placed directly on the
            // window. For Btn_Open at (258, 112), 170 x 36, the points are (342, 129), (261, 115)
            // and (424, 144), as bottomRight() is the last pixel inside, (427, 147). The inset of
            // 3 catches a neighbour that overlaps just a corner.
            for (const QPoint at : {b->geometry().center(), b->geometry().topLeft() + QPoint(3, 3),
                                    b->geometry().bottomRight() - QPoint(3, 3)})
                QVERIFY2(w->childAt(at) == b, name);
        }
    }

    void deletedProjectFolder()
    {
        TestEnv env;
        // Written before createWindows so that the start finds a last project whose folder does
        // not exist.
        QVERIFY(TestEnv::writeFile(kt::settingsFile(),
                                   "<Conf_Settings><lastproj><projectname>Gone</projectname></lastproj>"
                                   "</Conf_Settings>"));
        kt::createWindows(env.home.path());
        TFMarquelineFirmWare *w = kt::windows().main();
        // The two variables part here: the folder path is emptied, which marks that no project is
        // open, while the name is kept and written back at close.
        QVERIFY(Project_Dir.isEmpty());
        QCOMPARE(Project_Name, QStringLiteral("Gone"));
        QCOMPARE(ctl<QLabel>(w, "L_Name_Conf")->text(), S(9));
        QCOMPARE(ctl<QLabel>(w, "L_Name_Conf_L2")->text(), S(10));
        // Includes buttons this product hides. click() works on a hidden button as long as it is
        // enabled, so their guard is tested too.
        for (QToolButton *b : {ctl<QToolButton>(w, "Btn_Prm_Gen"), ctl<QToolButton>(w, "Btn_DALI_Access"),
                               ctl<QToolButton>(w, "Btn_J1939_Rec_Frame"), ctl<QToolButton>(w, "Btn_J1939_Send_Frame"),
                               ctl<QToolButton>(w, "Btn_CreateBin"), ctl<QToolButton>(w, "Btn_SNMP_MIB"),
                               ctl<QToolButton>(w, "Btn_PROFINET_XML")}) {
            // Emptied for each button, so the comparison proves that this very click gave exactly
            // one message.
            env.messages.clear();
            b->click();
            QCOMPARE(env.messages.texts(), QStringList{QStringLiteral("Error! Project not Valid")});
            QCOMPARE(env.messages.entries.front().kind, kt::RecordingMessages::Entry::Error);
        }
        w->close();
        QVERIFY(TestEnv::readFile(kt::settingsFile()).contains("<projectname>Gone</projectname>"));
    }

    void savedProjectRestored()
    {
        TestEnv env;
        // The folder has to exist before the windows are made; without it the start would end as
        // in deletedProjectFolder.
        QDir().mkpath(Projects_Dir + "/Plant 1");
        QVERIFY(TestEnv::writeFile(kt::settingsFile(),
                                   "<Conf_Settings><lastproj><projectname>Plant 1</projectname></lastproj>"
                                   "<lastinternet><enable_internet>1</enable_internet><enable_update>1"
                                   "</enable_update></lastinternet></Conf_Settings>"));
        kt::createWindows(env.home.path());
        TFMarquelineFirmWare *w = kt::windows().main();
        QCOMPARE(Project_Dir, Projects_Dir + "/Plant 1");
        QCOMPARE(ParGen_File, Projects_Dir + "/Plant 1/ParGen.xml");
        QCOMPARE(DMX_Default_Values_File, Projects_Dir + "/Plant 1/DMX_Default_Values.xml");
        QCOMPARE(ctl<QLabel>(w, "L_Name_Conf")->text(), QStringLiteral("Opened Configuration of the Converter : "));
        QCOMPARE(ctl<QLabel>(w, "L_Name_Conf_L2")->text(), QStringLiteral("Plant 1"));
        QVERIFY(ctl<QTimer>(w, "Timer_Update")->isActive());
        // In milliseconds, so one minute.
        QCOMPARE(ctl<QTimer>(w, "Timer_Update")->interval(), 60000);
        QVERIFY(Update_Read_Back);
        QCOMPARE(Update_Option, 0);
    }

    void internetWithoutUpdateKeepsTimerOff()
    {
        TestEnv env;
        // Differs from savedProjectRestored in the update option alone: with both options at 1 the
        // timer runs, with internet at 1 and update at 0 it does not.
        QVERIFY(TestEnv::writeFile(kt::settingsFile(),
                                   "<Conf_Settings><lastinternet><enable_internet>1</enable_internet>"
                                   "<enable_update>0</enable_update></lastinternet></Conf_Settings>"));
        kt::createWindows(env.home.path());
        QVERIFY(!ctl<QTimer>(kt::windows().main(), "Timer_Update")->isActive());
    }

    void languageChangeKeepsFixedCaptions()
    {
        TestEnv env;
        // One text a line, as STR, the slot number and the text after the equals sign. Slots 0, 15
        // and 9 stand out of order, so the loader has to go by the number and not by the position.
        QVERIFY(TestEnv::writeFile(Language_Dir + "/Test.lng",
                                   "STR0 =Inizio\nSTR15 =Nuova Configurazione\nSTR9 =Nessuna\n"));
        kt::createWindows(env.home.path());
        TFMarquelineFirmWare *w = kt::windows().main();
        Language_Name = QStringLiteral("Test");
        // Replaces the texts in the table; the widgets already made take them over in
        // Change_Language(), so the order of the two calls matters.
        Select_Language();
        w->Change_Language();
        QCOMPARE(ctl<QLabel>(w, "L_Begin")->text(), QStringLiteral("Inizio"));
        QCOMPARE(ctl<QToolButton>(w, "Btn_New")->text(), QStringLiteral("Nuova Configurazione"));
        QCOMPARE(ctl<QLabel>(w, "L_Name_Conf")->text(), QStringLiteral("Nessuna"));
        // These captions and the window title are not in the test file; they must come through the
        // change unaltered.
        QCOMPARE(ctl<QToolButton>(w, "Btn_Set_BACnet_Access")->text(), QStringLiteral("Set BACnet Access"));
        QCOMPARE(ctl<QToolButton>(w, "Btn_SNMP_Trap")->text(), QStringLiteral("Set SNMP Access"));
        QCOMPARE(ctl<QToolButton>(w, "Btn_SNMP_MIB")->text(), QStringLiteral("SNMP MIB"));
        QCOMPARE(w->windowTitle(), QStringLiteral("ZantorTec - Configurator KT40318 - DALI / CAN "));
    }

    void closeStillEndsWhenSettingsCannotBeWritten()
    {
        TestEnv env;
        kt::createWindows(env.home.path());
        TFMarquelineFirmWare *w = kt::windows().main();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // Made after the windows, so the start itself is undisturbed and the failure comes at the
        // write on closing: a folder cannot be opened for writing as a file.
        QDir(env.home.path()).mkdir(QStringLiteral("Marqueline.xml")); // a folder in the file's place
        w->close();
        QVERIFY(!w->isVisible());
        // Exactly one message, naming the file: the failure is reported once and does not keep the
        // window open.
        QCOMPARE(env.messages.entries.size(), size_t(1));
        QVERIFY(env.messages.last().contains(QStringLiteral("Marqueline.xml")));
    }

    void homePageLink()
    {
        TestEnv env;
        // Host and port are set before the windows are made and differ from the defaults, so the
        // address compared below shows that the link is built from the profile.
        kt::profile().webHost = QStringLiteral("127.0.0.1");
        kt::profile().webPort = 8080;
        QString opened;
        // Takes the place of the system's browser and keeps the address for the comparison.
        kt::setUrlOpener([&](const QString &url) { opened = url; });
        kt::createWindows(env.home.path());
        kt::windows().main()->show();
        QVERIFY(QTest::qWaitForWindowExposed(kt::windows().main()));
        QTest::mouseClick(ctl<QLabel>(kt::windows().main(), "L_Zantor"), Qt::LeftButton);
        // Put back before the comparison, because a failing QCOMPARE leaves the function at once
        // and the changed profile would stay.
        kt::profile() = kt::ProductProfile();
        QCOMPARE(opened, QStringLiteral("http://127.0.0.1:8080/HOME/default.asp?frompg=KT40318"));
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
