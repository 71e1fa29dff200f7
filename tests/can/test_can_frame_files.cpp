// CAN_Rec_Frames.xml and CAN_Send_Frames.xml: loading with defaults,
// validation, exact file bytes, the plain reading for the compiler and the
// command-line check.

#include "can/CanFrameFiles.h"
#include "common/TestEnv.h"

#include <QDir>
#include <QtTest>

using namespace kt;

namespace
{

using Rows = std::vector<QStringList>;

// A receive rule from its 14 cells.
QStringList rec(const QString &enable, const QString &cob, const QString &type, const QString &dim,
                const QString &timeout, const QStringList &bytes = {}, const QString &mnemonic = {})
{
    // Cells stand in grid column order without the row number column, so the cell for column c has
    // index c - 1, as in rows[0].at(Rec_COBID - 1). Five leading cells, eight bytes and the
    // mnemonic make 14.
    QStringList r{enable, cob, type, dim, timeout};
    // The eight byte cells are filled whatever the caller passes: a short list is padded with
    // empty cells and entries after the eighth are dropped. Without the padding the mnemonic would
    // slide into a byte column.
    for (int k = 0; k < 8; ++k)
        r << (k < bytes.size() ? bytes.at(k) : QString());
    r << mnemonic;
    return r;
}

// A transmit rule from its 17 cells.
QStringList snd(const QString &enable, const QString &cob, const QString &type, const QString &dim,
                const QString &onChange, const QString &onCmd, const QString &onTimer, const QString &time,
                const QStringList &bytes = {}, const QString &mnemonic = {})
{
    // Same layout idea as rec(), but with eight leading cells, because three event flags and a
    // time take the place of the timeout: 8 + 8 + 1 = 17.
    QStringList r{enable, cob, type, dim, onChange, onCmd, onTimer, time};
    for (int k = 0; k < 8; ++k)
        r << (k < bytes.size() ? bytes.at(k) : QString());
    r << mnemonic;
    return r;
}

// Exact type texts as they stand in the files. The checks pick the COB-ID range by them, and the
// byte comparisons expect them letter for letter.
const QString A11 = QStringLiteral("2.0A (11 bits)");
const QString B29 = QStringLiteral("2.0B (29 bits)");
const QString Y = QStringLiteral("Y");
const QString N = QStringLiteral("N");

// Returns the full path, or an empty string when the write fails; callers don't test for that, so
// a failed write shows up in their later comparisons. A second file in the same test needs its own
// name, since the default would reuse f.xml.
QString writeTemp(test::TestEnv &env, const QByteArray &bytes, const QString &name = QStringLiteral("f.xml"))
{
    const QString path = env.home.filePath(name);
    if (!test::TestEnv::writeFile(path, bytes))
        return {};
    return path;
}

// Rule i carries COB-ID i, counted from 1, so a test can tell from the COB-ID alone which rule
// ended up in which row. A count of 2 gives rules with COBID 1 and 2 inside the given root.
QByteArray manyRows(const char *root, int count)
{
    QByteArray b = QByteArray("<") + root + ">";
    for (int i = 0; i < count; ++i)
        b += "<row COBID=\"" + QByteArray::number(i + 1) + "\"/>";
    return b + "</" + root + ">";
}

} // namespace

class TestCanFrameFiles : public QObject
{
    Q_OBJECT
private slots:
    void recDefaults_data();
    void recDefaults();
    void sendDefaults_data();
    void sendDefaults();
    void containerAndRows();
    void moreRulesThanRows_data();
    void moreRulesThanRows();
    void malformedFile();
    void missingFile();
    void gridLoad();
    void rowsInUse_data();
    void rowsInUse();
    void recCheck_data();
    void recCheck();
    void sendCheck_data();
    void sendCheck();
    void recBytes();
    void sendBytes();
    void emptyTableBytes();
    void roundTrip();
    void saveFailure();
    void plainReading();
    void cliCheck_data();
    void cliCheck();
    void compileCheck_data();
    void compileCheck();
};

void TestCanFrameFiles::recDefaults_data()
{
    // Column names and types have to agree with the QFETCH lines in recDefaults(); a mismatch is
    // only noticed when the test runs.
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QStringList>("cells");
    // Only two cells get a default when their attribute is absent: Enable becomes Y and TimeOut
    // becomes 0. The others stay empty.
    QTest::newRow("no attributes") << QByteArray("<row/>") << rec(Y, {}, {}, {}, QStringLiteral("0"));
    // Entities are decoded and the blanks around the mnemonic survive, so the reader must not
    // trim. Byte1 is absent and stays empty although Byte2 is given.
    QTest::newRow("some attributes") << QByteArray(
                                            "<row COBID=\"$181\" Dim=\"2\" Byte2=\"None\" Mnemonic=\" a&amp;b \"/>")
                                     << rec(Y, QStringLiteral("$181"), {}, QStringLiteral("2"), QStringLiteral("0"),
                                            {{}, QStringLiteral("None")}, QStringLiteral(" a&b "));
    // Defaults depend on the attribute being absent, not on its value being empty: here Enable and
    // TimeOut are present and keep their empty text.
    QTest::newRow("empty values are kept") << QByteArray("<row Enable=\"\" TimeOut=\"\"/>") << rec({}, {}, {}, {}, {});
    QTest::newRow("all fourteen")
        << QByteArray("<row Enable=\"N\" COBID=\"0x7FF\" CAN_Type=\"2.0A (11 bits)\" Dim=\"8\" TimeOut=\"100\" "
                      "Byte1=\"1\" Byte2=\"2\" Byte3=\"3\" Byte4=\"4\" Byte5=\"5\" Byte6=\"6\" Byte7=\"7\" "
                      "Byte8=\"131\" Mnemonic=\"m\"/>")
        << rec(N, QStringLiteral("0x7FF"), A11, QStringLiteral("8"), QStringLiteral("100"),
               {"1", "2", "3", "4", "5", "6", "7", "131"}, QStringLiteral("m"));
}

void TestCanFrameFiles::recDefaults()
{
    QFETCH(QByteArray, row);
    QFETCH(QStringList, cells);
    test::TestEnv env;
    // The version comment behind the root is part of the input on purpose: it must neither upset
    // the parser nor count as a rule, hence the expected count of 1.
    const QString path = writeTemp(env, "<Receive_Frames>" + row + "</Receive_Frames><!--SW_VERSION = 1.000-->");
    Rows rows;
    const CanLoadResult r = readCanRecRows(path, rows);
    QVERIFY(r.exists);
    QVERIFY(r.error.isEmpty());
    QCOMPARE(r.rowsInFile, 1);
    QCOMPARE(rows.size(), size_t(1));
    QCOMPARE(rows[0], cells);
}

void TestCanFrameFiles::sendDefaults_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QStringList>("cells");
    // Transmit rules have more defaults than receive rules: the type becomes the 11-bit text,
    // OnChange Y, OnCMD and OnTimer N. Time has none here because the timer is off.
    QTest::newRow("no events, no time") << QByteArray("<row COBID=\"0x200\" Dim=\"1\"/>")
                                        << snd(Y, QStringLiteral("0x200"), A11, QStringLiteral("1"), Y, N, N, {});
    // Time depends on another cell: it defaults to 0 only if OnTimer holds Y.
    QTest::newRow("timer without time gets 0") << QByteArray("<row COBID=\"1\" OnTimer=\"Y\"/>")
                                               << snd(Y, QStringLiteral("1"), A11, {}, Y, N, Y, QStringLiteral("0"));
    // The default for Time compares OnTimer exactly, so a small y leaves Time empty. The check is
    // more lenient and takes " y" as a running timer; see sendCheck_data().
    QTest::newRow("timer in lower case: no time")
        << QByteArray("<row COBID=\"1\" OnTimer=\"y\"/>")
        << snd(Y, QStringLiteral("1"), A11, {}, Y, N, QStringLiteral("y"), {});
    // An empty CAN_Type that is present is not replaced by the 11-bit text, and a Time that is no
    // number is loaded unchanged. Judging values is left to the check functions.
    QTest::newRow("type kept as stored") << QByteArray("<row CAN_Type=\"\" OnChange=\"N\" OnCMD=\"Y\" Time=\"abc\"/>")
                                         << snd(Y, {}, {}, {}, N, Y, N, QStringLiteral("abc"));
}

void TestCanFrameFiles::sendDefaults()
{
    QFETCH(QByteArray, row);
    QFETCH(QStringList, cells);
    test::TestEnv env;
    const QString path = writeTemp(env, "<Transmit_Frames>" + row + "</Transmit_Frames>");
    Rows rows;
    const CanLoadResult r = readCanSendRows(path, rows);
    QVERIFY(r.error.isEmpty());
    QCOMPARE(rows.size(), size_t(1));
    QCOMPARE(rows[0], cells);
}

void TestCanFrameFiles::containerAndRows()
{
    test::TestEnv env;
    // Names are not compared; comments and indentation between rules are no rules.
    const QString path =
        writeTemp(env, "<Other>\n  <!-- note -->\n  <rule COBID=\"1\"/>\n  <x COBID=\"2\"/>\n</Other>");
    Rows rows;
    const CanLoadResult r = readCanRecRows(path, rows);
    QCOMPARE(r.rowsInFile, 2);
    QCOMPARE(rows.size(), size_t(2));
    QCOMPARE(rows[0].at(Rec_COBID - 1), QStringLiteral("1"));
    QCOMPARE(rows[1].at(Rec_COBID - 1), QStringLiteral("2"));

    // A comment in front of the root is passed over: the rules are read.
    const QString commented =
        writeTemp(env, "<!--c--><Receive_Frames><row COBID=\"1\"/></Receive_Frames>", QStringLiteral("g.xml"));
    QCOMPARE(readCanRecRows(commented, rows).rowsInFile, 1);
    QCOMPARE(rows.at(0).at(Rec_COBID - 1), QStringLiteral("1"));
}

void TestCanFrameFiles::moreRulesThanRows_data()
{
    QTest::addColumn<int>("inFile");
    QTest::addColumn<int>("loaded");
    // The three rows sit on the limit, one above it and well above it. Exactly 512 must not be
    // reported as truncated.
    QTest::newRow("512") << 512 << 512;
    QTest::newRow("513") << 513 << 512;
    QTest::newRow("600") << 600 << 512;
}

void TestCanFrameFiles::moreRulesThanRows()
{
    QFETCH(int, inFile);
    QFETCH(int, loaded);
    test::TestEnv env;
    const QString path = writeTemp(env, manyRows("Transmit_Frames", inFile));
    Rows rows;
    const CanLoadResult r = readCanSendRows(path, rows);
    // rowsInFile counts every rule in the file while rowsLoaded stops at 512; truncated() reports
    // the difference. For 600 rules this gives 600, 512 and true.
    QCOMPARE(r.rowsInFile, inFile);
    QCOMPARE(r.rowsLoaded, loaded);
    QCOMPARE(r.truncated(), inFile > 512);
    QCOMPARE(int(rows.size()), loaded);
    // Shows which rules are kept, not just how many: with 600 in the file the last loaded COB-ID
    // is 512, so the surplus is cut from the end.
    QCOMPARE(rows.back().at(Send_COBID - 1), QString::number(loaded));
}

void TestCanFrameFiles::malformedFile()
{
    test::TestEnv env;
    // The row element is not closed before the end tag of the root, which makes the XML
    // ill-formed. The file has its usual name because the error text must contain it.
    const QString path =
        writeTemp(env, "<Receive_Frames><row COBID=\"1\"></Receive_Frames>", QStringLiteral("CAN_Rec_Frames.xml"));
    // Rules live in grid rows 1 to 512, so 513 rows are needed once row 0 is counted.
    RuleGrid g(513, std::vector<ColumnDesc>(Rec_ColCount));
    g.setCell(Rec_COBID, 1, QStringLiteral("kept"));
    const CanLoadResult r = loadCanRecFrames(g, path);
    QVERIFY(r.exists);
    QVERIFY(r.error.contains(QStringLiteral("CAN_Rec_Frames.xml")));
    // A file that can't be parsed must leave the grid as it was, unlike an absent file, which
    // resets it; see missingFile().
    QCOMPARE(g.cell(Rec_COBID, 1), QStringLiteral("kept"));
    // The loader, the command-line check and the plain reading must all report the same text for
    // the same broken file.
    QCOMPARE(checkCanRecFrames(path), r.error);
    const auto plain = readCanRecRules(path);
    QCOMPARE(plain.error, r.error);
    QVERIFY(plain.rules.empty());
}

void TestCanFrameFiles::missingFile()
{
    test::TestEnv env;
    RuleGrid g(513, std::vector<ColumnDesc>(Send_ColCount));
    // An old value in the middle of the grid shows whether loading really clears rows or merely
    // skips them.
    g.setCell(Send_COBID, 7, QStringLiteral("old"));
    const CanLoadResult r = loadCanSendFrames(g, env.home.filePath(QStringLiteral("none.xml")));
    // An absent file is no error: exists is false, the error text stays empty, and the caller gets
    // an empty table.
    QVERIFY(!r.exists);
    QVERIFY(r.error.isEmpty());
    // The first, the once filled and the last row stand for the whole grid.
    for (int row : {1, 7, 512}) {
        QCOMPARE(g.cell(0, row), QString::number(row));
        // A blank grid row has only Enable set to Y. The type, event and time defaults belong to
        // rules found in a file and are not applied here.
        QCOMPARE(g.rowData(row), snd(Y, {}, {}, {}, {}, {}, {}, {}));
    }
    QVERIFY(!readCanSendRules(env.home.filePath(QStringLiteral("none.xml"))).exists);
}

void TestCanFrameFiles::gridLoad()
{
    test::TestEnv env;
    const QString path = writeTemp(
        env, "<Receive_Frames><row COBID=\"5\"/><row Enable=\"N\" COBID=\"6\" TimeOut=\"9\"/></Receive_Frames>");
    RuleGrid g(513, std::vector<ColumnDesc>(Rec_ColCount));
    // Filling all 512 rows beforehand makes leftovers visible: the file has two rules, so rows 3
    // to 512 must be cleared by the load.
    for (int r = 1; r <= 512; ++r)
        g.setCell(Rec_Mnemonic, r, QStringLiteral("stale"));
    const CanLoadResult r = loadCanRecFrames(g, path);
    QCOMPARE(r.rowsLoaded, 2);
    // The first rule has no TimeOut attribute and gets 0, whereas the unused row 3 below keeps an
    // empty timeout.
    QCOMPARE(g.rowData(1), rec(Y, QStringLiteral("5"), {}, {}, QStringLiteral("0")));
    QCOMPARE(g.rowData(2), rec(N, QStringLiteral("6"), {}, {}, QStringLiteral("9")));
    QCOMPARE(g.rowData(3), rec(Y, {}, {}, {}, {}));
    QCOMPARE(g.rowData(512), rec(Y, {}, {}, {}, {}));
}

void TestCanFrameFiles::rowsInUse_data()
{
    QTest::addColumn<QStringList>("cobIds");
    QTest::addColumn<int>("used");
    QTest::newRow("none") << QStringList{} << 0;
    // Counting stops at the first rule without a COB-ID, so a filled rule behind it doesn't count.
    QTest::newRow("first empty") << QStringList{"", "1"} << 0;
    QTest::newRow("blank counts as empty") << QStringList{"1", "  ", "3"} << 1;
    // The text x counts as a COB-ID: this count only looks for blank cells and doesn't judge the
    // value. Rows 1 to 3 are in use, and row 5 lies behind the gap.
    QTest::newRow("three then gap") << QStringList{"1", "x", "3", "", "5"} << 3;
}

void TestCanFrameFiles::rowsInUse()
{
    QFETCH(QStringList, cobIds);
    QFETCH(int, used);
    Rows rows;
    for (const QString &c : cobIds)
        rows.push_back(rec(Y, c, {}, {}, {}));
    QCOMPARE(canRowsInUse(rows), used);
}

void TestCanFrameFiles::recCheck_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("errorCol");

    const QString one = QStringLiteral("1"), zero = QStringLiteral("0"), two = QStringLiteral("2");
    QTest::newRow("11-bit 0x7FF") << Rows{rec(Y, QStringLiteral("0x7FF"), A11, one, zero)} << QString() << 0;
    QTest::newRow("11-bit 0x800") << Rows{rec(Y, QStringLiteral("0x800"), A11, one, zero)}
                                  << QStringLiteral("Error row 1!! CobID must be between 0 and 2047") << int(Rec_COBID);
    QTest::newRow("type with blanks is 11-bit")
        << Rows{rec(Y, QStringLiteral("2048"), QStringLiteral(" 2.0A (11 bits) "), one, zero)}
        << QStringLiteral("Error row 1!! CobID must be between 0 and 2047") << int(Rec_COBID);
    // Compiled as 11 bits, a rule without a Type cannot carry a 29-bit identifier.
    QTest::newRow("$1FFFFFFF, empty type")
        << Rows{rec(Y, QStringLiteral("$1FFFFFFF"), {}, one, zero)}
        << QStringLiteral("Error row 1!! Type not chosen: a CobID above 2047 needs 2.0B (29 bits)")
        << int(Rec_CAN_Type);
    QTest::newRow("2047, empty type") << Rows{rec(Y, QStringLiteral("2047"), {}, one, zero)} << QString() << 0;
    QTest::newRow("$1FFFFFFF, 29-bit") << Rows{rec(Y, QStringLiteral("$1FFFFFFF"), B29, one, zero)} << QString() << 0;
    QTest::newRow("0x20000000, 29-bit") << Rows{rec(Y, QStringLiteral("0x20000000"), B29, one, zero)}
                                        << QStringLiteral(
                                               "Error row 1!! CobID must be between 0x00000000 and 0x1FFFFFFF")
                                        << int(Rec_COBID);
    QTest::newRow("trailing blank") << Rows{rec(Y, QStringLiteral("100 "), {}, one, zero)}
                                    << QStringLiteral("Error row 1!! CobID must be between 0x00000000 and 0x1FFFFFFF")
                                    << int(Rec_COBID);
    QTest::newRow("leading blank") << Rows{rec(Y, QStringLiteral(" 100"), {}, one, zero)} << QString() << 0;
    QTest::newRow("negative") << Rows{rec(Y, QStringLiteral("-1"), A11, one, zero)}
                              << QStringLiteral("Error row 1!! CobID must be between 0 and 2047") << int(Rec_COBID);
    QTest::newRow("empty timeout") << Rows{rec(Y, one, {}, one, {})}
                                   << QStringLiteral(
                                          "Error row 1!! TimeOut must be between 0 and 100000000 milliseconds")
                                   << int(Rec_TimeOut);
    QTest::newRow("timeout 100000001") << Rows{rec(Y, one, {}, one, QStringLiteral("100000001"))}
                                       << QStringLiteral(
                                              "Error row 1!! TimeOut must be between 0 and 100000000 milliseconds")
                                       << int(Rec_TimeOut);
    QTest::newRow("timeout 100000000") << Rows{rec(Y, one, {}, one, QStringLiteral("100000000"))} << QString() << 0;
    QTest::newRow("byte beyond dimension not checked")
        << Rows{rec(Y, one, {}, two, zero, {"0", "131", "xyz"})} << QString() << 0;
    QTest::newRow("byte2 200") << Rows{rec(Y, one, {}, two, zero, {"0", "200"})}
                               << QStringLiteral("Error row 1!! Byte2 must be between 0 and 131 or None")
                               << int(Rec_Byte1 + 1);
    QTest::newRow("byte1 132") << Rows{rec(Y, one, {}, two, zero, {"132"})}
                               << QStringLiteral("Error row 1!! Byte1 must be between 0 and 131 or None")
                               << int(Rec_Byte1);
    QTest::newRow("byte8 letters") << Rows{rec(Y, one, {}, QStringLiteral("8"), zero,
                                               {"None", " None ", "", "1", "2", "3", "4", "q"})}
                                   << QStringLiteral("Error row 1!! Byte8 must be between 0 and 131 or None")
                                   << int(Rec_Byte1 + 7);
    QTest::newRow("disabled rule with letters") << Rows{rec(N, QStringLiteral("abc"), {}, {}, {})} << QString() << 0;
    QTest::newRow("enable in lower case is checked")
        << Rows{rec(QStringLiteral(" y "), QStringLiteral("abc"), {}, one, zero)}
        << QStringLiteral("Error row 1!! CobID must be between 0x00000000 and 0x1FFFFFFF") << int(Rec_COBID);
    QTest::newRow("empty enable is skipped") << Rows{rec({}, QStringLiteral("abc"), {}, {}, {})} << QString() << 0;
    QTest::newRow("rule after the gap not checked")
        << Rows{rec(Y, one, {}, one, zero), rec(Y, two, {}, one, zero), rec(Y, QStringLiteral("3"), {}, one, zero),
                rec(Y, {}, {}, {}, {}), rec(Y, QStringLiteral("bad"), {}, {}, {})}
        << QString() << 0;
    QTest::newRow("new inserted row with only a COB-ID")
        << Rows{rec(Y, one, {}, one, zero), rec(Y, QStringLiteral("0x10"), {}, {}, {})}
        << QStringLiteral("Error row 2!! Dimension must be between 1 and 8") << int(Rec_Dim);
    QTest::newRow("row 3 dimension 9") << Rows{rec(Y, one, {}, one, zero), rec(N, one, {}, {}, {}),
                                               rec(Y, one, {}, QStringLiteral("9"), zero)}
                                       << QStringLiteral("Error row 3!! Dimension must be between 1 and 8")
                                       << int(Rec_Dim);
    QTest::newRow("first error only") << Rows{rec(Y, QStringLiteral("x"), {}, {}, {}), rec(Y, one, {}, {}, {})}
                                      << QStringLiteral("Error row 1!! CobID must be between 0x00000000 and 0x1FFFFFFF")
                                      << int(Rec_COBID);
}

void TestCanFrameFiles::recCheck()
{
    QFETCH(Rows, rows);
    QFETCH(QString, error);
    QFETCH(int, errorCol);
    test::TestEnv env;
    // Both start at -1, a value the check has no reason to leave behind, so the comparisons below
    // also show that it writes them on success, when both become 0.
    int row = -1, col = -1;
    QCOMPARE(checkCanRecRows(rows, kCanRecMaxByte, &row, &col), error);
    QCOMPARE(col, errorCol);
    // Only tells zero from non-zero; the actual row number is compared through the error text.
    QCOMPARE(row == 0, error.isEmpty());
}

void TestCanFrameFiles::sendCheck_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("hardType");
    QTest::addColumn<QString>("error");

    const QString one = QStringLiteral("1"), three = QStringLiteral("3");
    QTest::newRow("timer N, time letters")
        << Rows{snd(Y, one, A11, one, Y, N, N, QStringLiteral("abc"))} << 1 << QString();
    QTest::newRow("timer Y, time empty") << Rows{snd(Y, one, A11, one, Y, N, Y, {})} << 1
                                         << QStringLiteral(
                                                "Error row 1!! Time must be between 0 and 100000000 milliseconds");
    QTest::newRow("timer y, time too big")
        << Rows{snd(Y, one, A11, one, Y, N, QStringLiteral(" y"), QStringLiteral("100000001"))} << 1
        << QStringLiteral("Error row 1!! Time must be between 0 and 100000000 milliseconds");
    QTest::newRow("timer Y, time 0") << Rows{snd(Y, one, A11, one, N, N, Y, QStringLiteral("0"))} << 1 << QString();
    QTest::newRow("no events at all") << Rows{snd(Y, one, A11, one, N, N, N, {})} << 1 << QString();
    QTest::newRow("byte 511 accepted") << Rows{snd(Y, one, A11, one, Y, N, N, {}, {"511"})} << 1 << QString();
    QTest::newRow("dimension 3, byte4 anything")
        << Rows{snd(Y, one, A11, three, Y, N, N, {}, {"0", "1", "2", "any"})} << 1 << QString();
    QTest::newRow("byte3 512, row 4") << Rows{snd(Y, one, A11, one, Y, N, N, {}), snd(N, one, A11, one, Y, N, N, {}),
                                              snd(Y, one, A11, one, Y, N, N, {}),
                                              snd(Y, one, A11, three, Y, N, N, {}, {"0", "1", "512"})}
                                      << 1 << QStringLiteral("Error row 4!! Byte3 must be between 0 and 511 or None");
    QTest::newRow("empty type, 4096") << Rows{snd(Y, QStringLiteral("4096"), {}, one, Y, N, N, {})} << 1
                                      << QStringLiteral(
                                             "Error row 1!! Type not chosen: a CobID above 2047 needs 2.0B (29 bits)");
    QTest::newRow("empty type, 2047") << Rows{snd(Y, QStringLiteral("2047"), {}, one, Y, N, N, {})} << 1 << QString();
    QTest::newRow("11-bit, 2048") << Rows{snd(Y, QStringLiteral("2048"), A11, one, Y, N, N, {})} << 1
                                  << QStringLiteral("Error row 1!! CobID must be between 0 and 2047");
    QTest::newRow("29-bit, 0x20000000") << Rows{snd(Y, QStringLiteral("0x20000000"), B29, one, Y, N, N, {})} << 1
                                        << QStringLiteral(
                                               "Error row 1!! CobID must be between 0x00000000 and 0x1FFFFFFF");
    QTest::newRow("dimension 0") << Rows{snd(Y, one, A11, QStringLiteral("0"), Y, N, N, {})} << 1
                                 << QStringLiteral("Error row 1!! Dimension must be between 1 and 8");
    QTest::newRow("one type for all: 29-bit column checked as 11-bit")
        << Rows{snd(Y, QStringLiteral("4096"), B29, one, Y, N, N, {})} << 0
        << QStringLiteral("Error row 1!! CobID must be between 0 and 2047");
    QTest::newRow("hard type 2: time not checked") << Rows{snd(Y, one, A11, one, Y, N, Y, {})} << 2 << QString();
}

void TestCanFrameFiles::sendCheck()
{
    QFETCH(Rows, rows);
    QFETCH(int, hardType);
    QFETCH(QString, error);
    test::TestEnv env;
    CanSendOptions o;
    // Only this option varies; the others keep the values CanSendOptions gives them.
    o.Hard_Type = hardType;
    QCOMPARE(checkCanSendRows(rows, o), error);
}

void TestCanFrameFiles::recBytes()
{
    // The third rule has a COB-ID of blanks and ends the table, so the fourth must not appear in
    // the output although it is filled. The disabled second rule is written like any other.
    const Rows rows{
        rec(Y, QStringLiteral("0x181"), A11, QStringLiteral("2"), QStringLiteral("1000"),
            {"0", "1", "None", "None", "None", "None", "None", "None"}, QStringLiteral("Lamp & fan")),
        rec(N, QStringLiteral(" 100"), {}, QStringLiteral("8"), QStringLiteral("0")),
        rec(Y, QStringLiteral("  "), {}, {}, {}),
        rec(Y, QStringLiteral("7"), {}, QStringLiteral("1"), QStringLiteral("0")),
    };
    // Every attribute is written, even an empty one. That matters on loading, where an absent
    // attribute would be given a default. There are no line breaks, and the leading blank in "
    // 100" is kept.
    const QByteArray expected =
        "<Receive_Frames>"
        "<row Enable=\"Y\" COBID=\"0x181\" CAN_Type=\"2.0A (11 bits)\" Dim=\"2\" TimeOut=\"1000\" Byte1=\"0\" "
        "Byte2=\"1\" Byte3=\"None\" Byte4=\"None\" Byte5=\"None\" Byte6=\"None\" Byte7=\"None\" Byte8=\"None\" "
        "Mnemonic=\"Lamp &amp; fan\"/>"
        "<row Enable=\"N\" COBID=\" 100\" CAN_Type=\"\" Dim=\"8\" TimeOut=\"0\" Byte1=\"\" Byte2=\"\" Byte3=\"\" "
        "Byte4=\"\" Byte5=\"\" Byte6=\"\" Byte7=\"\" Byte8=\"\" Mnemonic=\"\"/>"
        "</Receive_Frames>"
        "<!--SW_VERSION = 1.000-->";
    QCOMPARE(canRecFramesBytes(rows), expected);
}

void TestCanFrameFiles::sendBytes()
{
    const Rows rows{
        snd(Y, QStringLiteral("0x200"), A11, QStringLiteral("1"), N, N, Y, QStringLiteral("500"), {"5"},
            QStringLiteral("\"Hall\" <1>")),
        snd(N, QStringLiteral("$1FFFFFFF"), B29, QStringLiteral("8"), Y, Y, N, QStringLiteral("abc")),
    };
    // In attribute values the quote, the ampersand and < are escaped, while > is written as it is.
    // Time is written even though the timer of the second rule is off.
    const QByteArray expected =
        "<Transmit_Frames>"
        "<row Enable=\"Y\" COBID=\"0x200\" CAN_Type=\"2.0A (11 bits)\" Dim=\"1\" OnChange=\"N\" OnCMD=\"N\" "
        "OnTimer=\"Y\" Time=\"500\" Byte1=\"5\" Byte2=\"\" Byte3=\"\" Byte4=\"\" Byte5=\"\" Byte6=\"\" Byte7=\"\" "
        "Byte8=\"\" Mnemonic=\"&quot;Hall&quot; &lt;1>\"/>"
        "<row Enable=\"N\" COBID=\"$1FFFFFFF\" CAN_Type=\"2.0B (29 bits)\" Dim=\"8\" OnChange=\"Y\" OnCMD=\"Y\" "
        "OnTimer=\"N\" Time=\"abc\" Byte1=\"\" Byte2=\"\" Byte3=\"\" Byte4=\"\" Byte5=\"\" Byte6=\"\" Byte7=\"\" "
        "Byte8=\"\" Mnemonic=\"\"/>"
        "</Transmit_Frames>"
        "<!--SW_VERSION = 1.000-->";
    QCOMPARE(canSendFramesBytes(rows), expected);
}

void TestCanFrameFiles::emptyTableBytes()
{
    // A table whose first rule has no COB-ID is written the same way as one with no rules at all:
    // a self-closing root and the version comment.
    QCOMPARE(canRecFramesBytes(Rows{rec(Y, {}, {}, {}, {})}), QByteArray("<Receive_Frames/><!--SW_VERSION = 1.000-->"));
    QCOMPARE(canSendFramesBytes(Rows{}), QByteArray("<Transmit_Frames/><!--SW_VERSION = 1.000-->"));
}

void TestCanFrameFiles::roundTrip()
{
    test::TestEnv env;
    // Values are chosen so that any tidying would show: blanks and a capital X in the COB-ID, a
    // leading zero, an exponent. XML parsers turn a raw tab in an attribute into a blank, so
    // writer and reader must agree on how it is stored. The empty flags in the second rule must
    // not come back as defaults.
    const Rows rows{
        snd(Y, QStringLiteral(" 0X1f "), {}, QStringLiteral("08"), Y, N, Y, QStringLiteral("1e3"), {"None", "511"},
            QStringLiteral("tab\there & ünïcødé")),
        snd(QStringLiteral("n"), QStringLiteral("x"), A11, {}, {}, {}, {}, {}),
    };
    const QString path = env.home.filePath(QStringLiteral("CAN_Send_Frames.xml"));
    // An empty string means the file was saved; otherwise the result is the error text.
    QCOMPARE(saveCanSendFrames(rows, path), QString());
    Rows back;
    const CanLoadResult r = readCanSendRows(path, back);
    QVERIFY(r.error.isEmpty());
    QCOMPARE(back, rows);
}

void TestCanFrameFiles::saveFailure()
{
    test::TestEnv env;
    // The target is a folder: the write fails, the folder stays.
    const QString path = env.home.filePath(QStringLiteral("CAN_Rec_Frames.xml"));
    // Creates a folder under the very name the file should get, which makes the write fail without
    // relying on access rights.
    QVERIFY(QDir().mkpath(path));
    const QString error =
        saveCanRecFrames(Rows{rec(Y, QStringLiteral("1"), {}, QStringLiteral("1"), QStringLiteral("0"))}, path);
    QVERIFY(!error.isEmpty());
    QVERIFY(QFileInfo(path).isDir());
}

void TestCanFrameFiles::plainReading()
{
    test::TestEnv env;
    // The second rule has no attributes at all, and yet it must be returned as a rule of its own.
    const QString recPath = writeTemp(env,
                                      "<Receive_Frames>"
                                      "<row Enable=\"N\" COBID=\"0x181\" Dim=\"2\" Byte1=\"0\" Byte8=\"None\"/>"
                                      "<row/>"
                                      "</Receive_Frames><!--SW_VERSION = 1.000-->",
                                      QStringLiteral("r.xml"));
    const auto recRead = readCanRecRules(recPath);
    QVERIFY(recRead.exists);
    QVERIFY(recRead.error.isEmpty());
    QCOMPARE(recRead.rules.size(), size_t(2));
    // Refers into recRead, which therefore has to stay alive and unchanged while a is used.
    const CanRecRule &a = recRead.rules[0];
    QCOMPARE(a.Enable.text, N);
    QVERIFY(a.Enable.present);
    QCOMPARE(a.COBID.text, QStringLiteral("0x181"));
    // The present flag tells an absent attribute from an empty one, which the text alone can't do.
    // The editor reading would have put 0 into TimeOut here.
    QVERIFY(!a.CAN_Type.present);
    QVERIFY(!a.TimeOut.present);
    QCOMPARE(a.Dim.text, QStringLiteral("2"));
    // The array counts from 0, so Byte1 is index 0 and Byte8 is index 7.
    QCOMPARE(a.Byte[0].text, QStringLiteral("0"));
    QVERIFY(!a.Byte[1].present);
    QCOMPARE(a.Byte[7].text, QStringLiteral("None"));
    // No editor defaults here: a missing Enable stays missing.
    QVERIFY(!recRead.rules[1].Enable.present);
    QVERIFY(recRead.rules[1].Enable.text.isEmpty());

    // Every rule, beyond the editors' 512 as well.
    const QString sendPath = writeTemp(env, manyRows("Transmit_Frames", 700), QStringLiteral("s.xml"));
    const auto sendRead = readCanSendRules(sendPath);
    QCOMPARE(sendRead.rules.size(), size_t(700));
    // Index 699 is the 700th rule, and manyRows() numbers from 1, so order and completeness are
    // both covered.
    QCOMPARE(sendRead.rules[699].COBID.text, QStringLiteral("700"));
    QVERIFY(!sendRead.rules[0].OnTimer.present);

    // The root is called T here: the plain reading doesn't compare the container name either.
    const QString flags = writeTemp(
        env, "<T><row OnChange=\"Y\" OnCMD=\"\" OnTimer=\"N\" Time=\"500\" Byte3=\"7\"/></T>", QStringLiteral("t.xml"));
    const auto f = readCanSendRules(flags);
    QCOMPARE(f.rules.size(), size_t(1));
    QCOMPARE(f.rules[0].OnChange.text, Y);
    // OnCMD is in the file with an empty value, so present is true while the text is empty.
    QVERIFY(f.rules[0].OnCMD.present);
    QVERIFY(f.rules[0].OnCMD.text.isEmpty());
    QCOMPARE(f.rules[0].OnTimer.text, N);
    QCOMPARE(f.rules[0].Time.text, QStringLiteral("500"));
    QCOMPARE(f.rules[0].Byte[2].text, QStringLiteral("7"));
}

void TestCanFrameFiles::cliCheck_data()
{
    QTest::addColumn<bool>("send");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::newRow("receive ok") << false << QByteArray("<Receive_Frames><row COBID=\"1\" Dim=\"1\"/></Receive_Frames>")
                                << QString();
    // Dim has no default, so leaving it out gives an empty dimension, which the check refuses for
    // an enabled rule.
    QTest::newRow("receive, missing dimension")
        << false << QByteArray("<Receive_Frames><row COBID=\"1\"/></Receive_Frames>")
        << QStringLiteral("Error row 1!! Dimension must be between 1 and 8");
    // Passes because the check works on loaded rows: the absent Time has already become 0. Without
    // that default the time check would fail.
    QTest::newRow("transmit ok, timer default time")
        << true << QByteArray("<Transmit_Frames><row COBID=\"1\" Dim=\"1\" OnTimer=\"Y\"/></Transmit_Frames>")
        << QString();
    QTest::newRow("transmit, byte out of range")
        << true << QByteArray("<Transmit_Frames><row COBID=\"1\" Dim=\"1\" Byte1=\"600\"/></Transmit_Frames>")
        << QStringLiteral("Error row 1!! Byte1 must be between 0 and 511 or None");
}

void TestCanFrameFiles::cliCheck()
{
    QFETCH(bool, send);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    test::TestEnv env;
    const QString path = writeTemp(env, bytes);
    // The checks take just a path and return the message, empty when the table is in order. Which
    // table is meant follows from the function called, not from the file name, which is f.xml in
    // both cases.
    QCOMPARE(send ? checkCanSendFrames(path) : checkCanRecFrames(path), error);
}

// The compile's check names the file; a rule file of more rules than the
// editor keeps is refused with its count, even when every rule passes.
void TestCanFrameFiles::compileCheck_data()
{
    QTest::addColumn<bool>("send");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error"); // %1 stands for the file
    QTest::newRow("receive ok") << false << QByteArray("<Receive_Frames><row COBID=\"1\" Dim=\"1\"/></Receive_Frames>")
                                << QString();
    QTest::newRow("receive, missing dimension")
        << false << QByteArray("<Receive_Frames><row COBID=\"1\"/></Receive_Frames>")
        << QStringLiteral("The file %1 cannot be compiled: Error row 1!! Dimension must be between 1 and 8. No bank "
                          "file was written.");
    QByteArray rows;
    for (int i = 1; i <= 513; ++i)
        rows += "<row COBID=\"" + QByteArray::number(i) + "\" Dim=\"1\" OnChange=\"Y\"/>";
    QTest::newRow("transmit, 513 rules")
        << true << QByteArray("<Transmit_Frames>" + rows + "</Transmit_Frames>")
        << QStringLiteral("The file %1 cannot be compiled: it holds 513 rules, but the editor's table keeps 512. No "
                          "bank file was written.");
}

void TestCanFrameFiles::compileCheck()
{
    QFETCH(bool, send);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    test::TestEnv env;
    const QString path = writeTemp(env, bytes);
    const QString expected = error.isEmpty() ? QString() : error.arg(QDir::toNativeSeparators(path));
    QCOMPARE(send ? checkCanSendRulesForCompile(path, readCanSendRules(path))
                  : checkCanRecRulesForCompile(path, readCanRecRules(path)),
             expected);
}

// Runs the tests with a core application only, so no display is needed. The moc include below is
// required because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestCanFrameFiles)
#include "test_can_frame_files.moc"
