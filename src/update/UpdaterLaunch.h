#pragma once
// Start of the external updater beside the executable, and the wait for it
// to end. The wait blocks the calling thread (no window events meanwhile),
// up to a limit; a program still running then goes on by itself.

#include <QByteArray>
#include <QPointer>
#include <QProcess>
#include <QString>

namespace kt
{

// Longest wait for the updater.
inline constexpr int kUpdaterWaitMs = 150000;

struct LaunchResult {
    enum Status {
        Finished,      // ended by itself; see exitCode
        NotFound,      // no such program file
        FailedToStart, // the system could not start it; see error
        TimedOut,      // still running when the wait ended
        Crashed,       // ended abnormally
    };
    Status status = NotFound;
    int exitCode = -1;
    QByteArray output;      // standard output (up to the end of the wait)
    QByteArray errorOutput; // standard error (up to the end of the wait)
    QString error;          // the system's reason when it could not start
    qint64 elapsedMs = 0;
    // After a time-out: the process left running. The object deletes itself
    // when the program ends, which clears this pointer.
    QPointer<QProcess> stillRunning;
};

// updaterDir (Exe_Dir when empty) + Ethernet_Update (with .exe on Windows).
QString updaterProgram();

// Starts `program` with the command line `parameter` in `workingDir` (the
// program's own folder when empty), hidden when `hidden` (Windows), and waits
// until it ends or `timeoutMs` have passed.
LaunchResult Start_Program(const QString &program, const QString &parameter, bool hidden,
                           int timeoutMs = kUpdaterWaitMs, const QString &workingDir = QString());

// The text to show the user about how a launch ended: not found, not
// started, ended abnormally, still running when the wait ended, or the exit
// code (with the updater's own reason after a code other than 0). `isError`
// is false for the time-out and for exit code 0.
QString launchMessage(const LaunchResult &result, const QString &program, bool *isError = nullptr);

} // namespace kt
