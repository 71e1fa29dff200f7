// CAN database text of the DBC import: read, the messages checked and planned
// as rules.
#include "table/CanImportPlan.h"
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
        // Positions and Mnemonics taken from the file's own signals and attributes.
        const kt::CanImportPlan plan =
            kt::planCanImport(r.messages, {.start = 0, .positionCount = 512, .freeRows = -1, .mnemonicMaxLength = 185});
        for (const kt::CanPlannedRule &rule : plan.rules)
            (void)kt::canSendRuleCells(rule);
    }
    return 0;
}
