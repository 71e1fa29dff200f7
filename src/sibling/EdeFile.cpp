#include "sibling/EdeFile.h"

#include "core/IntText.h"
#include "lang/TrimEnds.h"
#include "sibling/BacnetAccessFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace kt
{

namespace
{

// Windows-1252 differs from Latin-1 only in 0x80 .. 0x9F.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString decodeCp1252(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        *dst++ = b >= 0x80 && b <= 0x9F ? QChar(kCp1252High[b - 0x80]) : QChar(char16_t(b));
    }
    return out;
}

QString trimmed(QStringView s)
{
    return trimBlankEnds(s).toString();
}

// "#", then (blanks allowed) the word "mandatory" as the format writes it.
bool isHeaderLine(QStringView line)
{
    const QStringView t = trimBlankEnds(line);
    if (!t.startsWith(u'#'))
        return false;
    return trimBlankEnds(t.sliced(1)).startsWith(QLatin1String("mandatory"));
}

// Calls `f` with each line of `text` (ends CR LF, LF or CR) as a view into
// the text, without copying; `f` returns false to stop. One pass, so a file
// of millions of empty lines costs no more than one long line.
template <typename F> void forEachLine(QStringView text, F &&f)
{
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\r' || c == u'\n') {
            if (!f(text.sliced(start, i - start)))
                return;
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        f(text.sliced(start));
}

QString decodeText(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder dec(QStringConverter::Utf16LE);
        return dec.decode(QByteArrayView(bytes).sliced(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder dec(QStringConverter::Utf16BE);
        return dec.decode(QByteArrayView(bytes).sliced(2));
    }
    // Text without a mark is UTF-8 when it decodes cleanly as such,
    // otherwise the Windows code page most EDE files are saved in.
    QStringDecoder dec(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = dec.decode(bytes);
    if (dec.hasError())
        text = decodeCp1252(bytes);
    return text;
}

// 1-based line where the objects start, or 0 (see edeFirstObjectLine).
int firstObjectLine(QStringView text)
{
    int lineNo = 0;
    int found = 0;
    bool onLine7 = false;
    forEachLine(text, [&](QStringView line) {
        ++lineNo;
        if (!isHeaderLine(line))
            return true;
        if (lineNo == 7) {
            onLine7 = true;
            return false;
        }
        found = lineNo + 2; // the last header line decides
        return true;
    });
    return onLine7 ? 9 : found;
}

} // namespace

bool edeTypeRetained(qint32 t)
{
    switch (t) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 13:
    case 14:
    case 19:
    case 21:
    case 22:
    case 23:
    case 45:
    case 46:
    case 48:
        return true;
    default:
        return false;
    }
}

int edeFirstObjectLine(const QStringList &lines)
{
    // The usual layout has the header on line 7 and the objects from line 9.
    if (lines.size() >= 7 && isHeaderLine(lines.at(6)))
        return 9;
    int found = 0;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (isHeaderLine(lines.at(i)))
            found = int(i) + 1 + 2; // the last header line decides
    return found;
}

TBACnet_Var edeParseLine(QStringView line)
{
    // Fields 1 .. 15 end at the next ";", field 16 is the rest of the line
    // without a final ";".
    QStringView rest = line;
    QString f[16];
    for (int i = 0; i < 15; ++i) {
        const qsizetype semi = rest.indexOf(u';');
        if (semi < 0) {
            f[i] = trimmed(rest);
            rest = QStringView();
            break;
        }
        f[i] = trimmed(rest.first(semi));
        rest = rest.sliced(semi + 1);
    }
    if (rest.endsWith(u';'))
        rest.chop(1);
    f[15] = trimmed(rest);

    TBACnet_Var v;
    v.keyname = f[0];
    v.device_obj_instance = textToInt(f[1], -1);
    v.object_name = f[2];
    v.object_type = textToInt(f[3], -1);
    v.object_instance = textToInt(f[4], -1);
    v.description = f[5];
    v.present_value_default = f[6];
    v.min_present_value = f[7];
    v.max_present_value = f[8];
    v.commandable = f[9].toUpper() == QLatin1String("Y");
    v.support_COV = f[10].toUpper() == QLatin1String("Y");
    v.hi_limit = f[11];
    v.low_limit = f[12];
    v.stete_text_reference = f[13];
    v.unit_code = f[14];
    v.vendor_specific_address = f[15];
    v.import = true;
    v.read = true;
    v.write = v.commandable;
    return v;
}

EDE_Load_Result loadEdeBytes(const QByteArray &bytes)
{
    EDE_Load_Result r;
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (!utf16 && bytes.contains('\0')) {
        r.status = EDE_Status::NotText;
        return r;
    }
    // The text is walked twice, line by line, without a list of lines:
    // once for the header, once for the objects.
    const QString text = decodeText(bytes);
    r.firstObjectLine = firstObjectLine(text);
    if (r.firstObjectLine == 0) {
        r.status = EDE_Status::NoHeader;
        return r;
    }
    r.status = EDE_Status::Ok;
    int lineNo = 0;
    forEachLine(text, [&](QStringView raw) {
        if (++lineNo < r.firstObjectLine)
            return true;
        const QStringView line = trimBlankEnds(raw);
        if (line.isEmpty())
            return true;
        TBACnet_Var v = edeParseLine(line);
        if (edeTypeRetained(v.object_type))
            r.vars.push_back(std::move(v));
        else
            ++r.droppedLines;
        return true;
    });
    return r;
}

EDE_Load_Result Load_EDE_File(const QString &path)
{
    EDE_Load_Result r;
    const QFileInfo fi(path);
    if (!fi.isFile())
        return r;
    if (fi.size() > kEdeMaxFileBytes) {
        r.status = EDE_Status::TooLarge;
        return r;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return r;
    // Read at most one byte past the limit: the file may have grown since.
    const QByteArray bytes = f.read(kEdeMaxFileBytes + 1);
    if (bytes.size() > kEdeMaxFileBytes) {
        r.status = EDE_Status::TooLarge;
        return r;
    }
    return loadEdeBytes(bytes);
}

int edeAddressErrorSlot(int bacnetType, const QString &address)
{
    if (bacnetType == 0)
        return Parse_IP_Address(address) ? 0 : 1616;
    if (bacnetType == 1) {
        const auto id = parseInt(address);
        return id && *id >= 0 && *id <= 254 ? 0 : 1617;
    }
    return 0;
}

} // namespace kt
