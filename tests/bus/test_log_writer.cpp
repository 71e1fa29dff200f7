// candump log lines from frames, read back by python-can's own reader, and
// the streamed file put in place whole or not at all.
#include "bus/LogWriter.h"

#include "common/DiskFull.h"
#include "xml/AtomicSave.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace kt::bus;

// Lets CanFrame travel in a QVariant, which addColumn and QFETCH need. The macro specialises a
// template, so it stands at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(kt::bus::CanFrame)

namespace
{

// The bytes are copied in order and set the length unless one is given. A given length wins, which
// is how a remote frame can ask for 4 bytes while carrying none. The list must fit in f.data.
CanFrame frame(qint64 timeUs, quint32 id, bool extended, FrameKind kind, std::initializer_list<quint8> bytes,
               int length = -1)
{
    CanFrame f;
    f.timeUs = timeUs;
    f.id = id;
    f.extended = extended;
    f.kind = kind;
    int k = 0;
    for (const quint8 b : bytes)
        f.data[std::size_t(k++)] = b;
    f.length = quint8(length >= 0 ? length : k);
    return f;
}

QStringList filesIn(const QString &dir)
{
    // Hidden files are listed too, so a temporary file with a leading dot would also show up as
    // left behind.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class TestLogWriter : public QObject
{
    Q_OBJECT

private slots:
    void lines_data()
    {
        QTest::addColumn<CanFrame>("frame");
        QTest::addColumn<QByteArray>("line");
        // The time is in microseconds: 1502984866421964 splits into 1502984866 seconds and 421964
        // after the point. An 11-bit id is padded to three digits, so 0x12 becomes 012.
        QTest::newRow("11-bit data") << frame(1502984866421964, 0x12, false, FrameKind::Data, {0xab, 0x01})
                                     << QByteArray("(1502984866.421964) twin 012#AB01\n");
        // A 29-bit id takes eight digits, so the seven of 0x9F112CC gain a leading zero. The one
        // microsecond left over is padded to 000001.
        QTest::newRow("29-bit data") << frame(1'000'001, 0x9F112CC, true, FrameKind::Data,
                                              {0xFF, 0x72, 0x5A, 0xFF, 0x7F, 0xFF, 0x7F, 0xFD})
                                     << QByteArray("(1.000001) twin 09F112CC#FF725AFF7FFF7FFD\n");
        QTest::newRow("no bytes, time 0")
            << frame(0, 0x7FF, false, FrameKind::Data, {}) << QByteArray("(0.000000) twin 7FF#\n");
        // A remote frame of length 0 ends in a bare R; the next row shows that a length of 4 is
        // appended as a digit.
        QTest::newRow("remote without length")
            << frame(5, 0x123, false, FrameKind::Remote, {}) << QByteArray("(0.000005) twin 123#R\n");
        QTest::newRow("remote of 4") << frame(5, 0x1FFFFFFF, true, FrameKind::Remote, {}, 4)
                                     << QByteArray("(0.000005) twin 1FFFFFFF#R4\n");
        // An error frame has 0x20000000 added to its id, so 0x4 is written as 20000004, in eight
        // digits although extended is false.
        QTest::newRow("error frame") << frame(7, 0x4, false, FrameKind::Error, {0, 4, 0, 0, 0, 0, 0, 0})
                                     << QByteArray("(0.000007) twin 20000004#0004000000000000\n");
        // After the double # comes one flags digit, here 0, and only then the data: 0, 01, 02 and
        // so on up to 0C.
        QTest::newRow("CAN FD") << frame(9, 0x123, false, FrameKind::Fd, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})
                                << QByteArray("(0.000009) twin 123##00102030405060708090A0B0C\n");
        // A time below zero is written as zero, since the format has no place for a sign.
        QTest::newRow("negative time") << frame(-3, 0x1, false, FrameKind::Data, {0})
                                       << QByteArray("(0.000000) twin 001#00\n");
    }

    void lines()
    {
        QFETCH(CanFrame, frame);
        QFETCH(QByteArray, line);
        QCOMPARE(candumpLine(frame, "twin"), line);
    }

    // Frames streamed to a file, read by python-can's CanutilsLogReader.
    void pythonReadsTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sent.log"));
        {
            CandumpLogFile out(path);
            QVERIFY(out.error().isEmpty());
            out.write(frame(1'700'000'000'000'100, 0x123, false, FrameKind::Data, {1, 2, 3}), "twin");
            out.write(frame(1'700'000'000'250'000, 0x18EBFF00, true, FrameKind::Data, {0x10, 0x20}), "can1");
            out.write(frame(1'700'000'000'500'001, 0x7FF, false, FrameKind::Remote, {}), "twin");
            out.write(frame(1'700'000'001'000'000, 0x0, false, FrameKind::Data, {}), "twin");
            // Enough lines to pass the first flush to the file.
            for (int i = 0; i < 5000; ++i)
                out.write(frame(1'700'000'002'000'000 + i, 0x100, true, FrameKind::Data, {quint8(i)}), "twin");
            QVERIFY(!QFile::exists(path)); // nothing under the name before finish()
            QCOMPARE(out.finish(), QString());
            // Four single frames and 5000 from the loop.
            QCOMPARE(out.framesWritten(), qint64(5004));
        }
        // The writer is gone by now, so whatever it kept beside the target while streaming must be
        // gone too.
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("sent.log")});
        QProcess py;
        // The interpreter path is fixed. If it can't be started, waitForFinished returns false and
        // the test fails instead of being skipped.
        py.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(KT_SOURCE_DIR "/tests/bus/pycan_logs.py"), QStringLiteral("read"), path});
        QVERIFY(py.waitForFinished(60000));
        QVERIFY2(py.exitCode() == 0, py.readAllStandardError().constData());
        const QStringList got =
            QString::fromUtf8(py.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(got.size(), 5004);
        // Each line holds microseconds, channel, hex id with x for 29 bits, d or r, length and
        // data. The remote frame written without a length is read back as length 0.
        QCOMPARE(got.mid(0, 4), (QStringList{
                                    "1700000000000100 twin 123 d 3 010203",
                                    "1700000000250000 can1 18EBFF00x d 2 1020",
                                    "1700000000500001 twin 7FF r 0",
                                    "1700000001000000 twin 0 d 0",
                                }));
        // The last loop index is 4999: the time ends in 2004999, and the byte is 4999 - 19 * 256 =
        // 135, or 0x87.
        QCOMPARE(got.last(), QStringLiteral("1700000002004999 twin 100x d 1 87"));
    }

    // A failure or an abandoned recording leaves the previous file as it was
    // and no file aside.
    void failures_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("reason");
        QTest::newRow("disk full") << "full"
                                   << "the disk is full or the file is too large";
        QTest::newRow("abandoned") << "abandon"
                                   << "";
        QTest::newRow("rename refused") << "rename"
                                        << "Operation not permitted";
        QTest::newRow("no folder") << "folder"
                                   << "the folder does not exist";
    }

    void failures()
    {
        QFETCH(QString, how);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("sent.log"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("(1.000000) can0 123#01\n");
        old.close();
        // The target moves to a folder that doesn't exist, while the old file stays in dir and is
        // still checked at the end.
        if (how == QLatin1String("folder"))
            path = dir.filePath(QStringLiteral("none/sent.log"));
        QString error;
        {
            // Declared before the writer and so destroyed after it: the full disk still holds
            // while the writer cleans up.
            std::unique_ptr<kt::test::DiskFull> full;
            if (how == QLatin1String("full"))
                full = std::make_unique<kt::test::DiskFull>(1000);
            if (how == QLatin1String("rename"))
                kt::setRenameFunction([](const QString &, const QString &) {
                    return std::make_error_code(std::errc::operation_not_permitted);
                });
            CandumpLogFile out(path);
            // Each line is 37 bytes, so the loop produces 740000. Errors on the way aren't looked
            // at here; finish() has to report them.
            for (int i = 0; i < 20000; ++i)
                out.write(frame(i, 0x123, false, FrameKind::Data, {1, 2, 3, 4, 5, 6, 7, 8}), "can0");
            // Without finish(), the writer's destructor at the end of this block has to remove
            // what was streamed.
            if (how != QLatin1String("abandon"))
                error = out.finish();
            // Put back inside the block, with no QVERIFY in between: a failing one returns at once
            // and would leave the refusing function in place for later rows.
            kt::setRenameFunction(nullptr);
        }
        QCOMPARE(error, reason.isEmpty() ? QString() : kt::aside::cannotWrite(path, reason));
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("sent.log")});
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("(1.000000) can0 123#01\n"));
    }
};

// No widgets are used, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestLogWriter)
#include "test_log_writer.moc"
