// The log readers on typed logs of every format (odd lines included), on
// odd bytes (CR LF, NUL, long lines, byte order marks, UTF-16, chunk
// borders), the refusals, and logs written by python-can read back here.
#include "bus/LogReader.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace kt::bus;

namespace
{

// "LINE TIME CHANNEL ID KIND LENGTH DATA": ID in hex with 'x' for 29 bits,
// KIND d (data), r (remote), e (error), f (CAN FD), DATA in hex.
QString describe(const CanFrame &f, const QStringList &channels)
{
    // The kind's numeric value is the index here, so the letters must stand in the order of the
    // FrameKind enumerators; a new kind needs its letter added or the lookup runs past the array.
    static const char kinds[] = {'d', 'r', 'e', 'f'};
    // A remote frame carries no data bytes, so its text ends after the length: a request for 4
    // bytes reads "... 7FF r 4". Two digits per byte, zero-filled, keep 0x05 as "05".
    QString data;
    if (f.kind != FrameKind::Remote)
        for (int k = 0; k < f.length; ++k)
            data += QStringLiteral("%1").arg(f.data[std::size_t(k)], 2, 16, QLatin1Char('0')).toUpper();
    // value() yields an empty name for a channel index outside the list instead of asserting. ID
    // and 'x' go into one arg() call and fill %4 and %5 together. trimmed() removes the space left
    // before an empty DATA field, so expected lines without data need no trailing blank.
    return QStringLiteral("%1 %2 %3 %4%5 %6 %7 %8")
        .arg(f.line)
        .arg(f.timeUs)
        .arg(channels.value(f.channel))
        .arg(QString::number(f.id, 16).toUpper(), f.extended ? QStringLiteral("x") : QString())
        .arg(QLatin1Char(kinds[int(f.kind)]))
        .arg(f.length)
        .arg(data)
        .trimmed();
}

// What a log gave once read to its end, in plain values that QCOMPARE can match against a test
// row.
struct ReadAll {
    QStringList frames;
    QList<qint64> problemLines;
    qint64 malformed = 0;
    LogFormat format = LogFormat::CandumpLog;
};

// Drains the reader first and asks for problems, count and format afterwards, since the malformed
// lines are only known once next() has passed them. The channel names are fetched anew for each
// frame, so a name that first turns up late in the log is found too.
ReadAll readAll(LogReader &reader)
{
    ReadAll r;
    CanFrame f;
    while (reader.next(f))
        r.frames << describe(f, reader.channels());
    for (const LogProblem &p : reader.firstProblems())
        r.problemLines << p.line;
    r.malformed = reader.malformedLines();
    r.format = reader.format();
    return r;
}

// Opens bytes in memory through the device overload of openLog. The data must be set before
// open(), because QBuffer ignores setData() on an open buffer. Ownership of the buffer goes to
// openLog; the caller keeps nothing but the reader, or null with the reason in error.
std::unique_ptr<LogReader> openBytes(const QByteArray &bytes, QString &error)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return openLog(std::move(buffer), QStringLiteral("memory.log"), error);
}

} // namespace

// Qt Test runs each private slot as a test, and a slot named like another plus "_data" supplies
// its rows. Renaming one of a pair without the other leaves the test without data, and QFETCH then
// fails.
class TestLogReaders : public QObject
{
    Q_OBJECT

private slots:
    // Each row names a fixture and what it must give: frames in the form of describe(), starting
    // with their line number in the file, and the numbers of the malformed lines. A line in
    // neither list, such as a header or comment, must be passed over without being counted.
    void typedLogs_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("format");
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<QList<qint64>>("badLines");

        QTest::newRow("candump -l") << "candump_l.log" << int(LogFormat::CandumpLog)
                                    << QStringList{
                                           "3 1502984866421964 can0 9F112CCx d 8 FF725AFF7FFF7FFD",
                                           "4 1502984866422000 can0 123 r 0",
                                           "5 1502984866422100 can1 7FF r 4",
                                           "6 1502984866422200 can0 4 e 8 0004000000000000",
                                           "7 1502984866422300 can0 123 f 11 112233445566778899AABB",
                                           "8 1502984866422400 can0 1 d 2 DEAD",
                                           "9 1502984866422500 can0 456 d 0",
                                           "16 1502984866423100 can0 123 d 1 00",
                                       }
                                    << QList<qint64>{10, 11, 12, 13, 14, 15};
        // Times of 0 stand beside full dates in the same log, so the frames of this format need
        // not come in rising time.
        QTest::newRow("candump screen") << "candump_screen.txt" << int(LogFormat::CandumpScreen)
                                        << QStringList{
                                               "1 0 can0 9F8027Fx d 8 00FCFFFF0000FFFF",
                                               "2 1607120998528012 can0 123 r 2",
                                               "3 1608379485485261 can1 4 e 8 0004000000000000",
                                               "5 0 can0 123 f 12 00112233445566778899AABB",
                                               "6 0 can0 7E0 d 3 010203",
                                           }
                                        << QList<qint64>{7, 8};
        QTest::newRow("ASC hex absolute") << "vector_hex.asc" << int(LogFormat::VectorAsc)
                                          << QStringList{
                                                 "8 17876708 1 6F9 d 8 050C000000000000",
                                                 "9 17900000 2 18EBFF00x d 3 010203",
                                                 "10 17950000 1 123 r 2",
                                                 "11 18000000 1 0 e 0",
                                                 "13 18100000 1 1A3 f 12 000102030405060708090A0B",
                                             }
                                          << QList<qint64>{14, 15};
        // describe() prints hex whatever base the log uses, so an ID written as decimal 291 has to
        // come out as 123.
        QTest::newRow("ASC decimal relative") << "vector_dec_relative.asc" << int(LogFormat::VectorAsc)
                                              << QStringList{
                                                     "5 1000000 1 123 d 2 FF10",
                                                     "6 1500000 2 FFFx d 1 07",
                                                 }
                                              << QList<qint64>{7};
        // 1970-01-01 is day 25569 of this count. 43474 - 25569 = 17905 days give 1546992000 s, and
        // 0.6380317593 of a day adds 55125.944004 s, rounded to the microsecond. Frame times are
        // this start plus the offset of the line.
        const qint64 s11 = 1547047125944004; // 43474.6380317593 days after 1899-12-30
        QTest::newRow("TRC 1.1") << "peak_v11.trc" << int(LogFormat::PeakTrc)
                                 << QStringList{
                                        QStringLiteral("6 %1 1 300 d 8 0000000004000000").arg(s11 + 1059900),
                                        QStringLiteral("7 %1 1 18EFFF00x d 3 010203").arg(s11 + 1100000),
                                        QStringLiteral("8 %1 1 100 r 4").arg(s11 + 1200500),
                                    }
                                 << QList<qint64>{10};
        // Same day as above, and half a day is 43200 s: 1546992000 + 43200 = 1547035200 s. An
        // offset of 17.535 ms adds 17535.
        const qint64 s21 = 1547035200000000; // 43474.5 days
        QTest::newRow("TRC 2.1") << "peak_v21.trc" << int(LogFormat::PeakTrc)
                                 << QStringList{
                                        QStringLiteral("7 %1 1 300 d 8 0001020304050607").arg(s21 + 17535),
                                        QStringLiteral("8 %1 2 18EFFF00x d 2 AABB").arg(s21 + 20000),
                                        QStringLiteral("9 %1 1 123 r 2").arg(s21 + 25250),
                                        QStringLiteral("10 %1 1 456 f 12 000102030405060708090A0B").arg(s21 + 30000),
                                    }
                                 << QList<qint64>{12};
        // No start date is added in this row or the next: the expected times are the bare offsets
        // in microseconds.
        QTest::newRow("TRC 2.0 columns") << "peak_v20_columns.trc" << int(LogFormat::PeakTrc)
                                         << QStringList{"4 1000 1 100 d 3 0A0B0C", "5 2500 1 1FFFFFFFx d 0"}
                                         << QList<qint64>{};
        QTest::newRow("TRC 1.0 without header")
            << "peak_v10.trc" << int(LogFormat::PeakTrc)
            << QStringList{"4 1841000 1 1 d 8 0001020304050607", "5 1842000 1 18EFFF00x d 2 AABB"} << QList<qint64>{};
        QTest::newRow("CSV v1") << "savvy_v1.csv" << int(LogFormat::SavvyCsv)
                                << QStringList{"2 166064000 0 21A d 8 FE3612FE690507AD",
                                               "3 166064100 1 18EFFF00x d 2 0102"}
                                << QList<qint64>{4, 5};
        QTest::newRow("CSV v2 with Dir") << "savvy_v2.csv" << int(LogFormat::SavvyCsv)
                                         << QStringList{"2 1000 0 7DF d 2 010D", "3 2000 1 1FFFFFFFx d 0"}
                                         << QList<qint64>{4};
    }

    void typedLogs()
    {
        // The types named in QFETCH must be exactly those given to addColumn, or the test aborts
        // at run time.
        QFETCH(QString, file);
        QFETCH(int, format);
        QFETCH(QStringList, frames);
        QFETCH(QList<qint64>, badLines);
        QString error;
        auto reader = openLog(QStringLiteral(KT_FIXTURES "/log/") + file, error);
        // QVERIFY2 returns from the slot when the reader is null, which is what allows the
        // dereferences below.
        QVERIFY2(reader, qPrintable(error));
        const ReadAll r = readAll(*reader);
        QCOMPARE(int(r.format), format);
        QCOMPARE(r.frames, frames);
        QCOMPARE(r.problemLines, badLines);
        // The count equals the list's size only while a fixture has at most 20 malformed lines,
        // since no more than that are kept.
        QCOMPARE(r.malformed, qint64(badLines.size()));
        // The loop in readAll ends whenever next() returns false; the empty error and the full
        // byte count show that it ended at the end of the file and not before.
        QVERIFY(reader->error().isEmpty());
        QCOMPARE(reader->bytesRead(), QFileInfo(QStringLiteral(KT_FIXTURES "/log/") + file).size());
    }

    void oddBytes_data()
    {
        // Bytes holding a NUL need an explicit length, as the constructor would otherwise stop at
        // the first one. A literal is also split after \0 when digits follow: "\0" and "23" in one
        // piece would be read as the octal escape \023, a single byte.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<qint64>("malformed");

        // Both lines are 23 bytes long with their line end. Rows put odd bytes before, between or
        // after them, so that b shows whether reading goes on and whether line numbers still
        // count.
        const QByteArray a = "(1.000001) can0 123#01\n";
        const QByteArray b = "(2.000002) can0 124#02\n";
        QTest::newRow("CR LF, last line without end")
            << QByteArray("(1.000001) can0 123#01\r\n(2.000002) can0 124#02")
            << QStringList{"1 1000001 can0 123 d 1 01", "2 2000002 can0 124 d 1 02"} << qint64(0);
        QTest::newRow("UTF-8 byte order mark")
            << QByteArray("\xEF\xBB\xBF") + a + b
            << QStringList{"1 1000001 can0 123 d 1 01", "2 2000002 can0 124 d 1 02"} << qint64(0);
        // A NUL breaks the frame of line 2; NUL bytes a power loss left at
        // the end are no line to count.
        QTest::newRow("NUL bytes in a line and at the end")
            << a +
                   QByteArray("(1.5) can0 1\0"
                              "23#00\n",
                              19) +
                   b + QByteArray(300, '\0')
            << QStringList{"1 1000001 can0 123 d 1 01", "3 2000002 can0 124 d 1 02"} << qint64(1);
        QTest::newRow("a line of 200000 bytes")
            << a + "(1.5) can0 123#" + QByteArray(200000, 'A') + "\n" + b
            << QStringList{"1 1000001 can0 123 d 1 01", "3 2000002 can0 124 d 1 02"} << qint64(1);
        // For ASCII text a little-endian UTF-16 unit is the character followed by a zero byte, so
        // the 46 bytes of a + b become 92, and 94 with the mark.
        QByteArray utf16;
        utf16.append("\xFF\xFE");
        for (const char c : a + b)
            utf16.append(c).append('\0');
        QTest::newRow("UTF-16 little endian")
            << utf16 << QStringList{"1 1000001 can0 123 d 1 01", "2 2000002 can0 124 d 1 02"} << qint64(0);
        // 60000 lines of 23 bytes: borders of the 1 MiB reading chunks fall
        // inside lines.
        QByteArray many;
        for (int i = 0; i < 60000; ++i)
            many += a;
        many += b;
        // A start time past 9999-12-31 is no date: the offsets stand alone.
        QTest::newRow("TRC start time beyond the last day")
            << QByteArray(";$FILEVERSION=2.1\n;$STARTTIME=380292024.5\n"
                          "     1        17.535 DT 1      0300 Rx -  1    AA\n")
            << QStringList{"3 17535 1 300 d 1 AA"} << qint64(0);
        // Relative times add up; a gap that would carry the sum past the
        // largest time a line can hold is refused, the later lines still read.
        QTest::newRow("ASC relative times past the last second")
            << QByteArray("date Tue Dec 15 04:00:58 pm 2026\nbase hex  timestamps relative\n"
                          "   999999999999.999999 1  6F9             Rx   d 1 05\n"
                          "   0.000001 1  6FA             Rx   d 1 06\n"
                          "   0.000000 1  6FB             Rx   d 1 07\n")
            << QStringList{"3 999999999999999999 1 6F9 d 1 05", "5 999999999999999999 1 6FB d 1 07"} << qint64(1);
        // Listing 60001 frames would be unwieldy, so the row names the last one alone; oddBytes()
        // knows the row by the leading "60001 ".
        QTest::newRow("chunk borders") << many << QStringList{"60001 2000002 can0 124 d 1 02"} << qint64(0);
    }

    void oddBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, frames);
        QFETCH(qint64, malformed);
        QString error;
        auto reader = openBytes(bytes, error);
        QVERIFY2(reader, qPrintable(error));
        ReadAll r = readAll(*reader);
        if (frames.size() == 1 && frames.front().startsWith(QLatin1String("60001 "))) { // only the last frame is listed
            QCOMPARE(r.frames.size(), 60001);
            // All these lines are copies of a and differ only in their line number, so the
            // comparison leaves that out.
            for (const QString &line : std::as_const(r.frames).mid(0, 60000))
                QVERIFY(line.endsWith(QLatin1String(" 1000001 can0 123 d 1 01")));
            // Index 60000 is the 60001st frame, which leaves one entry to compare with the row
            // below.
            r.frames = r.frames.mid(60000);
        }
        QCOMPARE(r.frames, frames);
        QCOMPARE(r.malformed, malformed);
        // Bytes are counted as they lie in the source: byte order mark, trailing NULs and both
        // halves of each UTF-16 unit included.
        QCOMPARE(reader->bytesRead(), qint64(bytes.size()));
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << QByteArray() << "the file is empty";
        QTest::newRow("blank lines only") << QByteArray("\n  \r\n\n") << "the file is empty";
        // The length of 21 keeps the zero bytes in the array; without it only "LOGG" would be
        // tested, which is text.
        QTest::newRow("binary") << QByteArray("LOGG\0\0\0\x90\x01\x02\x03\0\0\0\0\x05\x06\x07\x08\0\0", 21)
                                << "it is a binary file, not a CAN log in text form";
        QTest::newRow("other text") << QByteArray("hello,world\n1,2\n")
                                    << "it is in no known CAN log format (candump, Vector ASC, PEAK TRC, SavvyCAN CSV)";
    }

    void refused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        // A real file is used because the message names the path. The folder and its contents go
        // when dir leaves scope.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bus.log"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Closing flushes the bytes to disk; openLog opens the path on its own and could otherwise
        // see an empty file.
        f.close();
        QString error;
        QVERIFY(!openLog(path, error));
        QCOMPARE(error, QStringLiteral("Cannot read the CAN log %1: %2").arg(path, reason));
    }

    // Refusals that depend on the path itself and not on any content, with the same message frame
    // as in refused().
    void refusedPaths()
    {
        QTemporaryDir dir;
        QString error;
        QVERIFY(!openLog(dir.filePath(QStringLiteral("none.log")), error));
        QCOMPARE(error, QStringLiteral("Cannot read the CAN log %1: there is no such file")
                            .arg(dir.filePath(QStringLiteral("none.log"))));
        QVERIFY(!openLog(dir.path(), error));
        QCOMPARE(error, QStringLiteral("Cannot read the CAN log %1: it is a folder").arg(dir.path()));
    }

    // Only the first 20 malformed lines are kept; all are counted.
    void manyMalformed()
    {
        QByteArray bytes = "(1.0) can0 123#01\n";
        for (int i = 0; i < 50; ++i)
            bytes += "(1.0) can0 123#0\n";
        QString error;
        auto reader = openBytes(bytes, error);
        QVERIFY(reader);
        const ReadAll r = readAll(*reader);
        QCOMPARE(r.frames, QStringList{"1 1000000 can0 123 d 1 01"});
        QCOMPARE(r.malformed, qint64(50));
        QCOMPARE(reader->firstProblems().size(), std::size_t(20));
        QCOMPARE(reader->firstProblems().front().line, qint64(2));
        QCOMPARE(problemText(QStringLiteral("bus.log"), reader->firstProblems().front()),
                 QStringLiteral("bus.log:2: an odd number of hex digits in the data"));
        QCOMPARE(reader->firstProblems().back().line, qint64(21));
    }

    // python-can writes the same frames as candump log, ASC and TRC; its own
    // readers say what the files hold, and ours must read the same.
    void pythonWrittenLogs_data()
    {
        // The kind serves both as the argument of the script and as the ending of the file it
        // writes.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("format");
        QTest::newRow("candump log") << "log" << int(LogFormat::CandumpLog);
        QTest::newRow("ASC") << "asc" << int(LogFormat::VectorAsc);
        QTest::newRow("TRC") << "trc" << int(LogFormat::PeakTrc);
    }

    void pythonWrittenLogs()
    {
        QFETCH(QString, kind);
        QFETCH(int, format);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("written.") + kind);
        QProcess py;
        py.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(KT_SOURCE_DIR "/tests/bus/pycan_logs.py"), QStringLiteral("write"), kind, path});
        // False also when python3 cannot be started, not only after 60 seconds, so a machine
        // without it fails here.
        QVERIFY(py.waitForFinished(60000));
        QVERIFY2(py.exitCode() == 0, py.readAllStandardError().constData());
        // The script prints one line per frame in the form of describe() without the line number.
        const QStringList expected =
            QString::fromUtf8(py.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Guards against a script that succeeds but writes next to nothing, where an empty list
        // would match an empty log.
        QVERIFY(expected.size() >= 5);

        QString error;
        auto reader = openLog(path, error);
        QVERIFY2(reader, qPrintable(error));
        QCOMPARE(int(reader->format()), format);
        QStringList got;
        CanFrame f;
        // A negative value means that no frame has been seen yet.
        qint64 first = -1;
        while (reader->next(f)) {
            // python-can's TRC reader leaves the start time out: compare
            // times from the first frame on.
            if (first < 0)
                first = f.timeUs;
            // The first frame becomes 0 and a frame 500 microseconds later 500. The other kinds
            // are compared with their full times.
            if (kind == QLatin1String("trc"))
                f.timeUs -= first;
            if (f.kind == FrameKind::Error)
                f.id = 0; // python-can keeps no identifier of an error frame
            f.line = 0;
            // Section 1 onwards drops the line number, which the script does not report: "0
            // 1000000 can0 123 d 1 01" becomes "1000000 can0 123 d 1 01".
            got << describe(f, reader->channels()).section(QLatin1Char(' '), 1);
        }
        // Checked apart from the frames, since lines wrongly counted as malformed would not show
        // in the list.
        QCOMPARE(reader->malformedLines(), qint64(0));
        QCOMPARE(got, expected);
    }
};

// Provides a QCoreApplication without needing a display. The .moc include after it is required
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestLogReaders)
#include "test_log_readers.moc"
