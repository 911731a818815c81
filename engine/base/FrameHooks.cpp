#include "engine/base/FrameHooks.h"

#include <algorithm>

namespace engine {

FrameHooks& FrameHooks::instance() {
    static FrameHooks hooks;
    return hooks;
}

FrameHooks::Id FrameHooks::add(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(mutex_);
    Id id = nextId_++;
    hooks_.push_back({id, std::move(hook)});
    version_.fetch_add(1, std::memory_order_release);
    return id;
}

void FrameHooks::remove(Id id) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(hooks_, [id](const Entry& e) { return e.id == id; });
    version_.fetch_add(1, std::memory_order_release);
    removals_.fetch_add(1, std::memory_order_release);
}

bool FrameHooks::has(Id id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::any_of(hooks_.begin(), hooks_.end(), [id](const Entry& e) { return e.id == id; });
}

size_t FrameHooks::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return hooks_.size();
}

void FrameHooks::run() {
    // Walks a copy, so a hook may add or remove hooks (its own included) while it runs. The
    // copy is kept from run to run while nothing is added or removed, and then the run takes
    // no lock (copying and locking every frame showed in profiles); a removed hook's copy
    // goes at the next run. A hook that runs the hooks itself gets a copy of its own.
    std::vector<Entry> nested;
    const bool outer = !running_;
    std::vector<Entry>& now = outer ? scratch_ : nested;
    const uint64_t removalsAtCopy = removals_.load(std::memory_order_acquire);
    if (!outer || version_.load(std::memory_order_acquire) != scratchVersion_) {
        std::lock_guard<std::mutex> lock(mutex_);
        now = hooks_;
        if (outer) scratchVersion_ = version_.load(std::memory_order_relaxed);
    }
    running_ = true;
    for (Entry& e : now) {
        if (removals_.load(std::memory_order_acquire) != removalsAtCopy && !has(e.id)) continue;
        e.hook();
    }
    if (outer) running_ = false;
}

}  // namespace engine
