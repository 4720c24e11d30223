#include "fieldfile.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace velkarn::savestate {

namespace {

std::string named(const std::filesystem::path& path)
{
    std::string result(1, '"');
    result.append(path.string());
    result.push_back('"');
    return result;
}

} // namespace

Result<FieldFile> FieldFile::open(const std::filesystem::path& path, Mode mode)
{
    if (path.empty())
        return Result<FieldFile>::failure("No state file is chosen.");

    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found)
        return Result<FieldFile>::failure("The file " + named(path) + " does not exist.");
    if (status.type() == std::filesystem::file_type::directory)
        return Result<FieldFile>::failure(named(path) + " is a folder, not a state file.");
    if (ec)
        return Result<FieldFile>::failure("The file " + named(path) + " cannot be reached: " + ec.message() + ".");

    // in|out without trunc or app is "r+": it neither creates nor empties the file.
    const auto openMode = std::ios::binary | (mode == Mode::ReadWrite ? std::ios::in | std::ios::out : std::ios::in);
    errno = 0;
    std::fstream stream;
    // Unbuffered: a field costs a read or write of its own one or two bytes, not a block.
    stream.rdbuf()->pubsetbuf(nullptr, 0);
    stream.open(path, openMode);
    if (!stream.is_open()) {
        const std::string reason = errno != 0 ? std::strerror(errno) : "unknown error";
        const std::string purpose = mode == Mode::ReadWrite ? "for writing" : "for reading";
        return Result<FieldFile>::failure("The file " + named(path) + " cannot be opened " + purpose + ": " + reason + ".");
    }

    stream.seekg(0, std::ios::end);
    const auto end = static_cast<std::int64_t>(stream.tellg());
    if (!stream || end < 0)
        return Result<FieldFile>::failure("The file " + named(path) + " cannot be read.");
    return FieldFile(std::move(stream), path, end);
}

FieldFile::FieldFile(std::fstream stream, std::filesystem::path path, std::int64_t size)
    : stream_(std::move(stream)), path_(std::move(path)), size_(size)
{
}

Status FieldFile::holds(const SaveField& field) const
{
    if (field.position < 1 || field.end() > size_) {
        return Status::failure("The file " + named(path_) + " is too short to be a state file: it has " +
                               std::to_string(size_) + " bytes, and position " + std::to_string(field.position) +
                               " needs " + std::to_string(field.end()) + ".");
    }
    return success();
}

Result<int> FieldFile::read(const SaveField& field)
{
    if (auto fits = holds(field); !fits)
        return Result<int>::failure(fits.error());

    std::array<char, 2> bytes{};
    stream_.clear();
    stream_.seekg(field.offset());
    stream_.read(bytes.data(), field.width);
    if (!stream_ || stream_.gcount() != field.width)
        return Result<int>::failure("The file " + named(path_) + " could not be read at position " +
                                    std::to_string(field.position) + ".");

    const auto low = static_cast<unsigned char>(bytes[0]);
    if (field.width == 1)
        return static_cast<int>(low);
    const auto high = static_cast<unsigned char>(bytes[1]);
    return static_cast<int>(static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8))));
}

Status FieldFile::write(std::span<const FieldValue> values)
{
    for (const auto& [field, value] : values) {
        if (auto fits = holds(field); !fits)
            return fits;
        if (value < field.minimum() || value > field.maximum())
            return Status::failure(std::to_string(value) + " does not fit the field at position " +
                                   std::to_string(field.position) + ".");
    }

    for (const auto& [field, value] : values) {
        const auto bits = static_cast<std::uint16_t>(value);
        const std::array<char, 2> bytes{static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)};
        stream_.clear();
        stream_.seekp(field.offset());
        stream_.write(bytes.data(), field.width);
    }
    stream_.flush();
    if (!stream_)
        return Status::failure("Writing to the file " + named(path_) + " failed.");
    return success();
}

std::filesystem::path backupPath(const std::filesystem::path& path)
{
    auto copy = path;
    copy += ".bak";
    return copy;
}

Status makeBackup(const std::filesystem::path& path)
{
    const auto target = backupPath(path);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return Status::failure("No backup was made: " + named(path) + " is not a readable state file.");
    std::filesystem::copy_file(path, target, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec)
        return Status::failure("The backup copy " + named(target) + " could not be written: " + ec.message() +
                               ". Nothing was changed.");
    return success();
}

} // namespace velkarn::savestate
