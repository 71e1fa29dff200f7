/*
 * Matches typed text against a list's items in a fixed order: empty text, a whole item, a number,
 * then the start of an item.
 */
#include "editor/ListEntry.h"

#include <algorithm>
#include <limits>

namespace kt
{

namespace
{

// A plain decimal number (optional sign, digits only).
bool decimal(const QString &text, int *value)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    if (ok && value)
        *value = v;
    return ok && !text.startsWith(u'+');
}

} // namespace

ListEntry matchListEntry(const QStringList &items, const QString &typed)
{
    ListEntry e;
    const QString t = typed.trimmed();
    if (t.isEmpty()) {
        e.taken = true;
        return e;
    }
    for (const QString &item : items) {
        if (item.compare(t, Qt::CaseInsensitive) == 0) {
            e.taken = true;
            e.value = item;
            return e;
        }
    }
    int low = std::numeric_limits<int>::max();
    int high = std::numeric_limits<int>::min();
    for (const QString &item : items) {
        int v = 0;
        if (decimal(item, &v)) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    // low stays above high when no item is a number. With items 10 and 20, typing 1 is refused
    // with low 10 and high 20 and does not choose 10.
    if (decimal(t, nullptr) && low <= high) {
        // A number is a position: never the start of a longer one.
        e.number = true;
        e.low = low;
        e.high = high;
        return e;
    }
    // Also reached by a number when the list holds none: 2 chooses 2.0B (29 bits).
    for (const QString &item : items) {
        if (item.startsWith(t, Qt::CaseInsensitive)) {
            e.taken = true;
            e.value = item;
            return e;
        }
    }
    return e;
}

} // namespace kt
