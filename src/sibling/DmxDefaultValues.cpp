#include "sibling/DmxDefaultValues.h"

#include "app/IntText.h"
#include "app/UComon.h"
#include "lang/ULanguage.h"
#include "xml/ProjectXml.h"

#include <QFileInfo>

namespace kt
{

int DMX_Num_Channels(const QString &parGenPath, QString *error)
{
    pugi::xml_document doc;
    const xml::LoadResult lr = xml::load(doc, parGenPath);
    if (error)
        *error = lr.error;
    if (!lr.ok)
        return kDmxDefaultChannels;
    const pugi::xml_node e = xml::child(xml::container(doc), "DMX_Num_Channels");
    if (!e)
        return kDmxDefaultChannels;
    const qint32 n = textToInt(xml::text(e), -1);
    if (n < 1 || n > kDmxMaxChannels)
        return kDmxDefaultChannels;
    return n;
}

QString Load_DMX_Rows(const QString &path, int channels, std::vector<DMX_Row> &rows)
{
    rows.assign(size_t(std::max(channels, 0)), DMX_Row());
    pugi::xml_document doc;
    const xml::LoadResult r = xml::load(doc, path);
    if (!r.exists)
        return {};
    if (!r.ok)
        return r.error;
    const pugi::xml_node root = xml::container(doc);
    size_t i = 0;
    for (pugi::xml_node c = root.first_child(); c && i < rows.size(); c = c.next_sibling(), ++i) {
        if (c.type() != pugi::node_element)
            continue; // stays "0" and empty
        rows[i].value = xml::attr(c, "Default_Value");
        rows[i].mnemonic = xml::attr(c, "Mnemonic");
    }
    return {};
}

QString DMX_First_Error(const std::vector<DMX_Row> &rows)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        const qint32 v = textToInt(rows[i].value, -1);
        if (v < 0 || v > 255)
            return S(1307) + QString::number(i + 1) + S(1308);
    }
    return {};
}

QString Save_DMX_Rows(const QString &path, const std::vector<DMX_Row> &rows)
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

QString Check_DMX_File(const QString &path)
{
    std::vector<DMX_Row> rows;
    QString parGenError;
    const int channels = DMX_Num_Channels(ParGen_File, &parGenError);
    if (!parGenError.isEmpty())
        return parGenError;
    const QString err = Load_DMX_Rows(path, channels, rows);
    return err.isEmpty() ? DMX_First_Error(rows) : err;
}

} // namespace kt
