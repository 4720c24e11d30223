#pragma once

#include "savestate/files/bytesource.h"
#include "savestate/faults/result.h"

#include <filesystem>
#include <span>

#include <sys/stat.h>

namespace velkarn::savestate {

// The same path with ".bak" appended.
[[nodiscard]] std::filesystem::path backupPath(const std::filesystem::path& path);

// Copies the file's bytes to its ".bak", with the file's permissions. The copy goes to a
// new name of its own in the same folder, reaches the disk, and only then takes the ".bak"
// name: a link standing there is replaced, never followed, and a failed copy leaves the
// previous backup whole and nothing behind.
[[nodiscard]] Status makeBackup(const ByteSource& file, const std::filesystem::path& path, mode_t permissions);

// Puts bytes in place of the file at target (a link's target, never the link), which was
// opened as original and is named path to the user: written to a new file in the same
// folder with the original's owner (where allowed) and permissions, flushed, and renamed
// over the target only if the target is still the file that was read. Any failure
// before the rename leaves the original as it was and nothing else behind.
// checkUnchanged false skips the last check, for putting back bytes over a file this
// program itself just replaced.
[[nodiscard]] Status replaceWhole(const std::filesystem::path& path, const struct stat& original,
                                  const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                                  bool checkUnchanged = true);

} // namespace velkarn::savestate
