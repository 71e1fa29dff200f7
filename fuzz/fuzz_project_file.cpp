// One project file, its name given by KT_FUZZ_FILE at build time: loaded
// and checked as its editor does, and where the file feeds a generator (the
// bank files, the GSDML file, the MIB), generated from.
#include "can/CanFrameFiles.h"
#include "dali/DaliAccessFile.h"
#include "fuzz/FuzzCommon.h"
#include "image/USaveBincc.h"
#include "params/ParGenFile.h"
#include "sibling/BacnetAccessFile.h"
#include "sibling/DmxDefaultValues.h"
#include "sibling/ModbusTcpmAccessFile.h"
#include "sibling/ModbusmAccessFile.h"
#include "sibling/SnmpTrapFile.h"
#include "sibling/UProfinetXML.h"
#include "sibling/USNMP_MIB.h"

#include <memory>

namespace
{

void compile()
{
    static auto image = std::make_unique<kt::Configuration_Image>();
    kt::Compile_Input input;
    if (kt::readCompileInput(Project_Dir, input).isEmpty())
        (void)kt::compileImage(input, *image);
    (void)kt::compileForUpdate(Project_Dir);
}

void gsdml()
{
    if (GsdmlValues values; Load_GSDML_Values(ParGen_File, DALI_Access_File, values).isEmpty())
        (void)kt::gsdmlBytes(values);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = kt::fuzz::projectFile(KT_FUZZ_FILE, data, size);
    const QLatin1String name(KT_FUZZ_FILE);
    if (name == QLatin1String("ParGen.xml")) {
        (void)kt::checkParGenFile(path);
        (void)kt::DMX_Num_Channels(path);
        compile();
        gsdml();
    } else if (name == QLatin1String("DALI_Access.xml")) {
        (void)kt::checkDaliAccessFile(path);
        compile();
        gsdml();
    } else if (name == QLatin1String("CAN_Rec_Frames.xml")) {
        (void)kt::checkCanRecFrames(path);
        compile();
    } else if (name == QLatin1String("CAN_Send_Frames.xml")) {
        (void)kt::checkCanSendFrames(path);
        compile();
    } else if (name == QLatin1String("BACnet_Master_Access.xml")) {
        (void)kt::checkBacnetAccessFile(path);
    } else if (name == QLatin1String("DMX_Default_Values.xml")) {
        (void)kt::checkDmxFile(path);
    } else if (name == QLatin1String("ModbusTCPM_SetAccess.xml")) {
        (void)kt::checkModbusTcpmSetAccessFile(path);
    } else if (name == QLatin1String("ModbusM_SetAccess.xml")) {
        (void)kt::checkModbusMSetAccessFile(path);
    } else if (name == QLatin1String("SNMP_Trap.xml")) {
        (void)kt::checkSnmpTrapFile(path);
        if (MibObjects objects; Collect_MIB_Objects(path, objects).isEmpty())
            (void)MIB_Text(objects);
    } else {
        __builtin_trap(); // a target without its reader
    }
    return 0;
}
