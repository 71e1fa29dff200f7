/*
 * Fills a ReportContent from one reading of the project files and, separately, from a recorded bus
 * log, all in memory. buildReportContent clears the result, gives up if the reading failed, then
 * lets the fill helpers each write their own section. The DALI device count found by
 * fillDaliDevices goes into fillRules, because the data-array map is built from it.
 * addBusVerification touches only the bus section and has to come after buildReportContent, whose
 * reset would wipe it.
 */
#include "report/ReportContent.h"

#include "bus/Replay.h"

#include "core/IntText.h"
#include "core/ProductProfile.h"
#include "dali/DaliAccessFile.h"
#include "image/USaveBincc.h"
#include "params/ParGenFile.h"
#include "report/ProjectCheck.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include <memory>

namespace kt
{

namespace
{

QString octets(const Parameter_Block &b, int offset)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(b.u8(offset))
        .arg(b.u8(offset + 1))
        .arg(b.u8(offset + 2))
        .arg(b.u8(offset + 3));
}

QString bitRateLabel(quint32 rate)
{
    for (int i = 0; i < kCanBaudCount; ++i)
        if (canBaudRate(i) == rate)
            return canBaudLabel(i);
    // A rate outside the table still gets printed as its number: 123456 gives "123456 bit/s".
    return QStringLiteral("%1 bit/s").arg(rate);
}

// Grid columns count from 1 and the list from 0. A row too short for the column gives an empty
// text, but `gridCol` itself must be at least 1.
QString cellAt(const QStringList &row, int gridCol)
{
    return gridCol - 1 < row.size() ? row.at(gridCol - 1) : QString();
}

QString positionsText(const MapRule &r)
{
    QStringList parts;
    // A negative position is a byte the rule does not use. The trimming below keeps at least one
    // part: 0, 1, -1, -1 becomes "0, 1", -1, 5, -1 becomes "-, 5", and all unused becomes "-".
    for (int p : r.positions)
        parts << (p < 0 ? QStringLiteral("-") : QString::number(p));
    // Trailing unused bytes say nothing.
    while (parts.size() > 1 && parts.last() == QLatin1String("-"))
        parts.removeLast();
    return parts.join(QStringLiteral(", "));
}

// The identifier, positions and mnemonic come from the parsed rule, while the length and timing
// come from the raw cells, so `cells` must be the row `r` was made from and `transmit` must name
// its table.
ReportRule reportRule(const MapRule &r, const QStringList &cells, bool transmit)
{
    ReportRule out;
    out.row = r.row;
    out.idHex = cobIdHex(r.cobId, r.extended);
    out.idDec = QString::number(r.cobId);
    out.type = r.extended ? QStringLiteral("29 bits") : QStringLiteral("11 bits");
    // The cast keeps the low eight bits only, so a value of 264 would print as 8.
    out.dim = QString::number(quint8(textToInt(cellAt(cells, Rec_Dim), 8)));
    out.positions = positionsText(r);
    out.mnemonic = r.mnemonic;
    if (!transmit) {
        const quint32 timeout = quint32(textToInt(cellAt(cells, Rec_TimeOut), 0));
        out.timing = timeout ? QStringLiteral("time-out %1 ms").arg(timeout) : QStringLiteral("no time-out");
    } else {
        // Only an exact "Y" counts as set. On change and timer set with a time of 500 give "on
        // change, every 500 ms".
        QStringList events;
        if (cellAt(cells, Send_OnChange) == QLatin1String("Y"))
            events << QStringLiteral("on change");
        if (cellAt(cells, Send_OnCMD) == QLatin1String("Y"))
            events << QStringLiteral("on command");
        if (cellAt(cells, Send_OnTimer) == QLatin1String("Y"))
            events << QStringLiteral("every %1 ms").arg(quint32(textToInt(cellAt(cells, Send_Time), 0)));
        out.timing = events.isEmpty() ? QStringLiteral("no event") : events.join(QStringLiteral(", "));
    }
    return out;
}

// The program and project the report is about, and when it was made.
void fillProduct(const QString &projectName, ReportContent &out)
{
    const ProductProfile &p = profile();
    out.product = p.swCode + QStringLiteral(" - ") + p.swDesc;
    out.deviceCode = p.deviceCode;
    out.projectName = projectName;
    out.programVersion = p.swVersion;
    out.generated = QDateTime::currentDateTime();
}

// Communication parameters: the parameter block as the compile builds it.
void fillCommunication(const Compile_Input &input, const ParGen_Record &record, ReportContent &out)
{
    // The defaults go in first and the saved values over them, so a project without a parameter
    // file still reports the addresses and rates that the defaults give.
    Parameter_Block block;
    Set_Default_Parameters(block);
    Read_Parameters(block, input.Parameters ? &*input.Parameters : nullptr);
    out.comm.fileSaved = input.Parameters.has_value();
    out.comm.address = octets(block, pb::Device_IP);
    out.comm.mask = octets(block, pb::Device_Subnet_Mask);
    out.comm.gateway = octets(block, pb::Device_Gateway);
    // The gateway address is filled in either way; this flag tells whether it counts. Without a
    // saved file the record's own flag is ignored.
    out.comm.gatewayUsed = out.comm.fileSaved && record.MTCPs_EN_GAT;
    out.comm.canBitRate = bitRateLabel(block.u32(pb::CAN_Baud_Rate));
    out.comm.daliConsolePort = block.u16(pb::DALI_Console_Port);
    out.comm.daliScanDisabled = block.u32(pb::DALI_Options) & kDaliOptionNoScan;
    out.comm.dali2Enabled = block.u32(pb::DALI_Options) & kDaliOptionDali2;
}

// The DALI devices in use with their options. Returns how many there are.
int fillDaliDevices(const Compile_Input &input, ReportContent &out)
{
    int daliDevices = 0;
    if (input.DALI) {
        // The loop index is the short address, so gaps survive: with only devices 3 and 7 in use,
        // the list holds entries 3 and 7 and the count is 2. Without a DALI file the count is 0
        // and the list stays empty.
        for (int n = 0; n < kDaliDevices; ++n) {
            const DALI_Device_Read &d = (*input.DALI)[size_t(n)];
            if (!d.used)
                continue;
            ++daliDevices;
            ReportDaliDevice r;
            r.device = n;
            r.startBreak = d.startBreak;
            r.minMaxValue = d.minMaxValue;
            r.recall = QString::fromLatin1(d.recall == DALI_Recall::MinMax     ? kDaliRecallMinMax
                                           : d.recall == DALI_Recall::OldValue ? kDaliRecallOldValue
                                                                               : kDaliRecallNone);
            // Once one device in use holds an option the flag stays true for the rest of the loop.
            out.daliOptionsHeld = out.daliOptionsHeld || d.startBreak || d.minMaxValue || d.recall != DALI_Recall::None;
            out.dali.push_back(r);
        }
    }
    return daliDevices;
}

// The map of the rules and one line per enabled rule.
void fillRules(const std::vector<QStringList> &recRows, const std::vector<QStringList> &sendRows, int daliDevices,
               ReportContent &out)
{
    out.map = buildDataMap(recRows, sendRows, daliDevices);
    out.disabledReceive = out.map.disabledReceive;
    out.disabledTransmit = out.map.disabledTransmit;
    for (const MapRule &r : out.map.rules) {
        const bool transmit = r.table == MapTable::Transmit;
        // Rule rows count from 1, so row 1 takes its cells from index 0. This works because the
        // map was built from these same two lists; filtering or sorting them in between would pair
        // rules with the wrong cells.
        const QStringList &cells = (transmit ? sendRows : recRows)[size_t(r.row - 1)];
        (transmit ? out.transmit : out.receive).push_back(reportRule(r, cells, transmit));
    }
}

// The compile in memory: nothing is written into the project.
void fillCompile(const Compile_Input &input, ReportContent &out)
{
    auto image = std::make_unique<Configuration_Image>();
    const QString err = compileImage(input, *image);
    if (!err.isEmpty()) {
        // On failure only the error text is set; `ok`, the sizes and the hashes keep the empty
        // values of the reset.
        out.compile.error = err;
    } else {
        const QByteArray bank1 = image->Bank1_Image.Bytes();
        const QByteArray bank2 = image->Bank2_Image.Bytes();
        out.compile.ok = true;
        out.compile.bank1Size = int(bank1.size());
        out.compile.bank2Size = int(bank2.size());
        out.compile.checksum = image->Parameters.u32(pb::Block_Checksum);
        out.compile.canRecords = int(image->Parameters.u32(pb::CAN_Record_Count));
        // The hash covers the whole bank and comes out as 64 hexadecimal digits.
        out.compile.bank1Sha256 = QCryptographicHash::hash(bank1, QCryptographicHash::Sha256).toHex();
        out.compile.bank2Sha256 = QCryptographicHash::hash(bank2, QCryptographicHash::Sha256).toHex();
    }
}

} // namespace

QStringList checkAllProblems(const Compile_Files &files)
{
    QStringList out;
    // Only the error lines are taken. A file that has nothing but warnings adds nothing to the
    // list.
    for (const FileCheckResult &r : checkProjectFiles(files, /*all=*/true))
        out << r.lines;
    return out;
}

QString buildReportContent(const QString &projectDir, const QString &projectName, ReportContent &out)
{
    return buildReportContent(readCompileFiles(projectDir), projectName, out);
}

QString buildReportContent(const Compile_Files &files, const QString &projectName, ReportContent &out)
{
    // Clears the bus section too, and comes before the error check, so a failed reading never
    // leaves parts of an earlier report in `out`.
    out = ReportContent{};
    // Everything the device gets comes from the compile's own reading, and
    // so does the rest: each file is read once.
    if (!files.Error.isEmpty())
        return files.Error;
    const Compile_Input &input = files.Input;
    const ParGen_Record &record = files.Parameters.record;
    const std::vector<QStringList> recRows = canRecRowsOf(files.Receive.rules);
    const std::vector<QStringList> sendRows = canSendRowsOf(files.Transmit.rules);

    // An unreadable update record does not stop the report: its error is kept in the content and
    // the other sections are still filled.
    const UpdateHistory history = readUpdateHistory(files.Folder + QStringLiteral("/bin"));
    out.updates = history.records;
    out.updatesError = history.error;

    fillProduct(projectName, out);
    fillCommunication(input, record, out);
    const int daliDevices = fillDaliDevices(input, out);
    fillRules(recRows, sendRows, daliDevices, out);
    fillCompile(input, out);
    out.problems = checkAllProblems(files);
    return {};
}

QString addBusVerification(const Compile_Files &files, const QString &logPath, ReportContent &out)
{
    ReportBus &b = out.bus;
    b = ReportBus{};
    // Set before anything can fail, so the section exists even when the project does not compile.
    b.present = true;
    b.logName = QFileInfo(logPath).fileName();
    std::vector<bus::TwinRecord> records;
    // A reason given here does not end the function. The log is still replayed, so a log that
    // cannot be read is returned as an error in either case.
    b.notReplayed = bus::projectRecords(files, records);
    // `records` is moved from here; further down the records are read back from the twin.
    bus::DeviceTwin twin(std::move(records));
    bus::ReplayLog log;
    if (const QString err = bus::replayLog(logPath, QString(), twin, log); !err.isEmpty())
        return err;
    const bus::TwinFindings &f = twin.findings();
    b.format = bus::logFormatName(log.format);
    b.firstUs = f.firstTimeUs;
    b.lastUs = f.lastTimeUs;
    b.frames = log.framesRead;
    b.applied = f.applied;
    b.observed = f.observed;
    b.unmatched = f.unmatched;
    b.timeouts = f.timeoutCount;
    b.mismatches = f.mismatchCount;
    b.sentOnChange = f.sentOnChange;
    b.sentOnTimer = f.sentOnTimer;
    // Copies from the front and stops at the limit: of 25 unmatched identifiers the first 20 are
    // kept.
    for (size_t i = 0; i < f.unmatchedIds.size() && i < kReportUnmatched; ++i)
        b.unmatchedIds.emplace_back(cobIdHex(f.unmatchedIds[i].id, f.unmatchedIds[i].extended),
                                    f.unmatchedIds[i].count);
    for (const bus::TwinRecord &r : twin.records()) {
        ReportBusRule x;
        x.transmit = r.transmit;
        x.row = r.row;
        x.idHex = cobIdHex(r.id, r.extended);
        if (!r.transmit) {
            const bus::ReceiveFinding &g = f.receive[size_t(r.record)];
            // Two kinds of index meet here: `record` counts within the findings of one direction,
            // while `shadowedBy` points into the twin's whole record list and is negative when no
            // rule takes the frames. The report wants the editor row, with 0 for none.
            x.shadowedByRow = g.shadowedBy >= 0 ? twin.records()[size_t(g.shadowedBy)].row : 0;
            // A shadowed rule is not called never matched, since its frames went to another row.
            x.never = g.shadowedBy < 0 && g.matches == 0;
            x.lengthMismatches = g.lengthMismatches;
            x.timeouts = g.timeouts;
            x.beyondArray = g.beyondArray;
            if (x.never || g.shadowedBy >= 0 || x.lengthMismatches || x.timeouts || x.beyondArray)
                b.rules.push_back(x);
        } else {
            const bus::TransmitFinding &g = f.transmit[size_t(r.record)];
            x.predicted = g.predicted();
            x.observed = g.observed;
            x.mismatches = g.mismatches;
            // A rule that does not send by itself is not silent, however long the log is.
            x.silent = r.sendsByItself() && x.predicted == 0;
            // A prediction alone does not list a rule: 10 predicted, none observed and no mismatch
            // leaves it out.
            if (x.silent || x.mismatches || x.observed)
                b.rules.push_back(x);
        }
    }
    return {};
}

} // namespace kt
