// The record of what was written to the device: the update dialog driven
// offscreen with the stand-in updater, which ends with success or fails on a
// bank of the wrong size; a damaged record kept aside.
#include "UpdateTestKit.h"
#include "common/Controls.h"
#include "common/TestEnv.h"
#include "report/ReportContent.h"
#include "report/draw/ReportDocument.h"
#include "update/FakeEchoClient.h"
#include "update/UpdateHistory.h"
#include "update/UpdateJob.h"
#include "update/gui/UBoot.h"

#include "KtBuildInfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QtTest>

using kt::test::ctl;
using kt::test::TestEnv;

namespace
{

// SHA-256 of 2048 zero bytes and of 32934 bytes 0xFF (hashlib).
const QString kBank1Sha = QStringLiteral("e5a00aa9991ac8a5ee3109844d84a55583bd20572ad3ffcd42792f3c36b183ad");
const QString kBank2Sha = QStringLiteral("addb7dc79caa1ef4ef49e2796e35795b7f0db3dfbc2f9c769f3c18906fdeb4b9");

const QByteArray kOneRecord = "<Updates><Update UTC=\"2026-12-01T09:00:00Z\" IP=\"10.1.2.50\" Option=\"2\" "
                              "Read_Back=\"Y\" Bank1_SHA256=\"aa\" Bank2_SHA256=\"bb\" Firmware=\"\" "
                              "Version=\"0.9\"/></Updates>";

} // namespace

class TestUpdateHistory : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        env->openProject(QStringLiteral("Plant"));
        Last_IP_Address = QStringLiteral("127.0.0.1"); // loopback only
        QVERIFY(!kt::test::installStandInUpdater().isEmpty());
    }
    void cleanup() { env.reset(); }

    void recordAfterTheUpdater_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<qsizetype>("bank1Size"); // 2047: the stand-in refuses the job
        QTest::addColumn<QByteArray>("before");   // updates.xml before the update; empty: none
        QTest::addColumn<int>("records");         // records after the update
        QTest::addColumn<bool>("keptAside");
        QTest::addColumn<bool>("banksKept");

        QTest::newRow("configuration written") << 2 << qsizetype(2048) << QByteArray() << 1 << false << true;
        QTest::newRow("firmware only: no banks kept") << 1 << qsizetype(2048) << QByteArray() << 1 << false << false;
        QTest::newRow("appended to an earlier record") << 0 << qsizetype(2048) << kOneRecord << 2 << false << true;
        QTest::newRow("the updater fails: nothing recorded")
            << 2 << qsizetype(2047) << QByteArray() << 0 << false << false;
        QTest::newRow("a damaged record kept aside")
            << 2 << qsizetype(2048) << QByteArray("<Updates><Update UTC=") << 1 << true << true;
        QTest::newRow("a record without a time kept aside")
            << 2 << qsizetype(2048) << QByteArray("<Updates><Update IP=\"1.2.3.4\"/></Updates>") << 1 << true << true;
    }

    void recordAfterTheUpdater()
    {
        QFETCH(int, option);
        QFETCH(qsizetype, bank1Size);
        QFETCH(QByteArray, before);
        QFETCH(int, records);
        QFETCH(bool, keptAside);
        QFETCH(bool, banksKept);
        const QString bin = Project_Dir + QStringLiteral("/bin");
        QVERIFY(kt::test::writeJobFiles(bank1Size));
        if (!before.isEmpty())
            QVERIFY(TestEnv::writeFile(bin + "/updates.xml", before));

        TFBoot w;
        auto clock = std::make_unique<kt::FakePingClock>();
        auto client = std::make_unique<kt::FakeEchoClient>(*clock);
        client->afterScript = kt::FakeEchoClient::answer();
        w.setPingClock(std::move(clock));
        w.setEchoClient(std::move(client));
        w.setUpdaterLauncher([](const QString &program, const QString &parameter, bool hidden) {
            return kt::Start_Program(program, parameter, hidden, 30000);
        });
        w.show();
        ctl<QComboBox>(&w, "CB_Update_Options")->setCurrentIndex(option);
        ctl<QCheckBox>(&w, "CB_Update_Option_Read_Back")->setChecked(false);
        const QDateTime from = QDateTime::currentDateTimeUtc().addSecs(-1);
        QTest::mouseClick(ctl<QPushButton>(&w, "Btn_Update"), Qt::LeftButton);
        const QDateTime to = QDateTime::currentDateTimeUtc().addSecs(1);
        QCOMPARE(w.lastLaunch().exitCode, bank1Size == 2048 ? 0 : 1);

        const kt::UpdateHistory h = kt::readUpdateHistory(bin);
        QCOMPARE(h.error, QString());
        QCOMPARE(int(h.records.size()), records);
        if (records > 0) {
            const kt::UpdateRecord &r = h.records.back();
            QVERIFY(r.utc >= from && r.utc <= to);
            QCOMPARE(r.ip, QStringLiteral("127.0.0.1"));
            QCOMPARE(r.option, option);
            QCOMPARE(r.readBack, false);
            QCOMPARE(r.bank1Sha256, kBank1Sha);
            QCOMPARE(r.bank2Sha256, kBank2Sha);
            QCOMPARE(r.firmware, option == 2 ? QString() : QDir::toNativeSeparators(Master_Dir + "/Sim40318.sim"));
            QCOMPARE(r.version, QStringLiteral(KT_VERSION));
        }
        if (records == 2)
            QCOMPARE(h.records.front().ip, QStringLiteral("10.1.2.50"));
        else if (records == 0)
            QVERIFY(!QFileInfo::exists(bin + "/updates.xml"));

        const QStringList aside = QDir(bin).entryList({"updates.xml.damaged-*"}, QDir::Files);
        QCOMPARE(aside.size(), keptAside ? 1 : 0);
        if (keptAside) {
            QCOMPARE(TestEnv::readFile(bin + "/" + aside.front()), before);
            // The warning, then how the updater ended.
            QCOMPARE(env->messages.entries.size(), size_t(2));
            QCOMPARE(env->messages.entries.front().kind, kt::RecordingMessages::Entry::Warning);
            QVERIFY(env->messages.entries.front().text.startsWith("The damaged update record was kept as "));
            QCOMPARE(env->messages.entries.back().kind, kt::RecordingMessages::Entry::Information);
        }
        QCOMPARE(QFileInfo::exists(bin + "/last-written/bank1.bin"), banksKept);
        if (banksKept) {
            QCOMPARE(TestEnv::readFile(bin + "/last-written/bank1.bin"), QByteArray(2048, '\0'));
            QCOMPARE(TestEnv::readFile(bin + "/last-written/bank2.bin"), QByteArray(32934, '\xFF'));
        }
    }

    void reportListsTheHistory_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("two updates")
            << kOneRecord.left(kOneRecord.size() - 10) +
                   "<Update UTC=\"2026-12-10T08:15:02Z\" IP=\"10.1.2.51\" Option=\"1\" Read_Back=\"N\" "
                   "Bank1_SHA256=\"cc\" Bank2_SHA256=\"dd\" Firmware=\"Sim40318.sim\" Version=\"1.0\"/></Updates>"
            << QStringList{"<h2>Update history</h2>",
                           "<td>2026-12-01 09:00:00 UTC</td><td>10.1.2.50</td><td>Configuration</td><td>yes</td>"
                           "<td><tt>aa</tt><br/><tt>bb</tt></td><td></td><td>0.9</td>",
                           "<td>2026-12-10 08:15:02 UTC</td><td>10.1.2.51</td><td>Firmware</td><td>no</td>"
                           "<td><tt>cc</tt><br/><tt>dd</tt></td><td>Sim40318.sim</td><td>1.0</td>"};
        QTest::newRow("none") << QByteArray()
                              << QStringList{
                                     "<h2>Update history</h2>\n<p>No update written from this project yet.</p>"};
        QTest::newRow("damaged") << QByteArray("<Updates") << QStringList{"updates.xml: not an update record ("};
    }

    void reportListsTheHistory()
    {
        QFETCH(QByteArray, record);
        QFETCH(QStringList, shown);
        if (!record.isEmpty())
            QVERIFY(TestEnv::writeFile(Project_Dir + "/bin/updates.xml", record));
        kt::ReportContent c;
        QCOMPARE(kt::buildReportContent(Project_Dir, Project_Name, c), QString());
        const QString html = kt::reportHtml(c, QString());
        for (const QString &s : shown)
            QVERIFY2(html.contains(s), qPrintable(s));
    }
};

QTEST_MAIN(TestUpdateHistory)
#include "test_update_history.moc"
