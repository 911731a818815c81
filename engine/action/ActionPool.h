// Recycled memory for actions and their part lists.
//
// A falling piece makes a sequence of call-backs, eases and moves every step and drops it
// a few frames later, so the general heap sees bursts of small objects of a handful of
// sizes. Freed blocks go onto a free list per 16-byte size class and are handed out again
// before new memory is carved; blocks above kMaxPooled bytes go to the heap.
//
// The lists are per thread, so an action made or freed off the main thread is safe (its
// block simply joins that thread's list); carved memory is kept for the life of the process.
// Under AddressSanitizer everything goes to the heap, so use-after-free stays visible.
#pragma once

#include <cstddef>

namespace engine::actionpool {

inline constexpr std::size_t kGranule = 16;
inline constexpr std::size_t kMaxPooled = 512;

// Never null: throws std::bad_alloc like operator new.
void* allocate(std::size_t size);
// Null when out of memory.
void* tryAllocate(std::size_t size) noexcept;
// `size` must be the size that was asked for.
void deallocate(void* p, std::size_t size) noexcept;

// Whether blocks are recycled in this build (not under AddressSanitizer).
bool recycles();

}  // namespace engine::actionpool
