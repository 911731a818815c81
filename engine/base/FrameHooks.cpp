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
    ++version_;
    return id;
}

void FrameHooks::remove(Id id) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto same = [id](const Entry& e) { return e.id == id; };
    std::erase_if(hooks_, same);
    // Between runs the kept copy goes too, so the hook's captures die here as they did
    // before copies were kept. During a run the copy is dropped when the run ends.
    if (!running_) std::erase_if(scratch_, same);
    ++version_;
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
    // copy is kept from run to run while nothing is added or removed (copying the hooks
    // every frame cost allocations). A hook that runs the hooks itself gets a copy of its own.
    std::vector<Entry> nested;
    const bool outer = !running_;
    std::vector<Entry>& now = outer ? scratch_ : nested;
    uint64_t removalsAtCopy;
    uint64_t versionAtCopy;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!outer || scratchVersion_ != version_) {
            now = hooks_;
            if (outer) scratchVersion_ = version_;
        }
        versionAtCopy = version_;
        removalsAtCopy = removals_.load(std::memory_order_relaxed);
        running_ = true;
    }
    for (Entry& e : now) {
        if (removals_.load(std::memory_order_acquire) != removalsAtCopy && !has(e.id)) continue;
        e.hook();
    }
    if (!outer) return;
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = false;
    // Something changed during the run: the copy is stale, and a removed hook's copy must
    // not outlive the run.
    if (version_ != versionAtCopy) {
        scratch_.clear();
        scratchVersion_ = version_ - 1;
    }
}

}  // namespace engine
