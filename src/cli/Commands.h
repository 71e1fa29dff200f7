#pragma once
// Commands of kt40318-cli. Each returns the process exit code.

#include <QString>
#include <QStringList>

namespace kt::cli
{

void writeOut(const QString &text);
void writeErr(const QString &text);
// Takes "--home DIR" out of the arguments; empty when not given (the folders
// are then chosen by setProgramFolders).
QString takeHome(QStringList &args);
// Takes "NAME VALUE" out of the arguments into `value` (a QString or a
// std::optional<QString>, left as it is when NAME is not there); false when
// NAME is last, without a value.
template <typename Value> bool takeOption(QStringList &args, const QString &name, Value &value)
{
    const qsizetype i = args.indexOf(name);
    if (i < 0)
        return true;
    if (i + 1 >= args.size())
        return false;
    value = args.at(i + 1);
    args.remove(i, 2);
    return true;
}
// Opens a project folder for reading, as the commands that only read do: the
// program folders of `home` (none created), the settings and language, the
// project's file names. Returns 2 after naming a folder that does not
// exist, else 0.
int openProjectFolder(const QString &home, const QString &projectDir);

int cmdStrings(QStringList args);
int cmdCheck(QStringList args);
int cmdGsdml(QStringList args);
int cmdCompile(QStringList args);
int cmdDump(QStringList args);
int cmdMib(QStringList args);
int cmdMap(QStringList args);
int cmdReport(QStringList args);
int cmdDbc(QStringList args);
int cmdCsv(QStringList args);
int cmdReplay(QStringList args);
int cmdDiff(QStringList args);
int cmdSend(QStringList args);
int cmdMonitor(QStringList args);
int cmdEmulate(QStringList args);

} // namespace kt::cli
