// GSDML generator: the file name, the values taken from the project, the
// file written from the template, the save flow and the headless command.
#include "common/TestEnv.h"
#include "core/gui/FileDialogs.h"
#include "sibling/UProfinetXML.h"
#include "sibling/gui/UProfinetFileName.h"

#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

using kt::test::TestEnv;

namespace
{
// Builds a file with 64 device entries, of which the first "enabled" hold "1" and the rest "0";
// daliFile(5) switches on devices 0 to 4. The comment behind the root element is still well-formed
// XML.
QByteArray daliFile(int enabled)
{
    QByteArray b = "<DALI_Access>";
    for (int i = 0; i < 64; ++i)
        b += "<DALI_ID_DEVICE_" + QByteArray::number(i) + ">" + (i < enabled ? "1" : "0") + "</DALI_ID_DEVICE_" +
             QByteArray::number(i) + ">";
    return b + "</DALI_Access><!--SW_VERSION = 1.000-->";
}

// The expected file: the hand-written fixture with CR LF line ends and a
// UTF-8 byte-order mark.
QByteArray expectedFixture(const char *name)
{
    QByteArray text = TestEnv::readFile(QStringLiteral(KT_FIXTURES "/gsdml/") + QLatin1String(name));
    // Goes to LF first, so a fixture that already has CR LF on disk does not end up with CR CR LF
    // after the second replacement.
    text.replace("\r\n", "\n");
    text.replace("\n", "\r\n");
    return "\xEF\xBB\xBF" + text;
}
} // namespace

// Slots ending in _data fill the rows for the slot of the same name. The tests share two pieces of
// global state, the queued answers of the file dialog and the product profile, which cleanup()
// puts back.
class TestGsdml : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and after each data row, also when one fails.
    // Without it a file queued by saveFlow() or the IDs set in fileFromTemplate() would leak into
    // the next test.
    void cleanup()
    {
        kt::clearNextFiles();
        kt::profile() = kt::ProductProfile();
    }

    // A user part of blanks counts as empty. Otherwise an underscore is put in front unless there
    // is one already, and the text is not trimmed: " Hall " becomes "_ Hall ".
    void nameComposition_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("name");
        const QString f1 = "GSDML-V2.31-Zantor-KG40352";
        const QString f2 = "-20130109.xml";
        QTest::newRow("empty") << "" << f1 + f2;
        QTest::newRow("blanks only") << "   " << f1 + f2;
        QTest::newRow("underscore kept") << "_Hall" << f1 + "_Hall" + f2;
        QTest::newRow("underscore added") << "Hall" << f1 + "_Hall" + f2;
        QTest::newRow("untrimmed") << " Hall " << f1 + "_ Hall " + f2;
    }
    void nameComposition()
    {
        QFETCH(QString, user);
        QFETCH(QString, name);
        // A fixed date keeps the expected name the same on any day of the run, and the 9th of
        // January shows that month and day are padded to two digits.
        QCOMPARE(kt::gsdmlFixedPart2(QDate(2013, 1, 9)), QStringLiteral("-20130109.xml"));
        QCOMPARE(kt::composeGsdmlName(kt::gsdmlFixedPart1(), user, kt::gsdmlFixedPart2(QDate(2013, 1, 9))), name);
    }

    void dialogComposesName()
    {
        TestEnv env;
        TFProfinetFileName dlg;
        QCOMPARE(dlg.size(), QSize(540, 205));
        QCOMPARE(dlg.findChild<QLabel *>("L_XML_Fix2")->text(), kt::gsdmlFixedPart2(QDate::currentDate()));
        dlg.findChild<QLineEdit *>("E_XML_User")->setText(QStringLiteral("Hall"));
        // click() runs the connected slots before it returns, so the dialog is driven without
        // exec() and its result can be read on the next line.
        dlg.findChild<QPushButton *>("Btn_OK")->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.fileName(), "GSDML-V2.31-Zantor-KG40352_Hall" + kt::gsdmlFixedPart2(QDate::currentDate()));
    }

    // The expected input length is 8 for each enabled device, and DALI 2 brings 8 more. Station
    // name "SERIAL" is the default when the project gives none.
    void values_data()
    {
        QTest::addColumn<QByteArray>("parGen"); // empty = no file
        QTest::addColumn<int>("devices");       // -1 = no DALI file
        QTest::addColumn<int>("input");
        QTest::addColumn<QString>("station");
        QTest::newRow("no files") << QByteArray() << -1 << 0 << "SERIAL";
        // Five devices give 5 x 8 = 40, and with DALI 2 switched on the length is 48.
        QTest::newRow("dali 2 and five devices")
            << QByteArray("<Par_Gen><DALI_ENABLE_DALI_2>1</DALI_ENABLE_DALI_2><PROFINET_NAME_STA>st-1"
                          "</PROFINET_NAME_STA></Par_Gen>")
            << 5 << 48 << "st-1";
        // Without ParGen the enabled devices do not count at all: the length is 0 and not 40.
        QTest::newRow("no ParGen, five devices") << QByteArray() << 5 << 0 << "SERIAL";
        QTest::newRow("blank station") << QByteArray("<Par_Gen><PROFINET_NAME_STA>   </PROFINET_NAME_STA></Par_Gen>")
                                       << 2 << 16 << "SERIAL";
        // The setting must be exactly "1". With the blank in front DALI 2 stays off, so no devices
        // give 0.
        QTest::newRow("dali 2 not exactly 1")
            << QByteArray("<Par_Gen><DALI_ENABLE_DALI_2> 1</DALI_ENABLE_DALI_2></Par_Gen>") << 0 << 0 << "SERIAL";
    }
    void values()
    {
        QFETCH(QByteArray, parGen);
        QFETCH(int, devices);
        QFETCH(int, input);
        QFETCH(QString, station);
        TestEnv env;
        env.openProject();
        if (!parGen.isEmpty())
            QVERIFY(TestEnv::writeFile(ParGen_File, parGen));
        if (devices >= 0)
            QVERIFY(TestEnv::writeFile(DALI_Access_File, daliFile(devices)));
        GsdmlValues values;
        // An empty text means success. A file that is absent is no error and leaves the defaults;
        // a file that is there but unreadable is one, see unreadableProjectFile().
        QCOMPARE(Load_GSDML_Values(ParGen_File, DALI_Access_File, values), QString());
        QCOMPARE(values.inputLength, input);
        QCOMPARE(values.outputLength, 132);
        QCOMPARE(values.stationName, station);
    }

    void fileFromTemplate()
    {
        TestEnv env;
        env.openProject();
        kt::profile().profinetVendorId = QStringLiteral("0x1234");
        kt::profile().profinetDeviceId = QStringLiteral("0xABCD");
        // The station name holds quotes, angle brackets and an ampersand once the XML is decoded.
        // They have to be escaped again when they are written to the template, or the output would
        // no longer be well-formed.
        QVERIFY(TestEnv::writeFile(ParGen_File, "<Par_Gen><DALI_ENABLE_DALI_2>1</DALI_ENABLE_DALI_2>"
                                                "<PROFINET_NAME_STA>Hall \"A\" &lt;1&gt; &amp; 2</PROFINET_NAME_STA>"
                                                "</Par_Gen>"));
        QVERIFY(TestEnv::writeFile(DALI_Access_File, daliFile(5)));
        const QString path = Project_Dir + "/out.xml";
        QVERIFY(Write_GSDML_File(path, ParGen_File, DALI_Access_File).isEmpty());
        const QByteArray got = TestEnv::readFile(path);
        const QByteArray expected = expectedFixture("station_48.xml");
        // The sizes are compared first because a difference in line ends or byte-order mark shows
        // up there more clearly than in a dump of both texts.
        QCOMPARE(got.size(), expected.size());
        QCOMPARE(got, expected);
    }

    // The steps build on each other: cancel, save into a chosen folder, decline to overwrite the
    // file just made, then agree to overwrite it.
    void saveFlow()
    {
        TestEnv env;
        env.openProject();
        const QString name = QStringLiteral("GSDML-V2.31-Zantor-KG40352-20260101.xml");
        const QString target = Project_Dir + "/bin/" + name;

        // An empty name queued for the dialog stands for Cancel. The dialog must still have opened
        // in the project folder with the composed name preset.
        kt::setNextFile(QString()); // Cancel
        QVERIFY(!Save_GSDML(name));
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(kt::lastFileDialog().dir, Project_Dir);
        QCOMPARE(kt::lastFileDialog().presetName, name);

        kt::setNextFile(Project_Dir + "/bin/another-name.xml"); // only the folder counts
        QVERIFY(Save_GSDML(name));
        QVERIFY(QFileInfo::exists(target));
        QVERIFY(!QFileInfo::exists(Project_Dir + "/bin/another-name.xml"));
        QVERIFY(env.messages.entries.empty());

        // The target exists from the step before; the known content "old" shows whether the
        // declined question left the file alone. Declining makes Save_GSDML() return false.
        QVERIFY(TestEnv::writeFile(target, "old"));
        kt::setNextFile(target);
        env.messages.answers = {false};
        QVERIFY(!Save_GSDML(name));
        QCOMPARE(env.messages.texts(), QStringList{S(1011)});
        QCOMPARE(TestEnv::readFile(target), QByteArray("old"));

        kt::setNextFile(target);
        env.messages.answers = {true};
        QVERIFY(Save_GSDML(name));
        QVERIFY(TestEnv::readFile(target).startsWith("\xEF\xBB\xBF<?xml"));
    }

    void separatorInNameRefused()
    {
        TestEnv env;
        env.openProject();
        kt::setNextFile(Project_Dir + "/x.xml");
        // The name is passed in directly and does not come from composeGsdmlName(), so this shows
        // that Save_GSDML() checks it by itself. The refusal gives exactly one message.
        QVERIFY(!Save_GSDML(QStringLiteral("GSDML-V2.31-Zantor-KG40352_../../evil-20260101.xml")));
        QCOMPARE(env.messages.entries.size(), size_t(1));
        QVERIFY(!QFileInfo::exists(Projects_Dir + "/evil-20260101.xml"));
    }

    void headlessCommand()
    {
        TestEnv env;
        env.openProject();
        // The command runs as its own process and sees just what is on disk, so the project files
        // must be written before it starts. Three devices without DALI 2 give 3 x 8 = 24, the
        // Length looked for below.
        QVERIFY(TestEnv::writeFile(DALI_Access_File, daliFile(3)));
        QVERIFY(TestEnv::writeFile(ParGen_File, "<Par_Gen/>"));
        QProcess p;
        p.start(QStringLiteral(KT_BIN_DIR "/kt40318-cli"),
                {"gsdml", "--home", env.home.path(), Project_Dir, Project_Dir + "/bin", "Hall"});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QString target =
            Project_Dir + "/bin/GSDML-V2.31-Zantor-KG40352_Hall" + kt::gsdmlFixedPart2(QDate::currentDate());
        const QByteArray bytes = TestEnv::readFile(target);
        QVERIFY(bytes.contains("<DataItem DataType=\"OctetString\" Length=\"24\" TextId=\"IDT_Input_1\"/>\r\n"));
        QVERIFY(bytes.contains("ImplementationType=\"SERIAL\""));

        // The same QProcess can be started again because the first run has finished. A target
        // folder that is not there ends with exit code 1.
        p.start(QStringLiteral(KT_BIN_DIR "/kt40318-cli"), {"gsdml", Project_Dir, Project_Dir + "/nowhere"});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 1);
    }

    // Every character Windows refuses in a file name, and line breaks, tabs
    // and other control characters, are refused in the user part with the
    // message of the separators; nothing is written.
    void refusedCharacters_data()
    {
        QTest::addColumn<QString>("user");
        // Rows are named by code point, "<" giving "U+003c", because control characters would be
        // unreadable as row names.
        for (const char *c : {"<", ">", ":", "\"", "/", "\\", "|", "?", "*", "\n", "\r", "\t", "\x01", "\x7F"})
            QTest::newRow(
                qPrintable(QStringLiteral("U+%1").arg(int(QLatin1Char(*c).unicode()), 4, 16, QLatin1Char('0'))))
                << QStringLiteral("Ha") + QLatin1String(c) + QStringLiteral("ll");
    }
    void refusedCharacters()
    {
        QFETCH(QString, user);
        const QString name = kt::composeGsdmlName(kt::gsdmlFixedPart1(), user, kt::gsdmlFixedPart2(QDate(2026, 1, 1)));
        QVERIFY(kt::checkGsdmlName(name).startsWith(QStringLiteral("The file name \"")));
        // The counterpart: digits, "-", "." and "_" are accepted, and an accepted name gives an
        // empty text.
        QVERIFY(kt::checkGsdmlName(kt::composeGsdmlName(kt::gsdmlFixedPart1(), QStringLiteral("Hall-2.b_c"),
                                                        kt::gsdmlFixedPart2(QDate(2026, 1, 1))))
                    .isEmpty());

        TestEnv env;
        env.openProject();
        QProcess p;
        // QProcess passes the arguments as a list without a shell, so characters such as "|", "*"
        // or a line break reach the program unchanged.
        p.start(QStringLiteral(KT_BIN_DIR "/kt40318-cli"), {"gsdml", Project_Dir, Project_Dir + "/bin", user});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(QDir(Project_Dir + "/bin").isEmpty());
    }

    // A project file that is there but cannot be read stops the generation
    // with its name; nothing is written (no file with guessed values).
    void unreadableProjectFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("ParGen.xml") << QStringLiteral("ParGen.xml");
        QTest::newRow("DALI_Access.xml") << QStringLiteral("DALI_Access.xml");
    }
    void unreadableProjectFile()
    {
        QFETCH(QString, file);
        TestEnv env;
        env.openProject();
        QVERIFY(TestEnv::writeFile(DALI_Access_File, daliFile(3)));
        QVERIFY(TestEnv::writeFile(ParGen_File, "<Par_Gen><PROFINET_NAME_STA>st</PROFINET_NAME_STA></Par_Gen>"));
        // Overwrites one of the two good files with XML whose row element is never closed. The
        // other file stays readable, so the message must name the right one.
        QVERIFY(TestEnv::writeFile(Project_Dir + u'/' + file, "<Broken><row></Broken>"));
        QProcess p;
        p.start(QStringLiteral(KT_BIN_DIR "/kt40318-cli"), {"gsdml", Project_Dir, Project_Dir + "/bin", "Hall"});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains(file), qPrintable(err));
        QVERIFY(QDir(Project_Dir + "/bin").isEmpty());
        // The same failure seen from inside the process: the load returns a text and not an empty
        // string, which is what the command turns into exit code 1.
        GsdmlValues values;
        QVERIFY(!Load_GSDML_Values(ParGen_File, DALI_Access_File, values).isEmpty());
    }
};

// The dialog test creates widgets, so this program needs a QApplication and not just a
// QCoreApplication.
QTEST_MAIN(TestGsdml)
#include "test_gsdml.moc"
