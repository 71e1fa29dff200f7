// The atomic save every file goes through: unique files written aside, what
// an interrupted save left removed by the next save of the file, and a
// failed rename reported with the old file intact.
#include "xml/AtomicSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <system_error>

namespace
{

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool writeRaw(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

std::error_code failingRename(const QString &, const QString &)
{
    return std::make_error_code(std::errc::device_or_resource_busy);
}

} // namespace

class TestAtomicSave : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { kt::setRenameFunction(nullptr); }

    // The next save of a file removes what an interrupted save of that file
    // left; other files, and names that only look alike, stay.
    void leftoversRemovedByNextSave()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("ParGen.xml"));
        QVERIFY(writeRaw(target, "old"));
        QVERIFY(writeRaw(target + ".0123456789abcdef.kt-new", "half"));
        QVERIFY(writeRaw(target + ".fedcba9876543210.kt-new", ""));
        QVERIFY(writeRaw(target + ".mine.kt-new", "user's"));
        QVERIFY(writeRaw(dir.filePath(QStringLiteral("Other.xml.0123456789abcdef.kt-new")), "other's"));
        QCOMPARE(kt::saveFileAtomic(target, "new"), QString());
        QCOMPARE(readAll(target), QByteArray("new"));
        QCOMPARE(entries(dir.path()),
                 (QStringList{QStringLiteral("Other.xml.0123456789abcdef.kt-new"), QStringLiteral("ParGen.xml"),
                              QStringLiteral("ParGen.xml.mine.kt-new")}));
    }

    // Each save writes aside under a name of its own.
    void asideNamesAreUnique()
    {
        QSet<QString> tokens;
        for (int i = 0; i < 1000; ++i)
            tokens.insert(kt::aside::newToken());
        QCOMPARE(tokens.size(), 1000);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("a.xml"));
        const QString token = kt::aside::newToken();
        QVERIFY(kt::aside::write(target, kt::aside::path(target, token, kt::aside::kNewSuffix), "x").isEmpty());
        // The same aside file is never written twice.
        QVERIFY(!kt::aside::write(target, kt::aside::path(target, token, kt::aside::kNewSuffix), "y").isEmpty());
        QCOMPARE(readAll(kt::aside::path(target, token, kt::aside::kNewSuffix)), QByteArray("x"));
    }

    // A rename that fails (the file held open by another program): the
    // message names the file and the reason, the old file stays, nothing is
    // left behind.
    void failedRenameKeepsOldFile_data()
    {
        QTest::addColumn<bool>("oldFile");
        QTest::newRow("file there") << true;
        QTest::newRow("new file") << false;
    }
    void failedRenameKeepsOldFile()
    {
        QFETCH(bool, oldFile);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("SNMP_Trap.xml"));
        if (oldFile)
            QVERIFY(writeRaw(target, "old"));
        kt::setRenameFunction(&failingRename);
        const QString err = kt::saveFileAtomic(target, "new");
        QVERIFY2(err.contains(QDir::toNativeSeparators(target)), qPrintable(err));
        QVERIFY2(
            err.contains(QString::fromLocal8Bit(std::make_error_code(std::errc::device_or_resource_busy).message())),
            qPrintable(err));
        QCOMPARE(entries(dir.path()), oldFile ? QStringList{QStringLiteral("SNMP_Trap.xml")} : QStringList());
        if (oldFile)
            QCOMPARE(readAll(target), QByteArray("old"));
        kt::setRenameFunction(nullptr);
        QCOMPARE(kt::saveFileAtomic(target, "new"), QString());
        QCOMPARE(readAll(target), QByteArray("new"));
    }

    // Something other than a file in the way, or no folder: reported,
    // nothing written.
    void notAFileOrNoFolder()
    {
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("x.xml/inside"))));
        QString err = kt::saveFileAtomic(dir.filePath(QStringLiteral("x.xml")), "new");
        QVERIFY2(err.contains(QStringLiteral("x.xml")), qPrintable(err));
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("x.xml")});
        err = kt::saveFileAtomic(dir.filePath(QStringLiteral("none/y.xml")), "new");
        QVERIFY2(err.contains(QStringLiteral("y.xml")), qPrintable(err));
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("x.xml")});
    }
};

QTEST_GUILESS_MAIN(TestAtomicSave)
#include "test_atomic_save.moc"
