// kt40318-cli loses nothing: outputs never replace a project file, a node in
// front of the root element reads as without it, two imports at once keep
// both rules, a failed standard output fails the command, CAN databases in
// other line ends and UTF-16 read and text that is none is refused, every
// value the check accepts survives export then import, a folder or device in
// a file's place is an error, imports print their warnings, and the small
// mends (cut cells, CR-only CSV lines, used-up positions, foreign locks,
// COMMAND --help, no Qt diagnostics).
#include "TableProjects.h"
#include "common/CliRun.h"
#include "common/TestEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using kt::test::TestEnv;

namespace
{

using Run = kt::test::CliRun;
using kt::test::runCli;
using kt::test::finishCli;
using kt::test::startCli;

// Every file under `dir` with its bytes.
QMap<QString, QByteArray> snapshot(const QString &dir)
{
    // A QMap sorts by path, so two snapshots compare equal whatever order the folder is walked in.
    QMap<QString, QByteArray> out;
    // Hidden files are included so that a leftover temporary or lock file with a leading dot shows
    // up as a difference. Folders themselves are not recorded, so an added empty folder goes
    // unnoticed.
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out.insert(path, TestEnv::readFile(path));
    }
    return out;
}

// A temporary folder with a home, a project P (ParGen.xml and every project
// file of TableProjects.h, bin/bank1.bin and bin/bank2.bin) and room beside.
struct Project {
    // Has to stay the first member: members are initialised in declaration order, and home and dir
    // are built from its path. Its destructor removes the whole tree, so a test's files last only
    // as long as its Project.
    QTemporaryDir tmp;
    QString home = tmp.path() + "/home";
    QString dir = tmp.path() + "/P";
    Project()
    {
        QDir().mkpath(home);
        // mkpath creates missing parents, so this call makes P itself as well as P/bin.
        QDir().mkpath(dir + "/bin");
        TestEnv::writeFile(dir + "/ParGen.xml", kt::test::kParGen);
        for (const kt::test::ProjectFile &f : kt::test::projectFiles())
            TestEnv::writeFile(file(f.name), f.bytes);
        TestEnv::writeFile(dir + "/bin/bank1.bin", QByteArray(2048, '\1'));
        TestEnv::writeFile(dir + "/bin/bank2.bin", QByteArray(4096, '\2'));
    }
    // Names a path inside the project, while beside() starts one level higher. A name given to
    // beside() can still lead back into the project, as in beside("P/bin/bank1.bin"), which the
    // output tests use for their targets.
    QString file(const QString &name) const { return dir + u'/' + name; }
    QString beside(const QString &name) const { return tmp.path() + u'/' + name; }
};

// Gives the unmodified bytes of a project file, so a test can alter them and write them over the
// copy in its Project. An unknown name gives empty bytes, not a failure, so a misspelt name shows
// only in the checks that follow.
QByteArray fileBytes(const char *name)
{
    for (const kt::test::ProjectFile &f : kt::test::projectFiles())
        if (qstrcmp(f.name, name) == 0)
            return f.bytes;
    return {};
}

// Source of the accepted text forms in dbcTextForms_data, which converts these bytes so that the
// messages stay the same from form to form.
QByteArray crlfDbc()
{
    return TestEnv::readFile(QStringLiteral(KT_FIXTURES "/dbc/crlf.dbc"));
}

// Encodes the text with a byte order mark in front: FF FE for little endian, FE FF for big endian.
QByteArray utf16(const QByteArray &utf8, bool littleEndian)
{
    const QString text = QString::fromUtf8(utf8);
    QByteArray out = littleEndian ? QByteArray("\xFF\xFE", 2) : QByteArray("\xFE\xFF", 2);
    // Goes through UTF-16 code units, not characters, so a character outside the basic plane gives
    // its two surrogates in turn. The letter B, U+0042, becomes 42 00 in little endian and 00 42
    // in big endian.
    for (const QChar c : text) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        // The length of 1 is needed: the address of a single char is no terminated string, and the
        // high byte of ASCII text is zero.
        out += littleEndian ? QByteArray{&lo, 1} + QByteArray{&hi, 1} : QByteArray{&hi, 1} + QByteArray{&lo, 1};
    }
    return out;
}

// A minimal database: one message of one data byte with one 8-bit signal, sent and received by the
// same node. The identifier is written in decimal, as the format wants it, so 0x300 appears as
// 768. Callers pass values up to 0x7FF; an extended identifier would need bit 31 set, which a
// positive int cannot hold.
QByteArray oneMessageDbc(int id, const char *name)
{
    return "VERSION \"\"\n\nBU_: Gw\n\nBO_ " + QByteArray::number(id) + " " + name +
           ": 1 Gw\n SG_ S : 0|8@1+ (1,0) [0|255] \"\" Gw\n";
}

} // namespace

// A slot ending in _data fills a table, and Qt Test runs the slot of the same name once per row.
// Project is built inside the test slot, so a row starts from fresh files and cannot disturb the
// next one. The tables are filled before that folder exists, which is why their commands hold
// placeholder characters instead of paths.
class TestCliNoLoss : public QObject
{
    Q_OBJECT
private slots:
    // An output aimed at a project or bank file, however named, is refused
    // and nothing changes; the same output elsewhere is written.
    void outputsNeverReplaceProjectFiles_data()
    {
        QTest::addColumn<QStringList>("command"); // "@" is the project folder, "%" the output
        QTest::addColumn<QString>("output");      // relative to the project folder's parent
        QTest::addColumn<QString>("link");        // "" | "symlink" | "hardlink": output is a link to this file
        QTest::addColumn<bool>("inProject");      // run inside the project folder with "./" paths
        QTest::addColumn<bool>("refused");
        const QStringList csv{"csv", "export", "@", "receive", "%"};
        QTest::newRow("csv onto its own file") << csv << "P/CAN_Rec_Frames.xml"
                                               << "" << false << true;
        QTest::newRow("csv through ./") << csv << "./CAN_Send_Frames.xml"
                                        << "" << true << true;
        // The path leads to P/DALI_Access.xml only once ".." is resolved, so comparing the texts
        // of the paths would let it through.
        QTest::newRow("csv through ..") << csv << "P/bin/../DALI_Access.xml"
                                        << "" << false << true;
        QTest::newRow("csv onto a bank") << csv << "P/bin/bank2.bin"
                                         << "" << false << true;
        QTest::newRow("csv through a symbolic link") << csv << "out.csv"
                                                     << "P/ParGen.xml" << false << true;
        // A hard link has no target to follow: both names are equal entries for one file, so the
        // command has to recognise the file itself and not its path.
        QTest::newRow("csv through a hard link") << csv << "hard.csv"
                                                 << "hardlink:P/SNMP_Trap.xml" << false << true;
        // With the target not yet written there is no file to compare with, so the refusal has to
        // come from where the link points.
        QTest::newRow("csv onto a link to a bank not yet written") << csv << "later.csv"
                                                                   << "P/bin/updates.xml" << false << true;
        QTest::newRow("map through a link") << QStringList{"map", "@", "%"} << "map.png"
                                            << "P/bin/bank1.bin" << false << true;
        QTest::newRow("report through a link") << QStringList{"report", "@", "%"} << "r.html"
                                               << "P/DMX_Default_Values.xml" << false << true;
        QTest::newRow("mib onto its own file") << QStringList{"mib", "@", "%"} << "P/ModbusM_SetAccess.xml"
                                               << "" << false << true;
        QTest::newRow("dbc export onto its own file")
            << QStringList{"dbc", "export", "@", "%"} << "P/CAN_Send_Frames.xml"
            << "" << false << true;
        // No any.log is created, so this row also demands that the output is refused before the
        // command complains about the log.
        QTest::newRow("replay --json onto a bank")
            << QStringList{"replay", "--json", "%", "@", "any.log"} << "P/bin/bank1.bin"
            << "" << false << true;
        QTest::newRow("replay --sent through ./")
            << QStringList{"replay", "--sent", "%", "@", "any.log"} << "./CAN_Rec_Frames.xml"
            << "" << true << true;
        // The accepted rows show that the refusals above depend on the target and are no blanket
        // answer of these commands.
        QTest::newRow("csv elsewhere") << csv << "elsewhere.csv"
                                       << "" << false << false;
        QTest::newRow("mib elsewhere") << QStringList{"mib", "@", "%"} << "snmp.mib"
                                       << "" << false << false;
    }
    void outputsNeverReplaceProjectFiles()
    {
        QFETCH(QStringList, command);
        QFETCH(QString, output);
        QFETCH(QString, link);
        QFETCH(bool, inProject);
        QFETCH(bool, refused);
        Project p;
        // With inProject the output stays relative and is resolved against the working directory
        // handed to runCli below; otherwise it becomes an absolute path.
        const QString out = inProject ? output : p.beside(output);
        // mid(9) cuts off the nine characters of "hardlink:", leaving "P/SNMP_Trap.xml" for
        // example. Both names lie in the same temporary folder, as a hard link cannot cross file
        // systems.
        if (link.startsWith("hardlink:"))
            QCOMPARE(::link(qPrintable(p.beside(link.mid(9))), qPrintable(out)), 0);
        else if (!link.isEmpty())
            QVERIFY(QFile::link(p.beside(link), out));
        const auto before = snapshot(p.dir);
        QStringList args;
        for (const QString &a : command)
            args << (a == u"@" ? (inProject ? QStringLiteral(".") : p.dir) : a == u"%" ? out : a);
        // --home after the command (and csv's or dbc's verb)
        const int head = command.first() == u"csv" || command.first() == u"dbc" ? 2 : 1;
        // The mib command is run without --home. For csv, head is 2, so the arguments become csv,
        // export, --home, the home folder, the project, the table and the output; for map, head is
        // 1 and --home follows the command directly.
        if (command.first() != u"mib")
            args = args.mid(0, head) + QStringList{QStringLiteral("--home"), p.home} + args.mid(head);
        const Run r = runCli(args, inProject ? p.dir : QString());
        // Comparing the names first covers both outcomes: a file that was added or lost, such as a
        // leftover lock, is reported by name before any contents are compared.
        QCOMPARE(snapshot(p.dir).keys(), before.keys());
        if (refused) {
            QCOMPARE(r.exitCode, 1);
            // The message has to quote the output as it was given, link or "./" included, and not
            // the file it resolves to.
            QVERIFY2(r.err.startsWith(QStringLiteral("Refused: ") + QDir::toNativeSeparators(out) +
                                      QStringLiteral(" is the project's file ")),
                     qPrintable(r.err));
            QVERIFY(r.err.contains(QStringLiteral("Nothing was written.")));
            QCOMPARE(r.out, QString());
            QCOMPARE(snapshot(p.dir), before);
        } else {
            QCOMPARE(r.exitCode, 0);
            QVERIFY(QFileInfo(out).size() > 0);
            // A successful export may not touch the project either, not even by rewriting a file
            // with other bytes.
            QCOMPARE(snapshot(p.dir), before);
        }
    }

    // A declaration, comment or DOCTYPE in front of the root: every table of
    // every project format exports the rules the file holds, exactly as the
    // same file without it, and a CAN database import keeps its rules.
    void nodeBeforeTheRoot_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QByteArray>("front");
        QTest::addColumn<int>("rows"); // rules the file holds, counted by hand
        // One count per table, in the order in which the loops below visit projectFiles() and the
        // tables of each file. A table added or moved there needs its count at the same place
        // here, or later rows get the wrong number and the index can run past the end.
        const int rowsOf[] = {1, 2, 2, 1, 1, 2, 1, 1, 1, 1, 1, 4};
        int i = 0;
        for (const kt::test::ProjectFile &f : kt::test::projectFiles())
            for (const char *t : f.tables) {
                // Advanced once per table, not per row: the declaration and the comment row share
                // one count.
                const int rows = rowsOf[i++];
                QTest::addRow("%s, declaration", t)
                    << f.name << t << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") << rows;
                QTest::addRow("%s, comment", t) << f.name << t << QByteArray("<!-- typed by hand -->\r\n") << rows;
            }
        QTest::newRow("receive, doctype and instruction")
            << "CAN_Rec_Frames.xml"
            << "receive" << QByteArray("<!DOCTYPE Receive_Frames><?tool x?>") << 2;
    }
    void nodeBeforeTheRoot()
    {
        QFETCH(QString, file);
        QFETCH(QString, table);
        QFETCH(QByteArray, front);
        QFETCH(int, rows);
        Project p;
        // The export of the untouched file is the reference, so it has to run before the file is
        // overwritten with the extra node in front.
        const Run plain = runCli({"csv", "export", "--home", p.home, p.dir, table});
        QCOMPARE(plain.exitCode, 0);
        // One newline for the header and one per rule, so a table of 2 rules gives 3. The dali
        // table is expected to give a single line after the header, whatever the count says.
        QCOMPARE(plain.out.count(u'\n'), 1 + (table == u"dali" ? 1 : rows));
        QVERIFY(TestEnv::writeFile(p.file(file), front + fileBytes(qPrintable(file))));
        const Run fronted = runCli({"csv", "export", "--home", p.home, p.dir, table});
        QCOMPARE(fronted.exitCode, 0);
        // Equal text is a stronger demand than an equal number of rows: a parser that skipped or
        // shifted a cell because of the node in front would fail here.
        QCOMPARE(fronted.out, plain.out);
        // Only the line for this file is looked at. The exit code is left out, so the state of the
        // other project files does not matter to this test.
        const Run check = runCli({"check", "--all", "--home", p.home, p.dir});
        QVERIFY2(check.out.contains(file + QStringLiteral(": OK\n")), qPrintable(check.out));
    }

    // The import into a declaration-first receive file keeps its two rules.
    void importKeepsRulesBehindADeclaration()
    {
        Project p;
        QVERIFY(TestEnv::writeFile(p.file("CAN_Rec_Frames.xml"),
                                   "<?xml version=\"1.0\"?>\n" + fileBytes("CAN_Rec_Frames.xml")));
        // 0x300 differs from both identifiers in the file, so each of the three can be searched
        // for on its own.
        QVERIFY(TestEnv::writeFile(p.beside("m.dbc"), oneMessageDbc(0x300, "Added")));
        const Run r = runCli({"dbc", "import", "--home", p.home, p.dir, "receive", p.beside("m.dbc")});
        QCOMPARE(r.exitCode, 0);
        const QByteArray written = TestEnv::readFile(p.file("CAN_Rec_Frames.xml"));
        // The second identifier is searched for with its "$" prefix: the import rewrites the file
        // but has to keep the spelling of the rules it found there.
        for (const char *cob : {"COBID=\"0x181\"", "COBID=\"$1FFFFFFF\"", "COBID=\"0x300\""})
            QVERIFY2(written.contains(cob), cob);
    }

    // Two imports into one file at once, five rounds: both rules land every
    // round, each process reports success.
    void twoImportsAtOnce()
    {
        Project p;
        QVERIFY(TestEnv::writeFile(p.beside("a.dbc"), oneMessageDbc(0x301, "FromA")));
        QVERIFY(TestEnv::writeFile(p.beside("b.dbc"), oneMessageDbc(0x302, "FromB")));
        // The rounds share one Project, so the rules pile up: an import adds its rule even if the
        // identifier is already there. After round 3 each of the two identifiers has to appear
        // three times.
        for (int round = 1; round <= 5; ++round) {
            QProcess a, b;
            // Both processes are started before either is waited for, since finishing the first
            // one here would leave nothing to compete. If both read the file before either wrote
            // it, the later write would drop the other's rule and that count would fall one short
            // of the round.
            startCli(a, {"dbc", "import", "--home", p.home, p.dir, "receive", p.beside("a.dbc")});
            startCli(b, {"dbc", "import", "--home", p.home, p.dir, "receive", p.beside("b.dbc")});
            const Run ra = finishCli(a), rb = finishCli(b);
            QCOMPARE(ra.exitCode, 0);
            QCOMPARE(rb.exitCode, 0);
            const QByteArray written = TestEnv::readFile(p.file("CAN_Rec_Frames.xml"));
            QCOMPARE(written.count("COBID=\"0x301\""), round);
            QCOMPARE(written.count("COBID=\"0x302\""), round);
            // The rule that was there from the start is neither lost nor doubled by the repeated
            // rewriting.
            QCOMPARE(written.count("COBID=\"0x181\""), 1);
        }
    }

    // A standard output that does not take the text fails the command.
    void failedStandardOutput_data()
    {
        QTest::addColumn<QStringList>("args"); // "@" the project, "#" the home
        QTest::newRow("csv export") << QStringList{"csv", "export", "--home", "#", "@", "receive"};
        QTest::newRow("check --all") << QStringList{"check", "--all", "--home", "#", "@"};
        QTest::newRow("dbc list") << QStringList{"dbc", "list", KT_FIXTURES "/dbc/crlf.dbc"};
        QTest::newRow("strings") << QStringList{"strings", "--english"};
    }
    void failedStandardOutput()
    {
        QFETCH(QStringList, args);
        Project p;
        // These replacements work on parts of strings, so an argument may contain "@" or "#" only
        // as a placeholder, and the temporary path may hold neither.
        args.replaceInStrings(QStringLiteral("@"), p.dir).replaceInStrings(QStringLiteral("#"), p.home);
        QProcess full;
        // Each write to /dev/full fails with the error for a full disk. Short output can sit in a
        // buffer until the program ends, so the command has to check the final flush as well as
        // its writes. The redirection has to be set before the process starts.
        full.setStandardOutputFile(QStringLiteral("/dev/full"));
        startCli(full, args);
        const Run r = finishCli(full);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("cannot write the standard output: No space left on device")),
                 qPrintable(r.err));
        // The same command into a pipe succeeds.
        QCOMPARE(runCli(args).exitCode, 0);
    }

    // CAN database text as other programs save it reads as the same
    // messages; a text with no message is no CAN database.
    void dbcTextForms_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("exitCode");
        // The LF and CR forms are made from the same CR LF bytes, so only the line ends can
        // explain a different result.
        const QByteArray crlf = crlfDbc();
        QByteArray lf = crlf;
        lf.replace("\r\n", "\n");
        QByteArray cr = crlf;
        cr.replace("\r\n", "\r");
        QTest::newRow("CR LF") << crlf << 0;
        QTest::newRow("LF") << lf << 0;
        QTest::newRow("CR alone") << cr << 0;
        QTest::newRow("UTF-16 LE with mark") << utf16(crlf, true) << 0;
        // Joins two conversions in one row, big endian units and lone CR, so the line ends have to
        // be recognised after decoding and not in the raw bytes.
        QTest::newRow("UTF-16 BE with mark, CR alone") << utf16(cr, false) << 0;
        QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF") + lf << 0;
        // This row and the two after it hold no BO_ line and have to be refused, even though they
        // can be read as text.
        QTest::newRow("the project XML") << fileBytes("CAN_Rec_Frames.xml") << 1;
        QTest::newRow("CSV text") << QByteArray("COBID,Dim\n0x1,8\n") << 1;
        QTest::newRow("empty") << QByteArray() << 1;
    }
    void dbcTextForms()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, exitCode);
        Project p;
        const QString dbc = p.beside("in.dbc");
        QVERIFY(TestEnv::writeFile(dbc, bytes));
        const Run list = runCli({"dbc", "list", dbc});
        // Listing and importing have to agree on each form, so a single exit code column serves
        // both.
        QCOMPARE(list.exitCode, exitCode);
        const auto before = snapshot(p.dir);
        const Run import = runCli({"dbc", "import", "--home", p.home, p.dir, "receive", dbc});
        QCOMPARE(import.exitCode, exitCode);
        if (exitCode == 0) {
            QCOMPARE(list.out, QStringLiteral("0x123       SceneRecall      2  Gateway    2\n"
                                              "0x18FF0100  ExtendedRecall   8  Dimmer     1\n"));
            const QByteArray written = TestEnv::readFile(p.file("CAN_Rec_Frames.xml"));
            QVERIFY(written.contains("COBID=\"0x123\""));
            QVERIFY(written.contains("COBID=\"0x18FF0100\""));
            // What follows applies only to the refused rows.
            return;
        }
        const QString reason = QDir::toNativeSeparators(dbc) + ": no message found: is this a CAN database?\n";
        QCOMPARE(list.err, reason);
        QCOMPARE(list.out, QString());
        // The import gives the same reason as the listing and adds that nothing was written; the
        // snapshot then confirms it.
        QCOMPARE(import.err, reason + "Nothing was written.\n");
        QCOMPARE(snapshot(p.dir), before);
    }

    // Every value the check accepts survives export then import: the file
    // is written back byte for byte. Cells a spreadsheet would run as
    // formulas carry a leading apostrophe in the CSV text, except with --raw.
    void roundTripOfAcceptedForms_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QByteArray>("from"); // replaced in the file of TableProjects.h
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("csvCell"); // as the exported line holds it
        // The expected text includes the neighbouring cells, as a bare 0 could be found anywhere.
        // It reads as an empty MaxError, the 0 of Position, an empty StartBit and then Swap, which
        // ties the 0 to its column.
        QTest::newRow("BACnet read position 0, the EDE import's form")
            << "BACnet_Master_Access.xml"
            << "bacnet" << QByteArray("MaxError=\"\" Position=\"\" StartBit=\"\" Swap")
            << QByteArray("MaxError=\"\" Position=\"0\" StartBit=\"\" Swap") << ",1000,,0,,N,";
        // The address is part of the search text so that only the write rule at address 40 changes
        // its type.
        QTest::newRow("Modbus write type Coil")
            << "ModbusM_SetAccess.xml"
            << "modbus-write" << QByteArray("Type=\"Holding Register\" Address=\"40\"")
            << QByteArray("Type=\"Coil\" Address=\"40\"") << ",Coil,";
        QTest::newRow("formula-like mnemonics")
            << "CAN_Rec_Frames.xml"
            << "receive" << QByteArray("Mnemonic=\"a;b\"") << QByteArray("Mnemonic=\"=1+2\"") << ",'=1+2";
        // A cell that already starts with an apostrophe gets a second one. The import takes one
        // away, so "'-lamp" goes out as "''-lamp" and comes back as "'-lamp"; without the doubling
        // its own apostrophe would be lost.
        QTest::newRow("minus text, apostrophe kept")
            << "CAN_Send_Frames.xml"
            << "transmit" << QByteArray("Mnemonic=\"lamp 1\"") << QByteArray("Mnemonic=\"'-lamp\"") << ",''-lamp";
        QTest::newRow("at sign") << "SNMP_Trap.xml"
                                 << "snmp-write" << QByteArray("Description=\"name\"")
                                 << QByteArray("Description=\"@name\"") << ",'@name,";
        // A plain negative number is no formula and has to leave without an apostrophe, although
        // it starts with the same minus sign.
        QTest::newRow("negative number stays")
            << "DMX_Default_Values.xml"
            << "dmx" << QByteArray("Mnemonic=\"a\"") << QByteArray("Mnemonic=\"-5\"") << "0,-5";
    }
    void roundTripOfAcceptedForms()
    {
        QFETCH(QString, file);
        QFETCH(QString, table);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, csvCell);
        Project p;
        QByteArray bytes = fileBytes(qPrintable(file));
        // Guards the row itself: if the fixture no longer held this text, the replacement would do
        // nothing and the test would pass without trying the value.
        QVERIFY(bytes.contains(from));
        bytes.replace(from, to);
        QVERIFY(TestEnv::writeFile(p.file(file), bytes));
        // Ties the test to its promise: the value has to be one the check accepts before its way
        // through CSV means anything.
        const Run check = runCli({"check", "--all", "--home", p.home, p.dir});
        QVERIFY2(check.out.contains(file + QStringLiteral(": OK\n")), qPrintable(check.out));

        const QString csv = p.beside("t.csv");
        QCOMPARE(runCli({"csv", "export", "--home", p.home, p.dir, table, csv}).exitCode, 0);
        QVERIFY2(QString::fromUtf8(TestEnv::readFile(csv)).contains(csvCell), TestEnv::readFile(csv).constData());
        const Run import = runCli({"csv", "import", "--home", p.home, p.dir, table, csv});
        QVERIFY2(import.exitCode == 0, qPrintable(import.out + import.err));
        // Compared with the altered bytes, not the fixture, so a value that was silently put back
        // to its old form would fail.
        QCOMPARE(TestEnv::readFile(p.file(file)), bytes);

        // --raw: every cell as the file holds it.
        const Run raw = runCli({"csv", "export", "--raw", "--home", p.home, p.dir, table});
        QCOMPARE(raw.exitCode, 0);
        // No row puts two apostrophes into its file, so a pair in the raw text could only come
        // from the protection that --raw switches off.
        QVERIFY(!raw.out.contains(u"''"));
        // Rows whose cell needs no protection look the same with and without --raw, so only the
        // others can demand a difference.
        if (csvCell.contains(u'\''))
            QVERIFY(!raw.out.contains(csvCell));
    }

    // A folder, a link to a device or a broken link in a table file's place
    // is an error naming it; a folder without project files is no project.
    void notAFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("command"); // "@" project, "#" home
        const QStringList kinds{"folder", "device", "broken link"};
        // Three kinds by three commands give nine rows, so a command that opens the table file in
        // its own way is covered too.
        for (const QString &k : kinds) {
            QTest::addRow("check --all, %s", qPrintable(k)) << k << QStringList{"check", "--all", "--home", "#", "@"};
            QTest::addRow("csv export, %s", qPrintable(k))
                << k << QStringList{"csv", "export", "--home", "#", "@", "receive"};
            QTest::addRow("compile, %s", qPrintable(k)) << k << QStringList{"compile", "--home", "#", "@"};
        }
    }
    void notAFile()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, command);
        Project p;
        const QString path = p.file("CAN_Rec_Frames.xml");
        // The regular file has to go first, as neither mkdir nor link would replace it.
        QVERIFY(QFile::remove(path));
        // /dev/zero never comes to an end, so a command that read it before checking its kind
        // would not finish. The broken link points to gone.xml, which the test never creates.
        if (kind == u"folder")
            QVERIFY(QDir().mkdir(path));
        else
            QVERIFY(QFile::link(kind == u"device" ? QStringLiteral("/dev/zero") : p.beside("gone.xml"), path));
        command.replaceInStrings(QStringLiteral("@"), p.dir).replaceInStrings(QStringLiteral("#"), p.home);
        const Run r = runCli(command);
        QCOMPARE(r.exitCode, 1);
        const QString reason = QStringLiteral("Cannot read the file %1: it is not a file (a folder, a device or a "
                                              "broken link)")
                                   .arg(QDir::toNativeSeparators(path));
        // Both streams are searched together, so the test fixes the wording but not which stream
        // carries it.
        QVERIFY2((r.out + r.err).contains(reason), qPrintable(r.out + r.err));
    }
    void folderWithoutProjectFiles()
    {
        // One empty folder serves as home and as project. A check that found nothing to check has
        // to fail, as exit code 0 would read as approval.
        QTemporaryDir empty;
        const Run r = runCli({"check", "--all", "--home", empty.path(), empty.path()});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(
            r.err,
            QStringLiteral("No project file in %1: nothing was checked\n").arg(QDir::toNativeSeparators(empty.path())));
    }

    // Imports print the warnings they create after the summary.
    void importWarnings_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("dbc import") << "dbc";
        QTest::newRow("csv import") << "csv";
    }
    void importWarnings()
    {
        QFETCH(QString, how);
        Project p;
        Run r;
        if (how == u"dbc") {
            // The fixture already uses 0x181 in row 1 and holds two rules. The database import
            // appends, so the new rule becomes row 3 and the warning names rows 1 and 3.
            QVERIFY(TestEnv::writeFile(p.beside("m.dbc"), oneMessageDbc(0x181, "Again")));
            r = runCli({"dbc", "import", "--home", p.home, p.dir, "receive", p.beside("m.dbc")});
        } else {
            // A CSV import replaces the whole table, so the clash has to be inside the CSV text
            // itself: its two lines become rows 1 and 2.
            QVERIFY(TestEnv::writeFile(p.beside("t.csv"),
                                       "Enable,COBID,CAN_Type,Dim,TimeOut,Byte1\r\n"
                                       "Y,0x181,2.0A (11 bits),1,0,5\r\nY,0x181,2.0A (11 bits),1,0,6\r\n"));
            r = runCli({"csv", "import", "--home", p.home, p.dir, "receive", p.beside("t.csv")});
        }
        QCOMPARE(r.exitCode, 0);
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        // Keeps the index size() - 2 below from going negative if the command printed less than
        // expected.
        QVERIFY(lines.size() >= 2);
        // The order matters here: the "Written" line comes right before the last one, and the
        // warning ends the output.
        QCOMPARE(lines.at(lines.size() - 2),
                 QStringLiteral("Written: %1").arg(QDir::toNativeSeparators(p.file("CAN_Rec_Frames.xml"))));
        QCOMPARE(lines.last(), how == u"dbc" ? QStringLiteral("CAN_Rec_Frames.xml: warning: row 3, CobID: Rows 1 and 3 "
                                                              "use the same identifier 0x181 (2.0A (11 bits))")
                                             : QStringLiteral("CAN_Rec_Frames.xml: warning: row 2, CobID: Rows 1 and 2 "
                                                              "use the same identifier 0x181 (2.0A (11 bits))"));
    }

    // The small mends, one row each: what the command says, its exit code.
    void smallMends_data()
    {
        QTest::addColumn<QStringList>("command"); // "@" project, "#" home, "$" the input file
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says"); // found in standard error, or output
        // At 200 characters the cell is well over the limit, so the message has to show the first
        // 80 followed by an ellipsis.
        const QByteArray longCell(200, 'y');
        QTest::newRow("refused cell cut at 80 characters")
            << QStringList{"csv", "import", "--home", "#", "@", "receive", "$"}
            << "COBID,Enable\n0x1," + longCell + "\n"
            << 1 << "line 2: column Enable: '" + QString(80, u'y') + QChar(0x2026) + "' is not a check value";
        QTest::newRow("CR-only CSV numbered per line")
            << QStringList{"csv", "import", "--home", "#", "@", "receive", "$"}
            << QByteArray("COBID,Enable\r0x1,Y\r0x2,maybe\r") << 1 << "line 3: column Enable: 'maybe'";
        // The second data line has no identifier and is not kept, so the summary says 1 although
        // two lines were read. The 2 rows replaced are those of the fixture.
        QTest::newRow("summary counts only rows kept")
            << QStringList{"csv", "import", "--home", "#", "@", "receive", "$"}
            << QByteArray("Enable,COBID,Dim\nN,0x1,1\nN,,1\n") << 0
            << "Table receive: 1 rows imported, replacing the 2 rows it held.\n";
        // Relies on smallMends() enabling the transmit rule that reaches position 511; with the
        // fixture as it stands that rule is disabled.
        QTest::newRow("positions used up without --start")
            << QStringList{"dbc", "import", "--home", "#", "@", "transmit", "$"} << oneMessageDbc(0x310, "Late") << 1
            << "the table's positions are used up: its rules reach position 511, the last one; choose a start "
               "position";
        // The help rows name no project, so the option has to be answered before missing arguments
        // are reported, and with exit code 0.
        QTest::newRow("compile --help") << QStringList{"compile", "--help"} << QByteArray() << 0
                                        << "usage: kt40318-cli compile [--home DIR] PROJECT_DIR";
        QTest::newRow("dbc import --help") << QStringList{"dbc", "import", "--help"} << QByteArray() << 0
                                           << "usage: kt40318-cli dbc list FILE.dbc | dbc import";
        QTest::newRow("csv export --help lists the tables")
            << QStringList{"csv", "export", "--help"} << QByteArray() << 0 << "  receive: CAN_Rec_Frames.xml";
    }
    void smallMends()
    {
        QFETCH(QStringList, command);
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        // The transmit file is changed for all rows, though only the row about used-up positions
        // depends on it.
        Project p;
        // A transmit rule reaching the last position.
        QVERIFY(TestEnv::writeFile(p.file("CAN_Send_Frames.xml"), QByteArray(fileBytes("CAN_Send_Frames.xml"))
                                                                      .replace("Enable=\"N\" COBID=\"0x18FF00FE\"",
                                                                               "Enable=\"Y\" COBID=\"0x18FF00FE\"")));
        const QString in = p.beside("in.txt");
        // Written for the help rows too, where the input is empty and no argument refers to it.
        QVERIFY(TestEnv::writeFile(in, input));
        command.replaceInStrings(QStringLiteral("@"), p.dir)
            .replaceInStrings(QStringLiteral("#"), p.home)
            .replaceInStrings(QStringLiteral("$"), in);
        const Run r = runCli(command);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2((r.out + r.err).contains(says), qPrintable(r.out + r.err));
    }

    // A lock held by a program of another computer: the import says which
    // lock it waits for, gives up naming the file to remove, writes nothing.
    void lockOfAnotherComputer()
    {
        Project p;
        // The lock lies beside the table file under its full name plus ".lock", so it stands for
        // that one file and not for the project.
        const QString lock = p.file("CAN_Rec_Frames.xml") + ".lock";
        // The third line is the host name that the final message has to quote. Whether a program
        // on another computer still runs cannot be tested from here, so the import has to give up
        // instead of taking over the lock.
        QVERIFY(TestEnv::writeFile(lock, "4242\nkt40318\nsome-other-host.example\n"));
        QVERIFY(TestEnv::writeFile(p.beside("t.csv"), "COBID\n0x5\n"));
        const QByteArray before = TestEnv::readFile(p.file("CAN_Rec_Frames.xml"));
        const Run r = runCli({"csv", "import", "--home", p.home, p.dir, "receive", p.beside("t.csv")});
        QCOMPARE(r.exitCode, 1);
        const QString name = QDir::toNativeSeparators(lock);
        // Two messages are required: this one tells the user why the command pauses, the next one
        // what to do after it gives up.
        QVERIFY2(r.err.contains(QStringLiteral("Waiting for the lock %1").arg(name)), qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("the lock file %1 is held by a program on the computer "
                                               "some-other-host.example; if no program uses the project, remove "
                                               "that file")
                                    .arg(name)),
                 qPrintable(r.err));
        QCOMPARE(TestEnv::readFile(p.file("CAN_Rec_Frames.xml")), before);
    }

    // The drawing commands print none of Qt's diagnostics.
    void noQtDiagnostics_data()
    {
        QTest::addColumn<bool>("unset");
        QTest::newRow("runtime folder with wrong permissions") << false;
        QTest::newRow("no runtime folder") << true;
    }
    void noQtDiagnostics()
    {
        QFETCH(bool, unset);
        Project p;
        QTemporaryDir runtime;
        // Qt expects the runtime folder to be open to its owner alone and warns otherwise. The
        // group and other rights set here provoke that warning.
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther);
        QProcess proc;
        // Starts from the system's environment so that one variable is the only difference. With
        // unset it is removed, and the prepared folder goes unused.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (unset)
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        else
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path()); // wrong permissions
        // Has to come before startCli, as QProcess hands over the environment when the process
        // starts.
        proc.setProcessEnvironment(env);
        startCli(proc, {"map", "--home", p.home, p.dir, p.beside("m.svg")});
        const Run r = finishCli(proc);
        QCOMPARE(r.exitCode, 0);
        // Standard error has to be completely empty, so any message fails the test, not only the
        // ones about the runtime folder.
        QCOMPARE(r.err, QString());
    }
};

QTEST_GUILESS_MAIN(TestCliNoLoss)
#include "test_cli_no_loss.moc"
