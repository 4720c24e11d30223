/*
 * Builds and edits byte images of save states, compares them, and moves them to and from disk in
 * throwaway folders. A SaveField is first turned into a Place by the ZSNES layout, and the Place
 * overloads do the byte work, so they serve other layouts too. Image offsets count from 0, while
 * changedPositions reports from 1.
 */
#include "statefile.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <unistd.h>

namespace velkarn::testing {

Bytes makeState(std::uint32_t seed, std::size_t size)
{
    Bytes bytes(size);
    std::mt19937 random(seed);
    std::generate(bytes.begin(), bytes.end(), [&] { return static_cast<std::uint8_t>(random() & 0xFF); });
    const std::string header = "ZSNES Save State File V143";
    std::copy(header.begin(), header.end(), bytes.begin());
    if (size > 27) {
        // The header text fills bytes 0 to 25, so these two follow it directly.
        bytes[26] = 0x1A;
        bytes[27] = 0x8F;
    }
    return bytes;
}

// Where ZSNES v143 keeps work RAM and BW-RAM, as measured from its files; written out
// here so that the tests do not take it from the format they test.
constexpr savestate::Layout zsnes{{0xC13, 0x20000}, {0x41D34, 0x8000}};

void put(Bytes& bytes, const savestate::SaveField& field, int value) { put(bytes, zsnes.place(field), value); }

int get(const Bytes& bytes, const savestate::SaveField& field) { return get(bytes, zsnes.place(field)); }

// Stores the value little-endian: -256 becomes 0xFF00, written as 00 then FF. With width 1 only
// the low byte is kept. at() throws when the place lies outside the image.
void put(Bytes& bytes, const savestate::Place& field, int value)
{
    const auto bits = static_cast<std::uint16_t>(value);
    bytes.at(static_cast<std::size_t>(field.offset())) = static_cast<std::uint8_t>(bits & 0xFF);
    if (field.width == 2)
        bytes.at(static_cast<std::size_t>(field.offset() + 1)) = static_cast<std::uint8_t>(bits >> 8);
}

int get(const Bytes& bytes, const savestate::Place& field)
{
    const auto low = bytes.at(static_cast<std::size_t>(field.offset()));
    if (field.width == 1)
        return low;
    const auto high = bytes.at(static_cast<std::size_t>(field.offset() + 1));
    // The signed 16-bit cast restores negatives: 00 then FF reads as 0xFF00, which is -256.
    // One-byte fields have returned above as 0 to 255.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

Bytes readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeAll(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::int64_t> changedPositions(const Bytes& before, const Bytes& after)
{
    std::vector<std::int64_t> changed;
    const std::size_t common = std::min(before.size(), after.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (before[i] != after[i])
            changed.push_back(static_cast<std::int64_t>(i) + 1);
    }
    // Sizes 10 and 12 add the single position 13, one past the longer image, whatever the extra
    // bytes hold.
    if (before.size() != after.size())
        changed.push_back(static_cast<std::int64_t>(std::max(before.size(), after.size())) + 1);
    return changed;
}

std::vector<std::string> folderNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TempFolder::TempFolder() : TempFolder(std::filesystem::temp_directory_path()) {}

TempFolder::TempFolder(const std::filesystem::path& parent)
{
    static std::atomic<int> counter{0};
    std::error_code ec;
    const auto base = std::filesystem::is_directory(parent, ec) ? parent : std::filesystem::temp_directory_path();
    // The process id keeps test programs running side by side apart, the counter the folders
    // within one.
    path_ = base / ("velkarn-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    // A test may have taken permissions away, which would stop the removal. Errors go into ec
    // because a destructor must not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

} // namespace velkarn::testing
