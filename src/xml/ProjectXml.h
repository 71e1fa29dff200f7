#pragma once
// Helpers every project file format uses. Files are read with pugixml so that
// texts round-trip exactly (blanks, leading zeros, special characters) and
// written with the children and attributes in the order they are added.

#include <QString>
#include <pugixml.hpp>

#include <vector>

namespace kt::xml
{

// Outcome of loading a file. A missing file is not an error: readers use
// their defaults. A folder, a device or a broken link in its place is. A file that is not well-formed gives an error
// text that names the file and the parser's reason.
struct LoadResult {
    bool exists = false;
    bool ok = false; // parsed (implies exists)
    QString error;   // set when exists && !ok
};

// Loads `path` into `doc`, keeping whitespace-only texts, comments and the
// declaration as nodes. On any failure `doc` is left empty. `digest`, when
// given, receives the digest (fileDigest) of the bytes read, "" when there
// was no file to read: the file is read once for both.
LoadResult load(pugi::xml_document &doc, const QString &path, QByteArray *digest = nullptr);
LoadResult loadFromBytes(pugi::xml_document &doc, const QByteArray &bytes, const QString &nameForMessages);

// The container of a project file is its first top-level element, whatever
// its name. A declaration, comment, DOCTYPE or processing instruction in
// front of it is passed over, so a file a user or another tool wrote with a
// declaration reads as the same file without one; a file with no element
// has no container and every value takes its default.
pugi::xml_node container(const pugi::xml_document &doc);

// First child element called `name` (exact case), or a null node.
pugi::xml_node child(pugi::xml_node parent, const char *name);

// Text of an element (first text child, decoded); empty when none.
QString text(pugi::xml_node element);

// Attribute text; `present` tells whether the attribute exists.
QString attr(pugi::xml_node element, const char *name, bool *present = nullptr);

// Decoded attribute values of one reading. Short values (numbers, types,
// flags) repeat all over a rule table; the cache hands out one shared string
// per distinct short value instead of decoding and allocating each one.
class ShortTexts
{
public:
    QString get(const char *raw);
    // As attr(), through the cache.
    QString attr(pugi::xml_node element, const char *name, bool *present = nullptr);

private:
    static constexpr size_t kMaxLen = 16;
    static constexpr size_t kSlots = 256;
    struct Slot {
        size_t len = size_t(-1);
        char raw[kMaxLen];
        QString text;
    };
    std::vector<Slot> m_slots = std::vector<Slot>(kSlots);
};

// Adds a child element with a text value (texts are stored as given).
pugi::xml_node addTextChild(pugi::xml_node parent, const char *name, const QString &value);
void setAttr(pugi::xml_node element, const char *name, const QString &value);
void addComment(pugi::xml_node parent, const QString &text);

// Serialises without declaration and without indentation, in UTF-8.
QByteArray toBytes(const pugi::xml_document &doc);

// Writes the document atomically; returns an empty string on success or the
// error text to show.
QString save(const pugi::xml_document &doc, const QString &path);

QByteArray utf8(const QString &s);

} // namespace kt::xml
