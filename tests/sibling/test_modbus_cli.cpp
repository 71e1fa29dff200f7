// kt40318-cli check on the two Modbus access files: the first error of each
// file as its editor would show it, one line per file.
#include "common/TestEnv.h"

#include <QProcess>
#include <QTest>

using kt::test::TestEnv;

namespace
{

// Runs the check in a child process and returns what it printed. exitCode is written only when the
// process ends within 30 seconds; otherwise the returned text matches none of the expected lines,
// so the caller's comparison fails.
QString runCheck(const QString &home, const QString &project, int *exitCode)
{
    QProcess p;
    p.start(QStringLiteral(KT_BIN_DIR "/kt40318-cli"),
            {QStringLiteral("check"), QStringLiteral("--home"), home, project});
    if (!p.waitForFinished(30000))
        return QStringLiteral("<timeout>");
    *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A row that passes the check. Other rows are made from it by replacing text, so the exact
// spelling of its attributes matters to them.
const QByteArray kTcpRow = "<row Enable=\"Y\" IP_Address=\"127.0.0.1\" Port=\"502\" Slave_ID=\"1\" "
                           "Type=\"Coil Status\" Address=\"0\" NPoint=\"1\" PollTime=\"1\" MaxError=\"0\" "
                           "Position=\"0\" Bit=\"0\" Swap=\"N\" Mnemonic=\"\"/>";

} // namespace

class TestModbusCli final : public QObject
{
    Q_OBJECT
private slots:
    void check_data()
    {
        QTest::addColumn<QByteArray>("tcpFile");
        QTest::addColumn<QByteArray>("serialFile"); // empty: no file
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("exitCode");

        // Each file gets its own OK line, the TCP file first, and the exit code is 0.
        QTest::newRow("both valid")
            << QByteArray("<PROFINET_Master_to_Modbus_TCP_Master><Modbus_Read>" + kTcpRow +
                          "</Modbus_Read><Modbus_Write/></PROFINET_Master_to_Modbus_TCP_Master>")
            << QByteArray("<EtherNetIP_to_Modbus><Modbus_Read/><Modbus_Write/></EtherNetIP_to_Modbus>")
            << QStringList{"ModbusTCPM_SetAccess.xml: OK", "ModbusM_SetAccess.xml: OK"} << 0;
        // The row is copied first because replace() edits in place and kTcpRow is const. The row
        // sits in the write table, so the message must say Modbus Write, and the absent serial
        // file adds no line.
        QTest::newRow("tcp five-part address, serial missing")
            << QByteArray("<PROFINET_Master_to_Modbus_TCP_Master><Modbus_Read/><Modbus_Write>" +
                          QByteArray(kTcpRow)
                              .replace("127.0.0.1", "127.0.0.1.1")
                              .replace("Swap=\"N\" ", "Swap=\"N\" OnChange=\"N\" ") +
                          "</Modbus_Write></PROFINET_Master_to_Modbus_TCP_Master>")
            << QByteArray()
            << QStringList{"ModbusTCPM_SetAccess.xml: Error row 1!! [Modbus Write] Slave IP Address must be a valid "
                           "TCP IP Address (Ex. 192.168.1.125)"}
            << 1;
        // Fifteen 16-bit input registers from Position 100 would fill bytes 100 to 129, which the
        // check refuses.
        QTest::newRow("serial last byte")
            << QByteArray()
            << QByteArray("<EtherNetIP_to_Modbus><Modbus_Read><row Slave_ID=\"1\" Type=\"Input Register\" "
                          "Address=\"0\" NPoint=\"15\" PollTime=\"1\" MaxError=\"0\" Position=\"100\" Bit=\"\" "
                          "Mnemonic=\"\"/></Modbus_Read><Modbus_Write/></EtherNetIP_to_Modbus>")
            << QStringList{"ModbusM_SetAccess.xml: Error row 1!! [Modbus Read] Too many bytes to save starting from "
                           "the Position indicate"}
            << 1;
    }

    void check()
    {
        TestEnv env;
        const QString project = env.openProject();
        QFETCH(QByteArray, tcpFile);
        QFETCH(QByteArray, serialFile);
        QFETCH(QStringList, lines);
        QFETCH(int, exitCode);
        // An empty array stands for a file that is not created at all, which differs from a file
        // of zero length.
        if (!tcpFile.isEmpty())
            QVERIFY(TestEnv::writeFile(ModbusTCPM_SetAccess_File, tcpFile));
        if (!serialFile.isEmpty())
            QVERIFY(TestEnv::writeFile(ModbusM_SetAccess_File, serialFile));
        // The start value -1 equals no expected code, so a run that never sets it cannot pass.
        int rc = -1;
        const QString out = runCheck(env.home.path(), project, &rc);
        // The output ends in a newline, whose empty last piece is skipped. The whole list is
        // compared, so an extra line fails too.
        QCOMPARE(out.split(u'\n', Qt::SkipEmptyParts), lines);
        QCOMPARE(rc, exitCode);
    }
};

QTEST_GUILESS_MAIN(TestModbusCli)
#include "test_modbus_cli.moc"
