#pragma once
// The one integer rule of the program: every number a window validates or a
// reader takes from a project file is converted here.
//   leading blanks skipped, optional sign, then decimal digits, or hexadecimal
//   digits after "$", "x", "X", "0x" or "0X"; nothing may follow; the result
//   is a signed 32-bit integer. Anything else yields the caller's fallback.

#include <QString>
#include <optional>

namespace kt {

std::optional<qint32> parseInt(const QString &text);
qint32 textToInt(const QString &text, qint32 fallback);

// The same rule for values that need 64 bits (such as 32-bit unsigned
// identifiers): decimal in the signed 64-bit range, hexadecimal spelling the
// 64 bits.
std::optional<qint64> parseInt64(const QString &text);

} // namespace kt
