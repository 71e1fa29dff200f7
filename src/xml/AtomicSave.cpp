#include "xml/AtomicSave.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace kt {

QString saveFileAtomic(const QString &path, const QByteArray &data)
{
    const QString shown = QDir::toNativeSeparators(path);
    QSaveFile file(path);
    // Without direct-write fallback a read-only folder fails instead of
    // truncating the old file in place.
    file.setDirectWriteFallback(false);
    // Unbuffered, so that a short write (disk full, size limit) shows in the
    // count returned by write() instead of vanishing in a later flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return QStringLiteral("Cannot write the file %1: %2").arg(shown, file.errorString());
    if (file.write(data) != data.size()) {
        const QString reason = file.error() == QFileDevice::NoError ? QStringLiteral("the disk is full or the file is too large")
                                                                     : file.errorString();
        file.cancelWriting();
        return QStringLiteral("Cannot write the file %1: %2").arg(shown, reason);
    }
    if (!file.commit())
        return QStringLiteral("Cannot write the file %1: %2").arg(shown, file.errorString());
    return {};
}

} // namespace kt
