#pragma once

#include "fieldmap.h"
#include "result.h"

#include <filesystem>
#include <fstream>
#include <span>

namespace velkarn::savestate {

struct FieldValue {
    SaveField field;
    int value;
};

// The state file, open for one command. It is never created, truncated or extended:
// every field is checked against the file's length before a byte is touched.
class FieldFile {
public:
    enum class Mode { Read, ReadWrite };

    [[nodiscard]] static Result<FieldFile> open(const std::filesystem::path& path, Mode mode);

    FieldFile(FieldFile&&) = default;
    FieldFile& operator=(FieldFile&&) = default;
    FieldFile(const FieldFile&) = delete;
    FieldFile& operator=(const FieldFile&) = delete;
    ~FieldFile() = default;

    [[nodiscard]] Result<int> read(const SaveField& field);

    // All or nothing as far as validation goes: values out of range or fields past the
    // end refuse the whole batch before the first write.
    [[nodiscard]] Status write(std::span<const FieldValue> values);

    // Whether the file is long enough to hold the field.
    [[nodiscard]] Status holds(const SaveField& field) const;

private:
    FieldFile(std::fstream stream, std::filesystem::path path, std::int64_t size);

    std::fstream stream_;
    std::filesystem::path path_;
    std::int64_t size_ = 0;
};

// Copies the whole file to the same path with ".bak" appended, replacing an older copy.
[[nodiscard]] Status makeBackup(const std::filesystem::path& path);

[[nodiscard]] std::filesystem::path backupPath(const std::filesystem::path& path);

} // namespace velkarn::savestate
