/*
 * Turns CAN rule rows into a map from data-array positions to the rules that store or read them.
 * readDataMap loads the files and hands the rows to buildDataMap, which converts each enabled row
 * with ruleOf and files its bytes under their positions. The DataMap queries then work from those
 * lists alone, relying on touches being added rule by rule.
 */
#include "report/DataArrayMap.h"

#include "core/IntText.h"
#include "dali/DaliAccessFile.h"

#include <algorithm>
#include <limits>

namespace kt
{

namespace
{

// Grid columns count from 1 and list entries from 0, so column 1 is entry 0. A row too short for
// the column gives an empty text; gridCol must be at least 1.
QString cellAt(const QStringList &row, int gridCol)
{
    return gridCol - 1 < row.size() ? row.at(gridCol - 1) : QString();
}

// One rule row as the compile takes it; `byte1Col` and `mnemonicCol` are the
// grid columns of the layout.
MapRule ruleOf(MapTable table, int row, const QStringList &cells, int byte1Col, int mnemonicCol)
{
    MapRule r;
    r.table = table;
    r.row = row;
    // Both layouts keep COB-ID, Type and Dimension in columns 2 to 4.
    r.cobId = quint32(textToInt(cellAt(cells, Rec_COBID), 0));
    r.extended = cellAt(cells, Rec_CAN_Type).trimmed() == QLatin1String(kCanType29);
    r.mnemonic = cellAt(cells, mnemonicCol);
    // Only the low 8 bits of the length count, and the loop stops at 8 bytes: 260 becomes 4 and
    // uses bytes 1 to 4, while 9 uses all eight.
    const int length = quint8(textToInt(cellAt(cells, Rec_Dim), 8));
    for (int k = 0; k < 8 && k < length; ++k) {
        if (const auto v = parseInt(cellAt(cells, byte1Col + k))) {
            // The low 16 bits decide, so -1 and 65535 both become 0xFFFF and leave the entry at
            // -1, and 65541 becomes position 5.
            const quint16 position = quint16(*v);
            if (position != 0xFFFF)
                r.positions[size_t(k)] = position;
        }
    }
    return r;
}

} // namespace

// Counts runs of equal rule indices, so a rule storing two of its bytes here counts once: rules 0,
// 0, 3 give 2. This needs the touches of one rule to be adjacent, as buildDataMap leaves them. The
// position must be within 0 to 511.
int DataMap::storingRules(int position) const
{
    const auto &s = stores[size_t(position)];
    int n = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if (i == 0 || s[i].rule != s[i - 1].rule)
            ++n;
    return n;
}

CellKind DataMap::kind(int position) const
{
    const int storing = storingRules(position);
    // Tested first, so a position stored by several rules is a conflict whether or not it is also
    // read.
    if (storing >= 2)
        return CellKind::Conflict;
    const bool read = !reads[size_t(position)].empty();
    if (storing == 1)
        return read ? CellKind::Both : CellKind::Stored;
    return read ? CellKind::Read : CellKind::Unused;
}

MapCounts DataMap::counts() const
{
    MapCounts c;
    for (int p = 0; p < kDataArraySize; ++p) {
        const bool stored = !stores[size_t(p)].empty();
        const bool read = !reads[size_t(p)].empty();
        // Each bool adds 0 or 1, and the totals overlap: a position stored by two rules and also
        // read adds one to all four.
        c.stored += stored;
        c.read += read;
        c.both += stored && read;
        c.conflicts += storingRules(p) >= 2;
    }
    return c;
}

std::vector<MapTouch> DataMap::touches(int position) const
{
    std::vector<MapTouch> all = stores[size_t(position)];
    all.insert(all.end(), reads[size_t(position)].begin(), reads[size_t(position)].end());
    return all;
}

DataMap buildDataMap(const std::vector<QStringList> &receiveRows, const std::vector<QStringList> &transmitRows,
                       int daliDevices)
{
    DataMap map;
    map.daliDevices = daliDevices;
    const auto add = [&map](MapTable table, const std::vector<QStringList> &rows, int byte1Col, int mnemonicCol,
                            int &enabled, int &disabled) {
        for (size_t i = 0; i < rows.size(); ++i) {
            // The text must match exactly. A row too short to have this cell is counted as
            // disabled.
            if (cellAt(rows[i], Rec_Enable) != QLatin1String("Y")) {
                ++disabled;
                continue;
            }
            ++enabled;
            // The index is taken before the push, so it is that of the new rule. Touches keep an
            // index because growing the vector may move the rules. The row number counts disabled
            // rows too: if row 1 is disabled, row 2 becomes rule 0 with row = 2.
            const int index = int(map.rules.size());
            map.rules.push_back(ruleOf(table, int(i) + 1, rows[i], byte1Col, mnemonicCol));
            const MapRule &r = map.rules.back();
            for (int k = 0; k < 8; ++k) {
                const int p = r.positions[size_t(k)];
                if (p < 0)
                    continue;
                const MapTouch t{index, k + 1};
                // Separated before the arrays are indexed, since they have entries for 0 to 511
                // only.
                if (p >= kDataArraySize)
                    map.outside.push_back(t);
                else if (table == MapTable::Receive)
                    map.stores[size_t(p)].push_back(t);
                else
                    map.reads[size_t(p)].push_back(t);
            }
        }
    };
    // Receive rows go first, which puts their rules ahead of the transmit ones in the shared list.
    add(MapTable::Receive, receiveRows, Rec_Byte1, Rec_Mnemonic, map.receiveRules, map.disabledReceive);
    add(MapTable::Transmit, transmitRows, Send_Byte1, Send_Mnemonic, map.transmitRules, map.disabledTransmit);
    return map;
}

QString readCanRuleRows(const QString &recFramesFile, const QString &sendFramesFile,
                        std::vector<QStringList> &receiveRows, std::vector<QStringList> &transmitRows)
{
    constexpr int kAll = std::numeric_limits<int>::max();
    if (const CanLoadResult r = readCanRecRows(recFramesFile, receiveRows, kAll); !r.error.isEmpty())
        return r.error;
    if (const CanLoadResult r = readCanSendRows(sendFramesFile, transmitRows, kAll); !r.error.isEmpty())
        return r.error;
    return {};
}

QString readDataMap(const QString &recFramesFile, const QString &sendFramesFile, const QString &daliAccessFile,
                      DataMap &out)
{
    // Cleared at the start and filled only after the three files were read, so an error return
    // leaves it empty.
    out = DataMap{};
    std::vector<QStringList> rec, send;
    if (const QString err = readCanRuleRows(recFramesFile, sendFramesFile, rec, send); !err.isEmpty())
        return err;
    const DALI_Access_Compile_Read dali = readDaliAccessForCompile(daliAccessFile);
    if (!dali.error.isEmpty())
        return dali.error;
    const int devices =
        int(std::count_if(dali.devices.begin(), dali.devices.end(), [](const DALI_Device_Read &d) { return d.used; }));
    out = buildDataMap(rec, send, devices);
    return {};
}

QString cobIdHex(quint32 cobId, bool extended)
{
    // Padding never shortens: 7F becomes 0x07F, a standard 1234 stays 0x1234, and an extended 18FF
    // becomes 0x000018FF. The prefix is added apart from the digits so that its x stays lower
    // case.
    return QStringLiteral("0x") + QString::number(cobId, 16).toUpper().rightJustified(extended ? 8 : 3, u'0');
}

} // namespace kt
