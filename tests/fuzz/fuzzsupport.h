#pragma once
// What every fuzz target shares: a scratch folder in memory, and promises checked as
// properties (a broken one aborts, so libFuzzer keeps the input that broke it).
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace velkarn::fuzz {

using Bytes = std::vector<std::uint8_t>;

// A folder for the files the targets write: in /dev/shm where it exists, so an execution
// pays no trip to the disk; removed when the process ends.
[[nodiscard]] const std::filesystem::path& scratch();

void writeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
[[nodiscard]] Bytes readFile(const std::filesystem::path& path);

// Aborts, naming the promise broken, unless it holds.
void require(bool holds, std::string_view promise);

} // namespace velkarn::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
