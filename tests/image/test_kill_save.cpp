// Saving under kill -9: a child process saves the project's rule files and
// compiles and writes the bank files in a loop, switching between two
// versions of the project, and is killed at random moments. After every kill
// each file holds one version whole; once what the killed save left is
// settled, the two banks come from one compile; and the next save leaves
// nothing behind.
#include "common/TestEnv.h"
#include "image/KillSaveProject.h"
#include "image/USaveBincc.h"
#include "xml/AtomicSave.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <array>

using kt::test::TestEnv;

namespace
{

// A few hundred kills; under a slow build (sanitizers) the loop stops after
// about 15 s once the minimum is reached.
constexpr int kMinKills = 100;
constexpr int kMaxKills = 300;
constexpr qint64 kBudgetMs = 15000;

// Which of the two versions `bytes` is: 0, 1, or -1 for neither.
int versionOf(const QByteArray &bytes, const std::array<QByteArray, 2> &versions)
{
    for (int v = 0; v < 2; ++v)
        if (bytes == versions[size_t(v)])
            return v;
    return -1;
}

QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

class TestKillSave : public QObject
{
    Q_OBJECT
private slots:
    void killedAtRandomMoments()
    {
        TestEnv env;
        const QString dir = env.openProject();
        const QString bin = dir + QStringLiteral("/bin");
        const QString bank1 = bin + QStringLiteral("/bank1.bin");
        const QString bank2 = bin + QStringLiteral("/bank2.bin");

        // The banks of each version, compiled here once.
        std::array<QByteArray, 2> banks1, banks2;
        for (int v = 0; v < 2; ++v) {
            QCOMPARE(kt::saveFileAtomic(CAN_Rec_Frames_File, kt::test::kKillRecFile[size_t(v)]), QString());
            QCOMPARE(kt::saveFileAtomic(CAN_Send_Frames_File, kt::test::kKillSendFile[size_t(v)]), QString());
            const kt::Compiled_Image compiled = kt::compileForUpdate(dir);
            QCOMPARE(compiled.Error, QString());
            QCOMPARE(kt::Save_Bank_Files(dir, compiled), QString());
            banks1[size_t(v)] = TestEnv::readFile(bank1);
            banks2[size_t(v)] = TestEnv::readFile(bank2);
        }
        QVERIFY(banks1[0] != banks1[1]);
        QVERIFY(banks2[0] != banks2[1]);

        const QString helper = QCoreApplication::applicationDirPath() + QStringLiteral("/kill_save_helper");
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("random seed %u", seed);
        QRandomGenerator rng(seed);
        QElapsedTimer clock;
        clock.start();
        int kills = 0;
        int settled = 0; // kills after which the banks were mixed until settled
        while (kills < kMaxKills && (kills < kMinKills || clock.elapsed() < kBudgetMs)) {
            QProcess child;
            child.start(helper, {env.home.path(), dir});
            QVERIFY2(child.waitForReadyRead(30000), qPrintable(child.readAllStandardError()));
            QThread::usleep(rng.bounded(12000u));
            child.kill();
            QVERIFY(child.waitForFinished(30000));
            QVERIFY2(child.exitStatus() == QProcess::CrashExit, qPrintable(child.readAllStandardError()));
            ++kills;

            // Every file holds one version whole, never a mixture or a part.
            QVERIFY(versionOf(TestEnv::readFile(CAN_Rec_Frames_File), kt::test::kKillRecFile) >= 0);
            QVERIFY(versionOf(TestEnv::readFile(CAN_Send_Frames_File), kt::test::kKillSendFile) >= 0);
            const int b1 = versionOf(TestEnv::readFile(bank1), banks1);
            const int b2 = versionOf(TestEnv::readFile(bank2), banks2);
            QVERIFY2(b1 >= 0 && b2 >= 0, qPrintable(QStringLiteral("after kill %1").arg(kills)));
            if (b1 != b2)
                ++settled;

            // Settling what the killed save left gives a pair of one compile.
            QCOMPARE(kt::recoverBankFiles(bin), QString());
            const int s1 = versionOf(TestEnv::readFile(bank1), banks1);
            const int s2 = versionOf(TestEnv::readFile(bank2), banks2);
            QVERIFY2(s1 >= 0 && s1 == s2, qPrintable(QStringLiteral("after kill %1: bank 1 of version %2, bank 2 of "
                                                                    "version %3")
                                                         .arg(kills)
                                                         .arg(s1)
                                                         .arg(s2)));
        }
        qInfo("%d kills in %lld ms; %d left the banks mixed until settled", kills, clock.elapsed(), settled);

        // The next save of every file leaves nothing behind.
        QCOMPARE(kt::saveFileAtomic(CAN_Rec_Frames_File, kt::test::kKillRecFile[0]), QString());
        QCOMPARE(kt::saveFileAtomic(CAN_Send_Frames_File, kt::test::kKillSendFile[0]), QString());
        const kt::Compiled_Image compiled = kt::compileForUpdate(dir);
        QCOMPARE(compiled.Error, QString());
        QCOMPARE(kt::Save_Bank_Files(dir, compiled), QString());
        QCOMPARE(entries(dir), (QStringList{QStringLiteral("CAN_Rec_Frames.xml"), QStringLiteral("CAN_Send_Frames.xml"),
                                            QStringLiteral("bin")}));
        QCOMPARE(entries(bin), (QStringList{QStringLiteral("bank1.bin"), QStringLiteral("bank2.bin")}));
        QCOMPARE(TestEnv::readFile(bank1), banks1[0]);
        QCOMPARE(TestEnv::readFile(bank2), banks2[0]);
    }
};

QTEST_GUILESS_MAIN(TestKillSave)
#include "test_kill_save.moc"
