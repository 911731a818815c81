// The one hand-over point from worker threads (texture decoding, HTTP) to the main thread.
// Workers post closures; the director runs them at the start of the next frame.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    static MainThreadQueue& instance();
    // Thread-safe.
    void post(std::function<void()> fn);
    // Main thread only: runs what was posted before this call, in posting order.
    void drain();
    bool empty();

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    std::atomic<bool> nonEmpty_{false};  // pending_ may hold something
};

}  // namespace engine
