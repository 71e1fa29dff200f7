// kt40318-cli compile and dump, run as the built program: exit codes, the
// files compile writes, and the lines dump prints.
#include "common/CliRun.h"
#include "common/TestEnv.h"
#include "image/BankBytes.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using kt::test::hex;
using kt::test::TestEnv;

namespace
{

using Run = kt::test::CliRun;

Run cli(const QStringList &args)
{
    return kt::test::runCli(args);
}

// Takes in hidden and system entries too, so a temporary or lock file left by a compile shows up.
// Sorting by name gives a fixed order, which lets the callers compare against a literal list.
QStringList binEntries(const QString &projectDir)
{
    return QDir(projectDir + QStringLiteral("/bin"))
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// `count` receive rules that pass the editor's check, COB-IDs from `first`.
QByteArray goodRecRows(int count, int first = 1)
{
    QByteArray rows;
    // The COB-IDs are consecutive decimal numbers, so no two rows share one. With count 512 and
    // first 1 they end at 512, well inside the 11-bit range that ends at 2047.
    for (int i = 0; i < count; ++i)
        rows += "<row Enable=\"Y\" COBID=\"" + QByteArray::number(first + i) +
                "\" CAN_Type=\"2.0A (11 bits)\" Dim=\"1\" TimeOut=\"0\" Byte1=\"0\"/>";
    return rows;
}

} // namespace

// Qt Test runs a slot once per row of the slot with the same name plus _data. The cases share no
// members: they build their own TestEnv or QTemporaryDir, so files of one row cannot reach the
// next.
class TestCliImage : public QObject
{
    Q_OBJECT
private slots:
    // Each row: what the project folder holds, the exit code, and a text the
    // message must contain (standard error) when the compile fails.
    void compile_data()
    {
        // Names and types of the columns must match the QFETCH lines in compile(). The setup word
        // picks the branch there that prepares the project folder.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("files of the editors") << QStringLiteral("good") << 0 << QString();
        QTest::newRow("empty project") << QStringLiteral("empty") << 0 << QString();
        QTest::newRow("ParGen.xml not XML") << QStringLiteral("broken") << 1 << QStringLiteral("ParGen.xml");
        QTest::newRow("1025 enabled rules") << QStringLiteral("toomany") << 1 << QStringLiteral("1024");
        QTest::newRow("no bin folder") << QStringLiteral("nobin") << 1 << QStringLiteral("bank1.bin");
        // A folder that does not exist counts as a wrong call and gives 2, while a project that
        // cannot be compiled or written gives 1.
        QTest::newRow("no such folder") << QStringLiteral("missing") << 2 << QStringLiteral("Not a project folder");
    }

    void compile()
    {
        QFETCH(QString, setup);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        TestEnv env;
        const QString dir = env.openProject();
        const QString bank1 = dir + QStringLiteral("/bin/bank1.bin");
        const QString bank2 = dir + QStringLiteral("/bin/bank2.bin");
        if (setup == QLatin1String("good")) {
            // Baud rate choice 6 must come out as 250000 bit/s, which the checks on bank 1 below
            // look for.
            QVERIFY(TestEnv::writeFile(ParGen_File, "<Par_Gen><CAN_BAUDRATE>6</CAN_BAUDRATE></Par_Gen>"));
            QVERIFY(TestEnv::writeFile(
                CAN_Rec_Frames_File, kt::test::recFile("<row Enable=\"Y\" COBID=\"0x181\" CAN_Type=\"2.0A (11 bits)\" "
                                                       "Dim=\"2\" TimeOut=\"1000\" Byte1=\"0\" Byte2=\"1\"/>")));
        } else if (setup == QLatin1String("broken")) {
            // The MTCPs_IP1 element is not closed before its parent ends, so an XML parser has to
            // reject the file.
            QVERIFY(TestEnv::writeFile(ParGen_File, "<Par_Gen><MTCPs_IP1>1</Par_Gen>"));
        } else if (setup == QLatin1String("toomany")) {
            // 512 rows go to both files and one more to the receive file: 513 + 512 = 1025, one
            // over the total of 1024. The receive file is also over its own limit of 512, yet the
            // message must mention 1024. The rows carry no Enable attribute and are expected to
            // count as enabled.
            QByteArray rows;
            for (int i = 0; i < 512; ++i)
                rows += "<row COBID=\"" + QByteArray::number(i) + "\" Dim=\"1\"/>";
            QVERIFY(TestEnv::writeFile(CAN_Rec_Frames_File, kt::test::recFile(rows + "<row COBID=\"999\"/>")));
            QVERIFY(TestEnv::writeFile(CAN_Send_Frames_File, kt::test::sendFile(rows)));
        } else if (setup == QLatin1String("nobin")) {
            // The compile is expected to fail here rather than create the folder itself.
            QVERIFY(QDir(dir + QStringLiteral("/bin")).removeRecursively());
        }
        // Known old contents show afterwards whether a bank was replaced or left alone. With nobin
        // there is no folder to hold them, and with missing the program is pointed at another
        // path, so both go without.
        if (setup != QLatin1String("nobin") && setup != QLatin1String("missing")) {
            QVERIFY(TestEnv::writeFile(bank1, "old bank 1"));
            QVERIFY(TestEnv::writeFile(bank2, "old bank 2"));
        }
        const QString target = setup == QLatin1String("missing") ? dir + QStringLiteral("/nothing") : dir;

        const Run r = cli({QStringLiteral("compile"), QStringLiteral("--home"), env.home.path(), target});
        QCOMPARE(r.exitCode, exitCode);
        if (exitCode != 0) {
            QVERIFY2(r.err.contains(message), qPrintable(r.err));
            if (setup != QLatin1String("nobin") && setup != QLatin1String("missing")) {
                QCOMPARE(TestEnv::readFile(bank1), QByteArray("old bank 1"));
                QCOMPARE(TestEnv::readFile(bank2), QByteArray("old bank 2"));
            }
            return;
        }
        // Rows that succeed continue here. Warnings on standard error would fail them as well, not
        // just a wrong exit code.
        QVERIFY(r.err.isEmpty());
        const QByteArray b1 = TestEnv::readFile(bank1);
        const QByteArray b2 = TestEnv::readFile(bank2);
        if (setup == QLatin1String("empty")) {
            QCOMPARE(b1, kt::test::defaultBlock());
            QCOMPARE(b2, kt::test::defaultBank2());
            return;
        }
        QCOMPARE(b1.size(), 2048);
        // Numbers are stored low byte first: 90 D0 03 00 reads as 0x0003D090, which is 250000.
        QCOMPARE(b1.left(4), hex("90 D0 03 00")); // 250000 bit/s
        // Offset 0x070 holds the CAN record count, here the one receive rule.
        QCOMPARE(b1.mid(0x070, 4), hex("01 00 00 00"));
        // 1024 records of 32 bytes make 32768, then a reserved word of 4 bytes and 81 DALI entries
        // of 2 bytes: 32768 + 4 + 162 = 32934.
        QCOMPARE(b2.size(), 32934);
        // Record 0 in order: identifier 0x181, time 0, time-out 0x3E8 = 1000, a word with the
        // length 2 in its third byte, then eight 16-bit positions. Byte1 and Byte2 give positions
        // 0 and 1; the six unused ones are FFFF.
        QCOMPARE(b2.left(32), hex("81010000 00000000 E8030000 00000200 00000100 FFFF FFFF FFFF FFFF FFFF FFFF"));
        QVERIFY(r.out.contains(QStringLiteral("1 CAN records")));
    }

    // The compile refuses what the editors' check refuses: a rule beyond the
    // editor's 512 rows or a rule with a value out of range never reaches the
    // device. The message names the file and the row; the banks stay.
    void compileRefusesWhatTheEditorRefuses_data()
    {
        // An empty receive or transmit column means that file is not written. The file name must
        // come first in the message list, because the test also uses that entry to search the
        // output of check.
        QTest::addColumn<QByteArray>("receive");
        QTest::addColumn<QByteArray>("transmit");
        QTest::addColumn<QStringList>("message");
        QTest::newRow("513th receive rule")
            << kt::test::recFile(goodRecRows(512) +
                                 "<row Enable=\"Y\" COBID=\"600\" CAN_Type=\"2.0A (11 bits)\" Dim=\"99\" "
                                 "TimeOut=\"0\" Byte1=\"70000\"/>")
            << QByteArray() << QStringList{QStringLiteral("CAN_Rec_Frames.xml"), QStringLiteral("513 rules")};
        // Row numbers in the message count from 1: two good rows come first, so the bad one is row
        // 3.
        QTest::newRow("dimension 99 in row 3")
            << kt::test::recFile(goodRecRows(2) +
                                 "<row Enable=\"Y\" COBID=\"9\" CAN_Type=\"2.0A (11 bits)\" Dim=\"99\" "
                                 "TimeOut=\"0\"/>")
            << QByteArray()
            << QStringList{QStringLiteral("CAN_Rec_Frames.xml"), QStringLiteral("Error row 3!! Dimension")};
        // A position has 16 bits in the record. 70000 does not fit; cut to 16 bits it would turn
        // into 4464, a different position.
        QTest::newRow("position 70000 in transmit row 1")
            << QByteArray()
            << kt::test::sendFile("<row Enable=\"Y\" COBID=\"5\" CAN_Type=\"2.0A (11 bits)\" Dim=\"1\" "
                                  "OnChange=\"Y\" OnCMD=\"N\" OnTimer=\"N\" Time=\"0\" Byte1=\"70000\"/>")
            << QStringList{QStringLiteral("CAN_Send_Frames.xml"), QStringLiteral("Error row 1!!")};
        // A rule without a Type compiles as 11 bits: a 29-bit identifier
        // there would reach the device as another frame.
        QTest::newRow("29-bit identifier, receive Type not chosen")
            << kt::test::recFile("<row Enable=\"Y\" COBID=\"0x18FF0002\" CAN_Type=\"\" Dim=\"1\" TimeOut=\"0\" "
                                 "Byte1=\"0\"/>")
            << QByteArray()
            << QStringList{QStringLiteral("CAN_Rec_Frames.xml"), QStringLiteral("Error row 1!! Type not chosen")};
        // The Type is a single blank instead of an empty text and must count as not chosen too.
        // 4096 is 0x1000, just past the 11-bit maximum of 0x7FF.
        QTest::newRow("29-bit identifier, transmit Type not chosen")
            << QByteArray()
            << kt::test::sendFile("<row Enable=\"Y\" COBID=\"4096\" CAN_Type=\" \" Dim=\"1\" OnChange=\"Y\" "
                                  "OnCMD=\"N\" OnTimer=\"N\" Time=\"0\" Byte1=\"0\"/>")
            << QStringList{QStringLiteral("CAN_Send_Frames.xml"), QStringLiteral("Error row 1!! Type not chosen")};
        // All 513 rows are the same, so the expected complaint is about their number and not about
        // a single row.
        QTest::newRow("513th transmit rule")
            << QByteArray()
            << kt::test::sendFile(QByteArray("<row COBID=\"1\" Dim=\"1\" OnChange=\"Y\"/>").repeated(513))
            << QStringList{QStringLiteral("CAN_Send_Frames.xml"), QStringLiteral("513 rules")};
    }

    void compileRefusesWhatTheEditorRefuses()
    {
        QFETCH(QByteArray, receive);
        QFETCH(QByteArray, transmit);
        QFETCH(QStringList, message);
        TestEnv env;
        const QString dir = env.openProject();
        if (!receive.isEmpty())
            QVERIFY(TestEnv::writeFile(CAN_Rec_Frames_File, receive));
        if (!transmit.isEmpty())
            QVERIFY(TestEnv::writeFile(CAN_Send_Frames_File, transmit));
        QVERIFY(TestEnv::writeFile(dir + QStringLiteral("/bin/bank1.bin"), "old bank 1"));
        QVERIFY(TestEnv::writeFile(dir + QStringLiteral("/bin/bank2.bin"), "old bank 2"));
        const Run r = cli({QStringLiteral("compile"), QStringLiteral("--home"), env.home.path(), dir});
        QCOMPARE(r.exitCode, 1);
        for (const QString &part : message)
            QVERIFY2(r.err.contains(part), qPrintable(r.err));
        QCOMPARE(TestEnv::readFile(dir + QStringLiteral("/bin/bank1.bin")), QByteArray("old bank 1"));
        QCOMPARE(TestEnv::readFile(dir + QStringLiteral("/bin/bank2.bin")), QByteArray("old bank 2"));

        // `check` reports the same file.
        const Run c = cli({QStringLiteral("check"), QStringLiteral("--home"), env.home.path(), dir});
        QCOMPARE(c.exitCode, 1);
        // The report of check goes to standard output as the file name, a colon and the result.
        // Both conditions are needed: the file has to be listed, and its result must not be OK.
        QVERIFY2(c.out.contains(message.first() + QStringLiteral(": ")) &&
                     !c.out.contains(message.first() + QStringLiteral(": OK")),
                 qPrintable(c.out));
    }

    // Two compiles of one project at once both succeed, one after the other,
    // and leave the pair of one of them and nothing else.
    void twoCompilesAtOnce()
    {
        TestEnv env;
        const QString dir = env.openProject();
        QVERIFY(TestEnv::writeFile(CAN_Rec_Frames_File, kt::test::recFile(goodRecRows(40))));
        const QStringList args{QStringLiteral("compile"), QStringLiteral("--home"), env.home.path(), dir};
        // Whether the two runs really overlap depends on timing, so one round proves little.
        // Repeating in the same folder also shows that a finished round does not block the next.
        for (int round = 0; round < 15; ++round) {
            QProcess a, b;
            // start() does not wait for the program to finish, so the second process is launched
            // while the first may still be running.
            a.start(QStringLiteral(KT_BIN_DIR "/kt40318-cli"), args);
            b.start(QStringLiteral(KT_BIN_DIR "/kt40318-cli"), args);
            QVERIFY(a.waitForFinished(60000) && b.waitForFinished(60000));
            // An exit code means something only after a normal exit, so a crash is ruled out
            // before the codes are compared.
            QCOMPARE(a.exitStatus(), QProcess::NormalExit);
            QCOMPARE(b.exitStatus(), QProcess::NormalExit);
            QVERIFY2(a.exitCode() == 0, a.readAllStandardError().constData());
            QVERIFY2(b.exitCode() == 0, b.readAllStandardError().constData());
            // Any extra entry, hidden ones included, would be something a compile left behind.
            QCOMPARE(binEntries(dir), (QStringList{QStringLiteral("bank1.bin"), QStringLiteral("bank2.bin")}));
        }
        // 0x28 is 40, the number of rules written above.
        QCOMPARE(TestEnv::readFile(dir + QStringLiteral("/bin/bank1.bin")).mid(0x070, 4), hex("28 00 00 00"));
    }

#ifdef Q_OS_UNIX
    // A file-size limit below the bank size: the write fails like on a full
    // disk and is reported; the program is not ended by the signal of the
    // limit, and nothing is left behind.
    void fileSizeLimitIsReported()
    {
        TestEnv env;
        const QString dir = env.openProject();
        QVERIFY(TestEnv::writeFile(dir + QStringLiteral("/bin/bank1.bin"), "old bank 1"));
        QVERIFY(TestEnv::writeFile(dir + QStringLiteral("/bin/bank2.bin"), "old bank 2"));
        QProcess p;
        // The modifier runs in the child before the program is loaded, so the limit and the signal
        // setting do not touch the test process. An ignored signal would stay ignored in the
        // started program, hence the explicit default.
        p.setChildProcessModifier([] {
            // The child starts with the signal's default action, as from a shell.
            std::signal(SIGXFSZ, SIG_DFL);
            struct rlimit lim {
            };
            // Reading the limits first keeps the hard limit as it is; just the soft one is
            // lowered.
            getrlimit(RLIMIT_FSIZE, &lim);
            // 4096 lies between the bank sizes: bank 1 with 2048 bytes fits, bank 2 with 32934
            // does not. That is why the message has to name bank2.bin.
            lim.rlim_cur = 4096;
            setrlimit(RLIMIT_FSIZE, &lim);
        });
        p.start(QStringLiteral(KT_BIN_DIR "/kt40318-cli"),
                {QStringLiteral("compile"), QStringLiteral("--home"), env.home.path(), dir});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains(QDir::toNativeSeparators(dir + QStringLiteral("/bin/bank2.bin"))), qPrintable(err));
        // The new bank 1 would fit under the limit, yet the old one must remain: the banks are
        // replaced as a pair or not at all.
        QCOMPARE(TestEnv::readFile(dir + QStringLiteral("/bin/bank1.bin")), QByteArray("old bank 1"));
        QCOMPARE(TestEnv::readFile(dir + QStringLiteral("/bin/bank2.bin")), QByteArray("old bank 2"));
        QCOMPARE(binEntries(dir), (QStringList{QStringLiteral("bank1.bin"), QStringLiteral("bank2.bin")}));
    }
#endif

    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("compile without folder") << QStringList{QStringLiteral("compile")};
        QTest::newRow("compile, two folders")
            << QStringList{QStringLiteral("compile"), QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("dump without file") << QStringList{QStringLiteral("dump")};
    }

    void usage()
    {
        QFETCH(QStringList, args);
        const Run r = cli(args);
        QCOMPARE(r.exitCode, 2);
        // The first argument is the command, so the usage text must be the one for that command.
        QVERIFY(r.err.startsWith(QStringLiteral("usage: kt40318-cli ") + args.first()));
    }

    void dumpBank1()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bank1.bin"));
        // The block of a project without files, with 3 records counted, the
        // scan switched off and the checksum left at the value without them.
        QVERIFY(TestEnv::writeFile(path,
                                   kt::test::patched(kt::test::defaultBlock(), QStringLiteral("070=03|764=00000100"))));
        const Run r = cli({QStringLiteral("dump"), path});
        QCOMPARE(r.exitCode, 0);
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        // The whole output is compared, so order and wording count. The patch adds 3 at 0x070 and
        // 1 within the word at 0x764, raising the byte sum by 4 from the stored 4827 to 4831.
        const QStringList expected = {
            QStringLiteral("bank 1: parameter block, 2048 bytes"),
            QStringLiteral("CAN_Baud_Rate = 125000"),
            QStringLiteral("Device_IP = 192.168.2.205"),
            QStringLiteral("Device_Subnet_Mask = 255.255.255.0"),
            QStringLiteral("Device_Gateway = 255.255.255.255"),
            QStringLiteral("DALI_Console_Port = 10001"),
            QStringLiteral("CAN_Record_Count = 3"),
            QStringLiteral("CAN_Table_Address = 0x80000"),
            QStringLiteral("DALI_Table_Address = 0x88000"),
            QStringLiteral("DALI_Options = 0x00010000 (no DALI scan)"),
            QStringLiteral("Block_Checksum = 4827 (wrong: the bytes add up to 4831)"),
            QStringLiteral("Fixed_Values = as expected"),
        };
        QCOMPARE(lines, expected);

        // Clearing the byte at 0x1AF lowers the sum by 1, and DA 12 00 00 stores the matching
        // 0x12DA = 4826. The checksum is therefore right while a fixed value differs, which shows
        // that the two are judged separately.
        QVERIFY(TestEnv::writeFile(path,
                                   kt::test::patched(kt::test::defaultBlock(), QStringLiteral("1AF=00|7FC=DA120000"))));
        const Run r2 = cli({QStringLiteral("dump"), path});
        QCOMPARE(r2.exitCode, 0);
        QVERIFY2(r2.out.contains(QStringLiteral("\nBlock_Checksum = 4826 (correct)\n")), qPrintable(r2.out));
        QVERIFY2(r2.out.endsWith(QStringLiteral("\nFixed_Values = differ at 0x1AF\n")), qPrintable(r2.out));
    }

    void dumpBank2()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bank2.bin"));
        QByteArray bank = kt::test::defaultBank2();
        // Records are 32 bytes long, so offset 0 is record 0 and offset 64 is record 2. Record 1
        // stays unused, and the dump must skip it while keeping the number 2 for the next.
        bank.replace(0, 32, hex("81010000 00000000 E8030000 00000200 00000100 FFFF FFFF FFFF FFFF FFFF FFFF"));
        // The identifier word reads 0x80000200: the top bit marks 29 bits and the rest is 0x200.
        // Then follow time 0x1F4 = 500, time-out 0, flags 05, length 1 and position 5.
        bank.replace(64, 32, hex("00020080 F4010000 00000000 00050100 0500 FFFF FFFF FFFF FFFF FFFF FFFF FFFF"));
        // DALI entry 3 lies behind the 32768 bytes of records, the reserved word and three entries
        // of 2 bytes, at 32778. The bytes 15 80 read as 0x8015.
        bank.replace(32768 + 4 + 2 * 3, 2, hex("15 80"));
        QVERIFY(TestEnv::writeFile(path, bank));
        const Run r = cli({QStringLiteral("dump"), path});
        QCOMPARE(r.exitCode, 0);
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        // One title, one count, two used records, one reserved word and 81 DALI entries: 86 lines.
        QCOMPARE(lines.size(), 1 + 1 + 2 + 1 + 81);
        QCOMPARE(lines.mid(0, 5),
                 (QStringList{
                     QStringLiteral("bank 2: CAN table and DALI table, 32934 bytes"),
                     QStringLiteral("CAN records used = 2"),
                     QStringLiteral("Record 0: receive id 0x181 11-bit length 2 time 0 time-out 1000 flags 0x00 "
                                    "positions 0 1 - - - - - -"),
                     QStringLiteral("Record 2: transmit id 0x200 29-bit length 1 time 500 time-out 0 flags 0x05 "
                                    "(on timer) positions 5 - - - - - - -"),
                     QStringLiteral("DALI reserved word = 0x00000000"),
                 }));
        // The DALI lines start at index 5, so entry n is found at 5 + n.
        QCOMPARE(lines.at(5), QStringLiteral("DALI 0 (device 0) = 0x0000"));
        QCOMPARE(lines.at(8),
                 QStringLiteral("DALI 3 (device 3) = 0x8015 used, start break, min-max value, recall old value level"));
        QCOMPARE(lines.at(5 + 64), QStringLiteral("DALI 64 (group 1) = 0x0000"));
        QCOMPARE(lines.last(), QStringLiteral("DALI 80 (broadcast) = 0x0000"));
    }

    void dumpRefuses_data()
    {
        // A dump tells the banks apart with no option for it, so sizes that match neither bank are
        // refused. 2047 and 32935 miss the real sizes by one byte; -1 means that no file is
        // created.
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << 0;
        QTest::newRow("one byte short of bank 1") << 2047;
        QTest::newRow("one byte over bank 2") << 32935;
        QTest::newRow("missing file") << -1;
    }

    void dumpRefuses()
    {
        QFETCH(int, size);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bank.bin"));
        if (size >= 0)
            QVERIFY(TestEnv::writeFile(path, QByteArray(size, '\0')));
        const Run r = cli({QStringLiteral("dump"), path});
        QCOMPARE(r.exitCode, 1);
        // A refused file must give no partial dump on standard output; the error names its path.
        QVERIFY(r.out.isEmpty());
        QVERIFY(r.err.contains(QDir::toNativeSeparators(path)));
    }
};

// The guiless main needs no display. The .moc include after it is required because the Q_OBJECT
// class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestCliImage)
#include "test_cli_image.moc"
