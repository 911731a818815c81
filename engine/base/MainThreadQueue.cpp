#include "engine/base/MainThreadQueue.h"

namespace engine {

MainThreadQueue& MainThreadQueue::instance() {
    static MainThreadQueue q;
    return q;
}

void MainThreadQueue::post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back(std::move(fn));
    nonEmpty_.store(true, std::memory_order_release);
}

void MainThreadQueue::drain() {
    // Most frames have nothing posted: they are spared the lock. A post that finished before
    // this call (ordered by whatever told the caller so) set the flag with release order.
    if (!nonEmpty_.load(std::memory_order_acquire)) return;
    std::vector<std::function<void()>> run;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        run.swap(pending_);
        nonEmpty_.store(false, std::memory_order_relaxed);
    }
    for (auto& fn : run) fn();
}

bool MainThreadQueue::empty() {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_.empty();
}

}  // namespace engine
