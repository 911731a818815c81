// Watch for: deallocate() trusts the size it is given (the compiler passes the dynamic
// type's size through the virtual destructor), so a block must be returned with the size
// it was taken with, or it lands on the wrong list.
#include "engine/action/ActionPool.h"

#include <mutex>
#include <new>
#include <vector>

namespace engine::actionpool {

#ifdef PQ_POOL_PASS_THROUGH

bool recycles() { return false; }
void* detail::takeSlow(std::size_t size) noexcept { return ::operator new(size, std::nothrow); }
void detail::giveSlow(void* p, std::size_t) noexcept { ::operator delete(p); }

#else

constinit thread_local detail::ThreadLists detail::lists{};

namespace {

using detail::FreeStack;
using detail::ThreadLists;

constexpr std::size_t kChunkBytes = 64 * 1024;

// Chunks stay referenced here for the life of the process (blocks migrate between threads'
// lists, so no thread can give a chunk back).
std::mutex& chunkMutex() {
    static std::mutex m;
    return m;
}
std::vector<void*>& chunks() {
    static auto* all = new std::vector<void*>();
    return *all;
}

// The stacks' arrays, kept reachable the same way (a thread's arrays outlive it).
std::vector<void*>& stackArrays() {
    static auto* all = new std::vector<void*>();
    return *all;
}

bool grow(FreeStack& s) noexcept {
    const std::size_t cap = s.cap ? s.cap * 2 : 256;
    auto* slots = static_cast<void**>(::operator new(cap * sizeof(void*), std::nothrow));
    if (!slots) return false;
    try {
        std::lock_guard<std::mutex> lock(chunkMutex());
        auto& all = stackArrays();
        if (s.slots) std::erase(all, static_cast<void*>(s.slots));
        all.push_back(slots);
    } catch (...) {
        ::operator delete(slots);
        return false;
    }
    for (std::size_t i = 0; i < s.size; ++i) slots[i] = s.slots[i];
    ::operator delete(s.slots);
    s.slots = slots;
    s.cap = cap;
    return true;
}

bool refill(ThreadLists& l) noexcept {
    void* chunk = ::operator new(kChunkBytes, std::nothrow);
    if (!chunk) return false;
    try {
        std::lock_guard<std::mutex> lock(chunkMutex());
        chunks().push_back(chunk);
    } catch (...) {
        ::operator delete(chunk);
        return false;
    }
    // What is left of the old chunk is dropped: at most one block's worth.
    l.bump = static_cast<char*>(chunk);
    l.end = l.bump + kChunkBytes;
    return true;
}

}  // namespace

bool recycles() { return true; }

// No freed block of the class at hand (tryAllocate looked): carve one, or go to the heap.
void* detail::takeSlow(std::size_t size) noexcept {
    if (size <= kMaxPooled) {
        ThreadLists& l = lists;
        const std::size_t c = classOf(size);
        if (FreeStack& s = l.free[c]; s.size) return s.slots[--s.size];
        const std::size_t bytes = (c + 1) * kGranule;
        if (static_cast<std::size_t>(l.end - l.bump) < bytes && !refill(l)) return nullptr;
        void* p = l.bump;
        l.bump += bytes;
        return p;
    }
    return ::operator new(size, std::nothrow);
}

// A null block, a full stack (deallocate looked) or a block from the heap.
void detail::giveSlow(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (size <= kMaxPooled) {
        FreeStack& s = lists.free[classOf(size)];
        // Out of memory for a longer stack: the block stays unused in its chunk.
        if (s.size < s.cap || grow(s)) s.slots[s.size++] = p;
        return;
    }
    ::operator delete(p);
}

#endif

void* allocate(std::size_t size) {
    if (void* p = tryAllocate(size)) return p;
    throw std::bad_alloc();
}

}  // namespace engine::actionpool
