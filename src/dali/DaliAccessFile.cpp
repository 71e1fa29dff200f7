#include "dali/DaliAccessFile.h"

#include "lang/ULanguage.h"
#include "xml/AtomicSave.h"
#include "xml/ProjectXml.h"

namespace kt
{

namespace
{

// The suffix follows the number directly: device 5 with "_RECALL_LEVEL" gives
// DALI_ID_DEVICE_5_RECALL_LEVEL.
QByteArray name(int device, const char *suffix)
{
    return QByteArray("DALI_ID_DEVICE_") + QByteArray::number(device) + suffix;
}

// Text of the container's child called `elementName`; empty when missing.
QString valueOf(pugi::xml_node box, const QByteArray &elementName)
{
    return xml::text(xml::child(box, elementName.constData()));
}

} // namespace

QString daliDeviceElement(int device)
{
    return QString::fromLatin1(name(device, ""));
}

QString loadDaliAccess(const QString &path, DALI_Selection &out, QByteArray *digest)
{
    pugi::xml_document doc;
    const xml::LoadResult lr = xml::load(doc, path, digest);
    if (lr.exists && !lr.ok)
        return lr.error;
    DALI_Selection sel{};
    const pugi::xml_node box = xml::container(doc);
    for (int n = 0; n < kDaliDevices; ++n)
        sel[size_t(n)] = valueOf(box, name(n, "")) == QLatin1String("1");
    out = sel;
    return {};
}

QByteArray daliAccessBytes(const DALI_Selection &selected)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("DALI_Access");
    // The root has to be appended before this comment. Readers take the first top-level node as
    // the container, so a comment in front would hide all devices.
    xml::addComment(doc, QStringLiteral("SW_VERSION = 1.000"));
    for (int n = 0; n < kDaliDevices; ++n)
        xml::addTextChild(root, name(n, "").constData(),
                          selected[size_t(n)] ? QStringLiteral("1") : QStringLiteral("0"));
    return xml::toBytes(doc);
}

QString saveDaliAccess(const QString &path, const DALI_Selection &selected)
{
    return saveFileAtomic(path, daliAccessBytes(selected));
}

QString checkDaliAccessFile(const QString &path)
{
    return checkTableFile(*daliAccessFormat(), path).firstMessage();
}

std::vector<ColumnDesc> daliDeviceColumns()
{
    const QStringList dimming{QString::fromLatin1(kDaliDimNormal), QString::fromLatin1(kDaliDimStartBreak)};
    const QStringList recall{QString::fromLatin1(kDaliRecallNone), QString::fromLatin1(kDaliRecallMinMax),
                             QString::fromLatin1(kDaliRecallOldValue)};
    std::vector<ColumnDesc> c(6);
    c[0] = {QString(), ColKind::ReadOnly, {}, 200};
    c[1] = {QString(), ColKind::Check, {}, 90};
    c[2] = {QString(), ColKind::ReadOnly, {}, 70};
    c[3] = {QString(), ColKind::List, dimming, 110};
    c[4] = {QString(), ColKind::Check, {}, 100};
    c[5] = {QString(), ColKind::List, recall, 250};
    // Column i takes text 758 + i, up to 763 for the recall column, so moving a column also means
    // moving its text.
    for (size_t i = 0; i < c.size(); ++i)
        c[i].title = S(758 + int(i));
    return c;
}

void daliResetDeviceGrid(RuleGrid &grid)
{
    // Row 0 holds the titles and row r is device r - 1, so with 64 devices the names run from text
    // 610 in row 1 to text 673 in row 64.
    for (int r = 1; r < grid.RowCount(); ++r) {
        grid.setCell(DALI_ColName, r, S(610 + r - 1));
        grid.setCell(DALI_ColEnable, r, QStringLiteral("N"));
        grid.setCell(DALI_ColAddress, r, QString::number(r - 1));
        grid.setCell(DALI_ColDimming, r, QString::fromLatin1(kDaliDimNormal));
        grid.setCell(DALI_ColMinMax, r, QStringLiteral("N"));
        grid.setCell(DALI_ColRecall, r, QString::fromLatin1(kDaliRecallNone));
    }
    grid.notifyRows(1, grid.RowCount() - 1);
}

DALI_Selection daliGridSelection(const RuleGrid &grid)
{
    DALI_Selection sel{};
    // The second condition covers a grid with fewer rows than devices; flags without a row stay
    // false.
    for (int n = 0; n < kDaliDevices && n + 1 < grid.RowCount(); ++n)
        sel[size_t(n)] = grid.cell(DALI_ColEnable, n + 1).trimmed().toUpper() == QLatin1String("Y");
    return sel;
}

namespace
{
class DaliAccessFormat final : public TableFormat
{
public:
    QString fileName() const override { return QStringLiteral("DALI_Access.xml"); }
    TablePages makePages() const override
    {
        RuleGrid grid(kDaliDevices + 1, daliDeviceColumns());
        daliResetDeviceGrid(grid);
        return singlePage(std::move(grid));
    }
    TableResult loadFile(const QString &path, TablePages &pages, QByteArray *digest) const override
    {
        DALI_Selection sel{};
        TableResult out;
        out.error = loadDaliAccess(path, sel, digest);
        if (!out.failed())
            show(sel, pages);
        return out;
    }
    // The load of a file the compile read.
    TableResult loadRead(const DALI_Access_Compile_Read &read, TablePages &pages) const
    {
        TableResult out;
        out.error = read.error;
        if (!out.failed()) {
            DALI_Selection sel{};
            for (int n = 0; n < kDaliDevices; ++n)
                sel[size_t(n)] = read.devices[size_t(n)].used;
            show(sel, pages);
        }
        return out;
    }
    TableResult check(const TablePages &) const override { return {}; }
    TableResult save(const QString &path, const TablePages &pages) const override
    {
        TableResult out;
        out.error = saveDaliAccess(path, daliGridSelection(*pages.at(0)));
        return out;
    }

private:
    static void show(const DALI_Selection &sel, TablePages &pages)
    {
        RuleGrid &grid = *pages.at(0);
        for (int n = 0; n < kDaliDevices; ++n)
            grid.setCell(DALI_ColEnable, n + 1, sel[size_t(n)] ? QStringLiteral("Y") : QStringLiteral("N"));
        grid.notifyRows(1, kDaliDevices);
    }
};
} // namespace

std::unique_ptr<TableFormat> daliAccessFormat()
{
    return std::make_unique<DaliAccessFormat>();
}

TableResult checkDaliAccessRead(const DALI_Access_Compile_Read &read)
{
    const DaliAccessFormat format;
    TablePages pages = format.makePages();
    const TableResult loaded = format.loadRead(read, pages);
    return checkLoadedTable(format, loaded, pages);
}

QByteArray daliMapsCsv(const DALI_Selection &selected, const QString &headerLine)
{
    QByteArray out = headerLine.toUtf8() + "\r\n";
    // Counts byte positions over the selected devices only. With devices 0 and 2 selected the
    // lines are "1; 0; 1; 2; 3; 4; 5; 6, 7;" and "3; 8; 9; 10; 11; 12; 13; 14, 15;".
    int a = 0;
    for (int n = 0; n < kDaliDevices; ++n) {
        if (!selected[size_t(n)])
            continue;
        QByteArray line = QByteArray::number(n + 1);
        for (int k = 0; k < 7; ++k)
            line += "; " + QByteArray::number(a + k);
        // The eighth position is added outside the loop because a comma, not a semicolon, stands
        // before it.
        line += ", " + QByteArray::number(a + 7) + ";\r\n";
        out += line;
        a += 8;
    }
    return out;
}

DALI_Access_Compile_Read readDaliAccessForCompile(const QString &path)
{
    DALI_Access_Compile_Read r;
    pugi::xml_document doc;
    const xml::LoadResult lr = xml::load(doc, path);
    // Set before the early returns, so the caller can tell a missing file (exists false, no error)
    // from an unreadable one (exists true, error set).
    r.exists = lr.exists;
    if (!lr.exists)
        return r;
    if (!lr.ok) {
        r.error = lr.error;
        return r;
    }
    const pugi::xml_node box = xml::container(doc);
    for (int n = 0; n < kDaliDevices; ++n) {
        DALI_Device_Read &d = r.devices[size_t(n)];
        d.used = valueOf(box, name(n, "")) == QLatin1String("1");
        d.startBreak = valueOf(box, name(n, "_DIMMING_MODE")) == QLatin1String(kDaliDimStartBreak);
        d.minMaxValue = valueOf(box, name(n, "_MIN_MAN_VALUE")) == QLatin1String("1");
        const QString recall = valueOf(box, name(n, "_RECALL_LEVEL"));
        // With neither text matching, the recall keeps its default None.
        if (recall == QLatin1String(kDaliRecallMinMax))
            d.recall = DALI_Recall::MinMax;
        else if (recall == QLatin1String(kDaliRecallOldValue))
            d.recall = DALI_Recall::OldValue;
    }
    return r;
}

} // namespace kt
