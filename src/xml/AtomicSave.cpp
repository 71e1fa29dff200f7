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
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Cannot write the file %1: %2").arg(shown, file.errorString());
    if (file.write(data) != data.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return QStringLiteral("Cannot write the file %1: %2").arg(shown, reason);
    }
    if (!file.commit())
        return QStringLiteral("Cannot write the file %1: %2").arg(shown, file.errorString());
    return {};
}

} // namespace kt
