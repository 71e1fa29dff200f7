#pragma once
// The MIB module of the SNMP converter: the enabled rows of SNMP_Trap.xml
// become named objects (read rows read-only objects and notifications, write
// rows read-write objects), written as a SMIv2 text file with CR LF line ends
// in the 8-bit code page of the platform.
//
// This part needs no window and keeps no state: the objects are handed from
// Collect_MIB_Objects to MIB_Text / Write_MIB_Text. The export with its file
// dialog and question lives in USNMP_MIB_Export (window layer), the command
// line calls these functions directly.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <QList>

namespace pugi
{
class xml_document;
}

// Only the first rows of each table are looked at, as the editor shows no
// more.
inline constexpr int kMibRowsPerTable = 256;

// One object of the module: an enabled row's description (also the object's
// name when not empty; empty texts allowed) and its syntax, INTEGER or OCTET
// STRING.
struct MibObject {
    QString description;
    bool isInteger = false;
    bool operator==(const MibObject &) const = default;
};

// The objects of the module in row order: read rows become read-only objects
// and notifications, write rows read-write objects.
struct MibObjects {
    QList<MibObject> read;
    QList<MibObject> write;
};

// Fills `objects` from the SNMP table `trapFile`: without the file the
// 64 + 64 objects of a new table ("lampADV" 0..63 and "lamp" 0..63, all
// INTEGER). Only the first kMibRowsPerTable rows of each table are looked at;
// the disabled ones among them count towards that limit although they give
// no object. A description that cannot stand in the MIB text (mibTextErrorIn)
// refuses the whole table. Returns "" or the error text of a file that cannot
// be read or used; on error `objects` is left empty.
QString Collect_MIB_Objects(const QString &trapFile, MibObjects &objects);

// The complete text of the MIB module for `objects`.
QByteArray MIB_Text(const MibObjects &objects);

// Writes MIB_Text(objects) to `fileName` atomically, replacing an existing
// file. Returns "" or the error text (the old file stays as it was).
QString Write_MIB_Text(const QString &fileName, const MibObjects &objects);

namespace kt
{
// The first enabled row (of the rows Collect_MIB_Objects looks at) whose
// description cannot stand in the MIB text: a quote, a line break, tab or
// other control character, or a character Windows-1252 cannot hold. Returns
// the message naming the file and the row, or "" (also when the file cannot
// be read: that is reported by its loader). `doc` is the file at `path`,
// parsed.
QString mibTextErrorIn(const pugi::xml_document &doc, const QString &path);

// A file name chosen without an extension gets ".mib"; any other is kept.
QString mibFileName(const QString &chosen);
} // namespace kt
