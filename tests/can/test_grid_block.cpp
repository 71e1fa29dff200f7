// Blocks of cells exchanged with spreadsheets: copying a rectangle as
// tab-separated lines, reading such text back, and pasting it at a cell with
// the values each column takes, all or nothing.
#include "common/TestEnv.h"

#include "editor/GridBlock.h"

#include <QTest>

using kt::BlockRefusal;
using kt::ColKind;
using kt::RuleGrid;
using kt::test::TestEnv;

using Rows = std::vector<QStringList>;
// Test columns carry their values by metatype, so both types have to be known to Qt before
// addColumn can use them.
Q_DECLARE_METATYPE(Rows)
Q_DECLARE_METATYPE(kt::BlockRefusal)

namespace
{

// Builds one column description. items matters to List columns; maxLength is passed for Name (4)
// and Free (3), the two columns that the TooLong rows of paste_data aim at.
kt::ColumnDesc col(const char *title, ColKind kind, QStringList items = {}, int maxLength = 0)
{
    kt::ColumnDesc d;
    d.title = QString::fromLatin1(title);
    d.kind = kind;
    d.items = std::move(items);
    d.maxLength = maxLength;
    return d;
}

// Four rules; column 4 hidden. Row r holds: Y/N, "n<r>", A/B, "s<r>",
// "ro<r>", "f<r>".
RuleGrid sampleGrid()
{
    // The position in this vector is the grid's column number: Enable is column 1 and Free column
    // 6. The expected texts below depend on this order.
    std::vector<kt::ColumnDesc> cols{col("N", ColKind::ReadOnly),         col("Enable", ColKind::Check),
                                     col("Name", ColKind::Edit, {}, 4),   col("Kind", ColKind::List, {"A", "B"}),
                                     col("Secret", ColKind::Edit),        col("Fixed", ColKind::ReadOnly),
                                     col("Free", ColKind::List, {"x"}, 3)};
    cols[4].hidden = true;
    // freeText lets column 6 take text outside its one item: "zz" is pasted there, while "long" is
    // refused for its 4 characters against 3 and not as a missing item.
    cols[6].freeText = true;
    // Row 0 is the header, so 5 rows give rule rows 1 to 4.
    RuleGrid g(5, cols);
    g.numberRows();
    // setRowData fills from column 1 on, the hidden column included, so six texts are passed and
    // "s<r>" lands in column 4.
    for (int r = 1; r <= 4; ++r)
        g.setRowData(r, {r % 2 ? "Y" : "N", QStringLiteral("n%1").arg(r), r % 2 ? "A" : "B",
                         QStringLiteral("s%1").arg(r), QStringLiteral("ro%1").arg(r), QStringLiteral("f%1").arg(r)});
    return g;
}

} // namespace

// split() needs no grid; the other tests build their own sampleGrid(), so none sees cells that
// another one changed.
class TestGridBlock final : public QObject
{
    Q_OBJECT
private slots:
    void copy_data()
    {
        QTest::addColumn<QList<int>>("rect"); // firstCol, firstRow, lastCol, lastRow
        QTest::addColumn<QString>("text");
        QTest::newRow("one cell") << QList<int>{2, 3, 2, 3} << "n3\n";
        // Columns 2 to 5 give three cells a line, not four: the hidden column leaves no empty
        // place behind, so "ro1" follows "A" directly.
        QTest::newRow("rectangle over the hidden column") << QList<int>{2, 1, 5, 2} << "n1\tA\tro1\nn2\tB\tro2\n";
        QTest::newRow("whole rows") << QList<int>{1, 4, 6, 4} << "N\tn4\tB\tro4\tf4\n";
        // Last row 9 is cut to 4, which leaves the single cell at column 3, row 4.
        QTest::newRow("rows clamped to the table") << QList<int>{3, 4, 3, 9} << "B\n";
    }
    void copy()
    {
        QFETCH(QList<int>, rect);
        QFETCH(QString, text);
        const RuleGrid g = sampleGrid();
        QCOMPARE(kt::copyBlock(g, rect[0], rect[1], rect[2], rect[3]), text);
    }

    // Cells that hold a tab, a line break or a leading quote travel quoted
    // and come back as they were.
    void copyQuoted()
    {
        RuleGrid g = sampleGrid();
        // setCell writes without looking at the column's kind, so even read-only column 5 can be
        // given a text here.
        g.setCell(2, 1, QStringLiteral("a\tb"));
        g.setCell(3, 1, QStringLiteral("\"q"));
        g.setCell(5, 1, QStringLiteral("l1\nl2"));
        const QString text = kt::copyBlock(g, 2, 1, 5, 1);
        // A quoted cell doubles its inner quotes, so the one quote before q goes out as three: the
        // opening one and the doubled one. Tab and line break stay as they are inside the quotes,
        // where splitBlock does not take them as separators.
        QCOMPARE(text, QStringLiteral("\"a\tb\"\t\"\"\"q\"\t\"l1\nl2\"\n"));
        QCOMPARE(kt::splitBlock(text), (Rows{{"a\tb", "\"q", "l1\nl2"}}));
    }

    void split_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Rows>("rows");
        QTest::newRow("two rows") << "a\tb\nc\td\n" << Rows{{"a", "b"}, {"c", "d"}};
        QTest::newRow("CR LF, no line feed at the end") << "a\tb\r\nc\td" << Rows{{"a", "b"}, {"c", "d"}};
        // The line feed after a row ends it and starts no further one, but an empty line between
        // two rows is a row with one empty cell. The tab after b opens a second, empty cell.
        QTest::newRow("empty cells and an empty line of one column") << "a\n\nb\t\n" << Rows{{"a"}, {""}, {"b", ""}};
        QTest::newRow("quoted cell with doubled quotes") << "\"say \"\"hi\"\"\"\tz\n" << Rows{{"say \"hi\"", "z"}};
        // A quote opens a quoted cell at the cell's start; here it follows the 5 and is kept as
        // text.
        QTest::newRow("quote inside a cell is text") << "5\"\tx\n" << Rows{{"5\"", "x"}};
        QTest::newRow("nothing") << "" << Rows{};
    }
    void split()
    {
        QFETCH(QString, text);
        QFETCH(Rows, rows);
        QCOMPARE(kt::splitBlock(text), rows);
    }

    void paste_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<BlockRefusal>("refusal");
        QTest::addColumn<QString>("message");
        QTest::addColumn<Rows>("after"); // rows 1 .. 4 after the paste

        // The refused rows expect exactly this table: one bad cell must also hold back the lines
        // of the block that were fine.
        const Rows before{{"Y", "n1", "A", "s1", "ro1", "f1"},
                          {"N", "n2", "B", "s2", "ro2", "f2"},
                          {"Y", "n3", "A", "s3", "ro3", "f3"},
                          {"N", "n4", "B", "s4", "ro4", "f4"}};
        // Five cells from column 1 go to columns 1, 2, 3, 5 and 6, so "s2" stays. "ro2" passes
        // because it equals the read-only cell's text, and "abcd" just fits the 4 characters. In
        // row 3 the empty cells clear Name and Kind.
        QTest::newRow("check words, a list item, an empty list cell, the hidden column skipped")
            << 1 << 2 << "true\tabcd\tA\tro2\tzz\nNo\t\t\n"
            << BlockRefusal::None << ""
            << Rows{{"Y", "n1", "A", "s1", "ro1", "f1"},
                    {"Y", "abcd", "A", "s2", "ro2", "zz"},
                    {"N", "", "", "s3", "ro3", "f3"},
                    {"N", "n4", "B", "s4", "ro4", "f4"}};
        // A short line changes just the cells it has: row 3 gets N and keeps n3 and A. The blanks
        // around YES are dropped.
        QTest::newRow("1/0 and any case, ragged rows") << 1 << 3 << "0\n YES \tz\n"
                                                       << BlockRefusal::None << ""
                                                       << Rows{{"Y", "n1", "A", "s1", "ro1", "f1"},
                                                               {"N", "n2", "B", "s2", "ro2", "f2"},
                                                               {"N", "n3", "A", "s3", "ro3", "f3"},
                                                               {"Y", "z", "B", "s4", "ro4", "f4"}};
        // A check box never set holds no text (a new row, a file written so):
        // the table's own copy of it pastes back as it was.
        QTest::newRow("empty check cells, as a row copied from the table holds them")
            << 1 << 2 << "\tz\tA\n \t\tB\n"
            << BlockRefusal::None << ""
            << Rows{{"Y", "n1", "A", "s1", "ro1", "f1"},
                    {"", "z", "A", "s2", "ro2", "f2"},
                    {"", "", "B", "s3", "ro3", "f3"},
                    {"N", "n4", "B", "s4", "ro4", "f4"}};
        // The message counts grid rows: the block starts at row 1, so its second line is row 2.
        QTest::newRow("not a check word in the second row")
            << 1 << 1 << "Y\tok\nmaybe\tok\n"
            << BlockRefusal::NotCheck
            << "Nothing was pasted: row 2, column Enable: \"maybe\" is not accepted (Y or N expected)" << before;
        QTest::newRow("not one of the list's items")
            << 3 << 1 << "B\nC\n"
            << BlockRefusal::NotListItem
            << "Nothing was pasted: row 2, column Kind: \"C\" is not accepted (not one of the column's items)"
            << before;
        QTest::newRow("longer than the column takes")
            << 2 << 4 << "abcde" << BlockRefusal::TooLong
            << "Nothing was pasted: row 4, column Name: \"abcde\" is not accepted (longer than 4 characters)" << before;
        QTest::newRow("free-text list longer than it takes")
            << 6 << 1 << "long" << BlockRefusal::TooLong
            << "Nothing was pasted: row 1, column Free: \"long\" is not accepted (longer than 3 characters)" << before;
        QTest::newRow("a read-only cell would change")
            << 5 << 1 << "ro1\nother\n"
            << BlockRefusal::ReadOnly
            << "Nothing was pasted: row 2, column Fixed: \"other\" is not accepted (the cell cannot be changed)"
            << before;
        QTest::newRow("past the last row")
            << 2 << 4 << "a\nb\n"
            << BlockRefusal::PastLastRow
            << "Nothing was pasted: the block of 2 rows starting at row 4 goes past the last row 4" << before;
        // From column 5 two shown columns are left, 5 and 6, for three cells.
        QTest::newRow("past the last shown column")
            << 5 << 1 << "ro1\tf\tx\n"
            << BlockRefusal::PastLastCol
            << "Nothing was pasted: the block of 3 columns starting at column Fixed goes past the last column"
            << before;
        QTest::newRow("empty clipboard") << 1 << 1 << "" << BlockRefusal::Empty
                                         << "Nothing was pasted: the clipboard holds no text" << before;
    }
    void paste()
    {
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(QString, text);
        QFETCH(BlockRefusal, refusal);
        QFETCH(QString, message);
        QFETCH(Rows, after);
        TestEnv env;
        RuleGrid g = sampleGrid();
        // Planning checks the whole block without writing; applyBlockPaste does the writing and is
        // called for an accepted plan. This split is what makes the paste all or nothing.
        const kt::BlockPlan plan = kt::planBlockPaste(g, col, row, text);
        QCOMPARE(plan.refusal, refusal);
        // An accepted plan has a message too, the empty one.
        QCOMPARE(kt::blockRefusalText(g, plan), message);
        if (plan.ok())
            kt::applyBlockPaste(g, plan);
        Rows now;
        for (int r = 1; r <= 4; ++r)
            now.push_back(g.rowData(r));
        QCOMPARE(now, after);
    }
};

QTEST_GUILESS_MAIN(TestGridBlock)
#include "test_grid_block.moc"
