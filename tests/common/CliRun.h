#pragma once
// Runs the command-line tool the build made, for the tests of its commands.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace kt::test {

struct CliRun {
    int exitCode = -1; // stays -1 when the tool did not end normally in time
    QString out, err;
    QByteArray outBytes; // standard output as written
};

// Starts kt40318-cli with `args`, in `workDir` when one is given.
inline void startCli(QProcess &p, const QStringList &args, const QString &workDir = {})
{
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(QStringLiteral(KT_BIN_DIR "/kt40318-cli"), args);
}

// Waits for a started tool (a minute at most) and collects its outputs.
inline CliRun finishCli(QProcess &p)
{
    CliRun r;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    r.outBytes = p.readAllStandardOutput();
    r.out = QString::fromUtf8(r.outBytes);
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// One whole run; `env`, when given, is the tool's environment.
inline CliRun runCli(const QStringList &args, const QString &workDir = {},
                     const QProcessEnvironment &env = QProcessEnvironment())
{
    QProcess p;
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    startCli(p, args, workDir);
    return finishCli(p);
}

} // namespace kt::test
