#pragma once
// The one trim of the program's own text files (language file, version
// answer, EDE fields): characters whose code is 32 or less go at both ends,
// blanks, tabs, line ends and every other control character alike.

#include <QStringView>

namespace kt
{

inline QStringView trimBlankEnds(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 32)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 32)
        --e;
    return s.sliced(b, e - b);
}

} // namespace kt
