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
    return id;
}

void FrameHooks::remove(Id id) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(hooks_, [id](const Entry& e) { return e.id == id; });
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
    // Copies, so a hook may add or remove hooks (its own included) while it runs.
    std::vector<Entry> now;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        now = hooks_;
    }
    for (Entry& e : now) {
        if (has(e.id)) e.hook();
    }
}

}  // namespace engine
