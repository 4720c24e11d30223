#pragma once

#include "savestate/files/bytesource.h"
#include "savestate/files/layout.h"
#include "savestate/faults/result.h"

#include <filesystem>
#include <span>
#include <string>

#include <sys/stat.h>

namespace velkarn::savestate {

// A value for a field of the game's memory.
struct FieldValue {
    SaveField field;
    int value;
};

// The state file, open for one command. It is never created, truncated or extended:
// every field is checked against the file's length before a byte is touched, and only
// regular files are opened at all, so a pipe or a device can neither hang nor take a write.
class FieldFile final : public ByteSource {
public:
    enum class Mode { Read, ReadWrite };

    [[nodiscard]] static Result<FieldFile> open(const std::filesystem::path& path, Mode mode);

    FieldFile(FieldFile&& other) noexcept;
    FieldFile& operator=(FieldFile&& other) noexcept;
    FieldFile(const FieldFile&) = delete;
    FieldFile& operator=(const FieldFile&) = delete;
    ~FieldFile() override;

    // Writes the values (each within its field's range) at their places in order and
    // flushes them to disk. A field past the end refuses the whole batch before the first
    // write; a write that fails puts back the fields already written, so the file is as it
    // was or the failure names the fields that may now hold new values.
    [[nodiscard]] Status write(const Layout& layout, std::span<const FieldValue> values);

    // Writes bytes over the whole file, which has exactly their length, and flushes it: the
    // file keeps its identity. errno of the first failure, or 0.
    [[nodiscard]] int overwrite(std::span<const std::uint8_t> bytes);

    // Whether the file is long enough to hold the field.
    [[nodiscard]] Status holds(const Place& place) const;

    [[nodiscard]] bool readAt(std::int64_t offset, std::span<std::uint8_t> out) const override;
    [[nodiscard]] std::int64_t size() const override { return static_cast<std::int64_t>(info_.st_size); }

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    // What the file was when it was opened: its owner and mode, and what tells a later change.
    [[nodiscard]] const struct stat& identity() const { return info_; }

private:
    FieldFile(int fd, std::filesystem::path path, const struct stat& info);

    int fd_ = -1;
    std::filesystem::path path_;
    struct stat info_{};
};

} // namespace velkarn::savestate
