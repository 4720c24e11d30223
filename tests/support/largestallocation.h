#pragma once

#include <cstddef>

namespace velkarn::testing {

// While one lives, the size of the largest block of memory the program asks for, and the most
// memory it holds at once beyond what it held when the watch began: bounds held by size, not
// by time. Counts every operator new in the process.
class LargestAllocation {
public:
    LargestAllocation();
    ~LargestAllocation();
    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;
    [[nodiscard]] std::size_t largest() const;
    [[nodiscard]] std::size_t peak() const;

private:
    std::size_t before_;
};

} // namespace velkarn::testing
