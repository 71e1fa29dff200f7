// kt40318-cli dump FILE
// Decodes a bank file into readable lines. The kind is told by the size:
// 2048 bytes is bank 1 (the parameter block), 32934 bytes is bank 2 (the CAN
// table and the DALI table). Exit code 0, 1 when the file cannot be read or
// has another size, 2 on usage.

#include "cli/Commands.h"
#include "image/USaveBincc.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace kt::cli
{

namespace
{

QString octets(const kt::Parameter_Block &b, int offset)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(b.u8(offset))
        .arg(b.u8(offset + 1))
        .arg(b.u8(offset + 2))
        .arg(b.u8(offset + 3));
}

// "0x" and upper-case hexadecimal digits, at least `width` of them.
QString hex32(quint32 v, int width = 1)
{
    // The padding is applied before the prefix is added, so `width` counts digits only: 26 with
    // width 3 gives "0x01A". A longer number is never cut, and 0 with the default width gives
    // "0x0".
    return QStringLiteral("0x") + QString::number(v, 16).toUpper().rightJustified(width, u'0');
}

// True for the bytes of a field the project or the compile sets; every other
// byte must hold the value of the image format.
bool isNamedField(int offset)
{
    // Offset and size in bytes of the fields dumpBank1 prints under their own names. A field that
    // gets its own line there needs an entry here too; otherwise its bytes are compared with the
    // defaults and can turn up under Fixed_Values.
    const struct {
        int offset, size;
    } named[] = {
        {kt::pb::CAN_Baud_Rate, 4},     {kt::pb::Device_IP, 4},          {kt::pb::Device_Subnet_Mask, 4},
        {kt::pb::Device_Gateway, 4},    {kt::pb::DALI_Console_Port, 2},  {kt::pb::CAN_Record_Count, 4},
        {kt::pb::CAN_Table_Address, 4}, {kt::pb::DALI_Table_Address, 4}, {kt::pb::DALI_Options, 4},
        {kt::pb::Block_Checksum, 4},
    };
    // Ranges are half-open: a field of size 4 at offset 8 covers 8 to 11, and 12 is already
    // outside.
    for (const auto &f : named)
        if (offset >= f.offset && offset < f.offset + f.size)
            return true;
    return false;
}

// Needs exactly kBank1Size bytes. The copy below is bounded only by the length of `bytes`, so the
// size check in cmdDump must come before this call.
QStringList dumpBank1(const QByteArray &bytes)
{
    kt::Parameter_Block b;
    std::copy(bytes.begin(), bytes.end(), b.bytes.begin());
    QStringList out;
    out << QStringLiteral("bank 1: parameter block, %1 bytes").arg(bytes.size());
    out << QStringLiteral("CAN_Baud_Rate = %1").arg(b.u32(kt::pb::CAN_Baud_Rate));
    out << QStringLiteral("Device_IP = %1").arg(octets(b, kt::pb::Device_IP));
    out << QStringLiteral("Device_Subnet_Mask = %1").arg(octets(b, kt::pb::Device_Subnet_Mask));
    out << QStringLiteral("Device_Gateway = %1").arg(octets(b, kt::pb::Device_Gateway));
    out << QStringLiteral("DALI_Console_Port = %1").arg(b.u16(kt::pb::DALI_Console_Port));
    out << QStringLiteral("CAN_Record_Count = %1").arg(b.u32(kt::pb::CAN_Record_Count));
    out << QStringLiteral("CAN_Table_Address = %1").arg(hex32(b.u32(kt::pb::CAN_Table_Address)));
    out << QStringLiteral("DALI_Table_Address = %1").arg(hex32(b.u32(kt::pb::DALI_Table_Address)));
    const quint32 options = b.u32(kt::pb::DALI_Options);
    QStringList optionNames;
    if (options & kt::kDaliOptionNoScan)
        optionNames << QStringLiteral("no DALI scan");
    if (options & kt::kDaliOptionDali2)
        optionNames << QStringLiteral("DALI 2");
    // Leftover bits are reported beside the known names instead of replacing them, so a word with
    // a known and an unknown bit lists both. "none" therefore appears only when the whole word is
    // zero.
    if (options & ~(kt::kDaliOptionNoScan | kt::kDaliOptionDali2))
        optionNames << QStringLiteral("unknown bits");
    out << QStringLiteral("DALI_Options = %1 (%2)")
               .arg(hex32(options, 8),
                    optionNames.isEmpty() ? QStringLiteral("none") : optionNames.join(QStringLiteral(", ")));
    // The sum is computed afresh from the loaded block and compared with the stored word. A
    // mismatch changes only this line of text: the dump goes on and cmdDump still returns 0.
    const quint32 stored = b.u32(kt::pb::Block_Checksum);
    const quint32 sum = b.Sum();
    out << (stored == sum ? QStringLiteral("Block_Checksum = %1 (correct)").arg(stored)
                          : QStringLiteral("Block_Checksum = %1 (wrong: the bytes add up to %2)").arg(stored).arg(sum));

    // A second block filled with the defaults serves as the reference. Bytes outside the named
    // fields are compared one by one, and every differing offset is listed, not just the first.
    // Three digits are enough for the offsets, as the last one, 2047, is 0x7FF.
    kt::Parameter_Block fixed;
    kt::Set_Default_Parameters(fixed);
    QStringList differ;
    for (int i = 0; i < kt::kParameterBlockSize; ++i)
        if (!isNamedField(i) && b.u8(i) != fixed.u8(i))
            differ << hex32(quint32(i), 3);
    out << (differ.isEmpty() ? QStringLiteral("Fixed_Values = as expected")
                             : QStringLiteral("Fixed_Values = differ at %1").arg(differ.join(QStringLiteral(", "))));
    return out;
}

// Formats one CAN record as a single line. The arg calls must stay in the order of the place
// markers, since each call fills the lowest number still left in the text.
QString recordLine(int index, const kt::CAN_Record &r)
{
    const bool transmit = r.Frame_Flags & kt::kFrameTransmit;
    QStringList flags;
    // The trigger names are collected for transmit records only. For a receive record the same
    // bits still show in the raw hexadecimal flags value, but without names.
    if (transmit) {
        if (r.Frame_Flags & kt::kFrameOnChange)
            flags << QStringLiteral("on change");
        if (r.Frame_Flags & kt::kFrameOnCmd)
            flags << QStringLiteral("on command");
        if (r.Frame_Flags & kt::kFrameOnTimer)
            flags << QStringLiteral("on timer");
    }
    // Unused positions keep their place as "-", so the n-th item printed is always the n-th
    // element of Positions.
    QStringList positions;
    for (quint16 p : r.Positions)
        positions << (p == kt::kPositionUnused ? QStringLiteral("-") : QString::number(p));
    // COB_ID carries the identifier and the extended marker in one word. The marker is masked out
    // of the printed id and shown as "29-bit" or "11-bit" instead. %9 brings its own leading space
    // and brackets, so nothing is left behind when there are no flag names.
    return QStringLiteral("Record %1: %2 id %3 %4 length %5 time %6 time-out %7 flags 0x%8%9 positions %10")
        .arg(index)
        .arg(transmit ? QStringLiteral("transmit") : QStringLiteral("receive"))
        .arg(hex32(r.COB_ID & ~kt::kCobIdExtended))
        .arg((r.COB_ID & kt::kCobIdExtended) ? QStringLiteral("29-bit") : QStringLiteral("11-bit"))
        .arg(r.Data_Length)
        .arg(r.Time)
        .arg(r.Time_Out)
        .arg(QString::number(r.Frame_Flags, 16).toUpper().rightJustified(2, u'0'))
        .arg(flags.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(flags.join(QStringLiteral(", "))))
        .arg(positions.join(u' '));
}

// Maps a table index to its meaning: devices first, numbered from 0, then 16 groups numbered from
// 1, then broadcast. Index kDaliDevices is group 1, kDaliDevices + 15 is group 16, and anything
// above is broadcast.
QString daliName(int i)
{
    if (i < kt::kDaliDevices)
        return QStringLiteral("device %1").arg(i);
    if (i < kt::kDaliDevices + 16)
        return QStringLiteral("group %1").arg(i - kt::kDaliDevices + 1);
    return QStringLiteral("broadcast");
}

QStringList dumpBank2(const QByteArray &bytes)
{
    // The reads below go through this raw pointer without bounds checks, so `bytes` must hold the
    // full kBank2Size and outlive the loops.
    const auto *p = reinterpret_cast<const quint8 *>(bytes.constData());
    QStringList out;
    out << QStringLiteral("bank 2: CAN table and DALI table, %1 bytes").arg(bytes.size());
    QStringList records;
    // Cleared records are skipped but `i` still counts them, so the number printed is the slot in
    // the table and may have gaps. The lines are gathered in a list of their own because their
    // count is printed ahead of them.
    for (int i = 0; i < kt::kCanTableRecords; ++i) {
        const kt::CAN_Record r = kt::CAN_Record::fromBytes(p + i * kt::kCanRecordSize);
        if (!r.isCleared())
            records << recordLine(i, r);
    }
    out << QStringLiteral("CAN records used = %1").arg(records.size());
    out << records;
    const quint8 *dali = p + kt::kCanTableSize;
    // Assembled byte by byte, lowest byte first, which makes the result independent of the host's
    // byte order and alignment: 01 02 00 00 gives 0x00000201. The casts come before the shifts so
    // that a high byte of 0x80 or more is not shifted into the sign bit of an int.
    const quint32 reserved = quint32(dali[0]) | quint32(dali[1]) << 8 | quint32(dali[2]) << 16 | quint32(dali[3]) << 24;
    out << QStringLiteral("DALI reserved word = %1").arg(hex32(reserved, 8));
    for (int i = 0; i < kt::kDaliTableEntries; ++i) {
        // Entries are two bytes each, low byte first, and start after the four-byte reserved word.
        // Entry 3 is at bytes 10 and 11; 34 12 there gives 0x1234.
        const quint16 e = quint16(dali[4 + 2 * i] | dali[5 + 2 * i] << 8);
        QStringList bits;
        if (e & kt::kDaliEntryUsed)
            bits << QStringLiteral("used");
        if (e & kt::kDaliEntryStartBreak)
            bits << QStringLiteral("start break");
        if (e & kt::kDaliEntryMinMax)
            bits << QStringLiteral("min-max value");
        if (e & kt::kDaliEntryRecallMinMax)
            bits << QStringLiteral("recall min-max level");
        if (e & kt::kDaliEntryRecallOld)
            bits << QStringLiteral("recall old value level");
        // Must list every bit named above, or a named bit would also be reported as unknown.
        const quint16 known = kt::kDaliEntryUsed | kt::kDaliEntryStartBreak | kt::kDaliEntryMinMax |
                              kt::kDaliEntryRecallMinMax | kt::kDaliEntryRecallOld;
        if (e & ~known)
            bits << QStringLiteral("unknown bits");
        out << QStringLiteral("DALI %1 (%2) = 0x%3%4")
                   .arg(i)
                   .arg(daliName(i))
                   .arg(QString::number(e, 16).toUpper().rightJustified(4, u'0'))
                   .arg(bits.isEmpty() ? QString() : u' ' + bits.join(QStringLiteral(", ")));
    }
    return out;
}

} // namespace

int cmdDump(QStringList args)
{
    if (args.size() != 1) {
        writeErr(QStringLiteral("usage: kt40318-cli dump FILE\n"));
        return 2;
    }
    const QString shown = QDir::toNativeSeparators(args.first());
    QFile file(args.first());
    if (!file.open(QIODevice::ReadOnly)) {
        // Both texts go in through one arg call, so a "%2" inside the file name is not taken for a
        // place marker.
        writeErr(QStringLiteral("Cannot read the file %1: %2\n").arg(shown, file.errorString()));
        return 1;
    }
    // Neither bank is larger than 32934 bytes; read a little more to tell.
    const QByteArray bytes = file.read(kt::kBank2Size + 1);
    QStringList lines;
    // The size alone picks the decoder, and both decoders rely on it being exact. An empty or
    // short file matches neither, and a longer one yields kBank2Size + 1 bytes here and is refused
    // as well.
    if (bytes.size() == kt::kBank1Size)
        lines = dumpBank1(bytes);
    else if (bytes.size() == kt::kBank2Size)
        lines = dumpBank2(bytes);
    else {
        writeErr(QStringLiteral("%1 is not a bank file: bank 1 has %2 bytes and bank 2 %3 bytes.\n")
                     .arg(shown)
                     .arg(kt::kBank1Size)
                     .arg(kt::kBank2Size));
        return 1;
    }
    // Output is written once, after decoding has finished, with a line break after the last line
    // too.
    writeOut(lines.join(u'\n') + u'\n');
    return 0;
}

} // namespace kt::cli
