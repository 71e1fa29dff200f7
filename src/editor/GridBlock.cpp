/*
 * Turns a rectangle of grid cells into tab-separated text and such text back into cell writes.
 * Pasting runs in two steps: planBlockPaste splits the text, checks the values against their
 * columns and collects the writes in a BlockPlan without touching the grid, and applyBlockPaste
 * then carries out a plan that was not refused. For a refused plan, blockRefusalText words the
 * message from the reason, place and value kept in it. Copy and paste pick their columns through
 * the same helper, so both skip hidden ones.
 */
#include "editor/GridBlock.h"

#include "lang/ULanguage.h"

#include <algorithm>

namespace kt
{

namespace
{

// The shown columns from `from` on, in order.
std::vector<int> shownColumnsFrom(const RuleGrid &grid, int from, int to)
{
    // Column 0 is the fixed header and never takes part: from 0 to 3 with column 2 hidden gives 1
    // and 3.
    std::vector<int> cols;
    for (int c = std::max(from, 1); c <= to && c < grid.FullColCount(); ++c)
        if (!grid.column(c).hidden)
            cols.push_back(c);
    return cols;
}

QString quotedIfNeeded(const QString &cell)
{
    // A quote further inside a cell needs no quoting, because splitBlock lets a quote open a
    // quoted cell only while the cell is empty.
    if (!cell.contains(u'\t') && !cell.contains(u'\n') && !cell.contains(u'\r') && !cell.startsWith(u'"'))
        return cell;
    QString out = cell;
    out.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

} // namespace

QString copyBlock(const RuleGrid &grid, int firstCol, int firstRow, int lastCol, int lastRow)
{
    firstRow = std::max(firstRow, 1);
    lastRow = std::min(lastRow, grid.RowCount() - 1);
    const std::vector<int> cols = shownColumnsFrom(grid, firstCol, lastCol);
    QString out;
    if (cols.empty())
        return out;
    for (int r = firstRow; r <= lastRow; ++r) {
        for (size_t i = 0; i < cols.size(); ++i) {
            if (i)
                out += u'\t';
            out += quotedIfNeeded(grid.cell(cols[i], r));
        }
        out += u'\n';
    }
    return out;
}

std::vector<QStringList> splitBlock(const QString &text)
{
    std::vector<QStringList> rows;
    QStringList row;
    QString cell;
    // Tells at the end whether text follows the last line break: a trailing break adds no row, but
    // a trailing tab leaves one more, empty cell.
    bool open = false; // a row has begun
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        open = true;
        if (text.at(i) == u'"' && cell.isEmpty()) {
            // A quoted cell: up to the lone quote that closes it.
            ++i;
            // Tabs and line breaks are plain text in here. A quote that is never closed takes the
            // rest of the text into this cell.
            while (i < n) {
                if (text.at(i) == u'"') {
                    if (i + 1 < n && text.at(i + 1) == u'"') {
                        cell += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell += text.at(i++);
            }
            continue;
        }
        const QChar ch = text.at(i++);
        if (ch == u'\t') {
            row << cell;
            cell.clear();
        } else if (ch == u'\n' || ch == u'\r') {
            // CR LF counts as one break; otherwise each row would be followed by an empty one.
            if (ch == u'\r' && i < n && text.at(i) == u'\n')
                ++i;
            row << cell;
            cell.clear();
            rows.push_back(row);
            row.clear();
            open = false;
        } else {
            cell += ch;
        }
    }
    if (open) {
        row << cell;
        rows.push_back(row);
    }
    return rows;
}

QString checkValueOf(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t == u"y" || t == u"yes" || t == u"1" || t == u"true")
        return QStringLiteral("Y");
    if (t == u"n" || t == u"no" || t == u"0" || t == u"false")
        return QStringLiteral("N");
    return {};
}

BlockPlan planBlockPaste(const RuleGrid &grid, int col, int row, const QString &text)
{
    BlockPlan plan;
    plan.row = row;
    plan.col = col;
    const std::vector<QStringList> block = splitBlock(text);
    plan.rows = int(block.size());
    for (const QStringList &r : block)
        plan.cols = std::max(plan.cols, int(r.size()));
    if (block.empty() || plan.cols == 0) {
        plan.refusal = BlockRefusal::Empty;
        return plan;
    }
    // With 64 data rows RowCount is 65: two rows pasted at row 63 end at 64 and fit, three end at
    // 65 and are refused.
    if (row < 1 || row + plan.rows - 1 > grid.RowCount() - 1) {
        plan.refusal = BlockRefusal::PastLastRow;
        return plan;
    }
    const std::vector<int> cols = shownColumnsFrom(grid, col, grid.FullColCount() - 1);
    // After this check cols[k] below is in range for each value. A row shorter than the widest one
    // leaves its remaining cells as they are.
    if (plan.cols > int(cols.size())) {
        plan.refusal = BlockRefusal::PastLastCol;
        return plan;
    }
    auto refuse = [&plan](BlockRefusal why, int c, int r, const QString &value) {
        // Replaces the start cell by the refused one and drops the writes collected so far, so a
        // refused plan has nothing to apply.
        plan.refusal = why;
        plan.col = c;
        plan.row = r;
        plan.value = value;
        plan.writes.clear();
        return plan;
    };
    plan.writes.reserve(size_t(plan.rows) * size_t(plan.cols));
    for (int i = 0; i < plan.rows; ++i) {
        const int r = row + i;
        const QStringList &values = block[size_t(i)];
        for (qsizetype k = 0; k < values.size(); ++k) {
            const int c = cols[size_t(k)];
            const ColumnDesc &d = grid.column(c);
            const QString &v = values.at(k);
            QString stored = v;
            switch (d.kind) {
            case ColKind::Check:
                // A check box never set holds no text (a new row, many
                // files): the table's own copy of it pastes back as it was.
                if (v.trimmed().isEmpty()) {
                    stored.clear();
                    break;
                }
                stored = checkValueOf(v);
                if (stored.isEmpty())
                    return refuse(BlockRefusal::NotCheck, c, r, v);
                break;
            case ColKind::List:
                if (d.freeText)
                    break;
                if (v.trimmed().isEmpty()) {
                    stored.clear();
                    break;
                }
                // Letter case counts here, unlike in matchListEntry; only blanks around the value
                // are forgiven.
                if (!d.items.contains(v)) {
                    if (!d.items.contains(v.trimmed()))
                        return refuse(BlockRefusal::NotListItem, c, r, v);
                    stored = v.trimmed();
                }
                break;
            case ColKind::Edit:
                break;
            case ColKind::ReadOnly:
                // Lets a copied row that includes read-only cells be pasted back where it came
                // from.
                if (v != grid.cell(c, r))
                    return refuse(BlockRefusal::ReadOnly, c, r, v);
                break;
            }
            // A maxLength of 0 means no limit. The stored text is measured, so blanks trimmed from
            // a list item do not count.
            if (d.kind != ColKind::Check && d.maxLength > 0 && stored.size() > d.maxLength)
                return refuse(BlockRefusal::TooLong, c, r, v);
            plan.writes.push_back({c, r, stored});
        }
    }
    plan.firstRow = row;
    plan.lastRow = row + plan.rows - 1;
    return plan;
}

void applyBlockPaste(RuleGrid &grid, const BlockPlan &plan)
{
    // Positions are not checked again here, so the grid must still have the rows and columns it
    // had when the plan was made.
    if (!plan.ok() || plan.writes.empty())
        return;
    for (const CellWrite &w : plan.writes)
        grid.setCell(w.col, w.row, w.text);
    grid.notifyRows(plan.firstRow, plan.lastRow);
}

QString blockRefusalText(const RuleGrid &grid, const BlockPlan &plan)
{
    auto columnName = [&grid](int c) {
        if (c >= 0 && c < grid.FullColCount()) {
            const QString title = grid.column(c).title.simplified();
            if (!title.isEmpty())
                return title;
        }
        return QString::number(c);
    };
    auto refused = [&](const QString &why) {
        // The three texts go into one arg call because chained calls would take a %1 inside a
        // pasted value for a placeholder.
        return S(Text::NothingWasPastedRow).arg(plan.row).arg(columnName(plan.col), plan.value, why);
    };
    switch (plan.refusal) {
    case BlockRefusal::None:
        return {};
    case BlockRefusal::Empty:
        return S(Text::NothingWasPastedClipboard);
    case BlockRefusal::PastLastRow:
        return S(Text::NothingWasPastedBlockOfRows).arg(plan.rows).arg(plan.row).arg(grid.RowCount() - 1);
    case BlockRefusal::PastLastCol:
        return S(Text::NothingWasPastedBlockOfColumns).arg(plan.cols).arg(columnName(plan.col));
    case BlockRefusal::NotCheck:
        return refused(S(Text::YOrNExpected));
    case BlockRefusal::NotListItem:
        return refused(S(Text::NotOneOfColumns));
    case BlockRefusal::TooLong:
        return refused(S(Text::LongerThanCharacters).arg(grid.column(plan.col).maxLength));
    case BlockRefusal::ReadOnly:
        return refused(S(Text::CellCannotBeChanged));
    }
    return {};
}

} // namespace kt
