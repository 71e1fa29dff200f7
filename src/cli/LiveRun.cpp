/*
 * Turns SIGINT and SIGTERM into a normal event loop exit, and waits for a CAN interface to
 * connect. The signal handler sets a flag and writes one byte to a socket pair; a notifier on the
 * other end wakes the loop, reads the byte and quits it. This state is global because a signal
 * handler receives no object, so only one QuitOnSignal may be alive at a time.
 */
#include "cli/LiveRun.h"

#include "cli/Commands.h"

#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace kt::cli
{

namespace
{

int g_signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t g_caught = 0;

// Does only what is allowed inside a signal handler; Qt calls such as quit() are not, hence the
// byte.
void onSignal(int)
{
    g_caught = 1;
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

struct sigaction g_oldInt {
};
struct sigaction g_oldTerm {
};
QSocketNotifier *g_notifier = nullptr;

} // namespace

QuitOnSignal::QuitOnSignal(QEventLoop &loop)
{
    g_caught = 0;
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    g_notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(g_notifier, &QSocketNotifier::activated, &loop, [&loop] {
        char c = 0;
        [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[0], &c, 1);
        loop.quit();
    });
    struct sigaction sa {
    };
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    // Installed last, so the handler cannot run before the socket pair and notifier exist.
    sigaction(SIGINT, &sa, &g_oldInt);
    sigaction(SIGTERM, &sa, &g_oldTerm);
}

QuitOnSignal::~QuitOnSignal()
{
    // The previous actions return first, so no later signal writes to a closed descriptor.
    sigaction(SIGINT, &g_oldInt, nullptr);
    sigaction(SIGTERM, &g_oldTerm, nullptr);
    delete g_notifier;
    g_notifier = nullptr;
    for (int &fd : g_signalPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

bool QuitOnSignal::caught() const
{
    return g_caught != 0;
}

bool openInterface(bus::live::Connection &connection, const QString &plugin, const QString &interface, int waitMs)
{
    QString error;
    if (!connection.open(plugin, interface, error)) {
        writeErr(error + u'\n');
        return false;
    }
    if (!connection.isConnected()) {
        // The loop ends on connected or after waitMs; the isConnected() test below tells which.
        QEventLoop loop;
        QObject::connect(&connection, &bus::live::Connection::connected, &loop, &QEventLoop::quit);
        QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!connection.isConnected()) {
        writeErr(QStringLiteral("Cannot connect to the CAN interface %1 (%2) within %3 s\n")
                     .arg(interface, plugin)
                     .arg(waitMs / 1000));
        connection.close();
        return false;
    }
    return true;
}

} // namespace kt::cli
