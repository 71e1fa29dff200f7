// CSV text of the table import: read, and what was read written back; then
// imported into a receive page, replacing its rules and appended to them
// (a page with a few rules and a gap, so Append has rows to fill).
#include "can/CanFrameFiles.h"
#include "table/CsvCodec.h"
#include "table/TableCsv.h"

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

    static const kt::TableKind *kind = kt::findTableKind(QStringLiteral("receive"));
    static const std::unique_ptr<kt::TableFormat> format = kt::canRecFormat();
    const kt::TablePages pages = format->makePages();
    const kt::TablePages fresh = format->makePages();
    kt::RuleGrid &page = *pages.at(0);
    for (int r : {1, 2, 4})
        page.setCell(kt::Rec_COBID, r, QStringLiteral("0x%1").arg(r));
    for (const kt::CsvImportMode mode : {kt::CsvImportMode::Replace, kt::CsvImportMode::Append}) {
        const kt::TableImport import = kt::readTableCsv(*kind, page, *fresh.at(0), kt::Rec_COBID, bytes, mode);
        if (import.ok() && import.cells.size() != size_t(page.RowCount() - 1))
            __builtin_trap();
        if (import.ok())
            (void)kt::tableImportSummary(*kind, import);
    }
    return 0;
}
