#include "core/Modules.h"

#include "KtBuildInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>

namespace kt
{

namespace
{
using Entry = const void *(*)(const char *);

QString moduleFile(const QString &name)
{
#if defined(Q_OS_WIN)
    return name + QStringLiteral(".dll");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("lib") + name + QStringLiteral(".dylib");
#else
    return QStringLiteral("lib") + name + QStringLiteral(".so");
#endif
}
} // namespace

QStringList moduleFolders()
{
    const QString program = QCoreApplication::applicationDirPath();
    if (program.isEmpty())
        return {};
    return {QDir::cleanPath(program + QStringLiteral("/" KT_MODULES_FROM_PROGRAM)), program};
}

const void *loadModule(const QString &name, const char *abi, const QStringList &folders, QString &error)
{
    static QMutex mutex;
    static QHash<QString, const void *> loaded;
    QMutexLocker lock(&mutex);
    const QString key = name + u'\n' + QLatin1String(abi);
    if (const auto it = loaded.constFind(key); it != loaded.cend())
        return it.value();

    const QString file = moduleFile(name);
    QString path;
    for (const QString &folder : folders) {
        const QString candidate = folder + u'/' + file;
        if (QFileInfo(candidate).isFile()) {
            path = candidate;
            break;
        }
    }
    if (path.isEmpty()) {
        error = QStringLiteral("The module %1 is missing (looked in %2).")
                    .arg(file, folders.isEmpty() ? QStringLiteral("no folder") : folders.join(QStringLiteral(", ")));
        return nullptr;
    }
    QLibrary library(path);
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load()) {
        error = QStringLiteral("The module %1 cannot be loaded: %2").arg(path, library.errorString());
        return nullptr;
    }
    const auto entry = reinterpret_cast<Entry>(library.resolve("kt40318_module"));
    if (!entry) {
        error = QStringLiteral("%1 is not a module of this program.").arg(path);
        return nullptr;
    }
    const void *table = entry(abi);
    if (!table) {
        error = QStringLiteral("The module %1 belongs to another build of the program.").arg(path);
        return nullptr;
    }
    loaded.insert(key, table);
    return table;
}

} // namespace kt
