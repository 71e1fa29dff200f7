#include "editor/gui/TableEditorCycle.h"

#include "core/Messages.h"

namespace kt
{

bool loadTablePages(const TableFormat &format, const QString &path, TablePages &pages)
{
    return reportTableLoad(format.load(path, pages));
}

bool reportTableLoad(const TableResult &r)
{
    if (r.failed()) {
        showError(r.error);
        return false;
    }
    for (const QString &note : r.notes)
        showWarning(note);
    return true;
}

bool checkTablePages(const TableFormat &format, const TablePages &pages)
{
    const QString first = format.check(pages).firstMessage();
    if (first.isEmpty())
        return true;
    showError(first);
    return false;
}

bool confirmDroppedRules(const TableFormat &format, const TablePages &pages)
{
    for (const DroppedRules &d : droppedRules(format, pages)) {
        if (!askYesNoDefaultNo(droppedRulesQuestion(d)))
            return false;
    }
    return true;
}

bool saveTablePages(const TableFormat &format, const QString &path, const TablePages &pages)
{
    const TableResult r = format.save(path, pages);
    if (!r.failed())
        return true;
    showError(r.error);
    return false;
}

} // namespace kt
