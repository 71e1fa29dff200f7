// The settings file Marqueline.xml, and the language it names.
#include "fuzz/FuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kt::fuzz::scratch();
    kt::fuzz::writeInput(kt::settingsFile(), data, size);
    kt::readSettings();
    Select_Language();
    // Whatever the file held, the language loaded is one of the folder.
    if (Language_Name.contains(u'/') || Language_Name.contains(QStringLiteral("..")))
        __builtin_trap();
    return 0;
}
