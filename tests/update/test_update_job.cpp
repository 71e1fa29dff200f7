// The updater job file: every element of the job and of each operation, for
// the three update options, compared byte for byte with hand-written files.

#include "common/TestEnv.h"
#include "update/UpdateJob.h"

#include <QDir>
#include <QtTest>

using kt::test::TestEnv;

namespace
{

// The job without its operations; %IP is the address, %PROT the code.
const char kHead[] =
    "<Ethernet_Update><Version>1000</Version><Title>ZantorTec - KT40318 Ethernet Update</Title>"
    "<IP_Address_Dev>%IP</IP_Address_Dev><Application_Port>10000</Application_Port><Boot_Port>2008</Boot_Port>"
    "<Boot_Port_Sec>2007</Boot_Port_Sec><Address_Protection>0x07800</Address_Protection>"
    "<Protections><Protection>%PROT</Protection></Protections><Operations>";
// Closes the list and the root with no line break after it; the comparisons cover the file to its
// last byte.
const char kTail[] = "</Operations></Ethernet_Update>";

// Firmware write; %F file, %R read-back, %G go to the application after.
const char kFirmware[] =
    "<Operation><Ope_Protection_Enabled/><Ope_GoToBoot_Before>0</Ope_GoToBoot_Before>"
    "<Ope_GoToApp_Before>0</Ope_GoToApp_Before><Ope_IP_Address/><Ope_Port>2008</Ope_Port>"
    "<Ope_Port_Sec>2007</Ope_Port_Sec><Ope_Erase_Memory>0</Ope_Erase_Memory><Ope_FileName>%F</Ope_FileName>"
    "<Ope_Start_Address>0x8000</Ope_Start_Address><Ope_Memory_Type>0</Ope_Memory_Type>"
    "<Ope_Bank_Type>1</Ope_Bank_Type><Ope_Read_Back>%R</Ope_Read_Back><Ope_Write_CSS>1</Ope_Write_CSS>"
    "<Ope_Address_CSS>0x07A00</Ope_Address_CSS><Ope_Command_CSS>0x02</Ope_Command_CSS>"
    "<Ope_Write_Internal_Data>0</Ope_Write_Internal_Data><Ope_WID_Address>0x07810</Ope_WID_Address>"
    "<Ope_WID_Command>0x02</Ope_WID_Command><Ope_WID_Data>0x00, 0x00, 0x00, 0x01</Ope_WID_Data>"
    "<Ope_GoToApp_After>%G</Ope_GoToApp_After></Operation>";

// Bank 1 (parameter block).
const char kBank1[] =
    "<Operation><Ope_Protection_Enabled/><Ope_GoToBoot_Before>0</Ope_GoToBoot_Before>"
    "<Ope_GoToApp_Before>0</Ope_GoToApp_Before><Ope_IP_Address/><Ope_Port>2008</Ope_Port>"
    "<Ope_Port_Sec>2007</Ope_Port_Sec><Ope_Erase_Memory>0</Ope_Erase_Memory><Ope_FileName>%F</Ope_FileName>"
    "<Ope_Start_Address>0x07000</Ope_Start_Address><Ope_Memory_Type>0</Ope_Memory_Type>"
    "<Ope_Bank_Type>2</Ope_Bank_Type><Ope_Read_Back>%R</Ope_Read_Back><Ope_Write_CSS>0</Ope_Write_CSS>"
    "<Ope_Address_CSS>0x07A00</Ope_Address_CSS><Ope_Command_CSS>0x02</Ope_Command_CSS>"
    "<Ope_Write_Internal_Data>0</Ope_Write_Internal_Data><Ope_WID_Address>0x07810</Ope_WID_Address>"
    "<Ope_WID_Command>0x02</Ope_WID_Command><Ope_WID_Data>0x00, 0x00, 0x00, 0x01</Ope_WID_Data>"
    "<Ope_GoToApp_After>0</Ope_GoToApp_After></Operation>";

// Bank 2 (CAN table and DALI table), always the last write.
const char kBank2[] =
    "<Operation><Ope_Protection_Enabled/><Ope_GoToBoot_Before>0</Ope_GoToBoot_Before>"
    "<Ope_GoToApp_Before>0</Ope_GoToApp_Before><Ope_IP_Address/><Ope_Port>2008</Ope_Port>"
    "<Ope_Port_Sec>2007</Ope_Port_Sec><Ope_Erase_Memory>0</Ope_Erase_Memory><Ope_FileName>%F</Ope_FileName>"
    "<Ope_Start_Address>0x80000</Ope_Start_Address><Ope_Memory_Type>0</Ope_Memory_Type>"
    "<Ope_Bank_Type>2</Ope_Bank_Type><Ope_Read_Back>%R</Ope_Read_Back><Ope_Write_CSS>0</Ope_Write_CSS>"
    "<Ope_Address_CSS>0x07A00</Ope_Address_CSS><Ope_Command_CSS>0x02</Ope_Command_CSS>"
    "<Ope_Write_Internal_Data>0</Ope_Write_Internal_Data><Ope_WID_Address>0x07810</Ope_WID_Address>"
    "<Ope_WID_Command>0x02</Ope_WID_Command><Ope_WID_Data>0x00, 0x00, 0x00, 0x01</Ope_WID_Data>"
    "<Ope_GoToApp_After>1</Ope_GoToApp_After></Operation>";

// Turns a template into one expected operation. The path goes in exactly as given, so a caller
// whose path holds XML special characters must pass it already escaped. The bank templates have no
// %G, as their go-to-application value is fixed, and so goToApp can be left out for them.
QByteArray fill(const char *templ, const QString &file, bool readBack, const char *goToApp = "")
{
    QByteArray b(templ);
    b.replace("%F", file.toUtf8());
    b.replace("%R", readBack ? "1" : "0");
    b.replace("%G", goToApp);
    return b;
}

// Builds everything up to and including the opening Operations tag. Callers append their
// operations and kTail, or compare only the start of the file.
QByteArray head(const QByteArray &ip, const QByteArray &protection)
{
    QByteArray b(kHead);
    b.replace("%IP", ip);
    b.replace("%PROT", protection);
    return b;
}

} // namespace

// The tests fill a kt::UpdateJob, let Compile_XML_Parameter_New_Boot write it and compare the file
// read back with text built by head and fill. An empty return value means the file was written,
// otherwise it is the error text. The protection code belongs to the shared profile, so it is
// saved and restored around every test.
class TestUpdateJob : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function and each data row. profile() gives access to shared state, so
    // a code set by one test would otherwise reach the next.
    void init() { m_savedCode = kt::profile().protectionCode; }
    void cleanup() { kt::profile().protectionCode = m_savedCode; }

    void jobFile_data();
    void jobFile();
    void addressWrittenAsTyped_data();
    void addressWrittenAsTyped();
    void pathsWithSpecialCharacters();
    void secondJobReplacesFirst();
    void writeFailureReported();
    void protectionCodeOfProfile();

private:
    QString m_savedCode;
};

// Option 0 writes firmware and both banks, 1 the firmware alone, 2 the banks alone. Only the last
// operation of a job sends the device to its application: that is bank 2 when the configuration is
// written, and so the firmware carries 1 only when it stands alone.
void TestUpdateJob::jobFile_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("readBack");
    QTest::addColumn<QString>("operations"); // F0/F1 firmware with go-to-app 0/1, B1, B2
    QTest::newRow("firmware+configuration, read-back") << 0 << true << QStringLiteral("F0 B1 B2");
    QTest::newRow("firmware+configuration, no read-back") << 0 << false << QStringLiteral("F0 B1 B2");
    QTest::newRow("firmware, read-back") << 1 << true << QStringLiteral("F1");
    QTest::newRow("firmware, no read-back") << 1 << false << QStringLiteral("F1");
    QTest::newRow("configuration, read-back") << 2 << true << QStringLiteral("B1 B2");
    QTest::newRow("configuration, no read-back") << 2 << false << QStringLiteral("B1 B2");
}

void TestUpdateJob::jobFile()
{
    QFETCH(int, option);
    QFETCH(bool, readBack);
    QFETCH(QString, operations);
    TestEnv env;
    env.openProject(QStringLiteral("Plant"));
    // A fixed code keeps the expected text independent of the code that the profile holds.
    kt::profile().protectionCode = QStringLiteral("0x3C7");

    // The job holds paths with the platform's own separators, so the expected paths are converted
    // too.
    const QString firmware = QDir::toNativeSeparators(env.home.path() + QStringLiteral("/MASTER/Sim40318.sim"));
    const QString bank1 = QDir::toNativeSeparators(env.home.path() + QStringLiteral("/PROJECTS/Plant/bin/bank1.bin"));
    const QString bank2 = QDir::toNativeSeparators(env.home.path() + QStringLiteral("/PROJECTS/Plant/bin/bank2.bin"));
    QByteArray expected = head("192.168.2.205", "0x3C7");
    // The order of the tokens is the order of the writes. "F0 B1 B2" gives the head, the firmware
    // with go-to-application 0, bank 1, bank 2 and the tail. A token other than F0, F1 or B1
    // counts as bank 2, so a new kind of operation needs its own branch.
    for (const QString &op : operations.split(u' ')) {
        if (op == u"F0")
            expected += fill(kFirmware, firmware, readBack, "0");
        else if (op == u"F1")
            expected += fill(kFirmware, firmware, readBack, "1");
        else if (op == u"B1")
            expected += fill(kBank1, bank1, readBack);
        else
            expected += fill(kBank2, bank2, readBack);
    }
    expected += kTail;

    kt::UpdateJob job;
    job.ipParts = {QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("2"), QStringLiteral("205")};
    job.option = option;
    job.readBack = readBack;
    QCOMPARE(kt::Compile_XML_Parameter_New_Boot(job), QString());
    // The job file lies directly in the home folder of the test environment, beside MASTER and
    // PROJECTS.
    QCOMPARE(kt::updateJobFile(), env.home.path() + QStringLiteral("/Ethernet_Update.xml"));
    QCOMPARE(TestEnv::readFile(kt::updateJobFile()), expected);
}

// The four fields are joined with dots and neither trimmed nor checked at this level; a caller
// that needs a valid address must test it first.
void TestUpdateJob::addressWrittenAsTyped_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("plain") << QStringList{"10", "0", "0", "7"} << QByteArray("10.0.0.7");
    QTest::newRow("leading zeros") << QStringList{"010", "000", "02", "7"} << QByteArray("010.000.02.7");
    // The blanks survive: " 10", "0 ", " 0 " and "7" become " 10.0 . 0 .7".
    QTest::newRow("blanks") << QStringList{" 10", "0 ", " 0 ", "7"} << QByteArray(" 10.0 . 0 .7");
    // Even four empty fields give a job and no error, with the three dots alone as the address.
    QTest::newRow("empty fields") << QStringList{"", "", "", ""} << QByteArray("...");
}

void TestUpdateJob::addressWrittenAsTyped()
{
    QFETCH(QStringList, fields);
    QFETCH(QByteArray, written);
    TestEnv env;
    env.openProject();
    kt::profile().protectionCode = QStringLiteral("0x3C7");
    kt::UpdateJob job;
    job.ipParts = fields;
    job.option = 1;
    QCOMPARE(kt::Compile_XML_Parameter_New_Boot(job), QString());
    const QByteArray file = TestEnv::readFile(kt::updateJobFile());
    // Only the start is compared, since the address stands in the head and the operations are
    // covered by jobFile.
    QVERIFY(file.startsWith(head(written, "0x3C7")));
}

void TestUpdateJob::pathsWithSpecialCharacters()
{
    TestEnv env;
    // The name holds a letter outside ASCII and three characters with a meaning in XML. An
    // unescaped & or < would make the job malformed.
    env.openProject(QStringLiteral("Büro & <Halle>"));
    kt::profile().protectionCode = QStringLiteral("0x3C7");
    kt::UpdateJob job;
    job.ipParts = {QStringLiteral("127"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1")};
    // The configuration paths contain the project name while the firmware path does not, so this
    // option brings the name into the file twice.
    job.option = 2;
    job.readBack = true;
    QCOMPARE(kt::Compile_XML_Parameter_New_Boot(job), QString());
    // UTF-8 text with the XML special characters escaped.
    const QString base = QDir::toNativeSeparators(env.home.path() + QStringLiteral("/PROJECTS/")) +
                         QStringLiteral("B\u00fcro &amp; &lt;Halle&gt;") + QDir::separator() + QStringLiteral("bin") +
                         QDir::separator();
    // The name in base is already escaped, because fill copies it unchanged; toUtf8 then turns the
    // u with umlaut into its two bytes.
    const QByteArray expected = head("127.0.0.1", "0x3C7") + fill(kBank1, base + QStringLiteral("bank1.bin"), true) +
                                fill(kBank2, base + QStringLiteral("bank2.bin"), true) + kTail;
    QCOMPARE(TestEnv::readFile(kt::updateJobFile()), expected);
}

void TestUpdateJob::secondJobReplacesFirst()
{
    TestEnv env;
    env.openProject(QStringLiteral("Plant"));
    kt::profile().protectionCode = QStringLiteral("0x3C7");
    kt::UpdateJob job;
    job.ipParts = {QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")};
    // The first job has three operations and the second has one. If the longer file were
    // overwritten without being cut, its remains would follow the new tail and the comparison
    // would fail.
    job.option = 0;
    QCOMPARE(kt::Compile_XML_Parameter_New_Boot(job), QString());
    job.ipParts = {QStringLiteral("127"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1")};
    job.option = 1;
    job.readBack = false;
    QCOMPARE(kt::Compile_XML_Parameter_New_Boot(job), QString());
    const QString firmware = QDir::toNativeSeparators(env.home.path() + QStringLiteral("/MASTER/Sim40318.sim"));
    QCOMPARE(TestEnv::readFile(kt::updateJobFile()),
             head("127.0.0.1", "0x3C7") + fill(kFirmware, firmware, false, "1") + kTail);
}

void TestUpdateJob::writeFailureReported()
{
    TestEnv env;
    env.openProject();
    kt::UpdateJob job;
    job.ipParts = {QStringLiteral("127"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1")};
    // The program's folder has gone away: the save fails and says which file.
    Exe_Dir = env.home.path() + QStringLiteral("/missing-folder");
    // The folder is missing, so the file cannot be created; the text returned must name it for the
    // user.
    const QString error = kt::Compile_XML_Parameter_New_Boot(job);
    QVERIFY2(error.contains(QStringLiteral("Ethernet_Update.xml")), qPrintable(error));
    // A failed save must not create the missing folder as a side effect.
    QVERIFY(!QFileInfo::exists(Exe_Dir));
}

// Uses the profile's own code, which init has just stored and no test has replaced, since cleanup
// restores it each time. The other tests that compare the code set one of their own.
void TestUpdateJob::protectionCodeOfProfile()
{
    // The device's code: "0x" and three hexadecimal digits.
    const QString code = m_savedCode;
    QVERIFY2(QRegularExpression(QStringLiteral("^0x[0-9A-Fa-f]{3}$")).match(code).hasMatch(), qPrintable(code));
    TestEnv env;
    env.openProject();
    kt::UpdateJob job;
    job.ipParts = {QStringLiteral("127"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1")};
    QCOMPARE(kt::Compile_XML_Parameter_New_Boot(job), QString());
    // Searches for the whole element, so the code must stand alone inside it, as the only entry of
    // the Protections list.
    QVERIFY(TestEnv::readFile(kt::updateJobFile())
                .contains("<Protections><Protection>" + code.toUtf8() + "</Protection></Protections>"));
}

QTEST_GUILESS_MAIN(TestUpdateJob)
#include "test_update_job.moc"
