// One project file, its name given by KT_FUZZ_FILE at build time: loaded
// and checked as its editor does, and where the file feeds a generator (the
// bank files, the GSDML file, the MIB), generated from. A file the compile
// reads must give, from that one reading, what its editor's own reading and
// check give (a difference is a finding).
#include "can/CanFrameFiles.h"
#include "dali/DaliAccessFile.h"
#include "fuzz/FuzzCommon.h"
#include "image/USaveBincc.h"
#include "params/ParGenFile.h"
#include "report/ProjectCheck.h"
#include "sibling/BacnetAccessFile.h"
#include "sibling/DmxDefaultValues.h"
#include "sibling/ModbusTcpmAccessFile.h"
#include "sibling/ModbusmAccessFile.h"
#include "sibling/SnmpTrapFile.h"
#include "sibling/UProfinetXML.h"
#include "sibling/USNMP_MIB.h"

#include <limits>
#include <memory>

namespace
{

// Reads the whole project folder and compiles it when the reading gave no error text, then runs
// the update's own compile over the same folder whether or not the first one took place. The
// results are dropped: only a crash or a sanitizer report counts here.
void compile()
{
    // Static, so the image is allocated once per process and every later input compiles into the
    // same object.
    static auto image = std::make_unique<kt::Configuration_Image>();
    kt::Compile_Input input;
    if (kt::readCompileInput(Project_Dir, input).isEmpty())
        (void)kt::compileImage(input, *image);
    (void)kt::compileForUpdate(Project_Dir);
}

// Two results agree only when the error, the notes, the problems and the warnings are all equal,
// so a check that finds the same faults but words one of them differently counts as a difference.
bool sameProblems(const kt::TableResult &a, const kt::TableResult &b)
{
    return a.error == b.error && a.notes == b.notes && a.problems == b.problems && a.warnings == b.warnings;
}

// The compile's one reading against each file read on its own.
void sameAsOwnReading()
{
    // When the joint reading fails there is nothing to compare, and the input ends here without a
    // finding.
    const kt::Compile_Files files = kt::readCompileFiles(Project_Dir);
    if (!files.Error.isEmpty())
        return;
    // The readers' return values are dropped: the rows they leave behind are compared below, and
    // their errors through sameProblems.
    std::vector<QStringList> rec, send;
    (void)kt::readCanRecRows(CAN_Rec_Frames_File, rec, std::numeric_limits<int>::max());
    (void)kt::readCanSendRows(CAN_Send_Frames_File, send, std::numeric_limits<int>::max());
    kt::ParGen_Record record;
    const bool parGenRead = kt::loadParGen(ParGen_File, record).isEmpty();
    // The terms are tested from left to right, so the parameter record is compared only after its
    // own load succeeded. A failed load is itself a finding, because the joint reading has
    // accepted the same file by now.
    if (kt::canRecRowsOf(files.Receive.rules) != rec || kt::canSendRowsOf(files.Transmit.rules) != send ||
        !parGenRead || !(files.Parameters.record == record) ||
        !sameProblems(kt::checkCanRecRules(files.Receive), kt::checkTableFile(*kt::canRecFormat(), CAN_Rec_Frames_File)) ||
        !sameProblems(kt::checkCanSendRules(files.Transmit),
                      kt::checkTableFile(*kt::canSendFormat(), CAN_Send_Frames_File)) ||
        kt::bacnetTypeOf(files.Parameters) != kt::bacnetTypeBeside(CAN_Rec_Frames_File))
        __builtin_trap();
    // One list comes from the files already in memory, the other from the folder read anew.
    const std::vector<kt::FileCheckResult> once = kt::checkProjectFiles(files, true);
    const std::vector<kt::FileCheckResult> own = kt::checkProjectFiles(Project_Dir, true);
    // The sizes are compared first because the loop uses one index for both lists; a shorter
    // second list would be read past its end.
    if (once.size() != own.size())
        __builtin_trap();
    // Entries are matched by position, so the same results in another order trap as well.
    for (size_t i = 0; i < once.size(); ++i)
        if (once[i].file != own[i].file || once[i].lines != own[i].lines || once[i].warnings != own[i].warnings)
            __builtin_trap();
}

void gsdml()
{
    if (GsdmlValues values; Load_GSDML_Values(ParGen_File, DALI_Access_File, values).isEmpty())
        (void)kt::gsdmlBytes(values);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The input must be in place before anything else runs: compile, gsdml and sameAsOwnReading
    // take no path and find the project through the globals.
    const QString path = kt::fuzz::projectFile(KT_FUZZ_FILE, data, size);
    const QLatin1String name(KT_FUZZ_FILE);
    if (name == QLatin1String("ParGen.xml")) {
        (void)kt::checkParGenFile(path);
        (void)kt::DMX_Num_Channels(path);
        compile();
        gsdml();
        sameAsOwnReading();
    } else if (name == QLatin1String("DALI_Access.xml")) {
        (void)kt::checkDaliAccessFile(path);
        compile();
        gsdml();
        sameAsOwnReading();
    } else if (name == QLatin1String("CAN_Rec_Frames.xml")) {
        (void)kt::checkCanRecFrames(path);
        compile();
        sameAsOwnReading();
    } else if (name == QLatin1String("CAN_Send_Frames.xml")) {
        (void)kt::checkCanSendFrames(path);
        compile();
        sameAsOwnReading();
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
        // A build whose KT_FUZZ_FILE matches no branch stops at its first input instead of running
        // on without testing anything.
        __builtin_trap(); // a target without its reader
    }
    return 0;
}
