/*
 * Reads project XML into a pugixml document, hands its values out as QString, and builds and saves
 * documents. load() tries to parse a file in a buffer the document owns and falls back to
 * loadFromBytes(); both use the same parse options, so either route gives the same tree. The
 * reading helpers accept null nodes, so container(), child() and text() can be chained without
 * checks, a missing element ending as an empty string. Saving goes through toBytes() to
 * saveFileAtomic(), whose message is returned unchanged.
 */
#include "xml/ProjectXml.h"

#include <cstring>

#include "xml/AtomicSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>
#include <sstream>

namespace kt::xml
{

namespace
{
// parse_ws_pcdata_single keeps a blank text only when it is the sole child: the blank in <a> </a>
// survives, while indentation between elements is dropped.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_comments |
                                   pugi::parse_declaration | pugi::parse_pi | pugi::parse_doctype;
}

QByteArray utf8(const QString &s)
{
    return s.toUtf8();
}

namespace
{
QString parseError(const QString &name, const pugi::xml_parse_result &res)
{
    return QStringLiteral("The file %1 is not a valid XML file: %2 (at byte %3)")
        .arg(QDir::toNativeSeparators(name), QString::fromUtf8(res.description()))
        .arg(qint64(res.offset));
}
} // namespace

// The parser copies `bytes`, so the caller may release them afterwards.
LoadResult loadFromBytes(pugi::xml_document &doc, const QByteArray &bytes, const QString &name)
{
    LoadResult r;
    r.exists = true;
    doc.reset();
    const pugi::xml_parse_result res =
        doc.load_buffer(bytes.constData(), size_t(bytes.size()), kParseOptions, pugi::encoding_auto);
    if (!res) {
        // A failed parse can leave the nodes read before the error. `res` is a separate value and
        // stays usable after the reset.
        doc.reset();
        r.error = parseError(name, res);
        return r;
    }
    r.ok = true;
    return r;
}

LoadResult load(pugi::xml_document &doc, const QString &path, QByteArray *digest)
{
    doc.reset();
    if (digest)
        digest->clear();
    LoadResult r;
    QFileInfo fi(path);
    // exists() follows links and is false for a broken one; isSymLink() keeps that case from
    // passing as a missing file.
    if (!fi.exists() && !fi.isSymLink())
        return r; // missing: the reader's defaults
    if (!fi.isFile()) {
        // A folder, a device or a broken link in the place of a file is no
        // missing file: reading it as one would lose the user's rules.
        r.exists = true;
        r.error = QStringLiteral("Cannot read the file %1: it is not a file (a folder, a device or a broken link)")
                      .arg(QDir::toNativeSeparators(path));
        return r;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.exists = true;
        r.error = QStringLiteral("Cannot read the file %1: %2").arg(QDir::toNativeSeparators(path), f.errorString());
        return r;
    }
    const auto fromBytes = [&](const QByteArray &bytes) {
        if (digest)
            *digest = bytesDigest(bytes.constData(), bytes.size());
        return loadFromBytes(doc, bytes, path);
    };
    // The file is read straight into a buffer the document takes over, so a
    // large rule table is neither copied nor held twice while it is parsed.
    const qint64 size = f.size();
    // Some special files report size 0 yet have content, so readAll() decides what is there.
    if (size <= 0 || size > qint64(std::numeric_limits<int>::max()))
        return fromBytes(f.readAll());
    // The buffer must come from pugixml's own allocator, because the document later frees it with
    // the matching function.
    char *buffer = static_cast<char *>(pugi::get_memory_allocation_function()(size_t(size)));
    if (!buffer)
        return fromBytes(f.readAll());
    const qint64 got = f.read(buffer, size);
    if (got != size || !f.atEnd()) {
        // The file changed under us or could not be read through: take the
        // plain way, which reads whatever is there now.
        pugi::get_memory_deallocation_function()(buffer);
        f.seek(0);
        return fromBytes(f.readAll());
    }
    r.exists = true;
    // The digest is taken before the parse, which works in the buffer.
    if (digest)
        *digest = bytesDigest(buffer, qsizetype(size));
    // From this call on the document owns the buffer, even when parsing fails, so it must not be
    // freed here.
    const pugi::xml_parse_result res =
        doc.load_buffer_inplace_own(buffer, size_t(size), kParseOptions, pugi::encoding_auto);
    if (!res) {
        doc.reset();
        r.error = parseError(path, res);
        return r;
    }
    r.ok = true;
    return r;
}

pugi::xml_node container(const pugi::xml_document &doc)
{
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element)
            return n;
    return {};
}

pugi::xml_node child(pugi::xml_node parent, const char *name)
{
    if (!parent)
        return {};
    return parent.child(name);
}

// Only the first text child counts: <a>x<!--c-->y</a> gives "x".
QString text(pugi::xml_node element)
{
    if (!element)
        return {};
    return QString::fromUtf8(element.child_value());
}

// An absent attribute and name="" both give an empty string; `present` tells them apart.
QString attr(pugi::xml_node element, const char *name, bool *present)
{
    const pugi::xml_attribute a = element ? element.attribute(name) : pugi::xml_attribute();
    if (present)
        *present = bool(a);
    return a ? QString::fromUtf8(a.value()) : QString();
}

// Each short text has one possible slot, and a different text with the same slot number replaces
// it. "a" hashes to 0xE40C292C, which is slot 44 of 256. Strings handed out earlier keep their
// content, since QString shares its data by reference count.
QString ShortTexts::get(const char *raw)
{
    const size_t len = std::strlen(raw);
    if (len == 0)
        return {};
    if (len > kMaxLen)
        return QString::fromUtf8(raw, qsizetype(len));
    quint32 h = 2166136261u; // FNV-1a
    for (size_t i = 0; i < len; ++i)
        h = (h ^ quint8(raw[i])) * 16777619u;
    Slot &slot = m_slots[h % kSlots];
    // An unused slot has length size_t(-1), which no text matches, so its uninitialised bytes are
    // never compared. Raw bytes carry no terminator; 16 of them fill the slot.
    if (slot.len != len || std::memcmp(slot.raw, raw, len) != 0) {
        slot.len = len;
        std::memcpy(slot.raw, raw, len);
        slot.text = QString::fromUtf8(raw, qsizetype(len));
    }
    return slot.text;
}

QString ShortTexts::attr(pugi::xml_node element, const char *name, bool *present)
{
    const pugi::xml_attribute a = element ? element.attribute(name) : pugi::xml_attribute();
    if (present)
        *present = bool(a);
    return a ? get(a.value()) : QString();
}

// An empty value adds no text node, and text() reads such an element back as empty.
pugi::xml_node addTextChild(pugi::xml_node parent, const char *name, const QString &value)
{
    pugi::xml_node n = parent.append_child(name);
    if (!value.isEmpty())
        n.append_child(pugi::node_pcdata).set_value(value.toUtf8().constData());
    return n;
}

// An existing attribute keeps its place in the order; a new one goes last.
void setAttr(pugi::xml_node element, const char *name, const QString &value)
{
    pugi::xml_attribute a = element.attribute(name);
    if (!a)
        a = element.append_attribute(name);
    a.set_value(value.toUtf8().constData());
}

void addComment(pugi::xml_node parent, const QString &text)
{
    parent.append_child(pugi::node_comment).set_value(text.toUtf8().constData());
}

QByteArray toBytes(const pugi::xml_document &doc)
{
    // format_raw adds no line breaks or indentation. format_no_declaration only stops pugixml from
    // adding a default declaration; one held as a node is still written.
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    const std::string s = out.str();
    return QByteArray(s.data(), qsizetype(s.size()));
}

QString save(const pugi::xml_document &doc, const QString &path)
{
    return saveFileAtomic(path, toBytes(doc));
}

} // namespace kt::xml
