/*
 * Turns integers into box text, and box text back into an integer that a given save field accepts.
 * Parsing works in stages on views of the caller's text: trim the blanks, split off sign and
 * point, check the characters, convert, round, and last ask the field whether it takes the result.
 * Syntax is settled before size, so a text that is both malformed and huge fails as NotANumber,
 * not OutOfRange.
 */
#include "savestate/textform.h"

#include <cstddef>

namespace velkarn::savestate {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::string format(int value) { return std::to_string(value); }

Result<int> parse(std::string_view text, const SaveField& field)
{
    const std::string_view number = trimmed(text);
    if (number.empty())
        return Failure{.kind = Fault::BoxEmpty, .field = field};

    std::string_view rest = number;
    const bool negative = rest.front() == '-';
    if (negative)
        rest.remove_prefix(1);

    const std::size_t point = rest.find('.');
    std::string_view whole = rest.substr(0, point);
    // Without a point, npos + 1 would wrap to 0 and make the whole number its own fraction.
    const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : rest.substr(point + 1);

    // One side of the point may be missing: "5." and ".5" pass, while "." and "-" have no digit at
    // all and fail.
    bool wellFormed = !(whole.empty() && fraction.empty());
    for (char c : whole)
        wellFormed = wellFormed && isDigit(c);
    for (char c : fraction)
        wellFormed = wellFormed && isDigit(c);
    if (!wellFormed)
        return Failure{.kind = Fault::NotANumber, .field = field, .detail = std::string(number)};

    // Leading zeros must not count towards the length limit below: "0000012" is 12. A plain "0"
    // becomes empty here and still yields magnitude 0.
    while (!whole.empty() && whole.front() == '0')
        whole.remove_prefix(1);
    const auto outOfRange = [&] {
        return Failure{.kind = Fault::OutOfRange, .field = field, .detail = std::string(number)};
    };
    // Past six digits a number is out of every field's range (the widest takes five); stop
    // before the arithmetic could overflow.
    if (whole.size() > 6)
        return outOfRange();

    long magnitude = 0;
    for (char c : whole)
        magnitude = magnitude * 10 + (c - '0');

    // Round the exact decimal, halves to the even neighbour, without a detour through
    // floating point (which would misjudge texts such as 2.5000000000000001).
    if (!fraction.empty()) {
        const char first = fraction.front();
        bool beyondHalf = first > '5';
        if (first == '5') {
            for (char c : fraction.substr(1))
                beyondHalf = beyondHalf || c != '0';
        }
        // "2.5" stays 2, "3.5" becomes 4 and "2.51" becomes 3.
        const bool exactlyHalf = first == '5' && !beyondHalf;
        if (beyondHalf || (exactlyHalf && magnitude % 2 == 1))
            ++magnitude;
    }

    // The sign comes after rounding, so "-2.5" gives -2 just as "2.5" gives 2. The range is asked
    // last because rounding can cross a limit: "32767.5" becomes 32768.
    const long value = negative ? -magnitude : magnitude;
    if (!field.takes(static_cast<int>(value)))
        return outOfRange();
    return static_cast<int>(value);
}

} // namespace velkarn::savestate
