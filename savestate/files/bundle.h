#pragma once

#include <filesystem>

namespace velkarn::savestate {

// OpenEmu keeps a state as a folder (NAME.oesavestate) holding the emulator's own file,
// State, beside OpenEmu's Info.plist and ScreenShot: such a folder stands for its State,
// the one file of it Velkarn reads or writes. Any other path stands for itself (a folder
// without a State is refused as a folder when it is opened).
[[nodiscard]] std::filesystem::path stateFileOf(const std::filesystem::path& path);

} // namespace velkarn::savestate
