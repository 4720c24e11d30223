/*
 * Reads and compares byte ranges; startsWith relies only on readAt, so it serves files and memory
 * alike, and a range past the end simply does not match.
 */
#include "savestate/files/bytesource.h"

#include <algorithm>

namespace velkarn::savestate {

bool ByteSource::startsWith(std::int64_t offset, std::string_view expected) const
{
    std::vector<std::uint8_t> there(expected.size());
    return readAt(offset, there) && std::equal(there.begin(), there.end(), expected.begin(), expected.end(),
                                               [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); });
}

bool MemorySource::readAt(std::int64_t offset, std::span<std::uint8_t> out) const
{
    // Subtracting avoids an overflowing sum: with 10 bytes, offset 8 allows 2 bytes but not 3.
    if (offset < 0 || offset > size() || static_cast<std::int64_t>(out.size()) > size() - offset)
        return false;
    std::copy_n(bytes_.begin() + offset, out.size(), out.begin());
    return true;
}

} // namespace velkarn::savestate
