// The serial-port list of the serial update layout.

#include "update/ComPorts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Checks how kt::List_COM_Ports picks and orders serial devices, using a temporary folder in place
// of the device folder. Each row names the entries to create and the ports expected back, as full
// paths. On Windows both tests are skipped.
class TestComPorts : public QObject
{
    Q_OBJECT
private slots:
    void listsNumberedSerialDevices_data();
    void listsNumberedSerialDevices();
    void missingFolder();
};

void TestComPorts::listsNumberedSerialDevices_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("ports");
    // Numbers sort by value, so ttyS2 precedes ttyS10, which plain text order would reverse.
    QTest::newRow("kinds and natural order")
        << QStringList{"ttyS10", "ttyS2", "ttyS0", "ttyUSB1", "ttyUSB0", "ttyACM3"}
        << QStringList{"ttyACM3", "ttyS0", "ttyS2", "ttyS10", "ttyUSB0", "ttyUSB1"};
    // A known prefix must be followed by digits alone: ttyS, ttySX1 and ttyUSBa fail, and ttyAMA0
    // has an unlisted prefix.
    QTest::newRow("other devices left out")
        << QStringList{"tty0", "tty1", "console", "ttyS", "ttySX1", "ttyUSBa", "ttyAMA0", "ttyS4"}
        << QStringList{"ttyS4"};
    QTest::newRow("none") << QStringList{"null", "zero"} << QStringList{};
}

void TestComPorts::listsNumberedSerialDevices()
{
#ifdef Q_OS_WIN
    QSKIP("Windows probes COM1 .. COM256 instead of a device folder");
#endif
    QFETCH(QStringList, entries);
    QFETCH(QStringList, ports);
    QTemporaryDir dev;
    // Empty ordinary files suffice, since selection goes by name.
    for (const QString &e : entries) {
        QFile f(dev.filePath(e));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QStringList expected;
    for (const QString &p : ports)
        expected << dev.path() + u'/' + p;
    QCOMPARE(kt::List_COM_Ports(dev.path()), expected);
}

void TestComPorts::missingFolder()
{
#ifdef Q_OS_WIN
    QSKIP("Windows probes COM1 .. COM256 instead of a device folder");
#endif
    QTemporaryDir dev;
    QCOMPARE(kt::List_COM_Ports(dev.path() + QStringLiteral("/nothing")), QStringList());
}

QTEST_GUILESS_MAIN(TestComPorts)
#include "test_com_ports.moc"
