#pragma once
// The CAN records as the device gets them: decoded from the bytes of bank 1
// (CAN_Record_Count at parameter-block offset 0x070) and bank 2 (the CAN
// table, 32 bytes a record; layout in image/USaveBincc.h). The twin works on
// these, never on the rule files.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

namespace kt
{
struct Compile_Input;
}

namespace kt::bus
{

inline constexpr int kDataArraySize = 512;

struct TwinRecord {
    int record = 0;        // index in the CAN table (0-based)
    int row = 0;           // editor row (1-based) of the rule it was compiled from; 0 when unknown (banks)
    bool transmit = false; // bit 0 of Frame_Flags
    quint32 id = 0;        // bits 0..28 of the COB-ID word
    bool extended = false; // bit 31 of the COB-ID word
    quint8 flags = 0;      // Frame_Flags
    quint8 length = 0;     // data length (may exceed 8 in a file changed by other means)
    quint32 timeMs = 0;    // receive: time-out; transmit: period
    std::array<quint16, 8> positions{};

    bool onChange() const;
    bool onTimer() const;
    bool onCmd() const;
    // A transmit record that sends without a command: on change, or by a
    // timer with a period.
    bool sendsByItself() const;
    // Position of data byte k (0-based) when it is used: k < length, not
    // 0xFFFF, below the array's end.
    bool usesByte(int k) const
    {
        const quint16 p = positions[size_t(k)];
        return k < length && p != 0xFFFF && p < kDataArraySize; // 0xFFFF: kPositionUnused
    }
    // "receive row 3", "transmit row 1" for a project; "record 5" (0-based
    // record number) for banks.
    QString name() const;
    // The row the Bus window names and opens: the editor row, or the record
    // number from 1 when the rows are unknown (banks).
    int editorRow() const { return row > 0 ? row : record + 1; }
};

// Decodes the records of a compiled image. `bank1` must hold the 2048-byte
// parameter block, `bank2` at least the 32768-byte CAN table; a record count
// above 1024 is refused. Returns "" or the reason (without a file name).
QString decodeRecords(const QByteArray &bank1, const QByteArray &bank2, std::vector<TwinRecord> &out);

// Names the decoded records by editor row: the n-th enabled receive rule of
// `input` is record n, the transmit rules follow (as the compile packs them).
void nameRowsFromProject(const Compile_Input &input, std::vector<TwinRecord> &records);

} // namespace kt::bus
