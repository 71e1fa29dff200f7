#include "sibling/USNMP_MIB.h"

#include "core/ProductProfile.h"
#include "xml/AtomicSave.h"
#include "xml/ProjectXml.h"

#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>

namespace
{

// Characters 0x80..0x9F of Windows-1252; the rest of the code page matches
// Latin-1. Used where the platform has no 8-bit code page of its own.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The text in the platform's 8-bit code page; characters it cannot hold
// become "?".
QByteArray encodeAnsi(const QString &text)
{
#ifdef Q_OS_WIN
    QStringEncoder enc(QStringConverter::System);
    return enc.encode(text);
#else
    QByteArray out;
    // One byte comes out for each UTF-16 unit, so this size is exact. A surrogate pair therefore
    // yields two question marks.
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        // These ranges have the same number in Unicode and in the code page and are copied
        // directly.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        char b = '?';
        // The index in the table is the offset from 0x80: the euro sign 0x20AC is at index 0 and
        // gives 0x80, and 0x2122 is at index 25 and gives 0x99.
        for (int i = 0; i < 32; ++i)
            if (kCp1252High[i] == u)
                b = char(0x80 + i);
        out.append(b);
    }
    return out;
#endif
}

// Each name serves both as the element to look up and as the section name in error messages.
constexpr const char *kReadBox = "SNMP_Trap_Read";
constexpr const char *kWriteBox = "SNMP_Trap_Write";

// What keeps a description out of the MIB text ("" when nothing): the
// description stands inside quotes on one line, in Windows-1252.
QString descriptionProblem(const QString &desc)
{
    for (const QChar ch : desc) {
        const char16_t u = ch.unicode();
        // A quote would end the DESCRIPTION string early and leave the rest of the text as stray
        // syntax.
        if (u == u'"')
            return QStringLiteral("a quote (\")");
        if (u < 0x20 || (u >= 0x7F && u < 0xA0))
            return QStringLiteral("a line break, tab or control character");
        // The result "?" can be read as a failure because a real question mark is below 0x80 and
        // never gets here. The code is shown as at least four hex digits, so 0x3A9 appears as
        // 03a9.
        if (u >= 0x80 && encodeAnsi(QString(ch)) == "?")
            return QStringLiteral("the character \"%1\" (U+%2), which Windows-1252 cannot hold")
                .arg(QString(ch))
                .arg(int(u), 4, 16, QLatin1Char('0'));
    }
    return {};
}

// Takes the enabled rows among the first 256 of a table (disabled rows count
// towards the 256, as in the editor's grid). `objects` null: only checks.
// Returns "" or the message naming the file and the row.
QString collectTable(const QString &path, pugi::xml_node box, const char *section, QList<MibObject> *objects)
{
    int rows = 0;
    // A missing section arrives as a null node, which has no children, so the table counts as
    // empty and not as an error.
    for (pugi::xml_node row = box.child("row"); row && rows < kMibRowsPerTable; row = row.next_sibling("row")) {
        ++rows;
        bool present = false;
        const QString enable = kt::xml::attr(row, "Enable", &present);
        // A row counts only with Enable set to Y in either case. Skipped rows are not checked, so
        // a bad description in a disabled row blocks nothing.
        if (!present || enable.toUpper() != QLatin1String("Y"))
            continue;
        const QString desc = kt::xml::attr(row, "Description");
        // Stops at the first bad row. Objects appended before it stay in the list, and the caller
        // has to clear them.
        if (const QString why = descriptionProblem(desc); !why.isEmpty())
            return QStringLiteral("The file %1 cannot be written as a MIB: the description in row %2 of %3 holds %4. "
                                  "Nothing was written.")
                .arg(QDir::toNativeSeparators(path))
                .arg(rows)
                .arg(QLatin1String(section), why);
        // Enabled rows are appended without gaps: if rows 1 and 3 are enabled, they become objects
        // 1 and 2. A Type other than INT, or none, makes an octet string.
        if (objects)
            objects->append({desc, kt::xml::attr(row, "Type").toUpper() == QLatin1String("INT")});
    }
    return {};
}

// One object line: name, syntax and access, the description in quotes and
// the object's place under its parent.
QString objectLine(const QString &name, const char *kind, bool isInt, const char *access, const QString &desc,
                   const char *parent, int k)
{
    // Built by concatenation: descriptions may hold any character, "%" too.
    return name + u' ' + QLatin1String(kind) + QStringLiteral(" SYNTAX ") +
           (isInt ? QStringLiteral("INTEGER") : QStringLiteral("OCTET STRING")) + QStringLiteral(" MAX-ACCESS ") +
           QLatin1String(access) + QStringLiteral(" STATUS current DESCRIPTION \"") + desc +
           QStringLiteral("\" ::= { ") + QLatin1String(parent) + u' ' + QString::number(k) + QStringLiteral(" }");
}

// The number appears in the name, the description and the place under the parent: prefix
// "bufferin" with 3 gives bufferinblk3 at { bufferin 3 }.
QString blockLine(const char *prefix, const char *access, int n)
{
    return QStringLiteral("%1blk%2 OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS %3 STATUS current DESCRIPTION "
                          "\"data block n.%2\" ::= { %1 %2 }")
        .arg(QLatin1String(prefix))
        .arg(n)
        .arg(QLatin1String(access));
}

} // namespace

// The result is all or nothing: after an error both lists are empty, even if the read table was
// good and only the write table failed.
QString Collect_MIB_Objects(const QString &trapFile, MibObjects &objects)
{
    objects = {};
    pugi::xml_document doc;
    const kt::xml::LoadResult lr = kt::xml::load(doc, trapFile);
    // Without a trap file 64 integer objects are made for each direction. Their names count from 0
    // but their places from 1, so lampADV0 becomes { bufferinval 1 }.
    if (!lr.exists) {
        for (int i = 0; i < 64; ++i) {
            objects.read.append({QStringLiteral("lampADV") + QString::number(i), true});
            objects.write.append({QStringLiteral("lamp") + QString::number(i), true});
        }
        return {};
    }
    if (!lr.ok)
        return lr.error;
    const pugi::xml_node box = kt::xml::container(doc);
    QString err = collectTable(trapFile, kt::xml::child(box, kReadBox), kReadBox, &objects.read);
    if (err.isEmpty())
        err = collectTable(trapFile, kt::xml::child(box, kWriteBox), kWriteBox, &objects.write);
    if (!err.isEmpty())
        objects = {};
    return err;
}

QByteArray MIB_Text(const MibObjects &objects)
{
    const kt::ProductProfile &p = kt::profile();
    QStringList lines{
        QStringLiteral("GATEWAY DEFINITIONS ::= BEGIN"),
        QStringLiteral("IMPORTS"),
        QStringLiteral("       MODULE-IDENTITY,OBJECT-TYPE"),
        QStringLiteral("         FROM SNMPv2-SMI"),
        QStringLiteral("         DisplayString, TimeStamp"),
        QStringLiteral("         FROM SNMPv2-TC"),
        QStringLiteral("         enterprises"),
        QStringLiteral("         FROM RFC1155-SMI;"),
        QString(),
        QStringLiteral("identity MODULE-IDENTITY"),
        QStringLiteral("    LAST-UPDATED \"201701310000Z\""),
        QStringLiteral("    ORGANIZATION \"") + p.mibOrganization + u'"',
        QStringLiteral("    CONTACT-INFO"),
    };
    // The contact lines form one quoted text over several lines.
    const QStringList contact = p.mibContactInfo.isEmpty() ? QStringList{QString()} : p.mibContactInfo;
    // The first line opens the quote and the last closes it. A single line does both, and an empty
    // contact list was replaced by one empty string so that the quotes still appear.
    for (qsizetype i = 0; i < contact.size(); ++i) {
        QString line = (i == 0 ? QStringLiteral("\t \"") : QStringLiteral("    ")) + contact.at(i);
        if (i == contact.size() - 1)
            line += u'"';
        lines << line;
    }
    lines << QStringLiteral("    DESCRIPTION") << QStringLiteral("\t\"MIB objects for agent module \"")
          << QStringLiteral("    REVISION     \"201701310000Z\"") << QStringLiteral("    DESCRIPTION")
          << QStringLiteral("\t\"Corrected notification \"") << QStringLiteral("    REVISION     \"200202060000Z\"")
          << QStringLiteral("    DESCRIPTION") << QStringLiteral("\t\"First draft\"")
          << QStringLiteral("    ::= { zantor 2 }")
          << QStringLiteral("zantor          OBJECT IDENTIFIER ::= { enterprises ") + p.mibEnterpriseNumber +
                 QStringLiteral(" }")
          << QStringLiteral("gateway OBJECT IDENTIFIER::= { zantor 1 }")
          << QStringLiteral("application OBJECT IDENTIFIER::= { gateway 1 }")
          << QStringLiteral("data OBJECT IDENTIFIER::= { application 1 }")
          << QStringLiteral("hellostring OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only  STATUS current  "
                            "DESCRIPTION \"\" ::= { data 1}")
          << QStringLiteral("countin  OBJECT-TYPE SYNTAX INTEGER       MAX-ACCESS read-only  STATUS current  "
                            "DESCRIPTION \"\" ::= { data 2}")
          << QStringLiteral("countout  OBJECT-TYPE SYNTAX INTEGER       MAX-ACCESS read-write STATUS current  "
                            "DESCRIPTION \"\" ::= { data 3}")
          << QStringLiteral("bufferin OBJECT IDENTIFIER::= { data 4 }");
    // The blocks take places 1 to 8 and the value branch takes 9, so a ninth block would collide
    // with it.
    for (int n = 1; n <= 8; ++n)
        lines << blockLine("bufferin", "read-only", n);
    lines << QStringLiteral(" bufferinval OBJECT IDENTIFIER::= { bufferin 9 }");

    // k counts from 1 while the list counts from 0. An object without a description is named by
    // its number, such as bufferinval3, and keeps an empty DESCRIPTION.
    for (int k = 1; k <= objects.read.size(); ++k) {
        const MibObject &o = objects.read.at(k - 1);
        const QString name = o.description.isEmpty() ? QStringLiteral("bufferinval%1").arg(k) : o.description;
        lines << objectLine(name, "OBJECT-TYPE", o.isInteger, "read-only", o.description, "bufferinval", k);
    }
    lines << QStringLiteral("bufferout OBJECT IDENTIFIER::= { data 5 }");
    for (int n = 1; n <= 8; ++n)
        lines << blockLine("bufferout", "read-write", n);
    lines << QStringLiteral(" bufferoutval OBJECT IDENTIFIER::= { bufferout 9 }");
    // Numbering restarts at 1 because write objects hang under their own parent.
    for (int k = 1; k <= objects.write.size(); ++k) {
        const MibObject &o = objects.write.at(k - 1);
        const QString name = o.description.isEmpty() ? QStringLiteral("bufferoutval%1").arg(k) : o.description;
        lines << objectLine(name, "OBJECT-TYPE", o.isInteger, "read-write", o.description, "bufferoutval", k);
    }
    lines << QStringLiteral("traps OBJECT IDENTIFIER::= { application 2 }")
          << QStringLiteral(" trapsval OBJECT IDENTIFIER::= { traps 1 }");
    // Every read object is also sent as a notification, named by its number.
    for (int k = 1; k <= objects.read.size(); ++k)
        lines << objectLine(QStringLiteral("trapval%1").arg(k), "NOTIFICATION-TYPE", objects.read.at(k - 1).isInteger,
                            "read-only", objects.read.at(k - 1).description, "trapsval", k);
    lines << QStringLiteral("END");

    QByteArray out;
    // Each line, END included, is encoded by itself and closed with CR LF.
    for (const QString &line : lines) {
        out += encodeAnsi(line);
        out += "\r\n";
    }
    return out;
}

QString Write_MIB_Text(const QString &fileName, const MibObjects &objects)
{
    return kt::saveFileAtomic(fileName, MIB_Text(objects));
}

namespace kt
{

QString mibTextErrorIn(const pugi::xml_document &doc, const QString &path)
{
    const pugi::xml_node box = kt::xml::container(doc);
    QString err = collectTable(path, kt::xml::child(box, kReadBox), kReadBox, nullptr);
    if (err.isEmpty())
        err = collectTable(path, kt::xml::child(box, kWriteBox), kWriteBox, nullptr);
    return err;
}

// Adds the extension only when the name has none: "gateway" becomes "gateway.mib", while
// "gateway.txt" and an empty choice come back unchanged. Dots in folder names do not count as an
// extension.
QString mibFileName(const QString &chosen)
{
    if (chosen.isEmpty() || !QFileInfo(chosen).suffix().isEmpty())
        return chosen;
    return chosen + QStringLiteral(".mib");
}

} // namespace kt
