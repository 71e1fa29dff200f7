// Warnings of the table check, beside its errors: a data-array position
// stored by two receive rules, an identifier used twice, a transmit rule that
// is never sent, byte positions beyond the Dimension, a rule whose Type is not
// chosen, and rules below the first empty key cell that OK would not write.
// Each kind, its absence, and the count OK asks about. The errors of the CAN
// tables: every failing cell, a Type not chosen for a 29-bit identifier.
#include "common/FormatNamed.h"
#include "common/TestEnv.h"

#include "can/CanFrameFiles.h"
#include "sibling/BacnetAccessFile.h"
#include "sibling/ModbusTcpmAccessFile.h"
#include "sibling/SnmpTrapFile.h"

#include <QTest>

using kt::TableProblem;
using kt::test::TestEnv;

namespace
{

// One cell to set before a check. The first three members stand in the order page, row, column,
// the same order the expected TableProblem entries use, so an edit and the problem it causes can
// be read side by side.
struct Edit {
    int page, row, col;
    QString text;
};
using Edits = std::vector<Edit>;
using Warnings = std::vector<TableProblem>;

// Joins two edit lists and keeps their order. Since checked() applies edits from front to back, a
// later edit of the same cell wins: recRule(3, ...) + Edits{{0, 3, Rec_CAN_Type, kCanType29}}
// turns the 11-bit rule into a 29-bit one. Put overrides on the right.
Edits operator+(Edits a, const Edits &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// An enabled 11-bit receive rule; bytes k = 1 .. given.
Edits recRule(int row, const QString &cob, const QString &dim, const QStringList &bytes = {})
{
    using namespace kt;
    // The enable cell is not written, because a rule on a fresh page counts as enabled; a test
    // that wants it off adds an edit with "N". TimeOut 0 is the lowest value allowed, so the base
    // rule brings no error of its own.
    Edits e{{0, row, Rec_COBID, cob},
            {0, row, Rec_CAN_Type, kCanType11},
            {0, row, Rec_Dim, dim},
            {0, row, Rec_TimeOut, "0"}};
    // Relies on the byte columns following Rec_Byte1 without a gap. k runs from 0 here, so
    // bytes.at(0) lands in Byte1. Cells past the end of the list keep what makePages() put there.
    for (int k = 0; k < bytes.size(); ++k)
        e.push_back({0, row, Rec_Byte1 + k, bytes.at(k)});
    return e;
}

// An enabled transmit rule with the given events.
Edits sendRule(int row, const QString &cob, const char *change, const char *cmd, const char *timer)
{
    using namespace kt;
    // Everything but the identifier and the three events is fixed to values that raise no problem.
    // Time is 100, so On timer "Y" alone does not bring the warning about Time 0; a test for that
    // has to override Send_Time.
    return {{0, row, Send_COBID, cob},  {0, row, Send_CAN_Type, kCanType11},
            {0, row, Send_Dim, "1"},    {0, row, Send_OnChange, change},
            {0, row, Send_OnCMD, cmd},  {0, row, Send_OnTimer, timer},
            {0, row, Send_Time, "100"}, {0, row, Send_Byte1, "0"}};
}

using kt::test::formatNamed;

// The check of fresh pages of `format` after the edits.
kt::TableResult checked(const QString &format, const Edits &edits)
{
    // No file is involved: the pages are made empty, filled cell by cell and handed straight to
    // the check, so cells can hold any text a test needs, such as "x" for a byte position.
    const auto f = formatNamed(format);
    kt::TablePages pages = f->makePages();
    for (const Edit &e : edits)
        pages.at(size_t(e.page))->setCell(e.col, e.row, e.text);
    // The result keeps errors in problems and warnings in warnings, and the tests below compare
    // each list on its own.
    return f->check(pages);
}

// Expected warnings name this severity as their last member. Expected errors leave the member out
// and take its default.
constexpr auto W = kt::Severity::Warning;

} // namespace

namespace kt
{
// Failure output of QCOMPARE on problem lists.
char *toString(const std::vector<TableProblem> &list)
{
    // One problem prints like {0, 3, 3, "text", warning}, several are joined with "; ". The
    // numbers are page, row and column, as in the expected lists.
    QStringList lines;
    for (const TableProblem &p : list)
        lines << QStringLiteral("{%1, %2, %3, \"%4\", %5}")
                     .arg(p.page)
                     .arg(p.row)
                     .arg(p.column)
                     .arg(p.message)
                     .arg(p.severity == Severity::Error ? "error" : "warning");
    // QCOMPARE frees the returned text with delete[], so it must come from qstrdup and not point
    // into a temporary. The function stands in namespace kt because that is where
    // argument-dependent lookup searches for a vector of kt::TableProblem.
    return qstrdup(qPrintable(lines.join(QStringLiteral("; "))));
}
} // namespace kt

// Both list types travel through QTest::addColumn and QFETCH, which need them known to the
// meta-type system. The macro has to stand at global scope, ahead of the first use as a column
// type.
Q_DECLARE_METATYPE(Edits)
Q_DECLARE_METATYPE(Warnings)

class TestTableWarnings final : public QObject
{
    Q_OBJECT
private slots:
    void warnings_data()
    {
        using namespace kt;
        QTest::addColumn<QString>("format");
        QTest::addColumn<Edits>("edits");
        QTest::addColumn<Warnings>("warnings");

        // Rows 1 and 3 both name 11 in Byte2, and row 2 stores elsewhere. The warning sits on the
        // later of the two rows, at its own byte cell, hence row 3 and Rec_Byte1 + 1.
        QTest::newRow("receive: position 11 stored by rows 1 and 3")
            << "canRec"
            << (recRule(1, "1", "2", {"10", "11"}) + recRule(2, "2", "1", {"12"}) + recRule(3, "3", "2", {"13", "11"}))
            << Warnings{
                   {0, 3, Rec_Byte1 + 1, "Rows 1 and 3 store a data byte into the same data-array position 11", W}};
        // Row 2 names position 10 like row 1 but is switched off. "None" is no position, so rows 3
        // and 4 do not share one through it, and on row 3, with Dimension 1, it is not reported as
        // an unused byte either.
        QTest::newRow("receive: positions shared only with a disabled rule or beyond the Dimension")
            << "canRec"
            << (recRule(1, "1", "1", {"10"}) + recRule(2, "2", "1", {"10"}) + Edits{{0, 2, Rec_Enable, "N"}} +
                recRule(3, "3", "1", {"11", "None"}) + recRule(4, "4", "2", {"12", "None"}))
            << Warnings{};
        // Identifiers are compared by value, so 0x10 equals 16. Row 3 has the same number but the
        // 29-bit type, which makes it a different identifier. The message quotes the spelling of
        // the later row.
        QTest::newRow("receive: identifier 0x10 and 16 of the same type")
            << "canRec"
            << (recRule(1, "0x10", "1") + recRule(2, "16", "1") + recRule(3, "16", "1") +
                Edits{{0, 3, Rec_CAN_Type, kCanType29}})
            << Warnings{{0, 2, Rec_COBID, "Rows 1 and 2 use the same identifier 16 (2.0A (11 bits))", W}};
        // With Dimension 2, Byte1 and Byte2 are in use. Of the rest, Byte4 and Byte7 hold
        // positions and are named in a single warning at the first of them, Rec_Byte1 + 3; the
        // blank cells and the "None" in Byte6 are passed over.
        QTest::newRow("receive: bytes named beyond the Dimension")
            << "canRec" << (recRule(1, "1", "2", {"1", "", "", "3", "", "None", "5"}))
            << Warnings{{0, 1, Rec_Byte1 + 3, "Byte positions beyond the Dimension 2 are never used: Byte4, Byte7", W}};
        // Only filled rows count: 3, 4 and 9 make three rules, and the gap from 5 to 8 adds
        // nothing. The warning is placed on the empty row, not on the rules that would be lost.
        QTest::newRow("receive: three rules below the empty row 2")
            << "canRec" << (recRule(1, "1", "1") + recRule(3, "3", "1") + recRule(4, "4", "1") + recRule(9, "9", "1"))
            << Warnings{{0, 2, Rec_COBID, "3 rules below the empty row 2 will not be saved", W}};
        QTest::newRow("receive: a blank COB-ID stops the table as an empty one")
            << "canRec" << (recRule(1, "1", "1") + recRule(2, "  ", "1") + recRule(3, "3", "1"))
            << Warnings{{0, 2, Rec_COBID, "1 rule below the empty row 2 will not be saved", W}};
        QTest::newRow("receive: clean table")
            << "canRec" << (recRule(1, "1", "2", {"0", "1"}) + recRule(2, "0x1FF", "2", {"2", "3"})) << Warnings{};
        // The silent rule of row 1 still takes part in the search for shared identifiers, so the
        // two findings do not hide each other. They are expected in row order.
        QTest::newRow("transmit: never sent, and an identifier used twice")
            << "canSend" << (sendRule(1, "5", "N", "N", "N") + sendRule(2, "5", "N", "Y", "N"))
            << Warnings{{0, 1, Send_OnChange, "Never sent: choose On change, On command or On timer", W},
                        {0, 2, Send_COBID, "Rows 1 and 2 use the same identifier 5 (2.0A (11 bits))", W}};
        QTest::newRow("transmit: On timer with Time 0")
            << "canSend" << (sendRule(1, "5", "N", "N", "Y") + Edits{{0, 1, Send_Time, "0"}})
            << Warnings{{0, 1, Send_Time, "On timer with Time 0: never sent by timer", W}};
        QTest::newRow("receive: Type not chosen, an 11-bit identifier")
            << "canRec" << (recRule(1, "0x181", "1") + Edits{{0, 1, Rec_CAN_Type, ""}})
            << Warnings{{0, 1, Rec_CAN_Type, "Type not chosen: compiled as 11-bit", W}};
        // 2047 is the highest 11-bit identifier, so the missing Type is still a warning here;
        // errors_data() has 2048, where it becomes an error. The single space shows that a blank
        // Type counts as not chosen.
        QTest::newRow("transmit: Type not chosen, identifier 2047")
            << "canSend" << (sendRule(1, "2047", "Y", "N", "N") + Edits{{0, 1, Send_CAN_Type, " "}})
            << Warnings{{0, 1, Send_CAN_Type, "Type not chosen: compiled as 11-bit", W}};
        // Compiled as 11 bits, the rule without a Type shares the identifier
        // of the 11-bit rule, not of the 29-bit one.
        QTest::newRow("receive: Type not chosen counts as 11-bit for a shared identifier")
            << "canRec"
            << (recRule(1, "7", "1") + recRule(2, "7", "1") + recRule(3, "7", "1") +
                Edits{{0, 2, Rec_CAN_Type, kCanType29}, {0, 3, Rec_CAN_Type, ""}})
            << Warnings{{0, 3, Rec_COBID, "Rows 1 and 3 use the same identifier 7 (2.0A (11 bits))", W},
                        {0, 3, Rec_CAN_Type, "Type not chosen: compiled as 11-bit", W}};
        QTest::newRow("transmit: a disabled silent rule is no warning")
            << "canSend" << (sendRule(1, "5", "N", "N", "N") + Edits{{0, 1, Send_Enable, "N"}}) << Warnings{};
        QTest::newRow("SNMP read table: one rule below the empty row 2")
            << "snmp" << Edits{{0, 1, RD_Community, "public"}, {0, 3, RD_Community, "private"}}
            << Warnings{{0, 2, RD_Community, "1 rule below the empty row 2 will not be saved", W}};
        // Row 1 is already empty, so no rule of this table is in use and both filled rows are
        // counted. Page 1 is the write table.
        QTest::newRow("BACnet write table: two rules below the empty row 1")
            << "bacnet" << Edits{{1, 2, bacnet_write::Address, "1"}, {1, 5, bacnet_write::Address, "2"}}
            << Warnings{{1, 1, bacnet_write::Address, "2 rules below the empty row 1 will not be saved", W}};
        const int key = modbusTcpmFormat().write.keyCol;
        QTest::newRow("Modbus TCP write table: a rule below the empty row 2")
            << "modbus" << Edits{{1, 1, key, "127.0.0.1"}, {1, 3, key, "127.0.0.2"}}
            << Warnings{{1, 2, key, "1 rule below the empty row 2 will not be saved", W}};
    }

    void warnings()
    {
        QFETCH(QString, format);
        QFETCH(Edits, edits);
        QFETCH(Warnings, warnings);
        TestEnv env;
        const kt::TableResult r = checked(format, edits);
        // The whole list is compared, so an extra, missing or misplaced warning fails the row.
        // That is what gives the cases with an empty list their meaning.
        QCOMPARE(r.warnings, warnings);
        // Warnings are never errors: the errors are what they were.
        for (const TableProblem &p : r.problems)
            QCOMPARE(p.severity, kt::Severity::Error);
    }

    void errors_data()
    {
        using namespace kt;
        QTest::addColumn<QString>("format");
        QTest::addColumn<Edits>("edits");
        QTest::addColumn<Warnings>("errors"); // every error, in the order OK meets them

        QTest::newRow("receive: 29-bit identifier, Type not chosen")
            << "canRec" << (recRule(1, "0x18FF0002", "1") + Edits{{0, 1, Rec_CAN_Type, ""}})
            << Warnings{{0, 1, Rec_CAN_Type, "Error row 1!! Type not chosen: a CobID above 2047 needs 2.0B (29 bits)"}};
        // 2048 is the first value beyond 11 bits. "2.0A" is not one of the selectable texts and is
        // treated like an empty Type, so the error falls on the Type cell and not on the
        // identifier.
        QTest::newRow("receive: 2048, a Type that is no item")
            << "canRec" << (recRule(1, "2048", "1") + Edits{{0, 1, Rec_CAN_Type, "2.0A"}})
            << Warnings{{0, 1, Rec_CAN_Type, "Error row 1!! Type not chosen: a CobID above 2047 needs 2.0B (29 bits)"}};
        // 0x800 is 2048, too high for the 11-bit Type chosen in row 1, so the identifier is at
        // fault. Row 2 is valid. 0x20000000 is one above the 29-bit limit: no Type could hold it,
        // so row 3 reports the identifier even though its Type is empty.
        QTest::newRow("receive: chosen types are checked as before")
            << "canRec"
            << (recRule(1, "0x800", "1") + recRule(2, "0x18FF0002", "1") + recRule(3, "0x20000000", "1") +
                Edits{{0, 2, Rec_CAN_Type, kCanType29}, {0, 3, Rec_CAN_Type, ""}})
            << Warnings{{0, 1, Rec_COBID, "Error row 1!! CobID must be between 0 and 2047"},
                        {0, 3, Rec_COBID, "Error row 3!! CobID must be between 0x00000000 and 0x1FFFFFFF"}};
        QTest::newRow("transmit: 29-bit identifier, Type not chosen")
            << "canSend" << (sendRule(1, "0x18FF0002", "Y", "N", "N") + Edits{{0, 1, Send_CAN_Type, ""}})
            << Warnings{
                   {0, 1, Send_CAN_Type, "Error row 1!! Type not chosen: a CobID above 2047 needs 2.0B (29 bits)"}};
        // Errors follow the columns within a row, then the next row. In row 2 the Dimension is 3
        // and all three bytes are tested: 600 and "x" fail, the 1 between them passes.
        QTest::newRow("receive: every failing cell of a row, then the next row")
            << "canRec"
            << (recRule(1, "5000", "9") + Edits{{0, 1, Rec_TimeOut, "-1"}} + recRule(2, "1", "3", {"600", "1", "x"}))
            << Warnings{{0, 1, Rec_COBID, "Error row 1!! CobID must be between 0 and 2047"},
                        {0, 1, Rec_Dim, "Error row 1!! Dimension must be between 1 and 8"},
                        {0, 1, Rec_TimeOut, "Error row 1!! TimeOut must be between 0 and 100000000 milliseconds"},
                        {0, 2, Rec_Byte1, "Error row 2!! Byte1 must be between 0 and 131 or None"},
                        {0, 2, Rec_Byte1 + 2, "Error row 2!! Byte3 must be between 0 and 131 or None"}};
        QTest::newRow("transmit: bad Dimension and bad Time of one rule")
            << "canSend" << (sendRule(1, "5", "N", "N", "Y") + Edits{{0, 1, Send_Dim, "0"}, {0, 1, Send_Time, "t"}})
            << Warnings{{0, 1, Send_Dim, "Error row 1!! Dimension must be between 1 and 8"},
                        {0, 1, Send_Time, "Error row 1!! Time must be between 0 and 100000000 milliseconds"}};
        const ModbusTableFormat &read = modbusTcpmFormat().read;
        // Slave ID 0 and Address 70000 are the only bad values. The other cells are filled with
        // valid ones so that they add no errors to the expected list.
        QTest::newRow("Modbus TCP read table: every failing cell of a rule")
            << "modbus" << Edits{{0, 1, read.ipCol, "127.0.0.1"},  {0, 1, read.portCol, "502"},
                                 {0, 1, read.slaveCol, "0"},       {0, 1, read.typeCol, "Coil Status"},
                                 {0, 1, read.addressCol, "70000"}, {0, 1, read.npointCol, "1"},
                                 {0, 1, read.pollCol, "1"},        {0, 1, read.maxErrorCol, "0"},
                                 {0, 1, read.positionCol, "0"},    {0, 1, read.bitCol, "0"}}
            << Warnings{{0, 1, read.slaveCol, "Error row 1!! [Modbus Read] Slave ID must be between 1 and 247"},
                        {0, 1, read.addressCol, "Error row 1!! [Modbus Read] Address must be between 0 and 65535"}};
    }

    // Every failing cell is listed, not only the first of its row; OK's
    // message stays the first one.
    void errors()
    {
        QFETCH(QString, format);
        QFETCH(Edits, edits);
        QFETCH(Warnings, errors);
        TestEnv env;
        const kt::TableResult r = checked(format, edits);
        QCOMPARE(r.problems, errors);
        // front() needs a non-empty list, so a case without errors must not be added to
        // errors_data(); it belongs in warnings_data().
        QCOMPARE(r.firstMessage(), errors.front().message);
    }

    // The question OK asks and the rules it would drop: one entry per table
    // with rules below its empty key cell.
    void droppedRules()
    {
        TestEnv env;
        const auto f = kt::snmpTrapFormat();
        kt::TablePages pages = f->makePages();
        // Row 3 is left empty, so rows 4, 6 and 7 are dropped: count 3, with neighbouring rows
        // shown as a range, "4, 6 .. 7". The write table has row 1 only and nothing below its
        // empty row, so it gets no entry.
        for (int r : {1, 2, 4, 6, 7})
            pages[0]->setCell(kt::RD_Community, r, QStringLiteral("public"));
        pages[1]->setCell(kt::WR_Community, 1, QStringLiteral("public"));
        const std::vector<kt::DroppedRules> d = kt::droppedRules(*f, pages);
        QCOMPARE(d.size(), size_t(1));
        QCOMPARE(d[0].page, 0);
        QCOMPARE(d[0].emptyRow, 3);
        QCOMPARE(d[0].count, 3);
        QCOMPARE(kt::droppedRulesQuestion(d[0]),
                 QStringLiteral("3 rules below the empty row 3 will not be saved (rows 4, 6 .. 7). Save anyway?"));
        // The saved file holds rows 1 and 2 of the read table only.
        const QByteArray bytes = kt::snmpTrapBytes(*pages[0], *pages[1]);
        // Two rules of the read table and one of the write table make three; with the dropped rows
        // written as well it would be six.
        QCOMPARE(bytes.count("Community_Name=\"public\""), 3);
    }

    // Problems and warnings in the order OK meets their rows: the file's
    // own problems first, then page by page, a row's error before its
    // warning.
    void everyProblemOrder()
    {
        // Both lists are filled by hand, so only the merging is tested. Row 0 stands for the whole
        // file and comes first. On row 4 of page 0 the error precedes the warning, and page 1
        // starts only after page 0 is finished, although its error is on row 1.
        kt::TableResult r;
        r.problems = {{0, 0, 0, "file"}, {0, 4, 2, "e4"}, {1, 1, 2, "e1 write"}};
        r.warnings = {{0, 2, 2, "w2", W}, {0, 4, 5, "w4", W}, {1, 3, 2, "w3 write", W}};
        QStringList order;
        for (const TableProblem &p : r.everyProblem())
            order << p.message;
        QCOMPARE(order, (QStringList{"file", "w2", "e4", "w4", "e1 write", "w3 write"}));
    }
};

QTEST_GUILESS_MAIN(TestTableWarnings)
#include "test_table_warnings.moc"
