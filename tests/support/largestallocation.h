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

// While one lives, every block of memory larger than the one given is refused (std::bad_alloc),
// as a system out of memory refuses it.
class MemoryRunsOut {
public:
    explicit MemoryRunsOut(std::size_t largest);
    ~MemoryRunsOut();
    MemoryRunsOut(const MemoryRunsOut&) = delete;
    MemoryRunsOut& operator=(const MemoryRunsOut&) = delete;
};

} // namespace velkarn::testing
