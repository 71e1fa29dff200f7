// Writing the bank files: both replaced together, and a failure reported
// with the old files left as they were and nothing half-written behind.
#include "image/USaveBincc.h"

#include "common/DiskFull.h"
#include "common/TestEnv.h"
#include "image/BankBytes.h"

#include "xml/AtomicSave.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <filesystem>
#include <system_error>

using kt::test::TestEnv;

namespace
{
// Makes the save of the two bank files fail in different ways and checks that the bin folder then
// holds a complete old pair, or nothing if there was none. The failures come from a simulated full
// disk, a folder in place of a file, a replaced rename function, an immutable file and the
// leftovers of a killed save. Tests share the path helpers below, which follow the open project,
// so a project has to be opened first. After most failures the same compiled image is saved again,
// to show that the failed attempt left nothing in the way.
QString bin(const QString &name)
{
    return Project_Dir + QStringLiteral("/bin/") + name;
}

// Every entry of the bin folder, sorted.
QStringList binEntries()
{
    // Hidden entries are listed too, so a temporary file left behind shows up whatever its name.
    return QDir(Project_Dir + QStringLiteral("/bin")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// The rename of the bank file named here fails (the file is held open by
// another program); every other rename is the real one.
QString g_failingTarget;
// Stands in for the real rename while a RenameFailure exists. It looks at the file name of the
// destination, so with bank2.bin as target the rename onto bank1.bin still works, and so does
// putting the old bank 1 back. The name to fail is a global because a plain function cannot carry
// it along.
std::error_code renameFailingFor(const QString &from, const QString &to)
{
    if (QFileInfo(to).fileName() == g_failingTarget)
        return std::make_error_code(std::errc::permission_denied);
    // The form with an error code reports a failure as a value and does not throw, which matches
    // the way the simulated failure is returned.
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                            ec);
    return ec;
}

// Installs the failing rename for one scope. The destructor brings back the normal one even when a
// check leaves the test early, so later tests are not affected.
struct RenameFailure {
    explicit RenameFailure(const QString &target)
    {
        // Set before the function is installed, so that no rename runs with the name of an earlier
        // test.
        g_failingTarget = target;
        kt::setRenameFunction(&renameFailingFor);
    }
    ~RenameFailure() { kt::setRenameFunction(nullptr); }
};

// True when the command ran and ended with 0. A missing chattr program counts as a failure too,
// because execute then returns a negative number.
bool chattr(const char *flag, const QString &path)
{
    return QProcess::execute(QStringLiteral("chattr"), {QLatin1String(flag), path}) == 0;
}

QByteArray bankBytes(int n)
{
    return TestEnv::readFile(bin(QStringLiteral("bank%1.bin").arg(n)));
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
        const kt::Compiled_Image compiled = kt::Compile_Configuration(Project_Dir);
        QCOMPARE(compiled.Error, QString());
        QCOMPARE(kt::Save_Bank_Files(Project_Dir, compiled), QString());
        QCOMPARE(TestEnv::readFile(bin(QStringLiteral("bank1.bin"))), kt::test::defaultBlock());
        QCOMPARE(TestEnv::readFile(bin(QStringLiteral("bank2.bin"))), kt::test::defaultBank2());
        // Comparing the whole folder listing also shows that no temporary file is left after a
        // save that worked.
        QCOMPARE(binEntries(), (QStringList{QStringLiteral("bank1.bin"), QStringLiteral("bank2.bin")}));
    }

    // The bin folder belongs to the project; without it nothing is written
    // and the message names the bank file.
    void missingBinFolder()
    {
        TestEnv env;
        env.openProject();
        // The compile does not need the folder, so it still works; the failure belongs to the save
        // alone.
        QVERIFY(QDir(Project_Dir + QStringLiteral("/bin")).removeRecursively());
        const kt::Compiled_Image compiled = kt::Compile_Configuration(Project_Dir);
        QCOMPARE(compiled.Error, QString());
        const QString err = kt::Save_Bank_Files(Project_Dir, compiled);
        QVERIFY2(err.contains(QDir::toNativeSeparators(bin(QStringLiteral("bank1.bin")))), qPrintable(err));
        // The user should read the name of the bank file, not that of a temporary file the save
        // was writing.
        QVERIFY(!err.contains(QStringLiteral(".new")));
        // The save must not create the missing folder on its own.
        QVERIFY(!QFileInfo::exists(Project_Dir + QStringLiteral("/bin")));
    }

    // Each row: how the write fails, and which bank file the message names.
    void failureKeepsOldFiles_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("named");
        // Room for bank 1 but not for bank 2: the failure is on the second.
        QTest::newRow("disk full on bank 2") << QStringLiteral("diskfull-4096") << QStringLiteral("bank2.bin");
        // 1000 bytes are less than the 2048 of bank 1, so the first file already fails; 4096 lies
        // between 2048 and the 32934 of bank 2.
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
            // The subfolder makes the folder non-empty, so it cannot be removed as an empty one to
            // make room for the file.
            QVERIFY(QDir().mkpath(bin(QStringLiteral("bank2.bin/inside"))));
        } else {
            QVERIFY(TestEnv::writeFile(bin(QStringLiteral("bank2.bin")), "old bank 2"));
        }
        const kt::Compiled_Image compiled = kt::Compile_Configuration(Project_Dir);
        QCOMPARE(compiled.Error, QString());
        QString err;
        if (how.startsWith(QLatin1String("diskfull-"))) {
            // The prefix diskfull- has 9 characters, so the rest is the limit in bytes. The object
            // lives for this block alone: the checks and the second save below need a disk that
            // works again.
            kt::test::DiskFull full(how.mid(9).toULongLong());
            err = kt::Save_Bank_Files(Project_Dir, compiled);
        } else {
            err = kt::Save_Bank_Files(Project_Dir, compiled);
        }
        QVERIFY2(err.contains(QDir::toNativeSeparators(bin(named))), qPrintable(err));
        QCOMPARE(TestEnv::readFile(bin(QStringLiteral("bank1.bin"))), QByteArray("old bank 1"));
        if (how != QLatin1String("folder"))
            QCOMPARE(TestEnv::readFile(bin(QStringLiteral("bank2.bin"))), QByteArray("old bank 2"));
        // Holds for the folder case as well, since the folder bank2.bin is itself an entry of that
        // name.
        QCOMPARE(binEntries(), (QStringList{QStringLiteral("bank1.bin"), QStringLiteral("bank2.bin")}));

        // Once the cause is gone the same image is written.
        if (how == QLatin1String("folder"))
            QVERIFY(QDir(bin(QStringLiteral("bank2.bin"))).removeRecursively());
        // The image is compiled once and saved twice, so a failed save must not change it or use
        // it up.
        QCOMPARE(kt::Save_Bank_Files(Project_Dir, compiled), QString());
        QCOMPARE(TestEnv::readFile(bin(QStringLiteral("bank1.bin"))), kt::test::defaultBlock());
        QCOMPARE(TestEnv::readFile(bin(QStringLiteral("bank2.bin"))), kt::test::defaultBank2());
    }

    // A rename that fails leaves the old pair: bank 1 goes back when bank 2
    // cannot be replaced. The message names the file and the reason.
    void renameFailureKeepsOldPair_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("oldFiles");
        // This is the hard case: bank 1 may already be the new one when bank 2 fails, so it has to
        // be put back. With no old pair, putting back means that the new bank 1 is removed again.
        QTest::newRow("bank 2, old pair there") << QStringLiteral("bank2.bin") << true;
        QTest::newRow("bank 1, old pair there") << QStringLiteral("bank1.bin") << true;
        QTest::newRow("bank 2, first compile") << QStringLiteral("bank2.bin") << false;
    }

    void renameFailureKeepsOldPair()
    {
        QFETCH(QString, failing);
        QFETCH(bool, oldFiles);
        TestEnv env;
        env.openProject();
        if (oldFiles) {
            QVERIFY(TestEnv::writeFile(bin(QStringLiteral("bank1.bin")), "old bank 1"));
            QVERIFY(TestEnv::writeFile(bin(QStringLiteral("bank2.bin")), "old bank 2"));
        }
        const kt::Compiled_Image compiled = kt::Compile_Configuration(Project_Dir);
        QCOMPARE(compiled.Error, QString());
        QString err;
        {
            // The inner scope ends the simulated failure before the checks and the second save.
            const RenameFailure failure(failing);
            err = kt::Save_Bank_Files(Project_Dir, compiled);
        }
        QVERIFY2(err.contains(QDir::toNativeSeparators(bin(failing))), qPrintable(err));
        // The reason is the system's own text, converted from the local encoding as the message
        // is, so the test does not depend on the language of the system.
        QVERIFY2(err.contains(QString::fromLocal8Bit(std::make_error_code(std::errc::permission_denied).message())),
                 qPrintable(err));
        if (oldFiles) {
            QCOMPARE(bankBytes(1), QByteArray("old bank 1"));
            QCOMPARE(bankBytes(2), QByteArray("old bank 2"));
            QCOMPARE(binEntries(), (QStringList{QStringLiteral("bank1.bin"), QStringLiteral("bank2.bin")}));
        } else {
            // Without old files the folder has to be empty again: a new bank 1 alone would be half
            // a pair.
            QCOMPARE(binEntries(), QStringList());
        }
        QCOMPARE(kt::Save_Bank_Files(Project_Dir, compiled), QString());
        QCOMPARE(bankBytes(1), kt::test::defaultBlock());
        QCOMPARE(bankBytes(2), kt::test::defaultBank2());
    }

    // A bank 2 that cannot be replaced (immutable, as a file held open is on
    // some systems): the compile fails and bank 1 stays the old one.
    void bank2CannotBeReplaced()
    {
        TestEnv env;
        env.openProject();
        QVERIFY(TestEnv::writeFile(bin(QStringLiteral("bank1.bin")), "old bank 1"));
        QVERIFY(TestEnv::writeFile(bin(QStringLiteral("bank2.bin")), "old bank 2"));
        // Setting the flag usually needs root and a file system that supports it, so the test is
        // skipped and not failed where that is missing.
        if (!chattr("+i", bin(QStringLiteral("bank2.bin"))))
            QSKIP("the file system or the user cannot make a file immutable (chattr +i)");
        const kt::Compiled_Image compiled = kt::Compile_Configuration(Project_Dir);
        QCOMPARE(compiled.Error, QString());
        const QString err = kt::Save_Bank_Files(Project_Dir, compiled);
        // Cleared right after the save and before the other checks: a check that fails leaves the
        // test, and an immutable file could not be deleted with the temporary project.
        QVERIFY(chattr("-i", bin(QStringLiteral("bank2.bin"))));
        QVERIFY2(err.contains(QDir::toNativeSeparators(bin(QStringLiteral("bank2.bin")))), qPrintable(err));
        QCOMPARE(bankBytes(1), QByteArray("old bank 1"));
        QCOMPARE(bankBytes(2), QByteArray("old bank 2"));
        QCOMPARE(binEntries(), (QStringList{QStringLiteral("bank1.bin"), QStringLiteral("bank2.bin")}));
    }

    // What a save stopped by a kill leaves, by the moment of the kill; the
    // next save (or the settling alone) puts one compile's pair back and
    // removes the rest. Files typed as a killed save leaves them (token
    // 0123456789abcdef).
    void interruptedSaveIsSettled_data()
    {
        // An entry is split at its first equals sign into file name and content, so a name with
        // nothing after the sign is an empty file.
        QTest::addColumn<QStringList>("files"); // name=content
        QTest::addColumn<QByteArray>("bank1");  // after settling; "-" for none
        QTest::addColumn<QByteArray>("bank2");
        const QString t = QStringLiteral(".0123456789abcdef");
        // Both bank files are still the old ones, so the two files written aside are dropped,
        // complete or not.
        QTest::newRow("killed while writing aside")
            << QStringList{QStringLiteral("bank1.bin=old 1"), QStringLiteral("bank2.bin=old 2"),
                           "bank1.bin" + t + ".kt-new=new 1", "bank2.bin" + t + ".kt-new=ne"}
            << QByteArray("old 1") << QByteArray("old 2");
        // The kt-old file together with a waiting kt-new of bank 2 shows that bank 2 was not
        // replaced yet, so the old bank 1 goes back.
        QTest::newRow("killed between the renames")
            << QStringList{QStringLiteral("bank1.bin=new 1"), QStringLiteral("bank2.bin=old 2"),
                           "bank1.bin" + t + ".kt-old=old 1", "bank2.bin" + t + ".kt-new=new 2"}
            << QByteArray("old 1") << QByteArray("old 2");
        // No kt-new is left, so both renames were done: the new pair is complete and stays, and
        // the kt-old file is removed.
        QTest::newRow("killed before the old bank 1 was removed")
            << QStringList{QStringLiteral("bank1.bin=new 1"), QStringLiteral("bank2.bin=new 2"),
                           "bank1.bin" + t + ".kt-old=old 1"}
            << QByteArray("new 1") << QByteArray("new 2");
        // The empty kt-none file records that there was no bank 1 before. Going back to that state
        // means removing the new bank 1, so neither file remains.
        QTest::newRow("first compile, killed between the renames")
            << QStringList{QStringLiteral("bank1.bin=new 1"),
                           "bank1.bin" + t + ".kt-none=", "bank2.bin" + t + ".kt-new=new 2"}
            << QByteArray("-") << QByteArray("-");
        // A copy in progress has the name kt-copy and not kt-old, so its half content is not taken
        // for the old bank 1. Here bank1.bin itself has not been touched.
        QTest::newRow("killed while copying the old bank 1")
            << QStringList{QStringLiteral("bank1.bin=old 1"), QStringLiteral("bank2.bin=old 2"),
                           "bank1.bin" + t + ".kt-copy=ol", "bank1.bin" + t + ".kt-new=new 1",
                           "bank2.bin" + t + ".kt-new=new 2"}
            << QByteArray("old 1") << QByteArray("old 2");
    }

    // Lays out the same leftovers twice: first for the settling alone, which has to give the
    // contents of the row, then for a full save, which has to end with the newly compiled pair.
    void interruptedSaveIsSettled()
    {
        QFETCH(QStringList, files);
        QFETCH(QByteArray, bank1);
        QFETCH(QByteArray, bank2);
        TestEnv env;
        env.openProject();
        const auto lay = [&] {
            for (const QString &f : files) {
                const qsizetype eq = f.indexOf(u'=');
                QVERIFY(TestEnv::writeFile(bin(f.left(eq)), f.mid(eq + 1).toUtf8()));
            }
        };
        lay();
        // A file of the user's beside them is not touched.
        QVERIFY(TestEnv::writeFile(bin(QStringLiteral("bank1.bin.kt-new")), "mine"));
        // Takes the bin folder itself, not the project folder. The user's file has no token
        // between the bank name and the ending, which is what sets it apart from the files of a
        // save.
        QCOMPARE(kt::recoverBankFiles(Project_Dir + QStringLiteral("/bin")), QString());
        QStringList expected{QStringLiteral("bank1.bin.kt-new")};
        if (bank1 != "-")
            expected << QStringLiteral("bank1.bin");
        if (bank2 != "-")
            expected << QStringLiteral("bank2.bin");
        // The folder listing comes sorted by name, so the expected names have to be in the same
        // order.
        expected.sort();
        QCOMPARE(binEntries(), expected);
        if (bank1 != "-")
            QCOMPARE(bankBytes(1), bank1);
        if (bank2 != "-")
            QCOMPARE(bankBytes(2), bank2);

        // The next save starts by the same settling and leaves only the pair.
        QVERIFY(QDir(Project_Dir + QStringLiteral("/bin")).removeRecursively());
        // Emptying the folder also removes the user's file, so the listing after the save has to
        // be the two bank files and nothing else.
        QVERIFY(QDir().mkpath(Project_Dir + QStringLiteral("/bin")));
        lay();
        const kt::Compiled_Image compiled = kt::Compile_Configuration(Project_Dir);
        QCOMPARE(compiled.Error, QString());
        QCOMPARE(kt::Save_Bank_Files(Project_Dir, compiled), QString());
        QCOMPARE(binEntries(), (QStringList{QStringLiteral("bank1.bin"), QStringLiteral("bank2.bin")}));
        QCOMPARE(bankBytes(1), kt::test::defaultBlock());
    }

    void nothingToSaveWithoutCompile()
    {
        TestEnv env;
        env.openProject();
        // The element is not closed, so the compile fails and the result has no image to save.
        QVERIFY(TestEnv::writeFile(ParGen_File, "<Par_Gen>"));
        const kt::Compiled_Image compiled = kt::Compile_Configuration(Project_Dir);
        QVERIFY(!compiled.ok());
        QVERIFY(!kt::Save_Bank_Files(Project_Dir, compiled).isEmpty());
        // The save has to refuse before it creates anything, temporary files included.
        QVERIFY(binEntries().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestBankSave)
#include "test_bank_save.moc"
