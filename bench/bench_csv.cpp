// CSV reading and writing of a full rule table.
//
// A generated CSV of 512 receive rules (the 14 columns of the receive file,
// some mnemonics quoted because they hold the delimiter or quotes) is read
// with the CSV codec, beside a plain split of the same bytes on newlines and
// delimiters into the same cells (the least any reader has to do, with no
// quote handling). Writing the rows back is measured beside joining the
// cells with delimiters and line ends.
//
// Importing the same text into the receive table (columns matched, every
// cell checked against its column, the rows put into the table's page, then
// the editor's check of the whole table) is measured beside reading the text
// alone.
//
// Each figure is the median of several runs, printed with its ratio to the
// baseline measured in the same run.

#include "BenchCommon.h"
#include "can/CanFrameFiles.h"
#include "lang/ULanguage.h"
#include "table/CsvCodec.h"
#include "table/TableCsv.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>
#include <vector>

namespace
{

using bench::median;

constexpr int kRuns = 41;
constexpr int kRows = 512;

double timeMs(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

void printRow(const char *name, const char *unit, double value, double base)
{
    std::printf("%-22s %10.3f %10.3f %6.2f  (%s)\n", name, value, base, base > 0 ? value / base : 0.0, unit);
}

QStringList header()
{
    return {"Enable", "COBID", "CAN_Type", "Dim",   "TimeOut", "Byte1", "Byte2",
            "Byte3",  "Byte4", "Byte5",    "Byte6", "Byte7",   "Byte8", "Mnemonic"};
}

std::vector<QStringList> rules()
{
    std::vector<QStringList> rows;
    for (int r = 0; r < kRows; ++r) {
        QStringList cells{r % 7 == 0 ? "N" : "Y", QStringLiteral("0x%1").arg(0x100 + r, 0, 16).toUpper(),
                          r % 2 ? "2.0B (29 bits)" : "2.0A (11 bits)", "8", QString::number(r * 10)};
        for (int k = 0; k < 8; ++k)
            cells.append(k < 6 ? QString::number((r * 8 + k) % 132) : QStringLiteral("None"));
        cells.append(r % 5 == 0 ? QStringLiteral("Lamp %1, hall \"east\"").arg(r) : QStringLiteral("Lamp %1").arg(r));
        rows.push_back(cells);
    }
    return rows;
}

// Cells split on line ends and commas, nothing else: quotes are not
// understood, so a quoted cell holding a comma comes out cut.
std::vector<QStringList> plainSplit(const QByteArray &bytes)
{
    std::vector<QStringList> rows;
    const QByteArrayView all(bytes);
    for (qsizetype start = 0; start < all.size();) {
        qsizetype end = all.indexOf('\n', start);
        if (end < 0)
            end = all.size();
        QByteArrayView line = all.sliced(start, end - start);
        start = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        QStringList cells;
        qsizetype from = 0;
        for (qsizetype i = 0; i <= line.size(); ++i)
            if (i == line.size() || line.at(i) == ',') {
                cells.append(QString::fromUtf8(line.sliced(from, i - from)));
                from = i + 1;
            }
        rows.push_back(std::move(cells));
    }
    return rows;
}

QByteArray plainJoin(const QStringList &head, const std::vector<QStringList> &rows)
{
    QByteArray out = head.join(u',').toUtf8() + "\r\n";
    for (const QStringList &r : rows)
        out += r.join(u',').toUtf8() + "\r\n";
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList head = header();
    const std::vector<QStringList> rows = rules();
    const QByteArray text = kt::writeCsv(head, rows);
    std::printf("%d rows, %lld bytes\n", kRows, static_cast<long long>(text.size()));
    std::printf("%-22s %10s %10s %6s\n", "figure", "value", "baseline", "ratio");

    Build_UiStrings();
    const kt::TableKind &receive = *kt::findTableKind(QStringLiteral("receive"));
    const std::unique_ptr<kt::TableFormat> format = kt::canRecFormat();
    kt::TablePages pages = format->makePages();
    const kt::TablePages fresh = format->makePages();
    const int key = kt::Rec_COBID;

    std::vector<double> read, readBase, write, writeBase, import;
    size_t cells = 0, baseCells = 0;
    for (int run = 0; run <= kRuns; ++run) {
        kt::CsvTable t;
        std::vector<QStringList> split;
        const double r = timeMs([&] { t = kt::readCsv(text); });
        const double rb = timeMs([&] { split = plainSplit(text); });
        QByteArray written, joined;
        const double w = timeMs([&] { written = kt::writeCsv(head, rows); });
        const double wb = timeMs([&] { joined = plainJoin(head, rows); });
        kt::TableImport imported;
        kt::TableResult checked;
        const double im = timeMs([&] {
            imported = kt::readTableCsv(receive, *pages[0], *fresh[0], key, text);
            kt::writeTableCells(*pages[0], imported.cells);
            checked = format->check(pages);
        });
        if (!imported.ok() || imported.imported != kRows || !checked.problems.empty()) {
            std::printf("  the import failed: %s\n", qPrintable(imported.error + checked.firstMessage()));
            return 1;
        }
        if (!t.ok() || t.rows.size() != size_t(kRows) || written != text) {
            std::printf("  the codec did not read back what it wrote: %s\n", qPrintable(t.error));
            return 1;
        }
        cells = 0;
        for (const kt::CsvRecord &rec : t.rows)
            cells += size_t(rec.cells.size());
        baseCells = 0;
        for (const QStringList &s : split)
            baseCells += size_t(s.size());
        if (run == 0)
            continue; // warm-up
        read.push_back(r);
        readBase.push_back(rb);
        write.push_back(w);
        writeBase.push_back(wb);
        import.push_back(im);
    }
    printRow("read 512 rows", "ms", median(read), median(readBase));
    printRow("write 512 rows", "ms", median(write), median(writeBase));
    printRow("import 512 rows", "ms", median(import), median(read));
    std::printf("  import: read, columns matched, cells checked against their columns, rows put into the page,\n"
                "  the editor's check of the table; baseline: reading the same text alone\n");
    std::printf("  cells: codec %zu, plain split %zu (quoted cells holding commas are cut by the split)\n", cells,
                baseCells);
    return 0;
}
