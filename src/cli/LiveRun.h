#pragma once
// What the live commands (monitor, emulate, send) share: their options, the
// interface opened and waited for, and Ctrl+C ending the event loop cleanly.

#include "bus/live/Connection.h"

#include <QEventLoop>
#include <QString>
#include <QStringList>

namespace kt::cli
{

// Ctrl+C (SIGINT) and SIGTERM quit `loop` instead of ending the process, so
// a command finishes its files. Installed while alive. (The commands run a
// QEventLoop of their own: QCoreApplication::exit called before exec would
// make every later event loop return at once.)
class QuitOnSignal
{
public:
    explicit QuitOnSignal(QEventLoop &loop);
    ~QuitOnSignal();
    QuitOnSignal(const QuitOnSignal &) = delete;
    QuitOnSignal &operator=(const QuitOnSignal &) = delete;
    bool caught() const;
};

// Opens the interface and waits (event loop running) until it is connected,
// at most `waitMs`. Prints the reason and returns false when it cannot be had.
bool openInterface(bus::live::Connection &connection, const QString &plugin, const QString &interface,
                   int waitMs = 5000);

} // namespace kt::cli
