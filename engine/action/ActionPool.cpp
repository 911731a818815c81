// Watch for: deallocate() trusts the size it is given (the compiler passes the dynamic
// type's size through the virtual destructor), so a block must be returned with the size
// it was taken with, or it lands on the wrong list.
#include "engine/action/ActionPool.h"

#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define PQ_POOL_PASS_THROUGH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PQ_POOL_PASS_THROUGH 1
#endif
#endif

namespace engine::actionpool {

#ifdef PQ_POOL_PASS_THROUGH

bool recycles() { return false; }
void* tryAllocate(std::size_t size) noexcept { return ::operator new(size, std::nothrow); }
void deallocate(void* p, std::size_t) noexcept { ::operator delete(p); }

#else

namespace {

constexpr std::size_t kClasses = kMaxPooled / kGranule;
constexpr std::size_t kChunkBytes = 64 * 1024;

// Freed blocks of one class, as an array of addresses rather than a list threaded through
// the blocks: taking one reads this array, which is warm, instead of the block, which may
// not be (that read was the pool's whole cost in profiles).
struct FreeStack {
    void** slots;
    std::size_t size;
    std::size_t cap;
};

// Only plain pointers, so a thread's lists need no destructor.
struct ThreadLists {
    FreeStack free[kClasses];
    char* bump;
    char* end;
};

thread_local ThreadLists lists{};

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

constexpr std::size_t classOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGranule; }

}  // namespace

bool recycles() { return true; }

void* tryAllocate(std::size_t size) noexcept {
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

void deallocate(void* p, std::size_t size) noexcept {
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
