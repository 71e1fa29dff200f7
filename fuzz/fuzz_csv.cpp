// CSV text of the table import: read, and what was read written back.
#include "table/CsvCodec.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const kt::CsvTable t = kt::readCsv(bytes);
    if (t.ok()) {
        std::vector<QStringList> rows;
        for (const kt::CsvRecord &r : t.rows)
            rows.push_back(r.cells);
        (void)kt::writeCsv(t.header, rows, ';');
    }
    return 0;
}
