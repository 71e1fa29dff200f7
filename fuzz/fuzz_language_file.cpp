// A language file of the LANGUAGE folder: split into lines, applied to the
// table, and the table written out again.
#include "fuzz/FuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kt::fuzz::scratch();
    Build_UiStrings();
    for (const QString &line : languageFileLines(kt::fuzz::bytes(data, size)))
        applyLanguageLine(line);
    if (UiStrings.size() != UiStrings_Count)
        __builtin_trap();
    (void)kt::formatLanguageFile(UiStrings);
    return 0;
}
