#include "engine/base/MainThreadQueue.h"

namespace engine {

MainThreadQueue& MainThreadQueue::instance() {
    static MainThreadQueue q;
    return q;
}

void MainThreadQueue::post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back(std::move(fn));
}

void MainThreadQueue::drain() {
    std::vector<std::function<void()>> run;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        run.swap(pending_);
    }
    for (auto& fn : run) fn();
}

bool MainThreadQueue::empty() {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_.empty();
}

}  // namespace engine
