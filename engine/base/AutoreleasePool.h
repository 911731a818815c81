// The pool of references given up by create(); the director drains it after every frame.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

class AutoreleasePool {
public:
    // Inline and without a guard: every create() comes through here.
    static AutoreleasePool& instance() { return pool_; }
    void add(Ref* obj) { objects_.push_back(obj); }
    // Releases every pooled reference; objects autoreleased while draining wait for the next drain.
    void drain();
    bool contains(const Ref* obj) const;
    size_t size() const { return objects_.size(); }

private:
    constexpr AutoreleasePool() = default;

    // Constant-initialised, so it exists before any other static and outlives them all.
    static AutoreleasePool pool_;
    std::vector<Ref*> objects_;
    std::vector<Ref*> draining_;
};

}  // namespace engine
