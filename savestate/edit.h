#pragma once

#include "savestate/faults/result.h"
#include "savestate/files/fieldfile.h"
#include "savestate/game/fieldmap.h"
#include "savestate/game/inventory.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace velkarn::savestate {

// What a window showed of the file, in one form for boxes and slots alike: each field it
// shows, with the value it showed there, or none where it could not read one. A write
// compares the fields it changes with it; a field it does not list is not compared (the
// command line shows nothing before it writes).
class Shown {
public:
    // For a command that shows nothing before it writes (the command line): the fields it
    // would show must fit, and what the write's own open finds there stands for what the
    // user saw.
    [[nodiscard]] static Shown asFound(std::span<const SaveField> fields);

    void show(const SaveField& field, std::optional<int> value);
    [[nodiscard]] bool lists(const SaveField& field) const;
    // The value shown there; none when the window showed none or does not list the field.
    [[nodiscard]] std::optional<int> at(const SaveField& field) const;
    [[nodiscard]] std::vector<SaveField> fields() const;
    [[nodiscard]] bool asFound() const { return asFound_; }

private:
    std::vector<std::pair<SaveField, std::optional<int>>> entries_;
    bool asFound_ = false;
};

// Typed changes a command asks of the file.
struct Edit {
    struct Worn {
        Character character;
        inventory::Gear gear;
        std::uint8_t id; // inventory::none takes it off
    };

    std::vector<FieldValue> values;
    // By Pocket: exactly these items, in order, without empty slots.
    std::array<std::optional<std::vector<std::uint8_t>>, 3> pockets{};
    std::vector<Worn> worn;
    // Fields not written whose shown values the change rests on: Max HP/FP writes the
    // maximum HP the user saw.
    std::vector<SaveField> restsOn;

    [[nodiscard]] std::optional<std::vector<std::uint8_t>>& pocket(inventory::Pocket which)
    {
        return pockets[static_cast<std::size_t>(which)];
    }
    [[nodiscard]] const std::optional<std::vector<std::uint8_t>>& pocket(inventory::Pocket which) const
    {
        return pockets[static_cast<std::size_t>(which)];
    }
};

// The pocket as the file will hold it: the items in order, the Waste Basket after them when
// the pocket held one, empty slots after that. Refused past the pocket's limit and for an
// item of another pocket; an ID not in the table passes only where the pocket held it.
[[nodiscard]] Result<std::vector<std::uint8_t>> compose(inventory::Pocket pocket, std::span<const std::uint8_t> wanted,
                                                        std::span<const std::uint8_t> held);

} // namespace velkarn::savestate
