#pragma once

#include "bytesource.h"
#include "result.h"

#include <filesystem>

namespace velkarn::savestate {

// The whole file as it is now, as a window remembers it when it shows the file's values.
[[nodiscard]] Result<Bytes> wholeFile(const std::filesystem::path& path);

// Swaps the file and its ".bak": the backup's bytes become the file and the file's bytes
// the new ".bak", so a second swap undoes the first. Refused, nothing written, when the
// backup is not a state Velkarn edits or when the file no longer holds shown, the bytes
// the window last showed. A bare state whose backup has its length is written in place
// (keeping its identity, permissions and links); any other file is replaced through a new
// file beside it. A step that fails undoes the steps before it; should that fail too, the
// failure says which file holds which bytes.
[[nodiscard]] Status restoreBackup(const std::filesystem::path& path, const Bytes& shown);

} // namespace velkarn::savestate
