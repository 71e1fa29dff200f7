#include "update/UpdaterLaunch.h"

#include "core/UComon.h"
#include "lang/ULanguage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace kt
{

QString updaterProgram()
{
    return updaterIn(updaterDir.isEmpty() ? Exe_Dir : updaterDir);
}

LaunchResult Start_Program(const QString &program, const QString &parameter, bool hidden, int timeoutMs,
                           const QString &workingDir)
{
    LaunchResult r;
    const QFileInfo info(program);
    // Checked first, so that a missing file can be told from one the system refuses to start. A
    // folder of that name counts as missing.
    if (!info.isFile()) {
        r.status = LaunchResult::NotFound;
        return r;
    }

    // Owned here until the wait ends; left to itself after a time-out.
    auto *process = new QProcess;
    // Made absolute because the working directory set next may differ, and a relative path could
    // then point elsewhere.
    process->setProgram(info.absoluteFilePath());
    process->setWorkingDirectory(workingDir.isEmpty() ? info.absolutePath() : workingDir);
#ifdef Q_OS_WIN
    // Passed on as one string without Qt's quoting; the other platforms split it into arguments at
    // blanks outside double quotes.
    process->setNativeArguments(parameter);
    if (hidden) {
        process->setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments *args) {
            // Windows ignores wShowWindow unless this flag is set.
            args->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
            args->startupInfo->wShowWindow = SW_HIDE;
        });
    }
#else
    Q_UNUSED(hidden);
    process->setArguments(QProcess::splitCommand(parameter));
#endif

    QElapsedTimer timer;
    timer.start();
    process->start(QIODevice::ReadOnly);
    // The lower bound of 1 matters because QProcess takes -1 as a wait without limit.
    if (!process->waitForStarted(qMax(1, timeoutMs))) {
        r.status = LaunchResult::FailedToStart;
        r.error = process->errorString();
        delete process;
        return r;
    }

    // Starting has used up part of the limit: of 150000 ms with 200 ms spent, 149800 remain. It is
    // held at 0 or above, again because -1 would wait forever.
    const qint64 left = qMax<qint64>(0, timeoutMs - timer.elapsed());
    // The state is asked first because waitForFinished returns false for a process that has
    // already ended, which would look like a time-out.
    const bool ended = process->state() == QProcess::NotRunning || process->waitForFinished(int(left));
    r.elapsedMs = timer.elapsed();
    r.output = process->readAllStandardOutput();
    r.errorOutput = process->readAllStandardError();
    if (!ended) {
        r.status = LaunchResult::TimedOut;
        r.stillRunning = process;
        // This clean-up needs an event loop running in the thread, as deleteLater depends on it.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return r;
    }
    r.exitCode = process->exitCode();
    r.status = process->exitStatus() == QProcess::CrashExit ? LaunchResult::Crashed : LaunchResult::Finished;
    delete process;
    return r;
}

QString launchMessage(const LaunchResult &r, const QString &program, bool *isError)
{
    const QString shown = QDir::toNativeSeparators(program);
    if (isError)
        *isError = true;
    switch (r.status) {
    case LaunchResult::NotFound:
        return QStringLiteral("The updater %1 was not found. The device was not updated.").arg(shown);
    case LaunchResult::FailedToStart:
        return QStringLiteral("The updater %1 could not be started: %2. The device was not updated.")
            .arg(shown, r.error);
    case LaunchResult::Crashed:
        return QStringLiteral("The updater %1 ended abnormally. Check the device before using it.").arg(shown);
    case LaunchResult::TimedOut:
        if (isError)
            *isError = false;
        return QStringLiteral("The updater %1 is still running after %2 s. It goes on by itself; "
                              "wait for it to end before using the device.")
            .arg(shown, QString::number(r.elapsedMs / 1000.0, 'g', 3));
    case LaunchResult::Finished:
        break;
    }
    if (r.exitCode == 0) {
        if (isError)
            *isError = false;
        return S(Text::UpdaterEndedWithExit).arg(shown).arg(r.exitCode);
    }
    QString reason = QString::fromLocal8Bit(r.errorOutput).trimmed();
    if (reason.size() > 600)
        reason = reason.right(600);
    QString text = S(Text::UpdaterEndedWithExit).arg(shown).arg(r.exitCode);
    if (!reason.isEmpty())
        text += u'\n' + reason;
    return text;
}

} // namespace kt
