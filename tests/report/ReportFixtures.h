#pragma once
// Rule rows and project files for the map and report tests, typed in the
// editors' column order.

#include "can/CanFrameFiles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kt::test
{

// A receive row: Enable, COBID, CAN_Type, Dim, TimeOut, Byte1 .. Byte8, Mnemonic.
inline QStringList recRow(const QString &enable, const QString &cobId, const QString &dim, QStringList bytes,
                          const QString &mnemonic = QString(), const QString &type = QString::fromLatin1(kCanType11))
{
    while (bytes.size() < 8)
        bytes << QStringLiteral("None");
    return QStringList{enable, cobId, type, dim, QStringLiteral("0")} + bytes + QStringList{mnemonic};
}

// A transmit row: Enable, COBID, CAN_Type, Dim, OnChange, OnCMD, OnTimer,
// Time, Byte1 .. Byte8, Mnemonic.
inline QStringList sendRow(const QString &enable, const QString &cobId, const QString &dim, QStringList bytes,
                           const QString &mnemonic = QString())
{
    while (bytes.size() < 8)
        bytes << QStringLiteral("None");
    return QStringList{enable,
                       cobId,
                       QString::fromLatin1(kCanType11),
                       dim,
                       QStringLiteral("Y"),
                       QStringLiteral("N"),
                       QStringLiteral("N"),
                       QStringLiteral("0")} +
           bytes + QStringList{mnemonic};
}

// The project used by the report and map tests (no ParGen.xml, so the
// parameter block holds the image defaults):
//   receive 1: 0x181, bytes 0 and 1, mnemonic with characters HTML must escape
//   receive 2: disabled, byte 5
//   receive 3: 29-bit 0x18FF0001, byte 1 = 1 (conflict with receive 1), byte 3 = 7
//   transmit 1: 0x201, byte 1 = 7 (stored and read), byte 2 = 200, every 500 ms
//   DALI devices 0 and 5 enabled
inline QByteArray siteRecFrames()
{
    return "<Receive_Frames>"
           "<row Enable=\"Y\" COBID=\"0x181\" CAN_Type=\"2.0A (11 bits)\" Dim=\"2\" TimeOut=\"1000\" Byte1=\"0\" "
           "Byte2=\"1\" Byte3=\"None\" Byte4=\"None\" Byte5=\"None\" Byte6=\"None\" Byte7=\"None\" Byte8=\"None\" "
           "Mnemonic=\"Temp &lt;A&amp;B&gt;\"/>"
           "<row Enable=\"N\" COBID=\"0x182\" CAN_Type=\"2.0A (11 bits)\" Dim=\"1\" TimeOut=\"0\" Byte1=\"5\" "
           "Mnemonic=\"Off\"/>"
           "<row Enable=\"Y\" COBID=\"$18FF0001\" CAN_Type=\"2.0B (29 bits)\" Dim=\"3\" TimeOut=\"0\" Byte1=\"1\" "
           "Byte2=\"None\" Byte3=\"7\" Mnemonic=\"Level\"/>"
           "</Receive_Frames><!--SW_VERSION = 1.000-->";
}

inline QByteArray siteSendFrames()
{
    return "<Transmit_Frames>"
           "<row Enable=\"Y\" COBID=\"0x201\" CAN_Type=\"2.0A (11 bits)\" Dim=\"2\" OnChange=\"N\" OnCMD=\"N\" "
           "OnTimer=\"Y\" Time=\"500\" Byte1=\"7\" Byte2=\"200\" Mnemonic=\"Status\"/>"
           "</Transmit_Frames><!--SW_VERSION = 1.000-->";
}

inline QByteArray siteDaliAccess()
{
    return "<DALI_Access><DALI_ID_DEVICE_0>1</DALI_ID_DEVICE_0><DALI_ID_DEVICE_5>1</DALI_ID_DEVICE_5>"
           "<DALI_ID_DEVICE_6>0</DALI_ID_DEVICE_6></DALI_Access><!--SW_VERSION = 1.000-->";
}

} // namespace kt::test
