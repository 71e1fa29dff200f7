#pragma once
// The serial ports of the machine, for the serial layout of the update
// dialog.

#include <QString>
#include <QStringList>

namespace kt
{

// Names of the serial ports that exist, in natural order: "COM1", "COM3", ...
// on Windows (every COM1 .. COM256 that opens, or is in use by another
// program); elsewhere the device files ttyS*, ttyUSB* and ttyACM* of
// `deviceDir` as full paths.
QStringList List_COM_Ports(const QString &deviceDir = QStringLiteral("/dev"));

} // namespace kt
