// The splitter of a stored address into the four fields of the update
// dialog.

#include "core/UComon.h"

#include <QtTest>

// Checks that kt::Split_IP_Text accepts exactly four numeric fields from 0 to 255 and returns them
// as text. Each row gives the input, the expected return value and the list expected afterwards,
// which is empty for a refused address.
class TestSplitIp : public QObject
{
    Q_OBJECT
private slots:
    void split_data();
    void split();
};

void TestSplitIp::split_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("default address") << "192.168.2.205" << true << QStringList{"192", "168", "2", "205"};
    QTest::newRow("loopback") << "127.0.0.1" << true << QStringList{"127", "0", "0", "1"};
    QTest::newRow("bounds") << "0.255.0.255" << true << QStringList{"0", "255", "0", "255"};
    QTest::newRow("blanks trimmed") << "  10 . 0 .0 .7  " << true << QStringList{"10", "0", "0", "7"};
    // The fields stay strings and are not normalised through a number, so "010" does not become
    // "10".
    QTest::newRow("leading zeros kept") << "010.000.02.7" << true << QStringList{"010", "000", "02", "7"};
    // Both hexadecimal prefixes, $ and 0x, pass and are kept as typed.
    QTest::newRow("hexadecimal part") << "$0A.0x1.0.1" << true << QStringList{"$0A", "0x1", "0", "1"};
    QTest::newRow("octet 256") << "10.0.0.256" << false << QStringList{};
    QTest::newRow("negative") << "10.-1.0.1" << false << QStringList{};
    QTest::newRow("letters") << "abc" << false << QStringList{};
    QTest::newRow("letters in a part") << "10.0.x.1" << false << QStringList{};
    QTest::newRow("two dots") << "10.0.1" << false << QStringList{};
    QTest::newRow("four dots") << "10.0.0.1.5" << false << QStringList{};
    QTest::newRow("empty part") << "10..0.1" << false << QStringList{};
    QTest::newRow("empty") << "" << false << QStringList{};
}

void TestSplitIp::split()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QStringList, parts);
    // Starting with an entry shows that a refused address clears the list and an accepted one
    // replaces it instead of appending.
    QStringList out{QStringLiteral("left over")};
    QCOMPARE(kt::Split_IP_Text(text, out), ok);
    QCOMPARE(out, parts);
}

QTEST_GUILESS_MAIN(TestSplitIp)
#include "test_split_ip.moc"
