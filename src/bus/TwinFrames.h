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
// A Send event whose frame went out on the bus (the computer standing in for
// the converter): a frame of its transmit rule, fate Sent.
void storeSentFrame(FrameStore &store, const DeviceTwin &twin, const TwinEvent &send);

} // namespace kt::bus
