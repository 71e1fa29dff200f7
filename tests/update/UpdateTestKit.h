#pragma once
// What the update tests share: the stand-in updater copied into the test's
// own program folder, and the files a job names (firmware image and the two
// banks with their exact sizes).

#include "core/UComon.h"
#include "update/UpdaterLaunch.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace kt::test
{

// Copies the stand-in built beside KT40318 into Exe_Dir; returns its path.
inline QString installStandInUpdater()
{
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("Ethernet_Update.exe");
#else
    const QString name = QStringLiteral("Ethernet_Update");
#endif
    const QString from = QStringLiteral(KT_BIN_DIR) + u'/' + name;
    const QString to = updaterProgram();
    QFile::remove(to);
    if (!QFile::copy(from, to))
        return {};
    QFile::setPermissions(to, QFile::permissions(from));
    return to;
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The firmware image in MASTER and bank files of the sizes the device takes.
inline bool writeJobFiles(qsizetype bank1Size = 2048, qsizetype bank2Size = 32934)
{
    return writeBytes(Master_Dir + QStringLiteral("/Sim40318.sim"), QByteArray(4096, '\x5A')) &&
           writeBytes(Project_Dir + QStringLiteral("/bin/bank1.bin"), QByteArray(bank1Size, '\0')) &&
           writeBytes(Project_Dir + QStringLiteral("/bin/bank2.bin"), QByteArray(bank2Size, '\xFF'));
}

} // namespace kt::test
