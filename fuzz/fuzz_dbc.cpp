// CAN database text of the DBC import: read, then the messages checked.
#include "table/DbcFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const kt::DbcRead r = kt::readDbc(bytes);
    if (r.ok()) {
        (void)kt::checkDbcMessages(r.messages);
        for (const kt::DbcMessage &m : r.messages)
            (void)kt::canIdText(m.id);
    }
    return 0;
}
