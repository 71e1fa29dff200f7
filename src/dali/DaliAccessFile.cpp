#include "dali/DaliAccessFile.h"

#include "xml/AtomicSave.h"
#include "xml/ProjectXml.h"

namespace kt {

namespace {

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

QString DALI_Device_Element(int device) { return QString::fromLatin1(name(device, "")); }
QString DALI_Dimming_Element(int device) { return QString::fromLatin1(name(device, "_DIMMING_MODE")); }
QString DALI_MinMax_Element(int device) { return QString::fromLatin1(name(device, "_MIN_MAN_VALUE")); }
QString DALI_Recall_Element(int device) { return QString::fromLatin1(name(device, "_RECALL_LEVEL")); }

QString Load_DALI_Access(const QString &path, DALI_Selection &out)
{
    pugi::xml_document doc;
    const xml::LoadResult lr = xml::load(doc, path);
    if (lr.exists && !lr.ok)
        return lr.error;
    DALI_Selection sel{};
    const pugi::xml_node box = xml::container(doc);
    for (int n = 0; n < kDaliDevices; ++n)
        sel[size_t(n)] = valueOf(box, name(n, "")) == QLatin1String("1");
    out = sel;
    return {};
}

QByteArray DALI_Access_Bytes(const DALI_Selection &selected)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("DALI_Access");
    xml::addComment(doc, QStringLiteral("SW_VERSION = 1.000"));
    for (int n = 0; n < kDaliDevices; ++n)
        xml::addTextChild(root, name(n, "").constData(),
                          selected[size_t(n)] ? QStringLiteral("1") : QStringLiteral("0"));
    return xml::toBytes(doc);
}

QString Save_DALI_Access(const QString &path, const DALI_Selection &selected)
{
    return saveFileAtomic(path, DALI_Access_Bytes(selected));
}

QString Check_DALI_Access_File(const QString &path)
{
    DALI_Selection sel{};
    return Load_DALI_Access(path, sel);
}

QByteArray DALI_Maps_Csv(const DALI_Selection &selected, const QString &headerLine)
{
    QByteArray out = headerLine.toUtf8() + "\r\n";
    int a = 0;
    for (int n = 0; n < kDaliDevices; ++n) {
        if (!selected[size_t(n)])
            continue;
        QByteArray line = QByteArray::number(n + 1);
        for (int k = 0; k < 7; ++k)
            line += "; " + QByteArray::number(a + k);
        line += ", " + QByteArray::number(a + 7) + ";\r\n";
        out += line;
        a += 8;
    }
    return out;
}

DALI_Access_Compile_Read Read_DALI_Access_For_Compile(const QString &path)
{
    DALI_Access_Compile_Read r;
    pugi::xml_document doc;
    const xml::LoadResult lr = xml::load(doc, path);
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
        if (recall == QLatin1String(kDaliRecallMinMax))
            d.recall = DALI_Recall::MinMax;
        else if (recall == QLatin1String(kDaliRecallOldValue))
            d.recall = DALI_Recall::OldValue;
    }
    return r;
}

} // namespace kt
