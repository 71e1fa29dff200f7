// DALI_Access.xml: exact bytes written, the editor's reading of the 64 flags,
// the compiler's reading of flags and options, the maps export and failures.
#include "dali/DaliAccessFile.h"

#include "common/DiskFull.h"
#include "common/TestEnv.h"
#include "dali/DaliBytes.h"

#include <QFile>
#include <QTest>

using kt::DALI_Selection;
using kt::test::TestEnv;

namespace {

using dali_bytes::kNoneSelected;
using dali_bytes::kSome;

// Saves and loads the 64 device flags through an XML file in a scratch project and checks both
// directions against fixed bytes and device numbers. Two readers are tested on the same file: the
// editor's, which fills a selection, and the compiler's, which also reads the options of each
// device. Errors come back as text, with an empty string for success, and a missing file is not an
// error for either reader. Each test opens a project in its TestEnv first, because that sets the
// path in DALI_Access_File.
DALI_Selection selection(std::initializer_list<int> devices)
{
    DALI_Selection s{};
    for (int d : devices)
        s[size_t(d)] = true;
    return s;
}

// The result is in ascending device order, so it can be compared with a plain list, and a failure
// shows device numbers instead of 64 flags.
QList<int> selectedOf(const DALI_Selection &s)
{
    QList<int> out;
    for (int n = 0; n < kt::kDaliDevices; ++n)
        if (s[size_t(n)])
            out << n;
    return out;
}

} // namespace

// Needed so that QTest can carry a selection as a data column.
Q_DECLARE_METATYPE(DALI_Selection)

class TestDaliAccessFile : public QObject {
    Q_OBJECT
private slots:
    void writesExactBytes_data()
    {
        QTest::addColumn<DALI_Selection>("sel");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("nothing selected") << DALI_Selection{} << kNoneSelected;
        // 0 and 63 are the two ends of the range, where an index off by one would show first.
        QTest::newRow("first, eighth and last") << selection({0, 7, 63}) << kSome;
    }
    void writesExactBytes()
    {
        QFETCH(DALI_Selection, sel);
        QFETCH(QByteArray, bytes);
        TestEnv env;
        env.openProject();
        // The save result is checked before the bytes, so a failed write shows its own message.
        QCOMPARE(kt::saveDaliAccess(DALI_Access_File, sel), QString());
        QCOMPARE(TestEnv::readFile(DALI_Access_File), bytes);
    }

    void editorReader_data()
    {
        // A null array means that no file is written, which differs from an empty array: isNull()
        // is false for the latter, and a file of no bytes would be made.
        QTest::addColumn<QByteArray>("bytes"); // null: no file
        QTest::addColumn<QList<int>>("selected");
        QTest::newRow("no file") << QByteArray() << QList<int>{};
        QTest::newRow("written file") << kSome << QList<int>{0, 7, 63};
        // Devices 7 to 11 hold "1 ", "Y", " 1", "01" and nothing; none of these counts as
        // selected. Values are compared without trimming or number conversion, so only 12 remains.
        QTest::newRow("exact 1 only")
            << QByteArray("<DALI_Access><DALI_ID_DEVICE_7>1 </DALI_ID_DEVICE_7><DALI_ID_DEVICE_8>Y</DALI_ID_DEVICE_8>"
                          "<DALI_ID_DEVICE_9> 1</DALI_ID_DEVICE_9><DALI_ID_DEVICE_10>01</DALI_ID_DEVICE_10>"
                          "<DALI_ID_DEVICE_11/><DALI_ID_DEVICE_12>1</DALI_ID_DEVICE_12></DALI_Access>")
            << QList<int>{12};
        // "05" does not stand for device 5, and 64 is past the last device, 63; both are ignored
        // without an error.
        QTest::newRow("names use the device number, no leading zero")
            << QByteArray("<DALI_Access><DALI_ID_DEVICE_05>1</DALI_ID_DEVICE_05><DALI_ID_DEVICE_64>1</DALI_ID_DEVICE_64>"
                          "<DALI_ID_DEVICE_63>1</DALI_ID_DEVICE_63></DALI_Access>")
            << QList<int>{63};
        // Device 2 has 0 and then 1 and stays unselected; device 3 has 1 and then 0 and is
        // selected. A later duplicate must not overwrite the first.
        QTest::newRow("first of two counts")
            << QByteArray("<DALI_Access><DALI_ID_DEVICE_2>0</DALI_ID_DEVICE_2><DALI_ID_DEVICE_2>1</DALI_ID_DEVICE_2>"
                          "<DALI_ID_DEVICE_3>1</DALI_ID_DEVICE_3><DALI_ID_DEVICE_3>0</DALI_ID_DEVICE_3></DALI_Access>")
            << QList<int>{3};
        // The flags are found whatever the root element is called.
        QTest::newRow("root of another name") << QByteArray("<X><DALI_ID_DEVICE_1>1</DALI_ID_DEVICE_1></X>")
                                              << QList<int>{1};
        QTest::newRow("comment before the root")
            << QByteArray("<!--c--><DALI_Access><DALI_ID_DEVICE_1>1</DALI_ID_DEVICE_1></DALI_Access>") << QList<int>{1};
        // The option's name begins with the flag's name, so the reader must compare whole names.
        // Matching by prefix would meet "Start Break" first and lose device 3.
        QTest::newRow("option elements ignored")
            << QByteArray("<DALI_Access><DALI_ID_DEVICE_3_DIMMING_MODE>Start Break</DALI_ID_DEVICE_3_DIMMING_MODE>"
                          "<DALI_ID_DEVICE_3>1</DALI_ID_DEVICE_3></DALI_Access>")
            << QList<int>{3};
    }
    void editorReader()
    {
        QFETCH(QByteArray, bytes);
        TestEnv env;
        env.openProject();
        if (!bytes.isNull())
            QVERIFY(TestEnv::writeFile(DALI_Access_File, bytes));
        // The selection is filled beforehand with devices that no row expects, so a reader that
        // only sets flags and never clears them fails. This holds for the missing file too, which
        // must give an empty selection.
        DALI_Selection got = selection({4, 5, 6});
        QCOMPARE(kt::loadDaliAccess(DALI_Access_File, got), QString());
        QTEST(selectedOf(got), "selected");
    }

    void compilerReader_data()
    {
        using R = kt::DALI_Recall;
        // The recall value travels as an int column and is cast the same way when checked.
        QTest::addColumn<QByteArray>("inner"); // children of the root
        QTest::addColumn<int>("device");
        QTest::addColumn<bool>("used");
        QTest::addColumn<bool>("startBreak");
        QTest::addColumn<bool>("minMax");
        QTest::addColumn<int>("recall");
        QTest::newRow("used") << QByteArray("<DALI_ID_DEVICE_5>1</DALI_ID_DEVICE_5>") << 5 << true << false << false
                              << int(R::None);
        // The compiler's reader is as strict as the editor's: "1 " does not mark the device as
        // used.
        QTest::newRow("used with trailing blank") << QByteArray("<DALI_ID_DEVICE_5>1 </DALI_ID_DEVICE_5>") << 5
                                                  << false << false << false << int(R::None);
        // The option is read although the device has no flag, so "used" stays false while
        // startBreak is true. Options and flag are independent.
        QTest::newRow("start break") << QByteArray("<DALI_ID_DEVICE_3_DIMMING_MODE>Start Break</DALI_ID_DEVICE_3_DIMMING_MODE>")
                                     << 3 << false << true << false << int(R::None);
        // The text is compared with its case, and anything but the exact wording leaves the option
        // off.
        QTest::newRow("start break wrong case")
            << QByteArray("<DALI_ID_DEVICE_3_DIMMING_MODE>start break</DALI_ID_DEVICE_3_DIMMING_MODE>") << 3 << false
            << false << false << int(R::None);
        QTest::newRow("normal") << QByteArray("<DALI_ID_DEVICE_3_DIMMING_MODE>Normal</DALI_ID_DEVICE_3_DIMMING_MODE>")
                                << 3 << false << false << false << int(R::None);
        // The element name is spelled MIN_MAN in the file and must be kept so to be found.
        QTest::newRow("min-max on") << QByteArray("<DALI_ID_DEVICE_63_MIN_MAN_VALUE>1</DALI_ID_DEVICE_63_MIN_MAN_VALUE>")
                                    << 63 << false << false << true << int(R::None);
        // As with the flags, only "1" switches this option on.
        QTest::newRow("min-max Y") << QByteArray("<DALI_ID_DEVICE_63_MIN_MAN_VALUE>Y</DALI_ID_DEVICE_63_MIN_MAN_VALUE>")
                                   << 63 << false << false << false << int(R::None);
        QTest::newRow("recall min-max")
            << QByteArray("<DALI_ID_DEVICE_0_RECALL_LEVEL>Recall Min-Max Level for Switch</DALI_ID_DEVICE_0_RECALL_LEVEL>")
            << 0 << false << false << false << int(R::MinMax);
        QTest::newRow("recall old value")
            << QByteArray("<DALI_ID_DEVICE_0_RECALL_LEVEL>Recall Old Value Level for Switch</DALI_ID_DEVICE_0_RECALL_LEVEL>")
            << 0 << false << false << false << int(R::OldValue);
        QTest::newRow("recall none") << QByteArray("<DALI_ID_DEVICE_0_RECALL_LEVEL>None</DALI_ID_DEVICE_0_RECALL_LEVEL>")
                                     << 0 << false << false << false << int(R::None);
        // The options come before the flag and in a different order from the other rows, so the
        // result must not depend on element order.
        QTest::newRow("all four")
            << QByteArray("<DALI_ID_DEVICE_9_RECALL_LEVEL>Recall Old Value Level for Switch</DALI_ID_DEVICE_9_RECALL_LEVEL>"
                          "<DALI_ID_DEVICE_9_MIN_MAN_VALUE>1</DALI_ID_DEVICE_9_MIN_MAN_VALUE>"
                          "<DALI_ID_DEVICE_9_DIMMING_MODE>Start Break</DALI_ID_DEVICE_9_DIMMING_MODE>"
                          "<DALI_ID_DEVICE_9>1</DALI_ID_DEVICE_9>")
            << 9 << true << true << true << int(R::OldValue);
    }
    void compilerReader()
    {
        QFETCH(QByteArray, inner);
        QFETCH(int, device);
        TestEnv env;
        env.openProject();
        QVERIFY(TestEnv::writeFile(DALI_Access_File, "<DALI_Access>" + inner + "</DALI_Access>"));
        const kt::DALI_Access_Compile_Read r = kt::readDaliAccessForCompile(DALI_Access_File);
        // A file that was found and an error are reported separately, so both are checked before
        // the devices are looked at.
        QVERIFY(r.exists);
        QCOMPARE(r.error, QString());
        const kt::DALI_Device_Read &d = r.devices[size_t(device)];
        QTEST(d.used, "used");
        QTEST(d.startBreak, "startBreak");
        QTEST(d.minMaxValue, "minMax");
        QTEST(int(d.recall), "recall");
        // No other device picks anything up.
        for (int n = 0; n < kt::kDaliDevices; ++n)
            if (n != device)
                QVERIFY2(r.devices[size_t(n)] == kt::DALI_Device_Read{}, qPrintable(QString::number(n)));
    }

    void compilerReaderWithoutFile()
    {
        TestEnv env;
        env.openProject();
        // A missing file gives exists == false with no error text, so a caller can tell it from a
        // damaged one.
        const kt::DALI_Access_Compile_Read r = kt::readDaliAccessForCompile(DALI_Access_File);
        QVERIFY(!r.exists);
        QCOMPARE(r.error, QString());
    }

    void malformedFileChangesNothing()
    {
        TestEnv env;
        env.openProject();
        // The device element is never closed before the root's end tag, which makes the XML
        // malformed.
        QVERIFY(TestEnv::writeFile(DALI_Access_File, "<DALI_Access><DALI_ID_DEVICE_0>1</DALI_Access>"));
        // These flags must survive the failed load, unlike with a missing file, where the old
        // selection is cleared.
        DALI_Selection got = selection({1, 2});
        const QString err = kt::loadDaliAccess(DALI_Access_File, got);
        QVERIFY(err.contains(QStringLiteral("DALI_Access.xml")));
        // Only this word is looked for, in either case, not the parser's full message.
        QVERIFY2(err.contains(QStringLiteral("mismatch"), Qt::CaseInsensitive), qPrintable(err));
        QCOMPARE(selectedOf(got), (QList<int>{1, 2}));
        // The editor's reader, the check and the compiler's reader must all report the same text
        // for the same fault. For the compiler's reader the file still counts as existing.
        QCOMPARE(kt::checkDaliAccessFile(DALI_Access_File), err);
        const kt::DALI_Access_Compile_Read r = kt::readDaliAccessForCompile(DALI_Access_File);
        QVERIFY(r.exists);
        QCOMPARE(r.error, err);
    }

    void checkAcceptsAnySelection()
    {
        TestEnv env;
        env.openProject();
        QVERIFY(TestEnv::writeFile(DALI_Access_File, kSome));
        QCOMPARE(kt::checkDaliAccessFile(DALI_Access_File), QString());
    }

    void mapsCsv_data()
    {
        QTest::addColumn<DALI_Selection>("sel");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("none") << DALI_Selection{} << QByteArray("H;\r\n");
        QTest::newRow("first device") << selection({0}) << QByteArray("H;\r\n1; 0; 1; 2; 3; 4; 5; 6, 7;\r\n");
        // The first number is the device plus one, so index 2 prints as 3 and index 63 as 64. The
        // eight numbers after it run on across the selected devices: the first gets 0 to 7, the
        // second 8 to 15, whatever their positions. The last pair is separated by a comma and the
        // lines end in CRLF, and both are part of the expected bytes.
        QTest::newRow("third and last")
            << selection({2, 63})
            << QByteArray("H;\r\n3; 0; 1; 2; 3; 4; 5; 6, 7;\r\n64; 8; 9; 10; 11; 12; 13; 14, 15;\r\n");
    }
    void mapsCsv()
    {
        QFETCH(DALI_Selection, sel);
        QTEST(kt::daliMapsCsv(sel, QStringLiteral("H;")), "bytes");
    }

    void saveFailureKeepsOldFile()
    {
        TestEnv env;
        env.openProject();
        // The old file must be written before the limit is set, as it is larger than 100 bytes.
        QVERIFY(TestEnv::writeFile(DALI_Access_File, kSome));
        QString err;
        {
            // The inner block ends the size limit right after the save, so that the checks and the
            // test's own output run without it.
            kt::test::DiskFull full(100);
            err = kt::saveDaliAccess(DALI_Access_File, DALI_Selection{});
        }
        QVERIFY(err.contains(QStringLiteral("DALI_Access.xml")));
        // The old bytes must be intact, so a failed save may not have truncated or partly
        // overwritten the file.
        QCOMPARE(TestEnv::readFile(DALI_Access_File), kSome);
    }
};

QTEST_GUILESS_MAIN(TestDaliAccessFile)
#include "test_dali_access_file.moc"
