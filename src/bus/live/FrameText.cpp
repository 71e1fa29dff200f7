#include "bus/live/FrameText.h"

#include <algorithm>

namespace kt::bus::live
{

namespace
{

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

constexpr quint32 kMaxStandardId = 0x7FF;
constexpr quint32 kMaxExtendedId = 0x1FFFFFFF;
constexpr int kMaxClassicBytes = 8;

} // namespace

FrameTextError parseIdentifier(const QString &hex, bool extended, quint32 &id)
{
    // Every digit counts, however many were typed: a digit too many makes
    // the value too large, it is never dropped.
    const QStringView text = QStringView(hex).trimmed();
    if (text.isEmpty())
        return FrameTextError::IdDigits;
    quint64 v = 0;
    for (QChar c : text) {
        const int d = hexValue(c);
        if (d < 0)
            return FrameTextError::IdDigits;
        v = std::min<quint64>((v << 4) | quint64(d), quint64(kMaxExtendedId) + 1);
    }
    if (v > (extended ? kMaxExtendedId : kMaxStandardId))
        return FrameTextError::IdRange;
    id = quint32(v);
    return FrameTextError::None;
}

FrameTextError parseHexData(const QString &hex, CanFrame &frame)
{
    int digits = 0;
    int high = -1;
    quint8 bytes[kMaxClassicBytes] = {};
    for (QChar c : hex) {
        if (c == u' ' || c == u'.') {
            if (high >= 0)
                return FrameTextError::DataOdd; // a separator inside a byte
            continue;
        }
        const int d = hexValue(c);
        if (d < 0)
            return FrameTextError::DataHex;
        if (high < 0) {
            high = d;
            continue;
        }
        if (digits / 2 >= kMaxClassicBytes)
            return FrameTextError::DataLong;
        bytes[digits / 2] = quint8(high << 4 | d);
        digits += 2;
        high = -1;
    }
    if (high >= 0)
        return FrameTextError::DataOdd;
    frame.kind = FrameKind::Data;
    frame.length = quint8(digits / 2);
    frame.data = {};
    for (int i = 0; i < frame.length; ++i)
        frame.data[size_t(i)] = bytes[i];
    return FrameTextError::None;
}

FrameTextError parseFrameText(const QString &input, CanFrame &frame)
{
    const QString text = input.trimmed();
    const qsizetype hash = text.indexOf(u'#');
    if (hash < 0)
        return FrameTextError::NoSeparator;
    const QString idText = text.left(hash);
    const QString rest = text.mid(hash + 1);
    if (idText.size() != 3 && idText.size() != 8)
        return FrameTextError::IdDigits;
    CanFrame out;
    out.extended = idText.size() == 8;
    if (const FrameTextError e = parseIdentifier(idText, out.extended, out.id); e != FrameTextError::None)
        return e;
    if (rest.startsWith(u'#'))
        return FrameTextError::Fd;
    if (rest.startsWith(u'R') || rest.startsWith(u'r')) {
        out.kind = FrameKind::Remote;
        const QString len = rest.mid(1);
        if (len.isEmpty())
            out.length = 0;
        else if (len.size() == 1 && len.at(0) >= u'0' && len.at(0) <= u'8')
            out.length = quint8(len.at(0).unicode() - u'0');
        else
            return FrameTextError::RemoteLength;
    } else if (rest.contains(u' ')) {
        return FrameTextError::DataHex;
    } else if (const FrameTextError e = parseHexData(rest, out); e != FrameTextError::None) {
        return e;
    }
    frame = out;
    return FrameTextError::None;
}

QString frameTextErrorText(FrameTextError error)
{
    switch (error) {
    case FrameTextError::None:
        return QString();
    case FrameTextError::NoSeparator:
        return QStringLiteral("expected ID#DATA (for example 123#11223344)");
    case FrameTextError::IdDigits:
        return QStringLiteral("the identifier must be 3 hex digits (11-bit) or 8 hex digits (29-bit)");
    case FrameTextError::IdRange:
        return QStringLiteral("the identifier is too large for its format (11-bit: up to 7FF, 29-bit: up to 1FFFFFFF)");
    case FrameTextError::DataHex:
        return QStringLiteral("the data must be hex digits");
    case FrameTextError::DataOdd:
        return QStringLiteral("the data must be whole bytes (two hex digits each)");
    case FrameTextError::DataLong:
        return QStringLiteral("at most 8 data bytes");
    case FrameTextError::RemoteLength:
        return QStringLiteral("a remote request takes one length digit 0..8 after R");
    case FrameTextError::Fd:
        return QStringLiteral("CAN FD frames cannot be sent");
    }
    return QString();
}

QString frameText(const CanFrame &frame)
{
    QString out = QStringLiteral("%1#").arg(frame.id, frame.extended ? 8 : 3, 16, QChar(u'0')).toUpper();
    if (frame.kind == FrameKind::Remote)
        return out + (frame.length ? QStringLiteral("R%1").arg(frame.length) : QStringLiteral("R"));
    for (int i = 0; i < frame.length; ++i)
        out += QStringLiteral("%1").arg(frame.data[size_t(i)], 2, 16, QChar(u'0')).toUpper();
    return out;
}

} // namespace kt::bus::live
