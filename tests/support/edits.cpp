#include "support/edits.h"

#include "savestate/textform.h"

namespace velkarn::testing {

using namespace savestate;

Result<WriteOutcome> writeTexts(const std::filesystem::path& path, std::span<const SaveField> window,
                                std::span<const BoxEdit> edits, bool backup)
{
    const OpenState before = OpenState::open(path);
    Shown shown;
    for (const SaveField& field : window) {
        const auto value = before.read(field);
        shown.show(field, value ? std::optional<int>(value.value()) : std::nullopt);
    }
    Edit edit;
    for (const BoxEdit& box : edits) {
        shown.show(box.field, box.shown);
        const auto value = parse(box.text, box.field);
        if (!value) {
            if (auto fits = OpenState::open(path).holdsAll(window); !fits)
                return fits.failure();
            return value.failure();
        }
        edit.values.push_back({box.field, value.value()});
    }
    return OpenState::write(path, edit, shown, backup);
}

std::string outcomeText(const Result<WriteOutcome>& outcome, const Naming& naming)
{
    if (!outcome)
        return outcome.error(naming);
    return outcome.value().stale() ? driftMessage(outcome.value().drifted, naming) : std::string();
}

Result<WriteOutcome> refillHpFp(const std::filesystem::path& path, Character character, const RefillShown& shown,
                                bool backup)
{
    const SaveField hp = characterField(character, CharacterField::HP);
    const SaveField maximumHp = characterField(character, CharacterField::AvailableHP);
    const SaveField fp = partyField(PartyField::PartyFP);
    const SaveField availableFp = partyField(PartyField::PartyAvailableFP);
    Shown window;
    const OpenState before = OpenState::open(path);
    for (const SaveField& field : characterBlock(character)) {
        const auto value = before.read(field);
        window.show(field, value ? std::optional<int>(value.value()) : std::nullopt);
    }
    window.show(hp, shown.hp);
    window.show(maximumHp, shown.maximumHp);
    window.show(fp, shown.fp);
    window.show(availableFp, shown.availableFp);
    Edit edit;
    edit.values = {{hp, shown.maximumHp.value_or(0)}, {fp, 99}, {availableFp, 99}};
    edit.restsOn = {maximumHp};
    return OpenState::write(path, edit, window, backup);
}

std::string refusalText(const OpenState& state) { return state.ok() ? std::string() : describe(*state.refusal()); }

Result<std::vector<int>> readFields(const std::filesystem::path& path, std::span<const SaveField> fields)
{
    return OpenState::open(path).read(fields);
}

} // namespace velkarn::testing
