#include "savestate/textform.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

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

bool allDigits(std::string_view text) { return std::all_of(text.begin(), text.end(), [](char c) { return isDigit(c); }); }

// The whole part's digits without its grouping marks; nothing when a group is not three
// digits after the first's one to three, or a character is neither.
std::optional<std::string> ungrouped(std::string_view whole, const Notation& notation)
{
    std::string digits;
    std::size_t groups = 0;
    std::size_t groupLength = 0;
    while (!whole.empty()) {
        const auto mark = std::find_if(notation.groups.begin(), notation.groups.end(), [&](std::string_view g) {
            return !g.empty() && whole.starts_with(g);
        });
        if (mark != notation.groups.end()) {
            if ((groups == 0 && (groupLength < 1 || groupLength > 3)) || (groups > 0 && groupLength != 3))
                return std::nullopt;
            ++groups;
            groupLength = 0;
            whole.remove_prefix(mark->size());
            continue;
        }
        if (!isDigit(whole.front()))
            return std::nullopt;
        digits += whole.front();
        ++groupLength;
        whole.remove_prefix(1);
    }
    if (groups > 0 && groupLength != 3)
        return std::nullopt;
    return digits;
}

} // namespace

Notation notationOf(std::string_view language)
{
    const std::string_view base = language.substr(0, language.find_first_of("_-.@"));
    // A dot between thousands and a comma before a fraction.
    if (base == "de" || base == "es" || base == "it" || base == "pt")
        return {",", {"."}, "1.000", "12,5"};
    // A space between thousands: typed as a space, or pasted as the no-break and narrow
    // no-break spaces French typesetting and CLDR use.
    if (base == "fr")
        return {",", {" ", "\u00a0", "\u202f"}, "1 000", "12,5"};
    return {".", {","}, "1,000", "12.5"};
}

std::string format(int value) { return std::to_string(value); }

Result<int> parse(std::string_view text, const SaveField& field, const Notation& notation)
{
    const std::string_view number = trimmed(text);
    if (number.empty())
        return Failure{.kind = Fault::BoxEmpty, .field = field};

    std::string_view rest = number;
    const bool negative = rest.front() == '-';
    if (negative)
        rest.remove_prefix(1);

    const std::size_t point = rest.find(notation.decimal);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : rest.substr(point + notation.decimal.size());
    const std::optional<std::string> digits = ungrouped(rest.substr(0, point), notation);
    if (!digits || (digits->empty() && fraction.empty()) || !allDigits(fraction)) {
        Failure failure{.kind = Fault::NotANumber, .field = field, .detail = std::string(number)};
        if (!notation.plain())
            failure.facts = {{"thousand", std::string(notation.thousand)}, {"fraction", std::string(notation.fraction)}};
        return failure;
    }

    std::string_view whole = *digits;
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
        const bool exactlyHalf = first == '5' && !beyondHalf;
        if (beyondHalf || (exactlyHalf && magnitude % 2 == 1))
            ++magnitude;
    }

    const long value = negative ? -magnitude : magnitude;
    if (!field.takes(static_cast<int>(value)))
        return outOfRange();
    return static_cast<int>(value);
}

} // namespace velkarn::savestate
