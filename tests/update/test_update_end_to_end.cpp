// Step 6 of the main window from the button to the updater: the project is
// compiled, the update dialog opens, the device at the loopback address is
// reached, the job is written and the stand-in updater carries it out.

#include "UpdateTestKit.h"
#include "app/UMarquelineFirmWare.h"
#include "app/Windows.h"
#include "common/Controls.h"
#include "common/TestEnv.h"
#include "core/ProjectStore.h"
#include "update/FakeEchoClient.h"
#include "update/UpdateJob.h"
#include "update/gui/UBoot.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using kt::test::ctl;
using kt::test::TestEnv;

class TestUpdateEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { kt::destroyWindows(); }
    void updateFromTheMainWindow_data();
    void updateFromTheMainWindow();
};

void TestUpdateEndToEnd::updateFromTheMainWindow_data()
{
    QTest::addColumn<bool>("realEcho");
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("operations");
    QTest::newRow("scripted echo, firmware + configuration") << false << 0 << 3;
    QTest::newRow("loopback echo, configuration") << true << 2 << 2;
}

void TestUpdateEndToEnd::updateFromTheMainWindow()
{
    QFETCH(bool, realEcho);
    QFETCH(int, option);
    QFETCH(int, operations);
    if (realEcho) {
        kt::IcmpEchoClient probe;
        const kt::EchoReply r = probe.echo(QStringLiteral("127.0.0.1"));
        if (!r.sent && r.error.contains(QStringLiteral("refused an ICMP socket")))
            QSKIP(qPrintable(QStringLiteral("no ICMP socket here: ") + r.error));
    }

    TestEnv env;
    kt::createWindows(env.home.path());
    // A fresh project: no project file yet, so every value is its default.
    QCOMPARE(kt::createProject(QStringLiteral("Site")), 0);
    QVERIFY(!kt::test::installStandInUpdater().isEmpty());
    QVERIFY(kt::test::writeBytes(Master_Dir + QStringLiteral("/Sim40318.sim"), QByteArray(8192, '\x11')));
    // Only the loopback address is ever reached by a test.
    Last_IP_Address = QStringLiteral("127.0.0.1");
    if (!realEcho) {
        auto clock = std::make_unique<kt::FakePingClock>();
        auto client = std::make_unique<kt::FakeEchoClient>(*clock);
        client->afterScript = kt::FakeEchoClient::answer();
        kt::windows().boot()->setPingClock(std::move(clock));
        kt::windows().boot()->setEchoClient(std::move(client));
    }

    // Works the dialog once it is the open modal window; a second timer
    // closes it should anything go wrong, so the test cannot hang.
    bool worked = false;
    QString address;
    int formType = -1;
    QTimer driver;
    driver.setInterval(20);
    connect(&driver, &QTimer::timeout, this, [&] {
        if (worked || QApplication::activeModalWidget() != kt::windows().boot())
            return;
        worked = true;
        formType = kt::windows().boot()->formType();
        address = kt::windows().boot()->IP_Text();
        if (address == QStringLiteral("127.0.0.1")) {
            ctl<QComboBox>(kt::windows().boot(), "CB_Update_Options")->setCurrentIndex(option);
            QTest::mouseClick(ctl<QPushButton>(kt::windows().boot(), "Btn_Update"), Qt::LeftButton);
        }
        QTest::mouseClick(ctl<QPushButton>(kt::windows().boot(), "Btn_Cancel"), Qt::LeftButton);
    });
    driver.start();
    QTimer::singleShot(30000, kt::windows().boot(), [] { kt::windows().boot()->reject(); });
    QTest::mouseClick(ctl<QToolButton>(kt::windows().main(), "Btn_CreateBin"), Qt::LeftButton);
    driver.stop();

    QVERIFY(worked);
    QCOMPARE(formType, 1);
    QCOMPARE(address, QStringLiteral("127.0.0.1"));
    // The one message says how the updater ended.
    QCOMPARE(env.messages.entries.size(), size_t(1));
    QCOMPARE(env.messages.entries.front().kind, kt::RecordingMessages::Entry::Information);
    QVERIFY2(env.messages.last().endsWith(QStringLiteral("ended with exit code 0.")), qPrintable(env.messages.last()));

    // The compile wrote both banks.
    QCOMPARE(QFileInfo(Project_Dir + QStringLiteral("/bin/bank1.bin")).size(), 2048);
    QCOMPARE(QFileInfo(Project_Dir + QStringLiteral("/bin/bank2.bin")).size(), 32934);

    // The job names the device and the files to write.
    const QByteArray job = TestEnv::readFile(env.home.path() + QStringLiteral("/Ethernet_Update.xml"));
    QVERIFY(job.startsWith("<Ethernet_Update><Version>1000</Version>"));
    QVERIFY(job.contains("<IP_Address_Dev>127.0.0.1</IP_Address_Dev>"));
    QCOMPARE(job.count("<Operation>"), operations);
    QVERIFY(job.contains("<Ope_FileName>" + kt::bank2JobFile().toUtf8() + "</Ope_FileName>"));
    QCOMPARE(Last_IP_Address, QStringLiteral("127.0.0.1"));
    QCOMPARE(Update_Option, option);

    // The stand-in ran, accepted the job and listed every write.
    QCOMPARE(kt::windows().boot()->lastLaunch().status, kt::LaunchResult::Finished);
    QVERIFY2(kt::windows().boot()->lastLaunch().exitCode == 0, kt::windows().boot()->lastLaunch().errorOutput.constData());
    const QString out = QString::fromUtf8(kt::windows().boot()->lastLaunch().output);
    QVERIFY(out.contains(QStringLiteral("Device 127.0.0.1:")));
    QVERIFY2(out.contains(QStringLiteral("Operation %1 of %1: write %2 (32934 bytes) at 0x80000")
                              .arg(operations)
                              .arg(kt::bank2JobFile())),
             qPrintable(out));
    QVERIFY(out.contains(QStringLiteral("write %1 (2048 bytes) at 0x07000").arg(kt::bank1JobFile())));
}

QTEST_MAIN(TestUpdateEndToEnd)
#include "test_update_end_to_end.moc"
