#pragma once
// What was written to the device: PROJECT/bin/updates.xml, one record per
// update the updater ended with success, and bin/last-written/bank1.bin,
// bank2.bin, the banks of the last update that wrote the configuration.
//
//   <Updates>
//     <Update UTC="2026-12-10T08:15:02Z" IP="10.1.2.50" Option="2"
//             Read_Back="Y" Bank1_SHA256="<64 hex>" Bank2_SHA256="<64 hex>"
//             Firmware="" Version="1.0.0"/>
//   </Updates>
//
// Option is the update option's position (0 firmware and configuration,
// 1 firmware, 2 configuration); Firmware the firmware file the job named
// (empty when no firmware was written). Model code: the caller gives the
// time.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <vector>

namespace kt
{

struct UpdateRecord {
    QDateTime utc;
    QString ip;
    int option = 0;
    bool readBack = true;
    QString bank1Sha256, bank2Sha256; // lower-case hex
    QString firmware;
    QString version;
    // The update wrote the configuration banks.
    bool wroteConfiguration() const { return option == 0 || option == 2; }
};

struct UpdateHistory {
    bool exists = false;
    QString error;                     // the file is there but is not an update record
    std::vector<UpdateRecord> records; // oldest first
};

QString updatesFile(const QString &binDir);    // binDir/updates.xml
QString lastWrittenDir(const QString &binDir); // binDir/last-written

UpdateHistory readUpdateHistory(const QString &binDir);

// The record of a successful update: the banks in `binDir` hashed as they
// are (the files the job named).
UpdateRecord makeUpdateRecord(const QString &binDir, const QDateTime &utc, const QString &ip, int option, bool readBack,
                              const QString &firmware, const QString &version);

struct RecordOutcome {
    QString error;     // nothing recorded, or not all of it
    QString keptAside; // a damaged updates.xml renamed to this file
};

// Appends `record` to updates.xml (atomic save). A file that cannot be read
// as an update record is first renamed aside (updates.xml.damaged-<time>),
// never overwritten; when that rename fails nothing is written. When the
// record wrote the configuration, the two banks of `binDir` are copied into
// last-written/ (each an atomic save).
RecordOutcome recordUpdate(const QString &binDir, const UpdateRecord &record);

// The last record that wrote the configuration, or null.
const UpdateRecord *lastConfigurationRecord(const UpdateHistory &history);

} // namespace kt
