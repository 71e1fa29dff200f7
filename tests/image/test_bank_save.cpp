// Writing the bank files: both replaced together, and a failure reported
// with the old files left as they were and nothing half-written behind.
#include "image/USaveBincc.h"

#include "common/DiskFull.h"
#include "common/TestEnv.h"
#include "image/BankBytes.h"

#include <QDir>
#include <QTest>

using kt::test::TestEnv;

namespace
{
QString bin(const QString &name)
{
    return Project_Dir + QStringLiteral("/bin/") + name;
}

// Every entry of the bin folder, sorted.
QStringList binEntries()
{
    return QDir(Project_Dir + QStringLiteral("/bin")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}
} // namespace

class TestBankSave : public QObject
{
    Q_OBJECT
private slots:
    void replacesBothFiles()
    {
        TestEnv env;
        env.openProject();
        QVERIFY(TestEnv::writeFile(bin(QStringLiteral("bank1.bin")), "old bank 1"));
        QVERIFY(TestEnv::writeFile(bin(QStringLiteral("bank2.bin")), "old bank 2"));
        QCOMPARE(kt::Compile_Configuration(), QString());
        QCOMPARE(kt::Save_Bank_Files(), QString());
        QCOMPARE(TestEnv::readFile(bin(QStringLiteral("bank1.bin"))), kt::test::defaultBlock());
        QCOMPARE(TestEnv::readFile(bin(QStringLiteral("bank2.bin"))), kt::test::defaultBank2());
        QCOMPARE(binEntries(), (QStringList{QStringLiteral("bank1.bin"), QStringLiteral("bank2.bin")}));
    }

    // The bin folder belongs to the project; without it nothing is written
    // and the message names the bank file.
    void missingBinFolder()
    {
        TestEnv env;
        env.openProject();
        QVERIFY(QDir(Project_Dir + QStringLiteral("/bin")).removeRecursively());
        QCOMPARE(kt::Compile_Configuration(), QString());
        const QString err = kt::Save_Bank_Files();
        QVERIFY2(err.contains(QDir::toNativeSeparators(bin(QStringLiteral("bank1.bin")))), qPrintable(err));
        QVERIFY(!err.contains(QStringLiteral(".new")));
        QVERIFY(!QFileInfo::exists(Project_Dir + QStringLiteral("/bin")));
    }

    // Each row: how the write fails, and which bank file the message names.
    void failureKeepsOldFiles_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("named");
        // Room for bank 1 but not for bank 2: the failure is on the second.
        QTest::newRow("disk full on bank 2") << QStringLiteral("diskfull-4096") << QStringLiteral("bank2.bin");
        QTest::newRow("disk full on bank 1") << QStringLiteral("diskfull-1000") << QStringLiteral("bank1.bin");
        QTest::newRow("bank 2 is a folder") << QStringLiteral("folder") << QStringLiteral("bank2.bin");
    }

    void failureKeepsOldFiles()
    {
        QFETCH(QString, how);
        QFETCH(QString, named);
        TestEnv env;
        env.openProject();
        QVERIFY(TestEnv::writeFile(bin(QStringLiteral("bank1.bin")), "old bank 1"));
        if (how == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(bin(QStringLiteral("bank2.bin/inside"))));
        } else {
            QVERIFY(TestEnv::writeFile(bin(QStringLiteral("bank2.bin")), "old bank 2"));
        }
        QCOMPARE(kt::Compile_Configuration(), QString());
        QString err;
        if (how.startsWith(QLatin1String("diskfull-"))) {
            kt::test::DiskFull full(how.mid(9).toULongLong());
            err = kt::Save_Bank_Files();
        } else {
            err = kt::Save_Bank_Files();
        }
        QVERIFY2(err.contains(QDir::toNativeSeparators(bin(named))), qPrintable(err));
        QCOMPARE(TestEnv::readFile(bin(QStringLiteral("bank1.bin"))), QByteArray("old bank 1"));
        if (how != QLatin1String("folder"))
            QCOMPARE(TestEnv::readFile(bin(QStringLiteral("bank2.bin"))), QByteArray("old bank 2"));
        QCOMPARE(binEntries(), (QStringList{QStringLiteral("bank1.bin"), QStringLiteral("bank2.bin")}));

        // Once the cause is gone the same image is written.
        if (how == QLatin1String("folder"))
            QVERIFY(QDir(bin(QStringLiteral("bank2.bin"))).removeRecursively());
        QCOMPARE(kt::Save_Bank_Files(), QString());
        QCOMPARE(TestEnv::readFile(bin(QStringLiteral("bank1.bin"))), kt::test::defaultBlock());
        QCOMPARE(TestEnv::readFile(bin(QStringLiteral("bank2.bin"))), kt::test::defaultBank2());
    }

    void nothingToSaveWithoutCompile()
    {
        TestEnv env;
        env.openProject();
        QVERIFY(TestEnv::writeFile(ParGen_File, "<Par_Gen>"));
        QVERIFY(!kt::Compile_Configuration().isEmpty());
        QVERIFY(!kt::Save_Bank_Files().isEmpty());
        QVERIFY(binEntries().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestBankSave)
#include "test_bank_save.moc"
