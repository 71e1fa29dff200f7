#pragma once
// Shared by the fuzz targets: a scratch program folder with one open project,
// made once per run, messages swallowed, and each input written as a file of
// that project so the readers take it as they take the user's files.

#include "core/Messages.h"
#include "core/UComon.h"
#include "lang/ULanguage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace kt::fuzz
{

// Answers No and keeps nothing: the recording default would grow without end.
class SilentMessages final : public MessageService
{
public:
    void error(const QString &) override {}
    void warning(const QString &) override {}
    void information(const QString &) override {}
    bool askYesNo(const QString &) override { return false; }
};

class Scratch final
{
public:
    Scratch()
    {
        resetGlobals();
        setFolders(home.path());
        Build_UiStrings();
        setMessageService(&messages);
        Project_Name = QStringLiteral("Fuzz");
        Project_Dir = Projects_Dir + QStringLiteral("/Fuzz");
        QDir().mkpath(Project_Dir + QStringLiteral("/bin"));
        Set_Files();
    }
    QTemporaryDir home;
    SilentMessages messages;
};

inline Scratch &scratch()
{
    static Scratch s;
    return s;
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Writes the input to `path` (replacing it) and returns the path.
inline QString writeInput(const QString &path, const uint8_t *data, size_t size)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}

// The input as the project file `name` (the other project files absent).
inline QString projectFile(const char *name, const uint8_t *data, size_t size)
{
    scratch();
    return writeInput(Project_Dir + u'/' + QLatin1String(name), data, size);
}

} // namespace kt::fuzz
