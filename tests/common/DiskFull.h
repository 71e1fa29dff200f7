#pragma once
// Simulates a full disk for the lifetime of the object: files written by this
// process cannot grow beyond `bytes`. Works for root as well, unlike
// read-only permissions.

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace kt::test {

class DiskFull {
public:
    explicit DiskFull(quint64 bytes)
    {
#ifdef Q_OS_UNIX
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        struct rlimit lim = m_old;
        lim.rlim_cur = rlim_t(bytes);
        setrlimit(RLIMIT_FSIZE, &lim);
#else
        Q_UNUSED(bytes);
#endif
    }
    ~DiskFull()
    {
#ifdef Q_OS_UNIX
        setrlimit(RLIMIT_FSIZE, &m_old);
#endif
    }
    DiskFull(const DiskFull &) = delete;
    DiskFull &operator=(const DiskFull &) = delete;

private:
#ifdef Q_OS_UNIX
    struct rlimit m_old {};
#endif
};

} // namespace kt::test
