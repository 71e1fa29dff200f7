// The commissioning report: what the PDF (read back with pdftotext) and the
// HTML say about a project, the checksum and SHA-256 values against the bank
// files written by `kt40318-cli compile`, page numbers and repeated table
// headers, no heading alone at a page foot, a project that does not compile,
// and an unreadable project file.
#include "common/TestEnv.h"
#include "report/ReportFixtures.h"
#include "report/draw/ReportDocument.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using kt::test::TestEnv;

namespace
{

// Returns standard output only. On a timeout, or when the program cannot be started, the result is
// "<timeout>" and `exitCode` is left as the caller set it, so a caller should preset it to a
// failing value.
QString run(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return QStringLiteral("<timeout>");
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Page 0 means the whole document; otherwise -f and -l both get the same number, which limits the
// output to that page. The final "-" sends the text to standard output, where run() picks it up.
// If the tool is missing, the returned notice shows up in the message of a failing check.
QString pdfText(const QString &pdf, int page = 0)
{
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (exe.isEmpty())
        return QStringLiteral("<pdftotext (poppler-utils) is not installed>");
    QStringList args;
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    return run(exe, args << pdf << QStringLiteral("-"));
}

// The blanks and line breaks in text taken from a PDF depend on the layout, so they are all
// removed before searching. Expected strings must then be written without blanks too: "Program
// version 1.000" is looked for as "Programversion1.000".
QString squeezed(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s+")));
}

// SHA-256 of the bank files `kt40318-cli compile` writes for a copy of the
// project, so the report's values are checked against files made by another
// road.
QStringList bankHashesOfCopy(const QString &projectDir, const QString &scratch)
{
    const QString copy = scratch + QStringLiteral("/copy");
    // The copy gets an empty bin folder, and only the top-level files are copied below, so bank
    // files found there later come from the tool's own run.
    QDir().mkpath(copy + QStringLiteral("/bin"));
    for (const QString &f : QDir(projectDir).entryList(QDir::Files))
        QFile::copy(projectDir + u'/' + f, copy + u'/' + f);
    // Stays -1 if the tool does not finish, which counts as a failed compile below.
    int rc = -1;
    run(QStringLiteral(KT_BIN_DIR "/kt40318-cli"), {QStringLiteral("compile"), copy}, &rc);
    QStringList out;
    // The list gets one entry per bank even on failure. A placeholder such as "<no bank1.bin>"
    // takes the place of the hash, so the callers can index 0 and 1 without checking the size.
    for (const char *bank : {"bank1.bin", "bank2.bin"}) {
        QFile f(copy + QStringLiteral("/bin/") + QString::fromLatin1(bank));
        out << (rc == 0 && f.open(QIODevice::ReadOnly)
                    ? QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex())
                    : QStringLiteral("<no %1>").arg(QString::fromLatin1(bank)));
    }
    return out;
}

// A receive file of `n` enabled 11-bit rules, ids 0x100 and up.
QByteArray receiveRules(int n)
{
    QByteArray rows;
    for (int i = 0; i < n; ++i)
        rows += "<row Enable=\"Y\" COBID=\"" + QByteArray::number(0x100 + i) +
                "\" CAN_Type=\"2.0A (11 bits)\" Dim=\"1\" TimeOut=\"0\" Byte1=\"" + QByteArray::number(i % 132) +
                "\"/>";
    return "<Receive_Frames>" + rows + "</Receive_Frames>";
}

// Called after openProject, so that the three paths lead into the project under test. A failing
// QVERIFY leaves only this helper: the test is marked as failed, but its next lines still run.
void writeSite()
{
    QVERIFY(TestEnv::writeFile(CAN_Rec_Frames_File, kt::test::siteRecFrames()));
    QVERIFY(TestEnv::writeFile(CAN_Send_Frames_File, kt::test::siteSendFrames()));
    QVERIFY(TestEnv::writeFile(DALI_Access_File, kt::test::siteDaliAccess()));
}

} // namespace

class TestReportDocument : public QObject
{
    Q_OBJECT
private slots:
    void pdfAndHtmlSayWhatTheProjectHolds()
    {
        TestEnv env;
        const QString dir = env.openProject(QStringLiteral("Site & Co"));
        writeSite();
        kt::ReportContent content;
        QCOMPARE(kt::buildReportContent(dir, Project_Name, content), QString());
        const QString pdf = env.home.filePath(QStringLiteral("report.pdf"));
        const QString html = env.home.filePath(QStringLiteral("report.html"));
        QCOMPARE(kt::saveReport(pdf, content), QString());
        QCOMPARE(kt::saveReport(html, content), QString());
        // The report compiles in memory: no bank file lands in the project.
        QVERIFY(QDir(dir + QStringLiteral("/bin")).isEmpty());

        // The hashes come from compiling a copy in the home folder, so the project's own bin
        // folder stays as the report left it.
        const QStringList sha = bankHashesOfCopy(dir, env.home.path());
        // A SHA-256 value has 64 hex digits, while a placeholder from bankHashesOfCopy is shorter.
        // A failed compile is therefore caught here and not by a confusing text mismatch further
        // down.
        QCOMPARE(sha.at(0).size(), 64);
        // No ParGen.xml: the block of defaults sums to 4827, plus the record
        // count 3 (two enabled receive rules, one transmit rule).
        const QString checksum = QStringLiteral("4830(0x000012DE)");

        // `text` is kept for the failure message, where it is readable; `flat` is the one
        // searched.
        const QString text = pdfText(pdf);
        const QString flat = squeezed(text);
        // 0x181 and 385 are the same number, so the report must show the identifier in both hex
        // and decimal. The site name and "Temp<A&B>" show that markup characters reach the PDF
        // unescaped.
        for (const QString &expected :
             {QStringLiteral("Commissioningreport"), QStringLiteral("KT40318"), QStringLiteral("Site&Co"),
              QStringLiteral("Programversion1.000"), QStringLiteral("0x181"), QStringLiteral("385"),
              QStringLiteral("0x18FF0001"), QStringLiteral("0x201"), QStringLiteral("Temp<A&B>"),
              QStringLiteral("192.168.2.205"), QStringLiteral("125K"), checksum, sha.at(0), sha.at(1),
              QStringLiteral("Disabledrules(notlisted):1"), QStringLiteral("Noproblems"),
              QStringLiteral("Positionsstored:3"), QStringLiteral("Page1of")})
            QVERIFY2(flat.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + text));
        // The disabled rule is counted, not listed.
        QVERIFY(!flat.contains(QStringLiteral("0x182")));

        // Here the blanks are kept and the special characters must appear escaped, since the same
        // names are now part of HTML text.
        const QString page = QString::fromUtf8(TestEnv::readFile(html));
        for (const QString &expected : {QStringLiteral("Site &amp; Co"), QStringLiteral("Temp &lt;A&amp;B&gt;"),
                                        QStringLiteral("0x18FF0001"), QStringLiteral("<svg"), sha.at(0), sha.at(1),
                                        QStringLiteral("4830 (0x000012DE)"), QStringLiteral("No problems")})
            QVERIFY2(page.contains(expected), qPrintable(expected));
        // One file: nothing it needs lives elsewhere.
        QVERIFY(!page.contains(QStringLiteral("<A&B>")));
        // An src attribute would make the page load something from outside; the map is expected
        // inline as an svg element instead.
        QVERIFY(!page.contains(QStringLiteral("src=\"")));
        // An XML declaration may stand only at the start of a document, so the inline SVG must
        // come without one.
        QVERIFY(!page.contains(QStringLiteral("<?xml")));
    }

    void longTablesRepeatTheirHeaderOnEveryPage()
    {
        TestEnv env;
        const QString dir = env.openProject();
        QVERIFY(TestEnv::writeFile(CAN_Rec_Frames_File, receiveRules(160)));
        kt::ReportContent content;
        QCOMPARE(kt::buildReportContent(dir, Project_Name, content), QString());
        const QString pdf = env.home.filePath(QStringLiteral("long.pdf"));
        QCOMPARE(kt::saveReport(pdf, content), QString());

        const QString all = pdfText(pdf);
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page 1 of (\\d+)")).match(all);
        QVERIFY2(m.hasMatch(), qPrintable(all.left(2000)));
        const int pages = m.captured(1).toInt();
        QVERIFY(pages >= 4);
        QVERIFY(all.contains(QStringLiteral("Page %1 of %1").arg(pages)));
        // The receive table runs over pages 2 and 3 at least: each of its
        // pages shows the header again.
        int pagesWithHeader = 0;
        for (int p = 1; p <= pages; ++p)
            pagesWithHeader += pdfText(pdf, p).contains(QStringLiteral("CobID (hex)"));
        QVERIFY2(pagesWithHeader >= 3, qPrintable(QString::number(pagesWithHeader)));
        // The last rule is there.
        QVERIFY(all.contains(QStringLiteral("0x19F")));
    }

    void projectThatDoesNotCompileSaysWhy()
    {
        TestEnv env;
        const QString dir = env.openProject();
        QByteArray rows;
        // 513 rules are one more than a table of 512 holds. They have no Enable attribute and
        // still count as enabled.
        for (int i = 0; i < 513; ++i)
            rows += "<row COBID=\"" + QByteArray::number(i) + "\" Dim=\"1\" TimeOut=\"0\"/>";
        QVERIFY(TestEnv::writeFile(CAN_Rec_Frames_File, "<Receive_Frames>" + rows + "</Receive_Frames>"));
        // The same 513 rows go into the transmit file behind one extra row, which makes 513 + 1 +
        // 513 = 1027 rules in the message below. The extra row's 4000 is past 2047 and yields the
        // row 1 problem.
        QVERIFY(TestEnv::writeFile(CAN_Send_Frames_File,
                                   "<Transmit_Frames><row COBID=\"4000\" Dim=\"1\"/>" + rows + "</Transmit_Frames>"));
        kt::ReportContent content;
        // A project that does not compile is no error for collecting the content: the call
        // succeeds and the failure is recorded in content.compile, so a report can still be
        // written.
        QCOMPARE(kt::buildReportContent(dir, Project_Name, content), QString());
        QVERIFY(!content.compile.ok);
        const QString html = env.home.filePath(QStringLiteral("r.html"));
        QCOMPARE(kt::saveReport(html, content), QString());
        const QString page = QString::fromUtf8(TestEnv::readFile(html));
        QVERIFY(page.contains(QStringLiteral("The project does not compile: The project has 1027 enabled CAN rules")));
        // Without a successful compile there are no bank contents to hash.
        QVERIFY(!page.contains(QStringLiteral("SHA-256")));
        // The problems of the files are listed instead of "No problems".
        QVERIFY(page.contains(
            QStringLiteral("CAN_Send_Frames.xml: row 1, CobID: Error row 1!! CobID must be between 0 and 2047")));
        QVERIFY(!page.contains(QStringLiteral("No problems")));
    }

    void unreadableProjectFileWritesNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("ParGen.xml") << "ParGen.xml";
        QTest::newRow("DALI_Access.xml") << "DALI_Access.xml";
        QTest::newRow("CAN_Rec_Frames.xml") << "CAN_Rec_Frames.xml";
        QTest::newRow("CAN_Send_Frames.xml") << "CAN_Send_Frames.xml";
    }
    // All files start out valid and then one is overwritten with XML whose inner element is not
    // closed. The error must name that file, which shows the failure is pinned on the right one.
    void unreadableProjectFileWritesNothing()
    {
        QFETCH(QString, file);
        TestEnv env;
        const QString dir = env.openProject();
        writeSite();
        QVERIFY(TestEnv::writeFile(dir + u'/' + file, "<Root><a></Root>"));
        kt::ReportContent content;
        const QString err = kt::buildReportContent(dir, Project_Name, content);
        QVERIFY2(err.contains(file), qPrintable(err));
    }

    // However many rules push the sections down, no page ends with a
    // heading: its content starts on the same page.
    void noHeadingAloneAtThePageFoot_data()
    {
        QTest::addColumn<int>("rules");
        // 15, 18 and 57 rules put the map's and the transmit rules' headings
        // at a page foot when headings are not kept with their content.
        for (int n : {0, 15, 18, 30, 57, 90})
            QTest::addRow("%d receive rules", n) << n;
    }
    void noHeadingAloneAtThePageFoot()
    {
        QFETCH(int, rules);
        TestEnv env;
        const QString dir = env.openProject();
        QVERIFY(TestEnv::writeFile(CAN_Rec_Frames_File, receiveRules(rules)));
        kt::ReportContent content;
        QCOMPARE(kt::buildReportContent(dir, Project_Name, content), QString());
        const QString pdf = env.home.filePath(QStringLiteral("r.pdf"));
        QCOMPARE(kt::saveReport(pdf, content), QString());
        // The headings, as the page text shows them.
        QStringList headings;
        const QRegularExpression h(QStringLiteral("<h[1-6][^>]*>(.*?)</h[1-6]>"));
        for (const auto &m : h.globalMatch(kt::reportHtml(content, QString())))
            headings << squeezed(m.captured(1));
        QVERIFY(headings.size() >= 5);
        const QRegularExpressionMatch pages =
            QRegularExpression(QStringLiteral("Page 1 of (\\d+)")).match(pdfText(pdf));
        QVERIFY(pages.hasMatch());
        for (int p = 1; p <= pages.captured(1).toInt(); ++p) {
            QStringList lines;
            for (const QString &line : pdfText(pdf, p).split(u'\n'))
                if (!squeezed(line).isEmpty() && !line.contains(QStringLiteral("Page %1 of").arg(p)))
                    lines << squeezed(line);
            QVERIFY(!lines.isEmpty());
            QVERIFY2(!headings.contains(lines.last()),
                     qPrintable(QStringLiteral("page %1 ends with the heading %2").arg(p).arg(lines.last())));
        }
    }

    void nameDecidesTheKind()
    {
        TestEnv env;
        const QString dir = env.openProject();
        kt::ReportContent content;
        QCOMPARE(kt::buildReportContent(dir, Project_Name, content), QString());
        const QString path = env.home.filePath(QStringLiteral("report.txt"));
        QVERIFY(!kt::saveReport(path, content).isEmpty());
        QVERIFY(!QFileInfo::exists(path));
        // Nothing can be read under this name yet, so the bytes checked after saving must come
        // from that save.
        QVERIFY(TestEnv::readFile(env.home.filePath(QStringLiteral("x.PDF"))).isEmpty());
        QCOMPARE(kt::saveReport(env.home.filePath(QStringLiteral("x.PDF")), content), QString());
        // A PDF file starts with these characters, which shows that the upper-case ending chose
        // the PDF writer.
        QVERIFY(TestEnv::readFile(env.home.filePath(QStringLiteral("x.PDF"))).startsWith("%PDF"));
    }
};

QTEST_MAIN(TestReportDocument)
#include "test_report_document.moc"
