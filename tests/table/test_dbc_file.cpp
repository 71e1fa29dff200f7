// CAN databases: messages read with their signals counted, everything else
// read past, refusals with their line.
#include "table/DbcFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// KT_FIXTURES has to be a string literal, since the compiler joins it with "/dbc/" beside it. The
// slash at the end lets a test append the bare file name.
const QString kDir = QStringLiteral(KT_FIXTURES "/dbc/");

// One message as "line id format name length transmitter signals [mux]".
QStringList describe(const std::vector<kt::DbcMessage> &messages)
{
    // A failed comparison of string lists shows the whole message as one readable line, such as
    // "42 0x100 std LampCommand 8 Gateway 3". The last two markers touch, so a message without
    // multiplexing gets no trailing blank.
    QStringList out;
    for (const kt::DbcMessage &m : messages)
        out.append(QStringLiteral("%1 %2 %3 %4 %5 %6 %7%8")
                       .arg(m.line)
                       .arg(kt::canIdText(m.id), m.extended ? "ext" : "std", m.name)
                       .arg(m.length)
                       .arg(m.transmitter)
                       .arg(m.signalCount)
                       .arg(m.multiplexed ? " mux" : ""));
    return out;
}

} // namespace

class TestDbcFile : public QObject
{
    Q_OBJECT
private slots:
    // The leading number is the line of the BO_ statement in the fixture, so adding or removing a
    // line there shifts the expected values below it.
    void fixtures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("messages");

        // Value tables, the NS_ list, attribute definitions and values, a
        // comment over three lines holding quotes, semicolons and a line
        // that looks like a BO_, the pseudo-message with signals of its own.
        QTest::newRow("vehicle")
            << "vehicle.dbc"
            << QStringList{
                   "42 0x100 std LampCommand 8 Gateway 3",
                   "47 0x18FEF1FE ext LampStatusExtended 4 Dimmer 2",
                   "51 0x400 std MuxedDiagnostics 8 Dimmer 4 mux",
                   "57 0x7FF std PanelButtonsWithAVeryLongMessageNameForTheMnemonicColumn 2 Panel 1",
                   "88 0x600 std TrailingMessage 1 Gateway 1",
               };
        QTest::newRow("CR LF") << "crlf.dbc"
                               << QStringList{
                                      "11 0x123 std SceneRecall 2 Gateway 2",
                                      "15 0x18FF0100 ext ExtendedRecall 8 Dimmer 1",
                                  };
        // Returned as read; dbcMessageProblem() tells what cannot be imported.
        QTest::newRow("limits") << "limits.dbc"
                                << QStringList{
                                       "5 0x64 std EmptyFrame 0 Gateway 0",
                                       "7 0xC8 std FdFrame 64 Gateway 1",
                                       "10 0x800 std TooWideStandard 8 Gateway 0",
                                       "12 0x5FFFFFFF ext TooWideExtended 8 Gateway 0",
                                       "14 0x7FF std LastStandard 8 Gateway 0",
                                       "16 0x1FFFFFFF ext LastExtended 1 Gateway 0",
                                   };
    }
    void fixtures()
    {
        QFETCH(QString, file);
        const kt::DbcRead r = kt::readDbcFile(kDir + file);
        QVERIFY2(r.ok(), qPrintable(r.error));
        QTEST(describe(r.messages), "messages");
    }

    // Both calls to readDbcFile() must succeed even though limits.dbc holds messages that cannot
    // be imported. Its last two, 0x7FF standard and 0x1FFFFFFF extended, are the highest
    // identifiers allowed and so do not appear among the problems.
    void importProblems()
    {
        const kt::DbcRead r = kt::readDbcFile(kDir + "limits.dbc");
        QVERIFY(r.ok());
        QCOMPARE(kt::checkDbcMessages(r.messages),
                 (QStringList{
                     "line 5: message EmptyFrame (0x64): length 0; a CAN frame carries 1 to 8 data bytes",
                     "line 7: message FdFrame (0xC8): length 64 is above 8 (a CAN FD frame)",
                     "line 10: message TooWideStandard (0x800): identifier beyond 11 bits (0x7FF) without the "
                     "extended flag",
                     "line 12: message TooWideExtended (0x5FFFFFFF): extended identifier beyond 29 bits "
                     "(0x1FFFFFFF)",
                 }));
        // A file without problems gives an empty list. The pseudo-message has length 0 in this
        // kind of file, yet it raises no complaint because the reader does not return it as a
        // message.
        const kt::DbcRead v = kt::readDbcFile(kDir + "vehicle.dbc");
        QVERIFY(v.ok());
        QVERIFY(kt::checkDbcMessages(v.messages).isEmpty());
    }

    void statements_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("messages");

        QTest::newRow("blank before the colon, tabs")
            << QByteArray("BO_\t17\tA :\t3\tNode\n SG_ S : 0|8@1+ (1,0) [0|0] \"\" X\n")
            << QStringList{"1 0x11 std A 3 Node 1"};
        QTest::newRow("extended multiplexing")
            << QByteArray("BO_ 5 A: 8 N\n SG_ M1 M : 0|8@1+ (1,0) [0|0] \"\" X\n"
                          " SG_ M2 m3M : 8|8@1+ (1,0) [0|0] \"\" X\n SG_ S m12 : 16|8@1+ (1,0) [0|0] \"\" X\n")
            << QStringList{"1 0x5 std A 8 N 3 mux"};
        QTest::newRow("signals end at the next statement")
            << QByteArray("BO_ 1 A: 1 N\n SG_ S : 0|8@1+ (1,0) [0|0] \"\" X\n"
                          "BA_ \"GenMsgCycleTime\" BO_ 1 10;\n SG_ Lost : 0|8@1+ (1,0) [0|0] \"\" X\n")
            << QStringList{"1 0x1 std A 1 N 1"};
        QTest::newRow("pseudo-message signals counted for nobody")
            << QByteArray("BO_ 1 A: 1 N\nBO_ 3221225472 VECTOR__INDEPENDENT_SIG_MSG: 0 Vector__XXX\n"
                          " SG_ S : 0|8@1+ (1,0) [0|0] \"\" X\n")
            << QStringList{"1 0x1 std A 1 N 0"};
        QTest::newRow("escaped backslash before a closing quote")
            << QByteArray("CM_ \"path C:\\\\\";\nBO_ 2 B: 2 N\n") << QStringList{"2 0x2 std B 2 N 0"};
        QTest::newRow("statement over lines, ';' only at the end")
            << QByteArray("BA_DEF_ BO_ \"X\"\n  ENUM \"a\",\n  \"b\";\nBO_ 3 C: 1 N\n")
            << QStringList{"4 0x3 std C 1 N 0"};
        QTest::newRow("comment lines and an unknown keyword")
            << QByteArray("// BO_ 9 Commented: 8 N\nNEW_THING_ \"spans\nlines\"\nBO_ 4 D: 1 N\n")
            << QStringList{"4 0x4 std D 1 N 0"};
        QTest::newRow("identifier with every flag bit")
            << QByteArray("BO_ 4294967295 E: 8 N") << QStringList{"1 0x7FFFFFFF ext E 8 N 0"};
        QTest::newRow("CR alone ends lines")
            << QByteArray("VERSION \"\"\r\rBO_ 7 G: 2 N\r SG_ S : 0|8@1+ (1,0) [0|0] \"\" X\r")
            << QStringList{"3 0x7 std G 2 N 1"};
    }
    void statements()
    {
        QFETCH(QByteArray, text);
        const kt::DbcRead r = kt::readDbc(text);
        QVERIFY2(r.ok(), qPrintable(r.error));
        QTEST(describe(r.messages), "messages");
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");

        const QByteArray head("VERSION \"\"\r\n\r\n");
        QTest::newRow("no identifier") << head + "BO_ Lamp: 8 Node\r\n"
                                       << "line 3: malformed BO_ line: expected the message identifier (decimal "
                                          "digits) after BO_";
        QTest::newRow("hex identifier") << head + "BO_ 0x100 Lamp: 8 Node\r\n"
                                        << "line 3: malformed BO_ line: expected a blank after the identifier";
        QTest::newRow("beyond 32 bits") << head + "BO_ 4294967296 Lamp: 8 Node\r\n"
                                        << "line 3: malformed BO_ line: the identifier is beyond 32 bits";
        QTest::newRow("no name") << head + "BO_ 12 : 8 Node\r\n"
                                 << "line 3: malformed BO_ line: expected the message name after the identifier";
        QTest::newRow("no colon") << head + "BO_ 12 Lamp 8 Node\r\n"
                                  << "line 3: malformed BO_ line: expected ':' after the message name";
        QTest::newRow("no length") << head + "BO_ 12 Lamp: Node\r\n"
                                   << "line 3: malformed BO_ line: expected the message length (decimal digits) "
                                      "after ':'";
        QTest::newRow("no transmitter") << head + "BO_ 12 Lamp: 8\r\n"
                                        << "line 3: malformed BO_ line: expected the transmitting node after the "
                                           "length";
        QTest::newRow("text after the transmitter")
            << head + "BO_ 12 Lamp: 8 Node Other\r\n"
            << "line 3: malformed BO_ line: unexpected text after the transmitting node";
        QTest::newRow("comment never closed") << head + "BO_ 1 A: 8 N\r\nCM_ BO_ 1 \"never; closed\r\nBO_ 2 B: 8 N\r\n"
                                              << "line 4: quoted text opened on this line is never closed";
        QTest::newRow("statement without ';'")
            << head + "BO_ 1 A: 8 N\r\n\r\nBA_DEF_ BO_ \"GenMsgCycleTime\" INT 0 100\r\n"
            << "line 5: BA_DEF_ is not ended by ';'";
        const QString none = QStringLiteral("no message found: is this a CAN database?");
        QTest::newRow("empty") << QByteArray() << none;
        QTest::newRow("project XML") << QByteArray("<Receive_Frames><row COBID=\"1\"/></Receive_Frames>") << none;
        QTest::newRow("only the pseudo-message")
            << QByteArray("BO_ 3221225472 VECTOR__INDEPENDENT_SIG_MSG: 0 Vector__XXX\n") << none;
        QTest::newRow("value table never closed") << QByteArray("VAL_TABLE_ T 1 \"One\" 0 \"Zero")
                                                  << "line 1: quoted text opened on this line is never closed";
    }
    void refusals()
    {
        QFETCH(QByteArray, text);
        const kt::DbcRead r = kt::readDbc(text);
        QTEST(r.error, "error");
        QVERIFY(r.messages.empty());
        QFETCH(QString, error);
        QCOMPARE(r.errorLine, error.section(u' ', 1, 1).chopped(1).toInt());
    }

    void fileErrorsNameTheFile()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath("none.dbc");
        QCOMPARE(kt::readDbcFile(missing).error, missing + ": cannot be read (no such file)");
        QCOMPARE(kt::readDbcFile(dir.path()).error, dir.path() + ": cannot be read (not a file)");

        const QString bad = dir.filePath("bad.dbc");
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("BO_ 1 A 8 N\n");
        f.close();
        QCOMPARE(kt::readDbcFile(bad).error, bad + ": line 1: malformed BO_ line: expected ':' after the message name");

        // One byte over the limit is refused with the exact size. The file has no content beyond
        // its length, so the message can only come from the size.
        const QString huge = dir.filePath("huge.dbc");
        QFile h(huge);
        QVERIFY(h.open(QIODevice::WriteOnly));
        QVERIFY(h.resize(kt::kDbcMaxBytes + 1)); // sparse
        h.close();
        QCOMPARE(kt::readDbcFile(huge).error, huge + ": the file is larger than 16 MiB (16777217 bytes)");
    }

    // Identifiers are shown without leading zeros, with capital hex digits after a small "0x".
    // Messages and imported table cells are compared in this form.
    void idText()
    {
        QCOMPARE(kt::canIdText(0), QStringLiteral("0x0"));
        QCOMPARE(kt::canIdText(0x7ff), QStringLiteral("0x7FF"));
        QCOMPARE(kt::canIdText(0x18fef1fe), QStringLiteral("0x18FEF1FE"));
    }
};

// No window is needed, so the test runs on a QCoreApplication alone. The moc file below has to
// come after the class, as it defines members of it.
QTEST_GUILESS_MAIN(TestDbcFile)
#include "test_dbc_file.moc"
