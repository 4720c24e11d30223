// Opening a file's bytes as a state and reading every field and the inventory: a refusal
// for the content, with a sentence, or values for every field the state holds.
#include "fuzz/fuzzsupport.h"
#include "savestate/game/inventory.h"
#include "savestate/game/fields.h"
#include "savestate/game/names.h"
#include "savestate/openstate.h"

// Opens the input straight from memory, gathers the number fields and the inventory's into one
// list and reads each field on its own. Those single reads are then held against what holdsAll
// says of the whole list. A refused input ends early, after its reason is checked.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace velkarn::savestate;
    using velkarn::fuzz::require;
    const OpenState state = OpenState::of("slot", Bytes(data, data + size));
    if (!state.ok()) {
        require(categoryOf(state.refusal()->kind) == Category::Content, "bytes are refused for what they hold");
        require(!describe(*state.refusal()).empty(), "a refusal has a sentence");
        return 0;
    }
    require(!state.kind().empty(), "a state names its kind");
    std::vector<SaveField> fields;
    for (const Field& number : numberFields())
        fields.push_back(number.place);
    for (const SaveField& field : inventory::allFields())
        fields.push_back(field);
    const bool all = state.holdsAll(fields).ok();
    for (const SaveField& field : fields) {
        const auto value = state.read(field);
        // This holds one way only: when holdsAll fails because one field is out of reach, the
        // others may still read.
        require(value.ok() || !all, "a state that holds every field reads every field");
        if (value)
            require(field.takes(value.value()), "a value read fits its field");
        else
            require(value.failure().kind == Fault::RegionTooShort || value.failure().kind == Fault::TooShort,
                    "a field is refused only for where it lies");
    }
    // Comparing the two results tests both directions, and over the inventory's fields alone, so a
    // number field out of reach does not count here.
    require(state.contents().ok() == state.holdsAll(inventory::allFields()).ok(), "the inventory reads where it fits");
    (void)state.looksBusy();
    return 0;
}
