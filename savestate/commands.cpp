#include "commands.h"

#include "textform.h"

#include <array>

namespace velkarn::savestate {

namespace {

constexpr int fullFp = 99;

Status holdsAll(const FieldFile& file, std::span<const FieldValue> values)
{
    for (const auto& value : values) {
        if (auto fits = file.holds(value.field); !fits)
            return fits;
    }
    return success();
}

// The last stage of every writing command: a file too short for any field is refused
// before the backup is touched, and a backup that fails stops the write.
Status backUpAndWrite(FieldFile& file, const std::filesystem::path& path, std::span<const FieldValue> values,
                      bool backup)
{
    if (auto fits = holdsAll(file, values); !fits)
        return fits;
    if (backup) {
        if (auto copied = makeBackup(path); !copied)
            return copied;
    }
    return file.write(values);
}

} // namespace

Result<std::vector<int>> readFields(const std::filesystem::path& path, std::span<const SaveField> fields)
{
    auto file = FieldFile::open(path, FieldFile::Mode::Read);
    if (!file)
        return Result<std::vector<int>>::failure(file.error());
    std::vector<int> values;
    values.reserve(fields.size());
    for (const auto& field : fields) {
        auto value = file.value().read(field);
        if (!value)
            return Result<std::vector<int>>::failure(value.error());
        values.push_back(value.value());
    }
    return values;
}

Status writeTexts(const std::filesystem::path& path, std::span<const TextField> texts, bool backup)
{
    auto file = FieldFile::open(path, FieldFile::Mode::ReadWrite);
    if (!file)
        return Status::failure(file.error());

    // File faults first: a box left empty because the file could not be read is not the news.
    for (const auto& text : texts) {
        if (auto fits = file.value().holds(text.field); !fits)
            return fits;
    }
    std::vector<FieldValue> values;
    values.reserve(texts.size());
    for (const auto& [name, text, field] : texts) {
        auto value = parse(text, field);
        if (!value)
            return Status::failure(name + ": " + value.error());
        values.push_back({field, value.value()});
    }
    return backUpAndWrite(file.value(), path, values, backup);
}

Result<Refilled> refillHpFp(const std::filesystem::path& path, Character character, bool backup)
{
    auto file = FieldFile::open(path, FieldFile::Mode::ReadWrite);
    if (!file)
        return Result<Refilled>::failure(file.error());
    auto maximum = file.value().read(characterField(character, CharacterField::AvailableHP));
    if (!maximum)
        return Result<Refilled>::failure(maximum.error());

    const std::array<FieldValue, 3> values{{
        {characterField(character, CharacterField::HP), maximum.value()},
        {partyField(PartyField::PartyFP), fullFp},
        {partyField(PartyField::PartyAvailableFP), fullFp},
    }};
    if (auto written = backUpAndWrite(file.value(), path, values, backup); !written)
        return Result<Refilled>::failure(written.error());
    return Refilled{maximum.value(), fullFp, fullFp};
}

} // namespace velkarn::savestate
