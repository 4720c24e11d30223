/*
 * Maps the three pockets and the worn gear to one-byte places in work RAM, turns the values found
 * there into Contents, and gives the rules and names for items. Nothing here reads or writes a
 * state: a caller takes the places from allFields, fetches their values itself and hands them to
 * fromValues in the same order. busyHints and looksBusy work as the same kind of pair. Names for
 * scripts stay fixed, while labels and warnings pass through words::tr.
 */
#include "savestate/game/inventory.h"

#include "savestate/words/words.h"

#include <algorithm>
#include <cctype>

namespace velkarn::savestate::inventory {

namespace {

// The pockets lie end to end, Equipment first: 0xF864 + 30 is 0xF882, where Items starts, and 30
// more is 0xF8A0, where Special Items starts. A wrong slot count would therefore reach into the
// next pocket.
struct PocketPlace {
    std::int64_t first; // work RAM offset of slot 1
    std::size_t slots;
};

constexpr PocketPlace placeOf(Pocket pocket)
{
    switch (pocket) {
    case Pocket::Items: return {workRam(0x7F, 0xF882), 30};
    case Pocket::SpecialItems: return {workRam(0x7F, 0xF8A0), 15};
    case Pocket::Equipment: return {workRam(0x7F, 0xF864), 30};
    }
    return {};
}

constexpr std::int64_t gearOffset = 0x0C;
constexpr std::size_t mostSpecialItems = 14; // one source's routine scans past 15 full slots

} // namespace

// An item of Kind::WasteBasket belongs in no pocket, so offered never lists it; mostItems accounts
// for its slot instead.
bool belongsIn(const Item& item, Pocket pocket)
{
    switch (pocket) {
    case Pocket::Items: return item.kind == Kind::Item;
    case Pocket::SpecialItems: return item.kind == Kind::Special;
    case Pocket::Equipment: return item.kind == Kind::Weapon || item.kind == Kind::Armor || item.kind == Kind::Accessory;
    }
    return false;
}

bool canWear(const Item& item, Character character, Gear gear)
{
    // Gear and Kind are separate enums, so the piece is translated before the comparison.
    const Kind wanted = gear == Gear::Weapon ? Kind::Weapon : gear == Gear::Armor ? Kind::Armor : Kind::Accessory;
    return item.kind == wanted && (item.wearers & wearerBit(character)) != 0;
}

std::size_t slotCount(Pocket pocket) { return placeOf(pocket).slots; }

std::size_t mostItems(Pocket pocket, bool holdsWasteBasket)
{
    switch (pocket) {
    case Pocket::Items: return slotCount(pocket) - (holdsWasteBasket ? 1 : 0);
    case Pocket::SpecialItems: return mostSpecialItems;
    case Pocket::Equipment: return slotCount(pocket);
    }
    return 0;
}

SaveField slotField(Pocket pocket, std::size_t slot)
{
    return {Region::WorkRam, placeOf(pocket).first + static_cast<std::int64_t>(slot), 1};
}

// Relies on the numeric order of Gear: Accessory is 2, so its byte is at the block's base + 0x0E.
SaveField gearField(Character character, Gear gear)
{
    return {Region::WorkRam, blockBase(character) + gearOffset + static_cast<std::int64_t>(gear), 1};
}

// The order is a contract with fromValues, which tells values apart by position alone: 30 + 15 +
// 30 slots, then 5 times 3 pieces, 90 in all.
std::vector<SaveField> allFields()
{
    std::vector<SaveField> fields;
    for (const Pocket pocket : pockets) {
        for (std::size_t slot = 0; slot < slotCount(pocket); ++slot)
            fields.push_back(slotField(pocket, slot));
    }
    for (int c = 0; c < 5; ++c) {
        for (const Gear gear : gears)
            fields.push_back(gearField(static_cast<Character>(c), gear));
    }
    return fields;
}

const std::vector<std::uint8_t>& Contents::pocket(Pocket which) const
{
    return which == Pocket::Items ? items : which == Pocket::SpecialItems ? specialItems : equipment;
}

std::vector<std::uint8_t>& Contents::pocket(Pocket which)
{
    return which == Pocket::Items ? items : which == Pocket::SpecialItems ? specialItems : equipment;
}

std::uint8_t Contents::wears(Character character, Gear gear) const
{
    return worn[static_cast<std::size_t>(character)][static_cast<std::size_t>(gear)];
}

// Needs at least as many values as allFields has places, since the index is not checked. Each
// value is narrowed to a byte, and empty slots are kept, so a position in a pocket's vector is its
// slot number.
Contents fromValues(std::span<const int> values)
{
    Contents contents;
    std::size_t at = 0;
    for (const Pocket pocket : pockets) {
        for (std::size_t slot = 0; slot < slotCount(pocket); ++slot)
            contents.pocket(pocket).push_back(static_cast<std::uint8_t>(values[at++]));
    }
    for (auto& character : contents.worn) {
        for (auto& piece : character)
            piece = static_cast<std::uint8_t>(values[at++]);
    }
    return contents;
}

std::array<SaveField, 2> busyHints()
{
    return {{{Region::WorkRam, workRam(0x7E, 0x3021), 1}, {Region::WorkRam, workRam(0x7E, 0x000B), 1}}};
}

// Takes the two values in the order of busyHints; either one is enough for a yes.
bool looksBusy(std::span<const int> hintValues) { return hintValues[0] != 0 || hintValues[1] == 0xC3; }

namespace {

// Collects pointers into the table of items(), not copies. It shares its name with the lookup in
// items.h: itemNamed passes a string_view, for which overload resolution prefers that plain
// function to this template.
template <typename Fits> std::vector<const Item*> byName(Fits fits)
{
    std::vector<const Item*> list;
    for (const Item& item : items()) {
        if (fits(item))
            list.push_back(&item);
    }
    std::sort(list.begin(), list.end(), [](const Item* a, const Item* b) { return a->name < b->name; });
    return list;
}

} // namespace

std::vector<const Item*> offered(Pocket pocket)
{
    return byName([&](const Item& item) { return belongsIn(item, pocket); });
}

std::vector<const Item*> offered(Character character, Gear gear)
{
    return byName([&](const Item& item) { return canWear(item, character, gear); });
}

std::string slotText(std::uint8_t id)
{
    if (id == none)
        return words::tr("(empty)");
    if (const Item* item = byId(id))
        return std::string(item->name);
    constexpr char digits[] = "0123456789ABCDEF";
    // The high four bits pick the first digit and the low four the second: 0xE4 gives "0xE4".
    return words::fill(words::tr("Unknown ({id})"), {{"id", std::string("0x") + digits[id >> 4] + digits[id & 0xF]}});
}

namespace {
constexpr std::string_view unknownPrefix = "unknown-0x";
} // namespace

// Unlike slotText, this is not translated and does not treat the empty slot's ID specially, so
// callers with empty slots must deal with them first.
std::string itemName(std::uint8_t id)
{
    if (const Item* item = byId(id))
        return std::string(item->name);
    constexpr char digits[] = "0123456789ABCDEF";
    return std::string(unknownPrefix) + digits[id >> 4] + digits[id & 0xF];
}

std::optional<std::uint8_t> itemNamed(std::string_view name)
{
    if (const Item* item = byName(name))
        return item->id;
    // Exactly two digits must follow the prefix, which also keeps the value within a byte for the
    // cast at the end.
    if (name.size() != unknownPrefix.size() + 2 || !sameName(name.substr(0, unknownPrefix.size()), unknownPrefix))
        return std::nullopt;
    unsigned value = 0;
    for (const char c : name.substr(unknownPrefix.size())) {
        // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned
        // char first.
        const auto lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const int digit = lower >= '0' && lower <= '9' ? lower - '0' : lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
        if (digit < 0)
            return std::nullopt;
        // For "unknown-0x85" the value goes from 8 to 8 * 16 + 5 = 133, which is 0x85.
        value = value * 16 + static_cast<unsigned>(digit);
    }
    // A known item is reachable by its table name only, so each ID has one accepted spelling apart
    // from case.
    if (value == none || byId(static_cast<std::uint8_t>(value)))
        return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

std::string pocketLabel(Pocket pocket)
{
    switch (pocket) {
    case Pocket::Items: return words::tr("Items");
    case Pocket::SpecialItems: return words::tr("Special Items");
    case Pocket::Equipment: return words::tr("Equipment");
    }
    return {};
}

std::string_view gearKey(Gear gear)
{
    switch (gear) {
    case Gear::Weapon: return "weapon";
    case Gear::Armor: return "armor";
    case Gear::Accessory: return "accessory";
    }
    return {};
}

std::string gearLabel(Gear gear)
{
    switch (gear) {
    case Gear::Weapon: return words::tr("weapon");
    case Gear::Armor: return words::tr("armor");
    case Gear::Accessory: return words::tr("accessory");
    }
    return {};
}

std::string busyWarning()
{
    return words::tr("This state looks saved in a battle or with a menu open: the game may undo inventory changes when "
                     "play resumes.");
}

std::string specialWarning()
{
    return words::tr("Adding or removing a special item can skip a story step or leave the game stuck.");
}

} // namespace velkarn::savestate::inventory
