#pragma once

#include "savestate/faults/failure.h"
#include "savestate/files/bytesource.h"
#include "savestate/openstate.h"

#include <filesystem>
#include <optional>

namespace velkarn::savestate {

struct RestoreOutcome {
    std::optional<Failure> refusal;
    // What the file holds after the command, read in its own open: the backup's bytes, or,
    // after a refusal because the file changed, what it holds instead.
    std::optional<OpenState> now;

    [[nodiscard]] bool ok() const { return !refusal; }
    [[nodiscard]] const Failure& failure() const { return *refusal; }
    [[nodiscard]] std::string error() const { return describe(*refusal); }
};

// Swaps the file and its ".bak": the backup's bytes become the file and the file's bytes
// the new ".bak", so a second swap undoes the first. Refused, nothing written, when the
// backup is not a state Velkarn edits or when the file no longer holds shown, the bytes
// the window last showed. A bare state whose backup has its length is written in place
// (keeping its identity, permissions and links); any other file is replaced through a new
// file beside it. A step that fails undoes the steps before it; should that fail too, the
// failure says which file holds which bytes. What the file holds afterwards is read in the
// state chosen (an archive's), while the file holds one of that name; else in its default.
[[nodiscard]] RestoreOutcome restoreBackup(const std::filesystem::path& path, const Bytes& shown,
                                           std::string_view chosen = {});

} // namespace velkarn::savestate
