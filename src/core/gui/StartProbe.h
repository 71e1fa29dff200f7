#pragma once
// A probe for measuring a start from outside the process. When the
// environment names a descriptor in KT_STARTED_FD, the end of the watched
// window's first paint writes one byte there and the process ends at once:
// whoever started it reads the moment, and the process's CPU time and peak
// memory up to it. Without the variable nothing is watched.

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace kt
{

inline void probeFirstPaint(QWidget *window)
{
#if defined(Q_OS_UNIX)
    bool ok = false;
    const int fd = qEnvironmentVariableIntValue("KT_STARTED_FD", &ok);
    if (!ok || fd < 0)
        return;
    class Watch final : public QObject
    {
    public:
        Watch(int fd, QObject *parent) : QObject(parent), m_fd(fd) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            // The zero timer runs once the paint has been handled and shown.
            if (e->type() == QEvent::Paint)
                QTimer::singleShot(0, this, [this] {
                    const char done = '1';
                    const bool written = ::write(m_fd, &done, 1) == 1;
                    ::_exit(written ? 0 : 1);
                });
            return false;
        }

    private:
        int m_fd;
    };
    window->installEventFilter(new Watch(fd, window));
#else
    Q_UNUSED(window);
#endif
}

} // namespace kt
