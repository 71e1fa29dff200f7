// What differs between two configurations: projects against projects, and
// projects or bank folders against bank folders; kt40318-cli diff's exit
// codes. Every expected listing is written by hand.
#include "common/TestEnv.h"
#include "compare/ConfigCompare.h"
#include "image/USaveBincc.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace
{

using kt::test::TestEnv;

// Writes small projects from XML text built by helpers, compares them pairwise and checks the
// listed differences, the counts and the tool's exit codes. Each data row starts from a default
// Project, which is also side A, and changes one or more of its files, so the expected lines
// follow from that change alone. writeBanks() compiles a project already on disk into bank files,
// which lets the same difference be looked for between projects, between banks, and between the
// two. Rules are reported by row when both sides are projects and by record when banks take part.
QByteArray recRow(const char *cob, const char *dim, const char *timeout, const char *byte1, const char *mnemonic)
{
    return QByteArray("<row Enable=\"Y\" COBID=\"") + cob + "\" CAN_Type=\"2.0A (11 bits)\" Dim=\"" + dim +
           "\" TimeOut=\"" + timeout + "\" Byte1=\"" + byte1 +
           "\" Byte2=\"None\" Byte3=\"\" Byte4=\"\" Byte5=\"\" Byte6=\"\" Byte7=\"\" Byte8=\"\" Mnemonic=\"" +
           mnemonic + "\"/>";
}

// The three rules of side A have distinct identifiers, by which the expected lines name them. kNew
// has a lower number than all of them but is inserted second, so its reported row shows file order
// and not numeric order.
const QByteArray kR1 = recRow("0x181", "1", "0", "0", "hall");
const QByteArray kR2 = recRow("0x182", "2", "100", "1", "stairs");
const QByteArray kR3 = recRow("0x183", "1", "0", "2", "roof");
const QByteArray kNew = recRow("0x100", "1", "0", "9", "new");
const QByteArray kT1 = "<row Enable=\"Y\" COBID=\"0x18FF0001\" CAN_Type=\"2.0B (29 bits)\" Dim=\"1\" OnChange=\"Y\" "
                       "OnCMD=\"N\" OnTimer=\"N\" Time=\"\" Byte1=\"7\" Byte2=\"\" Byte3=\"\" Byte4=\"\" Byte5=\"\" "
                       "Byte6=\"\" Byte7=\"\" Byte8=\"\" Mnemonic=\"out\"/>";

QByteArray recFile(const QList<QByteArray> &rows)
{
    return "<Receive_Frames>" + rows.join() + "</Receive_Frames><!--SW_VERSION = 1.000-->";
}

// All 64 elements are written, with 1 for the listed devices and 0 for the others. A number
// outside 0 to 63 in the list has no effect.
QByteArray daliFile(const QList<int> &devices)
{
    QByteArray b = "<DALI_Access>";
    for (int n = 0; n < 64; ++n) {
        const QByteArray e = "DALI_ID_DEVICE_" + QByteArray::number(n);
        b += "<" + e + ">" + (devices.contains(n) ? "1" : "0") + "</" + e + ">";
    }
    return b + "</DALI_Access>";
}

// The first three parts of the address are fixed, so a change of the last one, such as 50 to 51,
// must show up as one parameter line with the whole address.
QByteArray parGenFile(const char *ip4)
{
    return QByteArray("<Par_Gen><MTCPs_IP1>10</MTCPs_IP1><MTCPs_IP2>1</MTCPs_IP2><MTCPs_IP3>2</MTCPs_IP3><MTCPs_IP4>") +
           ip4 + "</MTCPs_IP4></Par_Gen>";
}

// The defaults are configuration A. Changing them changes side A of every comparison and with it
// the row and record numbers in the expected texts.
struct Project {
    QByteArray parGen = parGenFile("50");
    QByteArray dali = daliFile({1});
    QByteArray receive = recFile({kR1, kR2, kR3});
    QByteArray transmit = "<Transmit_Frames>" + kT1 + "</Transmit_Frames>";
};

void writeProject(const QString &dir, const Project &p)
{
    QDir().mkpath(dir + "/bin");
    // A failed QVERIFY returns from this helper only; the test is marked as failed but its caller
    // carries on.
    QVERIFY(TestEnv::writeFile(dir + "/ParGen.xml", p.parGen));
    QVERIFY(TestEnv::writeFile(dir + "/DALI_Access.xml", p.dali));
    QVERIFY(TestEnv::writeFile(dir + "/CAN_Rec_Frames.xml", p.receive));
    QVERIFY(TestEnv::writeFile(dir + "/CAN_Send_Frames.xml", p.transmit));
}

// The bank files of a project, compiled as the update step does.
void writeBanks(const QString &projectDir, const QString &binDir)
{
    // The project's files must already be on disk. An empty string from the read, compile and
    // write steps means success, so a failure shows its error text in the comparison.
    kt::Compile_Input input;
    QCOMPARE(kt::readCompileInput(projectDir, input), QString());
    auto image = std::make_unique<kt::Configuration_Image>();
    QCOMPARE(kt::compileImage(input, *image), QString());
    QDir().mkpath(binDir);
    QCOMPARE(kt::writeBankFiles(binDir, image->Bank1_Image.Bytes(), image->Bank2_Image.Bytes()), QString());
}

} // namespace

// QTest keeps column values in QVariant, so a type used with addColumn and QFETCH has to be known
// to the meta-type system. The macro must stand outside any namespace.
Q_DECLARE_METATYPE(Project)

class TestConfigCompare : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    // init() and cleanup() run around each data row, so no row sees globals or messages left by
    // the one before.
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    void projects_data()
    {
        QTest::addColumn<Project>("b"); // A is always Project{}
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("counts");

        QTest::newRow("alike") << Project{} << ""
                               << "";
        Project p;
        // kR2 and kR3 shift from rows 2 and 3 to rows 3 and 4, but only the inserted row may be
        // listed.
        p.receive = recFile({kR1, kNew, kR2, kR3});
        QTest::newRow("a row inserted") << p << "receive rule 0x100 (11-bit): added (row 2)"
                                        << "1 rule";
        // The row above holds its own copy of p, so p can be reset to the defaults for the next
        // one.
        p = {};
        // The identifier stays 0x182, so the two rows are matched and the differing cell is named
        // with its old and new value.
        p.receive = recFile({kR1, recRow("0x182", "2", "100", "5", "stairs"), kR3});
        QTest::newRow("a cell changed") << p << "receive rule 0x182 (11-bit): changed (row 2): Byte1 1 -> 5"
                                        << "1 rule";
        p = {};
        // Rules 0x182 and 0x183 keep their order to each other, so the single move of 0x181 from
        // row 1 to row 3 explains the whole change.
        p.receive = recFile({kR2, kR3, kR1});
        QTest::newRow("a row moved") << p << "receive rule 0x181 (11-bit): moved (row 1 -> 3)"
                                     << "1 rule";
        p = {};
        // kR3 rises from row 3 to row 2 as a result of the removal, which is not a move of its
        // own.
        p.receive = recFile({kR1, kR3});
        QTest::newRow("a row deleted, the next moves up") << p << "receive rule 0x182 (11-bit): removed (row 2)"
                                                          << "1 rule";
        p = {};
        // "$182" and "0x182" are the same number, so the rule counts as unchanged although the
        // file bytes differ.
        p.receive = recFile({kR1, recRow("$182", "2", "100", "1", "stairs"), kR3});
        QTest::newRow("same number written otherwise") << p << ""
                                                       << "";
        p = {};
        // Device 1 is present on both sides and is left out of the listing; only 5 is new.
        p.dali = daliFile({1, 5});
        QTest::newRow("a DALI device") << p << "DALI device 5: added (present)"
                                       << "1 DALI device";
        p = {};
        p.parGen = parGenFile("51");
        QTest::newRow("a parameter") << p << "parameter IP address: 10.1.2.50 -> 10.1.2.51"
                                     << "1 parameter";
        p = {};
        p.parGen = parGenFile("51");
        p.transmit = "<Transmit_Frames></Transmit_Frames>";
        // The listing puts the parameter before the rule, while the counts name rules first.
        QTest::newRow("a parameter and a transmit rule")
            << p << "parameter IP address: 10.1.2.50 -> 10.1.2.51\ntransmit rule 0x18FF0001 (29-bit): removed (row 1)"
            << "1 rule, 1 parameter";
    }

    void projects()
    {
        QFETCH(Project, b);
        QFETCH(QString, expected);
        QFETCH(QString, counts);
        QTemporaryDir dir;
        writeProject(dir.filePath("A"), Project{});
        writeProject(dir.filePath("B"), b);
        const kt::CompareResult r = kt::compareConfigurations(dir.filePath("A"), dir.filePath("B"));
        QVERIFY2(r.ok(), qPrintable(r.error));
        // Joining an empty list gives an empty string, so rows without differences expect "".
        QCOMPARE(r.lines.join('\n'), expected);
        QCOMPARE(kt::differenceCounts(r), counts);
    }

    // The banks written from project A, against A itself and against a
    // changed B (compiled in memory), and bank folders against each other.
    void banksAgainstProjects_data()
    {
        QTest::addColumn<Project>("b");
        QTest::addColumn<QString>("expected");
        QTest::newRow("alike") << Project{} << "";
        Project p;
        // This puts one change into each of three files, which also fixes the order of the lines:
        // parameter, DALI device, receive rule.
        p.receive = recFile({kR1, kNew, kR2, kR3});
        p.dali = daliFile({1, 5});
        p.parGen = parGenFile("51");
        QTest::newRow("a rule, a device, a parameter") << p
                                                       << "parameter IP address: 10.1.2.50 -> 10.1.2.51\n"
                                                          "DALI device 5: added (present)\n"
                                                          "receive rule 0x100 (11-bit): added (record 2)";
        p = {};
        // replace() alters the array it is called on, so it works on a copy of kT1. The searched
        // text must match kT1 exactly, or nothing is replaced and no difference arises.
        p.transmit = "<Transmit_Frames>" +
                     QByteArray(kT1).replace("OnTimer=\"N\" Time=\"\"", "OnTimer=\"Y\" Time=\"250\"") +
                     "</Transmit_Frames>";
        // The three receive rules take records 1 to 3, so the first transmit rule is record 4. The
        // empty Time of side A reads back as 0.
        QTest::newRow("a transmit rule on a timer")
            << p << "transmit rule 0x18FF0001 (29-bit): changed (record 4): OnTimer no -> yes, Time 0 -> 250";
    }

    void banksAgainstProjects()
    {
        QFETCH(Project, b);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        writeProject(dir.filePath("A"), Project{});
        writeBanks(dir.filePath("A"), dir.filePath("A/bin"));
        writeProject(dir.filePath("B"), b);
        // "kept" receives bank files only, without the XML files of B.
        writeBanks(dir.filePath("B"), dir.filePath("kept"));
        // Both forms of B, the project and its banks, must give the same listing, since side A is
        // a bank folder in either case.
        for (const QString &other : {dir.filePath("B"), dir.filePath("kept")}) {
            const kt::CompareResult r = kt::compareConfigurations(dir.filePath("A/bin"), other);
            QVERIFY2(r.ok(), qPrintable(r.error));
            QCOMPARE(r.lines.join('\n'), expected);
        }
    }

    void exitCodes_data()
    {
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        // 0 stands for no difference, 1 for differences and 2 for a comparison that could not be
        // made. The first row compares project A with its own banks; "none" is never created.
        QTest::newRow("alike") << "A/bin" << 0 << "";
        QTest::newRow("different") << "B" << 1 << "receive rule 0x100 (11-bit): added (row 2)\nDifferences: 1 rule\n";
        QTest::newRow("a folder missing") << "none" << 2 << "";
        QTest::newRow("a bank file cut short") << "cut" << 2 << "";
    }

    void exitCodes()
    {
        QFETCH(QString, b);
        QFETCH(int, code);
        QFETCH(QString, out);
        QTemporaryDir dir;
        writeProject(dir.filePath("A"), Project{});
        writeBanks(dir.filePath("A"), dir.filePath("A/bin"));
        Project changed;
        changed.receive = recFile({kR1, kNew, kR2, kR3});
        writeProject(dir.filePath("B"), changed);
        // The folder first gets a complete pair of banks from A, then bank2.bin alone is set to
        // 100 bytes. The file is therefore present but has the wrong size, unlike the missing
        // folder.
        writeBanks(dir.filePath("A"), dir.filePath("cut"));
        QFile cut(dir.filePath("cut/bank2.bin"));
        QVERIFY(cut.resize(100));
        QProcess p;
        p.start(QStringLiteral(KT_BIN_DIR "/kt40318-cli"), {"diff", dir.filePath("A"), dir.filePath(b)});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), code);
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), out);
        // With code 2 the standard output must be empty, as checked above, so the reason has to be
        // on standard error.
        if (code == 2)
            QVERIFY(!p.readAllStandardError().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestConfigCompare)
#include "test_config_compare.moc"
