// Where the program keeps its files: the decision (build tree, installed
// prefix, read-only program folder, --home), the installed layout found from
// the executable's folder, the per-user folders created at the first start,
// the language files of the user before the installed ones, the updater in
// its own folder reading the job of the user, and the options page naming
// the folder of the projects.
#include "app/USoftOptions.h"
#include "common/Controls.h"
#include "common/TestEnv.h"
#include "core/LanguageList.h"
#include "update/UpdateJob.h"
#include "update/UpdateTestKit.h"
#include "update/UpdaterLaunch.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

using kt::FolderInputs;
using kt::FolderPlan;
using kt::test::ctl;
using kt::test::TestEnv;

namespace
{

// Creates the parent folders first, so tests can name a file in a folder that does not exist yet.
// The default content is a single language line, enough where only the file's name matters.
bool makeFile(const QString &path, const QByteArray &bytes = "STR0 =x\n")
{
    QDir().mkpath(QFileInfo(path).path());
    return TestEnv::writeFile(path, bytes);
}

} // namespace

// setFolders() and setProgramFolders() change program-wide values such as Exe_Dir and
// Language_Dir, so a test that depends on them sets its own plan first and does not rely on what
// an earlier test left.
class TestDataFolders : public QObject
{
    Q_OBJECT
private slots:
    // The first five columns are the inputs of planFolders(), the last four the plan expected from
    // them. What is true of the disk (writable, updater present) is passed in as a value, so the
    // paths need not exist. An empty expLanguages or expUpdater means that the plan names no
    // separate folder for it.
    void plan_data()
    {
        QTest::addColumn<QString>("exeDir");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("home");
        QTest::addColumn<bool>("homeHasUpdater");
        QTest::addColumn<QString>("expHome");
        QTest::addColumn<bool>("expCreate");
        QTest::addColumn<QString>("expLanguages");
        QTest::addColumn<QString>("expUpdater");
        const QString user = QStringLiteral("/home/ann/.local/share/KT40318");
        const QString none;
        // A writable program folder without a prefix is its own home, with languages and updater
        // inside it.
        QTest::newRow("build tree") << "/src/kt/build/bin" << none << true << none << false //
                                    << "/src/kt/build/bin" << false << none << none;
        // With --home only the data moves: languages and updater still come from the program's
        // folder. The home is expected to be used as given, not created.
        QTest::newRow("build tree, --home") << "/src/kt/build/bin" << none << true << "/tmp/site" << false //
                                            << "/tmp/site" << false << "/src/kt/build/bin/LANGUAGE"
                                            << "/src/kt/build/bin";
        // An updater inside the given home takes precedence, so no separate updater folder is
        // planned; the languages are not affected.
        QTest::newRow("build tree, --home with an updater")
            << "/src/kt/build/bin" << none << true << "/tmp/site" << true //
            << "/tmp/site" << false << "/src/kt/build/bin/LANGUAGE" << none;
        // The same folder written with a trailing slash must be recognised as the program's own,
        // or its LANGUAGE folder would be listed twice. The expected home keeps the slash as it
        // was given.
        QTest::newRow("build tree, --home of its own folder")
            << "/src/kt/build/bin" << none << true << "/src/kt/build/bin/" << false //
            << "/src/kt/build/bin/" << false << none << none;
        // The home becomes the user's data folder and is to be created, while languages and
        // updater are found below the prefix.
        QTest::newRow("installed prefix") << "/usr/bin"
                                          << "/usr" << false << none << false //
                                          << user << true << "/usr/share/kt40318/LANGUAGE"
                                          << "/usr/libexec/kt40318";
        // Root can write to /usr/bin, yet the plan equals the one above: a prefix outweighs a
        // writable program folder, so no user data lands in /usr/bin.
        QTest::newRow("installed prefix, run by root") << "/usr/bin"
                                                       << "/usr" << true << none << false //
                                                       << user << true << "/usr/share/kt40318/LANGUAGE"
                                                       << "/usr/libexec/kt40318";
        // Shows that the shared paths are built from the prefix passed in and not from a fixed
        // /usr.
        QTest::newRow("installed in /opt") << "/opt/kt/bin"
                                           << "/opt/kt" << false << none << false //
                                           << user << true << "/opt/kt/share/kt40318/LANGUAGE"
                                           << "/opt/kt/libexec/kt40318";
        // --home replaces the user's data folder and also turns creation off; the installed
        // languages and updater stay in use.
        QTest::newRow("installed, --home") << "/usr/bin"
                                           << "/usr" << false << "/tmp/site" << false //
                                           << "/tmp/site" << false << "/usr/share/kt40318/LANGUAGE"
                                           << "/usr/libexec/kt40318";
        // Without a prefix a read-only folder still sends the data to the user's folder.
        // homeHasUpdater is true here and in the next row, yet the program's own updater is
        // expected, unlike in the build tree row with an updater.
        QTest::newRow("read-only program folder") << "/media/stick/KT" << none << false << none << true //
                                                  << user << true << "/media/stick/KT/LANGUAGE"
                                                  << "/media/stick/KT";
        QTest::newRow("read-only program folder, --home")
            << "/media/stick/KT" << none << false << "/tmp/site" << true //
            << "/tmp/site" << false << "/media/stick/KT/LANGUAGE"
            << "/media/stick/KT";
    }
    // Runs once per row of plan_data(). The names in QFETCH and QTEST must match the column names
    // there, as they are looked up by text at run time.
    void plan()
    {
        QFETCH(QString, exeDir);
        QFETCH(QString, prefix);
        QFETCH(bool, writable);
        QFETCH(QString, home);
        FolderInputs in;
        in.exeDir = exeDir;
        in.installPrefix = prefix;
        in.exeDirWritable = writable;
        in.home = home;
        QFETCH(bool, homeHasUpdater);
        in.homeHasUpdater = homeHasUpdater;
        // Must stay equal to `user` in plan_data(), which the installed and read-only rows expect
        // as home.
        in.userDataDir = QStringLiteral("/home/ann/.local/share/KT40318");
        const FolderPlan p = kt::planFolders(in);
        QTEST(p.home, "expHome");
        QTEST(p.createHome, "expCreate");
        QTEST(p.sharedLanguageDir, "expLanguages");
        QTEST(p.updaterDir, "expUpdater");
    }

    // A prefix is expected only when the program sits in a folder named bin and
    // share/kt40318/LANGUAGE exists beside that folder. The rows after the first two each break at
    // least one of these conditions.
    void installedPrefix_data()
    {
        QTest::addColumn<QStringList>("made"); // folders made in a scratch root
        QTest::addColumn<QString>("exeDir");   // relative to the scratch root
        QTest::addColumn<QString>("prefix");   // relative; "-" for none
        QTest::newRow("installed") << QStringList{"usr/bin", "usr/share/kt40318/LANGUAGE"} << "usr/bin"
                                   << "usr";
        // The separator must not count as another path level: usr/bin/ still gives usr, not
        // usr/bin.
        QTest::newRow("trailing separator") << QStringList{"usr/bin", "usr/share/kt40318/LANGUAGE"} << "usr/bin/"
                                            << "usr";
        // A share folder alone proves nothing; it has to hold this program's languages.
        QTest::newRow("no shipped languages") << QStringList{"usr/bin", "usr/share/other"} << "usr/bin"
                                              << "-";
        // The languages lie inside bin here, and build/share has no kt40318, so a build tree is
        // not taken for an installation.
        QTest::newRow("build tree") << QStringList{"build/bin/LANGUAGE", "build/share"} << "build/bin"
                                    << "-";
        // The languages are in the right place, so the folder name sbin alone rules this row out.
        QTest::newRow("not in bin") << QStringList{"usr/sbin", "usr/share/kt40318/LANGUAGE"} << "usr/sbin"
                                    << "-";
        QTest::newRow("portable copy") << QStringList{"KT/LANGUAGE"} << "KT"
                                       << "-";
    }
    void installedPrefix()
    {
        QFETCH(QStringList, made);
        QFETCH(QString, exeDir);
        QFETCH(QString, prefix);
        // A fresh folder for each row, so that folders made for one row cannot satisfy the next.
        QTemporaryDir root;
        for (const QString &d : made)
            QVERIFY(QDir(root.path()).mkpath(d));
        const QString found = kt::installedPrefix(root.filePath(exeDir));
        // "-" stands for no prefix and is compared as an empty string. A found prefix is expected
        // as a clean absolute path without a trailing separator.
        QCOMPARE(found, prefix == u"-" ? QString() : QDir::cleanPath(root.filePath(prefix)));
    }

    // Follows a plan with createHome set through setFolders() to the folders on disk and the
    // values the rest of the program reads.
    void firstStartCreatesUserFolders()
    {
        TestEnv env;
        FolderPlan p;
        p.home = env.home.filePath(QStringLiteral("home/.local/share/KT40318"));
        p.createHome = true;
        p.sharedLanguageDir = env.home.filePath(QStringLiteral("usr/share/kt40318/LANGUAGE"));
        p.updaterDir = env.home.filePath(QStringLiteral("usr/libexec/kt40318"));
        kt::setFolders(p);
        // Exe_Dir names the home, not the folder the executable runs from.
        QCOMPARE(Exe_Dir, p.home);
        for (const char *d : {"MASTER", "PROJECTS", "LANGUAGE"})
            QVERIFY2(QFileInfo(p.home + u'/' + QLatin1String(d)).isDir(), d);
        QCOMPARE(Projects_Dir, p.home + QStringLiteral("/PROJECTS"));
        QCOMPARE(Shared_Language_Dir, p.sharedLanguageDir);
        QCOMPARE(kt::languageDirs(), (QStringList{p.home + QStringLiteral("/LANGUAGE"), p.sharedLanguageDir}));
        // The two paths part here: the updater comes from updaterDir, while its job file is
        // written in the home, where the user may write.
        QCOMPARE(kt::updaterProgram(), p.updaterDir + QStringLiteral("/Ethernet_Update"));
        QCOMPARE(kt::updateJobFile(), p.home + QStringLiteral("/Ethernet_Update.xml"));
        // The installation itself is only read.
        QVERIFY(!QFileInfo::exists(p.sharedLanguageDir));
        QVERIFY(!QFileInfo::exists(p.updaterDir));
    }

    // createHome is left at its default here.
    void homeIsNotCreatedUnlessPlanned()
    {
        TestEnv env;
        FolderPlan p;
        p.home = env.home.filePath(QStringLiteral("missing/site"));
        kt::setFolders(p);
        // Looks at the upper folder `missing`, so a path created only halfway also fails the test.
        QVERIFY(!QFileInfo::exists(env.home.filePath(QStringLiteral("missing"))));
    }

    // Calls setFolders() first with a plan and then with a plain path. The second call has to
    // clear the shared language folder and the updater folder, or both would still point at the
    // first plan.
    void plainHomeForgetsThePlan()
    {
        TestEnv env;
        FolderPlan p;
        p.home = env.home.filePath(QStringLiteral("user"));
        p.createHome = true;
        p.sharedLanguageDir = env.home.filePath(QStringLiteral("shared"));
        p.updaterDir = env.home.filePath(QStringLiteral("libexec"));
        kt::setFolders(p);
        kt::setFolders(env.home.path());
        QCOMPARE(kt::languageDirs(), QStringList{env.home.path() + QStringLiteral("/LANGUAGE")});
        QCOMPARE(kt::updaterProgram(), env.home.path() + QStringLiteral("/Ethernet_Update"));
    }

    void programFoldersInTheBuildTree()
    {
        // This test runs from the build tree: with --home the folder given,
        // whose languages come first, then the program's; the program's
        // updater unless the folder holds one. Without --home the test
        // program's own folder.
        TestEnv env;
        // The folder of the running test program, which plays the part of the program's folder
        // below.
        const QString program = QCoreApplication::applicationDirPath();
        kt::setProgramFolders(env.home.path());
        QCOMPARE(Exe_Dir, QDir::cleanPath(env.home.path()));
        QCOMPARE(kt::languageDirs(), (QStringList{Exe_Dir + QStringLiteral("/LANGUAGE"), program + "/LANGUAGE"}));
        QCOMPARE(kt::updaterProgram(), program + QStringLiteral("/Ethernet_Update"));
        // The first choice was made while the home had no updater. Once the file exists
        // setProgramFolders() is called again, because the choice depends on what the folder holds
        // at that call.
        QVERIFY(TestEnv::writeFile(env.home.filePath(QStringLiteral("Ethernet_Update")), "#!/bin/sh\n"));
        kt::setProgramFolders(env.home.path());
        QCOMPARE(kt::updaterProgram(), Exe_Dir + QStringLiteral("/Ethernet_Update"));
        // An empty home means that --home was not given. It also moves Exe_Dir away from the
        // temporary folder of this test.
        kt::setProgramFolders(QString());
        QCOMPARE(Exe_Dir, QCoreApplication::applicationDirPath());
    }

    // Every language file used has a different text in slot 0, so that text tells which file was
    // read, even when Language_Name is the same.
    void userLanguageFirst_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("userFile");    // user's LANGUAGE holds Italiano.lng
        QTest::addColumn<QString>("language"); // Language_Name afterwards
        QTest::addColumn<QString>("text");     // slot 0 afterwards
        QTest::newRow("user's file hides the installed one") << "Italiano" << true << "Italiano"
                                                             << "Utente";
        QTest::newRow("installed file when the user has none") << "Italiano" << false << "Italiano"
                                                               << "Installato";
        // The user's folder holds a language file here, but not this one: the search goes on per
        // file and does not stop at the first folder that has languages.
        QTest::newRow("installed-only language") << "Deutsch" << true << "Deutsch"
                                                 << "Beginn";
        // The fallback also changes Language_Name, so the name must read English afterwards and
        // not the unknown choice.
        QTest::newRow("unknown: installed English") << "Klingon" << true << "English"
                                                    << "Start";
    }
    void userLanguageFirst()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, userFile);
        TestEnv env;
        FolderPlan p;
        p.home = env.home.filePath(QStringLiteral("user"));
        p.createHome = true;
        p.sharedLanguageDir = env.home.filePath(QStringLiteral("usr/share/kt40318/LANGUAGE"));
        // Comes before the files are written, because Language_Dir, used below for the user's
        // file, follows the plan.
        kt::setFolders(p);
        QVERIFY(makeFile(p.sharedLanguageDir + QStringLiteral("/Italiano.lng"), "STR0 =Installato\r\n"));
        QVERIFY(makeFile(p.sharedLanguageDir + QStringLiteral("/Deutsch.lng"), "STR0 =Beginn\r\n"));
        QVERIFY(makeFile(p.sharedLanguageDir + QStringLiteral("/English.lng"), "STR0 =Start\r\n"));
        if (userFile)
            QVERIFY(makeFile(Language_Dir + QStringLiteral("/Italiano.lng"), "STR0 =Utente\r\n"));
        Language_Name = chosen;
        // Reads the choice from Language_Name and may replace it, which is why the name is checked
        // as well as the text.
        Select_Language();
        QTEST(Language_Name, "language");
        QTEST(S(0), "text");
    }

    // Works on folder lists passed as arguments, so neither a TestEnv nor a plan is needed.
    void languageListOverBothFolders()
    {
        QTemporaryDir root;
        const QString user = root.filePath(QStringLiteral("user"));
        const QString shared = root.filePath(QStringLiteral("shared"));
        // Italiano.lng is in both folders and must be listed once. The .bmp files must stay out of
        // the language list; they serve the flag checks.
        for (const char *f : {"user/Italiano.lng", "user/zulu.lng", "user/Italiano.bmp", "user/DefaultFlag.bmp",
                              "shared/Deutsch.lng", "shared/Italiano.lng", "shared/English.lng", "shared/Deutsch.bmp",
                              "shared/Italiano.bmp", "shared/DefaultFlag.bmp"})
            QVERIFY(makeFile(root.filePath(QLatin1String(f))));
        QCOMPARE(kt::languageFiles(QStringList{user, shared}),
                 (QStringList{"Deutsch.lng", "English.lng", "Italiano.lng", "zulu.lng"}));
        // Own flag before the default one; the user's before the installed.
        QCOMPARE(kt::flagFiles(QStringList{user, shared}, QStringLiteral("Italiano")),
                 (QStringList{user + "/Italiano.bmp", shared + "/Italiano.bmp", user + "/DefaultFlag.bmp",
                              shared + "/DefaultFlag.bmp"}));
        // The user has no flag for Deutsch, so the installed one comes first, still ahead of the
        // user's default flag.
        QCOMPARE(kt::flagFiles(QStringList{user, shared}, QStringLiteral("Deutsch")),
                 (QStringList{shared + "/Deutsch.bmp", user + "/DefaultFlag.bmp", shared + "/DefaultFlag.bmp"}));
        // A folder that does not exist is passed over without spoiling the result: the list is
        // that of the shared folder alone.
        QCOMPARE(kt::languageFiles(QStringList{root.filePath(QStringLiteral("none")), shared}),
                 (QStringList{"Deutsch.lng", "English.lng", "Italiano.lng"}));
    }

    // Separates the updater's folder from the job's folder and shows that the working folder of
    // the started process decides whether the job is found.
    void updaterInItsOwnFolderReadsTheUserJob()
    {
        TestEnv env;
        env.openProject(QStringLiteral("Plant"));
        FolderPlan p;
        // Keeps the home that is already set, so the project opened above stays in place and only
        // the updater moves.
        p.home = Exe_Dir;
        p.updaterDir = env.home.filePath(QStringLiteral("libexec"));
        // setFolders() does not create the updater folder, even for a planned home, so the test
        // makes it.
        QVERIFY(QDir().mkpath(p.updaterDir));
        kt::setFolders(p);
        const QString program = kt::test::installStandInUpdater();
        QCOMPARE(program, p.updaterDir + QStringLiteral("/Ethernet_Update"));
        QVERIFY(kt::test::writeJobFiles());
        kt::UpdateJob job;
        // The same address is looked for in the updater's output at the end, which proves that
        // this job was the one read.
        job.ipParts = {QStringLiteral("127"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1")};
        // An empty string means that the job was written.
        QCOMPARE(kt::Compile_XML_Parameter_New_Boot(job), QString());
        QVERIFY(!QFileInfo::exists(p.updaterDir + QStringLiteral("/Ethernet_Update.xml")));

        // Started in its own folder it finds no job there.
        kt::LaunchResult r = kt::Start_Program(program, QString(), false, 30000);
        // Finished says only that the process ran to its end. A run that fails for want of a job
        // also finishes, so the exit code is checked on its own.
        QCOMPARE(r.status, kt::LaunchResult::Finished);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.errorOutput.contains("Ethernet_Update.xml"), r.errorOutput.constData());
        // Started in the folder of the job, as the update dialog starts it.
        r = kt::Start_Program(program, QString(), false, 30000, Exe_Dir);
        QCOMPARE(r.status, kt::LaunchResult::Finished);
        // On failure the updater's own error text is shown as the reason.
        QVERIFY2(r.exitCode == 0, r.errorOutput.constData());
        QVERIFY(r.output.contains("127.0.0.1"));
    }

    // Sets the plan before the window is built, so that the label and the language list can take
    // their content from it.
    void optionsShowWhereProjectsAreKept()
    {
        TestEnv env;
        FolderPlan p;
        p.home = env.home.filePath(QStringLiteral("home/.local/share/KT40318"));
        p.createHome = true;
        p.sharedLanguageDir = env.home.filePath(QStringLiteral("shared"));
        kt::setFolders(p);
        // One language in each folder: the list checked below is complete only if both folders
        // were read.
        QVERIFY(makeFile(p.sharedLanguageDir + QStringLiteral("/Deutsch.lng")));
        QVERIFY(makeFile(Language_Dir + QStringLiteral("/Mine.lng")));
        TFSoftOptions w;
        w.show();
        QCOMPARE(ctl<QLabel>(&w, "L_Projects_Dir")->text(),
                 QStringLiteral("Projects are kept in:\n") + p.home + "/PROJECTS");
        // The label must be a direct child of the page, because the geometry checks below use
        // coordinates relative to the parent.
        QCOMPARE(ctl<QLabel>(&w, "L_Projects_Dir")->parentWidget(), ctl<QWidget>(&w, "TS_Soft_Settings"));
        QCOMPARE(w.listedLanguageFiles(), (QStringList{"Deutsch.lng", "Mine.lng"}));
        // Below the two check boxes of the page, inside it.
        ctl<QTabWidget>(&w, "PC_Options")->setCurrentWidget(ctl<QWidget>(&w, "TS_Soft_Settings"));
        // The page was made current first: widgets on a hidden tab page are not visible, and their
        // layout may not be up to date.
        QVERIFY(ctl<QLabel>(&w, "L_Projects_Dir")->geometry().top() >
                ctl<QCheckBox>(&w, "CB_DoubleClick_Auto_Size")->geometry().bottom());
        QVERIFY(ctl<QWidget>(&w, "TS_Soft_Settings")->rect().contains(ctl<QLabel>(&w, "L_Projects_Dir")->geometry()));
        QVERIFY(ctl<QLabel>(&w, "L_Projects_Dir")->isVisible());
        // The label follows the language.
        UiStrings[322] = QStringLiteral("Progetti in:");
        // Changing the string alone does not touch the label; Set_Lang() has to build its text
        // again, with the line break before the path kept.
        w.Set_Lang();
        QVERIFY(ctl<QLabel>(&w, "L_Projects_Dir")->text().startsWith(QStringLiteral("Progetti in:\n")));
    }
};

// Supplies main() with the application object that the options window needs. The .moc file is
// included after it because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(TestDataFolders)
#include "test_data_folders.moc"
