#pragma once
// A frame of the twin as Qt SerialBus has it, and back (the CAN interface
// module; the tests of the conversion link it directly).

#include "bus/CanFrame.h"

#include <QCanBusFrame>

namespace kt::bus::live
{
// A frame of the interface as the twin takes it; the time is the caller's.
CanFrame fromBusFrame(const QCanBusFrame &frame, qint64 timeUs);
// A data or remote frame as the interface sends it.
QCanBusFrame toBusFrame(const CanFrame &frame);
} // namespace kt::bus::live
