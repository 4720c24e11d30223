#include "commands.h"

#include "textform.h"

#include <array>

namespace velkarn::savestate {

namespace {

constexpr int fullFp = 99;

struct Watch {
    std::string name;
    SaveField field;
    std::optional<int> shown;
};

// The checks every writing command makes on its one open, before anything else.
Result<State> openForWriting(const std::filesystem::path& path, std::span<const SaveField> window)
{
    auto state = State::open(path, FieldFile::Mode::ReadWrite);
    if (!state)
        return state;
    // The one length check of the command: every field it reads or writes is one of the window's.
    if (auto fits = state.value().holdsAll(window); !fits)
        return fits.failure();
    return state;
}

// Compares the watched fields with what the window showed. On a difference, also reads
// the whole window so it can catch up without a second open.
Result<WriteOutcome> findDrift(const State& file, std::span<const SaveField> window, std::span<const Watch> watches)
{
    WriteOutcome outcome;
    for (const auto& watch : watches) {
        auto now = file.read(watch.field);
        if (!now)
            return now.failure();
        if (watch.shown != now.value())
            outcome.drifted.push_back({watch.name, watch.field, now.value()});
    }
    if (outcome.stale()) {
        for (const auto& field : window) {
            auto now = file.read(field);
            if (!now)
                return now.failure();
            outcome.current.push_back(now.value());
        }
    }
    return outcome;
}

// A write whose file took its new name went through, even when its folder could not be
// flushed: the outcome says so beside the values written.
Status settle(Status written, WriteOutcome& outcome)
{
    if (!written && written.failure().kind == Fault::FolderNotFlushed) {
        outcome.warning = written.failure();
        return success();
    }
    return written;
}

} // namespace

Result<std::vector<int>> readFields(const std::filesystem::path& path, std::span<const SaveField> fields)
{
    auto file = State::open(path, FieldFile::Mode::Read);
    if (!file)
        return file.failure();
    std::vector<int> values;
    values.reserve(fields.size());
    for (const auto& field : fields) {
        auto value = file.value().read(field);
        if (!value)
            return value.failure();
        values.push_back(value.value());
    }
    return values;
}

Result<WriteOutcome> writeEdits(const std::filesystem::path& path, std::span<const SaveField> window,
                                std::span<const BoxEdit> edits, bool backup)
{
    std::vector<Watch> watches;
    watches.reserve(edits.size());
    for (const auto& edit : edits)
        watches.push_back({edit.name, edit.field, edit.shown});

    auto file = openForWriting(path, window);
    if (!file)
        return file.failure();

    // File faults come first: a box left empty because the file could not be read is not the news.
    std::vector<FieldValue> values;
    values.reserve(edits.size());
    for (const auto& edit : edits) {
        auto value = parse(edit.text, edit.field);
        if (!value) {
            Failure failure = value.failure();
            failure.name = edit.name;
            return failure;
        }
        values.push_back({edit.field, value.value(), edit.name});
    }

    auto outcome = findDrift(file.value(), window, watches);
    if (!outcome || outcome.value().stale() || values.empty())
        return outcome;
    if (auto written = settle(file.value().write(values, backup), outcome.value()); !written)
        return written.failure();
    for (const auto& value : values)
        outcome.value().written.push_back(value.value);
    return outcome;
}

Result<WriteOutcome> refillHpFp(const std::filesystem::path& path, Character character,
                                std::span<const SaveField> window, const RefillShown& shown, const RefillNames& names,
                                bool backup)
{
    const SaveField hp = characterField(character, CharacterField::HP);
    const SaveField maximumHp = characterField(character, CharacterField::AvailableHP);
    const SaveField fp = partyField(PartyField::PartyFP);
    const SaveField availableFp = partyField(PartyField::PartyAvailableFP);
    // The maximum is watched too: HP must take the maximum the user saw, not one that
    // changed behind the window.
    const std::array<Watch, 4> watches{{
        {names.hp, hp, shown.hp},
        {names.maximumHp, maximumHp, shown.maximumHp},
        {names.fp, fp, shown.fp},
        {names.availableFp, availableFp, shown.availableFp},
    }};

    auto file = openForWriting(path, window);
    if (!file)
        return file.failure();
    auto outcome = findDrift(file.value(), window, watches);
    if (!outcome || outcome.value().stale())
        return outcome;

    const int maximum = *shown.maximumHp;
    const std::array<FieldValue, 3> values{{
        {hp, maximum, names.hp},
        {fp, fullFp, names.fp},
        {availableFp, fullFp, names.availableFp},
    }};
    if (auto written = settle(file.value().write(values, backup), outcome.value()); !written)
        return written.failure();
    outcome.value().written = {maximum, fullFp, fullFp};
    return outcome;
}

} // namespace velkarn::savestate
