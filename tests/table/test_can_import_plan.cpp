// Messages of a CAN database planned as CAN rules: the identifier list, the
// choice, positions and refusals, the cells of the new rules.
#include "can/CanFrameFiles.h"
#include "table/CanImportPlan.h"

#include <QTest>

namespace
{

// KT_FIXTURES has to be a string literal set by the build, as it is joined to "/dbc/" at compile
// time.
const QString kDir = QStringLiteral(KT_FIXTURES "/dbc/");

// Reads a database from the fixture folder, or ends the whole test program when that fails. A
// missing or broken fixture therefore can't pass for a database without messages.
std::vector<kt::DbcMessage> fixture(const char *name)
{
    const kt::DbcRead r = kt::readDbcFile(kDir + QLatin1String(name));
    // QVERIFY isn't usable here: on failure it returns without a value, and this function has to
    // return one.
    if (!r.ok())
        qFatal("%s", qPrintable(r.error));
    return r.messages;
}

// Each rule as "cobId|type|dimension|first..last|mnemonic".
QStringList describe(const kt::CanImportPlan &plan)
{
    // Flattens the plan so that one list comparison covers every field and the order of the rules.
    // The cobId and type go in by one arg() call, as do the mnemonic and its mark, so a percent
    // sign in one of these texts isn't taken for a place still to be filled. A shortened name ends
    // in "|cut", as in "0x7FF|2.0A (11 bits)|2|30..31|PanelButtonsWithAVer|cut".
    QStringList out;
    for (const kt::CanPlannedRule &r : plan.rules)
        out.append(QStringLiteral("%1|%2|%3|%4..%5|%6%7")
                       .arg(r.cobId, r.type)
                       .arg(r.dimension)
                       .arg(r.firstPosition)
                       .arg(r.lastPosition())
                       .arg(r.mnemonic, r.mnemonicCut ? "|cut" : ""));
    return out;
}

// Keeps the order of the messages, which is what the choice test is about as much as the names.
QStringList names(const std::vector<kt::DbcMessage> &messages)
{
    QStringList out;
    for (const kt::DbcMessage &m : messages)
        out.append(m.name);
    return out;
}

} // namespace

// Follows an import from the typed identifier list through the choice of messages and the plan to
// the finished cells, one stage per test. Each stage gets its input directly and not from the
// stage before, so a failure points at the stage that caused it. Slots ending in _data supply the
// rows for the slot of the same name.
class TestCanImportPlan : public QObject
{
    Q_OBJECT
private slots:
    void idLists_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<quint32>>("ids");
        QTest::addColumn<QString>("error");

        // 0x100 and 256 are the same identifier and the second is dropped; 1024 comes out as
        // 0x400.
        QTest::newRow("decimal and hex, repeated") << "0x100,256, 1024" << QList<quint32>{0x100, 0x400} << "";
        QTest::newRow("blanks only") << "0x7FF 0x18FEF1FE" << QList<quint32>{0x7FF, 0x18FEF1FE} << "";
        // A database stores an extended identifier with bit 31 set: 2566844926 is 0x98FEF1FE, that
        // is 0x18FEF1FE plus 0x80000000. The parser keeps the bit, and the choice of messages
        // deals with it later.
        QTest::newRow("as a database writes it") << "2566844926" << QList<quint32>{0x98FEF1FE} << "";
        QTest::newRow("$ form") << "$600" << QList<quint32>{0x600} << "";
        // A single bad entry empties the list, although 0x100 before it is valid, so a caller
        // never works with half of what was typed.
        QTest::newRow("not a number") << "0x100,lamp" << QList<quint32>{}
                                      << "'lamp' is not a CAN identifier (decimal, or hexadecimal after 0x)";
        QTest::newRow("negative") << "-1" << QList<quint32>{}
                                  << "'-1' is not a CAN identifier (decimal, or hexadecimal after 0x)";
        QTest::newRow("beyond 32 bits") << "0x100000000" << QList<quint32>{}
                                        << "'0x100000000' is not a CAN identifier (decimal, or hexadecimal after 0x)";
        // Separators alone are an error and not an empty list without one.
        QTest::newRow("nothing") << " , " << QList<quint32>{} << "no identifier given";
    }
    void idLists()
    {
        QFETCH(QString, text);
        const kt::CanIdList list = kt::parseCanIdList(text);
        // The identifiers are copied into a QList because QTEST needs exactly the type the column
        // was declared with.
        QTEST(QList<quint32>(list.ids.begin(), list.ids.end()), "ids");
        QTEST(list.error, "error");
    }

    void choice_data()
    {
        QTest::addColumn<QList<quint32>>("ids");
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QString>("error");

        // The identifiers are given as 0x600, 0x100, yet LampCommand (0x100) comes first, as it
        // does in the file. Positions are handed out in this order later.
        QTest::newRow("file order, not list order")
            << QList<quint32>{0x600, 0x100} << QStringList{"LampCommand", "TrailingMessage"} << "";
        QTest::newRow("extended by its identifier")
            << QList<quint32>{0x18FEF1FE} << QStringList{"LampStatusExtended"} << "";
        // With and without bit 31 the same extended message is found, so both the real identifier
        // and the number copied from the database work.
        QTest::newRow("extended as written in the file")
            << QList<quint32>{0x98FEF1FE} << QStringList{"LampStatusExtended"} << "";
        // 0x100 exists in the file, but one unknown identifier leaves nothing chosen.
        QTest::newRow("unknown identifier")
            << QList<quint32>{0x100, 0x555} << QStringList{} << "no message has the identifier 0x555";
        // This is 0x100 with the extended flag. LampCommand is a standard message, so the flag
        // must not simply be masked off before the comparison.
        QTest::newRow("extended flag on a standard message")
            << QList<quint32>{0x80000100} << QStringList{} << "no message has the identifier 0x80000100";
    }
    void choice()
    {
        QFETCH(QList<quint32>, ids);
        const kt::DbcChoice c = kt::chooseDbcMessages(fixture("vehicle.dbc"), {ids.begin(), ids.end()});
        QTEST(names(c.messages), "chosen");
        QTEST(c.error, "error");
    }

    // The rows set the limits of the target table and expect three results: the rules, the
    // refusals and the next free position. A mnemonic length of 0 means no limit, and with -1 free
    // rows the number of messages isn't checked.
    void plans_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("positions");
        QTest::addColumn<int>("freeRows");
        QTest::addColumn<int>("mnemonicLength");
        QTest::addColumn<QStringList>("rules");
        QTest::addColumn<QStringList>("refusals");
        QTest::addColumn<int>("next");

        const QString a = "2.0A (11 bits)", b = "2.0B (29 bits)";
        // Each rule starts right after the one before: lengths 8, 4, 8, 2 and 1 from position 10
        // use 23 positions, so 33 is next. Only the fourth name is longer than 20 characters and
        // gets cut.
        QTest::newRow("receive, name cut")
            << "vehicle.dbc" << 10 << 132 << 512 << 20
            << QStringList{
                   "0x100|" + a + "|8|10..17|LampCommand",
                   "0x18FEF1FE|" + b + "|4|18..21|LampStatusExtended",
                   "0x400|" + a + "|8|22..29|MuxedDiagnostics",
                   "0x7FF|" + a + "|2|30..31|PanelButtonsWithAVer|cut",
                   "0x600|" + a + "|1|32..32|TrailingMessage",
               }
            << QStringList{} << 33;
        QTest::newRow("no mnemonic limit")
            << "crlf.dbc" << 0 << 512 << -1 << 0
            << QStringList{"0x123|" + a + "|2|0..1|SceneRecall", "0x18FF0100|" + b + "|8|2..9|ExtendedRecall"}
            << QStringList{} << 10;
        // With 132 positions the last one is 131, which LampStatusExtended fills exactly. The
        // messages after it are refused, but still appear as rules and still advance the position
        // up to 143, so each refusal can name the positions its message would have taken.
        QTest::newRow("last positions of the receive table")
            << "vehicle.dbc" << 120 << 132 << -1 << 0
            << QStringList{
                   "0x100|" + a + "|8|120..127|LampCommand",
                   "0x18FEF1FE|" + b + "|4|128..131|LampStatusExtended",
                   "0x400|" + a + "|8|132..139|MuxedDiagnostics",
                   "0x7FF|" + a + "|2|140..141|PanelButtonsWithAVeryLongMessageNameForTheMnemonicColumn",
                   "0x600|" + a + "|1|142..142|TrailingMessage",
               }
            << QStringList{
                   "line 51: message MuxedDiagnostics (0x400) would take positions 132 .. 139, beyond the table's "
                   "last position 131",
                   "line 57: message PanelButtonsWithAVeryLongMessageNameForTheMnemonicColumn (0x7FF) would take "
                   "positions 140 .. 141, beyond the table's last position 131",
                   "line 88: message TrailingMessage (0x600) would take positions 142 .. 142, beyond the table's "
                   "last position 131",
               }
            << 143;
        // Here a refused message yields no rule and takes no positions: LastStandard starts at 500
        // although four messages are refused. This differs from running out of positions, where
        // the rule stays in the plan.
        QTest::newRow("lengths and identifiers refused")
            << "limits.dbc" << 500 << 512 << -1 << 0
            << QStringList{"0x7FF|" + a + "|8|500..507|LastStandard", "0x1FFFFFFF|" + b + "|1|508..508|LastExtended"}
            << QStringList{
                   "line 5: message EmptyFrame (0x64): length 0; a CAN frame carries 1 to 8 data bytes",
                   "line 7: message FdFrame (0xC8): length 64 is above 8 (a CAN FD frame)",
                   "line 10: message TooWideStandard (0x800): identifier beyond 11 bits (0x7FF) without the "
                   "extended flag",
                   "line 12: message TooWideExtended (0x5FFFFFFF): extended identifier beyond 29 bits "
                   "(0x1FFFFFFF)",
               }
            << 509;
        // Too few empty rows give one refusal for the whole choice, and both rules are still
        // planned.
        QTest::newRow("more messages than empty rows")
            << "crlf.dbc" << 0 << 512 << 1 << 0
            << QStringList{"0x123|" + a + "|2|0..1|SceneRecall", "0x18FF0100|" + b + "|8|2..9|ExtendedRecall"}
            << QStringList{"2 messages chosen, more than the table's empty rows (1)"} << 10;
        // A start outside the table stops the planning at once: no rules, and a next position of
        // 0. 132 is the first value outside, as positions count from 0.
        QTest::newRow("start beyond the table")
            << "crlf.dbc" << 132 << 132 << -1 << 0 << QStringList{}
            << QStringList{"start position 132 is outside the table's positions 0 .. 131"} << 0;
        QTest::newRow("negative start") << "crlf.dbc" << -1 << 512 << -1 << 0 << QStringList{}
                                        << QStringList{"start position -1 is outside the table's positions 0 .. 511"}
                                        << 0;
    }
    void plans()
    {
        QFETCH(QString, file);
        kt::CanImportLimits limits;
        QFETCH(int, start);
        QFETCH(int, positions);
        QFETCH(int, freeRows);
        QFETCH(int, mnemonicLength);
        limits.start = start;
        limits.positionCount = positions;
        limits.freeRows = freeRows;
        limits.mnemonicMaxLength = mnemonicLength;
        const kt::CanImportPlan plan = kt::planCanImport(fixture(qPrintable(file)), limits);
        QTEST(describe(plan), "rules");
        QTEST(plan.refusals, "refusals");
        QTEST(plan.nextPosition, "next");
        QFETCH(QStringList, refusals);
        // A plan can hold rules and still not be ok, so a caller has to ask ok() and not look at
        // whether rules exist.
        QCOMPARE(plan.ok(), refusals.isEmpty());
    }

    // Pins the column layout of both tables. The two share the first four cells and the ending of
    // eight bytes and mnemonic; between them a receive rule has the timeout, a transmit rule
    // OnChange, OnCMD, OnTimer and Time. Length 3 from position 40 fills 40, 41 and 42 and leaves
    // five byte cells empty.
    void ruleCells()
    {
        kt::CanPlannedRule r;
        r.cobId = "0x18FEF1FE";
        r.type = "2.0B (29 bits)";
        r.dimension = 3;
        r.firstPosition = 40;
        r.mnemonic = "LampStatus";
        QCOMPARE(kt::canRecRuleCells(r), (QStringList{"Y", "0x18FEF1FE", "2.0B (29 bits)", "3", "0", "40", "41", "42",
                                                      "", "", "", "", "", "LampStatus"}));
        QCOMPARE(kt::canSendRuleCells(r), (QStringList{"Y", "0x18FEF1FE", "2.0B (29 bits)", "3", "Y", "N", "N", "",
                                                       "40", "41", "42", "", "", "", "", "", "LampStatus"}));

        // The new rules pass the editors' own validation.
        r.dimension = 8;
        // Eight bytes from 124 end at 131, the last position of a table with 132. For the transmit
        // rule, 504 ends at 511 in the same way, so one position more would be out of range.
        r.firstPosition = 124;
        QCOMPARE(kt::checkCanRecRows({kt::canRecRuleCells(r)}), QString());
        r.firstPosition = 504;
        QCOMPARE(kt::checkCanSendRows({kt::canSendRuleCells(r)}), QString());
    }

    void defaultStart_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<int>("next");

        // Makes a receive row of 14 cells from the few that matter here. The bytes come by value
        // because the lambda pads them to eight; a shorter row would shift the mnemonic into a
        // byte column.
        auto rec = [](const char *enable, const char *cobId, const char *dim, QStringList bytes) {
            QStringList cells{enable, cobId, "2.0A (11 bits)", dim, "0"};
            while (bytes.size() < 8)
                bytes.append("");
            return cells + bytes + QStringList{"m"};
        };
        QTest::newRow("empty table") << QList<QStringList>{} << 0;
        // The result is one past the highest byte, not past the last one written. "$14" is
        // hexadecimal for 20, hence 21, and " y " counts as enabled in spite of its case and
        // blanks.
        QTest::newRow("highest byte of enabled rules")
            << QList<QStringList>{rec("Y", "1", "2", {"7", "3"}), rec(" y ", "2", "1", {"$14"})} << 21;
        // Dimension 1 makes only the 5 count, so the 90 behind it is ignored, and so is the 100 of
        // the disabled rule.
        QTest::newRow("disabled rules and bytes beyond the dimension do not count")
            << QList<QStringList>{rec("Y", "1", "1", {"5", "90"}), rec("N", "2", "8", {"100"})} << 6;
        QTest::newRow("None and blanks skipped") << QList<QStringList>{rec("Y", "1", "3", {"None", "", "9"})} << 10;
        // A COB-ID of blanks counts as empty and ends the table: the 50 in that row and the 60
        // after it are ignored, which leaves 4 + 1.
        QTest::newRow("rules after the first empty COB-ID are not in use")
            << QList<QStringList>{rec("Y", "1", "1", {"4"}), rec("Y", " ", "1", {"50"}), rec("Y", "3", "1", {"60"})}
            << 5;
        QTest::newRow("unreadable dimension: all eight bytes")
            << QList<QStringList>{rec("Y", "1", "x", {"1", "2", "3", "4", "5", "6", "7", "77"})} << 78;
    }
    void defaultStart()
    {
        QFETCH(QList<QStringList>, rows);
        QTEST(kt::nextFreeCanRecPosition({rows.begin(), rows.end()}), "next");

        // The same rules in a transmit table: the columns sit elsewhere.
        std::vector<QStringList> send;
        // Swaps the single timeout cell at index 4 for the four transmit cells, which gives 4 + 4
        // + 9 = 17. The expected position is the same for both tables, so a wrong column offset in
        // either function shows up.
        for (const QStringList &r : rows)
            send.push_back(r.mid(0, 4) + QStringList{"Y", "N", "N", ""} + r.mid(5));
        QTEST(kt::nextFreeCanSendPosition(send), "next");
    }
};

QTEST_GUILESS_MAIN(TestCanImportPlan)
#include "test_can_import_plan.moc"
