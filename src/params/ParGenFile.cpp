/*
 * Reads, checks and writes the communication parameters in two forms: the editor's record, which
 * keeps octets and port as typed, and the integers the image compile takes. Both readers look
 * elements up through the same small helpers, and readParGenForCompile fills both forms from one
 * parsed document. Range checks work on the record alone, so the compile values arrive converted
 * but unchecked. Saving builds the bytes first and hands them to the atomic writer.
 */
#include "params/ParGenFile.h"

#include "core/IntText.h"
#include "lang/ULanguage.h"
#include "xml/AtomicSave.h"
#include "xml/ProjectXml.h"

namespace kt {

namespace {

struct BaudEntry {
    const char *label;
    quint32 rate;
};
// The position in this list is what the project file stores, so reordering or inserting entries
// would change the rate of existing projects. Index 6, for example, is 250000 bit/s.
constexpr BaudEntry kBaud[kCanBaudCount] = {
    {"10K", 10000},   {"20K", 20000},   {"50K", 50000},   {"62.5K", 62500},  {"100K", 100000},
    {"125K", 125000}, {"250K", 250000}, {"500K", 500000}, {"800K", 800000}, {"1000K", 1000000},
};

const char *const kIP[4] = {"MTCPs_IP1", "MTCPs_IP2", "MTCPs_IP3", "MTCPs_IP4"};
const char *const kSUB[4] = {"MTCPs_SUB1", "MTCPs_SUB2", "MTCPs_SUB3", "MTCPs_SUB4"};
const char *const kGAT[4] = {"MTCPs_GAT1", "MTCPs_GAT2", "MTCPs_GAT3", "MTCPs_GAT4"};
constexpr const char *kEN_GAT = "MTCPs_EN_GAT";
constexpr const char *kBAUD = "CAN_BAUDRATE";
constexpr const char *kPORT = "DALI_CONSOLE_PORT";
constexpr const char *kNOSCAN = "DALI_DISABLE_SCAN";
constexpr const char *kDALI2 = "DALI_ENABLE_DALI_2";

// Text of a field element, or `fallback` when the element is missing.
QString fieldText(pugi::xml_node box, const char *name, const QString &fallback)
{
    // The fallback stands in for a missing element only; one that is there but empty keeps its own
    // text, which validation can then refuse.
    const pugi::xml_node e = xml::child(box, name);
    return e ? xml::text(e) : fallback;
}

// A flag is set only by the exact text "1".
bool flag(pugi::xml_node box, const char *name)
{
    return xml::text(xml::child(box, name)) == QLatin1String("1");
}

// Integer of an element; missing, empty or unconvertible text gives `fallback`.
qint32 number(pugi::xml_node box, const char *name, qint32 fallback)
{
    const pugi::xml_node e = xml::child(box, name);
    return e ? textToInt(xml::text(e), fallback) : fallback;
}

// Declared ahead because loadParGen calls it before its definition, which stands in a second block
// of the same unnamed namespace.
ParGen_Record recordOf(pugi::xml_node box);

bool inByte(const QString &text)
{
    // The fallback -1 lies outside the range, so text that is no integer fails the same test as a
    // number that is too large.
    const qint32 v = textToInt(text, -1);
    return v >= 0 && v <= 255;
}

} // namespace

QString canBaudLabel(int index)
{
    if (index < 0 || index >= kCanBaudCount)
        return {};
    return QString::fromLatin1(kBaud[index].label);
}

quint32 canBaudRate(qint32 index)
{
    if (index < 0 || index >= kCanBaudCount)
        return 1000000;
    return kBaud[index].rate;
}

QString loadParGen(const QString &path, ParGen_Record &out)
{
    pugi::xml_document doc;
    const xml::LoadResult lr = xml::load(doc, path);
    // A missing file gets past this test: the document stays empty, and recordOf then gives each
    // field its default. `out` is assigned only after the test, so a failed load leaves the
    // caller's record alone.
    if (lr.exists && !lr.ok)
        return lr.error;
    out = recordOf(xml::container(doc)); // null when missing
    return {};
}

namespace {
ParGen_Record recordOf(pugi::xml_node box)
{
    // The text defaults come from the record's own initialisers, so the dialog and a file with
    // missing elements start from the same values.
    const ParGen_Record defaults;
    ParGen_Record rec;
    for (int i = 0; i < 4; ++i) {
        rec.MTCPs_IP[size_t(i)] = fieldText(box, kIP[i], defaults.MTCPs_IP[size_t(i)]);
        rec.MTCPs_SUB[size_t(i)] = fieldText(box, kSUB[i], defaults.MTCPs_SUB[size_t(i)]);
        rec.MTCPs_GAT[size_t(i)] = fieldText(box, kGAT[i], defaults.MTCPs_GAT[size_t(i)]);
    }
    rec.MTCPs_EN_GAT = flag(box, kEN_GAT);
    // The index is not clamped: 12 stays 12 here, while canBaudRate turns it into 1000000 for the
    // compile.
    rec.CAN_BAUDRATE = number(box, kBAUD, kCanBaudDefaultIndex);
    rec.DALI_CONSOLE_PORT = fieldText(box, kPORT, defaults.DALI_CONSOLE_PORT);
    rec.DALI_DISABLE_SCAN = flag(box, kNOSCAN);
    rec.DALI_ENABLE_DALI_2 = flag(box, kDALI2);
    return rec;
}
} // namespace

QByteArray parGenBytes(const ParGen_Record &rec)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Par_Gen");
    // The comment has to come after the root element, since the readers take the first top-level
    // node as the container.
    xml::addComment(doc, QStringLiteral("SW_VERSION = 1.000"));
    const QString one = QStringLiteral("1"), zero = QStringLiteral("0");
    for (int i = 0; i < 4; ++i)
        xml::addTextChild(root, kIP[i], rec.MTCPs_IP[size_t(i)]);
    for (int i = 0; i < 4; ++i)
        xml::addTextChild(root, kSUB[i], rec.MTCPs_SUB[size_t(i)]);
    xml::addTextChild(root, kEN_GAT, rec.MTCPs_EN_GAT ? one : zero);
    // The gateway is written even when its flag is off, so the typed octets survive saving and
    // loading.
    for (int i = 0; i < 4; ++i)
        xml::addTextChild(root, kGAT[i], rec.MTCPs_GAT[size_t(i)]);
    xml::addTextChild(root, kBAUD, QString::number(rec.CAN_BAUDRATE));
    xml::addTextChild(root, kPORT, rec.DALI_CONSOLE_PORT);
    xml::addTextChild(root, kNOSCAN, rec.DALI_DISABLE_SCAN ? one : zero);
    xml::addTextChild(root, kDALI2, rec.DALI_ENABLE_DALI_2 ? one : zero);
    return xml::toBytes(doc);
}

QString saveParGen(const QString &path, const ParGen_Record &rec)
{
    return saveFileAtomic(path, parGenBytes(rec));
}

// Each octet has its own message slot, counted up from the first of its group: a third IP octet of
// "300" gives 469 + 2 = 471. Zero can mean "valid" because the slots returned here start at 466.
int parGenFirstErrorSlot(const ParGen_Record &rec)
{
    for (int i = 0; i < 4; ++i)
        if (!inByte(rec.MTCPs_IP[size_t(i)]))
            return 469 + i;
    for (int i = 0; i < 4; ++i)
        if (!inByte(rec.MTCPs_SUB[size_t(i)]))
            return 473 + i;
    // Gateway octets count only when the gateway is enabled; otherwise they may hold any text
    // without blocking OK.
    if (rec.MTCPs_EN_GAT) {
        for (int i = 0; i < 4; ++i)
            if (!inByte(rec.MTCPs_GAT[size_t(i)]))
                return 477 + i;
    }
    const qint32 port = textToInt(rec.DALI_CONSOLE_PORT, -1);
    // Port 10000 is refused although it lies within the range; the default 10001 passes.
    if (port < 0 || port > 65535 || port == 10000)
        return 466;
    return 0;
}

QString parGenFirstError(const ParGen_Record &rec)
{
    const int slot = parGenFirstErrorSlot(rec);
    return slot ? S(slot) : QString();
}

// A missing file passes, because the default record it yields meets all the checks.
QString checkParGenFile(const QString &path)
{
    ParGen_Record rec;
    const QString err = loadParGen(path, rec);
    if (!err.isEmpty())
        return err;
    return parGenFirstError(rec);
}

ParGen_Compile_Read readParGenForCompile(const QString &path)
{
    ParGen_Compile_Read r;
    pugi::xml_document doc;
    const xml::LoadResult lr = xml::load(doc, path);
    r.exists = lr.exists;
    if (!lr.exists)
        return r;
    // On this path `values` and `record` still hold their defaults, so a caller has to look at
    // `error` before using either.
    if (!lr.ok) {
        r.error = lr.error;
        return r;
    }
    const pugi::xml_node box = xml::container(doc);
    ParGen_Compile_Values &v = r.values;
    constexpr qint32 ipFallback[4] = {192, 168, 0, 10};
    constexpr qint32 subFallback[4] = {255, 255, 255, 0};
    constexpr qint32 gatFallback[4] = {192, 168, 0, 1};
    for (int i = 0; i < 4; ++i) {
        // Each octet falls back on its own: if only the second IP element is unreadable, it
        // becomes 168 and the other three keep the file's numbers.
        v.IP[size_t(i)] = number(box, kIP[i], ipFallback[i]);
        v.Subnet[size_t(i)] = number(box, kSUB[i], subFallback[i]);
        v.Gateway[size_t(i)] = number(box, kGAT[i], gatFallback[i]);
    }
    // This has to follow the loop, which has just stored the file's gateway octets and would
    // otherwise overwrite the forced value.
    if (!flag(box, kEN_GAT))
        v.Gateway = {255, 255, 255, 255};
    v.CAN_Baud_Rate = canBaudRate(number(box, kBAUD, kCanBaudDefaultIndex));
    v.DALI_Console_Port = number(box, kPORT, 10001);
    v.DALI_Disable_Scan = flag(box, kNOSCAN);
    v.DALI_Enable_DALI_2 = flag(box, kDALI2);
    // Taken from the same document as the values, so a report on the record describes exactly what
    // the compile used, even if the file changes on disk meanwhile.
    r.record = recordOf(box);
    // Both pairs deduce to a name pointer and an element pointer, the single type the braced list
    // needs; through the pointer the loop fills the fields of `r` itself. `found` keeps a missing
    // element apart from an empty one.
    for (auto [name, element] : {std::pair{"BACnet_Type", &r.BACnet_Type}, std::pair{"DMX_Num_Channels", &r.DMX_Num_Channels}}) {
        const pugi::xml_node e = xml::child(box, name);
        element->found = bool(e);
        element->text = xml::text(e);
    }
    return r;
}

} // namespace kt
