/*
 * Replaces the global operator new and delete so that blocks pass through allocate and release,
 * which keep running totals in shared atomics. LargestAllocation resets the marks and turns
 * watching on for its lifetime; MemoryRunsOut lowers the size limit for its own. That state is
 * global, so two objects of the same class must not overlap.
 */
#include "support/largestallocation.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include <malloc.h>

namespace {

std::atomic<bool> watching{false};
std::atomic<std::size_t> largestSeen{0};
// Bytes allocated and not yet freed, as the allocator counts them, and the most of them at
// once while watched.
std::atomic<std::size_t> live{0};
std::atomic<std::size_t> peakSeen{0};
// Blocks larger than this are refused, as a system out of memory refuses them.
std::atomic<std::size_t> refusedAbove{SIZE_MAX};

// Lifts most to value unless it is already as high. A failed exchange reloads seen, so a larger
// value stored by another thread ends the loop instead of being overwritten.
void raise(std::atomic<std::size_t>& most, std::size_t value)
{
    std::size_t seen = most.load(std::memory_order_relaxed);
    while (value > seen && !most.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
    }
}

void* allocate(std::size_t size)
{
    // Checked ahead of the recording below, so a refused size never shows up in largest().
    if (size > refusedAbove.load(std::memory_order_relaxed))
        throw std::bad_alloc();
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block)
        throw std::bad_alloc();
    // Counts the block's usable size, which may exceed the request: release can learn only that
    // from the pointer, and the two must cancel out.
    const std::size_t now = live.fetch_add(malloc_usable_size(block), std::memory_order_relaxed) + malloc_usable_size(block);
    if (watching.load(std::memory_order_relaxed)) {
        raise(largestSeen, size);
        raise(peakSeen, now);
    }
    return block;
}

void release(void* block) noexcept
{
    if (!block)
        return;
    live.fetch_sub(malloc_usable_size(block), std::memory_order_relaxed);
    std::free(block);
}

} // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }

namespace velkarn::testing {

LargestAllocation::LargestAllocation() : before_(live.load())
{
    largestSeen = 0;
    peakSeen = before_;
    watching = true;
}

LargestAllocation::~LargestAllocation() { watching = false; }

std::size_t LargestAllocation::largest() const { return largestSeen.load(); }

MemoryRunsOut::MemoryRunsOut(std::size_t largest) { refusedAbove = largest; }

MemoryRunsOut::~MemoryRunsOut() { refusedAbove = SIZE_MAX; }

std::size_t LargestAllocation::peak() const
{
    const std::size_t most = peakSeen.load();
    return most > before_ ? most - before_ : 0;
}

} // namespace velkarn::testing
