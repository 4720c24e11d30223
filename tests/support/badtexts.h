#pragma once

#include <QString>
#include <QStringList>

namespace velkarn::testing {

// Texts no box may take: blanks, words, other notations, an Arabic-Indic digit, a number
// too long for any field, and the first value past each end of the field's range.
inline QStringList badTexts(int minimum, int maximum)
{
    return {QString(), QStringLiteral(" "), QStringLiteral("abc"), QStringLiteral("1e3"), QStringLiteral("0x10"),
            QStringLiteral("12,5"), QStringLiteral("+"), QStringLiteral("-"), QString::fromUtf8("\xd9\xa3"),
            QStringLiteral("99999999999999999999"), QString::number(minimum - 1), QString::number(maximum + 1)};
}

} // namespace velkarn::testing
