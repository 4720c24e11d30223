#pragma once

#include "bytesource.h"
#include "layout.h"
#include "result.h"

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include <sys/stat.h>
#include <sys/types.h>

namespace velkarn::savestate {

struct PlacedValue {
    Place place;
    int value;
    std::string name = {}; // the box's label, for messages; the position stands in without one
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

    [[nodiscard]] Result<int> read(const Place& place) const;

    // Writes the values in order and flushes them to disk. Values out of range or fields
    // past the end refuse the whole batch before the first write; a write that fails puts
    // back the fields already written, so the file is as it was or the message names the
    // fields that now hold new values.
    [[nodiscard]] Status write(std::span<const PlacedValue> values);

    // Whether the file is long enough to hold the field.
    [[nodiscard]] Status holds(const Place& place) const;

    [[nodiscard]] bool readAt(std::int64_t offset, std::span<std::uint8_t> out) const override;

    [[nodiscard]] int descriptor() const { return fd_; }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] std::int64_t size() const override { return static_cast<std::int64_t>(info_.st_size); }
    [[nodiscard]] mode_t permissions() const { return info_.st_mode & 07777; }
    // What the file was when it was opened: who owns it, and what tells a later change.
    [[nodiscard]] const struct stat& identity() const { return info_; }

private:
    FieldFile(int fd, std::filesystem::path path, const struct stat& info);

    int fd_ = -1;
    std::filesystem::path path_;
    struct stat info_{};
};

// Copies the open file to the same path with ".bak" appended. The copy goes to a new
// name of its own in the same folder, reaches the disk, and only then takes the ".bak"
// name: a link standing there is replaced, never followed, and a copy that fails leaves
// the previous backup whole and nothing else behind.
[[nodiscard]] Status makeBackup(const FieldFile& file);

// Puts bytes in place of the open file, which cannot be changed in place (a compressed
// state): a new file in target's folder, with the original's permissions and, where
// allowed, its owner, reaches the disk, and takes target's name only if target is still
// the very file that was opened, unchanged. target is the file itself, never a link to it.
// Any failure leaves the original as it was and nothing else behind.
[[nodiscard]] Status replaceWhole(const FieldFile& file, const std::filesystem::path& target,
                                  std::span<const std::uint8_t> bytes);

[[nodiscard]] std::filesystem::path backupPath(const std::filesystem::path& path);

// "the disk is full" for a full disk or quota, otherwise the system's own words.
[[nodiscard]] std::string reasonFor(int error);

// The path in quotes, as messages show it.
[[nodiscard]] std::string quoted(const std::filesystem::path& path);

} // namespace velkarn::savestate
