// kt40318-cli check on ParGen.xml and DALI_Access.xml, run as the built
// program: the line printed for each file and the exit code.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// exitCode stays -1 when the program did not start, crashed or ran out of time. No row expects -1,
// so such a run fails the test.
struct Run {
    int exitCode = -1;
    QString out;
};

Run runCheck(const QString &home, const QString &project)
{
    QProcess p;
    // The arguments go as a list without a shell, so a path with blanks remains one argument.
    p.start(QStringLiteral(KT_BIN_DIR "/kt40318-cli"), {QStringLiteral("check"), QStringLiteral("--home"), home, project});
    Run r;
    // waitForFinished() also returns false when the program cannot be started. The limit is 30
    // seconds.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    // Only standard output is collected; text on standard error is not part of the comparison.
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    return r;
}

// The folder must exist already, since QFile does not create it. A write that takes fewer bytes
// than given counts as a failure.
bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestCliCheckParams : public QObject {
    Q_OBJECT
private slots:
    void check_data()
    {
        QTest::addColumn<QByteArray>("parGen");  // null: no file
        QTest::addColumn<QByteArray>("dali");    // null: no file
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("lines");  // lines expected in the output
        QTest::addColumn<QStringList>("absent"); // texts that must not appear
        const QByteArray goodDali = "<DALI_Access><DALI_ID_DEVICE_0>1</DALI_ID_DEVICE_0></DALI_Access>";
        QTest::newRow("both valid") << QByteArray("<Par_Gen/>") << goodDali << 0
                                    << QStringList{"ParGen.xml: OK", "DALI_Access.xml: OK"} << QStringList{};
        // Mask and port are both wrong, but only the first error of a file is printed, so "Console
        // Port" must not appear. The valid DALI file still gets its own line, and one bad file is
        // enough for exit code 1.
        QTest::newRow("mask refused")
            << QByteArray("<Par_Gen><MTCPs_SUB2>256</MTCPs_SUB2><DALI_CONSOLE_PORT>10000</DALI_CONSOLE_PORT></Par_Gen>")
            << goodDali << 1
            << QStringList{"ParGen.xml: Error Ethernet!! SUBNET Mask 2 must be between 0 and 255", "DALI_Access.xml: OK"}
            << QStringList{"Console Port"};
        // A file that does not exist gets no line, neither OK nor error.
        QTest::newRow("port refused")
            << QByteArray("<Par_Gen><DALI_CONSOLE_PORT>10000</DALI_CONSOLE_PORT></Par_Gen>") << QByteArray() << 1
            << QStringList{"ParGen.xml: Error DALI!! DALI Console Port must be between 0 and 65535 and different from 10000"}
            << QStringList{"DALI_Access.xml"};
        // DALI_ID_DEVICE_0 is not closed. The expected text stops after "The file " because
        // matching is by the start of the line, which leaves path and parser wording open.
        QTest::newRow("DALI file not well-formed")
            << QByteArray() << QByteArray("<DALI_Access><DALI_ID_DEVICE_0>1</DALI_Access>") << 1
            << QStringList{"DALI_Access.xml: The file "} << QStringList{"ParGen.xml"};
        // A folder with no project file at all is said to be one, exit 1.
        QTest::newRow("no files") << QByteArray() << QByteArray() << 1 << QStringList{}
                                  << QStringList{"ParGen.xml", "DALI_Access.xml"};
    }
    void check()
    {
        QFETCH(QByteArray, parGen);
        QFETCH(QByteArray, dali);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, absent);
        // The folder and all in it are removed when the row ends, so rows do not share files.
        QTemporaryDir home;
        const QString project = home.filePath(QStringLiteral("PROJECTS/Site"));
        QVERIFY(QDir().mkpath(project));
        // Null and empty differ here: a null array creates no file, an empty one would create a
        // file of zero bytes.
        if (!parGen.isNull())
            QVERIFY(write(project + QStringLiteral("/ParGen.xml"), parGen));
        if (!dali.isNull())
            QVERIFY(write(project + QStringLiteral("/DALI_Access.xml"), dali));
        const Run r = runCheck(home.path(), project);
        QTEST(r.exitCode, "exitCode");
        const QStringList out = r.out.split(u'\n');
        for (const QString &line : lines) {
            // An expected text must stand at the start of an output line, but the line may go on
            // after it.
            const bool found = std::any_of(out.begin(), out.end(), [&](const QString &l) { return l.startsWith(line); });
            QVERIFY2(found, qPrintable(line + QStringLiteral(" not in: ") + r.out));
        }
        // Unlike the expected lines, these texts are searched for anywhere in the output.
        for (const QString &text : absent)
            QVERIFY2(!r.out.contains(text), qPrintable(r.out));
    }
};

QTEST_GUILESS_MAIN(TestCliCheckParams)
#include "test_cli_check_params.moc"
