#include "editor/TableFormat.h"

#include "lang/ULanguage.h"

#include <algorithm>

namespace kt
{

QString TableResult::firstMessage() const
{
    if (!error.isEmpty())
        return error;
    return problems.empty() ? QString() : problems.front().message;
}

std::vector<TableProblem> TableResult::everyProblem() const
{
    std::vector<TableProblem> all = problems;
    all.insert(all.end(), warnings.begin(), warnings.end());
    // Stable: each list keeps its own order within a row.
    std::stable_sort(all.begin(), all.end(), [](const TableProblem &a, const TableProblem &b) {
        // A row of 0 or less marks a finding about the file as a whole; these come first and keep
        // their order whatever their page.
        const bool aFile = a.row <= 0, bFile = b.row <= 0;
        if (aFile != bFile)
            return aFile;
        if (aFile)
            return false;
        if (a.page != b.page)
            return a.page < b.page;
        if (a.row != b.row)
            return a.row < b.row;
        // For the same page and row, errors go before warnings.
        return a.severity == Severity::Error && b.severity == Severity::Warning;
    });
    return all;
}

std::vector<DroppedRules> droppedRules(const TableFormat &format, const TablePages &pages)
{
    std::vector<DroppedRules> out;
    const std::vector<int> keys = format.stopColumns();
    for (size_t p = 0; p < pages.size() && p < keys.size(); ++p) {
        const RuleGrid &grid = *pages[p];
        const int key = keys[p];
        if (key <= 0 || key >= grid.FullColCount())
            continue;
        DroppedRules d;
        d.page = int(p);
        d.column = key;
        for (int r = 1; r < grid.RowCount(); ++r) {
            const bool empty = grid.cell(key, r).trimmed().isEmpty();
            if (d.emptyRow == 0) {
                if (empty)
                    d.emptyRow = r;
            } else if (!empty) {
                ++d.count;
                d.rows.push_back(r);
            }
        }
        if (d.count > 0)
            out.push_back(d);
    }
    return out;
}

QString droppedRulesText(const DroppedRules &dropped)
{
    if (dropped.count == 1)
        return S(Text::N1RuleBelow).arg(dropped.emptyRow);
    return S(Text::RulesBelowEmptyRow).arg(dropped.count).arg(dropped.emptyRow);
}

QString numberRuns(const std::vector<int> &values)
{
    QStringList parts;
    for (size_t i = 0; i < values.size();) {
        size_t j = i;
        while (j + 1 < values.size() && values[j + 1] == values[j] + 1)
            ++j;
        parts << (i == j ? QString::number(values[i]) : QStringLiteral("%1 .. %2").arg(values[i]).arg(values[j]));
        i = j + 1;
    }
    return parts.join(QStringLiteral(", "));
}

QString droppedRulesQuestion(const DroppedRules &dropped)
{
    const QString which =
        (dropped.rows.size() == 1 ? S(Text::RowUnsavedChanges) : S(Text::Rows)).arg(numberRuns(dropped.rows));
    return droppedRulesText(dropped) + which + S(Text::SaveAnyway);
}

void addDroppedRuleWarnings(const TableFormat &format, const TablePages &pages, TableResult &out)
{
    for (const DroppedRules &d : droppedRules(format, pages))
        out.warnings.push_back({d.page, d.emptyRow, d.column, droppedRulesText(d), Severity::Warning});
    // Sorts warnings already present along with the new ones; on the same page and row the earlier
    // ones stay first.
    std::stable_sort(out.warnings.begin(), out.warnings.end(), [](const TableProblem &a, const TableProblem &b) {
        return a.page != b.page ? a.page < b.page : a.row < b.row;
    });
}

TableResult checkTableFile(const TableFormat &format, const QString &path)
{
    TablePages pages = format.makePages();
    return checkLoadedTable(format, format.load(path, pages), pages);
}

TableResult checkLoadedTable(const TableFormat &format, const TableResult &loaded, const TablePages &pages)
{
    if (loaded.failed())
        return loaded;
    TableResult out = format.check(pages);
    if (format.checkReportsNotes() && !loaded.notes.isEmpty()) {
        std::vector<TableProblem> all;
        for (const QString &note : loaded.notes)
            all.push_back({0, 0, 0, note});
        all.insert(all.end(), out.problems.begin(), out.problems.end());
        out.problems = std::move(all);
    }
    out.notes = loaded.notes;
    return out;
}

TablePages singlePage(RuleGrid grid)
{
    TablePages pages;
    pages.push_back(std::make_shared<RuleGrid>(std::move(grid)));
    return pages;
}

} // namespace kt
