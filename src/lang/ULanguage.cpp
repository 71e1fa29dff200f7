/*
 * Keeps the table of interface texts that S() reads: built-in English first, then whatever a
 * language file overrides. Build_UiStrings has to run before Load_Language_File, because
 * applyLanguageLine skips a slot the table does not hold yet. Loading turns the bytes into lines
 * and applies them in file order, so the last valid line for a slot wins. formatLanguageFile goes
 * the other way, writing lines in the form that applyLanguageLine reads back.
 */
#include "lang/ULanguage.h"

#include "lang/TrimEnds.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

QStringList UiStrings;

QString S(int slot)
{
    if (slot < 0 || slot >= UiStrings.size())
        return QStringLiteral(" ");
    return UiStrings.at(slot);
}

void Build_UiStrings()
{
    UiStrings.clear();
    UiStrings.reserve(UiStrings_Count);
    // Every slot gets its blank before the built-in pairs go in, so the list may have gaps and
    // stand in any order.
    for (int i = 0; i < UiStrings_Count; ++i)
        UiStrings.append(QStringLiteral(" "));
    for (int i = 0; i < kt::kBuiltinTextsCount; ++i) {
        const kt::BuiltinText &t = kt::kBuiltinTexts[i];
        if (t.slot >= 0 && t.slot < UiStrings_Count)
            UiStrings[t.slot] = QString::fromUtf8(t.text);
    }
}

namespace
{

constexpr char16_t kPilcrow = u'\u00B6';

// Characters 0x80..0x9F of Windows-1252; the rest matches Latin-1.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decodeAnsi(QByteArrayView bytes)
{
#ifdef Q_OS_WIN
    QStringDecoder dec(QStringConverter::System);
    return dec.decode(bytes);
#else
    QString out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        // Plain char may be signed; without the cast a byte such as 0x80 would compare as negative
        // and miss the table. With it, 0x80 takes entry 0, the euro sign U+20AC.
        const auto b = static_cast<unsigned char>(ch);
        out.append(b >= 0x80 && b <= 0x9F ? QChar(kCp1252High[b - 0x80]) : QChar(char16_t(b)));
    }
    return out;
#endif
}

} // namespace

QStringList languageFileLines(const QByteArray &bytes)
{
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    } else if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder dec(QStringConverter::Utf16LE);
        text = dec.decode(QByteArrayView(bytes).sliced(2));
    } else if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder dec(QStringConverter::Utf16BE);
        text = dec.decode(QByteArrayView(bytes).sliced(2));
    } else {
        text = decodeAnsi(bytes);
    }
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            // CR LF counts as one line end, otherwise each pair would add an empty line.
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

void applyLanguageLine(const QString &rawLine)
{
    const QString line = kt::trimBlankEnds(rawLine).toString();
    if (!line.startsWith(QLatin1String("STR")))
        return;
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return;
    // The character just before "=" is not part of the number: files write a
    // blank there.
    const qsizetype numLen = eq - 4;
    // In "STR12 =Open" the equals sign is at index 6, so two characters from index 3 on are the
    // number: 12.
    if (numLen <= 0)
        return;
    const QString numText = kt::trimBlankEnds(QStringView(line).mid(3, numLen)).toString();
    if (numText.isEmpty())
        return;
    bool ok = false;
    const int slot = numText.toInt(&ok, 10);
    if (!ok || slot < 0 || slot >= UiStrings_Count || slot >= UiStrings.size())
        return;
    QString value = kt::trimBlankEnds(QStringView(line).mid(eq + 1)).toString();
    if (value.isEmpty())
        return;
    // The remark is cut before the pilcrows are looked at, so "/#/" ends the text even between
    // them.
    const qsizetype comment = value.indexOf(QLatin1String("/#/"));
    if (comment >= 0) {
        value = kt::trimBlankEnds(QStringView(value).left(comment)).toString();
        if (value.isEmpty())
            return;
    }
    // Pilcrows shield blanks from the trimming above: a value of pilcrow, blank, "Open", pilcrow
    // keeps its leading blank. Two pilcrows with nothing between them set an empty text, which a
    // bare "STR12 =" cannot do.
    if (value.startsWith(QChar(kPilcrow)))
        value.remove(0, 1);
    const qsizetype pil = value.indexOf(QChar(kPilcrow));
    if (pil >= 0)
        value.truncate(pil);
    UiStrings[slot] = value;
}

void Load_Language_File(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QStringList lines = languageFileLines(f.readAll());
    for (const QString &line : lines)
        applyLanguageLine(line);
}

namespace kt
{

QString formatLanguageFile(const QStringList &table)
{
    QString out;
    for (int i = 0; i < table.size(); ++i) {
        QString t = table.at(i);
        if (t.isEmpty() || t.front().unicode() <= 32 || t.back().unicode() <= 32)
            t = QChar(kPilcrow) + t + QChar(kPilcrow);
        // The text goes in with the last arg call, so a "%1" inside it stays as it is.
        out += QStringLiteral("STR%1 =%2\n").arg(i).arg(t);
    }
    return out;
}

} // namespace kt
