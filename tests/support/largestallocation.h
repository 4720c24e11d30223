#pragma once

#include <cstddef>

namespace velkarn::testing {

// While one lives, the size of the largest block of memory the program asks for: a bound
// held by size, not by time. Counts every operator new in the process.
class LargestAllocation {
public:
    LargestAllocation();
    ~LargestAllocation();
    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;
    [[nodiscard]] std::size_t largest() const;
};

} // namespace velkarn::testing
