// DMX default values: channel count, loading, the check, the file written.
#include "common/TestEnv.h"
#include "editor/gui/RuleTableView.h"
#include "sibling/DmxDefaultValues.h"
#include "sibling/gui/UDMXDefVal.h"

#include <QPushButton>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using kt::test::TestEnv;

namespace
{
// QVERIFY returns only from this helper when it fails: the test is marked failed, but the calling
// test runs on with whatever channel count was there before.
void writeParGenChannels(const QByteArray &count)
{
    QVERIFY(TestEnv::writeFile(ParGen_File, "<Par_Gen><DMX_Num_Channels>" + count + "</DMX_Num_Channels></Par_Gen>"));
}

// The table shown (the showing may replace it: another channel count).
kt::RuleGrid &grid(const TFDMXDefVal &w)
{
    return *w.pages().at(0);
}

// OK as the user presses it.
void clickOk(TFDMXDefVal &w)
{
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("Btn_OK")), Qt::LeftButton);
}

// Builds the bytes the dialog is expected to write, so the same helper serves as input and as
// expected output: no blanks between rows, Default_Value before Mnemonic. The mnemonics m1, m2 and
// so on tell the rows apart when some are cut off or added.
QByteArray rowsFile(int n, const char *value = "9")
{
    QByteArray b = "<DMX_Default_Values>";
    for (int i = 1; i <= n; ++i)
        b += "<Row Default_Value=\"" + QByteArray(value) + "\" Mnemonic=\"m" + QByteArray::number(i) + "\"/>";
    return b + "</DMX_Default_Values>";
}
} // namespace

// Each test builds its own TestEnv and dialog, so neither messages nor table contents pass from
// one test to the next.
class TestDmxDefaultValues : public QObject
{
    Q_OBJECT
private slots:
    // The fallback is 512 for an absent, unparsable, zero, negative or far too large count; 24 and
    // 65536 are taken as they stand.
    void channelCount_data()
    {
        QTest::addColumn<QByteArray>("parGen"); // empty = no file
        QTest::addColumn<int>("channels");
        QTest::newRow("no file") << QByteArray() << 512;
        QTest::newRow("no element") << QByteArray("<Par_Gen><X>3</X></Par_Gen>") << 512;
        QTest::newRow("24") << QByteArray("<Par_Gen><DMX_Num_Channels>24</DMX_Num_Channels></Par_Gen>") << 24;
        QTest::newRow("not a number") << QByteArray("<Par_Gen><DMX_Num_Channels>abc</DMX_Num_Channels></Par_Gen>")
                                      << 512;
        QTest::newRow("zero") << QByteArray("<Par_Gen><DMX_Num_Channels>0</DMX_Num_Channels></Par_Gen>") << 512;
        QTest::newRow("negative") << QByteArray("<Par_Gen><DMX_Num_Channels>-5</DMX_Num_Channels></Par_Gen>") << 512;
        // 2000000000 still fits a 32-bit int, so the conversion succeeds and it takes a range
        // check to turn it down.
        QTest::newRow("absurd") << QByteArray("<Par_Gen><DMX_Num_Channels>2000000000</DMX_Num_Channels></Par_Gen>")
                                << 512;
        QTest::newRow("largest") << QByteArray("<Par_Gen><DMX_Num_Channels>65536</DMX_Num_Channels></Par_Gen>")
                                 << 65536;
        // Here an unclosed file simply counts as 512. The dialog is stricter:
        // unreadableFileClosesUntouched expects it to report a damaged ParGen.xml and close.
        QTest::newRow("malformed") << QByteArray("<Par_Gen><DMX_Num_Channels>") << 512;
    }
    void channelCount()
    {
        QFETCH(QByteArray, parGen);
        QFETCH(int, channels);
        TestEnv env;
        env.openProject();
        if (!parGen.isEmpty())
            QVERIFY(TestEnv::writeFile(ParGen_File, parGen));
        QCOMPARE(kt::DMX_Num_Channels(ParGen_File), channels);
    }

    void moreRowsThanChannels()
    {
        TestEnv env;
        env.openProject();
        // No channel count is written in this test, so 512 applies and the last 600 - 512 = 88
        // rows have no place in the table.
        QVERIFY(TestEnv::writeFile(DMX_Default_Values_File, rowsFile(600)));
        TFDMXDefVal w;
        w.FormShow();
        // RowCount includes the heading row 0: 512 channels + 1 = 513. Cells are addressed as
        // (column, row), with the channels in rows 1 to 512.
        QCOMPARE(grid(w).RowCount(), 513);
        QCOMPARE(grid(w).cell(2, 512), QStringLiteral("m512"));
        clickOk(w);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // Pressing OK rewrites the file from the table, so rows 513 to 600 are gone from the file
        // as well.
        QCOMPARE(TestEnv::readFile(DMX_Default_Values_File), rowsFile(512));
    }

    void fewerRowsThanChannels()
    {
        TestEnv env;
        env.openProject();
        writeParGenChannels("12");
        QVERIFY(TestEnv::writeFile(DMX_Default_Values_File, rowsFile(10)));
        TFDMXDefVal w;
        w.FormShow();
        // 12 channels and the heading row make 13. The file fills rows 1 to 10; rows 11 and 12
        // must show the defaults, value "0" and an empty mnemonic.
        QCOMPARE(grid(w).RowCount(), 13);
        QCOMPARE(grid(w).cell(0, 12), QStringLiteral("12"));
        QCOMPARE(grid(w).cell(1, 11), QStringLiteral("0"));
        QCOMPARE(grid(w).cell(2, 11), QString());
        clickOk(w);
        QByteArray expected = rowsFile(10);
        // The closing tag is cut off so that the two default rows can be appended inside the root
        // element, then it is put back.
        expected.chop(int(strlen("</DMX_Default_Values>")));
        expected += "<Row Default_Value=\"0\" Mnemonic=\"\"/><Row Default_Value=\"0\" Mnemonic=\"\"/>"
                    "</DMX_Default_Values>";
        QCOMPARE(TestEnv::readFile(DMX_Default_Values_File), expected);
    }

    void firstBadRowReportedNothingWritten()
    {
        TestEnv env;
        env.openProject();
        writeParGenChannels("10");
        QByteArray file = "<DMX_Default_Values>";
        for (int i = 1; i <= 10; ++i) {
            // Row 3 is one above the limit, row 9 is no number, row 5 is 7 with leading zeros, and
            // the others sit on the upper limit 255. Only rows 3 and 9 are bad.
            const char *v = i == 3 ? "256" : i == 9 ? "abc" : i == 5 ? "007" : "255";
            file += "<Row Default_Value=\"" + QByteArray(v) + "\" Mnemonic=\"\"/>";
        }
        file += "</DMX_Default_Values>";
        QVERIFY(TestEnv::writeFile(DMX_Default_Values_File, file));
        TFDMXDefVal w;
        w.FormShow();
        clickOk(w);
        // The whole message list is compared, so a second message for row 9 would fail the test:
        // the check stops at the first bad row.
        QCOMPARE(env.messages.texts(),
                 QStringList{QStringLiteral("Error row 3!! Default Value must be between 0 and 255")});
        QCOMPARE(TestEnv::readFile(DMX_Default_Values_File), file);

        // With row 3 and 9 mended, "007" passes and is written back as typed.
        grid(w).setCell(1, 3, QStringLiteral("0"));
        grid(w).setCell(1, 9, QStringLiteral("1"));
        // Without clearing, the message of the first OK would still be in the list and the next
        // assertion would fail.
        env.messages.clear();
        clickOk(w);
        QVERIFY(env.messages.entries.empty());
        QVERIFY(TestEnv::readFile(DMX_Default_Values_File).contains("<Row Default_Value=\"007\" Mnemonic=\"\"/>"));
    }

    void emptyAndMissingValues()
    {
        TestEnv env;
        env.openProject();
        writeParGenChannels("3");
        // Rows are placed by their position among the root's child nodes. The comment is the
        // second node and uses up row 2, so the last Row element lands in row 3. The root's name
        // is not checked.
        QVERIFY(TestEnv::writeFile(DMX_Default_Values_File,
                                   "<Any><Row Mnemonic=\"a &amp; b\"/><!--c--><Row Default_Value=\"1\"/></Any>"));
        TFDMXDefVal w;
        w.FormShow();
        QCOMPARE(grid(w).cell(1, 1), QString()); // missing attribute: empty cell
        QCOMPARE(grid(w).cell(2, 1), QStringLiteral("a & b"));
        QCOMPARE(grid(w).cell(1, 2), QStringLiteral("0")); // not an element: defaults
        QCOMPARE(grid(w).cell(1, 3), QStringLiteral("1"));
        clickOk(w);
        // The empty cell of row 1 is not read as 0; it fails the range check like any other
        // unusable text.
        QCOMPARE(env.messages.last(), QStringLiteral("Error row 1!! Default Value must be between 0 and 255"));
    }

    void malformedFileAndWriteFailure()
    {
        TestEnv env;
        env.openProject();
        writeParGenChannels("2");
        QVERIFY(TestEnv::writeFile(DMX_Default_Values_File, "<DMX_Default_Values><Row"));
        TFDMXDefVal w;
        w.FormShow();
        QCOMPARE(env.messages.entries.size(), size_t(1));
        QVERIFY(env.messages.last().contains(QStringLiteral("DMX_Default_Values.xml")));
        // Loading a damaged file must leave its bytes alone, so the user can still mend it by
        // hand.
        QCOMPARE(TestEnv::readFile(DMX_Default_Values_File), QByteArray("<DMX_Default_Values><Row"));

        // A folder that vanished: the message names the file, the dialog stays.
        QVERIFY(QDir(Project_Dir).removeRecursively());
        // Cleared so that the count of one below covers only the message caused by this OK, not
        // the one from loading.
        env.messages.clear();
        clickOk(w);
        QCOMPARE(env.messages.entries.size(), size_t(1));
        QVERIFY(env.messages.last().contains(QStringLiteral("DMX_Default_Values.xml")));
        QVERIFY(w.result() != int(QDialog::Accepted));
    }

    // A DMX_Default_Values.xml or a ParGen.xml that cannot be read: the
    // editor reports it and closes untouched, as every other editor does; OK
    // never writes the default table over the file.
    void unreadableFileClosesUntouched_data()
    {
        QTest::addColumn<QByteArray>("parGen");
        QTest::addColumn<QByteArray>("values");
        QTest::addColumn<QString>("named");
        QTest::newRow("values file damaged")
            << QByteArray("<Par_Gen><DMX_Num_Channels>2</DMX_Num_Channels></Par_Gen>")
            << QByteArray("<DMX_Default_Values><Row") << QStringLiteral("DMX_Default_Values.xml");
        // The values file is well formed here, so a message naming ParGen.xml can only come from
        // reading the channel count.
        QTest::newRow("ParGen.xml damaged")
            << QByteArray("<Par_Gen><DMX_Num_Channels>2</DMX_Num_Channels>")
            << QByteArray("<DMX_Default_Values><Row Default_Value=\"7\" Mnemonic=\"a\"/></DMX_Default_Values>")
            << QStringLiteral("ParGen.xml");
    }
    void unreadableFileClosesUntouched()
    {
        QFETCH(QByteArray, parGen);
        QFETCH(QByteArray, values);
        QFETCH(QString, named);
        TestEnv env;
        env.openProject();
        QVERIFY(TestEnv::writeFile(ParGen_File, parGen));
        QVERIFY(TestEnv::writeFile(DMX_Default_Values_File, values));
        TFDMXDefVal w;
        // exec() blocks until the dialog closes. Should the dialog fail to close by itself, this
        // timer ends it after five seconds with result 42, and the comparison with Rejected fails
        // instead of the test hanging.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, &w, [&w] { w.done(42); });
        guard.start(5000);
        QCOMPARE(w.exec(), int(QDialog::Rejected));
        QCOMPARE(env.messages.entries.size(), size_t(1));
        QVERIFY2(env.messages.last().contains(named), qPrintable(env.messages.last()));
        QCOMPARE(TestEnv::readFile(DMX_Default_Values_File), values);

        // OK reached anyway (before the dialog closes) writes nothing.
        clickOk(w);
        QCOMPARE(TestEnv::readFile(DMX_Default_Values_File), values);
        QVERIFY(w.result() != int(QDialog::Accepted));
    }

    // The check of a saved file counts the channels of the ParGen.xml in the
    // file's own folder, whatever project is open.
    void checkCountsChannelsBesideTheFile_data()
    {
        QTest::addColumn<QByteArray>("besideParGen"); // "" for none
        QTest::addColumn<QString>("error");           // "" for none; "ParGen" for the read error of that file
        // Row 3 is out of range: checked with 4 channels and the default 512,
        // not with 2.
        const QString row3 = QStringLiteral("Error row 3!! Default Value must be between 0 and 255");
        QTest::newRow("four channels beside")
            << QByteArray("<Par_Gen><DMX_Num_Channels>4</DMX_Num_Channels></Par_Gen>") << row3;
        // With two channels, row 3 lies beyond the count and its value 300 is not looked at, so no
        // error comes back.
        QTest::newRow("two channels beside")
            << QByteArray("<Par_Gen><DMX_Num_Channels>2</DMX_Num_Channels></Par_Gen>") << QString();
        QTest::newRow("no ParGen.xml beside") << QByteArray() << row3;
        // "ParGen" is only a marker: the real message holds the path inside a temporary folder,
        // which is not known until the test runs.
        QTest::newRow("ParGen.xml beside damaged")
            << QByteArray("<Par_Gen><DMX_Num_Channels>2</DMX_Num_Channels>") << QStringLiteral("ParGen");
    }
    void checkCountsChannelsBesideTheFile()
    {
        QFETCH(QByteArray, besideParGen);
        QFETCH(QString, error);
        TestEnv env;
        env.openProject();
        // The open project's own count would leave row 3 out.
        writeParGenChannels("2");
        // A folder apart from the open project, removed again when this object goes out of scope.
        // It separates "beside the file" from "in the project".
        QTemporaryDir other;
        const QString values = other.filePath(QStringLiteral("DMX_Default_Values.xml"));
        QVERIFY(TestEnv::writeFile(values, "<DMX_Default_Values><Row Default_Value=\"1\" Mnemonic=\"\"/>"
                                           "<Row Default_Value=\"2\" Mnemonic=\"\"/>"
                                           "<Row Default_Value=\"300\" Mnemonic=\"\"/></DMX_Default_Values>"));
        const QString parGen = other.filePath(QStringLiteral("ParGen.xml"));
        // When no file is written here, the count must fall back to 512 and not to the open
        // project's 2; row 3 is then checked and reported.
        if (!besideParGen.isEmpty())
            QVERIFY(TestEnv::writeFile(parGen, besideParGen));
        const QString err = kt::checkDmxFile(values);
        if (error == QLatin1String("ParGen")) {
            // The message shows paths with the platform's separators, so the expected path is
            // converted before the search.
            QVERIFY2(err.contains(QDir::toNativeSeparators(parGen)), qPrintable(err));
            return;
        }
        QCOMPARE(err, error);
    }

    // Neither openProject nor FormShow is called, so title, button text, column heading and size
    // must already be in place after construction. Section 0 of the view's model is grid column 1,
    // as the row-number column is not part of it.
    void texts()
    {
        TestEnv env;
        TFDMXDefVal w;
        QCOMPARE(w.windowTitle(), QStringLiteral("DMX Default Value"));
        QCOMPARE(w.findChild<QPushButton *>(QStringLiteral("Btn_OK"))->text(), QStringLiteral("OK"));
        QCOMPARE(w.findChild<kt::RuleTableView *>(QStringLiteral("ACG_DMX_Def_Val"))
                     ->model()
                     ->headerData(0, Qt::Horizontal)
                     .toString(),
                 QStringLiteral("Default Value"));
        QCOMPARE(w.size(), QSize(475, 337));
    }
};

// The tests create real widgets, so the main function has to set up a GUI application. The moc
// file is included below because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestDmxDefaultValues)
#include "test_dmx_default_values.moc"
