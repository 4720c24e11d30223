/*
 * Holds the table of items, each with its ID, name, kind and the mask of characters who can wear
 * it, and finds rows in it by ID or by name. items() gives the whole table, while byId() and
 * byName() walk it from the top and return a pointer to the row, or null when there is none. The
 * table is constant and lives as long as the program, so spans and pointers into it stay valid and
 * callers never free them. Some IDs have no row, so callers must handle the null.
 */
#include "savestate/game/items.h"

#include <algorithm>
#include <cctype>

namespace velkarn::savestate::inventory {

namespace {

// A short name for wearerBit, so the masks in the table are built by the same function that
// canWear() tests them with.
constexpr auto bit = wearerBit;
// One mask per character, for the wearers column of the table. A piece that several characters can
// wear joins their masks with |, as everyone does.
constexpr std::uint8_t mario = bit(Character::Mario);
constexpr std::uint8_t mallow = bit(Character::Mallow);
constexpr std::uint8_t geneo = bit(Character::Geneo);
constexpr std::uint8_t bowser = bit(Character::Bowser);
constexpr std::uint8_t toadstool = bit(Character::ToadStool);
// Joins the masks of all five values of Character, so canWear() accepts such a piece, the Work
// Pants for one, for each of them in the slot of its kind. A character added to the enum would
// need its mask here too.
constexpr std::uint8_t everyone = mario | mallow | geneo | bowser | toadstool;
// With no bit set, the & in canWear() gives 0 whoever is asked about. Rows that are not gear carry
// this mask, such as the Mushroom, the Temple Key and the Waste Basket.
constexpr std::uint8_t nobody = 0;

// The game's items, as the facts gathered from public sources give them (US version).
constexpr Item table[] = {
    {0x05, "Hammer", Kind::Weapon, mario},
    {0x06, "Froggie Stick", Kind::Weapon, mallow},
    {0x07, "Nok Nok Shell", Kind::Weapon, mario},
    {0x08, "Punch Glove", Kind::Weapon, mario},
    {0x09, "Finger Shot", Kind::Weapon, geneo},
    {0x0A, "Cymbals", Kind::Weapon, mallow},
    {0x0B, "Chomp", Kind::Weapon, bowser},
    {0x0C, "Masher", Kind::Weapon, mario},
    {0x0D, "Chomp Shell", Kind::Weapon, bowser},
    {0x0E, "Super Hammer", Kind::Weapon, mario},
    {0x0F, "Hand Gun", Kind::Weapon, geneo},
    {0x10, "Whomp Glove", Kind::Weapon, mallow},
    {0x11, "Slap Glove", Kind::Weapon, toadstool},
    {0x12, "Troopa Shell", Kind::Weapon, mario},
    {0x13, "Parasol", Kind::Weapon, toadstool},
    {0x14, "Hurly Gloves", Kind::Weapon, bowser},
    {0x15, "Double Punch", Kind::Weapon, geneo},
    {0x16, "Ribbit Stick", Kind::Weapon, mallow},
    {0x17, "Spiked Link", Kind::Weapon, bowser},
    {0x18, "Mega Glove", Kind::Weapon, mario},
    {0x19, "War Fan", Kind::Weapon, toadstool},
    {0x1A, "Hand Cannon", Kind::Weapon, geneo},
    {0x1B, "Sticky Glove", Kind::Weapon, mallow},
    {0x1C, "Ultra Hammer", Kind::Weapon, mario},
    {0x1D, "Super Slap", Kind::Weapon, toadstool},
    {0x1E, "Drill Claw", Kind::Weapon, bowser},
    {0x1F, "Star Gun", Kind::Weapon, geneo},
    {0x20, "Sonic Cymbal", Kind::Weapon, mallow},
    {0x21, "Lazy Shell Weapon", Kind::Weapon, mario},
    {0x22, "Frying Pan", Kind::Weapon, toadstool},
    {0x23, "Lucky Hammer", Kind::Weapon, mario},
    {0x25, "Shirt", Kind::Armor, mario},
    {0x26, "Pants", Kind::Armor, mallow},
    {0x27, "Thick Shirt", Kind::Armor, mario},
    {0x28, "Thick Pants", Kind::Armor, mallow},
    {0x29, "Mega Shirt", Kind::Armor, mario},
    {0x2A, "Mega Pants", Kind::Armor, mallow},
    {0x2B, "Work Pants", Kind::Armor, everyone},
    {0x2C, "Mega Cape", Kind::Armor, geneo},
    {0x2D, "Happy Shirt", Kind::Armor, mario},
    {0x2E, "Happy Pants", Kind::Armor, mallow},
    {0x2F, "Happy Cape", Kind::Armor, geneo},
    {0x30, "Happy Shell", Kind::Armor, bowser},
    {0x31, "Polka Dress", Kind::Armor, toadstool},
    {0x32, "Sailor Shirt", Kind::Armor, mario},
    {0x33, "Sailor Pants", Kind::Armor, mallow},
    {0x34, "Sailor Cape", Kind::Armor, geneo},
    {0x35, "Nautica Dress", Kind::Armor, toadstool},
    {0x36, "Courage Shell", Kind::Armor, bowser},
    {0x37, "Fuzzy Shirt", Kind::Armor, mario},
    {0x38, "Fuzzy Pants", Kind::Armor, mallow},
    {0x39, "Fuzzy Cape", Kind::Armor, geneo},
    {0x3A, "Fuzzy Dress", Kind::Armor, toadstool},
    {0x3B, "Fire Shirt", Kind::Armor, mario},
    {0x3C, "Fire Pants", Kind::Armor, mallow},
    {0x3D, "Fire Cape", Kind::Armor, geneo},
    {0x3E, "Fire Shell", Kind::Armor, bowser},
    {0x3F, "Fire Dress", Kind::Armor, toadstool},
    {0x40, "Hero Shirt", Kind::Armor, mario},
    {0x41, "Prince Pants", Kind::Armor, mallow},
    {0x42, "Star Cape", Kind::Armor, geneo},
    {0x43, "Heal Shell", Kind::Armor, bowser},
    {0x44, "Royal Dress", Kind::Armor, toadstool},
    {0x45, "Super Suit", Kind::Armor, everyone},
    {0x46, "Lazy Shell Armor", Kind::Armor, everyone},
    {0x4A, "Zoom Shoes", Kind::Accessory, everyone},
    {0x4B, "Safety Badge", Kind::Accessory, everyone},
    {0x4C, "Jump Shoes", Kind::Accessory, mario},
    {0x4D, "Safety Ring", Kind::Accessory, everyone},
    {0x4E, "Amulet", Kind::Accessory, everyone},
    {0x4F, "Scrooge Ring", Kind::Accessory, everyone},
    {0x50, "Exp Booster", Kind::Accessory, everyone},
    {0x51, "Attack Scarf", Kind::Accessory, mario},
    {0x52, "Rare Scarf", Kind::Accessory, everyone},
    {0x53, "B'tub Ring", Kind::Accessory, toadstool},
    {0x54, "Antidote Pin", Kind::Accessory, everyone},
    {0x55, "Wake Up Pin", Kind::Accessory, everyone},
    {0x56, "Fearless Pin", Kind::Accessory, everyone},
    {0x57, "Trueform Pin", Kind::Accessory, everyone},
    {0x58, "Coin Trick", Kind::Accessory, mario},
    {0x59, "Ghost Medal", Kind::Accessory, everyone},
    {0x5A, "Jinx Belt", Kind::Accessory, everyone},
    {0x5B, "Feather", Kind::Accessory, everyone},
    {0x5C, "Troopa Pin", Kind::Accessory, everyone},
    {0x5D, "Signal Ring", Kind::Accessory, everyone},
    {0x5E, "Quartz Charm", Kind::Accessory, everyone},
    {0x60, "Mushroom", Kind::Item, nobody},
    {0x61, "Mid Mushroom", Kind::Item, nobody},
    {0x62, "Max Mushroom", Kind::Item, nobody},
    {0x63, "Honey Syrup", Kind::Item, nobody},
    {0x64, "Maple Syrup", Kind::Item, nobody},
    {0x65, "Royal Syrup", Kind::Item, nobody},
    {0x66, "Pick Me Up", Kind::Item, nobody},
    {0x67, "Able Juice", Kind::Item, nobody},
    {0x68, "Bracer", Kind::Item, nobody},
    {0x69, "Energizer", Kind::Item, nobody},
    {0x6A, "Yoshi Ade", Kind::Item, nobody},
    {0x6B, "Red Essence", Kind::Item, nobody},
    {0x6C, "Kerokero Cola", Kind::Item, nobody},
    {0x6D, "Yoshi Cookie", Kind::Item, nobody},
    {0x6E, "Pure Water", Kind::Item, nobody},
    {0x6F, "Sleepy Bomb", Kind::Item, nobody},
    {0x70, "Bad Mushroom", Kind::Item, nobody},
    {0x71, "Fire Bomb", Kind::Item, nobody},
    {0x72, "Ice Bomb", Kind::Item, nobody},
    {0x73, "Flower Tab", Kind::Item, nobody},
    {0x74, "Flower Jar", Kind::Item, nobody},
    {0x75, "Flower Box", Kind::Item, nobody},
    {0x76, "Yoshi Candy", Kind::Item, nobody},
    {0x77, "Froggie Drink", Kind::Item, nobody},
    {0x78, "Muku Cookie", Kind::Item, nobody},
    {0x79, "Elixir", Kind::Item, nobody},
    {0x7A, "Megalixir", Kind::Item, nobody},
    {0x7B, "See Ya", Kind::Item, nobody},
    {0x7C, "Temple Key", Kind::Special, nobody},
    {0x7D, "Goodie Bag", Kind::Item, nobody},
    {0x7E, "Earlier Times", Kind::Item, nobody},
    {0x7F, "Freshen Up", Kind::Item, nobody},
    {0x80, "Rare Frog Coin", Kind::Special, nobody},
    {0x81, "Wallet", Kind::Item, nobody},
    {0x82, "Cricket Pie", Kind::Special, nobody},
    {0x83, "Rock Candy", Kind::Item, nobody},
    {0x84, "Castle Key 1", Kind::Special, nobody},
    {0x86, "Castle Key 2", Kind::Special, nobody},
    {0x87, "Bambino Bomb", Kind::Special, nobody},
    {0x88, "Sheep Attack", Kind::Item, nobody},
    {0x89, "Carbo Cookie", Kind::Item, nobody},
    {0x8A, "Shiny Stone", Kind::Item, nobody},
    {0x8C, "Room Key", Kind::Special, nobody},
    {0x8D, "Elder Key", Kind::Special, nobody},
    {0x8E, "Shed Key", Kind::Special, nobody},
    {0x8F, "Lamb's Lure", Kind::Item, nobody},
    {0x90, "Fright Bomb", Kind::Item, nobody},
    {0x91, "Mystery Egg", Kind::Item, nobody},
    {0x94, "Lucky Jewel", Kind::Item, nobody},
    {0x96, "Soprano Card", Kind::Special, nobody},
    {0x97, "Alto Card", Kind::Special, nobody},
    {0x98, "Tenor Card", Kind::Special, nobody},
    {0x99, "Crystalline", Kind::Item, nobody},
    {0x9A, "Power Blast", Kind::Item, nobody},
    {0x9B, "Wilt Shroom", Kind::Item, nobody},
    {0x9C, "Rotten Mush", Kind::Item, nobody},
    {0x9D, "Moldy Mush", Kind::Item, nobody},
    {0x9E, "Seed", Kind::Special, nobody},
    {0x9F, "Fertilizer", Kind::Special, nobody},
    {0xA0, "Waste Basket", Kind::WasteBasket, nobody},
    {0xA1, "Big Boo Flag", Kind::Special, nobody},
    {0xA2, "Dry Bones Flag", Kind::Special, nobody},
    {0xA3, "Greaper Flag", Kind::Special, nobody},
    {0xA6, "Cricket Jam", Kind::Special, nobody},
    {0xAE, "Bright Card", Kind::Special, nobody},
    {0xAF, "Mushroom 2", Kind::Item, nobody},
    {0xB0, "Star Egg", Kind::Item, nobody},
};

} // namespace

// The rows stand in ascending ID order with gaps, but nothing here relies on that: the lookups
// scan, and offered() sorts its own list by name. A new row needs an ID and a name that no other
// row has, since a lookup stops at the first match.
std::span<const Item> items() { return table; }

// Two names match when they differ in letter case only: "hammer" matches "Hammer". Spaces and
// punctuation count, so "Btub Ring" does not match "B'tub Ring".
bool sameName(std::string_view a, std::string_view b)
{
    // The size test must come first: std::equal takes its length from a alone and would read past
    // the end of a shorter b. "Hammer" against "Super Hammer" ends there, 6 characters against 12.
    // The casts are needed because std::tolower is undefined for negative values other than EOF,
    // which bytes above 0x7F become where char is signed.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}


// Answers null for an ID without a row, such as 0x24 or 0x85; slotText() then shows "Unknown
// (0x85)". The empty-slot marker 0xFF has no row either, so a caller that must tell empty from
// unknown tests for it first.
const Item* byId(std::uint8_t id)
{
    const auto found = std::find_if(std::begin(table), std::end(table), [&](const Item& item) { return item.id == id; });
    // &*found gives the address of the row itself, not of a copy, so the result outlives the call.
    // The end test has to come before it, as the end iterator must not be dereferenced.
    return found == std::end(table) ? nullptr : &*found;
}

// Needs the whole name, in any letter case: "mushroom" gives the row with ID 0x60 and neither "Mid
// Mushroom" nor "Mushroom 2", because sameName() compares full lengths. Null means that no row has
// the name.
const Item* byName(std::string_view name)
{
    const auto found =
        std::find_if(std::begin(table), std::end(table), [&](const Item& item) { return sameName(item.name, name); });
    return found == std::end(table) ? nullptr : &*found;
}

} // namespace velkarn::savestate::inventory
