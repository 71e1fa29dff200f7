#pragma once
// The rules the device twin follows, written once. Each entry is the text
// shown to the user (the Bus window's help, `kt40318-cli replay --help`);
// the code in DeviceTwin.cpp names the rule it carries out by its number.

#include <QString>

#include <array>

namespace kt::bus
{

inline constexpr std::array<const char *, 8> kTwinRules = {
    // 1: what the array and the clock start from.
    "Start. Every position of the 512-byte data array holds 0. Time 0 of the replay is the first data "
    "frame's time.",
    // 2: which frames count, and how a clock that jumps back is taken.
    "Input. Data frames are taken in file order. Remote, error and CAN FD frames are counted by kind and "
    "not applied. A channel may be chosen in a multi-channel log. A time that goes backwards is taken as "
    "the previous time and counted.",
    // 3: the converter's own frames seen on the bus.
    "Own frames. A data frame whose identifier and format equal a transmit record's is the converter's "
    "own frame: it is observed (rule 8), not applied to receive records.",
    // 4: which receive record takes a frame.
    "Match. Otherwise the first receive record (table order) whose identifier (bits 0-28) and format "
    "(bit 31 = 29-bit) equal the frame's applies. Later receive records with the same identifier and "
    "format are shadowed: reported, never applied. A frame no record matches is unmatched, counted per "
    "identifier and format.",
    // 5: what a matched frame writes into the array.
    "Store. For k = 1 .. min(frame length, record length): if position k is not 0xFFFF and is below "
    "512, the array takes data byte k there. A position of 512 or above is reported, not stored. A frame "
    "whose length differs from the record's is counted as a length mismatch for that rule (bytes it "
    "lacks are not stored).",
    // 6: when a receive record reports missing data.
    "Time-out. A receive record with time-out T > 0 ms: after each frame it applied at time t, if no "
    "next frame of that record comes by t + T, one time-out at t + T, with the gap until its next frame "
    "(or the log's end). Only time-outs up to the log's last frame time are reported; none before the "
    "record's first frame.",
    // 7: what the converter sends, and in which order at one instant.
    "Sending. After a received frame is applied, every transmit record with OnChange whose used "
    "positions (k <= its length, not 0xFFFF, below 512) changed value in that frame sends one frame at "
    "that frame's time. A record with OnTimer and time P > 0 ms sends at time 0 + P, + 2P, ... up to the "
    "log's last frame time; P = 0 sends nothing by timer (reported). At one instant: the received frame "
    "first, its change sends, then time-outs, then timer sends in table order. A sent frame has the "
    "record's identifier, format and length; byte k is the array value at position k, or 0 where the "
    "position is unused. OnCMD records are sent on command: not in a log.",
    // 8: the converter's observed frames against the twin's prediction.
    "Predicted against observed. For each transmit record: frames predicted (by cause), frames observed "
    "in the log, observed frames whose data differ from what the twin would send at that instant (time, "
    "observed and predicted bytes), and for OnTimer records the median observed interval against P.",
};

// The rules as one text, numbered, one paragraph each.
inline QString twinRulesText()
{
    QString text;
    for (size_t i = 0; i < kTwinRules.size(); ++i) {
        if (i)
            text += QStringLiteral("\n\n");
        text += QString::number(i + 1) + QStringLiteral(". ") + QString::fromUtf8(kTwinRules[i]);
    }
    return text;
}

} // namespace kt::bus
