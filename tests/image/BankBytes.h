#pragma once
// Expected bank contents, typed in by hand, and small helpers the image
// tests share.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kt::test
{

// "81 01 00 00" -> bytes; blanks and line breaks are ignored.
inline QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// The parameter block of a project without any file, field by field.
inline QByteArray defaultBlock()
{
    const struct {
        int offset;
        const char *bytes;
    } fields[] = {
        {0x000, "48 E8 01 00"},             // CAN bit rate 125000
        {0x004, "48 E8 01 00"},             // 125000
        {0x00C, "80 25 00 00"},             // 9600
        {0x010, "08 00"},                   // 8
        {0x028, "C0 A8 02 CD"},             // 192.168.2.205
        {0x02C, "FF FF FF 00"},             // 255.255.255.0
        {0x030, "FF FF FF FF"},             // no gateway
        {0x034, "10 27"},                   // 10000
        {0x036, "11 27"},                   // 10001
        {0x038, "11 27"},                   // console port 10001
        {0x0C8, "00 00 08 00"},             // CAN table at 0x80000
        {0x194, "00 96 00 00"},             // 38400
        {0x1AF, "01"},                      // 1
        {0x1B4, "08 08 08 08 08 08 08 08"}, // eight times 8
        {0x1CC, "57 0E"},                   // 3671
        {0x1D4, "50 C3"},                   // 50000
        {0x1D6, "51 C3"},                   // 50001
        {0x1D8, "52 C3"},                   // 50002
        {0x1DE, "00 02"},                   // 512
        {0x5FC, "00 80 08 00"},             // DALI table at 0x88000
        {0x768, "70 17 00 00"},             // 6000
        {0x76C, "64 00 00 00"},             // 100
        {0x7FC, "DB 12 00 00"},             // checksum 4827
    };
    QByteArray block(2048, '\0');
    for (const auto &f : fields) {
        const QByteArray b = hex(f.bytes);
        block.replace(f.offset, b.size(), b);
    }
    return block;
}

// A record nothing was compiled into.
inline QByteArray clearedRecord()
{
    return hex("00000000 00000000 00000000 00000000 FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF");
}

// Bank 2 of a project without any file: 1024 cleared records, then the DALI
// table's reserved word and 81 zero entries.
inline QByteArray defaultBank2()
{
    return clearedRecord().repeated(1024) + QByteArray(166, '\0');
}

// Applies "offset=bytes|offset=bytes" (offsets in hex) to `base`.
inline QByteArray patched(QByteArray base, const QString &patches)
{
    for (const QString &p : patches.split(u'|', Qt::SkipEmptyParts)) {
        const QStringList kv = p.split(u'=');
        const int offset = kv.at(0).trimmed().toInt(nullptr, 16);
        const QByteArray b = QByteArray::fromHex(kv.at(1).toLatin1());
        base.replace(offset, b.size(), b);
    }
    return base;
}

// Byte sum of a block's first 2044 bytes, as the device checks it.
inline quint32 byteSum(const QByteArray &block)
{
    quint32 sum = 0;
    for (int i = 0; i < 0x7FC; ++i)
        sum += quint8(block.at(i));
    return sum;
}

inline quint32 storedChecksum(const QByteArray &block)
{
    return quint32(quint8(block.at(0x7FC))) | quint32(quint8(block.at(0x7FD))) << 8 |
           quint32(quint8(block.at(0x7FE))) << 16 | quint32(quint8(block.at(0x7FF))) << 24;
}

// Project file texts.
inline QByteArray recFile(const QByteArray &rows)
{
    return "<Receive_Frames>" + rows + "</Receive_Frames><!--SW_VERSION = 1.000-->";
}
inline QByteArray sendFile(const QByteArray &rows)
{
    return "<Transmit_Frames>" + rows + "</Transmit_Frames><!--SW_VERSION = 1.000-->";
}

} // namespace kt::test
