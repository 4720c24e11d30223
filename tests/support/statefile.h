#pragma once

#include "savestate/game/fieldmap.h"
#include "savestate/files/layout.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace velkarn::testing {

using Bytes = std::vector<std::uint8_t>;

// A state-sized image: the emulator's 28-byte header, then deterministic pseudo-random
// filler, so a write that strays onto a neighbouring byte changes something visible.
inline constexpr std::size_t stateSize = 300'000 + 4'096;
[[nodiscard]] Bytes makeState(std::uint32_t seed = 1, std::size_t size = stateSize);

void put(Bytes& bytes, const savestate::Place& place, int value);
[[nodiscard]] int get(const Bytes& bytes, const savestate::Place& place);
// A field of a ZSNES state image.
void put(Bytes& bytes, const savestate::SaveField& field, int value);
[[nodiscard]] int get(const Bytes& bytes, const savestate::SaveField& field);

[[nodiscard]] Bytes readAll(const std::filesystem::path& path);
void writeAll(const std::filesystem::path& path, const Bytes& bytes);

// The names in a folder, sorted.
[[nodiscard]] std::vector<std::string> folderNames(const std::filesystem::path& folder);

// Positions (from 1) where two images differ; a size change shows as a position past the end.
[[nodiscard]] std::vector<std::int64_t> changedPositions(const Bytes& before, const Bytes& after);

// A fresh folder under the system's temporary folder, removed with the object.
class TempFolder {
public:
    TempFolder();
    // Under parent instead, when it is a folder (a memory-backed one, say).
    explicit TempFolder(const std::filesystem::path& parent);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] std::filesystem::path file(const char* name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

} // namespace velkarn::testing
