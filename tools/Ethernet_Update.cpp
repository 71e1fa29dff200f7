// Stand-in for the device updater. It reads the job file Ethernet_Update.xml
// from the folder it is started in, else from its own folder, checks the job
// completely (structure, values, that every file it names exists, the sizes
// of the configuration banks) and prints the memory writes it would carry
// out. It talks to no device.
//
// Exit code 0 when the job is sound, 1 with a message on standard error
// otherwise. KT_UPDATER_DELAY_MS=<n> makes it wait n ms before starting, to
// stand for an updater that takes long.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QThread>

#include <pugixml.hpp>

#include <optional>
#include <vector>

namespace
{

// Sizes of the two configuration banks, by their device start address.
constexpr quint32 kBank1Address = 0x07000;
// A file written to this bank's address must have exactly this many bytes; runJob() compares the
// two.
constexpr qint64 kBank1Size = 2048;
constexpr quint32 kBank2Address = 0x80000;
constexpr qint64 kBank2Size = 32934;

// The order is part of the job format, and runJob() reads the children by position: top[2] is the
// device address and top[8] the operations. Adding or moving a name shifts those indexes, so
// change both together.
const char *const kRootChildren[] = {"Version",   "Title",         "IP_Address_Dev",     "Application_Port",
                                     "Boot_Port", "Boot_Port_Sec", "Address_Protection", "Protections",
                                     "Operations"};

// Same rule for one <Operation>: runJob() uses these positions as f[0] to f[19], for example f[7]
// for the file name and f[8] for the start address. Ope_IP_Address and Ope_WID_Data just have to
// be present; their text is not examined.
const char *const kOperationChildren[] = {"Ope_Protection_Enabled",
                                          "Ope_GoToBoot_Before",
                                          "Ope_GoToApp_Before",
                                          "Ope_IP_Address",
                                          "Ope_Port",
                                          "Ope_Port_Sec",
                                          "Ope_Erase_Memory",
                                          "Ope_FileName",
                                          "Ope_Start_Address",
                                          "Ope_Memory_Type",
                                          "Ope_Bank_Type",
                                          "Ope_Read_Back",
                                          "Ope_Write_CSS",
                                          "Ope_Address_CSS",
                                          "Ope_Command_CSS",
                                          "Ope_Write_Internal_Data",
                                          "Ope_WID_Address",
                                          "Ope_WID_Command",
                                          "Ope_WID_Data",
                                          "Ope_GoToApp_After"};

// Thrown by the checks below at the first problem and caught in main(), which prints the text and
// returns 1. It doesn't derive from std::exception, so a handler for that type would miss it.
struct JobError {
    QString text;
};

// Returns the text untrimmed, and an empty string when the element has none. Callers trim where
// surrounding blanks may be ignored.
QString textOf(pugi::xml_node n)
{
    return QString::fromUtf8(n.child_value());
}

// The element children of `parent` in order (the job holds no other nodes
// that matter).
std::vector<pugi::xml_node> elements(pugi::xml_node parent)
{
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        // Comments and other nodes are passed over and blank text is tolerated, but any other
        // plain text between the elements stops the job.
        if (c.type() == pugi::node_element)
            out.push_back(c);
        else if (c.type() == pugi::node_pcdata && !QString::fromUtf8(c.value()).trimmed().isEmpty())
            throw JobError{QStringLiteral("unexpected text inside <%1>").arg(QString::fromUtf8(parent.name()))};
    }
    return out;
}

// N is deduced from the array, so the count follows the list of names. On return the vector holds
// exactly N elements in the order of the names, which lets callers index it without checking
// bounds.
template <size_t N>
std::vector<pugi::xml_node> expectChildren(pugi::xml_node parent, const char *const (&names)[N], const QString &where)
{
    const std::vector<pugi::xml_node> kids = elements(parent);
    for (size_t i = 0; i < N; ++i) {
        // Reached when the children run out early. If one is left out in the middle, its successor
        // sits in its place and the message below names both.
        if (i >= kids.size())
            throw JobError{QStringLiteral("%1: <%2> is missing").arg(where, QString::fromLatin1(names[i]))};
        if (QString::fromUtf8(kids[i].name()) != QString::fromLatin1(names[i]))
            throw JobError{QStringLiteral("%1: <%2> found where <%3> belongs")
                               .arg(where, QString::fromUtf8(kids[i].name()), QString::fromLatin1(names[i]))};
    }
    // The first N are known to match here, so kids[N] is the first surplus element.
    if (kids.size() > N)
        throw JobError{QStringLiteral("%1: unexpected element <%2>").arg(where, QString::fromUtf8(kids[N].name()))};
    return kids;
}

std::optional<quint32> hexValue(const QString &text)
{
    const QString t = text.trimmed();
    // The length includes the "0x", so 3 to 10 characters leave 1 to 8 digits, which is as much as
    // 32 bits can hold. The prefix must be lower case: "0X10" is refused.
    if (!t.startsWith(QStringLiteral("0x")) || t.size() < 3 || t.size() > 10)
        return std::nullopt;
    bool ok = false;
    const quint32 v = t.mid(2).toUInt(&ok, 16);
    return ok ? std::optional<quint32>(v) : std::nullopt;
}

// Returns the number or throws with the element's name and text. Some callers ignore the result
// and use the call purely as a check of the form.
quint32 needHex(pugi::xml_node n, const QString &where)
{
    const std::optional<quint32> v = hexValue(textOf(n));
    if (!v)
        throw JobError{QStringLiteral("%1: <%2> \"%3\" is not a hexadecimal number (0x...)")
                           .arg(where, QString::fromUtf8(n.name()), textOf(n))};
    return *v;
}

// Both limits are included. An empty text fails the conversion and is refused even where 0 would
// be in range.
int needInt(pugi::xml_node n, const QString &where, int low, int high)
{
    bool ok = false;
    const int v = textOf(n).trimmed().toInt(&ok, 10);
    if (!ok || v < low || v > high)
        throw JobError{QStringLiteral("%1: <%2> \"%3\" is not a number from %4 to %5")
                           .arg(where, QString::fromUtf8(n.name()), textOf(n))
                           .arg(low)
                           .arg(high)};
    return v;
}

// Accepts 0 or 1; words such as "true" are refused.
bool needFlag(pugi::xml_node n, const QString &where)
{
    return needInt(n, where, 0, 1) == 1;
}

QString needAddress(pugi::xml_node n)
{
    const QStringList parts = textOf(n).split(u'.');
    bool good = parts.size() == 4;
    // good can only go from true to false, so one bad part is enough to refuse the address. An
    // empty part fails toInt(), and 256 fails the range.
    for (const QString &p : parts) {
        bool ok = false;
        const int v = p.trimmed().toInt(&ok, 10);
        good = good && ok && v >= 0 && v <= 255;
    }
    if (!good)
        throw JobError{QStringLiteral("<IP_Address_Dev> \"%1\" is not an IPv4 address").arg(textOf(n))};
    return textOf(n);
}

// Pads to five digits to match how the bank addresses are written: 0x7000 becomes 0x07000. Longer
// values are not cut. The prefix is added after toUpper(), so its x stays lower case.
QString hex(quint32 v)
{
    return QStringLiteral("0x") + QString::number(v, 16).toUpper().rightJustified(5, u'0');
}

// Checks the job from top to bottom and collects the report as it goes. The lines are returned
// only when everything has passed; the first problem throws and discards them.
QStringList runJob(const QString &jobPath)
{
    QFile file(jobPath);
    if (!file.exists())
        throw JobError{QStringLiteral("the job file %1 does not exist").arg(QDir::toNativeSeparators(jobPath))};
    if (!file.open(QIODevice::ReadOnly))
        throw JobError{QStringLiteral("cannot read %1: %2").arg(QDir::toNativeSeparators(jobPath), file.errorString())};
    const QByteArray bytes = file.readAll();
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(bytes.constData(), size_t(bytes.size()));
    if (!parsed)
        throw JobError{QStringLiteral("%1 is not valid XML: %2 (at byte %3)")
                           .arg(QDir::toNativeSeparators(jobPath), QString::fromUtf8(parsed.description()))
                           .arg(qint64(parsed.offset))};
    // With pugixml's default options the XML declaration and comments don't enter the tree, so the
    // root element is the first child even in a file that starts with them.
    const pugi::xml_node root = doc.first_child();
    if (root.type() != pugi::node_element || QString::fromUtf8(root.name()) != QStringLiteral("Ethernet_Update"))
        throw JobError{QStringLiteral("the job's root element must be <Ethernet_Update>")};

    const std::vector<pugi::xml_node> top = expectChildren(root, kRootChildren, QStringLiteral("job"));
    // Compared without trimming, so blanks around the version make the job fail.
    if (textOf(top[0]) != QStringLiteral("1000"))
        throw JobError{QStringLiteral("job version \"%1\" is not 1000").arg(textOf(top[0]))};
    const QString where = QStringLiteral("job");
    const QString address = needAddress(top[2]);
    const int appPort = needInt(top[3], where, 1, 65535);
    const int bootPort = needInt(top[4], where, 1, 65535);
    const int bootPortSec = needInt(top[5], where, 1, 65535);
    needHex(top[6], where);
    const std::vector<pugi::xml_node> protections = elements(top[7]);
    if (protections.size() != 1 || QString::fromUtf8(protections[0].name()) != QStringLiteral("Protection"))
        throw JobError{QStringLiteral("<Protections> must hold exactly one <Protection>")};
    needHex(protections[0], where);

    QStringList lines;
    lines << QStringLiteral("Job %1: %2").arg(QDir::toNativeSeparators(jobPath), textOf(top[1]));
    lines << QStringLiteral("Device %1: application port %2, boot port %3 (secondary %4), protection %5 at %6")
                 .arg(address)
                 .arg(appPort)
                 .arg(bootPort)
                 .arg(bootPortSec)
                 .arg(textOf(protections[0]).trimmed(), textOf(top[6]).trimmed());

    // The number of operations is open, so the names are checked one by one in the loop instead of
    // through expectChildren().
    const std::vector<pugi::xml_node> ops = elements(top[8]);
    if (ops.empty())
        throw JobError{QStringLiteral("<Operations> holds no <Operation>")};
    for (size_t i = 0; i < ops.size(); ++i) {
        const QString opWhere = QStringLiteral("operation %1").arg(i + 1);
        if (QString::fromUtf8(ops[i].name()) != QStringLiteral("Operation"))
            throw JobError{QStringLiteral("%1: <%2> found where <Operation> belongs")
                               .arg(opWhere, QString::fromUtf8(ops[i].name()))};
        const std::vector<pugi::xml_node> f = expectChildren(ops[i], kOperationChildren, opWhere);
        // This flag may be left empty; once it has a value, it must be 0 or 1 like the others.
        const QString protectionEnabled = textOf(f[0]).trimmed();
        if (!protectionEnabled.isEmpty())
            needFlag(f[0], opWhere);
        needFlag(f[1], opWhere);
        needFlag(f[2], opWhere);
        needInt(f[4], opWhere, 1, 65535);
        needInt(f[5], opWhere, 1, 65535);
        needFlag(f[6], opWhere);
        const QString fileName = textOf(f[7]);
        const quint32 start = needHex(f[8], opWhere);
        needInt(f[9], opWhere, 0, 255);
        const int bankType = needInt(f[10], opWhere, 0, 255);
        const bool readBack = needFlag(f[11], opWhere);
        needFlag(f[12], opWhere);
        needHex(f[13], opWhere);
        needHex(f[14], opWhere);
        needFlag(f[15], opWhere);
        needHex(f[16], opWhere);
        needHex(f[17], opWhere);
        const bool goToApp = needFlag(f[19], opWhere);

        if (fileName.isEmpty())
            throw JobError{QStringLiteral("%1: <Ope_FileName> is empty").arg(opWhere)};
        // A relative name is resolved against the current folder, even when the job file itself
        // was found beside the program.
        const QFileInfo info(QDir::fromNativeSeparators(fileName));
        if (!info.isFile())
            throw JobError{QStringLiteral("%1: the file %2 does not exist").arg(opWhere, fileName)};
        if (!info.isReadable())
            throw JobError{QStringLiteral("%1: the file %2 cannot be read").arg(opWhere, fileName)};
        const qint64 size = info.size();
        // -1 stands for an address without a fixed size. A start of 0x07000 requires 2048 bytes
        // and 0x80000 requires 32934, while a file for another address may have any size except 0.
        qint64 expected = -1;
        if (start == kBank1Address)
            expected = kBank1Size;
        else if (start == kBank2Address)
            expected = kBank2Size;
        if (expected >= 0 && size != expected)
            throw JobError{QStringLiteral("%1: %2 holds %3 bytes; the bank at %4 takes exactly %5")
                               .arg(opWhere, fileName)
                               .arg(size)
                               .arg(hex(start))
                               .arg(expected)};
        if (size == 0)
            throw JobError{QStringLiteral("%1: the file %2 is empty").arg(opWhere, fileName)};
        // The return to the application must be set on the last operation and on no earlier one.
        // With three operations the flags have to read 0, 0, 1; a single operation needs 1. The
        // comparison uses i + 1 because i counts from 0.
        if (goToApp && i + 1 != ops.size())
            throw JobError{
                QStringLiteral("%1: the device would return to its application before the last write").arg(opWhere)};
        if (!goToApp && i + 1 == ops.size())
            throw JobError{QStringLiteral("%1: the last write leaves the device in its boot loader").arg(opWhere)};

        lines << QStringLiteral("Operation %1 of %2: write %3 (%4 bytes) at %5, bank type %6, read-back %7, "
                                "go to application %8")
                     .arg(i + 1)
                     .arg(ops.size())
                     .arg(fileName)
                     .arg(size)
                     .arg(textOf(f[8]).trimmed())
                     .arg(bankType)
                     .arg(readBack ? QStringLiteral("on") : QStringLiteral("off"),
                          goToApp ? QStringLiteral("yes") : QStringLiteral("no"));
    }
    // Reached only after every operation has passed.
    lines << QStringLiteral("Job checked; no device was contacted.");
    return lines;
}

} // namespace

int main(int argc, char *argv[])
{
    // Must exist before applicationDirPath() is called below, which needs the application object.
    QCoreApplication app(argc, argv);
    // Gives 0 when the variable is unset or not a number, so there is no wait by default; negative
    // values are ignored too.
    const int delayMs = qEnvironmentVariableIntValue("KT_UPDATER_DELAY_MS");
    if (delayMs > 0)
        QThread::msleep(ulong(delayMs));

    // The job is written into the folder the updater is started in; an
    // updater started elsewhere reads the one beside itself.
    QString jobPath = QDir::currentPath() + QStringLiteral("/Ethernet_Update.xml");
    // If neither place has the file, jobPath ends up as the one beside the program, and that is
    // the path runJob() names in its error.
    if (!QFileInfo(jobPath).isFile())
        jobPath = QCoreApplication::applicationDirPath() + QStringLiteral("/Ethernet_Update.xml");
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        // runJob() finishes before the first line is printed, so a refused job leaves standard
        // output empty and gives just the message on standard error.
        for (const QString &line : runJob(jobPath))
            out << line << '\n';
    } catch (const JobError &e) {
        err << "Ethernet_Update: " << e.text << '\n';
        return 1;
    }
    return 0;
}
