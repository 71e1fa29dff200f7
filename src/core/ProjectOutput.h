#pragma once
// Outputs never replace a file of the project they are made from: an export,
// a drawing or a generated file aimed (directly, through "./", "..", a
// relative path, a symbolic or a hard link) at one of the project's own files
// is refused before anything is written.

#include <QString>
#include <QStringList>

namespace kt
{

// The files of `projectDir` no output may replace: every editor's XML file,
// bin/bank1.bin, bin/bank2.bin and bin/updates.xml.
QStringList projectOwnFiles(const QString &projectDir);

// "" when `outPath` may be written; otherwise the refusal to print, naming
// the project file `outPath` resolves to.
QString refuseProjectOutput(const QString &projectDir, const QString &outPath);

} // namespace kt
