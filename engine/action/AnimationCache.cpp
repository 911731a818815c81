// The named-animation cache. A plain singleton (not a Ref): nothing retains it.
#include "engine/action/AnimationCache.h"

#include <memory>

#include "engine/action/Animation.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
// Maps names to animations behind one instance built on first use. Emptying this holder destroys
// the cache with its references, and the next getInstance starts an empty one.
std::unique_ptr<AnimationCache>& instance() {
    static std::unique_ptr<AnimationCache> cache;
    return cache;
}
}  // namespace

AnimationCache* AnimationCache::getInstance() {
    // Plain new, because make_unique cannot reach the private constructor.
    if (!instance()) instance().reset(new AnimationCache());
    return instance().get();
}

void AnimationCache::destroyInstance() { instance().reset(); }

AnimationCache::~AnimationCache() = default;

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (animation) animations_[name] = animation;
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = animations_.find(name);
    if (it == animations_.end()) {
        log("AnimationCache: no animation named \"%s\"", name.c_str());
        return nullptr;
    }
    // The map keeps its reference, so the caller only borrows the pointer; removing or replacing
    // the entry drops that reference.
    return it->second.get();
}

void AnimationCache::removeAnimation(const std::string& name) { animations_.erase(name); }

}  // namespace engine
