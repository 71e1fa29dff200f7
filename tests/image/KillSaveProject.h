#pragma once
// The two versions of a project that kill_save_helper saves in turn and
// test_kill_save recognises: they differ in both rule files, so the bank
// files compiled from them differ too (record count, records, checksum).

#include <QByteArray>

#include <array>

namespace kt::test
{

inline const std::array<QByteArray, 2> kKillRecFile = {
    QByteArray("<Receive_Frames><row Enable=\"Y\" COBID=\"0x181\" CAN_Type=\"2.0A (11 bits)\" Dim=\"2\" "
               "TimeOut=\"1000\" Byte1=\"0\" Byte2=\"1\"/></Receive_Frames><!--SW_VERSION = 1.000-->"),
    QByteArray("<Receive_Frames><row Enable=\"Y\" COBID=\"0x281\" CAN_Type=\"2.0A (11 bits)\" Dim=\"1\" "
               "TimeOut=\"500\" Byte1=\"7\"/><row Enable=\"Y\" COBID=\"0x282\" CAN_Type=\"2.0A (11 bits)\" Dim=\"1\" "
               "TimeOut=\"0\" Byte1=\"8\"/><row Enable=\"Y\" COBID=\"0x283\" CAN_Type=\"2.0A (11 bits)\" Dim=\"1\" "
               "TimeOut=\"0\" Byte1=\"9\"/></Receive_Frames><!--SW_VERSION = 1.000-->"),
};

inline const std::array<QByteArray, 2> kKillSendFile = {
    QByteArray("<Transmit_Frames><row Enable=\"Y\" COBID=\"0x201\" CAN_Type=\"2.0A (11 bits)\" Dim=\"1\" "
               "OnChange=\"Y\" OnCMD=\"N\" OnTimer=\"N\" Time=\"0\" Byte1=\"3\"/></Transmit_Frames>"
               "<!--SW_VERSION = 1.000-->"),
    QByteArray("<Transmit_Frames><row Enable=\"Y\" COBID=\"0x301\" CAN_Type=\"2.0A (11 bits)\" Dim=\"2\" "
               "OnChange=\"N\" OnCMD=\"N\" OnTimer=\"Y\" Time=\"100\" Byte1=\"4\" Byte2=\"5\"/><row Enable=\"Y\" "
               "COBID=\"0x302\" CAN_Type=\"2.0A (11 bits)\" Dim=\"1\" OnChange=\"Y\" OnCMD=\"N\" OnTimer=\"N\" "
               "Time=\"0\" Byte1=\"6\"/></Transmit_Frames><!--SW_VERSION = 1.000-->"),
};

} // namespace kt::test
