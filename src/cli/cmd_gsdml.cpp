// kt40318-cli gsdml [--home DIR] PROJECT_DIR OUTPUT_FOLDER [USER_PART]
// Writes the GSDML file of the project into OUTPUT_FOLDER, named as the
// file-name dialog would name it today. An existing file of that name is
// replaced. Prints the path written; exit 0, or a message and 1 (2 on usage).

#include "cli/Commands.h"
#include "core/ProjectOutput.h"
#include "core/UComon.h"
#include "sibling/UProfinetXML.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace kt::cli
{

int cmdGsdml(QStringList args)
{
    const QString home = takeHome(args);
    Q_UNUSED(home);
    if (args.size() < 2 || args.size() > 3) {
        writeErr(QStringLiteral("usage: kt40318-cli gsdml [--home DIR] PROJECT_DIR OUTPUT_FOLDER [USER_PART]\n"));
        return 2;
    }
    const QFileInfo project(args.at(0));
    const QFileInfo folder(args.at(1));
    if (!project.isDir()) {
        writeErr(QStringLiteral("Not a project folder: %1\n").arg(QDir::toNativeSeparators(args.at(0))));
        return 1;
    }
    if (!folder.isDir()) {
        writeErr(QStringLiteral("Not a folder: %1\n").arg(QDir::toNativeSeparators(args.at(1))));
        return 1;
    }
    Project_Dir = project.absoluteFilePath();
    kt::Set_Files();
    const QString name = kt::composeGsdmlName(kt::gsdmlFixedPart1(), args.size() == 3 ? args.at(2) : QString(),
                                              kt::gsdmlFixedPart2(QDate::currentDate()));
    if (const QString bad = kt::checkGsdmlName(name); !bad.isEmpty()) {
        writeErr(bad + u'\n');
        return 1;
    }
    const QString target = folder.absoluteFilePath() + u'/' + name;
    if (const QString refusal = kt::refuseProjectOutput(args.at(0), target); !refusal.isEmpty()) {
        writeErr(refusal + u'\n');
        return 1;
    }
    const QString err = Write_GSDML_File(target, ParGen_File, DALI_Access_File);
    if (!err.isEmpty()) {
        writeErr(err + u'\n');
        return 1;
    }
    writeOut(QDir::toNativeSeparators(target) + u'\n');
    return 0;
}

} // namespace kt::cli
