#include "core/gui/FileDialogs.h"

#include "core/Messages.h"
#include "lang/ULanguage.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace kt
{

namespace
{
QStringList &queued()
{
    static QStringList q;
    return q;
}
bool &hooked()
{
    static bool h = false;
    return h;
}
LastFileDialog &last()
{
    static LastFileDialog l;
    return l;
}
} // namespace

QString chooseSaveFile(QWidget *parent, const QString &caption, const QString &dir, const QString &presetName,
                       const QString &filter)
{
    last() = {dir, presetName, filter};
    if (hooked())
        return queued().isEmpty() ? QString() : queued().takeFirst();
    return QFileDialog::getSaveFileName(parent, caption, QDir(dir).filePath(presetName), filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

bool mayReplaceFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return true;
    return askYesNoDefaultNo(QDir::toNativeSeparators(path) + u'\n' + S(Text::FileIsAlreadyPresent));
}

QString chooseOpenFile(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    last() = {dir, QString(), filter};
    if (hooked())
        return queued().isEmpty() ? QString() : queued().takeFirst();
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString chooseFolder(QWidget *parent, const QString &caption, const QString &dir)
{
    last() = {dir, QString(), QString()};
    if (hooked())
        return queued().isEmpty() ? QString() : queued().takeFirst();
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

void setNextFile(const QString &path)
{
    hooked() = true;
    queued().append(path);
}

void clearNextFiles()
{
    hooked() = false;
    queued().clear();
}

const LastFileDialog &lastFileDialog()
{
    return last();
}

} // namespace kt
