// Recycled memory for actions, their part lists and nodes.
//
// A falling piece makes a sequence of call-backs, eases and moves every step and drops it
// a few frames later, so the general heap sees bursts of small objects of a handful of
// sizes. Freed blocks are kept per 16-byte size class and handed out again, newest first,
// before new memory is carved; blocks above kMaxPooled bytes go to the heap.
//
// The lists are per thread, so an action made or freed off the main thread is safe (its
// block simply joins that thread's list); carved memory is kept for the life of the process.
// Under AddressSanitizer everything goes to the heap, so use-after-free stays visible.
#pragma once

#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define PQ_POOL_PASS_THROUGH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PQ_POOL_PASS_THROUGH 1
#endif
#endif

namespace engine::actionpool {

inline constexpr std::size_t kGranule = 16;
inline constexpr std::size_t kMaxPooled = 512;

// The common cases (a freed block of the class is at hand; its stack has room) are inline,
// so that an action's operator new and delete, whose size is known where they are called,
// cost a few instructions; the rest is in ActionPool.cpp.
namespace detail {
inline constexpr std::size_t kClasses = kMaxPooled / kGranule;

// Freed blocks of one class, as an array of addresses rather than a list threaded through
// the blocks: taking one reads this array, which is warm, instead of the block, which may
// not be (that read was the pool's whole cost in profiles).
struct FreeStack {
    void** slots;
    std::size_t size;
    std::size_t cap;
};

// Only plain pointers, so a thread's lists need no destructor (nor an initialising call).
struct ThreadLists {
    FreeStack free[kClasses];
    char* bump;
    char* end;
};

#ifndef PQ_POOL_PASS_THROUGH
extern constinit thread_local ThreadLists lists;
#endif

constexpr std::size_t classOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGranule; }

void* takeSlow(std::size_t size) noexcept;
void giveSlow(void* p, std::size_t size) noexcept;
}  // namespace detail

// Null when out of memory.
inline void* tryAllocate(std::size_t size) noexcept {
#ifndef PQ_POOL_PASS_THROUGH
    if (size <= kMaxPooled) {
        detail::FreeStack& s = detail::lists.free[detail::classOf(size)];
        if (s.size) return s.slots[--s.size];
    }
#endif
    return detail::takeSlow(size);
}

// Never null: throws std::bad_alloc like operator new.
void* allocate(std::size_t size);

// `size` must be the size that was asked for.
inline void deallocate(void* p, std::size_t size) noexcept {
#ifndef PQ_POOL_PASS_THROUGH
    if (p && size <= kMaxPooled) {
        detail::FreeStack& s = detail::lists.free[detail::classOf(size)];
        if (s.size < s.cap) {
            s.slots[s.size++] = p;
            return;
        }
    }
#endif
    detail::giveSlow(p, size);
}

// Whether blocks are recycled in this build (not under AddressSanitizer).
bool recycles();

// A fixed-length array in recycled memory, for the parts of a sequence or spawn (a vector
// would be one more trip to the heap per action).
template <class T>
class PooledArray {
    static_assert(alignof(T) <= kGranule);

public:
    PooledArray() = default;
    PooledArray(const PooledArray&) = delete;
    PooledArray& operator=(const PooledArray&) = delete;
    ~PooledArray() { reset(0); }

    // Replaces the contents with n default-made elements; false (and empty) when out of memory.
    bool reset(std::size_t n) noexcept {
        for (std::size_t i = size_; i-- > 0;) data_[i].~T();
        if (data_) deallocate(data_, size_ * sizeof(T));
        data_ = nullptr;
        size_ = 0;
        if (n == 0) return true;
        void* p = tryAllocate(n * sizeof(T));
        if (!p) return false;
        data_ = static_cast<T*>(p);
        for (; size_ < n; ++size_) new (data_ + size_) T();
        return true;
    }
    // Replaces the contents with n elements, the i-th made in place from make(i) (in order
    // of i); false (and empty) when out of memory.
    template <class Make>
    bool assign(std::size_t n, Make&& make) {
        reset(0);
        if (n == 0) return true;
        void* p = tryAllocate(n * sizeof(T));
        if (!p) return false;
        data_ = static_cast<T*>(p);
        for (; size_ < n; ++size_) new (data_ + size_) T(make(size_));
        return true;
    }
    std::size_t size() const { return size_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }

private:
    T* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace engine::actionpool
