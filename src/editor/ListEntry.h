#pragma once
// What a drop-down cell takes from typed text. A list cell never stores text
// that is not one of its items, and never a shortened form of what was typed:
//
//   - empty (blanks trimmed): the cell is emptied;
//   - an item, letter case ignored: that item;
//   - a number when the list holds numbers (positions): only the item that
//     is exactly that number; any other number is refused, and the refusal
//     names the smallest and largest number of the list;
//   - otherwise the start of an item, letter case ignored: the first item
//     that starts so ("2.0b" chooses "2.0B (29 bits)");
//   - anything else is refused.
//
// A refused entry leaves the cell as it was; the window says why.

#include <QString>
#include <QStringList>

namespace kt
{

struct ListEntry {
    bool taken = false;
    QString value; // the item chosen (taken)
    // A number refused by a list of numbers, which holds low .. high.
    bool number = false;
    int low = 0;
    int high = 0;
};

ListEntry matchListEntry(const QStringList &items, const QString &typed);

} // namespace kt
