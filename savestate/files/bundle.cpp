/*
 * Turns a folder that directly holds a regular file named State into that file's path, and returns
 * other paths unchanged.
 */
#include "savestate/files/bundle.h"

namespace velkarn::savestate {

std::filesystem::path stateFileOf(const std::filesystem::path& path)
{
    std::error_code error;
    if (path.empty() || !std::filesystem::is_directory(path, error))
        return path;
    const std::filesystem::path state = path / "State";
    return std::filesystem::is_regular_file(state, error) ? state : path;
}

} // namespace velkarn::savestate
