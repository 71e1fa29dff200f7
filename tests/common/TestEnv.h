#pragma once
// Shared test fixture: a scratch folder playing the program's own folder, the
// globals reset, the English text table built and a recording message
// service installed. Use one per test function (or re-create in init()).

#include "core/Messages.h"
#include "core/ProductProfile.h"
#include "core/UComon.h"
#include "lang/ULanguage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace kt::test {

class TestEnv {
public:
    TestEnv()
    {
        resetGlobals();
        setFolders(home.path());
        const ProductProfile &p = profile();
        Window_Title = p.windowTitle;
        SW_Code = p.swCode;
        SW_Desc = p.swDesc;
        Build_UiStrings();
        setMessageService(&messages);
    }
    ~TestEnv() { setMessageService(nullptr); }
    TestEnv(const TestEnv &) = delete;
    TestEnv &operator=(const TestEnv &) = delete;

    // Creates PROJECTS/<name> with its bin folder and makes it the open project.
    QString openProject(const QString &name = QStringLiteral("Site"))
    {
        Project_Name = name;
        Project_Dir = Projects_Dir + u'/' + name;
        QDir().mkpath(Project_Dir + QStringLiteral("/bin"));
        Set_Files();
        return Project_Dir;
    }

    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static bool writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    QTemporaryDir home;
    RecordingMessages messages;
};

} // namespace kt::test
