/*
 * Turns text into signed 32-bit or 64-bit integers, with an empty optional for anything malformed
 * or out of range. scanInt does the parsing and returns sign, base and unsigned magnitude
 * separately. parseInt and parseInt64 give it the largest unsigned value of their width, then
 * apply the signed range to decimal numbers only. textToInt wraps parseInt and substitutes the
 * caller's fallback.
 */
#include "core/IntText.h"

namespace kt {

namespace {

// Sign, base and magnitude of an integer text: leading blanks and control
// characters skipped, an optional sign, then "$", "x", "X", "0x" or "0X" for
// hexadecimal, then at least one digit and nothing else. The magnitude must
// not exceed `limit`.
struct ScannedInt {
    bool negative = false;
    bool hex = false;
    quint64 value = 0;
};

std::optional<ScannedInt> scanInt(const QString &text, quint64 limit)
{
    ScannedInt s;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // NUL is not skipped, so it fails the digit test below.
    while (i < n && text.at(i).unicode() <= 32 && text.at(i).unicode() != 0)
        ++i;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) {
        s.negative = text.at(i) == u'-';
        ++i;
    }
    if (i < n && (text.at(i) == u'$' || text.at(i) == u'x' || text.at(i) == u'X')) {
        s.hex = true;
        ++i;
    } else if (i + 1 < n && text.at(i) == u'0' && (text.at(i + 1) == u'x' || text.at(i + 1) == u'X')) {
        s.hex = true;
        i += 2;
    }
    // Catches empty text as well as a lone sign or prefix such as "-" or "0x".
    if (i >= n)
        return std::nullopt;
    const quint64 base = s.hex ? 16 : 10;
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        quint64 digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (s.hex && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (s.hex && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return std::nullopt;
        // Tests before multiplying, so the value cannot wrap. With limit 4294967295 and value
        // 429496729, digit 5 passes and digit 6 fails.
        if (s.value > (limit - digit) / base)
            return std::nullopt;
        s.value = s.value * base + digit;
    }
    return s;
}

} // namespace

std::optional<qint32> parseInt(const QString &text)
{
    const std::optional<ScannedInt> s = scanInt(text, 0xFFFFFFFFull);
    if (!s)
        return std::nullopt;
    if (s->hex) {
        // Hexadecimal spells the 32 bits: $FFFFFFFF is -1.
        const quint32 bits = quint32(s->value);
        // Unsigned subtraction negates modulo 2^32, so "-$1" becomes -1.
        return qint32(s->negative ? 0u - bits : bits);
    }
    if (s->negative) {
        if (s->value > 2147483648ull)
            return std::nullopt;
        // Negated in 64 bits because 2147483648 does not fit a qint32 until it is negative.
        return qint32(-qint64(s->value));
    }
    if (s->value > 2147483647ull)
        return std::nullopt;
    return qint32(s->value);
}

qint32 textToInt(const QString &text, qint32 fallback)
{
    const auto v = parseInt(text);
    return v ? *v : fallback;
}

std::optional<qint64> parseInt64(const QString &text)
{
    const std::optional<ScannedInt> s = scanInt(text, ~quint64(0));
    if (!s)
        return std::nullopt;
    if (s->hex)
        return qint64(s->negative ? 0ull - s->value : s->value);
    if (s->negative) {
        if (s->value > 9223372036854775808ull)
            return std::nullopt;
        // For 9223372036854775808 the unsigned negation gives the bit pattern of the lowest
        // qint64.
        return qint64(0ull - s->value);
    }
    if (s->value > 9223372036854775807ull)
        return std::nullopt;
    return qint64(s->value);
}

} // namespace kt
