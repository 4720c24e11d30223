// The command line's core end to end, on a file in memory: show, set two fields, a pocket
// and a piece of gear, show again. A refused command leaves the file byte for byte; a write
// that went through reopens with exactly the values set and every other field as before.
#include "fuzz/fuzzsupport.h"
#include "commandline/scriptcommands.h"
#include "savestate/edit.h"
#include "savestate/game/inventory.h"
#include "savestate/game/fields.h"
#include "savestate/game/names.h"
#include "savestate/openstate.h"

// Puts the input in a scratch file and runs the script commands on its path, then opens the bytes
// from before and after as two separate states and compares them field by field. An input that
// --set refuses ends early, once the file is found unchanged. A broken promise aborts inside
// require, so returning 0 means that the checks reached have held.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace velkarn::savestate;
    namespace script = velkarn::commandline::script;
    using velkarn::fuzz::require;
    const auto path = velkarn::fuzz::scratch() / "slot";
    const Bytes before(data, data + size);
    velkarn::fuzz::writeFile(path, before);

    const script::Output shown = script::show(path, true);
    require(shown.code == 0 || !shown.err.empty(), "a refused --show says why");
    const script::Output set = script::set(
        path, {{"coins", "12"}, {"mario.attack", "34"}, {"items", "Mushroom, Honey Syrup"}, {"mario.weapon", "Hammer"}},
        false);
    // Read before the exit code is looked at, because both outcomes are judged on the file's
    // bytes.
    const Bytes after = velkarn::fuzz::readFile(path);
    if (set.code != 0) {
        require(!set.err.empty(), "a refused --set says why");
        require(after == before, "a refused command leaves the file byte for byte");
        return 0;
    }
    // The first show's code matters only now: both commands may refuse an input, but one that
    // --set accepted must have been showable before the edit.
    require(shown.code == 0, "what --set writes, --show shows");

    // Built from the bytes kept in memory, since the file at this path already holds the edit.
    const OpenState was = OpenState::of(path, before);
    const OpenState now = OpenState::of(path, after);
    require(now.ok(), "a state written opens again");
    require(now.kind() == was.kind(), "a state written stays its kind");
    const SaveField coins = partyField(PartyField::Coins);
    const SaveField attack = characterField(Character::Mario, CharacterField::Attack);
    const SaveField weapon = inventory::gearField(Character::Mario, inventory::Gear::Weapon);
    require(now.read(coins).value() == 12 && now.read(attack).value() == 34, "the values set are there");
    require(now.read(weapon).value() == inventory::byName("Hammer")->id, "the piece set is worn");
    const std::uint8_t wanted[] = {inventory::byName("Mushroom")->id, inventory::byName("Honey Syrup")->id};
    // The expected pocket is composed from the wanted IDs and the old contents together, as the
    // result can depend on what the pocket held before.
    const auto items = compose(inventory::Pocket::Items, wanted, was.contents().value().items);
    require(items.ok() && now.contents().value().items == items.value(), "the pocket holds what was set");

    std::vector<SaveField> others;
    for (const Field& number : numberFields())
        others.push_back(number.place);
    for (const SaveField& field : inventory::allFields())
        others.push_back(field);
    for (const SaveField& field : others) {
        // The pocket was compared as a whole above, so its 30 offsets are skipped: first slot + 29
        // is left out, + 30 is compared.
        const bool pocket = field.offset >= inventory::slotField(inventory::Pocket::Items, 0).offset &&
                            field.offset < inventory::slotField(inventory::Pocket::Items, 0).offset + 30;
        if (field == coins || field == attack || field == weapon || pocket)
            continue;
        require(now.read(field).value() == was.read(field).value(), "every other field is as before");
    }
    require(script::show(path, false).code == 0, "a state written shows");
    return 0;
}
