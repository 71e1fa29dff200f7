#!/usr/bin/python3
"""python-can as the independent side of the CAN log tests.

  pycan_logs.py write log|asc|trc PATH   writes the frames below with python-can's
                                         writer, then prints what python-can's
                                         reader reads back from PATH
  pycan_logs.py read PATH                prints what CanutilsLogReader reads

One line per frame: "TIME CHANNEL ID KIND LENGTH DATA" (TIME in microseconds,
ID in hex with 'x' for 29 bits, KIND d/r/e/f, DATA in hex), the form the C++
test builds from its own reading.
"""
import sys

import can
from can.io.asc import ASCReader, ASCWriter
from can.io.canutils import CanutilsLogReader, CanutilsLogWriter
from can.io.trc import TRCReader, TRCWriter

T0 = 1700000000.0
FRAMES = [
    can.Message(timestamp=T0 + 0.000100, arbitration_id=0x123, is_extended_id=False, data=[1, 2, 3], channel=0),
    can.Message(timestamp=T0 + 0.250000, arbitration_id=0x18EBFF00, is_extended_id=True,
                data=[0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80], channel=1),
    can.Message(timestamp=T0 + 0.500001, arbitration_id=0x7FF, is_extended_id=False, is_remote_frame=True, dlc=0,
                channel=0),
    can.Message(timestamp=T0 + 0.750000, is_error_frame=True, channel=0),
    can.Message(timestamp=T0 + 1.000000, arbitration_id=0x000, is_extended_id=False, data=[], channel=0),
    can.Message(timestamp=T0 + 2.123456, arbitration_id=0x1FFFFFFF, is_extended_id=True, data=[0xFF] * 8, channel=1),
    can.Message(timestamp=T0 + 3.000000, arbitration_id=0x100, is_extended_id=True, data=[0xAB], channel=0),
]


def describe(msg, channel, time_us):
    if msg.is_error_frame:
        kind, ident, length, data = "e", "0", len(msg.data or b""), (msg.data or b"").hex().upper()
    else:
        kind = "r" if msg.is_remote_frame else ("f" if msg.is_fd else "d")
        ident = "%X%s" % (msg.arbitration_id, "x" if msg.is_extended_id else "")
        length = msg.dlc if msg.is_remote_frame else len(msg.data)
        data = "" if msg.is_remote_frame else bytes(msg.data).hex().upper()
    return " ".join(str(p) for p in (time_us, channel, ident, kind, length, data)).strip()


def main():
    if sys.argv[1] == "read":
        for msg in CanutilsLogReader(sys.argv[2]):
            print(describe(msg, msg.channel, round(msg.timestamp * 1e6)))
        return
    kind, path = sys.argv[2], sys.argv[3]
    writer = {"log": CanutilsLogWriter, "asc": ASCWriter, "trc": TRCWriter}[kind](path)
    for msg in FRAMES:
        writer.on_message_received(msg)
    writer.stop()
    if kind == "log":
        for msg in CanutilsLogReader(path):
            # The reader keeps no channel of an error frame: it was can0.
            channel = msg.channel if msg.channel is not None else "can0"
            print(describe(msg, channel, round(msg.timestamp * 1e6)))
    elif kind == "asc":
        for msg in ASCReader(path):
            # ASC counts channels from 1; python-can from 0.
            print(describe(msg, msg.channel + 1, round(msg.timestamp * 1e6)))
    else:
        first = None
        for msg in TRCReader(path):
            first = msg.timestamp if first is None else first
            print(describe(msg, msg.channel, round((msg.timestamp - first) * 1e6)))


if __name__ == "__main__":
    main()
