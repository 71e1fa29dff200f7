// Marqueline.xml: defaults, fallbacks and the exact structure written.
#include "common/DiskFull.h"
#include "common/TestEnv.h"

#include <QFileInfo>
#include <QTest>

using kt::test::TestEnv;

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void foldersCreated()
    {
        TestEnv env;
        // Nothing but the TestEnv constructor has run at this point, so the three folders and
        // Projects_Dir have to be in place as soon as it returns.
        for (const char *d : {"MASTER", "PROJECTS", "LANGUAGE"})
            QVERIFY(QFileInfo(env.home.filePath(QString::fromLatin1(d))).isDir());
        QCOMPARE(Projects_Dir, env.home.path() + "/PROJECTS");
    }

    // The flags column packs four switches into one string of digits, in the order internet,
    // update, jump and autosize, so "0110" means update and jump on. An unreadable file gives the
    // same values as a missing one.
    void read_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty = no file
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("flags"); // internet, update, jump, autosize
        const QString ip = "192.168.2.205";
        QTest::newRow("no file") << QByteArray() << "" << ip << "English" << "0000";
        QTest::newRow("not xml") << QByteArray("garbage <<<") << "" << ip << "English" << "0000";
        // One blank instead of nothing, because an empty array already stands for "no file". The
        // row thus covers a file that exists but holds no element.
        QTest::newRow("empty") << QByteArray(" ") << "" << ip << "English" << "0000";
        QTest::newRow("declaration first")
            << QByteArray("<?xml version=\"1.0\"?><Conf_Settings><lastlang><language>Deutsch</language>"
                          "</lastlang></Conf_Settings>")
            << "" << ip << "Deutsch" << "0000";
        QTest::newRow("comment first") << QByteArray("<!--x--><Conf_Settings><lastlang><language>Deutsch"
                                                     "</language></lastlang></Conf_Settings>")
                                       << "" << ip << "Deutsch" << "0000";
        QTest::newRow("only language")
            << QByteArray("<Conf_Settings><lastlang><language>Deutsch</language></lastlang></Conf_Settings>")
            << "" << ip << "Deutsch" << "0000";
        QTest::newRow("root of any name")
            << QByteArray("<Other><lastproj><projectname>P1</projectname></lastproj></Other>") << "P1" << ip
            << "English" << "0000";
        // Just the exact text "1" switches a flag on. "true" and " 1" with its leading blank both
        // count as off, which leaves the two middle flags: "0110".
        QTest::newRow("true is not 1")
            << QByteArray("<Conf_Settings><lastinternet><enable_internet>true</enable_internet><enable_update>1"
                          "</enable_update><enable_jump_field_tables>1</enable_jump_field_tables>"
                          "<Double_Click_Auto_Size> 1</Double_Click_Auto_Size></lastinternet></Conf_Settings>")
            << "" << ip << "English" << "0110";
        QTest::newRow("first of two groups")
            << QByteArray("<Conf_Settings><lastproj><projectname>A</projectname></lastproj><lastproj>"
                          "<projectname>B</projectname></lastproj></Conf_Settings>")
            << "A" << ip << "English" << "0000";
        QTest::newRow("empty element")
            << QByteArray("<Conf_Settings><lastipadd><ipaddress/></lastipadd></Conf_Settings>") << "" << ""
            << "English" << "0000";
        QTest::newRow("names are case-sensitive")
            << QByteArray("<Conf_Settings><LastLang><language>Deutsch</language></LastLang></Conf_Settings>")
            << "" << ip << "English" << "0000";
    }
    void read()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, project);
        QFETCH(QString, ip);
        QFETCH(QString, language);
        QFETCH(QString, flags);
        TestEnv env;
        if (!file.isEmpty())
            QVERIFY(TestEnv::writeFile(kt::settingsFile(), file));
        // Reads into the globals, which is why they are compared here and not a return value. When
        // no file was written the call still has to leave the defaults in them.
        kt::readSettings();
        QCOMPARE(Project_Name, project);
        QCOMPARE(Last_IP_Address, ip);
        QCOMPARE(Language_Name, language);
        const QString got = QString("%1%2%3%4")
                                .arg(int(Enable_Internet))
                                .arg(int(Enable_Update))
                                .arg(int(Enable_Jump_Field_Tables))
                                .arg(int(Enable_Double_Click_Auto_Size));
        QCOMPARE(got, flags);
    }

    void writeExactStructure()
    {
        TestEnv env;
        // Holds the characters XML must escape. The expected bytes carry them as &lt;, &gt; and
        // &amp;, and reading back must give the plain text again.
        Project_Name = QStringLiteral("Site <A> & B");
        Last_IP_Address = QStringLiteral("10.0.0.7");
        Language_Name = QStringLiteral("Italiano");
        Enable_Internet = true;
        Enable_Jump_Field_Tables = true;
        QVERIFY(kt::writeSettings().isEmpty());
        // Compared byte for byte: one line, no XML declaration, no line end, and the elements in
        // this order. A change of layout that an XML reader would not notice still fails here.
        QCOMPARE(TestEnv::readFile(kt::settingsFile()),
                 QByteArray("<Conf_Settings><lastproj><projectname>Site &lt;A&gt; &amp; B</projectname></lastproj>"
                            "<lastipadd><ipaddress>10.0.0.7</ipaddress></lastipadd><lastlang><language>Italiano"
                            "</language></lastlang><lastinternet><enable_internet>1</enable_internet>"
                            "<enable_update>0</enable_update><enable_jump_field_tables>1</enable_jump_field_tables>"
                            "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet></Conf_Settings>"));
        // Without the reset the globals would still hold the values set above, and the checks
        // below would pass even if nothing was read.
        kt::resetGlobals();
        kt::readSettings();
        QCOMPARE(Project_Name, QStringLiteral("Site <A> & B"));
        QVERIFY(Enable_Internet && Enable_Jump_Field_Tables && !Enable_Update);
    }

    void writeFailureKeepsOldFile()
    {
        TestEnv env;
        // Puts a complete file in place first, so there is old content that the failing write
        // could damage.
        QVERIFY(kt::writeSettings().isEmpty());
        const QByteArray before = TestEnv::readFile(kt::settingsFile());
        Project_Name = QStringLiteral("Changed");
        QString err;
        {
            // Lives in its own block so that it is gone before the file is read back. The error
            // text is kept outside the block for the check after it.
            kt::test::DiskFull full(16);
            err = kt::writeSettings();
        }
        QVERIFY(err.contains(QStringLiteral("Marqueline.xml")));
        // The old bytes must survive the failed write in full, so the settings file may not be
        // emptied or partly overwritten before the new content is known to be complete.
        QCOMPARE(TestEnv::readFile(kt::settingsFile()), before);
    }

    void splitIpText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("parts"); // empty = refused
        QTest::newRow("plain") << "192.168.2.205" << QStringList{"192", "168", "2", "205"};
        QTest::newRow("blanks kept out") << " 10 . 0 .0. 1 " << QStringList{"10", "0", "0", "1"};
        // The parts come back as typed. "010" keeps its zero, and "0x1" and "$FF" are accepted as
        // numbers without being turned into decimal.
        QTest::newRow("not reformatted") << "010.0x1.$FF.0" << QStringList{"010", "0x1", "$FF", "0"};
        QTest::newRow("256") << "1.2.3.256" << QStringList{};
        QTest::newRow("two dots") << "1.2.3" << QStringList{};
        QTest::newRow("empty part") << "1..2.3" << QStringList{};
        QTest::newRow("letters") << "a.b.c.d" << QStringList{};
        QTest::newRow("negative") << "1.2.3.-1" << QStringList{};
        // The text is cut at the first three dots, so the fourth part is "4.5", which is no
        // number, and the whole text is refused.
        QTest::newRow("rest holds dots") << "1.2.3.4.5" << QStringList{};
    }
    void splitIpText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, parts);
        QStringList got;
        // One column serves two checks: an empty list means the call must return false and leave
        // the output list empty, with no parts from before the bad one.
        QCOMPARE(kt::Split_IP_Text(text, got), !parts.isEmpty());
        QCOMPARE(got, parts);
    }
};

// Runs without an application object, so tests added here cannot rely on widgets or on an event
// loop of the application.
QTEST_APPLESS_MAIN(TestSettings)
#include "test_settings.moc"
