#pragma once
// Measuring helpers shared by the benchmarks.

#include "core/Messages.h"
#include "core/UComon.h"
#include "lang/ULanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>

#include <algorithm>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace bench
{

// Bytes of heap in use, large blocks the C library maps on their own
// included (0 where the C library cannot tell).
inline qint64 heapInUse()
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks + m.hblkhd);
#else
    return 0;
#endif
}

// The program's folder at `home` with an empty project "Bench" open, the
// texts built and messages kept in `messages` instead of shown.
inline void openBenchProject(const QString &home, kt::RecordingMessages &messages)
{
    kt::setFolders(home);
    Project_Name = QStringLiteral("Bench");
    Project_Dir = Projects_Dir + QStringLiteral("/Bench");
    QDir().mkpath(Project_Dir + QStringLiteral("/bin"));
    kt::Set_Files();
    Build_UiStrings();
    kt::setMessageService(&messages);
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Notes when the watched widget has finished a paint.
class PaintWatch final : public QObject
{
public:
    bool painted = false;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// Spins the event loop until the watched widget has painted; returns the
// milliseconds since `clock` was started. The paint event has been handled by
// the time processEvents() returns; each call is one pass of the loop, so
// work queued by the paint itself (to run after it) is not counted.
inline double untilPainted(PaintWatch &watch, const QElapsedTimer &clock)
{
    while (!watch.painted && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace bench
