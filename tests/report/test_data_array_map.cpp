// The data-array map model: which enabled rules store into and read each
// position, conflicts, the counts, and reading the project's files.
#include "common/TestEnv.h"
#include "report/DataArrayMap.h"
#include "report/ReportFixtures.h"

#include <QTest>

using kt::test::recRow;
using kt::test::sendRow;
using kt::test::TestEnv;
using Rows = std::vector<QStringList>;

// Checks the map model without drawing anything. Rows typed in the test go to buildDataMap(),
// project files go through readDataMap(), and the resulting DataMap is asked for its counts, for
// the kind of a position and for the rules that touch it. touchesText() turns those touches into a
// short string, so a comparison also covers their order. The metatype declarations let the row
// lists and the cell kind travel through Qt Test's data tables.
Q_DECLARE_METATYPE(Rows)
Q_DECLARE_METATYPE(kt::CellKind)

namespace
{
// "R3b2" = receive row 3, byte 2; "T1b1" = transmit row 1, byte 1.
QString touchesText(const kt::DataMap &m, int position)
{
    QStringList out;
    for (const kt::MapTouch &t : m.touches(position)) {
        // A touch holds an index into the list of enabled rules, not the editor's row number. With
        // receive row 2 disabled, receive row 3 has index 1, so the row must be taken from the
        // rule.
        const kt::MapRule &r = m.rules[size_t(t.rule)];
        out << QStringLiteral("%1%2b%3")
                   .arg(r.table == kt::MapTable::Receive ? QStringLiteral("R") : QStringLiteral("T"))
                   .arg(r.row)
                   .arg(t.byte);
    }
    return out.join(u',');
}
} // namespace

class TestDataArrayMap : public QObject
{
    Q_OBJECT
private slots:
    // The four counts describe the whole map, while kind and touches describe the one position
    // named in the row. A position that is stored and read is counted under stored, read and both.
    void positions_data()
    {
        QTest::addColumn<Rows>("receive");
        QTest::addColumn<Rows>("transmit");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("read");
        QTest::addColumn<int>("both");
        QTest::addColumn<int>("conflicts");
        QTest::addColumn<int>("position");
        QTest::addColumn<kt::CellKind>("kind");
        QTest::addColumn<QString>("touches");

        const QString Y = QStringLiteral("Y");
        QTest::newRow("no rules") << Rows{} << Rows{} << 0 << 0 << 0 << 0 << 0 << kt::CellKind::Unused << QString();
        QTest::newRow("one receive rule") << Rows{recRow(Y, "0x181", "2", {"0", "1"})} << Rows{} << 2 << 0 << 0 << 0
                                          << 1 << kt::CellKind::Stored << "R1b2";
        // Enable must be exactly "Y". The second row has a lower-case "y" and counts as disabled
        // too.
        QTest::newRow("disabled rules are left out")
            << Rows{recRow("N", "1", "1", {"4"}), recRow("y", "2", "1", {"4"})} << Rows{sendRow("N", "3", "1", {"4"})}
            << 0 << 0 << 0 << 0 << 4 << kt::CellKind::Unused << QString();
        // With a length of 1, Byte1 stores into 9 and the 10 in Byte2 is ignored.
        QTest::newRow("bytes beyond the data length") << Rows{recRow(Y, "1", "1", {"9", "10"})} << Rows{} << 1 << 0 << 0
                                                      << 0 << 10 << kt::CellKind::Unused << QString();
        // The length of 3 covers these three bytes, so they are dropped for their content and not
        // for their place.
        QTest::newRow("None, empty and unconvertible bytes")
            << Rows{recRow(Y, "1", "3", {"None", "", "abc"})} << Rows{} << 0 << 0 << 0 << 0 << 0 << kt::CellKind::Unused
            << QString();
        // Byte values may be hexadecimal: 0x10 in Byte8 is position 16. It counts although Dim is
        // empty.
        QTest::newRow("no data length means 8 bytes")
            << Rows{recRow(Y, "1", "", {"None", "None", "None", "None", "None", "None", "None", "0x10"})} << Rows{} << 1
            << 0 << 0 << 0 << 16 << kt::CellKind::Stored << "R1b8";
        // Row 1 stores into 5, and row 3 into 6 and 5, which gives two stored positions and one
        // conflict. The disabled row 2 adds nothing but keeps its number, hence R3 in the result.
        QTest::newRow("two receive rules on one position")
            << Rows{recRow(Y, "1", "1", {"5"}), recRow("N", "2", "1", {"5"}), recRow(Y, "3", "2", {"6", "5"})} << Rows{}
            << 2 << 0 << 0 << 1 << 5 << kt::CellKind::Conflict << "R1b1,R3b2";
        // A conflict takes two different rules. Two bytes of the same rule add two touches but one
        // stored position.
        QTest::newRow("one rule storing twice is no conflict")
            << Rows{recRow(Y, "1", "2", {"5", "5"})} << Rows{} << 1 << 0 << 0 << 0 << 5 << kt::CellKind::Stored
            << "R1b1,R1b2";
        // The transmit rules read 8 and 7, then 7 again, so two positions are read. Receive
        // touches come before transmit touches.
        QTest::newRow("stored and read") << Rows{recRow(Y, "1", "1", {"7"})}
                                         << Rows{sendRow(Y, "2", "2", {"8", "7"}), sendRow(Y, "3", "1", {"7"})} << 1
                                         << 2 << 1 << 0 << 7 << kt::CellKind::Both << "R1b1,T1b2,T2b1";
        // Conflict outranks Both when the kind is chosen, yet the position still adds one to the
        // count of both.
        QTest::newRow("conflict that is also read")
            << Rows{recRow(Y, "1", "1", {"3"}), recRow(Y, "2", "1", {"3"})} << Rows{sendRow(Y, "4", "1", {"3"})} << 1
            << 1 << 1 << 1 << 3 << kt::CellKind::Conflict << "R1b1,R2b1,T1b1";
        // 511 is the last position of the array. The next row shows that 512 is already outside.
        QTest::newRow("read beyond the receive range")
            << Rows{} << Rows{sendRow(Y, "1", "1", {"511"})} << 0 << 1 << 0 << 0 << 511 << kt::CellKind::Read << "T1b1";
        QTest::newRow("positions outside the array are not drawn")
            << Rows{recRow(Y, "1", "1", {"600"})} << Rows{sendRow(Y, "1", "1", {"512"})} << 0 << 0 << 0 << 0 << 0
            << kt::CellKind::Unused << QString();
    }

    void positions()
    {
        QFETCH(Rows, receive);
        QFETCH(Rows, transmit);
        QFETCH(int, stored);
        QFETCH(int, read);
        QFETCH(int, both);
        QFETCH(int, conflicts);
        QFETCH(int, position);
        QFETCH(kt::CellKind, kind);
        QFETCH(QString, touches);
        const kt::DataMap m = kt::buildDataMap(receive, transmit, 0);
        // The inner parentheses keep the macro from splitting the braces at their commas.
        QCOMPARE(m.counts(), (kt::MapCounts{stored, read, both, conflicts}));
        QCOMPARE(m.kind(position), kind);
        QCOMPARE(touchesText(m, position), touches);
    }

    void rulesAndOutside()
    {
        const kt::DataMap m =
            kt::buildDataMap({recRow("Y", "0x181", "2", {"0", "1"}, "Temp"), recRow("N", "9", "1", {"1"}),
                                recRow("Y", "$18FF0001", "1", {"700"}, QString(), QString::fromLatin1(kt::kCanType29))},
                               {sendRow("Y", "0x201", "1", {"512"})}, 7);
        QCOMPARE(m.receiveRules, 2);
        QCOMPARE(m.disabledReceive, 1);
        QCOMPARE(m.transmitRules, 1);
        QCOMPARE(m.daliDevices, 7);
        // Four rows go in and three rules come out, receive rules first. Disabled rows are counted
        // separately and get no entry.
        QCOMPARE(int(m.rules.size()), 3);
        QCOMPARE(m.rules[0].row, 1);
        QCOMPARE(m.rules[0].cobId, 0x181u);
        QCOMPARE(m.rules[0].mnemonic, QStringLiteral("Temp"));
        QCOMPARE(m.rules[1].row, 3);
        QVERIFY(m.rules[1].extended);
        // A leading $ marks hexadecimal just as 0x does. An extended identifier is written with 8
        // digits, a standard one is padded to 3.
        QCOMPARE(kt::cobIdHex(m.rules[1].cobId, true), QStringLiteral("0x18FF0001"));
        QCOMPARE(kt::cobIdHex(0x7, false), QStringLiteral("0x007"));
        QCOMPARE(m.rules[2].table, kt::MapTable::Transmit);
        // Each pair is a rule index and a byte number. Index 1 is receive row 3 with position 700,
        // index 2 is the transmit rule with 512; both lie past 511 and are kept here instead of in
        // the map.
        QCOMPARE(m.outside, (std::vector<kt::MapTouch>{{1, 1}, {2, 1}}));
    }

    void readsTheProjectFiles()
    {
        TestEnv env;
        env.openProject();
        QVERIFY(TestEnv::writeFile(CAN_Rec_Frames_File, kt::test::siteRecFrames()));
        QVERIFY(TestEnv::writeFile(CAN_Send_Frames_File, kt::test::siteSendFrames()));
        QVERIFY(TestEnv::writeFile(DALI_Access_File, kt::test::siteDaliAccess()));
        kt::DataMap m;
        // An empty text means success; otherwise the text names the file that could not be read.
        QCOMPARE(kt::readDataMap(CAN_Rec_Frames_File, CAN_Send_Frames_File, DALI_Access_File, m), QString());
        QCOMPARE(m.counts(), (kt::MapCounts{3, 2, 1, 1}));
        // Devices 0 and 5 hold 1. Device 6 is listed with 0 and does not count.
        QCOMPARE(m.daliDevices, 2);
        QCOMPARE(touchesText(m, 7), QStringLiteral("R3b3,T1b1"));
        QCOMPARE(m.kind(200), kt::CellKind::Read);
    }

    void unreadableFileIsNamed_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("receive") << "CAN_Rec_Frames.xml";
        QTest::newRow("transmit") << "CAN_Send_Frames.xml";
        QTest::newRow("DALI") << "DALI_Access.xml";
    }
    void unreadableFileIsNamed()
    {
        QFETCH(QString, file);
        TestEnv env;
        const QString dir = env.openProject();
        QVERIFY(TestEnv::writeFile(CAN_Rec_Frames_File, kt::test::siteRecFrames()));
        // In the receive case this replaces the good file just written. In the other two cases the
        // receive rules are readable and the failure comes from another file.
        QVERIFY(TestEnv::writeFile(dir + u'/' + file, "<Broken><row></Broken>"));
        kt::DataMap m;
        const QString err = kt::readDataMap(CAN_Rec_Frames_File, CAN_Send_Frames_File, DALI_Access_File, m);
        QVERIFY2(err.contains(file), qPrintable(err));
        // No rules may remain after a failure, even when the receive file itself was readable.
        QVERIFY(m.rules.empty());
    }
};

QTEST_GUILESS_MAIN(TestDataArrayMap)
#include "test_data_array_map.moc"
