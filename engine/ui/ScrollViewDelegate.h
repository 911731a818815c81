// What a ScrollView tells its owner: the content moved, or its zoom changed.
// Both are called after the change, on every frame of a drag, deceleration or animation.
#pragma once

namespace engine {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView*) {}
    virtual void scrollViewDidZoom(ScrollView*) {}
};

}  // namespace engine
