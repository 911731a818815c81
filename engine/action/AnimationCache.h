// Frame animations kept under names for the whole run, so that a scene can build an
// animation once and its pieces can look it up. Holds a reference to each animation.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"

namespace engine {

class Animation;

class AnimationCache {
public:
    static AnimationCache* getInstance();
    // Drops every animation (tests, shutdown).
    static void destroyInstance();

    // Replaces an animation already kept under the name; ignores null.
    void addAnimation(Animation* animation, const std::string& name);
    // Null, and a log line, when there is none under the name.
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);

    ~AnimationCache();

private:
    AnimationCache() = default;
    std::unordered_map<std::string, RefPtr<Animation>> animations_;
};

}  // namespace engine
