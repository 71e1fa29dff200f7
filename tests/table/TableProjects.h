/*
 * Supplies ready-made project files as raw bytes, so that tests can set up a project folder and
 * later compare the file in it byte for byte. A caller takes an entry from projectFiles(), writes
 * its bytes under its name next to ParGen.xml, and then addresses its pages by the listed table
 * names. The DALI entry is assembled by daliBytes(), the others are literals. The functions build
 * their result anew on each call and share no state, so a test may change its copy freely. Callers
 * also pick entries by index, which makes the order of the list part of what they depend on.
 */
#pragma once
// Project files written out by hand, byte for byte as the editors' OK writes
// them: rules with blanks, quotes, commas, semicolons and XML special
// characters, disabled rules, empty cells. Every enabled rule passes its
// editor's check. ParGen.xml gives the DMX table four channels and leaves
// the BACnet type at 0.

#include <QByteArray>
#include <QString>

#include <vector>

namespace kt::test
{

// One project file together with the names under which the csv command reaches its pages. The
// pointers refer to string literals here, so copies of an entry stay valid after the vector they
// came from is gone.
struct ProjectFile {
    const char *name;
    QByteArray bytes;
    std::vector<const char *> tables; // the table names of its pages, in page order
};

// Builds the DALI file in device order, 0 to 63, because the text is compared as a whole and not
// parsed: another order or a missing device would be a difference.
inline QByteArray daliBytes()
{
    // Devices 1, 7 and 63 present.
    QByteArray b = "<DALI_Access>";
    for (int n = 0; n < 64; ++n) {
        const QByteArray e = "DALI_ID_DEVICE_" + QByteArray::number(n);
        // The parentheses around the choice are needed, since + binds tighter than ?: and the
        // condition would otherwise swallow the text before it. For n = 7 this adds
        // <DALI_ID_DEVICE_7>1</DALI_ID_DEVICE_7>, for n = 8 the same form with 0.
        b += "<" + e + ">" + (n == 1 || n == 7 || n == 63 ? "1" : "0") + "</" + e + ">";
    }
    return b + "</DALI_Access><!--SW_VERSION = 1.000-->";
}

// The four channels match the four rows of the DMX entry below. The refusal test for a fifth DMX
// row counts on this number too, so the three have to change together.
inline const QByteArray kParGen = "<ParGen><DMX_Num_Channels>4</DMX_Num_Channels></ParGen>";

// The receive table must stay at index 1: several tests of the csv command take it with at(1) and
// spell out its cells. A new file belongs at the end of the list. The round trip test visits the
// entries by index and so picks up a new one by itself.
inline std::vector<ProjectFile> projectFiles()
{
    // The endings differ on purpose of the comparison: some files close with an SW_VERSION
    // comment, ModbusM_SetAccess.xml with 1.100 in place of 1.000, and the Modbus TCP and DMX
    // files with none. Escapes count as well, so the mnemonic with &quot;north&quot; has to come
    // back with the same entities and with its outer blanks. Disabled rows may hold empty or
    // unfinished cells, which must survive unchanged.
    return {
        {"DALI_Access.xml", daliBytes(), {"dali"}},
        {"CAN_Rec_Frames.xml",
         "<Receive_Frames>"
         "<row Enable=\"Y\" COBID=\"0x181\" CAN_Type=\"2.0A (11 bits)\" Dim=\"2\" TimeOut=\"1000\" Byte1=\"0\" "
         "Byte2=\"1\" Byte3=\"\" Byte4=\"\" Byte5=\"\" Byte6=\"\" Byte7=\"\" Byte8=\"\" "
         "Mnemonic=\" hall, &quot;north&quot; \"/>"
         "<row Enable=\"N\" COBID=\"$1FFFFFFF\" CAN_Type=\"2.0B (29 bits)\" Dim=\"8\" TimeOut=\"0\" Byte1=\"None\" "
         "Byte2=\"131\" Byte3=\"2\" Byte4=\"3\" Byte5=\"4\" Byte6=\"5\" Byte7=\"6\" Byte8=\"7\" Mnemonic=\"a;b\"/>"
         "</Receive_Frames><!--SW_VERSION = 1.000-->",
         {"receive"}},
        {"CAN_Send_Frames.xml",
         "<Transmit_Frames>"
         "<row Enable=\"Y\" COBID=\"0x201\" CAN_Type=\"2.0A (11 bits)\" Dim=\"1\" OnChange=\"Y\" OnCMD=\"N\" "
         "OnTimer=\"Y\" Time=\"500\" Byte1=\"10\" Byte2=\"\" Byte3=\"\" Byte4=\"\" Byte5=\"\" Byte6=\"\" Byte7=\"\" "
         "Byte8=\"\" Mnemonic=\"lamp 1\"/>"
         "<row Enable=\"N\" COBID=\"0x18FF00FE\" CAN_Type=\"2.0B (29 bits)\" Dim=\"3\" OnChange=\"N\" OnCMD=\"Y\" "
         "OnTimer=\"N\" Time=\"\" Byte1=\"None\" Byte2=\"511\" Byte3=\"0\" Byte4=\"\" Byte5=\"\" Byte6=\"\" "
         "Byte7=\"\" Byte8=\"\" Mnemonic=\"x &amp; y\"/>"
         "</Transmit_Frames><!--SW_VERSION = 1.000-->",
         {"transmit"}},
        {"ModbusTCPM_SetAccess.xml",
         "<PROFINET_Master_to_Modbus_TCP_Master><Modbus_Read>"
         "<row Enable=\"Y\" IP_Address=\"192.168.0.10\" Port=\"502\" Slave_ID=\"1\" Type=\"Holding Register\" "
         "Address=\"100\" NPoint=\"2\" PollTime=\"1000\" MaxError=\"3\" Position=\"0\" Bit=\"\" Swap=\"N\" "
         "Mnemonic=\"temp, room\"/>"
         "</Modbus_Read><Modbus_Write>"
         "<row Enable=\"Y\" IP_Address=\"192.168.0.11\" Port=\"502\" Slave_ID=\"2\" Type=\"Coil Status\" "
         "Address=\"7\" NPoint=\"8\" PollTime=\"0\" OnChange=\"N\" OnCMD=\"N\" MaxError=\"0\" Position=\"20\" "
         "Bit=\"3\" Swap=\"N\" Mnemonic=\"\"/>"
         "</Modbus_Write></PROFINET_Master_to_Modbus_TCP_Master>",
         {"modbus-tcp-read", "modbus-tcp-write"}},
        {"ModbusM_SetAccess.xml",
         "<EtherNetIP_to_Modbus><Modbus_Read>"
         "<row Enable=\"Y\" Slave_ID=\"1\" Type=\"Input Register\" Address=\"0\" NPoint=\"4\" PollTime=\"200\" "
         "MaxError=\"1\" Position=\"10\" Bit=\"\" Swap=\"Y\" Mnemonic=\"r1\"/>"
         "<row Enable=\"N\" Slave_ID=\"247\" Type=\"\" Address=\"\" NPoint=\"\" PollTime=\"\" MaxError=\"\" "
         "Position=\"\" Bit=\"\" Swap=\"N\" Mnemonic=\"draft\"/>"
         "</Modbus_Read><Modbus_Write>"
         "<row Enable=\"Y\" Slave_ID=\"3\" Type=\"Holding Register\" Address=\"40\" NPoint=\"1\" PollTime=\"0\" "
         "OnChange=\"Y\" OnCMD=\"N\" MaxError=\"0\" Position=\"100\" Bit=\"\" Swap=\"N\" Mnemonic=\"w\"/>"
         "</Modbus_Write></EtherNetIP_to_Modbus><!--SW_VERSION = 1.100-->",
         {"modbus-read", "modbus-write"}},
        {"BACnet_Master_Access.xml",
         "<BACnet_Master_Access><BACnet_Read>"
         "<row Enable=\"N\" IP_Address_Slave_ID=\"192.168.2.20\" Object_Type=\"\" Instance=\"1\" Property=\"\" "
         "NumByte=\"\" Enable_Destination=\"N\" Destination_Network=\"\" Destination_Length=\"\" "
         "Destination_Address=\"\" PollTime=\"1000\" MaxError=\"\" Position=\"\" StartBit=\"\" Swap=\"N\" "
         "ConvertFrom=\"None\" Mnemonic=\"t; &quot;1&quot;\"/>"
         "</BACnet_Read><BACnet_Write>"
         "<row Enable=\"N\" IP_Address_Slave_ID=\"192.168.2.21\" Object_Type=\"\" Data_Type=\"\" Instance=\"2\" "
         "Property=\"\" Priority=\"\" NumByte=\"\" Enable_Destination=\"N\" Destination_Network=\"\" "
         "Destination_Length=\"\" Destination_Address=\"\" OnChange=\"Y\" OnTimer=\"N\" PollTime=\"\" "
         "MaxError=\"\" Position=\"\" StartBit=\"\" Swap=\"N\" ConvertFrom=\"None\" Mnemonic=\"w\"/>"
         "</BACnet_Write></BACnet_Master_Access><!--SW_VERSION = 1.000-->",
         {"bacnet", "bacnet-write"}},
        {"SNMP_Trap.xml",
         "<SNMP_Trap><SNMP_Trap_Read>"
         "<row Enable=\"N\" Community_Name=\"public\" Type=\"Int\" On_Change=\"Y\" On_Command=\"N\" "
         "On_Timer=\"N\" Time=\"\" Position=\"0\" Bit=\"0\" NumBits=\"16\" Description=\"temp\" "
         "IP_Address=\"192.168.2.40\" Conversion=\"None\" Mnemonic=\"a,b\"/>"
         "</SNMP_Trap_Read><SNMP_Trap_Write>"
         "<row Enable=\"N\" Community_Name=\"private\" Type=\"String\" Position=\"10\" Bit=\"0\" NumBits=\"4\" "
         "Description=\"name\" Conversion=\"None\" Mnemonic=\"\"/>"
         "</SNMP_Trap_Write></SNMP_Trap><!--SW_VERSION = 1.000-->",
         {"snmp-read", "snmp-write"}},
        {"DMX_Default_Values.xml",
         "<DMX_Default_Values><Row Default_Value=\"0\" Mnemonic=\"a\"/><Row Default_Value=\"255\" Mnemonic=\"\"/>"
         "<Row Default_Value=\"17\" Mnemonic=\"dim, &quot;x&quot;\"/><Row Default_Value=\"0\" Mnemonic=\"\"/>"
         "</DMX_Default_Values>",
         {"dmx"}},
    };
}

} // namespace kt::test
