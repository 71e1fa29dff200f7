#pragma once
// What the device twin did with each frame, kept in the frame store: the
// replay of a log and the live monitor fill the Bus window's table the same
// way.

#include "bus/DeviceTwin.h"
#include "bus/FrameStore.h"

#include <vector>

namespace kt::bus
{

// A Frame event of the twin on `records`: the frame, its fate and flags, and
// the positions its receive rule stored. Other events are ignored.
void storeTwinFrame(FrameStore &store, const std::vector<TwinRecord> &records, const TwinEvent &event);
// A frame that went out on the bus for a Send event of transmit record
// `record` (the computer standing in for the converter): fate Sent.
void storeSentFrame(FrameStore &store, const std::vector<TwinRecord> &records, int record, const CanFrame &sent);

} // namespace kt::bus
