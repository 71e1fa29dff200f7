// kt40318-cli dbc list FILE.dbc
// Prints the messages of a CAN database, one line each: identifier in hex,
// name, length, transmitting node, number of signals. A message that cannot
// become a CAN rule is followed by the reason. Exit 0; 1 when the file cannot
// be read (the reason, with its line, on standard error); 2 on usage.

#include "cli/Commands.h"
#include "table/DbcFile.h"

#include <algorithm>

namespace kt::cli
{

namespace
{

int usage()
{
    writeErr(QStringLiteral("usage: kt40318-cli dbc list FILE.dbc\n"));
    return 2;
}

int listMessages(const QString &path)
{
    const DbcRead read = readDbcFile(path);
    if (!read.ok()) {
        writeErr(read.error + u'\n');
        return 1;
    }
    qsizetype idWidth = 0, nameWidth = 0, nodeWidth = 0;
    for (const DbcMessage &m : read.messages) {
        idWidth = std::max(idWidth, canIdText(m.id).size());
        nameWidth = std::max(nameWidth, m.name.size());
        nodeWidth = std::max(nodeWidth, m.transmitter.size());
    }
    QString out;
    for (const DbcMessage &m : read.messages) {
        QString line = QStringLiteral("%1  %2  %3  %4  %5")
                           .arg(canIdText(m.id), -int(idWidth))
                           .arg(m.name, -int(nameWidth))
                           .arg(m.length, 2)
                           .arg(m.transmitter, -int(nodeWidth))
                           .arg(m.signalCount, 3);
        if (const QString problem = dbcMessageProblem(m); !problem.isEmpty())
            line += QStringLiteral("  cannot be imported: ") + problem.mid(problem.indexOf(QLatin1String(": ")) + 2);
        out += line + u'\n';
    }
    writeOut(out);
    return 0;
}

} // namespace

int cmdDbc(QStringList args)
{
    if (args.size() == 2 && args.at(0) == QLatin1String("list"))
        return listMessages(args.at(1));
    return usage();
}

} // namespace kt::cli
