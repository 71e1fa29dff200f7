#pragma once
// A replay: the records a configuration gives the device (a project folder
// compiled in memory as the update step compiles it, or bank files written
// into a device), a log run through the twin, and the findings told as a
// summary text, as JSON and as conditions a site's CI may fail on. Model
// code: no widgets, no wall clock; the command line and the window call it.

#include "bus/DeviceTwin.h"
#include "bus/LogReader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace kt
{
struct Compile_Files;
}

namespace kt::bus
{

// What the replay read from its log.
struct ReplayLog {
    QString path;
    LogFormat format = LogFormat::CandumpLog;
    QStringList channels;             // every channel the log names
    QString channel;                  // the one replayed ("" = all)
    qint64 framesRead = 0;            // every frame the reader gave
    qint64 otherChannel = 0;          // frames of other channels, not given to the twin
    qint64 malformed = 0;             // lines that are no frame
    std::vector<LogProblem> problems; // the first of them
};

// Called now and then with the bytes read; returning false cancels.
using ReplayProgress = std::function<bool(qint64 bytesRead, qint64 totalBytes)>;

// The records of the project in `projectDir`, compiled in memory as the
// update step compiles (compileForUpdate: what it refuses is refused; no
// bank file is written), named by their editor rows. Returns "" or the
// compile's message.
QString projectRecords(const QString &projectDir, std::vector<TwinRecord> &out);
// The same of the project's files already read: nothing is read again.
QString projectRecords(const Compile_Files &files, std::vector<TwinRecord> &out);
// The records of BIN_DIR/bank1.bin and bank2.bin, named by record number.
// Returns "" or the message naming the file and the reason.
QString bankRecords(const QString &binDir, std::vector<TwinRecord> &out);

// Reads the log at `path` frame by frame into `twin` (only `channel` when
// not empty) and finishes the twin. Returns "" or one message naming the
// file: refused by the readers, a read failure midway, a channel the log does
// not have, or "cancelled".
QString replayLog(const QString &path, const QString &channel, DeviceTwin &twin, ReplayLog &log,
                  const ReplayProgress &progress = {});

// The findings for a reader: every count, the unmatched identifiers, rules
// never matched, shadowed, length mismatches, time-outs, positions beyond
// the array, sends by cause, observed against predicted. Plain English.
QString replaySummary(const DeviceTwin &twin, const ReplayLog &log);
// The same for scripts (keys in the command's help).
QByteArray replayJson(const DeviceTwin &twin, const ReplayLog &log);

// Conditions a replay may be made to fail on.
enum ReplayCondition : unsigned {
    FailUnmatched = 1, // a frame no record matched
    FailTimeout = 2,   // a receive record timed out
    FailNever = 4,     // a receive rule never matched, or a change or timer transmit rule never sends
    FailMismatch = 8,  // an observed frame of the converter differs from the prediction
};
// "unmatched,timeout,never,mismatch" (any of them, comma-separated) into a
// mask; false and the unknown word in `bad` otherwise.
bool parseConditions(const QString &text, unsigned &mask, QString &bad);
// Which conditions occurred.
unsigned replayConditions(const DeviceTwin &twin);

// A time on the log's clock as candump writes it: "SECONDS.MICROS".
QString logTime(qint64 timeUs);

} // namespace kt::bus
