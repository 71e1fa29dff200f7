#pragma once
// The data-array map: for each of the converter's 512 data-array positions,
// which enabled CAN receive rules store a frame byte into it and which
// enabled CAN transmit rules read it. No widgets here.
//
// Rules are taken as the image compiler takes them: a rule is enabled when
// its Enable text is exactly "Y" (a missing attribute counts as "Y"); data
// byte k names a position when k is not above the data length (Dim, 8 when
// it does not convert, low 8 bits) and its Byte text converts to an integer
// whose low 16 bits are not 0xFFFF. Positions from 512 up lie outside the
// array; they are listed apart and not drawn.

#include "can/CanFrameFiles.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace kt
{

inline constexpr int kDataArraySize = 512;
// Positions a receive rule may name (0 .. 131); 132 and up are beyond the
// receive range.
inline constexpr int kReceiveRange = kCanRecMaxByte;
// The drawing: 32 positions per row, 16 rows.
inline constexpr int kMapColumns = 32;
inline constexpr int kMapRows = kDataArraySize / kMapColumns;

enum class MapTable { Receive, Transmit };

// One enabled rule as the map needs it.
struct MapRule {
    MapTable table = MapTable::Receive;
    int row = 0;           // the rule's row in its editor (1-based, file order)
    quint32 cobId = 0;     // identifier, low 32 bits of COBID (0 when it does not convert)
    bool extended = false; // CAN_Type is "2.0B (29 bits)"
    QString mnemonic;
    // Position of data bytes 1 .. 8; -1 when the byte names none.
    std::array<int, 8> positions{-1, -1, -1, -1, -1, -1, -1, -1};
};

// A rule touching a position: index into DataMap::rules and the byte number
// (1 .. 8) of its frame.
struct MapTouch {
    int rule = 0;
    int byte = 0;
    bool operator==(const MapTouch &) const = default;
};

enum class CellKind { Unused, Stored, Read, Both, Conflict };

struct MapCounts {
    int stored = 0;    // positions stored by at least one receive rule
    int read = 0;      // positions read by at least one transmit rule
    int both = 0;      // positions stored and read
    int conflicts = 0; // positions stored by two or more receive rules
    bool operator==(const MapCounts &) const = default;
};

struct DataMap {
    std::vector<MapRule> rules; // the enabled rules, receive ones first, each in file order
    std::array<std::vector<MapTouch>, kDataArraySize> stores; // per position, in rule order
    std::array<std::vector<MapTouch>, kDataArraySize> reads;
    std::vector<MapTouch> outside; // bytes naming a position of 512 or more
    int receiveRules = 0;          // enabled
    int transmitRules = 0;         // enabled
    int disabledReceive = 0;
    int disabledTransmit = 0;
    int daliDevices = 0; // DALI devices enabled

    // Number of different receive rules storing into the position.
    int storingRules(int position) const;
    CellKind kind(int position) const;
    MapCounts counts() const;
    // Every rule touching the position: stores first, then reads.
    std::vector<MapTouch> touches(int position) const;
};

// The map of rule rows as the editors load them (cells in grid column
// order, see CanFrameFiles.h).
DataMap buildDataMap(const std::vector<QStringList> &receiveRows, const std::vector<QStringList> &transmitRows,
                       int daliDevices);

// Every rule row of the two CAN files, as the compile reads them (no table
// limit). Returns "" or the error of the first file that cannot be read.
QString readCanRuleRows(const QString &recFramesFile, const QString &sendFramesFile,
                        std::vector<QStringList> &receiveRows, std::vector<QStringList> &transmitRows);

// Reads the project's two rule files and DALI_Access.xml (a missing file
// holds nothing). Returns "" or the error text naming the file that cannot be
// read; `out` is then left empty.
QString readDataMap(const QString &recFramesFile, const QString &sendFramesFile, const QString &daliAccessFile,
                      DataMap &out);

// The identifier as the report and the map show it: "0x" and at least three
// upper-case hexadecimal digits (eight for a 29-bit identifier).
QString cobIdHex(quint32 cobId, bool extended);

} // namespace kt
