// kt40318-cli map [--home DIR] PROJECT_DIR OUT.png|OUT.svg
// Draws the data-array map of the project's saved rule files: which
// positions the enabled receive rules store into and the enabled transmit
// rules read, with the counts and the legend in the chosen language. The
// kind of picture follows the name. Exit code 0 when written, 1 when a
// project file cannot be read or the picture cannot be written (nothing is
// written then), 2 on usage.

#include "cli/Commands.h"
#include "core/ProjectOutput.h"
#include "core/UComon.h"
#include "lang/ULanguage.h"
#include "report/draw/MapPicture.h"

#include <QDir>

namespace kt::cli
{

int cmdMap(QStringList args)
{
    const QString home = takeHome(args);
    if (args.size() != 2 || kt::mapPictureKind(args.at(1)).isEmpty()) {
        writeErr(QStringLiteral("usage: kt40318-cli map [--home DIR] PROJECT_DIR OUT.png|OUT.svg\n"));
        return 2;
    }
    if (const int rc = openProjectFolder(home, args.at(0)))
        return rc;
    if (const QString refusal = kt::refuseProjectOutput(args.at(0), args.at(1)); !refusal.isEmpty()) {
        writeErr(refusal + u'\n');
        return 1;
    }

    kt::DataMap map;
    QString err = kt::readDataMap(CAN_Rec_Frames_File, CAN_Send_Frames_File, DALI_Access_File, map);
    if (err.isEmpty())
        err = kt::saveMapPicture(args.at(1), map, kt::MapTexts::fromUiStrings());
    if (!err.isEmpty()) {
        writeErr(err + u'\n');
        return 1;
    }
    const kt::MapCounts c = map.counts();
    writeOut(QStringLiteral("%1: %2 stored, %3 read, %4 both, %5 conflicts\n")
                 .arg(QDir::toNativeSeparators(args.at(1)))
                 .arg(c.stored)
                 .arg(c.read)
                 .arg(c.both)
                 .arg(c.conflicts));
    return 0;
}

} // namespace kt::cli
