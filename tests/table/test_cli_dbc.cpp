// kt40318-cli dbc list: one line per message of a CAN database.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace
{

const QString kDir = QStringLiteral(KT_FIXTURES "/dbc/");

// The -1 remains when the program doesn't start or runs into the time limit, and so differs from
// each exit code expected below.
struct Run {
    int exitCode = -1;
    QString out, err;
};

Run runCli(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(KT_BIN_DIR "/kt40318-cli"), args);
    Run r;
    // Leaving early destroys the QProcess, which kills a program that is still running.
    if (!p.waitForFinished(30000))
        return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace

// Checks the printed listing down to its blanks, since the columns are padded to the widest entry
// and one long name moves all that follows it.
class TestCliDbc : public QObject
{
    Q_OBJECT
private slots:
    void listsMessages()
    {
        const Run r = runCli({"dbc", "list", kDir + "crlf.dbc"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QString());
        // identifier (10 wide), name (14), length (2), transmitter (7), signals (3)
        QCOMPARE(r.out, QStringLiteral("0x123       SceneRecall      2  Gateway    2\n"
                                       "0x18FF0100  ExtendedRecall   8  Dimmer     1\n"));
    }

    void listsWhatCannotBeImported()
    {
        // A message that can't be imported is no error for the listing: it gets a remark at the
        // end of its line, and the exit code stays 0.
        const Run r = runCli({"dbc", "list", kDir + "limits.dbc"});
        QCOMPARE(r.exitCode, 0);
        // Empty parts are kept, so the last "" proves that the output ends with exactly one line
        // break.
        QCOMPARE(
            r.out.split(u'\n'),
            (QStringList{
                "0x64        EmptyFrame        0  Gateway    0  cannot be imported: length 0; a CAN frame "
                "carries 1 to 8 data bytes",
                "0xC8        FdFrame          64  Gateway    1  cannot be imported: length 64 is above 8 (a CAN FD "
                "frame)",
                "0x800       TooWideStandard   8  Gateway    0  cannot be imported: identifier beyond 11 bits "
                "(0x7FF) without the extended flag",
                "0x5FFFFFFF  TooWideExtended   8  Gateway    0  cannot be imported: extended identifier beyond "
                "29 bits (0x1FFFFFFF)",
                "0x7FF       LastStandard      8  Gateway    0",
                "0x1FFFFFFF  LastExtended      1  Gateway    0",
                "",
            }));
    }

    void countsSignalsOfTheFullFixture()
    {
        const Run r = runCli({"dbc", "list", kDir + "vehicle.dbc"});
        QCOMPARE(r.exitCode, 0);
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines.at(2).startsWith("0x400       MuxedDiagnostics "));
        QVERIFY(lines.at(2).endsWith("  8  Dimmer     4"));
        // The listing shows the name in full; only planning an import cuts it to the length of the
        // mnemonic.
        QVERIFY(lines.at(3).contains(" PanelButtonsWithAVeryLongMessageNameForTheMnemonicColumn   2  Panel      1"));
    }

    void refusals()
    {
        QTemporaryDir dir;
        const QString bad = dir.filePath("bad.dbc");
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("VERSION \"\"\r\n\r\nBO_ 100 Lamp: 8\r\n");
        // Closing flushes the text to disk; before that the program might read an empty file.
        f.close();
        Run r = runCli({"dbc", "list", bad});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, QString());
        QCOMPARE(r.err, bad + ": line 3: malformed BO_ line: expected the transmitting node after the length\n");

        r = runCli({"dbc", "list", dir.filePath("none.dbc")});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, dir.filePath("none.dbc") + ": cannot be read (no such file)\n");

        // A missing file name or an unknown subcommand gives 2, while a file that can't be read or
        // parsed gives 1. The last call names a good file, so only the word "show" can be the
        // cause.
        r = runCli({"dbc", "list"});
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.err, QStringLiteral("usage: kt40318-cli dbc list FILE.dbc\n"));
        r = runCli({"dbc", "show", kDir + "crlf.dbc"});
        QCOMPARE(r.exitCode, 2);
    }
};

QTEST_GUILESS_MAIN(TestCliDbc)
#include "test_cli_dbc.moc"
