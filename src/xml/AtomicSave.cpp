#include "xml/AtomicSave.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <QLockFile>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <filesystem>

#ifdef Q_OS_UNIX
#include <signal.h>
#include <sys/types.h>
#endif

namespace kt
{

namespace
{

constexpr int kTokenLength = 16;
// A save takes milliseconds. A lock whose owner is gone is taken over at
// once; one whose owner cannot be told after kLockStaleMs.
constexpr int kLockStaleMs = 10000;
constexpr int kLockWaitMs = 15000;
// A lock held by a program of another machine cannot be told stale: after
// this wait the save gives up, naming the lock file.
constexpr int kForeignLockWaitMs = 3000;
// A save that waits longer than this for a lock says once which one.
constexpr int kLockNoticeMs = 500;

std::error_code realRename(const QString &from, const QString &to)
{
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                            ec);
    return ec;
}

RenameFunction g_rename = &realRename;
LockWaitNotice g_lockNotice = nullptr;

// The lock files FileLock objects of this program hold (absolute paths).
QMutex g_heldMutex;
QSet<QString> g_held;

QString lockPathOf(const QString &target)
{
    return QFileInfo(target).absoluteFilePath() + QStringLiteral(".lock");
}

bool heldHere(const QString &lockPath)
{
    const QMutexLocker guard(&g_heldMutex);
    return g_held.contains(lockPath);
}

bool isToken(QStringView s)
{
    if (s.size() != kTokenLength)
        return false;
    for (const QChar c : s)
        if (!c.isDigit() && !(c >= u'a' && c <= u'f'))
            return false;
    return true;
}

} // namespace

QByteArray fileDigest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return {};
    return bytesDigest(bytes.constData(), bytes.size());
}

QByteArray bytesDigest(const char *data, qsizetype size)
{
    // Tells a change by another program, not an attack: the size and two
    // 64-bit hashes of the bytes (several times faster than a cryptographic
    // digest, which made opening an editor wait).
    QByteArray digest;
    QDataStream out(&digest, QIODevice::WriteOnly);
    out << quint64(size) << quint64(qHashBits(data, size_t(size), 0x9E3779B9u))
        << quint64(qHashBits(data, size_t(size), 0x85EBCA6Bu));
    return digest;
}

void ignoreFileSizeSignal()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

void setRenameFunction(RenameFunction rename)
{
    g_rename = rename ? rename : &realRename;
}

std::error_code renameFile(const QString &from, const QString &to)
{
    return g_rename(from, to);
}

namespace
{

// True when the lock file at `path` belongs to a program of this machine
// that has ended.
bool ownerGone(const QString &path)
{
#ifdef Q_OS_UNIX
    qint64 pid = 0;
    QString host, app;
    if (!QLockFile(path).getLockInfo(&pid, &host, &app) || pid <= 0)
        return false;
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return false;
    return ::kill(pid_t(pid), 0) == -1 && errno == ESRCH;
#else
    Q_UNUSED(path);
    return false;
#endif
}

// What a program killed while taking a lock, or while clearing a stale one,
// left: the lock file still empty after a second (it is written the moment
// it is created), and the ".rmlock" files (one inside the other) a stale
// lock is cleared under, which would otherwise be honoured for 30 s.
void clearKilledLocks(const QString &lockPath)
{
    const QFileInfo lockInfo(lockPath);
    const QString rm = lockInfo.fileName() + QStringLiteral(".rmlock");
    const QDir dir = lockInfo.absoluteDir();
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name != lockInfo.fileName() && !name.startsWith(rm))
            continue;
        const QFileInfo fi(dir.filePath(name));
        const bool emptyAndOld = fi.size() == 0 && fi.lastModified().msecsTo(QDateTime::currentDateTime()) > 1000;
        if (emptyAndOld || (name != lockInfo.fileName() && ownerGone(fi.filePath())))
            QFile::remove(fi.filePath());
    }
}

// The host name of the program holding the lock at `path` when it is not
// this machine; empty otherwise.
QString foreignHost(const QString &path)
{
    qint64 pid = 0;
    QString host, app;
    if (!QLockFile(path).getLockInfo(&pid, &host, &app) || host.isEmpty() || host == QSysInfo::machineHostName())
        return {};
    return host;
}

// Why a lock that could not be taken was not had, for a save's message.
QString lockFailure(const QLockFile &lock, const QString &lockPath)
{
    if (lock.error() != QLockFile::LockFailedError)
        return QStringLiteral("the folder cannot be written");
    const QString host = foreignHost(lockPath);
    const QString owner =
        host.isEmpty() ? QStringLiteral("another program") : QStringLiteral("a program on the computer %1").arg(host);
    return QStringLiteral("the lock file %1 is held by %2; if no program uses the project, remove that file")
        .arg(QDir::toNativeSeparators(lockPath), owner);
}

} // namespace

void setLockWaitNotice(LockWaitNotice notice)
{
    g_lockNotice = notice;
}

bool takeLock(QLockFile &lock, const QString &lockPath)
{
    lock.setStaleLockTime(kLockStaleMs);
    QElapsedTimer waited;
    waited.start();
    bool noticed = false;
    for (;;) {
        clearKilledLocks(lockPath);
        if (lock.tryLock(250))
            return true;
        if (lock.error() != QLockFile::LockFailedError || waited.elapsed() > kLockWaitMs)
            return false;
        if (!noticed && g_lockNotice && waited.elapsed() > kLockNoticeMs) {
            noticed = true;
            g_lockNotice(lockPath);
        }
        if (waited.elapsed() > kForeignLockWaitMs && !foreignHost(lockPath).isEmpty())
            return false;
    }
}

FileLock::FileLock(const QString &path)
    : m_lock(std::make_unique<QLockFile>(lockPathOf(path))), m_lockPath(lockPathOf(path))
{
    if (heldHere(m_lockPath)) {
        m_error = aside::cannotWrite(path, QStringLiteral("it is already being changed"));
        m_lock.reset();
        return;
    }
    if (!takeLock(*m_lock, m_lockPath)) {
        m_error = aside::cannotWrite(path, lockFailure(*m_lock, m_lockPath));
        m_lock.reset();
        return;
    }
    const QMutexLocker guard(&g_heldMutex);
    g_held.insert(m_lockPath);
}

FileLock::~FileLock()
{
    if (!m_lock)
        return;
    {
        const QMutexLocker guard(&g_heldMutex);
        g_held.remove(m_lockPath);
    }
    m_lock->unlock();
}

namespace aside
{

QString newToken()
{
    const quint64 v = QRandomGenerator::system()->generate64();
    return QStringLiteral("%1").arg(v, kTokenLength, 16, QLatin1Char('0'));
}

QString path(const QString &target, const QString &token, const char *suffix)
{
    return target + u'.' + token + QLatin1String(suffix);
}

QString cannotWrite(const QString &target, const QString &reason)
{
    return QStringLiteral("Cannot write the file %1: %2").arg(QDir::toNativeSeparators(target), reason);
}

QString write(const QString &target, const QString &asidePath, const QByteArray &data)
{
    QFile file(asidePath);
    // NewOnly: never into a file someone else is writing. Unbuffered, so
    // that a short write (disk full, size limit) shows in the count returned
    // by write() instead of vanishing in a later flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return cannotWrite(target, file.errorString());
    const QFileInfo old(target);
    if (old.isFile())
        file.setPermissions(old.permissions());
    if (file.write(data) != data.size()) {
        const QString reason = file.error() == QFileDevice::NoError
                                   ? QStringLiteral("the disk is full or the file is too large")
                                   : file.errorString();
        file.close();
        QFile::remove(asidePath);
        return cannotWrite(target, reason);
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        const QString reason = file.errorString();
        QFile::remove(asidePath);
        return cannotWrite(target, reason);
    }
    return {};
}

QStringList leftovers(const QString &target, const char *suffix)
{
    const QFileInfo fi(target);
    const QString prefix = fi.fileName() + u'.';
    const QLatin1String end(suffix);
    QStringList out;
    const QStringList names = fi.absoluteDir().entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!name.startsWith(prefix) || !name.endsWith(end))
            continue;
        const QStringView token = QStringView(name).mid(prefix.size(), name.size() - prefix.size() - end.size());
        if (isToken(token))
            out << fi.absoluteDir().filePath(name);
    }
    return out;
}

} // namespace aside

QString saveFileAtomic(const QString &path, const QByteArray &data)
{
    const QFileInfo target(path);
    if (!target.absoluteDir().exists())
        return aside::cannotWrite(path, QStringLiteral("the folder does not exist"));
    if (target.exists() && !target.isFile())
        return aside::cannotWrite(path, QStringLiteral("it is not a file"));

    // One save of a file at a time; the second waits for the first, unless
    // this program holds the lock from reading to writing (FileLock).
    const QString lockPath = lockPathOf(path);
    QLockFile lock(lockPath);
    if (!heldHere(lockPath) && !takeLock(lock, lockPath))
        return aside::cannotWrite(path, lockFailure(lock, lockPath));
    for (const QString &left : aside::leftovers(path, aside::kNewSuffix))
        QFile::remove(left);

    const QString temp = aside::path(path, aside::newToken(), aside::kNewSuffix);
    if (QString err = aside::write(path, temp, data); !err.isEmpty())
        return err;
    if (const std::error_code ec = renameFile(temp, path)) {
        QFile::remove(temp);
        return aside::cannotWrite(path, QString::fromLocal8Bit(ec.message()));
    }
    return {};
}

} // namespace kt
