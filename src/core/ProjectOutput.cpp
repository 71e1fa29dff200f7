#include "core/ProjectOutput.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace kt
{

namespace
{

const char *const kOwnFiles[] = {
    "ParGen.xml",
    "DALI_Access.xml",
    "CAN_Rec_Frames.xml",
    "CAN_Send_Frames.xml",
    "ModbusTCPM_SetAccess.xml",
    "ModbusM_SetAccess.xml",
    "BACnet_Master_Access.xml",
    "SNMP_Trap.xml",
    "DMX_Default_Values.xml",
    "bin/bank1.bin",
    "bin/bank2.bin",
    "bin/updates.xml",
};

std::filesystem::path fsPath(const QString &p)
{
    return std::filesystem::path(p.toStdU16String());
}

// Where a write to `path` lands: symbolic links followed (also one whose
// target does not exist yet), "." and ".." removed, the folder made absolute
// and canonical. Empty when the folder does not exist.
QString landingPath(const QString &path)
{
    QString p = QFileInfo(path).absoluteFilePath();
    for (int depth = 0; depth < 40; ++depth) {
        const QFileInfo fi(p);
        if (fi.exists())
            return fi.canonicalFilePath();
        if (!fi.isSymLink())
            break;
        p = fi.symLinkTarget(); // a dangling link: the write creates its target
    }
    const QFileInfo fi(p);
    const QString folder = QFileInfo(fi.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QString() : folder + u'/' + fi.fileName();
}

} // namespace

QStringList projectOwnFiles(const QString &projectDir)
{
    QStringList out;
    for (const char *name : kOwnFiles)
        out << QDir(projectDir).filePath(QLatin1String(name));
    return out;
}

QString refuseProjectOutput(const QString &projectDir, const QString &outPath)
{
    const QString landing = landingPath(outPath);
    for (const QString &own : projectOwnFiles(projectDir)) {
        const QString ownLanding = landingPath(own);
        bool same = !landing.isEmpty() && landing == ownLanding;
        std::error_code ec;
        if (!same && QFileInfo::exists(outPath) && QFileInfo::exists(own))
            same = std::filesystem::equivalent(fsPath(outPath), fsPath(own), ec) && !ec; // a hard link
        if (same)
            return QStringLiteral("Refused: %1 is the project's file %2; an output never replaces it. "
                                  "Nothing was written.")
                .arg(QDir::toNativeSeparators(outPath), QDir::toNativeSeparators(QFileInfo(own).absoluteFilePath()));
    }
    return {};
}

} // namespace kt
