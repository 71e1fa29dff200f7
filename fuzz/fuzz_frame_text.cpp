// A frame typed in candump's ID#DATA notation (the send command, the live
// panel): whatever is typed is refused with a reason or read to a frame that
// prints back to the same frame.
#include "bus/live/FrameText.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace kt::bus;
    using namespace kt::bus::live;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    CanFrame frame;
    const FrameTextError error = parseFrameText(text, frame);
    if (error != FrameTextError::None) {
        if (frameTextErrorText(error).isEmpty())
            __builtin_trap(); // a refusal always says why
        return 0;
    }
    CanFrame again;
    if (parseFrameText(frameText(frame), again) != FrameTextError::None || again.id != frame.id ||
        again.extended != frame.extended || again.kind != frame.kind || again.length != frame.length ||
        again.data != frame.data)
        __builtin_trap(); // what was read prints back to itself
    return 0;
}
