// The EDE file of the BACnet import.
#include "fuzz/FuzzCommon.h"
#include "sibling/EdeFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kt::fuzz::scratch();
    (void)kt::loadEdeBytes(kt::fuzz::bytes(data, size));
    return 0;
}
