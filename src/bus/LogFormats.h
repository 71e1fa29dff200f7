#pragma once
// The readers behind openLog, one per format, and the line tests that find
// a format from the first lines of a log. Internal to src/bus.

#include "bus/LogReader.h"
#include "bus/LogScan.h"

namespace kt::bus::formats
{

using scan::Bytes;
using Lines = std::unique_ptr<scan::LineSource>;

std::unique_ptr<LogReader> candumpLog(Lines lines);
std::unique_ptr<LogReader> candumpScreen(Lines lines);
std::unique_ptr<LogReader> vectorAsc(Lines lines);
std::unique_ptr<LogReader> peakTrc(Lines lines);
std::unique_ptr<LogReader> savvyCsv(Lines lines);

// One trimmed line that only this format writes (its header or a frame).
bool isCandumpLogLine(Bytes line);
bool isCandumpScreenLine(Bytes line);
bool isAscLine(Bytes line);
bool isTrcLine(Bytes line);
bool isSavvyCsvHeader(Bytes line);

} // namespace kt::bus::formats
