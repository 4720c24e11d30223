#pragma once

#include "savestate/game/fieldmap.h"
#include "savestate/faults/result.h"
#include "savestate/files/layout.h"

#include <array>
#include <string>
#include <string_view>

namespace velkarn::savestate {

// How a language writes a number a person types: the mark before a fraction, the marks that
// may stand between groups of three digits (none: no grouping), and the two examples a
// refusal shows.
struct Notation {
    std::string_view decimal;
    std::array<std::string_view, 3> groups;
    std::string_view thousand; // one thousand
    std::string_view fraction; // twelve and a half

    [[nodiscard]] bool plain() const { return groups[0].empty() && decimal == "."; }
};

// What scripts write in every language: a dot before a fraction, no grouping.
inline constexpr Notation plainNotation{".", {}, "1000", "12.5"};

// The notation of a catalog's language ("de", "pt_BR", "fr_CA"); English's for the source
// language (empty) and for any Velkarn has no catalog for.
[[nodiscard]] Notation notationOf(std::string_view language);

[[nodiscard]] std::string format(int value);

// Decimal in the notation given, and only in it, with an optional leading minus and
// fractional part (rounded half to even); grouping marks are optional but, where written,
// stand between groups of exactly three digits. The failure says what is wrong and carries
// the field, whose range the sentence gives, and, for any notation but the plain one, how
// that notation writes numbers; the caller adds the name of the box.
[[nodiscard]] Result<int> parse(std::string_view text, const SaveField& field, const Notation& notation);

} // namespace velkarn::savestate
