// The MIB module written from SNMP_Trap.xml: the fixed head with its
// irregular blanks, object, block and notification lines, CR LF endings,
// the default objects without a file, the file name rule and write errors.
#include "sibling/USNMP_MIB.h"

#include "common/DiskFull.h"
#include "common/TestEnv.h"
#include "sibling/SnmpMibLines.h"

#include <QTest>

using namespace kt;

namespace
{

// These values must equal those that init() puts into the profile, or each comparison with the
// head fails.
const QStringList kHead =
    snmp_test::headLines(QStringLiteral("Acme Works"), {QStringLiteral("Acme Works"), QStringLiteral("support line")},
                         QStringLiteral("4242"));
// References rather than copies: binding them does not read the lists while static objects are
// still being set up.
const QStringList &kOutBlocks = snmp_test::kOutBlocks;
const QStringList &kTrapsHead = snmp_test::kTrapsHead;

// Puts CR LF after every line, the last included, so the result can be compared byte for byte with
// a written file.
QByteArray joinCrLf(const QStringList &lines)
{
    QByteArray out;
    for (const QString &l : lines)
        out += l.toLatin1() + "\r\n";
    return out;
}

// Drops only the one empty piece after the final CR LF. A text without that last line end gives
// the same list, and a bare LF stays inside its line, so tests that care about line ends must look
// at the bytes as well.
QStringList splitCrLf(const QByteArray &bytes)
{
    QStringList out = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

// The example table: read rows enabled, disabled, enabled (temp, x, level of
// types Int, Int, String); write rows: an Int object, a string without a
// description, a disabled one.
const QByteArray kExample = "<SNMP_Trap><SNMP_Trap_Read>"
                            "<row Enable=\"Y\" Community_Name=\"public\" Type=\"Int\" Description=\"temp\"/>"
                            "<row Enable=\"N\" Community_Name=\"public\" Type=\"Int\" Description=\"x\"/>"
                            "<row Enable=\"Y\" Community_Name=\"public\" Type=\"String\" Description=\"level\"/>"
                            "</SNMP_Trap_Read><SNMP_Trap_Write>"
                            "<row Enable=\"Y\" Community_Name=\"private\" Type=\"Int\" Description=\"setpoint\"/>"
                            "<row Enable=\"y\" Community_Name=\"private\" Type=\"String\" Description=\"\"/>"
                            "<row Enable=\"N\" Community_Name=\"private\" Type=\"Int\" Description=\"off\"/>"
                            "</SNMP_Trap_Write></SNMP_Trap><!--SW_VERSION = 1.000-->";

// Reduces objects to their descriptions, in order, so that a test can check which rows were taken
// without looking at their types.
QStringList descriptions(const QList<MibObject> &objects)
{
    QStringList out;
    for (const MibObject &o : objects)
        out << o.description;
    return out;
}

} // namespace

class TestSnmpMib : public QObject
{
    Q_OBJECT
    ProductProfile m_saved;

private slots:
    // Qt Test calls this before every test function and every data row. It saves the global
    // profile and sets the fixed values that kHead was built from, so the tests do not depend on
    // the product's own.
    void init()
    {
        m_saved = profile();
        profile().mibOrganization = QStringLiteral("Acme Works");
        profile().mibContactInfo = {QStringLiteral("Acme Works"), QStringLiteral("support line")};
        profile().mibEnterpriseNumber = QStringLiteral("4242");
    }
    // Runs after failed tests too, so a change made to the profile inside a test does not reach
    // the next one.
    void cleanup() { profile() = m_saved; }

    // Takes the example table through both steps: Collect_MIB_Objects picks the objects from the
    // file, Write_MIB_Text writes them. Both report success by returning an empty string.
    void exampleTable()
    {
        test::TestEnv env;
        env.openProject();
        QVERIFY(env.writeFile(SNMP_Trap_File, kExample));
        MibObjects objects;
        QCOMPARE(Collect_MIB_Objects(SNMP_Trap_File, objects), QString());
        // The disabled rows x and off are missing. The lower-case "y" counts as enabled, and an
        // object without a description is kept with an empty one.
        QCOMPARE(descriptions(objects.read), (QStringList{"temp", "level"}));
        QCOMPARE(descriptions(objects.write), (QStringList{"setpoint", ""}));
        const QString out = Project_Dir + QStringLiteral("/gateway.mib");
        QCOMPARE(Write_MIB_Text(out, objects), QString());

        QStringList expected = kHead;
        // Numbers count the enabled rows, not the file's rows: level is the third row but becomes
        // bufferinval 2.
        expected << "temp OBJECT-TYPE SYNTAX INTEGER MAX-ACCESS read-only STATUS current DESCRIPTION \"temp\" ::= { "
                    "bufferinval 1 }"
                 << "level OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only STATUS current DESCRIPTION \"level\" "
                    "::= { bufferinval 2 }";
        expected << kOutBlocks;
        // An object without a description is named after its group and number, here bufferoutval2,
        // while its DESCRIPTION text stays empty.
        expected << "setpoint OBJECT-TYPE SYNTAX INTEGER MAX-ACCESS read-write STATUS current DESCRIPTION "
                    "\"setpoint\" ::= { bufferoutval 1 }"
                 << "bufferoutval2 OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-write STATUS current DESCRIPTION "
                    "\"\" ::= { bufferoutval 2 }";
        expected << kTrapsHead;
        // Each read object gives one notification with the same number. Its name is always trapval
        // plus that number, and the description appears only in the quotes.
        expected << "trapval1 NOTIFICATION-TYPE SYNTAX INTEGER MAX-ACCESS read-only STATUS current DESCRIPTION "
                    "\"temp\" ::= { trapsval 1 }"
                 << "trapval2 NOTIFICATION-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only STATUS current DESCRIPTION "
                    "\"level\" ::= { trapsval 2 }"
                 << "END";
        const QByteArray bytes = env.readFile(out);
        // The lists are compared first because a failure then names the first differing line. The
        // byte comparison after it also catches a missing final line end.
        QCOMPARE(splitCrLf(bytes), expected);
        QCOMPARE(bytes, joinCrLf(expected));
        // Every line ends in CR LF and no bare LF hides anywhere.
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
        QVERIFY(bytes.endsWith("END\r\n"));
    }

    // Covers rows with missing attributes. Type matches in any letter case, a missing Type gives
    // OCTET STRING, and a row without Enable is left out and uses up no number, so notype becomes
    // object 3.
    void emptyReadDescription()
    {
        test::TestEnv env;
        env.openProject();
        QVERIFY(env.writeFile(SNMP_Trap_File,
                              "<SNMP_Trap><SNMP_Trap_Read><row Enable=\"Y\" Type=\"int\" Description=\"a\"/>"
                              "<row Enable=\"Y\" Type=\"Int\"/><row Type=\"Int\" Description=\"noenable\"/>"
                              "<row Enable=\"Y\" Description=\"notype\"/></SNMP_Trap_Read></SNMP_Trap>"));
        MibObjects objects;
        QCOMPARE(Collect_MIB_Objects(SNMP_Trap_File, objects), QString());
        const QStringList lines = splitCrLf(MIB_Text(objects));
        QVERIFY(lines.contains("a OBJECT-TYPE SYNTAX INTEGER MAX-ACCESS read-only STATUS current DESCRIPTION \"a\" "
                               "::= { bufferinval 1 }"));
        // The second row has no Description attribute at all and is treated like one with an empty
        // text.
        QVERIFY(lines.contains("bufferinval2 OBJECT-TYPE SYNTAX INTEGER MAX-ACCESS read-only STATUS current "
                               "DESCRIPTION \"\" ::= { bufferinval 2 }"));
        QVERIFY(lines.contains("notype OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only STATUS current "
                               "DESCRIPTION \"notype\" ::= { bufferinval 3 }"));
        QVERIFY(lines.contains("trapval2 NOTIFICATION-TYPE SYNTAX INTEGER MAX-ACCESS read-only STATUS current "
                               "DESCRIPTION \"\" ::= { trapsval 2 }"));
        QVERIFY(!lines.join(u'\n').contains("noenable"));
        // No write table: the write part holds its blocks only.
        const qsizetype at = lines.indexOf(" bufferoutval OBJECT IDENTIFIER::= { bufferout 9 }");
        // indexOf() gives -1 for a line that is not found; the check must come before at + 1 is
        // used as an index.
        QVERIFY(at > 0);
        // The traps block follows at once, so a file that exists but has no write table gives no
        // write objects. The default lamps appear only when the file itself is missing.
        QCOMPARE(lines.at(at + 1), QStringLiteral("traps OBJECT IDENTIFIER::= { application 2 }"));
    }

    // A missing file is no error: Collect_MIB_Objects returns an empty string and fills in 64 read
    // and 64 write objects.
    void defaultsWithoutFile()
    {
        test::TestEnv env;
        env.openProject();
        QVERIFY(!QFile::exists(SNMP_Trap_File));
        MibObjects objects;
        QCOMPARE(Collect_MIB_Objects(SNMP_Trap_File, objects), QString());
        const QStringList lines = splitCrLf(MIB_Text(objects));
        // 41 head lines, 64 read objects, 10 write block lines, 64 write
        // objects, 2 trap lines, 64 notifications, END.
        QCOMPARE(lines.size(), 41 + 64 + 10 + 64 + 2 + 64 + 1);
        QCOMPARE(lines.mid(0, 41), kHead);
        QCOMPARE(lines.at(41), QStringLiteral("lampADV0 OBJECT-TYPE SYNTAX INTEGER MAX-ACCESS read-only STATUS "
                                              "current DESCRIPTION \"lampADV0\" ::= { bufferinval 1 }"));
        QCOMPARE(lines.at(104), QStringLiteral("lampADV63 OBJECT-TYPE SYNTAX INTEGER MAX-ACCESS read-only STATUS "
                                               "current DESCRIPTION \"lampADV63\" ::= { bufferinval 64 }"));
        QCOMPARE(lines.mid(105, 10), kOutBlocks);
        QCOMPARE(lines.at(115), QStringLiteral("lamp0 OBJECT-TYPE SYNTAX INTEGER MAX-ACCESS read-write STATUS "
                                               "current DESCRIPTION \"lamp0\" ::= { bufferoutval 1 }"));
        QCOMPARE(lines.at(178), QStringLiteral("lamp63 OBJECT-TYPE SYNTAX INTEGER MAX-ACCESS read-write STATUS "
                                               "current DESCRIPTION \"lamp63\" ::= { bufferoutval 64 }"));
        QCOMPARE(lines.mid(179, 2), kTrapsHead);
        QCOMPARE(lines.at(181), QStringLiteral("trapval1 NOTIFICATION-TYPE SYNTAX INTEGER MAX-ACCESS read-only "
                                               "STATUS current DESCRIPTION \"lampADV0\" ::= { trapsval 1 }"));
        QCOMPARE(lines.at(244), QStringLiteral("trapval64 NOTIFICATION-TYPE SYNTAX INTEGER MAX-ACCESS read-only "
                                               "STATUS current DESCRIPTION \"lampADV63\" ::= { trapsval 64 }"));
        QCOMPARE(lines.last(), QStringLiteral("END"));
    }

    // The first contact line opens the quote after a tab, the last one closes it, and lines
    // between have neither. A single line is first and last at once and so carries both quotes.
    void contactLines_data()
    {
        QTest::addColumn<QStringList>("contact");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("one line") << QStringList{"Help desk"} << QStringList{"\t \"Help desk\""};
        QTest::newRow("three lines") << QStringList{"A", "B", "C"} << QStringList{"\t \"A", "    B", "    C\""};
    }
    void contactLines()
    {
        QFETCH(QStringList, contact);
        QFETCH(QStringList, lines);
        test::TestEnv env;
        env.openProject();
        // Replaces the contact that init() set; cleanup() restores the profile afterwards.
        profile().mibContactInfo = contact;
        MibObjects objects;
        Collect_MIB_Objects(SNMP_Trap_File, objects);
        const QStringList got = splitCrLf(MIB_Text(objects));
        QCOMPARE(got.at(12), QStringLiteral("    CONTACT-INFO"));
        QCOMPARE(got.mid(13, lines.size()), lines);
        // The head grows with the contact: DESCRIPTION is at index 14 for one line and at 16 for
        // three.
        QCOMPARE(got.at(13 + lines.size()), QStringLiteral("    DESCRIPTION"));
    }

    // One MibObjects is passed to every collect call here, so this shows that each call starts
    // afresh instead of adding to what is there.
    void twoRunsSameFile()
    {
        test::TestEnv env;
        env.openProject();
        QVERIFY(env.writeFile(SNMP_Trap_File, kExample));
        const QString out = Project_Dir + QStringLiteral("/a.mib");
        MibObjects objects;
        QCOMPARE(Collect_MIB_Objects(SNMP_Trap_File, objects), QString());
        QCOMPARE(Write_MIB_Text(out, objects), QString());
        const QByteArray first = env.readFile(out);
        QCOMPARE(Collect_MIB_Objects(SNMP_Trap_File, objects), QString());
        // Four objects here would mean that the second call had appended to the first call's two.
        QCOMPARE(objects.read.size(), 2);
        QCOMPARE(Write_MIB_Text(out, objects), QString());
        QCOMPARE(env.readFile(out), first);
        // A smaller table afterwards leaves nothing of the earlier objects:
        // "level" was a string object; the new entry 2 is an INTEGER one.
        QVERIFY(env.writeFile(SNMP_Trap_File, "<SNMP_Trap><SNMP_Trap_Read>"
                                              "<row Enable=\"Y\" Type=\"Int\" Description=\"only\"/>"
                                              "</SNMP_Trap_Read></SNMP_Trap>"));
        QCOMPARE(Collect_MIB_Objects(SNMP_Trap_File, objects), QString());
        // The second member of MibObject says whether the type is an integer.
        QCOMPARE(objects.read, (QList<MibObject>{{"only", true}}));
        QVERIFY(objects.write.isEmpty());
    }

    // The rows are named o0 to o299. The 256th is o255 and must be the last one kept; the rest are
    // dropped without an error.
    void onlyFirst256RowsCount()
    {
        test::TestEnv env;
        env.openProject();
        QByteArray bytes = "<SNMP_Trap><SNMP_Trap_Read>";
        for (int i = 0; i < 300; ++i)
            bytes += "<row Enable=\"Y\" Type=\"Int\" Description=\"o" + QByteArray::number(i) + "\"/>";
        bytes += "</SNMP_Trap_Read></SNMP_Trap>";
        QVERIFY(env.writeFile(SNMP_Trap_File, bytes));
        MibObjects objects;
        QCOMPARE(Collect_MIB_Objects(SNMP_Trap_File, objects), QString());
        QCOMPARE(objects.read.size(), 256);
        QCOMPARE(objects.read.last().description, QStringLiteral("o255"));
        QVERIFY(objects.read.last().isInteger);
        QVERIFY(objects.write.isEmpty());
    }

    void malformedFile()
    {
        test::TestEnv env;
        env.openProject();
        // Both elements are left open, so the XML is malformed.
        QVERIFY(env.writeFile(SNMP_Trap_File, "<SNMP_Trap><SNMP_Trap_Read>"));
        // Objects of an earlier run do not survive a failed one.
        MibObjects objects{{{"old", true}}, {{"old", false}}};
        const QString err = Collect_MIB_Objects(SNMP_Trap_File, objects);
        // The error text must name the file.
        QVERIFY(err.contains("SNMP_Trap.xml"));
        QVERIFY(objects.read.isEmpty());
        QVERIFY(objects.write.isEmpty());
    }

    void eightBitText()
    {
        // Descriptions are written unchecked, in the 8-bit code page.
        test::TestEnv env;
        env.openProject();
        // The degree sign is the two bytes C2 B0 in the UTF-8 file and must become the single byte
        // B0. The %1 is a placeholder of QString::arg(): if the description were put in before a
        // later arg() call, that call would replace it.
        QVERIFY(env.writeFile(SNMP_Trap_File, "<SNMP_Trap><SNMP_Trap_Read>"
                                              "<row Enable=\"Y\" Type=\"Int\" Description=\"t\xC2\xB0%1\"/>"
                                              "</SNMP_Trap_Read></SNMP_Trap>"));
        MibObjects objects;
        QCOMPARE(Collect_MIB_Objects(SNMP_Trap_File, objects), QString());
        const QByteArray text = MIB_Text(objects);
        QVERIFY(text.contains("\r\nt\xB0%1 OBJECT-TYPE SYNTAX INTEGER MAX-ACCESS read-only STATUS current DESCRIPTION "
                              "\"t\xB0%1\" ::= { bufferinval 1 }\r\n"));
    }

    // A write that fails must return an error and leave the earlier file as it was, so the new
    // text may not go straight over the old one.
    void writeFailureKeepsOldFile()
    {
        test::TestEnv env;
        env.openProject();
        const QString out = Project_Dir + QStringLiteral("/keep.mib");
        QVERIFY(env.writeFile(out, "old"));
        MibObjects objects;
        Collect_MIB_Objects(SNMP_Trap_File, objects);
        QString err;
        {
            test::DiskFull full(100);
            err = Write_MIB_Text(out, objects);
        }
        QVERIFY(!err.isEmpty());
        QCOMPARE(env.readFile(out), QByteArray("old"));
    }

    // The extension is added only when the last part of the path has none. A different extension
    // is kept, and a dot in a folder name does not count: /p.d/gateway still becomes
    // /p.d/gateway.mib.
    void fileName_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("used");
        QTest::newRow("no extension") << "/p/gateway"
                                      << "/p/gateway.mib";
        QTest::newRow("mib") << "/p/gateway.mib"
                             << "/p/gateway.mib";
        QTest::newRow("other extension") << "/p/gateway.txt"
                                         << "/p/gateway.txt";
        QTest::newRow("dotted folder") << "/p.d/gateway"
                                       << "/p.d/gateway.mib";
    }
    void fileName()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, used);
        QCOMPARE(mibFileName(chosen), used);
    }
};

// Creates a QCoreApplication instead of a GUI application, so the tests run without a display.
QTEST_GUILESS_MAIN(TestSnmpMib)
#include "test_snmp_mib.moc"
