/*
 * Builds, once, the description of one access rule file and hands it to shared Modbus code, which
 * supplies the table format and the file check. makeFormat fills a read and a write table with
 * columns, limits and text slots. modbusMFormat keeps the result for the life of the program, so
 * both functions below work from the same rules.
 */
#include "sibling/ModbusmAccessFile.h"

namespace kt
{

namespace
{

ModbusFileFormat makeFormat()
{
    using K = ColKind;
    using L = ModbusList;
    ModbusFileFormat f;
    f.root = "EtherNetIP_to_Modbus";
    f.versionComment = "SW_VERSION = 1.100";
    f.errorRowSlot = 1736;

    // r and w are references into f, so the assignments below fill the returned structure
    // directly.
    ModbusTableFormat &r = f.read;
    r.section = "Modbus_Read";
    r.write = false;
    r.numberHeaderSlot = 1710;
    r.columns = {
        {"Enable", K::Check, 1711, 50, L::None, false, "Y"},
        {"Slave_ID", K::Edit, 1712, 60},
        {"Type", K::List, 1713, 120, L::ReadTypes},
        {"Address", K::Edit, 1714, 60},
        {"NPoint", K::Edit, 1715, 55},
        {"PollTime", K::Edit, 1716, 65},
        {"MaxError", K::Edit, 1717, 70},
        {"Position", K::List, 1718, 60, L::Position},
        {"Bit", K::List, 1719, 60, L::StartBit},
        {"Swap", K::Check, 1720, 45, L::None, false, "N"},
        {"Mnemonic", K::Edit, 1721, 160},
    };
    // A read rule needs a poll time of at least 1, while the write table below also accepts 0.
    r.pollMin = 1;
    // These are the Modbus limits for one read request: 2000 bits or 125 registers, each 250 data
    // bytes.
    r.npointMaxBit = 2000;
    r.npointMaxRegister = 125;
    r.slaveSlot = 1737;
    r.typeSlot = 1738;
    r.addressSlot = 1739;
    r.npointSlot = 1740;
    r.pollSlot = 1741;
    r.maxErrorSlot = 1742;
    r.positionSlot = 1743;
    r.bitSlot = 1744;
    r.lastByteSlot = 1745;
    finishModbusTable(r, "Slave_ID");

    ModbusTableFormat &w = f.write;
    w.section = "Modbus_Write";
    w.write = true;
    w.numberHeaderSlot = 1722;
    w.columns = {
        {"Enable", K::Check, 1723, 50, L::None, false, "Y"},
        {"Slave_ID", K::Edit, 1724, 60},
        {"Type", K::List, 1725, 120, L::WriteTypes},
        {"Address", K::Edit, 1726, 60},
        {"NPoint", K::Edit, 1727, 55},
        {"PollTime", K::Edit, 1728, 65},
        {"OnChange", K::Check, 1729, 70, L::None, true},
        {"OnCMD", K::Check, 1730, 60, L::None, true, "N"},
        {"MaxError", K::Edit, 1731, 70},
        {"Position", K::List, 1732, 60, L::Position},
        {"Bit", K::List, 1733, 60, L::StartBit},
        {"Swap", K::Check, 1734, 45, L::None, false, "N"},
        {"Mnemonic", K::Edit, 1735, 237},
    };
    w.pollMin = 0;
    // A write request carries its data itself, so less fits: 1968 bits or 123 registers, each 246
    // bytes.
    w.npointMaxBit = 1968;
    w.npointMaxRegister = 123;
    w.slaveSlot = 1746;
    w.typeSlot = 1747;
    w.addressSlot = 1748;
    w.npointSlot = 1749;
    w.pollSlot = 1750;
    w.maxErrorSlot = 1751;
    w.positionSlot = 1752;
    w.bitSlot = 1753;
    w.lastByteSlot = 1754;
    finishModbusTable(w, "Slave_ID");
    return f;
}

} // namespace

const ModbusFileFormat &modbusMFormat()
{
    // Built on the first call; callers may keep the reference, as the object is never rebuilt.
    static const ModbusFileFormat format = makeFormat();
    return format;
}

std::unique_ptr<TableFormat> modbusMAccessFormat()
{
    return modbusAccessFormat(modbusMFormat(), QStringLiteral("ModbusM_SetAccess.xml"));
}

QString checkModbusMSetAccessFile(const QString &path)
{
    return checkModbusAccessFile(path, modbusMFormat());
}

} // namespace kt
