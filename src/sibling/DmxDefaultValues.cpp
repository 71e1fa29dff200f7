/*
 * Turns a channel table stored as XML into editor grid rows and back, and checks that each default
 * value is a number from 0 to 255. The channel count is settled first, from ParGen.xml, and fixes
 * how many rows a format object builds and loads. Loading goes from XML to DMX_Row records to grid
 * cells; saving and checking collect the records from the grid again. An error in reading
 * ParGen.xml travels inside the format object and surfaces when a table is loaded.
 */
#include "sibling/DmxDefaultValues.h"

#include "core/IntText.h"
#include "lang/ULanguage.h"
#include "params/ParGenFile.h"
#include "xml/ProjectXml.h"

#include <QDir>
#include <QFileInfo>

namespace kt
{

namespace
{
// The channel count an element DMX_Num_Channels gives.
int channelsOf(const ParGen_Element &e)
{
    if (!e.found)
        return kDmxDefaultChannels;
    const qint32 n = textToInt(e.text, -1);
    // The fallback -1 lies below 1, so text that is no number takes the same path as a bad count:
    // "24" gives 24, while "0", "70000" and "abc" all give 512.
    if (n < 1 || n > kDmxMaxChannels)
        return kDmxDefaultChannels;
    return n;
}
} // namespace

int DMX_Num_Channels(const QString &parGenPath, QString *error)
{
    pugi::xml_document doc;
    const xml::LoadResult lr = xml::load(doc, parGenPath);
    if (error)
        *error = lr.error;
    if (!lr.ok)
        return kDmxDefaultChannels;
    const pugi::xml_node e = xml::child(xml::container(doc), "DMX_Num_Channels");
    return channelsOf({bool(e), xml::text(e)});
}

QString loadDmxRows(const QString &path, int channels, std::vector<DMX_Row> &rows, QByteArray *digest)
{
    // Filled before the first return, so rows has one entry per channel on every path, and
    // loadFile can index it by channel. The clamp keeps a negative count from turning into a huge
    // size_t.
    rows.assign(size_t(std::max(channels, 0)), DMX_Row());
    pugi::xml_document doc;
    const xml::LoadResult r = xml::load(doc, path, digest);
    // Tested before ok, so that a missing file counts as an empty table and not as an error.
    if (!r.exists)
        return {};
    if (!r.ok)
        return r.error;
    const pugi::xml_node root = xml::container(doc);
    size_t i = 0;
    // The position alone decides the channel; element names are not compared. The index also
    // advances past a node that is no element, so such a node in second place leaves channel 2 at
    // its defaults and the next element fills channel 3.
    for (pugi::xml_node c = root.first_child(); c && i < rows.size(); c = c.next_sibling(), ++i) {
        if (c.type() != pugi::node_element)
            continue; // stays "0" and empty
        rows[i].value = xml::attr(c, "Default_Value");
        rows[i].mnemonic = xml::attr(c, "Mnemonic");
    }
    return {};
}

std::vector<TableProblem> dmxAllErrors(const std::vector<DMX_Row> &rows)
{
    std::vector<TableProblem> out;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Text that is no number becomes -1 and fails the same range test as "256". Index 2 is
        // reported as row 3, since grid row 0 is the header.
        const qint32 v = textToInt(rows[i].value, -1);
        if (v < 0 || v > 255)
            out.push_back({0, int(i) + 1, kDmxValueCol,
                           S(Text::ErrorRow) + QString::number(i + 1) + S(Text::DefaultValueMustBe)});
    }
    return out;
}

QString dmxFirstError(const std::vector<DMX_Row> &rows)
{
    const std::vector<TableProblem> all = dmxAllErrors(rows);
    return all.empty() ? QString() : all.front().message;
}

// Values are written as the texts they are, without a range check.
QString saveDmxRows(const QString &path, const std::vector<DMX_Row> &rows)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("DMX_Default_Values");
    for (const DMX_Row &r : rows) {
        pugi::xml_node row = root.append_child("Row");
        xml::setAttr(row, "Default_Value", r.value);
        xml::setAttr(row, "Mnemonic", r.mnemonic);
    }
    return xml::save(doc, path);
}

std::vector<ColumnDesc> dmxColumns()
{
    // In-place editing is off in this profile: every column is read-only.
    std::vector<ColumnDesc> cols(3);
    cols[0].width = 100;
    cols[0].kind = ColKind::ReadOnly;
    cols[1].width = 100;
    cols[1].kind = ColKind::ReadOnly;
    cols[1].color = 0xE0FFFF; // light cyan
    cols[2].width = 250;
    cols[2].kind = ColKind::ReadOnly;
    for (int c = 0; c < 3; ++c)
        cols[size_t(c)].title = S(1304 + c);
    return cols;
}

std::vector<DMX_Row> dmxGridRows(const RuleGrid &grid)
{
    // The header row is not counted: 513 grid rows give 512 records, and a grid without rows gives
    // none.
    std::vector<DMX_Row> out(size_t(std::max(0, grid.RowCount() - 1)));
    for (int r = 1; r < grid.RowCount(); ++r)
        out[size_t(r - 1)] = {grid.cell(kDmxValueCol, r), grid.cell(kDmxMnemonicCol, r)};
    return out;
}

namespace
{
class DmxFormat final : public TableFormat
{
public:
    DmxFormat(int channels, QString parGenError) : m_channels(channels), m_parGenError(std::move(parGenError)) {}
    QString fileName() const override { return QStringLiteral("DMX_Default_Values.xml"); }
    TablePages makePages() const override
    {
        RuleGrid grid(m_channels + 1, dmxColumns());
        for (int r = 1; r < grid.RowCount(); ++r)
            grid.setCell(kDmxValueCol, r, QStringLiteral("0"));
        return singlePage(std::move(grid));
    }
    TableResult loadFile(const QString &path, TablePages &pages, QByteArray *digest) const override
    {
        std::vector<DMX_Row> rows;
        TableResult out;
        out.error = m_parGenError;
        // Without a reliable channel count the table is not read at all, and the pages stay as
        // they are.
        if (out.failed())
            return out;
        out.error = loadDmxRows(path, m_channels, rows, digest);
        if (out.failed())
            return out;
        RuleGrid &grid = *pages.at(0);
        // Both bounds matter: the first keeps the index inside rows, the second inside a grid that
        // may have fewer rows than this format's channel count.
        for (int r = 1; r <= m_channels && r < grid.RowCount(); ++r) {
            grid.setCell(kDmxValueCol, r, rows[size_t(r - 1)].value);
            grid.setCell(kDmxMnemonicCol, r, rows[size_t(r - 1)].mnemonic);
        }
        grid.numberRows();
        return out;
    }
    TableResult check(const TablePages &pages) const override
    {
        TableResult out;
        out.problems = dmxAllErrors(dmxGridRows(*pages.at(0)));
        return out;
    }
    TableResult save(const QString &path, const TablePages &pages) const override
    {
        TableResult out;
        out.error = saveDmxRows(path, dmxGridRows(*pages.at(0)));
        return out;
    }

private:
    int m_channels;
    QString m_parGenError;
};
} // namespace

std::unique_ptr<TableFormat> dmxFormat(int channels, const QString &parGenError)
{
    return std::make_unique<DmxFormat>(channels, parGenError);
}

std::unique_ptr<TableFormat> dmxFormatBeside(const QString &path)
{
    QString parGenError;
    const int channels = DMX_Num_Channels(QFileInfo(path).dir().filePath(QStringLiteral("ParGen.xml")), &parGenError);
    return dmxFormat(channels, parGenError);
}

std::unique_ptr<TableFormat> dmxFormatOf(const ParGen_Compile_Read &parGen)
{
    // After a read error the 512 only sizes the empty pages, because the error passed along makes
    // each load fail.
    return dmxFormat(parGen.error.isEmpty() ? channelsOf(parGen.DMX_Num_Channels) : kDmxDefaultChannels,
                     parGen.error);
}

QString checkDmxFile(const QString &path)
{
    return checkTableFile(*dmxFormatBeside(path), path).firstMessage();
}

} // namespace kt
