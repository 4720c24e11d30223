#pragma once

#include "fieldmap.h"
#include "result.h"

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace velkarn::savestate {

struct FieldValue {
    SaveField field;
    int value;
    std::string name = {}; // the box's label, for messages; the position stands in without one
};

// Every ZSNES state begins with these bytes (then a version such as " V143").
inline constexpr std::string_view zsnesSignature = "ZSNES Save State File";

// The state file, open for one command. It is never created, truncated or extended:
// every field is checked against the file's length before a byte is touched, and only
// regular files are opened at all, so a pipe or a device can neither hang nor take a write.
class FieldFile {
public:
    enum class Mode { Read, ReadWrite };

    [[nodiscard]] static Result<FieldFile> open(const std::filesystem::path& path, Mode mode);

    FieldFile(FieldFile&& other) noexcept;
    FieldFile& operator=(FieldFile&& other) noexcept;
    FieldFile(const FieldFile&) = delete;
    FieldFile& operator=(const FieldFile&) = delete;
    ~FieldFile();

    [[nodiscard]] Result<int> read(const SaveField& field) const;

    // Writes the values in order and flushes them to disk. Values out of range or fields
    // past the end refuse the whole batch before the first write; a write that fails puts
    // back the fields already written, so the file is as it was or the message names the
    // fields that now hold new values.
    [[nodiscard]] Status write(std::span<const FieldValue> values);

    // Whether the file is long enough to hold the field.
    [[nodiscard]] Status holds(const SaveField& field) const;
    [[nodiscard]] Status holdsAll(std::span<const SaveField> fields) const;

    // Whether the file starts with the ZSNES signature; the message says nothing was written.
    [[nodiscard]] Status isZsnesState() const;

    [[nodiscard]] int descriptor() const { return fd_; }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] std::int64_t size() const { return size_; }
    [[nodiscard]] mode_t permissions() const { return permissions_; }

private:
    FieldFile(int fd, std::filesystem::path path, std::int64_t size, mode_t permissions);

    int fd_ = -1;
    std::filesystem::path path_;
    std::int64_t size_ = 0;
    mode_t permissions_ = 0;
};

// Copies the open file to the same path with ".bak" appended. The copy goes to a new
// name of its own in the same folder, reaches the disk, and only then takes the ".bak"
// name: a link standing there is replaced, never followed, and a copy that fails leaves
// the previous backup whole and nothing else behind.
[[nodiscard]] Status makeBackup(const FieldFile& file);

[[nodiscard]] std::filesystem::path backupPath(const std::filesystem::path& path);

// "the disk is full" for a full disk or quota, otherwise the system's own words.
[[nodiscard]] std::string reasonFor(int error);

// The path in quotes, as messages show it.
[[nodiscard]] std::string quoted(const std::filesystem::path& path);

} // namespace velkarn::savestate
