#include "editor/gui/TableEditorCycle.h"

#include "core/Messages.h"
#include "lang/ULanguage.h"
#include "xml/AtomicSave.h"

#include <QDir>
#include <QFileInfo>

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
    // An empty first message means that the check found no problem.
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

bool saveTablePagesOver(const TableFormat &format, const QString &path, const TablePages &pages,
                        const QByteArray &loaded)
{
    const FileLock lock(path);
    if (!lock.locked()) {
        showError(lock.error());
        return false;
    }
    if (fileDigest(path) != loaded &&
        !askYesNo(S(Text::FileWasChangedBy).arg(QDir::toNativeSeparators(QFileInfo(path).fileName()))))
        return false;
    return saveTablePages(format, path, pages);
}

} // namespace kt
