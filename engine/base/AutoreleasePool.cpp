/*
 * Releases pooled references from a second list, so a destructor may add to the pool while the
 * loop runs.
 */
#include "engine/base/AutoreleasePool.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace engine {

constinit AutoreleasePool AutoreleasePool::pool_;

void AutoreleasePool::drain() {
    draining_.swap(objects_);
    for (Ref* obj : draining_) obj->release();
    draining_.clear();
}

// Looks only at references waiting for the next drain.
bool AutoreleasePool::contains(const Ref* obj) const {
    return std::find(objects_.begin(), objects_.end(), obj) != objects_.end();
}

}  // namespace engine
