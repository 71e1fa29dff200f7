/*
 * Describes the access rule file of the Modbus TCP master as data and hands that description to
 * the shared Modbus rule code. The description is built once, on first use, and every function
 * here works with that same object. It stores slot numbers instead of texts, so headers and
 * messages are looked up when they are needed.
 */
#include "sibling/ModbusTcpmAccessFile.h"

namespace kt
{

namespace
{

ModbusFileFormat makeFormat()
{
    using K = ColKind;
    using L = ModbusList;
    ModbusFileFormat f;
    f.root = "PROFINET_Master_to_Modbus_TCP_Master";
    f.versionComment = nullptr;
    f.errorRowSlot = 1138;

    ModbusTableFormat &r = f.read;
    r.section = "Modbus_Read";
    r.write = false;
    r.numberHeaderSlot = 1108;
    // List order is grid column order, and Enable must stay first. A row without Enable loads as
    // "Y" and one without Swap as "N"; any other missing attribute stops the load.
    r.columns = {
        {"Enable", K::Check, 1109, 50, L::None, false, "Y"},
        {"IP_Address", K::Edit, 1110, 110},
        {"Port", K::Edit, 1111, 50},
        {"Slave_ID", K::Edit, 1112, 60},
        {"Type", K::List, 1113, 120, L::ReadTypes},
        {"Address", K::Edit, 1114, 60},
        {"NPoint", K::Edit, 1115, 55},
        {"PollTime", K::Edit, 1116, 65},
        {"MaxError", K::Edit, 1117, 70},
        {"Position", K::List, 1118, 60, L::Position},
        {"Bit", K::List, 1119, 60, L::StartBit},
        {"Swap", K::Check, 1120, 45, L::None, false, "N"},
        {"Mnemonic", K::Edit, 1121, 160},
    };
    // The area size can be the tighter limit: 128 bytes hold 64 registers from position 0, well
    // below 125.
    r.pollMin = 1;
    r.npointMaxBit = 2000;
    r.npointMaxRegister = 125;
    r.ipSlot = 1139;
    r.portSlot = 1140;
    r.slaveSlot = 1141;
    r.typeSlot = 1142;
    r.addressSlot = 1143;
    r.npointSlot = 1144;
    r.pollSlot = 1145;
    r.maxErrorSlot = 1146;
    r.positionSlot = 1147;
    r.bitSlot = 1148;
    r.lastByteSlot = 1149;
    // Must follow the column list, which it searches. The IP address, column 2, ends the rules in
    // use.
    finishModbusTable(r, "IP_Address");

    ModbusTableFormat &w = f.write;
    w.section = "Modbus_Write";
    w.write = true;
    w.numberHeaderSlot = 1122;
    // OnChange and OnCMD are hidden and saved as "N" whatever was loaded. OnChange is still
    // required in the file, while a missing OnCMD loads as "N". They move MaxError from column 9
    // in the read table to 11 here.
    w.columns = {
        {"Enable", K::Check, 1123, 50, L::None, false, "Y"},
        {"IP_Address", K::Edit, 1124, 110},
        {"Port", K::Edit, 1125, 50},
        {"Slave_ID", K::Edit, 1126, 60},
        {"Type", K::List, 1127, 120, L::WriteTypes},
        {"Address", K::Edit, 1128, 60},
        {"NPoint", K::Edit, 1129, 55},
        {"PollTime", K::Edit, 1130, 65},
        {"OnChange", K::Check, 1131, 70, L::None, true, nullptr, true},
        {"OnCMD", K::Check, 1132, 60, L::None, true, "N", true},
        {"MaxError", K::Edit, 1133, 70},
        {"Position", K::List, 1134, 60, L::Position},
        {"Bit", K::List, 1135, 60, L::StartBit},
        {"Swap", K::Check, 1136, 45, L::None, false, "N"},
        {"Mnemonic", K::Edit, 1137, 212},
    };
    // Unlike in the read table, a poll time of 0 is accepted; text that is no number converts to
    // -1 and still fails.
    w.pollMin = 0;
    w.npointMaxBit = 1968;
    w.npointMaxRegister = 123;
    w.ipSlot = 1150;
    w.portSlot = 1151;
    w.slaveSlot = 1152;
    w.typeSlot = 1153;
    w.addressSlot = 1154;
    w.npointSlot = 1155;
    w.pollSlot = 1156;
    w.maxErrorSlot = 1157;
    w.positionSlot = 1158;
    w.bitSlot = 1159;
    w.lastByteSlot = 1160;
    finishModbusTable(w, "IP_Address");
    return f;
}

} // namespace

const ModbusFileFormat &modbusTcpmFormat()
{
    // The static object lasts until the program ends, as the table format built from it keeps a
    // reference.
    static const ModbusFileFormat format = makeFormat();
    return format;
}

std::unique_ptr<TableFormat> modbusTcpmAccessFormat()
{
    return modbusAccessFormat(modbusTcpmFormat(), QStringLiteral("ModbusTCPM_SetAccess.xml"));
}

QString checkModbusTcpmSetAccessFile(const QString &path)
{
    return checkModbusAccessFile(path, modbusTcpmFormat());
}

} // namespace kt
