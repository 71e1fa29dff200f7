#include "editor/TableFormat.h"

namespace kt
{

QString TableResult::firstMessage() const
{
    if (!error.isEmpty())
        return error;
    return problems.empty() ? QString() : problems.front().message;
}

TableResult checkTableFile(const TableFormat &format, const QString &path)
{
    TablePages pages = format.makePages();
    TableResult loaded = format.load(path, pages);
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
