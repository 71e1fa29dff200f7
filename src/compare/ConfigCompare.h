#pragma once
// What differs between two configurations of the converter, each a project
// folder or a folder holding bank1.bin and bank2.bin (a project's bin/, or a
// copy kept of what was written to a device). Pure reading: nothing is
// written.
//
// Two projects are compared as their editors show them: the communication
// parameters by name, the DALI devices (present, and their options), and the
// CAN rules of the tables in use. Rules are matched by table, identifier and
// format, not by row: the n-th rule of an identifier in A with the n-th of
// that identifier in B. A matched rule whose cells differ is "changed" (the
// cells named, old -> new; numbers compared by value, "None" and an empty
// byte cell alike); one whose place in the order of the matched rules
// changed, and nothing else, is "moved" (the fewest such, so that an
// inserted row is one addition and nothing more). Rules without a partner
// are "added" or "removed".
//
// As soon as one side is a pair of bank files, both are compared as images:
// a project is compiled in memory (as the update step compiles it), and
// the parameter block fields, the DALI table entries and the CAN records are
// compared, records matched as rules are (direction from the record's flags,
// identifier word with its 29-bit mark).

#include <QString>
#include <QStringList>

namespace kt
{

struct CompareResult {
    QString error;     // trouble reading a side; nothing compared then
    QStringList lines; // one line per difference, in the order above
    int parameters = 0;
    int devices = 0; // DALI devices (or DALI table entries)
    int rules = 0;   // rules added, removed, changed or moved
    bool ok() const { return error.isEmpty(); }
    bool same() const { return ok() && lines.isEmpty(); }
};

// Which kind of folder `path` is: a folder with bank1.bin is a bank folder,
// any other folder a project.
bool isBankFolder(const QString &path);

CompareResult compareConfigurations(const QString &a, const QString &b);

// "3 rules, 1 parameter" (only the kinds that differ, in the order rules,
// parameters, DALI devices), empty when nothing differs.
QString differenceCounts(const CompareResult &result);

} // namespace kt
