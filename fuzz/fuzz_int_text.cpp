// The integer rule every number of the program goes through.
#include "core/IntText.h"
#include "fuzz/FuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(kt::fuzz::bytes(data, size));
    const std::optional<qint32> v = kt::parseInt(text);
    (void)kt::parseInt64(text);
    // The fallback stands for exactly the texts the rule refuses.
    const qint32 t = kt::textToInt(text, -7);
    if (v ? *v != t : t != -7)
        __builtin_trap();
    return 0;
}
