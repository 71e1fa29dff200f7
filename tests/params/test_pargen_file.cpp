// ParGen.xml: exact bytes written, the texts round trip, the two readers with
// their own defaults and fallbacks, the OK validation and the failures.
#include "params/ParGenFile.h"

#include "common/DiskFull.h"
#include "common/TestEnv.h"

#include <QFile>
#include <QTest>

using kt::ParGen_Record;
using kt::test::TestEnv;

// Lets the record travel in a QVariant, which addColumn() and QFETCH need for a column of this
// type.
Q_DECLARE_METATYPE(kt::ParGen_Record)

namespace {

// Defaults written by the editor, typed from the element table.
const QByteArray kDefaultBytes =
    "<Par_Gen>"
    "<MTCPs_IP1>192</MTCPs_IP1><MTCPs_IP2>168</MTCPs_IP2><MTCPs_IP3>0</MTCPs_IP3><MTCPs_IP4>10</MTCPs_IP4>"
    "<MTCPs_SUB1>255</MTCPs_SUB1><MTCPs_SUB2>255</MTCPs_SUB2><MTCPs_SUB3>255</MTCPs_SUB3><MTCPs_SUB4>0</MTCPs_SUB4>"
    "<MTCPs_EN_GAT>0</MTCPs_EN_GAT>"
    "<MTCPs_GAT1>192</MTCPs_GAT1><MTCPs_GAT2>168</MTCPs_GAT2><MTCPs_GAT3>0</MTCPs_GAT3><MTCPs_GAT4>1</MTCPs_GAT4>"
    "<CAN_BAUDRATE>9</CAN_BAUDRATE>"
    "<DALI_CONSOLE_PORT>10001</DALI_CONSOLE_PORT>"
    "<DALI_DISABLE_SCAN>0</DALI_DISABLE_SCAN>"
    "<DALI_ENABLE_DALI_2>0</DALI_ENABLE_DALI_2>"
    "</Par_Gen><!--SW_VERSION = 1.000-->";

// QTEST compares a value with a column of exactly the same type, and the columns hold QList<int>.
QList<int> ints(const std::array<qint32, 4> &a) { return {a[0], a[1], a[2], a[3]}; }

} // namespace

class TestParGenFile : public QObject {
    Q_OBJECT

    QString writeProjectFile(TestEnv &env, const QByteArray &bytes)
    {
        // The project is opened before ParGen_File is used. Null bytes write nothing, but the path
        // is returned all the same, so a caller can test the case of a missing file.
        env.openProject();
        if (!bytes.isNull())
            TestEnv::writeFile(ParGen_File, bytes);
        return ParGen_File;
    }

private slots:
    void writesExactBytes_data()
    {
        QTest::addColumn<ParGen_Record>("rec");
        QTest::addColumn<QByteArray>("bytes");
        // A record made without arguments must carry the same defaults as the bytes typed above,
        // so a changed default has to be changed in both places.
        QTest::newRow("defaults") << ParGen_Record{} << kDefaultBytes;

        ParGen_Record r;
        // Saving neither checks nor tidies the texts: "007", " 12" and "300" go out as typed. Only
        // markup characters are escaped (< > &), quotes stay as they are, and an empty text gives
        // a self-closing element.
        r.MTCPs_IP = {QStringLiteral("007"), QStringLiteral(" 12"), QStringLiteral("+3"), QStringLiteral("$1F")};
        r.MTCPs_SUB = {QStringLiteral("0x10"), QStringLiteral(""), QStringLiteral("a<b"), QStringLiteral("c&d>")};
        r.MTCPs_EN_GAT = true;
        r.MTCPs_GAT = {QStringLiteral("300"), QStringLiteral("x"), QStringLiteral("'\""), QStringLiteral(" ")};
        // An index of -1 is written as it stands, not replaced by the default 9.
        r.CAN_BAUDRATE = -1;
        r.DALI_CONSOLE_PORT = QStringLiteral("65535");
        r.DALI_DISABLE_SCAN = true;
        r.DALI_ENABLE_DALI_2 = true;
        QTest::newRow("typed texts, flags set, no bit rate")
            << r
            << QByteArray("<Par_Gen>"
                          "<MTCPs_IP1>007</MTCPs_IP1><MTCPs_IP2> 12</MTCPs_IP2><MTCPs_IP3>+3</MTCPs_IP3>"
                          "<MTCPs_IP4>$1F</MTCPs_IP4>"
                          "<MTCPs_SUB1>0x10</MTCPs_SUB1><MTCPs_SUB2/><MTCPs_SUB3>a&lt;b</MTCPs_SUB3>"
                          "<MTCPs_SUB4>c&amp;d&gt;</MTCPs_SUB4>"
                          "<MTCPs_EN_GAT>1</MTCPs_EN_GAT>"
                          "<MTCPs_GAT1>300</MTCPs_GAT1><MTCPs_GAT2>x</MTCPs_GAT2><MTCPs_GAT3>'\"</MTCPs_GAT3>"
                          "<MTCPs_GAT4> </MTCPs_GAT4>"
                          "<CAN_BAUDRATE>-1</CAN_BAUDRATE>"
                          "<DALI_CONSOLE_PORT>65535</DALI_CONSOLE_PORT>"
                          "<DALI_DISABLE_SCAN>1</DALI_DISABLE_SCAN>"
                          "<DALI_ENABLE_DALI_2>1</DALI_ENABLE_DALI_2>"
                          "</Par_Gen><!--SW_VERSION = 1.000-->");
    }
    void writesExactBytes()
    {
        QFETCH(ParGen_Record, rec);
        QFETCH(QByteArray, bytes);
        TestEnv env;
        env.openProject();
        // An empty string means success; on failure the result is the message.
        QCOMPARE(kt::saveParGen(ParGen_File, rec), QString());
        QCOMPARE(TestEnv::readFile(ParGen_File), bytes);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("leading zeros") << "007";
        QTest::newRow("blanks both ends") << "  12  ";
        QTest::newRow("single blank") << " ";
        QTest::newRow("empty") << "";
        QTest::newRow("hex") << "$1F";
        QTest::newRow("xml specials") << "a<b>&c\"'";
        QTest::newRow("non-ascii") << QStringLiteral("\u00e9\u20ac");
    }
    void roundTrip()
    {
        QFETCH(QString, text);
        TestEnv env;
        env.openProject();
        ParGen_Record r;
        // The text goes into one field of each group, at a different position each time, so a
        // mix-up of groups or of octets would show.
        r.MTCPs_IP[0] = text;
        r.MTCPs_SUB[3] = text;
        r.MTCPs_GAT[2] = text;
        r.DALI_CONSOLE_PORT = text;
        // Neither 4 nor the flag set below is a default, so the comparison of the whole records
        // fails if either is not read back.
        r.CAN_BAUDRATE = 4;
        r.DALI_ENABLE_DALI_2 = true;
        QCOMPARE(kt::saveParGen(ParGen_File, r), QString());
        ParGen_Record back;
        // The file holds the default 168 for this octet, so loading has to overwrite "changed".
        back.MTCPs_IP[1] = QStringLiteral("changed");
        QCOMPARE(kt::loadParGen(ParGen_File, back), QString());
        QCOMPARE(back.MTCPs_IP[0], text);
        QCOMPARE(back.MTCPs_SUB[3], text);
        QCOMPARE(back.MTCPs_GAT[2], text);
        QCOMPARE(back.DALI_CONSOLE_PORT, text);
        QVERIFY(back == r);
    }

    // The editor's reader: texts as they stand, the element defaults.
    void editorReader_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // null: no file
        QTest::addColumn<ParGen_Record>("expected");
        const ParGen_Record d;
        // Each row states only how it differs from the defaults: the lambda changes a copy of d,
        // and every other field is expected at its default.
        auto with = [&](auto change) {
            ParGen_Record r = d;
            change(r);
            return r;
        };
        // A missing file is not an error for this reader; it gives the defaults.
        QTest::newRow("no file") << QByteArray() << d;
        QTest::newRow("root without children") << QByteArray("<Par_Gen/>") << d;
        // The name of the root element is not looked at; its children are read all the same.
        QTest::newRow("root of another name")
            << QByteArray("<Other><MTCPs_IP1>10</MTCPs_IP1></Other>")
            << with([](ParGen_Record &r) { r.MTCPs_IP[0] = QStringLiteral("10"); });
        QTest::newRow("comment before the root")
            << QByteArray("<!--x--><Par_Gen><MTCPs_IP1>10</MTCPs_IP1><MTCPs_EN_GAT>1</MTCPs_EN_GAT></Par_Gen>")
            << with([](ParGen_Record &r) {
                   r.MTCPs_IP[0] = QStringLiteral("10");
                   r.MTCPs_EN_GAT = true;
               });
        QTest::newRow("declaration before the root")
            << QByteArray("<?xml version=\"1.0\"?>\n<Par_Gen><MTCPs_IP1>10</MTCPs_IP1></Par_Gen>")
            << with([](ParGen_Record &r) { r.MTCPs_IP[0] = QStringLiteral("10"); });
        QTest::newRow("element twice, first counts")
            << QByteArray("<Par_Gen><MTCPs_IP3>7</MTCPs_IP3><MTCPs_IP3>8</MTCPs_IP3></Par_Gen>")
            << with([](ParGen_Record &r) { r.MTCPs_IP[2] = QStringLiteral("7"); });
        // An element that is present but empty yields an empty text. The default is used only
        // where the element is missing.
        QTest::newRow("empty element") << QByteArray("<Par_Gen><MTCPs_IP1/><DALI_CONSOLE_PORT></DALI_CONSOLE_PORT></Par_Gen>")
                                       << with([](ParGen_Record &r) {
                                              r.MTCPs_IP[0] = QString();
                                              r.DALI_CONSOLE_PORT = QString();
                                          });
        // Elements are found by name, not by position. Entities are decoded, but blanks and "$FF"
        // stay as text, without conversion.
        QTest::newRow("texts unchanged, any order")
            << QByteArray("<Par_Gen><DALI_CONSOLE_PORT>x9</DALI_CONSOLE_PORT><MTCPs_GAT4>a&amp;b</MTCPs_GAT4>"
                          "<MTCPs_SUB2>$FF</MTCPs_SUB2><MTCPs_IP1> 007</MTCPs_IP1></Par_Gen>")
            << with([](ParGen_Record &r) {
                   r.DALI_CONSOLE_PORT = QStringLiteral("x9");
                   r.MTCPs_GAT[3] = QStringLiteral("a&b");
                   r.MTCPs_SUB[1] = QStringLiteral("$FF");
                   r.MTCPs_IP[0] = QStringLiteral(" 007");
               });
        // This reader keeps any integer as the index, even one without a bit rate. The reader for
        // the compiler turns such an index into 1000000 instead.
        QTest::newRow("bit rate out of range kept")
            << QByteArray("<Par_Gen><CAN_BAUDRATE>12</CAN_BAUDRATE></Par_Gen>")
            << with([](ParGen_Record &r) { r.CAN_BAUDRATE = 12; });
        QTest::newRow("bit rate negative kept") << QByteArray("<Par_Gen><CAN_BAUDRATE>-1</CAN_BAUDRATE></Par_Gen>")
                                                << with([](ParGen_Record &r) { r.CAN_BAUDRATE = -1; });
        // Here the index cannot be kept, as it is no number, so the default 9 stands. The same
        // holds for the empty element in the next row, unlike an empty text field.
        QTest::newRow("bit rate not a number") << QByteArray("<Par_Gen><CAN_BAUDRATE>abc</CAN_BAUDRATE></Par_Gen>") << d;
        QTest::newRow("bit rate empty") << QByteArray("<Par_Gen><CAN_BAUDRATE/></Par_Gen>") << d;
        // "$" marks a hexadecimal number, so "$5" is index 5.
        QTest::newRow("bit rate hex") << QByteArray("<Par_Gen><CAN_BAUDRATE>$5</CAN_BAUDRATE></Par_Gen>")
                                      << with([](ParGen_Record &r) { r.CAN_BAUDRATE = 5; });
        QTest::newRow("flags exactly 1")
            << QByteArray("<Par_Gen><MTCPs_EN_GAT>1</MTCPs_EN_GAT><DALI_DISABLE_SCAN>1</DALI_DISABLE_SCAN>"
                          "<DALI_ENABLE_DALI_2>1</DALI_ENABLE_DALI_2></Par_Gen>")
            << with([](ParGen_Record &r) {
                   r.MTCPs_EN_GAT = true;
                   r.DALI_DISABLE_SCAN = true;
                   r.DALI_ENABLE_DALI_2 = true;
               });
        // The flags are compared as text, not as numbers: " 1" and "01" both count as not set.
        QTest::newRow("flags with blank, 01, Y")
            << QByteArray("<Par_Gen><MTCPs_EN_GAT> 1</MTCPs_EN_GAT><DALI_DISABLE_SCAN>01</DALI_DISABLE_SCAN>"
                          "<DALI_ENABLE_DALI_2>Y</DALI_ENABLE_DALI_2></Par_Gen>")
            << d;
    }
    void editorReader()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(ParGen_Record, expected);
        TestEnv env;
        const QString path = writeProjectFile(env, bytes);
        ParGen_Record got;
        // The record starts with values found in no file, so the test fails if the reader leaves a
        // field untouched when its element, or the whole file, is missing.
        got.MTCPs_IP = {QStringLiteral("stale"), QStringLiteral("stale"), QStringLiteral("stale"),
                        QStringLiteral("stale")};
        got.MTCPs_EN_GAT = true;
        got.CAN_BAUDRATE = 2;
        // Success is an empty message, also in the row without a file.
        QCOMPARE(kt::loadParGen(path, got), QString());
        QVERIFY(got == expected);
    }

    // The compiler's reader: integers with each element's fallback.
    void compilerReader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("ip");
        QTest::addColumn<QList<int>>("mask");
        QTest::addColumn<QList<int>>("gateway");
        QTest::addColumn<uint>("rate");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("noScan");
        QTest::addColumn<bool>("dali2");
        // "none" is what the gateway becomes when it is not in use: 255 in all four octets,
        // whatever addresses the file holds.
        const QList<int> ip0{192, 168, 0, 10}, mask0{255, 255, 255, 0}, none{255, 255, 255, 255};

        QTest::newRow("root without children") << QByteArray("<Par_Gen/>") << ip0 << mask0 << none << 1000000u << 10001
                                               << false << false;
        // What stands before the root element is passed over: the file's values count.
        QTest::newRow("comment before the root")
            << QByteArray("<!--c--><Par_Gen><MTCPs_IP1>1</MTCPs_IP1></Par_Gen>") << QList<int>{1, 168, 0, 10}
            << mask0 << none << 1000000u << 10001 << false << false;
        QTest::newRow("written defaults") << kDefaultBytes << ip0 << mask0 << none << 1000000u << 10001 << false
                                          << false;
        // Fallbacks work octet by octet: three come from the file and the missing fourth becomes
        // 1, which gives 10.20.30.1.
        QTest::newRow("gateway used, fourth octet missing")
            << QByteArray("<Par_Gen><MTCPs_EN_GAT>1</MTCPs_EN_GAT><MTCPs_GAT1>10</MTCPs_GAT1>"
                          "<MTCPs_GAT2>20</MTCPs_GAT2><MTCPs_GAT3>30</MTCPs_GAT3></Par_Gen>")
            << ip0 << mask0 << QList<int>{10, 20, 30, 1} << 1000000u << 10001 << false << false;
        QTest::newRow("gateway used, all missing") << QByteArray("<Par_Gen><MTCPs_EN_GAT>1</MTCPs_EN_GAT></Par_Gen>")
                                                   << ip0 << mask0 << QList<int>{192, 168, 0, 1} << 1000000u << 10001
                                                   << false << false;
        // A complete gateway, used in the next three rows to show that the flag alone decides:
        // with "0", with " 1" or with no flag element these addresses are ignored.
        const QByteArray gat = "<MTCPs_GAT1>10</MTCPs_GAT1><MTCPs_GAT2>20</MTCPs_GAT2>"
                               "<MTCPs_GAT3>30</MTCPs_GAT3><MTCPs_GAT4>40</MTCPs_GAT4>";
        QTest::newRow("gateway flag 0") << "<Par_Gen><MTCPs_EN_GAT>0</MTCPs_EN_GAT>" + gat + "</Par_Gen>" << ip0
                                        << mask0 << none << 1000000u << 10001 << false << false;
        QTest::newRow("gateway flag with blank")
            << "<Par_Gen><MTCPs_EN_GAT> 1</MTCPs_EN_GAT>" + gat + "</Par_Gen>" << ip0 << mask0 << none << 1000000u
            << 10001 << false << false;
        QTest::newRow("gateway flag missing") << "<Par_Gen>" + gat + "</Par_Gen>" << ip0 << mask0 << none << 1000000u
                                              << 10001 << false << false;
        // Numbers are converted but not limited to 0..255, so 300 and -1 come through. "$1F" is
        // 31, "0x0A" is 10, and a leading blank or plus sign is accepted. "abc" and the empty
        // element fall back to the defaults of their own octets, 10 and 255.
        QTest::newRow("octet conversions")
            << QByteArray("<Par_Gen><MTCPs_IP1>300</MTCPs_IP1><MTCPs_IP2>-1</MTCPs_IP2><MTCPs_IP3>$1F</MTCPs_IP3>"
                          "<MTCPs_IP4>abc</MTCPs_IP4><MTCPs_SUB1/><MTCPs_SUB2> 7</MTCPs_SUB2>"
                          "<MTCPs_SUB3>0x0A</MTCPs_SUB3><MTCPs_SUB4>+2</MTCPs_SUB4></Par_Gen>")
            << QList<int>{300, -1, 31, 10} << QList<int>{255, 7, 10, 2} << none << 1000000u << 10001 << false << false;
        // Builds a file with nothing but a bit rate, so the other columns stay at their fallbacks.
        const auto baud = [](const char *v) {
            return QByteArray("<Par_Gen><CAN_BAUDRATE>") + v + "</CAN_BAUDRATE></Par_Gen>";
        };
        // The valid indices are 0 to 9. One below, one above and a text that is no number all end
        // at 1000000, the rate of the default index 9.
        QTest::newRow("bit rate -1") << baud("-1") << ip0 << mask0 << none << 1000000u << 10001 << false << false;
        QTest::newRow("bit rate 10") << baud("10") << ip0 << mask0 << none << 1000000u << 10001 << false << false;
        QTest::newRow("bit rate abc") << baud("abc") << ip0 << mask0 << none << 1000000u << 10001 << false << false;
        // Index 0 is a real choice, 10000, and must not be taken for a missing value.
        QTest::newRow("bit rate 0") << baud("0") << ip0 << mask0 << none << 10000u << 10001 << false << false;
        QTest::newRow("bit rate 3") << baud("3") << ip0 << mask0 << none << 62500u << 10001 << false << false;
        QTest::newRow("bit rate 5") << baud("5") << ip0 << mask0 << none << 125000u << 10001 << false << false;
        // "0x08" is read as hexadecimal 8, and index 8 stands for 800000.
        QTest::newRow("bit rate 0x08") << baud("0x08") << ip0 << mask0 << none << 800000u << 10001 << false << false;
        QTest::newRow("port 502") << QByteArray("<Par_Gen><DALI_CONSOLE_PORT>502</DALI_CONSOLE_PORT></Par_Gen>")
                                  << ip0 << mask0 << none << 1000000u << 502 << false << false;
        // 70000 does not fit into 16 bits. Cut to that size it would be 4464, so the row shows
        // that the reader keeps the number whole.
        QTest::newRow("port 70000 kept whole")
            << QByteArray("<Par_Gen><DALI_CONSOLE_PORT>70000</DALI_CONSOLE_PORT></Par_Gen>") << ip0 << mask0 << none
            << 1000000u << 70000 << false << false;
        QTest::newRow("port not a number") << QByteArray("<Par_Gen><DALI_CONSOLE_PORT>zz</DALI_CONSOLE_PORT></Par_Gen>")
                                           << ip0 << mask0 << none << 1000000u << 10001 << false << false;
        QTest::newRow("options set") << QByteArray("<Par_Gen><DALI_DISABLE_SCAN>1</DALI_DISABLE_SCAN>"
                                                   "<DALI_ENABLE_DALI_2>1</DALI_ENABLE_DALI_2></Par_Gen>")
                                     << ip0 << mask0 << none << 1000000u << 10001 << true << true;
        // Neither "01" nor "1 " equals "1", so both options stay off.
        QTest::newRow("options 01 and blank") << QByteArray("<Par_Gen><DALI_DISABLE_SCAN>01</DALI_DISABLE_SCAN>"
                                                            "<DALI_ENABLE_DALI_2>1 </DALI_ENABLE_DALI_2></Par_Gen>")
                                              << ip0 << mask0 << none << 1000000u << 10001 << false << false;
        // The two options are independent: setting one leaves the other off.
        QTest::newRow("only scan option") << QByteArray("<Par_Gen><DALI_DISABLE_SCAN>1</DALI_DISABLE_SCAN></Par_Gen>")
                                          << ip0 << mask0 << none << 1000000u << 10001 << true << false;
        QTest::newRow("element twice, first counts")
            << QByteArray("<Par_Gen><MTCPs_IP4>1</MTCPs_IP4><MTCPs_IP4>2</MTCPs_IP4></Par_Gen>")
            << QList<int>{192, 168, 0, 1} << mask0 << none << 1000000u << 10001 << false << false;
    }
    void compilerReader()
    {
        QFETCH(QByteArray, bytes);
        TestEnv env;
        const kt::ParGen_Compile_Read r = kt::readParGenForCompile(writeProjectFile(env, bytes));
        // No row of this table has null bytes, so the file is always there; the missing file has
        // its own test below.
        QVERIFY(r.exists);
        QCOMPARE(r.error, QString());
        QTEST(ints(r.values.IP), "ip");
        QTEST(ints(r.values.Subnet), "mask");
        QTEST(ints(r.values.Gateway), "gateway");
        // The casts give the type of the column, which QTEST requires to match.
        QTEST(uint(r.values.CAN_Baud_Rate), "rate");
        QTEST(int(r.values.DALI_Console_Port), "port");
        QTEST(r.values.DALI_Disable_Scan, "noScan");
        QTEST(r.values.DALI_Enable_DALI_2, "dali2");
    }

    void compilerReaderWithoutFile()
    {
        TestEnv env;
        const kt::ParGen_Compile_Read r = kt::readParGenForCompile(writeProjectFile(env, QByteArray()));
        // A missing file is reported through exists alone, and error stays empty. Code that looks
        // only at error would take this for a successful read.
        QVERIFY(!r.exists);
        QCOMPARE(r.error, QString());
    }

    void bitRateList_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("label");
        QTest::addColumn<uint>("rate");
        QTest::newRow("0") << 0 << "10K" << 10000u;
        QTest::newRow("1") << 1 << "20K" << 20000u;
        QTest::newRow("2") << 2 << "50K" << 50000u;
        QTest::newRow("3") << 3 << "62.5K" << 62500u;
        QTest::newRow("4") << 4 << "100K" << 100000u;
        QTest::newRow("5") << 5 << "125K" << 125000u;
        QTest::newRow("6") << 6 << "250K" << 250000u;
        QTest::newRow("7") << 7 << "500K" << 500000u;
        QTest::newRow("8") << 8 << "800K" << 800000u;
        QTest::newRow("9") << 9 << "1000K" << 1000000u;
        // Outside 0 to 9 the label is empty, but the rate is still 1000000. The two functions
        // therefore do not agree on whether such an index is valid, and a label must not be used
        // as proof of a rate.
        QTest::newRow("10") << 10 << "" << 1000000u;
        QTest::newRow("-1") << -1 << "" << 1000000u;
    }
    void bitRateList()
    {
        QFETCH(int, index);
        QTEST(kt::canBaudLabel(index), "label");
        // Rates are whole numbers per second, so "62.5K" becomes 62500 without rounding.
        QTEST(uint(kt::canBaudRate(index)), "rate");
    }

    void malformedFileChangesNothing()
    {
        TestEnv env;
        // MTCPs_IP1 is still open when the root is closed, so its text has been met before the
        // error is found.
        const QString path = writeProjectFile(env, "<Par_Gen><MTCPs_IP1>1</Par_Gen>");
        // These values differ both from the defaults and from the 1 in the file. A record that was
        // reset or half filled before the error would therefore not pass.
        ParGen_Record before;
        before.MTCPs_IP[0] = QStringLiteral("11");
        before.MTCPs_EN_GAT = true;
        before.CAN_BAUDRATE = 3;
        ParGen_Record r = before;
        const QString err = kt::loadParGen(path, r);
        QVERIFY(err.contains(QStringLiteral("ParGen.xml")));
        // The reason comes with the parser's message, so only one word of it is tested, in either
        // case.
        QVERIFY2(err.contains(QStringLiteral("mismatch"), Qt::CaseInsensitive), qPrintable(err));
        QVERIFY(r == before);
        // All three ways into the file must give the same message: loading, checking, and reading
        // for the compiler.
        QCOMPARE(kt::checkParGenFile(path), err);

        const kt::ParGen_Compile_Read c = kt::readParGenForCompile(path);
        // exists is true although nothing usable was read: the file is there, and error tells that
        // its contents could not be parsed.
        QVERIFY(c.exists);
        QCOMPARE(c.error, err);
    }

    // The 13 checks of OK, in order; the first failure names its slot.
    void validation_data()
    {
        QTest::addColumn<QString>("field"); // IP1..4, SM1..4, GAT1..4, PORT
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("gateway");
        QTest::addColumn<int>("slot");
        // slot is the number of the expected message in the text table; 0 means that the record is
        // accepted.
        struct Row {
            const char *field, *text;
            bool gateway;
            int slot;
        };
        // The slots run on in order: 469 to 472 for the address, 473 to 476 for the mask, 477 to
        // 480 for the gateway, and 466 for the port. Values count after conversion, so "$100" is
        // 256 and refused while "$FF" is 255 and accepted; "$2710" is the forbidden 10000. A
        // leading blank passes, a trailing one does not. Wrong gateway octets matter only when the
        // gateway is in use.
        const Row rows[] = {
            {"IP1", "256", false, 469},   {"IP1", "-1", false, 469},    {"IP1", "", false, 469},
            {"IP1", "ab", false, 469},    {"IP1", "1.2", false, 469},   {"IP1", "$100", false, 469},
            {"IP1", " 12", false, 0},     {"IP1", "+7", false, 0},      {"IP1", "$FF", false, 0},
            {"IP1", "0x10", false, 0},    {"IP1", "X1f", false, 0},     {"IP1", "0", false, 0},
            {"IP1", "255", false, 0},     {"IP1", "007", false, 0},     {"IP2", "256", false, 470},
            {"IP3", "x", false, 471},     {"IP4", "", false, 472},      {"SM1", "300", false, 473},
            {"SM2", "-0x1", false, 474},  {"SM3", " ", false, 475},     {"SM4", "12 ", false, 476},
            {"GAT1", "300", false, 0},    {"GAT2", "ab", false, 0},     {"GAT4", "", false, 0},
            {"GAT1", "300", true, 477},   {"GAT2", "ab", true, 478},    {"GAT3", "-1", true, 479},
            {"GAT4", "", true, 480},      {"GAT4", "255", true, 0},     {"PORT", "10000", false, 466},
            {"PORT", "$2710", false, 466}, {"PORT", "9999", false, 0},  {"PORT", "10001", false, 0},
            {"PORT", "0", false, 0},      {"PORT", "65535", false, 0},  {"PORT", "65536", false, 466},
            {"PORT", "-1", false, 466},   {"PORT", "", false, 466},     {"PORT", "port", false, 466},
        };
        // Field, text and gateway flag go into the row name, which keeps rows apart that test the
        // same text with and without the gateway.
        for (const Row &r : rows)
            QTest::addRow("%s '%s'%s", r.field, r.text, r.gateway ? " gateway" : "")
                << QString::fromLatin1(r.field) << QString::fromLatin1(r.text) << r.gateway << r.slot;
    }
    void validation()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, gateway);
        QFETCH(int, slot);
        TestEnv env;
        ParGen_Record r;
        r.MTCPs_EN_GAT = gateway;
        // The last character gives the octet, so "GAT4" becomes index 3. "PORT" ends in no digit
        // and yields -1, which is harmless because the last branch does not use it.
        const int i = field.right(1).toInt() - 1;
        if (field.startsWith(QLatin1String("IP")))
            r.MTCPs_IP[size_t(i)] = text;
        else if (field.startsWith(QLatin1String("SM")))
            r.MTCPs_SUB[size_t(i)] = text;
        else if (field.startsWith(QLatin1String("GAT")))
            r.MTCPs_GAT[size_t(i)] = text;
        else
            r.DALI_CONSOLE_PORT = text;
        QCOMPARE(kt::parGenFirstErrorSlot(r), slot);
        // Slot 0 has to be treated apart, because S(0) is a real text of the table. An accepted
        // record gives an empty message.
        QCOMPARE(kt::parGenFirstError(r), slot ? S(slot) : QString());
    }

    void validationStopsAtFirst_data()
    {
        QTest::addColumn<ParGen_Record>("rec");
        QTest::addColumn<QString>("message");
        // Three errors in one record: the address is reported, although mask and port are wrong
        // too.
        ParGen_Record a;
        a.MTCPs_IP[1] = QStringLiteral("999");
        a.MTCPs_SUB[0] = QStringLiteral("999");
        a.DALI_CONSOLE_PORT = QStringLiteral("10000");
        QTest::newRow("address before mask") << a << "Error Ethernet!! IP Address 2 must be between 0 and 255";
        // The gateway is in use and wrong, but the mask is checked before it.
        ParGen_Record b;
        b.MTCPs_EN_GAT = true;
        b.MTCPs_GAT[0] = QStringLiteral("x");
        b.MTCPs_SUB[3] = QStringLiteral("x");
        QTest::newRow("mask before gateway") << b << "Error Ethernet!! SUBNET Mask 4 must be between 0 and 255";
        // Octets are checked from left to right, so the third is named and not the fourth. The
        // empty port would be an error as well, but its turn comes last.
        ParGen_Record c;
        c.MTCPs_EN_GAT = true;
        c.MTCPs_GAT[2] = QStringLiteral("x");
        c.MTCPs_GAT[3] = QStringLiteral("x");
        c.DALI_CONSOLE_PORT = QString();
        QTest::newRow("gateway before port") << c << "Error Ethernet!! GATEWAY IP 3 must be between 0 and 255";
        // The gateway flag is off by default, so the bad octet is passed over and the check goes
        // on to the port.
        ParGen_Record d;
        d.MTCPs_GAT[0] = QStringLiteral("x");
        d.DALI_CONSOLE_PORT = QStringLiteral("10000");
        QTest::newRow("unused gateway skipped")
            << d << "Error DALI!! DALI Console Port must be between 0 and 65535 and different from 10000";
    }
    void validationStopsAtFirst()
    {
        QFETCH(ParGen_Record, rec);
        QFETCH(QString, message);
        TestEnv env;
        QCOMPARE(kt::parGenFirstError(rec), message);
    }

    void checkOfSavedFile()
    {
        TestEnv env;
        // Only one element is given. The others take their defaults, which pass, so the message
        // can come from the mask alone.
        const QString path = writeProjectFile(env, "<Par_Gen><MTCPs_SUB2>256</MTCPs_SUB2></Par_Gen>");
        QCOMPARE(kt::checkParGenFile(path), QStringLiteral("Error Ethernet!! SUBNET Mask 2 must be between 0 and 255"));
        // The same path now holds valid contents, and the empty result shows that the file is read
        // anew at each call.
        TestEnv::writeFile(path, kDefaultBytes);
        QCOMPARE(kt::checkParGenFile(path), QString());
    }

    void saveFailureKeepsOldFile()
    {
        TestEnv env;
        env.openProject();
        const QByteArray old = "<Par_Gen><MTCPs_IP1>1</MTCPs_IP1></Par_Gen>";
        QVERIFY(TestEnv::writeFile(ParGen_File, old));
        ParGen_Record r;
        // The new record differs from the old file, so a partial or complete overwrite would be
        // seen in the comparison below.
        r.MTCPs_IP[0] = QStringLiteral("2");
        QString err;
        {
            // 16 bytes are far fewer than the file needs, so the write fails part way. The block
            // ends the limit before the old file is read back.
            kt::test::DiskFull full(16);
            err = kt::saveParGen(ParGen_File, r);
        }
        QVERIFY(err.contains(QStringLiteral("ParGen.xml")));
        // A failed save must leave the previous file whole, not emptied or cut short.
        QCOMPARE(TestEnv::readFile(ParGen_File), old);

        // Saving does not create a missing folder; it returns a message and leaves no file behind.
        const QString missingFolder = Project_Dir + QStringLiteral("/gone/ParGen.xml");
        QVERIFY(!kt::saveParGen(missingFolder, r).isEmpty());
        QVERIFY(!QFile::exists(missingFolder));
    }
};

QTEST_GUILESS_MAIN(TestParGenFile)
#include "test_pargen_file.moc"
