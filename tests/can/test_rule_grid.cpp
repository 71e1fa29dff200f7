// Row operations shared by every rule editor, on the grid alone.

#include "common/TestEnv.h"
#include "editor/ListEntry.h"
#include "editor/gui/RowCommands.h"
#include "editor/RuleGrid.h"

#include <QtTest>

using namespace kt;

namespace
{

// A small rule table: Enable check box, an edit column, a list column, a
// hidden edit column, a second check box, a free-text column.
RuleGrid makeGrid(int ruleRows = 6, bool withHidden = true)
{
    // The index is the grid's column number: 0 holds the row numbers, 1 to 6 the data. A row
    // therefore has six data cells, the width a copied row must have.
    std::vector<ColumnDesc> cols(7);
    cols[0].title = QStringLiteral("N");
    cols[1] = {QStringLiteral("Enable"), ColKind::Check, {}};
    cols[2] = {QStringLiteral("Id"), ColKind::Edit, {}};
    cols[3] = {QStringLiteral("Type"), ColKind::List, {QStringLiteral("A"), QStringLiteral("B")}};
    cols[4] = {QStringLiteral("Secret"), ColKind::Edit, {}};
    // Set after the assignment above it, which replaces the whole description and would reset the
    // flag.
    cols[4].hidden = withHidden;
    cols[5] = {QStringLiteral("Flag"), ColKind::Check, {}};
    cols[6] = {QStringLiteral("Text"), ColKind::Edit, {}};
    return RuleGrid(ruleRows + 1, cols);
}

// Every data cell of row r gets a text naming its place ("c2r5").
void fillDistinct(RuleGrid &g)
{
    // Starting at 1 leaves the titles and the row numbers alone. FullColCount takes in the hidden
    // column; ColCount would stop one column short.
    for (int r = 1; r < g.RowCount(); ++r)
        for (int c = 1; c < g.FullColCount(); ++c)
            g.setCell(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
}

QStringList cellsOf(const RuleGrid &g, int row)
{
    return g.rowData(row);
}

// What fillDistinct wrote into a row, in the form cellsOf returns. n is the full column count with
// column 0, so 7 gives six texts, c1 to c6. A row that moved is recognised by the r part of its
// texts.
QStringList distinctRow(int row, int n)
{
    QStringList out;
    for (int c = 1; c < n; ++c)
        out << QStringLiteral("c%1r%2").arg(c).arg(row);
    return out;
}

// n counts as in distinctRow. first goes into column 1, the Enable cell, which an inserted row may
// have set while its other cells are empty.
QStringList emptyRow(int n, const QString &first = QString())
{
    QStringList out;
    for (int c = 1; c < n; ++c)
        out << (c == 1 ? first : QString());
    return out;
}

} // namespace

// The tests call the grid and the shared row functions directly, without any widget. Those that
// use messages, the row clipboard or the stored settings create a test::TestEnv first.
class TestRuleGrid : public QObject
{
    Q_OBJECT
private slots:
    void listEntry_data();
    void listEntry();
    void layout();
    void copyTakesEveryDataColumn();
    void paste_data();
    void paste();
    void pasteKeepsBufferAndFlag();
    void insert_data();
    void insert();
    void insertOnFullTableOf512();
    void deleteRow_data();
    void deleteRow();
    void headerRowIsNeverTouched_data();
    void headerRowIsNeverTouched();
    void enterKey_data();
    void enterKey();
    void autoSize_data();
    void autoSize();
    void notifiesViews();
    void pasteDecision_data();
    void pasteDecision();
    void settingsAsArguments();
};

// What a drop-down cell takes from typed text (written by hand from the
// rules: an item whatever the case, else the first item it starts, a number
// only when it is an item).
void TestRuleGrid::listEntry_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("number"); // refused as a number of the list
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");

    const QStringList type{"2.0A (11 bits)", "2.0B (29 bits)"};
    // None and then 0 to 131 make 133 items, so a number is found one place after the index it
    // names.
    QStringList positions{"None"};
    for (int i = 0; i < 132; ++i)
        positions << QString::number(i);
    const QStringList kinds{"Int", "Bool", "Float", "Inverted"};

    QTest::newRow("2.0a") << type << "2.0a" << true << "2.0A (11 bits)" << false << 0 << 0;
    QTest::newRow("2.0B") << type << "2.0B" << true << "2.0B (29 bits)" << false << 0 << 0;
    QTest::newRow("whole item, other case") << type << "2.0b (29 BITS)" << true << "2.0B (29 bits)" << false << 0 << 0;
    QTest::newRow("start of both: the first") << type << "2.0" << true << "2.0A (11 bits)" << false << 0 << 0;
    QTest::newRow("b: the only item starting so") << kinds << "b" << true << "Bool" << false << 0 << 0;
    // Int and Inverted both start with these letters; the order of the list decides.
    QTest::newRow("in: the first of two") << kinds << "IN" << true << "Int" << false << 0 << 0;
    QTest::newRow("inv") << kinds << "inv" << true << "Inverted" << false << 0 << 0;
    QTest::newRow("not an item") << type << "CAN FD" << false << "" << false << 0 << 0;
    QTest::newRow("blanks around") << positions << " 7 " << true << "7" << false << 0 << 0;
    // Emptying a cell counts as taken, with an empty value. A refusal has an empty value too, so
    // taken is what tells the two apart.
    QTest::newRow("emptied") << positions << "  " << true << "" << false << 0 << 0;
    QTest::newRow("position 0") << positions << "0" << true << "0" << false << 0 << 0;
    QTest::newRow("last position") << positions << "131" << true << "131" << false << 0 << 0;
    // Typed text may be the start of an item, but an item that is the start of the typed text does
    // not match: "20" is in the list and "200" is still refused. low and high then give the range
    // of the numeric items and pass over None.
    QTest::newRow("200 is never 20") << positions << "200" << false << "" << true << 0 << 131;
    QTest::newRow("132") << positions << "132" << false << "" << true << 0 << 131;
    QTest::newRow("1 is 1, not 10") << positions << "1" << true << "1" << false << 0 << 0;
    // Items are compared as text, so 07 does not stand for 7. It still counts as a number and gets
    // the range, unlike 0x10 below.
    QTest::newRow("leading zero is no item") << positions << "07" << false << "" << true << 0 << 131;
    QTest::newRow("negative") << positions << "-3" << false << "" << true << 0 << 131;
    QTest::newRow("none") << positions << "none" << true << "None" << false << 0 << 0;
    QTest::newRow("n") << positions << "n" << true << "None" << false << 0 << 0;
    QTest::newRow("hex is no position") << positions << "0x10" << false << "" << false << 0 << 0;
}

void TestRuleGrid::listEntry()
{
    QFETCH(QStringList, items);
    QFETCH(QString, typed);
    QFETCH(bool, taken);
    QFETCH(QString, value);
    QFETCH(bool, number);
    QFETCH(int, low);
    QFETCH(int, high);
    const ListEntry e = matchListEntry(items, typed);
    QCOMPARE(e.taken, taken);
    QCOMPARE(e.value, value);
    QCOMPARE(e.number, number);
    // The range has a meaning for a refused number; in the other data rows 0 and 0 are mere
    // fillers.
    if (number) {
        QCOMPARE(e.low, low);
        QCOMPARE(e.high, high);
    }
}

// RowCount and FullColCount take in the header row and column 0. ColCount leaves out hidden
// columns, so it is 7 - 1 = 6 here and 7 again once column 4 is shown. The row numbers are there
// without a call to numberRows.
void TestRuleGrid::layout()
{
    RuleGrid g = makeGrid();
    QCOMPARE(g.RowCount(), 7);
    QCOMPARE(g.FullColCount(), 7);
    QCOMPARE(g.ColCount(), 6);
    QCOMPARE(g.HiddenCount(), 1);
    QCOMPARE(g.cell(0, 0), QStringLiteral("N"));
    QCOMPARE(g.cell(3, 0), QStringLiteral("Type"));
    QCOMPARE(g.cell(0, 1), QStringLiteral("1"));
    QCOMPARE(g.cell(0, 6), QStringLiteral("6"));
    g.setColumnHidden(4, false);
    QCOMPARE(g.ColCount(), 7);
}

void TestRuleGrid::copyTakesEveryDataColumn()
{
    test::TestEnv env;
    RuleGrid g = makeGrid();
    fillDistinct(g);
    Copy_Grid_Row(g, 3, RowClipboard);
    // Hidden column 4 included, column 0 left out.
    QCOMPARE(RowClipboard, distinctRow(3, 7));
    // A copy replaces the whole buffer.
    RowClipboard = QStringList{QStringLiteral("old"), QStringLiteral("older")};
    // A copy that appended to the buffer would leave the two old entries in front of the six new
    // ones.
    Copy_Grid_Row(g, 2, RowClipboard);
    QCOMPARE(RowClipboard, distinctRow(2, 7));
}

// Nothing copied wins over a wrong width and over a used target row: both such rows expect message
// 902 and no question.
void TestRuleGrid::paste_data()
{
    QTest::addColumn<bool>("copied");
    QTest::addColumn<int>("bufferWidth");    // entries in RowClipboard
    QTest::addColumn<QStringList>("target"); // cells of the target row before
    QTest::addColumn<bool>("answer");        // answer to the overwrite question
    QTest::addColumn<int>("errorSlot");      // -1: no error
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("pasted");

    const QStringList empty = emptyRow(7);
    // Columns 1 and 5 are check boxes, and a Y or N in them does not make a row used.
    const QStringList checksOnly{QStringLiteral("Y"), {}, {}, {}, QStringLiteral("N"), {}};
    const QStringList blanks{QStringLiteral("N"), QStringLiteral("   "), {}, QStringLiteral(" "), {},
                             QStringLiteral("\t")};
    const QStringList used{QStringLiteral("Y"), QStringLiteral("0x181"), {}, {}, {}, {}};
    const QStringList usedHidden{QStringLiteral("Y"), {}, {}, QStringLiteral("h"), {}, {}};

    QTest::newRow("nothing copied") << false << 6 << used << true << 902 << false << false;
    QTest::newRow("nothing copied, narrower buffer") << false << 3 << empty << true << 902 << false << false;
    // A row has six data cells, so 5 and 7 entries both miss the width.
    QTest::newRow("buffer narrower") << true << 5 << empty << true << 901 << false << false;
    QTest::newRow("buffer wider") << true << 7 << empty << true << 901 << false << false;
    // The answer is No in this row and the two after it, yet the paste goes through, which shows
    // that such a target raises no question.
    QTest::newRow("empty target") << true << 6 << empty << false << -1 << false << true;
    QTest::newRow("only check boxes set") << true << 6 << checksOnly << false << -1 << false << true;
    QTest::newRow("only blanks in edit cells") << true << 6 << blanks << false << -1 << false << true;
    QTest::newRow("used row, Yes") << true << 6 << used << true << -1 << true << true;
    QTest::newRow("used row, No") << true << 6 << used << false << -1 << true << false;
    // Text in a hidden column still counts as use, since the paste overwrites that column as well.
    QTest::newRow("used in hidden column, No") << true << 6 << usedHidden << false << -1 << true << false;
}

void TestRuleGrid::paste()
{
    QFETCH(bool, copied);
    QFETCH(int, bufferWidth);
    QFETCH(QStringList, target);
    QFETCH(bool, answer);
    QFETCH(int, errorSlot);
    QFETCH(bool, asked);
    QFETCH(bool, pasted);

    test::TestEnv env;
    RuleGrid g = makeGrid();
    g.setRowData(4, target);
    QStringList buffer;
    for (int i = 0; i < bufferWidth; ++i)
        buffer << QStringLiteral("v%1").arg(i);
    RowClipboard = buffer;
    // Queued for every data row, also where no question is expected; whether one was asked is read
    // from the recorded entries.
    env.messages.answers.push_back(answer);

    const bool result = Paste_Grid_Row(g, 4, copied, RowClipboard);
    QCOMPARE(result, pasted);
    // Either the whole buffer arrived or the target kept its cells; a refused paste must not write
    // part of a row.
    QCOMPARE(cellsOf(g, 4), pasted ? buffer : target);
    if (errorSlot >= 0) {
        QCOMPARE(env.messages.entries.size(), size_t(1));
        QCOMPARE(env.messages.entries[0].kind, RecordingMessages::Entry::Error);
        // Compared with the text of the message slot, so the test does not depend on the wording.
        QCOMPARE(env.messages.last(), S(errorSlot));
    } else if (asked) {
        QCOMPARE(env.messages.entries.size(), size_t(1));
        QCOMPARE(env.messages.entries[0].kind, RecordingMessages::Entry::Question);
        QCOMPARE(env.messages.last(), S(900));
    } else {
        QVERIFY(env.messages.entries.empty());
    }
    // Neighbours never change.
    QCOMPARE(cellsOf(g, 3), emptyRow(7));
    QCOMPARE(cellsOf(g, 5), emptyRow(7));
}

void TestRuleGrid::pasteKeepsBufferAndFlag()
{
    test::TestEnv env;
    RuleGrid g = makeGrid();
    fillDistinct(g);
    Copy_Grid_Row(g, 1, RowClipboard);
    // fillDistinct filled these two rows. Once emptied they take the paste without the overwrite
    // question, for which no answer is queued here.
    g.setRowData(5, emptyRow(7));
    g.setRowData(6, emptyRow(7));
    QVERIFY(Paste_Grid_Row(g, 5, true, RowClipboard));
    QVERIFY(Paste_Grid_Row(g, 6, true, RowClipboard));
    QCOMPARE(cellsOf(g, 5), distinctRow(1, 7));
    QCOMPARE(cellsOf(g, 6), distinctRow(1, 7));
    QCOMPARE(RowClipboard, distinctRow(1, 7));
}

void TestRuleGrid::insert_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("enable");
    QTest::newRow("row 2, enabled") << 2 << true;
    QTest::newRow("row 2, not enabled") << 2 << false;
    QTest::newRow("first row") << 1 << true;
    QTest::newRow("last row") << 6 << true;
}

// The table keeps its size, so the rows from the insertion point on move down by one and the last
// one drops out. For row 2 of 6, old row 2 is read back at 3 and old row 5 at 6, while old row 6
// is gone.
void TestRuleGrid::insert()
{
    QFETCH(int, row);
    QFETCH(bool, enable);
    RuleGrid g = makeGrid(6);
    fillDistinct(g);
    Insert_Grid_Row(row, g, enable);
    for (int r = 1; r < row; ++r)
        QCOMPARE(cellsOf(g, r), distinctRow(r, 7));
    QCOMPARE(cellsOf(g, row), emptyRow(7, enable ? QStringLiteral("Y") : QString()));
    for (int r = row + 1; r <= 6; ++r)
        QCOMPARE(cellsOf(g, r), distinctRow(r - 1, 7));
    // The numbers in column 0 do not move with the cells; they still run from 1 to 6.
    for (int r = 1; r <= 6; ++r)
        QCOMPARE(g.cell(0, r), QString::number(r));
}

void TestRuleGrid::insertOnFullTableOf512()
{
    RuleGrid g = makeGrid(512);
    fillDistinct(g);
    Insert_Grid_Row(5, g, true);
    QCOMPARE(cellsOf(g, 4), distinctRow(4, 7));
    QCOMPARE(cellsOf(g, 5), emptyRow(7, QStringLiteral("Y")));
    // Row 6 shows the shift right behind the new row, row 512 the shift at the far end, where old
    // row 511 pushes out the last rule.
    QCOMPARE(cellsOf(g, 6), distinctRow(5, 7));
    QCOMPARE(cellsOf(g, 512), distinctRow(511, 7));
    // The old last rule is gone.
    for (int r = 1; r <= 512; ++r)
        QVERIFY(!cellsOf(g, r).contains(QStringLiteral("c2r512")));
    QCOMPARE(g.cell(0, 512), QStringLiteral("512"));
}

void TestRuleGrid::deleteRow_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("first row") << 1;
    QTest::newRow("middle row") << 3;
    QTest::newRow("last row") << 6;
}

// The mirror of insert(): with row 3 of 6, old row 4 is read at 3 and old row 6 at 5. For the last
// row the second loop does not run, and the row is simply emptied.
void TestRuleGrid::deleteRow()
{
    QFETCH(int, row);
    RuleGrid g = makeGrid(6);
    fillDistinct(g);
    Delete_Grid_Row(row, g);
    for (int r = 1; r < row; ++r)
        QCOMPARE(cellsOf(g, r), distinctRow(r, 7));
    for (int r = row; r < 6; ++r)
        QCOMPARE(cellsOf(g, r), distinctRow(r + 1, 7));
    // The last row is left empty, its Enable cell too.
    QCOMPARE(cellsOf(g, 6), emptyRow(7));
    for (int r = 1; r <= 6; ++r)
        QCOMPARE(g.cell(0, r), QString::number(r));
}

void TestRuleGrid::headerRowIsNeverTouched_data()
{
    // The table has rule rows 1 to 6, so 0 and 7 are the nearest rows outside it on either side.
    QTest::addColumn<int>("row");
    QTest::newRow("header row") << 0;
    QTest::newRow("below the table") << 7;
    QTest::newRow("negative") << -1;
}

void TestRuleGrid::headerRowIsNeverTouched()
{
    QFETCH(int, row);
    test::TestEnv env;
    RuleGrid g = makeGrid(6);
    fillDistinct(g);
    // A copy of the whole grid with titles and row numbers, which cellsOf would leave out.
    const std::vector<QStringList> before = [&] {
        std::vector<QStringList> all;
        for (int r = 0; r < g.RowCount(); ++r) {
            QStringList line;
            for (int c = 0; c < g.FullColCount(); ++c)
                line << g.cell(c, r);
            all.push_back(line);
        }
        return all;
    }();
    Insert_Grid_Row(row, g, true);
    Delete_Grid_Row(row, g);
    // Six texts of a row 9 that the table does not have: the width fits, so the refusal comes from
    // the row number, and a cell written by mistake would stand out.
    RowClipboard = distinctRow(9, 7);
    QVERIFY(!Paste_Grid_Row(g, row, true, RowClipboard));
    // Copying from such a row must leave the buffer as it is, not empty it.
    Copy_Grid_Row(g, row, RowClipboard);
    QCOMPARE(RowClipboard, distinctRow(9, 7));
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.FullColCount(); ++c)
            QCOMPARE(g.cell(c, r), before[size_t(r)].at(c));
}

void TestRuleGrid::enterKey_data()
{
    QTest::addColumn<bool>("setting");
    QTest::addColumn<bool>("hideLast"); // hide the last column of the layout
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("newCol");
    QTest::addColumn<int>("newRow");
    QTest::addColumn<bool>("consumed");

    // Shown columns: 1 2 3 5 6 (4 hidden); ColCount 6.
    QTest::newRow("off") << false << false << 2 << 3 << 13 << 2 << 3 << false;
    // Key 13 is the carriage return that Enter gives. Any other key must come back unchanged and
    // leave the position alone, even with the setting on.
    QTest::newRow("on, other key") << true << false << 2 << 3 << int('a') << 2 << 3 << false;
    QTest::newRow("on, next column") << true << false << 1 << 3 << 13 << 2 << 3 << true;
    QTest::newRow("on, skips hidden column") << true << false << 3 << 3 << 13 << 5 << 3 << true;
    QTest::newRow("on, last column to next row") << true << false << 6 << 3 << 13 << 1 << 4 << true;
    QTest::newRow("on, last cell to row 1") << true << false << 6 << 6 << 13 << 1 << 1 << true;
    QTest::newRow("on, last shown column before a hidden one") << true << true << 5 << 2 << 13 << 1 << 3 << true;
    // Consumed does not imply a move: from column 0 the key is swallowed and the current cell
    // stays.
    QTest::newRow("on, fixed column: consumed, no move") << true << false << 0 << 3 << 13 << 0 << 3 << true;
}

void TestRuleGrid::enterKey()
{
    QFETCH(bool, setting);
    QFETCH(bool, hideLast);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(int, key);
    QFETCH(int, newCol);
    QFETCH(int, newRow);
    QFETCH(bool, consumed);

    test::TestEnv env;
    Enable_Jump_Field_Tables = setting;
    RuleGrid g = makeGrid(6);
    if (hideLast)
        g.setColumnHidden(6, true);
    GridCell current{col, row};
    char16_t k = char16_t(key);
    // Both arguments are changed in place: a jump moves current, and a consumed key reads 0
    // afterwards.
    QCOMPARE(Grid_Enter_Key(g, current, k), consumed);
    QCOMPARE(int(k), consumed ? 0 : key);
    QCOMPARE(current.col, newCol);
    QCOMPARE(current.row, newRow);
}

void TestRuleGrid::autoSize_data()
{
    QTest::addColumn<bool>("setting");
    QTest::addColumn<int>("row");
    // 64 is the width a column has when makeGrid sets none, and stands here for no resizing. 80 is
    // the widest cell, eight characters at 10 each.
    QTest::addColumn<int>("expectedWidth");
    // Widths measured as 10 per character: header "Text" 40, widest cell 80.
    QTest::newRow("off, header") << false << 0 << 64;
    QTest::newRow("on, data cell") << true << 3 << 64;
    QTest::newRow("on, header") << true << 0 << 80;
}

void TestRuleGrid::autoSize()
{
    QFETCH(bool, setting);
    QFETCH(int, row);
    QFETCH(int, expectedWidth);
    test::TestEnv env;
    Enable_Double_Click_Auto_Size = setting;
    RuleGrid g = makeGrid(6);
    // The longer text comes first, so the width must be the largest one measured and not the last.
    g.setCell(6, 2, QStringLiteral("12345678"));
    g.setCell(6, 5, QStringLiteral("123"));
    const std::optional<int> width = Auto_Size_Grid_Col(g, row, 6, [](const QString &t) { return 10 * int(t.size()); });
    // No value means no resizing; value_or then falls back to the designed width, so the next
    // comparison fits all three data rows.
    QCOMPARE(width.has_value(), expectedWidth != 64);
    QCOMPARE(width.value_or(g.column(6).width), expectedWidth);
    QCOMPARE(g.column(6).width, 64); // the grid keeps the designed width
}

// Insert and delete report the rows from the changed one to the last, since all of these shift; a
// paste reports its single row. Row 4 is still blank after the first two steps, so the paste needs
// no answer.
void TestRuleGrid::notifiesViews()
{
    test::TestEnv env;
    RuleGrid g = makeGrid(6);
    std::vector<std::pair<int, int>> ranges;
    g.onRowsChanged = [&](int a, int b) { ranges.emplace_back(a, b); };
    Insert_Grid_Row(3, g, true);
    Delete_Grid_Row(2, g);
    RowClipboard = emptyRow(7, QStringLiteral("Y"));
    QVERIFY(Paste_Grid_Row(g, 4, true, RowClipboard));
    const std::vector<std::pair<int, int>> expected{{3, 6}, {2, 6}, {4, 4}};
    QCOMPARE(ranges, expected);
}

void TestRuleGrid::pasteDecision_data()
{
    QTest::addColumn<bool>("copied");
    QTest::addColumn<int>("clipboardCells");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("target"); // text of the target row's Id cell
    QTest::addColumn<int>("decision");
    // The grid has six data cells and rule rows 1 to 6, so 5 cells are another width, and rows 0
    // and 7 are no rule rows.
    QTest::newRow("nothing copied") << false << 6 << 2 << QString() << int(PasteCheck::NothingCopied);
    QTest::newRow("other width") << true << 5 << 2 << QString() << int(PasteCheck::OtherWidth);
    QTest::newRow("header row") << true << 6 << 0 << QString() << int(PasteCheck::NotARuleRow);
    QTest::newRow("past the table") << true << 6 << 7 << QString() << int(PasteCheck::NotARuleRow);
    QTest::newRow("used row") << true << 6 << 2 << QStringLiteral("0x10") << int(PasteCheck::NeedsConfirmation);
    QTest::newRow("blank row") << true << 6 << 2 << QStringLiteral("  ") << int(PasteCheck::Ready);
}

// The decision alone: nothing is asked, shown or written.
void TestRuleGrid::pasteDecision()
{
    QFETCH(bool, copied);
    QFETCH(int, clipboardCells);
    QFETCH(int, row);
    QFETCH(QString, target);
    QFETCH(int, decision);
    test::TestEnv env;
    RuleGrid g = makeGrid(6);
    // Written to row 2 whichever row is checked, so the comparison below can show that the check
    // left the cell alone.
    g.setCell(2, 2, target);
    const QStringList clipboard(clipboardCells, QStringLiteral("x"));
    QCOMPARE(int(checkPaste(g, row, copied, clipboard)), decision);
    QVERIFY(env.messages.entries.empty());
    QCOMPARE(g.cell(2, 2), target);
    // checkPaste does not write; the caller does so with writeRowCells once the answer is Ready.
    if (decision == int(PasteCheck::Ready)) {
        writeRowCells(g, row, clipboard);
        QCOMPARE(cellsOf(g, row), clipboard);
    }
}

// The Enter jump and the header auto-size take their setting as an argument,
// whatever the stored setting says.
void TestRuleGrid::settingsAsArguments()
{
    test::TestEnv env;
    Enable_Jump_Field_Tables = false;
    Enable_Double_Click_Auto_Size = false;
    RuleGrid g = makeGrid(6);
    GridCell current{3, 2};
    char16_t key = 13;
    // Both stored settings are off, so the true passed here is what lets the jump happen.
    QVERIFY(Grid_Enter_Key(g, current, key, true));
    QCOMPARE(current.col, 5); // column 4 is hidden
    QCOMPARE(int(key), 0);
    // This computes the target without a key or a current cell to change. From the last column of
    // the last row it wraps to column 1 of row 1.
    const GridCell last = enterJumpTarget(g, 6, 6);
    QCOMPARE(last.col, 1);
    QCOMPARE(last.row, 1);
    g.setCell(6, 3, QStringLiteral("123456"));
    // Six characters at 10 each give 60, more than the title Text at 40.
    QCOMPARE(Auto_Size_Grid_Col(
                 g, 0, 6, [](const QString &t) { return 10 * int(t.size()); }, true),
             std::optional<int>(60));
    // With false there is no value, the same result as for a double click outside the header row.
    QVERIFY(!Auto_Size_Grid_Col(
        g, 0, 6, [](const QString &t) { return int(t.size()); }, false));
}

// No widget is created, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestRuleGrid)
#include "test_rule_grid.moc"
