// Work that runs once per frame, right after the main-thread queue: the director runs the
// hooks, and services below it (the native bridge) join the frame loop here without the
// director knowing them.
//
// Hooks run in the order they were added. One added during a run waits for the next frame;
// one removed during a run does not run again, in that frame or later. Adding and removing
// may happen on any thread; run() is for the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class FrameHooks {
public:
    using Id = uint64_t;

    static FrameHooks& instance();

    Id add(std::function<void()> hook);
    void remove(Id id);
    void run();
    size_t size() const;

private:
    struct Entry {
        Id id;
        std::function<void()> hook;
    };
    bool has(Id id) const;

    mutable std::mutex mutex_;
    std::vector<Entry> hooks_;
    Id nextId_ = 1;
    // Bumped by every remove(): while it stays put, every hook of run()'s copy is still
    // registered and needs no look-up.
    std::atomic<uint64_t> removals_{0};
    std::atomic<uint64_t> version_{0};  // bumped by every add() and remove()
    // run()'s copy of hooks_ as of scratchVersion_; main thread only.
    std::vector<Entry> scratch_;
    uint64_t scratchVersion_ = ~uint64_t{0};
    bool running_ = false;
};

}  // namespace engine
