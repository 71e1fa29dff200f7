#pragma once
// Every file the program writes goes through here: the bytes are written
// aside and renamed over the target only when complete, so a failure leaves
// the previous file untouched.
//
// A file written aside is named "<target>.<token>.kt-new", the token unique
// to one save, so two saves never share it. While a save runs it holds the
// lock "<target>.lock" (QLockFile; a lock left by a killed program is taken
// over). Each save of a target first removes what an interrupted earlier
// save of that target left behind.

#include <QByteArray>
#include <QString>

class QLockFile;

#include <memory>
#include <system_error>

namespace kt
{

// Returns an empty string on success, otherwise a message naming the file and
// the reason, ready to show to the user.
QString saveFileAtomic(const QString &path, const QByteArray &data);

// A digest of the bytes `path` holds now ("" when it cannot be read), to
// tell later whether another program changed the file.
QByteArray fileDigest(const QString &path);
// The same digest of bytes already read (a reader that loads a file takes it
// from the bytes it parses, so the file is read once).
QByteArray bytesDigest(const char *data, qsizetype size);

// The programs call this first thing: a write beyond the file-size limit then
// fails and is reported like a full disk instead of ending the program.
void ignoreFileSizeSignal();

// The rename that puts a finished file in place, replacing the target. Tests
// replace it to make a rename fail; nullptr restores the real one.
using RenameFunction = std::error_code (*)(const QString &from, const QString &to);
void setRenameFunction(RenameFunction rename);
std::error_code renameFile(const QString &from, const QString &to);

// Takes the lock of a save (`lockPath` is its file), waiting up to 15 s for
// another save (3 s when the lock's owner runs on another computer, whose
// programs cannot be seen). A lock whose owner is gone is taken over, and so
// is what a program killed while taking or clearing a lock left. Returns
// false when the lock cannot be had; lock.error() tells why.
bool takeLock(QLockFile &lock, const QString &lockPath);
// Called once per wait that lasts more than half a second, with the lock
// file waited for (the command line says which lock it waits for); nullptr,
// the default, says nothing.
using LockWaitNotice = void (*)(const QString &lockPath);
void setLockWaitNotice(LockWaitNotice notice);

// Holds the lock saveFileAtomic takes for `path` from reading the file to
// writing it back, so that no other program's save of it comes between (two
// imports into one file each keep their rules). While it is held, saves of
// `path` by this program go ahead without waiting for it. Waits as
// takeLock does.
class FileLock
{
public:
    explicit FileLock(const QString &path);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;
    bool locked() const { return m_error.isEmpty(); }
    // Why the lock cannot be had, naming the file; empty when locked.
    const QString &error() const { return m_error; }

private:
    std::unique_ptr<QLockFile> m_lock;
    QString m_lockPath;
    QString m_error;
};

// Building blocks of saves that replace more than one file together.
namespace aside
{

inline constexpr const char *kNewSuffix = ".kt-new"; // a complete or partial new file
inline constexpr const char *kOldSuffix = ".kt-old"; // the previous file, kept until the save ends

// A token unique to one save.
QString newToken();
// "<target>.<token><suffix>".
QString path(const QString &target, const QString &token, const char *suffix);
// Writes `data` completely to the new file `asidePath` (which must not
// exist). Returns "" or the message naming `target`; on failure the aside
// file is removed.
QString write(const QString &target, const QString &asidePath, const QByteArray &data);
// The files "<target>.<token><suffix>" in the target's folder.
QStringList leftovers(const QString &target, const char *suffix);
// "Cannot write the file <target>: <reason>".
QString cannotWrite(const QString &target, const QString &reason);

} // namespace aside

} // namespace kt
