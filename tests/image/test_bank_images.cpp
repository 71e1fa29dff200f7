// The two bank files compiled from a project's files: the parameter block
// with its fixed values and checksum, the DALI table bits, the CAN records of
// receive and transmit rules, the order of the records and the table limit.
#include "image/USaveBincc.h"

#include "common/TestEnv.h"
#include "image/BankBytes.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using kt::test::clearedRecord;
using kt::test::defaultBank2;
using kt::test::defaultBlock;
using kt::test::hex;
using kt::test::TestEnv;

namespace
{

// Compiles small project folders made on the spot and compares the resulting bank files byte for
// byte with expected images. Bank 1 is a 2048-byte parameter block that ends in a checksum; bank 2
// holds 1024 CAN records of 32 bytes followed by a 166-byte DALI table. Most tests open a fresh
// project through TestEnv, write its XML files, run the compile and the save, and read both files
// back from disk. The data-driven tests describe an expected image as a difference from the
// default one, so a byte that changes by accident fails as well. A project has to be opened before
// its files are written, because the file paths follow the open project.
struct Banks {
    QByteArray bank1, bank2;
};

// Compiles the open project as the update step does and reads both files.
Banks compileAndSave()
{
    // The compile yields a value that carries either the image or an error text; the save takes
    // that same value, so both steps see one state of the project.
    const kt::Compiled_Image compiled = kt::Compile_Configuration(Project_Dir);
    const QString compileErr = compiled.Error;
    // The reason for a failed compile goes to the test log here, since the caller gets just a pair
    // of empty arrays and would otherwise report a wrong size without a cause.
    if (!compileErr.isEmpty())
        qWarning("compile: %s", qPrintable(compileErr));
    // A compile error is passed on as the save error, so one check below covers both steps and the
    // save is not tried without an image.
    const QString saveErr = compileErr.isEmpty() ? kt::Save_Bank_Files(Project_Dir, compiled) : compileErr;
    if (!saveErr.isEmpty())
        return {};
    // Reading the files back from disk, and not the image in memory, makes the tests cover the
    // writing as well.
    return {TestEnv::readFile(Project_Dir + QStringLiteral("/bin/bank1.bin")),
            TestEnv::readFile(Project_Dir + QStringLiteral("/bin/bank2.bin"))};
}

// Builds n row elements with consecutive identifiers, written in decimal from firstCobId on. The
// text in extra goes into each row unchanged, so it has to be complete attributes with their
// quotes. With n = 0 the result is empty, which gives a rule file without rows.
QByteArray rows(int n, const char *enable, int firstCobId, const char *extra)
{
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out += "<row Enable=\"" + QByteArray(enable) + "\" COBID=\"" + QByteArray::number(firstCobId + i) + "\" " +
               extra + "/>";
    return out;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot named like a test with
// _data added fills the table for that test, which then runs once per row; the names and types in
// QFETCH have to match the columns.
class TestBankImages : public QObject
{
    Q_OBJECT
private slots:
    // The default images are the baseline for the other tests, so this one compares them in full
    // and also types in the sizes and the checksum. A wrong baseline shows up here first.
    void projectWithoutFiles()
    {
        TestEnv env;
        env.openProject();
        const Banks b = compileAndSave();
        QCOMPARE(b.bank1.size(), 2048);
        // The checksum sits in the last four bytes, low byte first: DB 12 00 00 is 0x12DB = 4827,
        // the number canRecords starts from.
        QCOMPARE(b.bank1.mid(0x7FC), hex("DB 12 00 00"));
        QCOMPARE(b.bank1, defaultBlock());
        // 1024 records of 32 bytes are 32768 bytes, and the DALI table adds 166.
        QCOMPARE(b.bank2.size(), 32934);
        QCOMPARE(b.bank2, defaultBank2());
        // Files that are not there are a normal case: the compile uses defaults and shows no
        // message.
        QVERIFY(env.messages.entries.empty());
    }

    // Each row: the ParGen.xml text and the bytes of the block that differ
    // from the block of a project without files (offsets in hex). The
    // checksum is checked against the byte sum in every row, and typed in
    // where given.
    void parameters_data()
    {
        // The column changes holds offset=bytes pairs separated by bars. Numbers in the block are
        // stored low byte first, while addresses are stored octet by octet in reading order.
        QTest::addColumn<QByteArray>("parGen");
        QTest::addColumn<QString>("changes");

        // A file without any values does not give the block of a missing file: the bit rate
        // becomes 1000000 (40 42 0F 00) in place of 125000, and the address 192.168.0.10. The byte
        // sum drops by 160 for the rate and by 197 for the address, so 4827 becomes 4470 = 0x1176.
        QTest::newRow("container without children") << QByteArray("<Par_Gen/><!--SW_VERSION = 1.000-->")
                                                    << QStringLiteral("000=40420F00|028=C0A8000A|7FC=76110000");
        // Rate index 7 is 500000 = 0x7A120, stored as 20 A1 07 00, and port 10002 = 0x2712 is
        // stored as 12 27. The two DALI flags share the byte at 0x766: 1 for no scan plus 2 for
        // DALI 2 gives 03.
        QTest::newRow("as the dialog writes it")
            << QByteArray("<Par_Gen><MTCPs_IP1>10</MTCPs_IP1><MTCPs_IP2>0</MTCPs_IP2><MTCPs_IP3>0</MTCPs_IP3>"
                          "<MTCPs_IP4>50</MTCPs_IP4><MTCPs_SUB1>255</MTCPs_SUB1><MTCPs_SUB2>255</MTCPs_SUB2>"
                          "<MTCPs_SUB3>0</MTCPs_SUB3><MTCPs_SUB4>0</MTCPs_SUB4><MTCPs_EN_GAT>1</MTCPs_EN_GAT>"
                          "<MTCPs_GAT1>10</MTCPs_GAT1><MTCPs_GAT2>0</MTCPs_GAT2><MTCPs_GAT3>0</MTCPs_GAT3>"
                          "<MTCPs_GAT4>1</MTCPs_GAT4><CAN_BAUDRATE>7</CAN_BAUDRATE>"
                          "<DALI_CONSOLE_PORT>10002</DALI_CONSOLE_PORT><DALI_DISABLE_SCAN>1</DALI_DISABLE_SCAN>"
                          "<DALI_ENABLE_DALI_2>1</DALI_ENABLE_DALI_2></Par_Gen><!--SW_VERSION = 1.000-->")
            << QStringLiteral("000=20A10700|028=0A000032|02C=FFFF0000|030=0A000001|038=1227|764=00000300");
        // A gateway octet that is missing while the gateway is in use has its own default: the
        // fourth one becomes 1, which gives 10.1.2.1.
        QTest::newRow("gateway used, fourth octet missing")
            << QByteArray("<Par_Gen><MTCPs_EN_GAT>1</MTCPs_EN_GAT><MTCPs_GAT1>10</MTCPs_GAT1>"
                          "<MTCPs_GAT2>1</MTCPs_GAT2><MTCPs_GAT3>2</MTCPs_GAT3></Par_Gen>")
            << QStringLiteral("000=40420F00|028=C0A8000A|030=0A010201");
        // With the gateway switched off the field is filled with FF, whatever the octets say.
        QTest::newRow("gateway not used, octets ignored")
            << QByteArray("<Par_Gen><MTCPs_EN_GAT>0</MTCPs_EN_GAT><MTCPs_GAT1>10</MTCPs_GAT1>"
                          "<MTCPs_GAT2>1</MTCPs_GAT2><MTCPs_GAT3>2</MTCPs_GAT3><MTCPs_GAT4>3</MTCPs_GAT4></Par_Gen>")
            << QStringLiteral("000=40420F00|028=C0A8000A|030=FFFFFFFF");
        // 300 is 0x12C and keeps 2C, and -1 keeps FF. The text x7 is read as hexadecimal 7, while
        // abc is no number without a prefix and falls back to the default 10 of the fourth octet.
        QTest::newRow("octets keep their low 8 bits")
            << QByteArray("<Par_Gen><MTCPs_IP1>300</MTCPs_IP1><MTCPs_IP2>-1</MTCPs_IP2><MTCPs_IP3>x7</MTCPs_IP3>"
                          "<MTCPs_IP4>abc</MTCPs_IP4></Par_Gen>")
            << QStringLiteral("000=40420F00|028=2CFF070A");
        // This row and the next two cover an index outside the list on either side and a text that
        // is no number. In all three the rate is 1000000, the same as when the element is missing.
        QTest::newRow("bit rate index -1") << QByteArray("<Par_Gen><CAN_BAUDRATE>-1</CAN_BAUDRATE></Par_Gen>")
                                           << QStringLiteral("000=40420F00|028=C0A8000A");
        QTest::newRow("bit rate index 10") << QByteArray("<Par_Gen><CAN_BAUDRATE>10</CAN_BAUDRATE></Par_Gen>")
                                           << QStringLiteral("000=40420F00|028=C0A8000A");
        QTest::newRow("bit rate not a number") << QByteArray("<Par_Gen><CAN_BAUDRATE>abc</CAN_BAUDRATE></Par_Gen>")
                                               << QStringLiteral("000=40420F00|028=C0A8000A");
        // Index 0 is a valid choice and has to be told apart from a failed conversion: it gives
        // 10000 = 0x2710, stored as 10 27.
        QTest::newRow("bit rate 10K") << QByteArray("<Par_Gen><CAN_BAUDRATE>0</CAN_BAUDRATE></Par_Gen>")
                                      << QStringLiteral("000=10270000|028=C0A8000A");
        QTest::newRow("bit rate 62.5K") << QByteArray("<Par_Gen><CAN_BAUDRATE>3</CAN_BAUDRATE></Par_Gen>")
                                        << QStringLiteral("000=24F40000|028=C0A8000A");
        // Offset 000 is not listed because index 5 gives 125000, the rate the default block
        // already has. So just the address changes the sum: 4827 - 197 = 4630 = 0x1216.
        QTest::newRow("bit rate 125K, checksum") << QByteArray("<Par_Gen><CAN_BAUDRATE>5</CAN_BAUDRATE></Par_Gen>")
                                                 << QStringLiteral("028=C0A8000A|7FC=16120000");
        // A dollar sign marks a hexadecimal number: $1F90 is stored as 90 1F.
        QTest::newRow("console port in hex")
            << QByteArray("<Par_Gen><DALI_CONSOLE_PORT>$1F90</DALI_CONSOLE_PORT></Par_Gen>")
            << QStringLiteral("000=40420F00|028=C0A8000A|038=901F");
        // 70000 - 65536 = 4464 = 0x1170, stored as 70 11. The value wraps and is neither clamped
        // nor refused.
        QTest::newRow("console port keeps 16 bits")
            << QByteArray("<Par_Gen><DALI_CONSOLE_PORT>70000</DALI_CONSOLE_PORT></Par_Gen>")
            << QStringLiteral("000=40420F00|028=C0A8000A|038=7011");
        QTest::newRow("no DALI scan") << QByteArray("<Par_Gen><DALI_DISABLE_SCAN>1</DALI_DISABLE_SCAN></Par_Gen>")
                                      << QStringLiteral("000=40420F00|028=C0A8000A|764=00000100");
        // The sum is that of the file without values plus the flag's own 2: 4470 + 2 = 4472 =
        // 0x1178.
        QTest::newRow("DALI 2, checksum") << QByteArray("<Par_Gen><DALI_ENABLE_DALI_2>1</DALI_ENABLE_DALI_2></Par_Gen>")
                                          << QStringLiteral("000=40420F00|028=C0A8000A|764=00000200|7FC=78110000");
        // The flags are compared as text and not converted to a number, so a leading blank or a
        // leading zero leaves them off.
        QTest::newRow("flags other than 1")
            << QByteArray("<Par_Gen><DALI_DISABLE_SCAN> 1</DALI_DISABLE_SCAN><DALI_ENABLE_DALI_2>01"
                          "</DALI_ENABLE_DALI_2></Par_Gen>")
            << QStringLiteral("000=40420F00|028=C0A8000A");
        QTest::newRow("first of two elements counts")
            << QByteArray("<Par_Gen><MTCPs_IP4>20</MTCPs_IP4><MTCPs_IP4>30</MTCPs_IP4></Par_Gen>")
            << QStringLiteral("000=40420F00|028=C0A80014");
    }

    // Compares the block in two parts, since most rows do not list a checksum: everything before
    // 0x7FC against the patched default block, then the stored checksum against the sum of the
    // bytes.
    void parameters()
    {
        QFETCH(QByteArray, parGen);
        QFETCH(QString, changes);
        TestEnv env;
        env.openProject();
        QVERIFY(TestEnv::writeFile(ParGen_File, parGen));
        const Banks b = compileAndSave();
        QCOMPARE(b.bank1.size(), 2048);
        QCOMPARE(b.bank1.left(0x7FC), kt::test::patched(defaultBlock(), changes).left(0x7FC));
        QCOMPARE(kt::test::storedChecksum(b.bank1), kt::test::byteSum(b.bank1));
        // A typed-in checksum is a second check that does not depend on the summing code of the
        // test.
        if (changes.contains(QStringLiteral("7FC=")))
            QCOMPARE(b.bank1.mid(0x7FC), kt::test::patched(defaultBlock(), changes).mid(0x7FC));
        // The parameters live in bank 1 only.
        QCOMPARE(b.bank2, defaultBank2());
    }

    // Each row: the DALI_Access.xml text and the entries that are not 0
    // ("entry=bytes" with the entry number in hex).
    void daliTable_data()
    {
        QTest::addColumn<QByteArray>("dali");
        QTest::addColumn<QString>("entries");

        // Entry 5 has the bytes 00 80: the used flag is the top bit of the second byte of an
        // entry.
        QTest::newRow("device 5 used") << QByteArray(
                                              "<DALI_Access><DALI_ID_DEVICE_5>1</DALI_ID_DEVICE_5></DALI_Access>")
                                       << QStringLiteral("5=0080");
        // The value has to be exactly 1; a blank after it leaves the device unused and the whole
        // table 0.
        QTest::newRow("trailing blank") << QByteArray(
                                               "<DALI_Access><DALI_ID_DEVICE_5>1 </DALI_ID_DEVICE_5></DALI_Access>")
                                        << QString();
        // Devices 0 and 63 (3F) are the two ends of the table. The elements stand in reverse order
        // in the file to show that the number in the element name picks the entry, not the
        // position.
        QTest::newRow("first and last device")
            << QByteArray("<DALI_Access><DALI_ID_DEVICE_63>1</DALI_ID_DEVICE_63><DALI_ID_DEVICE_1>0</DALI_ID_DEVICE_1>"
                          "<DALI_ID_DEVICE_0>1</DALI_ID_DEVICE_0></DALI_Access>")
            << QStringLiteral("0=0080|3F=0080");
        // The options are stored even when the device is not marked as used: the first byte gets
        // 15 while the second stays 00.
        QTest::newRow("all options, no device element")
            << QByteArray("<DALI_Access><DALI_ID_DEVICE_3_DIMMING_MODE>Start Break</DALI_ID_DEVICE_3_DIMMING_MODE>"
                          "<DALI_ID_DEVICE_3_MIN_MAN_VALUE>1</DALI_ID_DEVICE_3_MIN_MAN_VALUE>"
                          "<DALI_ID_DEVICE_3_RECALL_LEVEL>Recall Old Value Level for Switch"
                          "</DALI_ID_DEVICE_3_RECALL_LEVEL></DALI_Access>")
            << QStringLiteral("3=1500");
        // Both bytes of an entry are filled independently: 08 for the recall choice in the first,
        // 80 for used in the second.
        QTest::newRow("used, recall min-max")
            << QByteArray("<DALI_Access><DALI_ID_DEVICE_10>1</DALI_ID_DEVICE_10><DALI_ID_DEVICE_10_RECALL_LEVEL>"
                          "Recall Min-Max Level for Switch</DALI_ID_DEVICE_10_RECALL_LEVEL></DALI_Access>")
            << QStringLiteral("A=0880");
        // Option texts are matched with their case, so start break does not count as Start Break,
        // and a Y is not taken for the 1 the other elements need.
        QTest::newRow("texts that set nothing")
            << QByteArray("<DALI_Access><DALI_ID_DEVICE_7_RECALL_LEVEL>None</DALI_ID_DEVICE_7_RECALL_LEVEL>"
                          "<DALI_ID_DEVICE_7_DIMMING_MODE>start break</DALI_ID_DEVICE_7_DIMMING_MODE>"
                          "<DALI_ID_DEVICE_7_MIN_MAN_VALUE>Y</DALI_ID_DEVICE_7_MIN_MAN_VALUE>"
                          "<DALI_ID_DEVICE_7>Y</DALI_ID_DEVICE_7></DALI_Access>")
            << QString();
        QTest::newRow("first of two elements counts")
            << QByteArray("<DALI_Access><DALI_ID_DEVICE_9>0</DALI_ID_DEVICE_9><DALI_ID_DEVICE_9>1</DALI_ID_DEVICE_9>"
                          "</DALI_Access>")
            << QString();
    }

    // Builds the whole expected table from the few entries that are not 0, so an entry written to
    // the wrong place fails too.
    void daliTable()
    {
        QFETCH(QByteArray, dali);
        QFETCH(QString, entries);
        TestEnv env;
        env.openProject();
        QVERIFY(TestEnv::writeFile(DALI_Access_File, dali));
        const Banks b = compileAndSave();
        // The table starts with 4 bytes that stay 0, then come 64 entries of 2 bytes. Entry 3F
        // therefore lies at 4 + 2 * 63 = 130, inside the 166 bytes.
        QByteArray table(166, '\0');
        for (const QString &e : entries.split(u'|', Qt::SkipEmptyParts)) {
            const QStringList kv = e.split(u'=');
            table.replace(4 + 2 * kv.at(0).toInt(nullptr, 16), 2, QByteArray::fromHex(kv.at(1).toLatin1()));
        }
        QCOMPARE(b.bank2.size(), 32934);
        // The DALI table comes after the full record area, so its offset does not depend on how
        // many CAN rules there are.
        QCOMPARE(b.bank2.mid(32768), table);
        QCOMPARE(b.bank2.left(32768), clearedRecord().repeated(1024));
        // Nothing of the DALI file reaches the parameter block.
        QCOMPARE(b.bank1, defaultBlock());
    }

    // Each row: the rows of both rule files, the record count and the
    // compiled records from record 0 on.
    void canRecords_data()
    {
        QTest::addColumn<QByteArray>("receive");
        QTest::addColumn<QByteArray>("transmit");
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("records");

        // A record has the identifier at byte 0, the sending time at 4, the receive timeout at 8,
        // the flags at 13, the length at 14 and eight 16-bit positions from 16 on, numbers low
        // byte first. Here 1000 = 0x3E8 is stored as E8 03, and a position without a value is
        // FFFF, since 0 is a valid position.
        const QByteArray rx181 = hex("81010000 00000000 E8030000 00000200 00000100 FFFF FFFF FFFF FFFF FFFF FFFF");
        QTest::newRow("receive 0x181")
            << QByteArray("<row Enable=\"Y\" COBID=\"0x181\" CAN_Type=\"2.0A (11 bits)\" Dim=\"2\" TimeOut=\"1000\" "
                          "Byte1=\"0\" Byte2=\"1\" Byte3=\"None\" Byte4=\"None\" Byte5=\"None\" Byte6=\"None\" "
                          "Byte7=\"None\" Byte8=\"None\" Mnemonic=\"speed\"/>")
            << QByteArray() << 1 << rx181;
        // The dollar form of the identifier and an empty mnemonic have to give the very same
        // record as the row above.
        QTest::newRow("receive $181")
            << QByteArray("<row Enable=\"Y\" COBID=\"$181\" CAN_Type=\"2.0A (11 bits)\" Dim=\"2\" TimeOut=\"1000\" "
                          "Byte1=\"0\" Byte2=\"1\" Byte3=\"None\" Byte4=\"None\" Byte5=\"None\" Byte6=\"None\" "
                          "Byte7=\"None\" Byte8=\"None\" Mnemonic=\"\"/>")
            << QByteArray() << 1 << rx181;
        // Shared by the next two rows, so that the CAN type is the one thing that differs between
        // them. Flags 05 are 1 for a transmit rule plus 4 for the timer, and the time 500 is
        // 0x1F4.
        const char *tx200 = "Enable=\"Y\" COBID=\"0x200\" Dim=\"1\" OnChange=\"N\" OnCMD=\"N\" OnTimer=\"Y\" "
                            "Time=\"500\" Byte1=\"5\" Byte2=\"None\" Byte3=\"None\" Byte4=\"None\" Byte5=\"None\" "
                            "Byte6=\"None\" Byte7=\"None\" Byte8=\"None\" Mnemonic=\"\"";
        QTest::newRow("transmit 0x200 on timer")
            << QByteArray() << "<row CAN_Type=\"2.0A (11 bits)\" " + QByteArray(tx200) + "/>" << 1
            << hex("00020000 F4010000 00000000 00050100 0500 FFFF FFFF FFFF FFFF FFFF FFFF FFFF");
        // The frame type is kept in the top bit of the identifier: 0x200 becomes 0x80000200,
        // stored as 00 02 00 80.
        QTest::newRow("transmit 0x200, 29 bits")
            << QByteArray() << "<row CAN_Type=\"2.0B (29 bits)\" " + QByteArray(tx200) + "/>" << 1
            << hex("00020080 F4010000 00000000 00050100 0500 FFFF FFFF FFFF FFFF FFFF FFFF FFFF");
        QTest::newRow("29 bits with blanks around the type")
            << QByteArray("<row COBID=\"0x200\" CAN_Type=\"  2.0B (29 bits) \" Dim=\"1\" TimeOut=\"0\" Byte1=\"5\"/>")
            << QByteArray() << 1 << hex("00020080 00000000 00000000 00000100 0500 FFFF FFFF FFFF FFFF FFFF FFFF FFFF");
        // An identifier that does not fit in 11 bits does not turn on the 29-bit flag by itself;
        // that takes the type text. 4096 is stored as 00 10 00 00.
        QTest::newRow("no type, identifier above 2047")
            << QByteArray("<row Enable=\"Y\" COBID=\"4096\" CAN_Type=\"\" Dim=\"1\" TimeOut=\"0\" Byte1=\"None\"/>")
            << QByteArray("<row Enable=\"Y\" COBID=\"4097\" Dim=\"1\" Byte1=\"None\"/>") << 2
            << hex("00100000 00000000 00000000 00000100 FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF"
                   "01100000 00000000 00000000 00010100 FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF");
        // With length 3 the positions from Byte4 on are dropped, although Byte4, Byte5 and Byte8
        // have usable numbers.
        QTest::newRow("positions beyond the length")
            << QByteArray("<row Enable=\"Y\" COBID=\"1\" CAN_Type=\"2.0A (11 bits)\" Dim=\"3\" TimeOut=\"0\" "
                          "Byte1=\"1\" Byte2=\"2\" Byte3=\"3\" Byte4=\"7\" Byte5=\"8\" Byte6=\"None\" Byte7=\"\" "
                          "Byte8=\"9\"/>")
            << QByteArray() << 1 << hex("01000000 00000000 00000000 00000300 0100 0200 0300 FFFF FFFF FFFF FFFF FFFF");
        QTest::newRow("no length: 8, every position taken")
            << QByteArray("<row COBID=\"2\" Byte1=\"10\" Byte2=\"11\" Byte3=\"12\" Byte4=\"13\" Byte5=\"14\" "
                          "Byte6=\"15\" Byte7=\"16\" Byte8=\"17\"/>")
            << QByteArray() << 1 << hex("02000000 00000000 00000000 00000800 0A00 0B00 0C00 0D00 0E00 0F00 1000 1100");
        // The fallback depends on the field: identifier and timeout become 0, the length 8, a
        // position FFFF. A blank before a number is accepted, one after it is not. 70000 keeps its
        // low 16 bits (0x1170), and -1 ends up as FFFF, the same as no position.
        QTest::newRow("unconvertible texts")
            << QByteArray("<row COBID=\"abc\" Dim=\"eight\" TimeOut=\"1 000\" Byte1=\"\" Byte2=\"$1FF\" "
                          "Byte3=\"70000\" Byte4=\"-1\" Byte5=\" 4\" Byte6=\"4 \" Byte7=\"0x10\"/>")
            << QByteArray() << 1 << hex("00000000 00000000 00000000 00000800 FFFF FF01 7011 FFFF 0400 FFFF 1000 FFFF");
        // A length of 0 is kept as it is and not replaced by 8, so both positions are dropped. The
        // timeout takes the full 32 bits.
        QTest::newRow("length 0 keeps no position")
            << QByteArray("<row COBID=\"3\" Dim=\"0\" TimeOut=\"$FFFFFFFF\" Byte1=\"1\" Byte2=\"2\"/>") << QByteArray()
            << 1 << hex("03000000 00000000 FFFFFFFF 00000000 FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF");
        // The flag byte adds 1 for transmit, 2 for on change, 4 for on timer and 8 for on command,
        // so the first row gives 0F. The last row shows that y, a leading blank and a trailing
        // blank do not count as Y.
        QTest::newRow("sending events")
            << QByteArray()
            << QByteArray("<row COBID=\"1\" Dim=\"1\" OnChange=\"Y\" OnCMD=\"Y\" OnTimer=\"Y\" Time=\"10\"/>"
                          "<row COBID=\"2\" Dim=\"1\" OnChange=\"Y\" OnCMD=\"N\" OnTimer=\"N\" Time=\"abc\"/>"
                          "<row COBID=\"3\" Dim=\"1\" OnChange=\"N\" OnCMD=\"Y\" OnTimer=\"N\"/>"
                          "<row COBID=\"4\" Dim=\"1\" OnChange=\"y\" OnCMD=\" Y\" OnTimer=\"Y \"/>")
            << 4
            << hex("01000000 0A000000 00000000 000F0100 FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF"
                   "02000000 00000000 00000000 00030100 FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF"
                   "03000000 00000000 00000000 00090100 FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF"
                   "04000000 00000000 00000000 00010100 FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF");
        // A disabled row leaves no gap: identifier 0x13 moves up to record 1, and the transmit
        // rule follows as record 2.
        QTest::newRow("enabled rows only, receive first")
            << QByteArray("<row Enable=\"Y\" COBID=\"0x11\" Dim=\"1\" Byte1=\"1\"/>"
                          "<row Enable=\"N\" COBID=\"0x12\" Dim=\"1\" Byte1=\"2\"/>"
                          "<row Enable=\"Y\" COBID=\"0x13\" Dim=\"1\" Byte1=\"3\"/>")
            << QByteArray("<row Enable=\"Y\" COBID=\"0x21\" Dim=\"1\" Byte1=\"4\" OnChange=\"N\"/>") << 3
            << hex("11000000 00000000 00000000 00000100 0100 FFFF FFFF FFFF FFFF FFFF FFFF FFFF"
                   "13000000 00000000 00000000 00000100 0300 FFFF FFFF FFFF FFFF FFFF FFFF FFFF"
                   "21000000 00000000 00000000 00010100 0400 FFFF FFFF FFFF FFFF FFFF FFFF FFFF");
        // A row without the Enable attribute counts as enabled, but one with an empty or
        // lower-case value does not. A comment between the rows is passed over, so 0x34 directly
        // follows 0x31.
        QTest::newRow("enable missing, empty, lower case")
            << QByteArray("<row COBID=\"0x31\" Dim=\"1\"/><row Enable=\"\" COBID=\"0x32\" Dim=\"1\"/>"
                          "<row Enable=\"y\" COBID=\"0x33\" Dim=\"1\"/><!-- a note --><row COBID=\"0x34\" Dim=\"1\"/>")
            << QByteArray() << 2
            << hex("31000000 00000000 00000000 00000100 FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF"
                   "34000000 00000000 00000000 00000100 FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF");
    }

    void canRecords()
    {
        QFETCH(QByteArray, receive);
        QFETCH(QByteArray, transmit);
        QFETCH(int, count);
        QFETCH(QByteArray, records);
        TestEnv env;
        env.openProject();
        // A side without rows gets no file at all, so these rows also cover a project that has one
        // rule file.
        if (!receive.isEmpty())
            QVERIFY(TestEnv::writeFile(CAN_Rec_Frames_File, kt::test::recFile(receive)));
        if (!transmit.isEmpty())
            QVERIFY(TestEnv::writeFile(CAN_Send_Frames_File, kt::test::sendFile(transmit)));
        const Banks b = compileAndSave();
        QCOMPARE(b.bank2.size(), 32934);
        // Guards the typed-in table: each record has to be 32 bytes, otherwise the offsets used
        // below would be wrong.
        QCOMPARE(records.size(), 32 * count);
        QCOMPARE(b.bank2.left(records.size()), records);
        // The unused records up to 1024 have to be cleared ones, which are not simply zero bytes
        // left over from the allocation.
        QCOMPARE(b.bank2.mid(records.size(), 32768 - records.size()), clearedRecord().repeated(1024 - count));
        QCOMPARE(b.bank2.mid(32768), QByteArray(166, '\0'));
        // The record count is in the block and in its checksum.
        QByteArray countBytes(4, '\0');
        // One byte is enough for the counts in this table, the largest being 4.
        countBytes[0] = char(count);
        QCOMPARE(b.bank1.mid(0x070, 4), countBytes);
        QCOMPARE(b.bank1.left(0x070), defaultBlock().left(0x070));
        QCOMPARE(b.bank1.mid(0x074, 0x7FC - 0x074), defaultBlock().mid(0x074, 0x7FC - 0x074));
        // The count adds its own byte to the default sum: three records give 4827 + 3 = 4830.
        QCOMPARE(kt::test::storedChecksum(b.bank1), 4827u + quint32(count));
    }

    // The table holds 1024 records: more enabled rules refuse the compile and
    // leave the bank files of the last update as they were.
    void tableLimit_data()
    {
        QTest::addColumn<int>("rxEnabled");
        QTest::addColumn<int>("rxDisabled");
        QTest::addColumn<int>("txEnabled");
        QTest::addColumn<bool>("accepted");

        // Exactly 1024 is accepted and 1025 refused, whether the surplus comes from one file or
        // from both together. In the row with 40 disabled rules the files have 1064 rows but 1024
        // records, so disabled rows do not use up the table.
        QTest::newRow("512 + 512") << 512 << 0 << 512 << true;
        QTest::newRow("513 + 512") << 513 << 0 << 512 << false;
        QTest::newRow("1025 receive") << 1025 << 0 << 0 << false;
        QTest::newRow("1000 + 24, 40 disabled") << 1000 << 40 << 24 << true;
        QTest::newRow("0 + 1025") << 0 << 0 << 1025 << false;
    }

    void tableLimit()
    {
        // The three groups get separate identifier ranges (from 0, 0x600 and 0x1000), and the
        // transmit rules another length and position, so the last record tells which rule it came
        // from.
        QFETCH(int, rxEnabled);
        QFETCH(int, rxDisabled);
        QFETCH(int, txEnabled);
        QFETCH(bool, accepted);
        TestEnv env;
        env.openProject();
        QVERIFY(
            TestEnv::writeFile(CAN_Rec_Frames_File, kt::test::recFile(rows(rxEnabled, "Y", 0, "Dim=\"1\" Byte1=\"1\"") +
                                                                      rows(rxDisabled, "N", 0x600, "Dim=\"1\""))));
        QVERIFY(TestEnv::writeFile(CAN_Send_Frames_File,
                                   kt::test::sendFile(rows(txEnabled, "Y", 0x1000, "Dim=\"2\" Byte2=\"7\""))));
        const QString bank1 = Project_Dir + QStringLiteral("/bin/bank1.bin");
        const QString bank2 = Project_Dir + QStringLiteral("/bin/bank2.bin");
        // Recognisable old contents, so the refused cases can tell files left alone from files
        // written again.
        QVERIFY(TestEnv::writeFile(bank1, "old bank 1"));
        QVERIFY(TestEnv::writeFile(bank2, "old bank 2"));

        const kt::Compiled_Image compiled = kt::Compile_Configuration(Project_Dir);
        const QString err = compiled.Error;
        if (!accepted) {
            QVERIFY(err.contains(QStringLiteral("1024")));
            // The message gives the number of rules asked for besides the limit; in the refused
            // rows that is 1025.
            QVERIFY(err.contains(QString::number(rxEnabled + txEnabled)));
            // Saving a refused compile has to fail by itself, so a caller that misses the error
            // cannot replace good bank files.
            QVERIFY(!kt::Save_Bank_Files(Project_Dir, compiled).isEmpty());
            QCOMPARE(TestEnv::readFile(bank1), QByteArray("old bank 1"));
            QCOMPARE(TestEnv::readFile(bank2), QByteArray("old bank 2"));
            return;
        }
        QCOMPARE(err, QString());
        QCOMPARE(kt::Save_Bank_Files(Project_Dir, compiled), QString());
        const QByteArray b1 = TestEnv::readFile(bank1);
        const QByteArray b2 = TestEnv::readFile(bank2);
        // 1024 is 0x400, stored as 00 04 00 00; a count kept in one byte would read 0 here.
        QCOMPARE(b1.mid(0x070, 4), hex("00 04 00 00"));
        QCOMPARE(b2.size(), 32934);
        // Record 1023 is the last transmit rule, right before the DALI table.
        QCOMPARE(b2.mid(32736, 32),
                 txEnabled == 512 ? hex("FF110000 00000000 00000000 00010200 FFFF 0700 FFFF FFFF FFFF FFFF FFFF FFFF")
                                  : hex("17100000 00000000 00000000 00010200 FFFF 0700 FFFF FFFF FFFF FFFF FFFF FFFF"));
        QCOMPARE(b2.mid(32768), QByteArray(166, '\0'));
    }

    // A file that is there but is not XML stops the compile at that file; the
    // bank files stay as they were.
    void unreadableFile_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("ParGen") << QStringLiteral("ParGen.xml");
        QTest::newRow("DALI") << QStringLiteral("DALI_Access.xml");
        QTest::newRow("receive") << QStringLiteral("CAN_Rec_Frames.xml");
        QTest::newRow("transmit") << QStringLiteral("CAN_Send_Frames.xml");
    }

    void unreadableFile()
    {
        QFETCH(QString, which);
        TestEnv env;
        env.openProject();
        QVERIFY(TestEnv::writeFile(ParGen_File, "<Par_Gen><CAN_BAUDRATE>5</CAN_BAUDRATE></Par_Gen>"));
        QVERIFY(TestEnv::writeFile(CAN_Rec_Frames_File, kt::test::recFile("<row COBID=\"1\"/>")));
        // Written last so that it replaces the good file of the same name in the ParGen and
        // receive rows. The row element is never closed, so the text is not well-formed XML.
        QVERIFY(TestEnv::writeFile(kt::projectFile(which), "<Broken><row></Broken>"));
        const QString bank1 = Project_Dir + QStringLiteral("/bin/bank1.bin");
        QVERIFY(TestEnv::writeFile(bank1, "old bank 1"));

        const kt::Compiled_Image compiled = kt::Compile_Configuration(Project_Dir);
        const QString err = compiled.Error;
        // The message has to name the file that could not be read, since a project has four of
        // them.
        QVERIFY2(err.contains(which), qPrintable(err));
        QVERIFY(!kt::Save_Bank_Files(Project_Dir, compiled).isEmpty());
        QCOMPARE(TestEnv::readFile(bank1), QByteArray("old bank 1"));
        // Bank 2 was never there, so this shows that a refused save does not create a file either.
        QVERIFY(!QFileInfo::exists(Project_Dir + QStringLiteral("/bin/bank2.bin")));
    }

    // The compile reads the folder it is given, not the open project, and
    // each compile is a value of its own: a later one does not change it.
    void compilesTheFolderGiven()
    {
        // The two folders get different bit rates, so the first four bytes of bank 1 tell which
        // folder was read.
        TestEnv env;
        env.openProject(QStringLiteral("Open"));
        QVERIFY(TestEnv::writeFile(ParGen_File, "<Par_Gen><CAN_BAUDRATE>0</CAN_BAUDRATE></Par_Gen>"));
        QTemporaryDir other;
        // The save does not create the bin folder, so the test has to make it for a folder that
        // TestEnv did not set up.
        QVERIFY(QDir().mkpath(other.filePath(QStringLiteral("bin"))));
        QVERIFY(TestEnv::writeFile(other.filePath(QStringLiteral("ParGen.xml")),
                                   "<Par_Gen><CAN_BAUDRATE>3</CAN_BAUDRATE></Par_Gen>"));

        const kt::Compiled_Image fromOther = kt::Compile_Configuration(other.path());
        QCOMPARE(fromOther.Error, QString());
        const kt::Compiled_Image fromOpen = kt::Compile_Configuration(Project_Dir);
        QCOMPARE(fromOpen.Error, QString());
        // Checked after the second compile on purpose: if both results shared one buffer, this one
        // would now show 10000.
        QCOMPARE(fromOther.Image.Bank1_Image.Bytes().mid(0, 4), hex("24 F4 00 00")); // 62500 bit/s
        QCOMPARE(fromOpen.Image.Bank1_Image.Bytes().mid(0, 4), hex("10 27 00 00"));  // 10000 bit/s

        QCOMPARE(kt::Save_Bank_Files(other.path(), fromOther), QString());
        QCOMPARE(TestEnv::readFile(other.filePath(QStringLiteral("bin/bank1.bin"))).mid(0, 4), hex("24 F4 00 00"));
        // The save has to follow the folder it is given as well, so the open project still has no
        // bank file.
        QVERIFY(!QFileInfo::exists(Project_Dir + QStringLiteral("/bin/bank1.bin")));
    }

    // A compile starts from scratch: nothing of an earlier project survives.
    void nothingCarriedOver()
    {
        // The first project changes the parameters, the DALI table and the record count. The
        // second has no files, so anything kept between two compiles would show up as a difference
        // from the default images.
        TestEnv env;
        env.openProject(QStringLiteral("First"));
        QVERIFY(TestEnv::writeFile(ParGen_File, "<Par_Gen><DALI_DISABLE_SCAN>1</DALI_DISABLE_SCAN></Par_Gen>"));
        QVERIFY(
            TestEnv::writeFile(DALI_Access_File, "<DALI_Access><DALI_ID_DEVICE_2>1</DALI_ID_DEVICE_2></DALI_Access>"));
        QVERIFY(TestEnv::writeFile(CAN_Send_Frames_File, kt::test::sendFile(rows(3, "Y", 1, "Dim=\"1\""))));
        QVERIFY(compileAndSave().bank1 != defaultBlock());

        env.openProject(QStringLiteral("Second"));
        const Banks b = compileAndSave();
        QCOMPARE(b.bank1, defaultBlock());
        QCOMPARE(b.bank2, defaultBank2());
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestBankImages)
#include "test_bank_images.moc"
