/*
 * Turns text into integers by one rule: leading blanks, an optional sign, an optional hexadecimal
 * prefix, then digits up to the very end. Both parsers return an empty optional for a text that
 * breaks the rule or does not fit, and textToInt turns that into the fallback. The two parsers
 * repeat the same steps and differ in how they catch overflow, so a change to the accepted syntax
 * has to be made in both.
 */
#include "app/IntText.h"

namespace kt {

std::optional<qint32> parseInt(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Skips codes 1 to 32. Blanks after the number are not skipped, so "12 " is refused.
    while (i < n && text.at(i).unicode() <= 32 && text.at(i).unicode() != 0)
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && text.at(i) == u'$') {
        hex = true;
        ++i;
    } else if (i < n && (text.at(i) == u'x' || text.at(i) == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text.at(i) == u'0' && (text.at(i + 1) == u'x' || text.at(i + 1) == u'X')) {
        hex = true;
        i += 2;
    }
    // Catches an empty text and a sign or prefix without digits, such as "-" or "0x".
    if (i >= n)
        return std::nullopt;
    quint64 value = 0;
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return std::nullopt;
        // Checking after each digit keeps value within 32 bits, so the next multiplication cannot
        // overflow the 64-bit type.
        value = value * (hex ? 16 : 10) + quint64(digit);
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    if (hex) {
        // Hexadecimal spells the 32 bits: $FFFFFFFF is -1.
        qint32 v = qint32(quint32(value));
        // Negates modulo 2^32: "-$FFFFFFFF" gives 1, and "-$80000000" stays -2147483648.
        return negative ? qint32(0u - quint32(v)) : v;
    }
    if (negative) {
        if (value > 2147483648ull)
            return std::nullopt;
        return qint32(-qint64(value));
    }
    if (value > 2147483647ull)
        return std::nullopt;
    return qint32(value);
}

qint32 textToInt(const QString &text, qint32 fallback)
{
    const auto v = parseInt(text);
    return v ? *v : fallback;
}

std::optional<qint64> parseInt64(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i).unicode() <= 32 && text.at(i).unicode() != 0)
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && (text.at(i) == u'$' || text.at(i) == u'x' || text.at(i) == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text.at(i) == u'0' && (text.at(i + 1) == u'x' || text.at(i + 1) == u'X')) {
        hex = true;
        i += 2;
    }
    if (i >= n)
        return std::nullopt;
    quint64 value = 0;
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        quint64 digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return std::nullopt;
        const quint64 base = hex ? 16 : 10;
        // Tested before multiplying, as no wider type is at hand: 18446744073709551615 passes,
        // 18446744073709551616 is refused.
        if (value > (~quint64(0) - digit) / base)
            return std::nullopt;
        value = value * base + digit;
    }
    if (hex) {
        const qint64 v = qint64(value);
        return negative ? qint64(0ull - value) : v;
    }
    if (negative) {
        if (value > 9223372036854775808ull)
            return std::nullopt;
        // Unsigned negation also reaches the lowest value, whose positive counterpart does not fit
        // qint64.
        return qint64(0ull - value);
    }
    if (value > 9223372036854775807ull)
        return std::nullopt;
    return qint64(value);
}

} // namespace kt
