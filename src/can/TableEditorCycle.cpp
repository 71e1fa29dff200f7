/*
 * Runs the load, check and save steps of a table editor for any TableFormat, showing the messages
 * and returning whether the caller may go on.
 */
#include "can/TableEditorCycle.h"

#include "app/Messages.h"

namespace kt
{

bool Load_Table_Pages(const TableFormat &format, const QString &path, TablePages &pages)
{
    return Report_Table_Load(format.load(path, pages));
}

bool Report_Table_Load(const TableResult &r)
{
    if (r.failed()) {
        Show_Error(r.error);
        return false;
    }
    // Notes do not fail the load: each is shown as a warning and the result is still true.
    for (const QString &note : r.notes)
        Show_Warning(note);
    return true;
}

bool Check_Table_Pages(const TableFormat &format, const TablePages &pages)
{
    // Only the first problem is shown; an empty text means the check passed.
    const QString first = format.check(pages).firstMessage();
    if (first.isEmpty())
        return true;
    Show_Error(first);
    return false;
}

bool Save_Table_Pages(const TableFormat &format, const QString &path, const TablePages &pages)
{
    const TableResult r = format.save(path, pages);
    if (!r.failed())
        return true;
    Show_Error(r.error);
    return false;
}

} // namespace kt
