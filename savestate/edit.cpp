/*
 * Records which fields a window showed and with what values, and turns a wanted list of items into
 * the full contents of a pocket. Shown keeps its entries in the order they were first added; show,
 * lists and at search them one by one, and fields() returns that order. compose stands apart from
 * Shown: from the wanted and held IDs it returns either exactly slotCount(pocket) bytes or a
 * Failure, and changes neither input.
 */
#include "savestate/edit.h"

#include <algorithm>

namespace velkarn::savestate {

Shown Shown::asFound(std::span<const SaveField> fields)
{
    Shown shown;
    shown.asFound_ = true;
    for (const SaveField& field : fields)
        shown.entries_.emplace_back(field, std::nullopt);
    return shown;
}

void Shown::show(const SaveField& field, std::optional<int> value)
{
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == field; });
    if (found != entries_.end())
        found->second = value;
    else
        entries_.emplace_back(field, value);
}

bool Shown::lists(const SaveField& field) const
{
    return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == field; });
}

std::optional<int> Shown::at(const SaveField& field) const
{
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == field; });
    // A field listed without a value and one not listed look the same here; lists() tells them
    // apart.
    return found == entries_.end() ? std::nullopt : found->second;
}

std::vector<SaveField> Shown::fields() const
{
    std::vector<SaveField> fields;
    fields.reserve(entries_.size());
    for (const auto& entry : entries_)
        fields.push_back(entry.first);
    return fields;
}

Result<std::vector<std::uint8_t>> compose(inventory::Pocket pocket, std::span<const std::uint8_t> wanted,
                                          std::span<const std::uint8_t> held)
{
    using namespace inventory;
    const bool basket =
        pocket == Pocket::Items && std::find(held.begin(), held.end(), wasteBasket) != held.end();
    std::vector<std::uint8_t> result;
    for (const std::uint8_t id : wanted) {
        if (id == none)
            continue;
        if (const Item* item = byId(id)) {
            if (item->kind == Kind::WasteBasket)
                return Failure{.kind = Fault::WasteBasketKept, .value = id, .pocket = pocket};
            // An item the table knows is refused in the wrong pocket even if the pocket held it.
            if (!belongsIn(*item, pocket))
                return Failure{.kind = Fault::NotInPocket, .value = id, .pocket = pocket};
        } else if (std::find(held.begin(), held.end(), id) == held.end()) {
            return Failure{.kind = Fault::NotInPocket, .value = id, .pocket = pocket};
        }
        result.push_back(id);
    }
    // Counted before the basket is appended, so needs tells how many other items fit.
    const std::size_t most = mostItems(pocket, basket);
    if (result.size() > most)
        return Failure{.kind = Fault::TooManyItems, .size = static_cast<std::int64_t>(result.size()),
                       .needs = static_cast<std::int64_t>(most), .pocket = pocket};
    if (basket)
        result.push_back(wasteBasket);
    // The padding also clears slots that a shorter list leaves free.
    result.resize(slotCount(pocket), none);
    return result;
}

} // namespace velkarn::savestate
