// kt40318-cli diff [--home DIR] A B
// Compares two configurations, each a project folder or a folder holding
// bank1.bin and bank2.bin (see compare/ConfigCompare.h), and prints one line
// per difference, then the counts. Exit 0 when they configure the device
// alike (nothing printed), 1 when they differ, 2 on trouble (usage, a
// folder missing or unreadable, a damaged bank file), as diff does.

#include "cli/Commands.h"
#include "compare/ConfigCompare.h"

namespace kt::cli
{

int cmdDiff(QStringList args)
{
    takeHome(args); // accepted as every project command does; nothing here depends on it
    if (args.size() != 2) {
        writeErr(QStringLiteral("usage: kt40318-cli diff [--home DIR] A B\n"));
        return 2;
    }
    const CompareResult r = compareConfigurations(args.at(0), args.at(1));
    if (!r.ok()) {
        writeErr(r.error + u'\n');
        return 2;
    }
    if (r.same())
        return 0;
    writeOut(r.lines.join(u'\n') + QStringLiteral("\nDifferences: %1\n").arg(differenceCounts(r)));
    return 1;
}

} // namespace kt::cli
