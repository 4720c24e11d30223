/*
 * Gives the fuzz targets a folder of their own, whole-file reads and writes, and a check that
 * stops the process. The first call to scratch() makes the folder and later calls reuse it.
 */
#include "fuzz/fuzzsupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

namespace velkarn::fuzz {

namespace {

std::filesystem::path makeScratch()
{
    // With an error code, a missing /dev/shm gives false instead of throwing.
    std::error_code error;
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path base = std::filesystem::is_directory(shm, error) ? shm : std::filesystem::temp_directory_path();
    // The process ID keeps targets running side by side out of each other's files.
    auto folder = base / ("velkarn-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

struct Scratch {
    std::filesystem::path path = makeScratch();
    ~Scratch()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

} // namespace

const std::filesystem::path& scratch()
{
    // Destroyed on a normal exit only: abort() in require skips it, so the folder then stays.
    static const Scratch folder;
    return folder.path;
}

void writeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    require(static_cast<bool>(out), "the scratch file is written");
}

Bytes readFile(const std::filesystem::path& path)
{
    // A file that cannot be opened reads as empty.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void require(bool holds, std::string_view promise)
{
    if (holds)
        return;
    std::fprintf(stderr, "broken promise: %.*s\n", static_cast<int>(promise.size()), promise.data());
    std::abort();
}

} // namespace velkarn::fuzz
