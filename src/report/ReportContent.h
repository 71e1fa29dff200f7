#pragma once
// What the commissioning report says about a project, gathered from its saved
// files without writing anything: the communication parameters as the device
// gets them, the DALI devices, the enabled rules, the data-array map, the
// compiled image (sizes, checksum, SHA-256 of each bank) and the problems the
// file checks find. No widgets and no texts of the window here; the report
// document (ReportDocument.h) lays this out.

#include "image/USaveBincc.h"
#include "report/DataArrayMap.h"
#include "update/UpdateHistory.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace kt
{

struct ReportCommParams {
    bool fileSaved = false; // ParGen.xml exists; otherwise the image defaults apply
    QString address, mask, gateway;
    bool gatewayUsed = false;
    QString canBitRate; // its label, e.g. "1000K"
    int daliConsolePort = 0;
    bool daliScanDisabled = false;
    bool dali2Enabled = false;
};

struct ReportDaliDevice {
    int device = 0; // short address 0 .. 63
    bool startBreak = false;
    bool minMaxValue = false;
    QString recall; // "None" or the recall text of the file
};

// One enabled rule, its texts as the report prints them.
struct ReportRule {
    int row = 0;
    QString idHex, idDec, type, dim;
    QString positions; // "0, 1, -, -" for the bytes of the data length
    QString timing;    // receive: the time-out; transmit: events and period
    QString mnemonic;
};

struct ReportCompile {
    bool ok = false;
    QString error; // why the project does not compile
    int bank1Size = 0;
    int bank2Size = 0;
    quint32 checksum = 0; // Block_Checksum of the parameter block
    int canRecords = 0;
    QByteArray bank1Sha256, bank2Sha256; // hexadecimal, lower case
};

// A rule the bus verification has something to say about.
struct ReportBusRule {
    bool transmit = false;
    int row = 0; // editor row
    QString idHex;
    // Receive.
    bool never = false;    // no frame matched (and not shadowed)
    int shadowedByRow = 0; // the receive row taking its frames; 0: not shadowed
    qint64 lengthMismatches = 0;
    qint64 timeouts = 0;
    qint64 beyondArray = 0;
    // Transmit.
    bool silent = false; // sends on change or by timer, yet sent nothing
    qint64 predicted = 0, observed = 0, mismatches = 0;
};

// The "Bus verification" section: a recorded log replayed through the
// project as compiled (the device twin).
struct ReportBus {
    bool present = false; // a log was given
    QString notReplayed;  // why the log was not replayed (the project does not compile)
    QString logName;      // file name
    QString format;
    qint64 firstUs = 0, lastUs = 0; // the span of its data frames
    qint64 frames = 0;              // every frame read (all kinds, all channels)
    qint64 applied = 0, observed = 0, unmatched = 0;
    qint64 timeouts = 0, mismatches = 0, sentOnChange = 0, sentOnTimer = 0;
    std::vector<std::pair<QString, qint64>> unmatchedIds; // most frequent first, the first kReportUnmatched
    std::vector<ReportBusRule> rules;                     // the rules with a finding, table order
};
inline constexpr size_t kReportUnmatched = 20;

struct ReportContent {
    QString product;    // software code and description
    QString deviceCode; // the device it configures
    QString projectName;
    QString programVersion;
    QDateTime generated;
    ReportCommParams comm;
    std::vector<ReportDaliDevice> dali; // enabled devices in address order
    bool daliOptionsHeld = false;       // some enabled device has a dimming, min-max or recall value
    std::vector<ReportRule> receive, transmit;
    int disabledReceive = 0, disabledTransmit = 0;
    DataMap map;
    ReportCompile compile;
    QStringList problems; // "file: message", empty when none
    ReportBus bus;
    // What was written to the device from the project (bin/updates.xml),
    // oldest first; updatesError when that record cannot be read.
    std::vector<UpdateRecord> updates;
    QString updatesError;
};

// Every problem of the project's saved files, one per line, as
// `kt40318-cli check --all` prints them ("CAN_Rec_Frames.xml: row 3, Dim: ..."),
// the files the compile read checked from its reading `files`.
QStringList checkAllProblems(const Compile_Files &files);

// Gathers the report of the project folder `projectDir`, shown as
// `projectName`. Returns "" or the error text naming a project file that
// cannot be read (then nothing may be written).
QString buildReportContent(const QString &projectDir, const QString &projectName, ReportContent &out);
// The same of the folder's files already read (readCompileFiles): nothing
// is read again but the update record.
QString buildReportContent(const Compile_Files &files, const QString &projectName, ReportContent &out);

// Replays the log at `logPath` through the project whose files `files` read
// (compiled in memory as the update step does) into `out.bus`; only the log is
// read. A project that does not compile is told in the section. Returns "" or
// the message naming the log that cannot be read (then nothing may be written).
QString addBusVerification(const Compile_Files &files, const QString &logPath, ReportContent &out);

} // namespace kt
