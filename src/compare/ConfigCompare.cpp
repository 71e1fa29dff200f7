/*
 * Lists what differs between two configurations, each given as a folder. compareConfigurations
 * reads both folders into the same neutral form, a Side of named text values, taken either from
 * the project's XML files or from bank images. If one folder holds banks, a project on the other
 * side is compiled in memory, so both Sides are built by the same code and their fields line up.
 * Then parameters are compared by name, devices by index, and rules by identifier with attention
 * to their order. The readers return an empty string on success and a message otherwise, which
 * ends the comparison.
 */
#include "compare/ConfigCompare.h"

#include "can/CanFrameFiles.h"
#include "core/IntText.h"
#include "dali/DaliAccessFile.h"
#include "image/USaveBincc.h"
#include "params/ParGenFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <map>

namespace kt
{

namespace
{

struct Field {
    QString name;
    QString value;
};

// One rule (or CAN record) of a side.
struct Item {
    QString table; // "receive" / "transmit"
    QString key;   // identifier and format
    int place = 0; // row (project) or record number (image), from 1
    // Rules of one table must list their fields in the same order on both sides, because
    // compareRules matches them by index.
    std::vector<Field> fields;
};

// A configuration as the comparison sees it.
struct Side {
    // Decides whether a rule's place is called a record or a row in the output.
    bool image = false;
    std::vector<Field> parameters;
    std::vector<Field> devices; // value empty: absent
    std::vector<Item> rules;
};

QString yesNo(bool v)
{
    return v ? QStringLiteral("yes") : QStringLiteral("no");
}

// The format is part of the key, so 0x123 (11-bit) and 0x123 (29-bit) are different rules and
// never pair up.
QString idKey(quint32 id, bool extended)
{
    return QStringLiteral("0x%1 (%2)").arg(QString::number(id, 16).toUpper(), extended ? u"29-bit" : u"11-bit");
}

// ---- Projects ------------------------------------------------------------

// A cell as its editor means it: numbers by value, "None" as an empty byte.
QString normalCell(const QString &attribute, const QString &cell)
{
    // A mnemonic is free text: it is compared exactly, spaces included, and is not read as a
    // number.
    if (attribute == u"Mnemonic")
        return cell;
    const QString t = cell.trimmed();
    // An unused byte written as "None" and one left blank must not show up as a difference.
    if (attribute.startsWith(u"Byte") && t == u"None")
        return {};
    if (attribute == u"Enable" || attribute.startsWith(u"On"))
        return t.toUpper();
    // Spellings that parseInt reads as the same value end up as the same decimal text. Anything it
    // refuses is compared as trimmed text.
    if (const std::optional<qint32> v = parseInt(cell))
        return QString::number(*v);
    return t;
}

// Turns the rows in use into Items of one table. N is the number of attributes, so the receive and
// transmit tables can share the code although their columns differ.
template <size_t N>
void projectRules(const std::vector<QStringList> &rows, const std::array<const char *, N> &names, const char *table,
                  std::vector<Item> &out)
{
    const int used = canRowsInUse(rows, 2);
    for (int i = 0; i < used; ++i) {
        const QStringList &row = rows[size_t(i)];
        // Columns count from 1 here. A row shorter than the table gives empty cells instead of an
        // access past its end.
        const auto cell = [&row](int col) { return col - 1 < row.size() ? row.at(col - 1) : QString(); };
        Item item;
        item.table = QString::fromLatin1(table);
        item.place = i + 1;
        const std::optional<qint32> id = parseInt(cell(2));
        const QString type = cell(3).trimmed();
        if (id && *id >= 0) {
            // An explicit type decides the format. With any other text the number does: 0x7FF is
            // the largest 11-bit identifier, so 2047 counts as 11-bit and 2048 as 29-bit.
            const bool ext =
                type == QLatin1String(kCanType29) || (type != QLatin1String(kCanType11) && quint32(*id) > 0x7FFu);
            item.key = idKey(quint32(*id), ext);
        } else {
            // An unreadable or negative identifier still needs a key, so its raw text in quotes
            // serves. Two sides with the same bad text pair up as one rule.
            item.key = QStringLiteral("\"%1\"").arg(cell(2));
        }
        for (size_t a = 0; a < N; ++a) {
            const QString name = QString::fromLatin1(names[a]);
            // The identifier is already in the key; a changed one appears as one rule removed and
            // another added.
            if (name != u"COBID")
                item.fields.push_back({name, normalCell(name, cell(int(a) + 1))});
        }
        out.push_back(std::move(item));
    }
}

// Reads a project straight from its XML files, without compiling it, so differences can be told in
// the editors' rows. On an error the side may be partly filled and must not be used.
QString readProject(const QString &dir, Side &side)
{
    ParGen_Record p;
    if (const QString e = loadParGen(Project_File_In(dir, "ParGen.xml"), p); !e.isEmpty())
        return e;
    const auto ip = [](const std::array<QString, 4> &a) {
        return QStringList{a[0].trimmed(), a[1].trimmed(), a[2].trimmed(), a[3].trimmed()}.join(u'.');
    };
    // compareFields matches these entries by name, so each name must be unique within the list.
    side.parameters = {{QStringLiteral("IP address"), ip(p.MTCPs_IP)},
                       {QStringLiteral("subnet mask"), ip(p.MTCPs_SUB)},
                       {QStringLiteral("gateway enabled"), yesNo(p.MTCPs_EN_GAT)},
                       {QStringLiteral("gateway"), ip(p.MTCPs_GAT)},
                       {QStringLiteral("CAN bit rate"), QStringLiteral("%1 bit/s").arg(canBaudRate(p.CAN_BAUDRATE))},
                       {QStringLiteral("DALI console port"), normalCell({}, p.DALI_CONSOLE_PORT)},
                       {QStringLiteral("DALI scan disabled"), yesNo(p.DALI_DISABLE_SCAN)},
                       {QStringLiteral("DALI 2 enabled"), yesNo(p.DALI_ENABLE_DALI_2)}};

    const DALI_Access_Compile_Read dali = readDaliAccessForCompile(Project_File_In(dir, "DALI_Access.xml"));
    if (!dali.error.isEmpty())
        return dali.error;
    // Absent devices get an entry too, with an empty value. That keeps entry n the same device on
    // both sides, which the comparison by index relies on.
    for (int n = 0; n < kDaliDevices; ++n) {
        const DALI_Device_Read &d = dali.devices[size_t(n)];
        QString v;
        if (d.used) {
            QStringList parts{QStringLiteral("present")};
            if (d.startBreak)
                parts << QStringLiteral("start break");
            if (d.minMaxValue)
                parts << QStringLiteral("min-max value");
            // The recall mode is a single value here, so at most one of the two recall words
            // appears.
            if (d.recall == DALI_Recall::MinMax)
                parts << QStringLiteral("recall min-max");
            if (d.recall == DALI_Recall::OldValue)
                parts << QStringLiteral("recall old value");
            v = parts.join(QStringLiteral(", "));
        }
        side.devices.push_back({QStringLiteral("DALI device %1").arg(n), v});
    }

    constexpr int kAll = std::numeric_limits<int>::max();
    std::vector<QStringList> rec, send;
    if (const CanLoadResult r = readCanRecRows(Project_File_In(dir, "CAN_Rec_Frames.xml"), rec, kAll);
        !r.error.isEmpty())
        return r.error;
    if (const CanLoadResult r = readCanSendRows(Project_File_In(dir, "CAN_Send_Frames.xml"), send, kAll);
        !r.error.isEmpty())
        return r.error;
    projectRules(rec, kCanRecAttributes, "receive", side.rules);
    projectRules(send, kCanSendAttributes, "transmit", side.rules);
    return {};
}

// ---- Images ----------------------------------------------------------------

void imageSide(const Parameter_Block &block, const DALI_Table &dali, const CAN_Table &can, Side &side)
{
    // Both bank files and freshly compiled projects pass through here, which makes their field
    // lists identical in names and order.
    side.image = true;
    const auto octets = [&block](int offset) {
        return QStringLiteral("%1.%2.%3.%4")
            .arg(block.u8(offset))
            .arg(block.u8(offset + 1))
            .arg(block.u8(offset + 2))
            .arg(block.u8(offset + 3));
    };
    const quint32 options = block.u32(pb::DALI_Options);
    side.parameters = {{QStringLiteral("IP address"), octets(pb::Device_IP)},
                       {QStringLiteral("subnet mask"), octets(pb::Device_Subnet_Mask)},
                       {QStringLiteral("gateway"), octets(pb::Device_Gateway)},
                       {QStringLiteral("CAN bit rate"), QStringLiteral("%1 bit/s").arg(block.u32(pb::CAN_Baud_Rate))},
                       {QStringLiteral("DALI console port"), QString::number(block.u16(pb::DALI_Console_Port))},
                       {QStringLiteral("DALI scan disabled"), yesNo(options & kDaliOptionNoScan)},
                       {QStringLiteral("DALI 2 enabled"), yesNo(options & kDaliOptionDali2)}};
    // Every other byte of the block, but the record count (the rules tell)
    // and the checksum (it follows the rest).
    const std::vector<std::pair<int, int>> named = {
        {pb::CAN_Baud_Rate, 4},     {pb::Device_IP, 4},        {pb::Device_Subnet_Mask, 4}, {pb::Device_Gateway, 4},
        {pb::DALI_Console_Port, 2}, {pb::CAN_Record_Count, 4}, {pb::DALI_Options, 4},       {pb::Block_Checksum, 4}};
    // Walks the bytes that no named parameter covers, so a difference there is reported as well. A
    // field of 4 bytes at offset 8 would cover 8 to 11; the end, 12, is outside.
    for (int off = 0; off < kParameterBlockSize; ++off) {
        if (std::any_of(named.begin(), named.end(),
                        [off](const auto &n) { return off >= n.first && off < n.first + n.second; }))
            continue;
        side.parameters.push_back({QStringLiteral("parameter block byte 0x%1").arg(off, 3, 16, QLatin1Char('0')),
                                   QString::number(block.u8(off))});
    }

    // The table can have entries beyond the last device. They are listed under a label of their
    // own rather than passed over.
    for (int n = 0; n < kDaliTableEntries; ++n) {
        const quint16 e = dali.Entries[size_t(n)];
        QString label =
            n < kDaliDevices ? QStringLiteral("DALI device %1").arg(n) : QStringLiteral("DALI table entry %1").arg(n);
        QString v;
        // Only a real device with its used bit set is put into words. Here the two recall bits are
        // tested separately, so both words can appear.
        if (n < kDaliDevices && (e & kDaliEntryUsed)) {
            QStringList parts{QStringLiteral("present")};
            if (e & kDaliEntryStartBreak)
                parts << QStringLiteral("start break");
            if (e & kDaliEntryMinMax)
                parts << QStringLiteral("min-max value");
            if (e & kDaliEntryRecallMinMax)
                parts << QStringLiteral("recall min-max");
            if (e & kDaliEntryRecallOld)
                parts << QStringLiteral("recall old value");
            v = parts.join(QStringLiteral(", "));
        } else if (e != 0) {
            // A non-zero entry that is not a used device is shown raw, for example 0x0004, so
            // leftover bits are not mistaken for an absent device. A zero entry keeps the empty
            // value.
            v = QStringLiteral("0x%1").arg(e, 4, 16, QLatin1Char('0'));
        }
        side.devices.push_back({label, v});
    }

    for (int i = 0; i < kCanTableRecords; ++i) {
        const CAN_Record &r = can[size_t(i)];
        // Cleared records yield no rule, but the place still comes from the table index, so a rule
        // after a gap keeps its true record number.
        if (r.isCleared())
            continue;
        const bool tx = r.Frame_Flags & kFrameTransmit;
        Item item;
        item.table = tx ? QStringLiteral("transmit") : QStringLiteral("receive");
        item.place = i + 1;
        // One bit of COB_ID carries the format. It is masked out of the printed number and passed
        // on as the flag.
        item.key = idKey(r.COB_ID & ~kCobIdExtended, r.COB_ID & kCobIdExtended);
        item.fields.push_back({QStringLiteral("Dim"), QString::number(r.Data_Length)});
        // Transmit records have four more fields than receive records. The index matching still
        // holds, because only rules of the same table are ever paired.
        if (tx) {
            item.fields.push_back({QStringLiteral("OnChange"), yesNo(r.Frame_Flags & kFrameOnChange)});
            item.fields.push_back({QStringLiteral("OnCMD"), yesNo(r.Frame_Flags & kFrameOnCmd)});
            item.fields.push_back({QStringLiteral("OnTimer"), yesNo(r.Frame_Flags & kFrameOnTimer)});
            item.fields.push_back({QStringLiteral("Time"), QString::number(r.Time)});
        }
        item.fields.push_back({QStringLiteral("TimeOut"), QString::number(r.Time_Out)});
        // The low four flag bits are left out here, and whatever is set above them is compared as
        // one number: 0x25 gives 32.
        item.fields.push_back({QStringLiteral("flags"), QString::number(r.Frame_Flags & ~0x0F)});
        item.fields.push_back(
            {QStringLiteral("reserved"), QStringLiteral("%1 %2").arg(r.Reserved_1).arg(r.Reserved_2)});
        for (int k = 0; k < 8; ++k) {
            const quint16 pos = r.Positions[size_t(k)];
            // An unused position becomes an empty value, which the output shows as "(empty)"
            // instead of the marker's number.
            item.fields.push_back(
                {QStringLiteral("Byte%1").arg(k + 1), pos == kPositionUnused ? QString() : QString::number(pos)});
        }
        side.rules.push_back(std::move(item));
    }
}

// Reads bank1.bin and bank2.bin of a folder and decodes them. Both files are read and their sizes
// checked before any decoding, so the fixed offsets below stay inside the buffers.
QString readBanks(const QString &dir, Side &side)
{
    QByteArray bytes[2];
    const char *names[2] = {"bank1.bin", "bank2.bin"};
    const int sizes[2] = {kBank1Size, kBank2Size};
    for (int b = 0; b < 2; ++b) {
        const QString path = Project_File_In(dir, names[b]);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("%1: cannot be read (%2)").arg(QDir::toNativeSeparators(path), f.errorString());
        // Asking for one byte more than a bank holds exposes a file that is too long without
        // loading all of it; a short file simply returns fewer bytes.
        bytes[b] = f.read(sizes[b] + 1);
        if (bytes[b].size() != sizes[b])
            return QStringLiteral("%1: %2 bytes, a bank file of this kind has %3")
                .arg(QDir::toNativeSeparators(path))
                .arg(bytes[b].size())
                .arg(sizes[b]);
    }
    Parameter_Block block;
    std::copy(bytes[0].begin(), bytes[0].end(), block.bytes.begin());
    const auto *p = reinterpret_cast<const quint8 *>(bytes[1].constData());
    CAN_Table can;
    // The CAN records lie back to back from the start of bank 2; the DALI table follows them at
    // kCanTableSize.
    for (int i = 0; i < kCanTableRecords; ++i)
        can[size_t(i)] = CAN_Record::fromBytes(p + kCanRecordSize * i);
    DALI_Table dali;
    const quint8 *d = p + kCanTableSize;
    // Assembled byte by byte with the lowest byte first, independent of the host's byte order: 01
    // 02 00 00 gives 513. The casts keep the shift by 24 out of a signed int's sign bit.
    dali.Reserved = quint32(d[0]) | quint32(d[1]) << 8 | quint32(d[2]) << 16 | quint32(d[3]) << 24;
    // The 4 reserved bytes come first, then 2 bytes for each entry: entry 3 is at bytes 10 and 11,
    // low byte first.
    for (int n = 0; n < kDaliTableEntries; ++n)
        dali.Entries[size_t(n)] = quint16(d[4 + 2 * n] | d[5 + 2 * n] << 8);
    imageSide(block, dali, can, side);
    return {};
}

// Used when the other side is a bank folder. The image exists only in memory, and nothing is
// written into the project.
QString compileProject(const QString &dir, Side &side)
{
    Compile_Input input;
    if (const QString e = readCompileInput(dir, input); !e.isEmpty())
        return e;
    auto image = std::make_unique<Configuration_Image>();
    // The folder is put before a compile error so that the reader can tell which of the two sides
    // it belongs to.
    if (const QString e = compileImage(input, *image); !e.isEmpty())
        return QDir::toNativeSeparators(dir) + QStringLiteral(": ") + e;
    imageSide(image->Parameters, image->DALI, image->CAN, side);
    return {};
}

// ---- The comparison ---------------------------------------------------------

QString shown(const QString &v)
{
    return v.isEmpty() ? QStringLiteral("(empty)") : v;
}

// Adds a line for each field of A whose value differs in B, and raises count by the same number.
void compareFields(const std::vector<Field> &a, const std::vector<Field> &b, const QString &what, QStringList &lines,
                   int &count)
{
    std::map<QString, QString> bv;
    for (const Field &f : b)
        bv[f.name] = f.value;
    // Going through A's names alone is enough, since both sides carry the same set of names.
    for (const Field &f : a) {
        const QString other = bv.count(f.name) ? bv[f.name] : QString();
        if (other == f.value)
            continue;
        ++count;
        lines << QStringLiteral("%1 %2: %3 -> %4").arg(what, f.name, shown(f.value), shown(other));
    }
}

// Indices (into `seq`) of a longest strictly increasing subsequence.
std::vector<size_t> longestIncreasing(const std::vector<int> &seq)
{
    // tails[k] is the index of the smallest value seen so far that ends an increasing run of k + 1
    // values; prev links each index to the one before it in its run. For {3, 1, 2} tails ends as
    // {1, 2}, and the result is the indices 1 and 2.
    std::vector<size_t> tails, prev(seq.size(), size_t(-1));
    for (size_t i = 0; i < seq.size(); ++i) {
        // lower_bound finds the first tail that is not smaller, so an equal value replaces a tail
        // instead of extending the run. This is what makes the result strictly increasing.
        const auto it =
            std::lower_bound(tails.begin(), tails.end(), seq[i], [&seq](size_t t, int v) { return seq[t] < v; });
        // The link must be taken before push_back, which may invalidate the iterator.
        if (it != tails.begin())
            prev[i] = *(it - 1);
        if (it == tails.end())
            tails.push_back(i);
        else
            *it = i;
    }
    std::vector<size_t> out;
    // size_t(-1) marks the start of a run, and also stops the loop at once for an empty sequence.
    // The walk goes backwards, hence the reverse below.
    for (size_t i = tails.empty() ? size_t(-1) : tails.back(); i != size_t(-1); i = prev[i])
        out.push_back(i);
    std::reverse(out.begin(), out.end());
    return out;
}

// Reports rules as added, removed, changed or moved, one table after the other. Rules are paired
// by key and not by place, so inserting a rule does not make every later one look changed.
void compareRules(const Side &a, const Side &b, QStringList &lines, int &count)
{
    const QString unit = a.image ? QStringLiteral("record") : QStringLiteral("row");
    for (const QString &table : {QStringLiteral("receive"), QStringLiteral("transmit")}) {
        // These are pointers into the rules of a and b, which stay untouched for the whole call.
        std::vector<const Item *> ra, rb;
        for (const Item &i : a.rules)
            if (i.table == table)
                ra.push_back(&i);
        for (const Item &i : b.rules)
            if (i.table == table)
                rb.push_back(&i);
        // Pair the n-th of a key in A with the n-th of that key in B.
        std::map<QString, std::vector<const Item *>> waiting;
        for (const Item *i : rb)
            waiting[i->key].push_back(i);
        // Counts how many of B's rules with a key are already paired. If a key occurs twice in A
        // and three times in B, two pairs form and the third of B is left over as added.
        std::map<QString, size_t> taken;
        std::vector<std::pair<const Item *, const Item *>> pairs; // in A order
        std::vector<const Item *> removed;
        for (const Item *i : ra) {
            auto &list = waiting[i->key];
            size_t &t = taken[i->key];
            if (t < list.size())
                pairs.emplace_back(i, list[t++]);
            else
                removed.push_back(i);
        }
        // order places a line by its row. Lines about B's rules use twice the place and removed
        // ones twice the place minus 1, so a rule removed from row 5 (9) comes after B's row 4 (8)
        // and before its row 5 (10).
        struct Line {
            int order;
            QString text;
        };
        std::vector<Line> out;
        for (const Item *i : rb) {
            const auto &list = waiting[i->key];
            const size_t t = taken[i->key];
            // The first t entries of the list are paired; a rule found from there on has no
            // partner in A. For a key that A lacks, t is 0 and all its rules count as added.
            if (std::find(list.begin() + qsizetype(t), list.end(), i) != list.end())
                out.push_back(
                    {i->place * 2, QStringLiteral("%1 rule %2: added (%3 %4)").arg(table, i->key, unit).arg(i->place)});
        }
        for (const Item *i : removed)
            out.push_back({i->place * 2 - 1,
                           QStringLiteral("%1 rule %2: removed (%3 %4)").arg(table, i->key, unit).arg(i->place)});
        std::vector<int> bPlaces;
        for (const auto &p : pairs)
            bPlaces.push_back(p.second->place);
        std::vector<bool> inOrder(pairs.size(), false);
        // Pairs are in A's order, so those whose B places increase have kept their relative order.
        // Taking the longest such run reports the fewest moves: for B places 3, 1, 2 only the
        // first pair has moved.
        for (const size_t i : longestIncreasing(bPlaces))
            inOrder[i] = true;
        for (size_t n = 0; n < pairs.size(); ++n) {
            const auto &[x, y] = pairs[n];
            QStringList changes;
            for (size_t f = 0; f < x->fields.size() && f < y->fields.size(); ++f)
                if (x->fields[f].value != y->fields[f].value)
                    changes << QStringLiteral("%1 %2 -> %3")
                                   .arg(x->fields[f].name, shown(x->fields[f].value), shown(y->fields[f].value));
            const QString where = x->place == y->place
                                      ? QStringLiteral("%1 %2").arg(unit).arg(x->place)
                                      : QStringLiteral("%1 %2 -> %3").arg(unit).arg(x->place).arg(y->place);
            // A rule gets at most one line, and a change of content takes precedence over a move;
            // the places in brackets still show the shift. A place that differs only because of
            // rules added or removed elsewhere gives no line.
            if (!changes.isEmpty())
                out.push_back({y->place * 2, QStringLiteral("%1 rule %2: changed (%3): %4")
                                                 .arg(table, x->key, where, changes.join(QStringLiteral(", ")))});
            else if (!inOrder[n])
                out.push_back({y->place * 2, QStringLiteral("%1 rule %2: moved (%3)").arg(table, x->key, where)});
        }
        std::stable_sort(out.begin(), out.end(), [](const Line &l, const Line &r) { return l.order < r.order; });
        for (const Line &l : out)
            lines << l.text;
        // Each line stands for one rule, so the count is that of rules and not of changed fields.
        count += int(out.size());
    }
}

} // namespace

// Looks for bank1.bin directly in the folder. A missing bank2.bin is left for readBanks to report.
bool isBankFolder(const QString &path)
{
    return QFileInfo::exists(Project_File_In(path, "bank1.bin"));
}

// On failure only error is set: both folders are read completely before the first line is added,
// so a caller never gets half a comparison.
CompareResult compareConfigurations(const QString &a, const QString &b)
{
    CompareResult result;
    for (const QString &p : {a, b})
        if (!QFileInfo(p).isDir()) {
            result.error = QStringLiteral("%1: not a folder").arg(QDir::toNativeSeparators(p));
            return result;
        }
    // One bank folder is enough to move the comparison to image level, because a project can be
    // compiled into an image while the XML rows cannot be had from one.
    const bool banks = isBankFolder(a) || isBankFolder(b);
    Side sa, sb;
    for (const auto &[path, side] : {std::pair{a, &sa}, std::pair{b, &sb}}) {
        const QString e = !banks ? readProject(path, *side)
                                 : (isBankFolder(path) ? readBanks(path, *side) : compileProject(path, *side));
        if (!e.isEmpty()) {
            result.error = e;
            return result;
        }
    }
    compareFields(sa.parameters, sb.parameters, QStringLiteral("parameter"), result.lines, result.parameters);
    for (size_t n = 0; n < sa.devices.size() && n < sb.devices.size(); ++n) {
        const Field &x = sa.devices[n], &y = sb.devices[n];
        if (x.value == y.value)
            continue;
        ++result.devices;
        // An empty value means absent, so a change from or to it is worded as added or removed.
        if (x.value.isEmpty())
            result.lines << QStringLiteral("%1: added (%2)").arg(x.name, y.value);
        else if (y.value.isEmpty())
            result.lines << QStringLiteral("%1: removed").arg(x.name);
        else
            result.lines << QStringLiteral("%1: %2 -> %3").arg(x.name, x.value, y.value);
    }
    compareRules(sa, sb, result.lines, result.rules);
    return result;
}

// Sums up the result for a message: 1 rule and 3 parameters give "1 rule, 3 parameters". Kinds
// without differences are left out, so equal configurations give an empty string.
QString differenceCounts(const CompareResult &r)
{
    QStringList parts;
    const auto add = [&parts](int n, const char *one, const char *many) {
        if (n > 0)
            parts << QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
    };
    add(r.rules, "rule", "rules");
    add(r.parameters, "parameter", "parameters");
    add(r.devices, "DALI device", "DALI devices");
    return parts.join(QStringLiteral(", "));
}

} // namespace kt
