// What the progress actions fill: anything with a percentage (the progress bar node).
// Declared here so that actions do not depend on the module that draws the bar; the bar
// inherits it next to Node, and the actions find it with dynamic_cast.
#pragma once

namespace engine {

class PercentageTarget {
public:
    virtual ~PercentageTarget() = default;
    // 0..100.
    virtual void setPercentage(float percent) = 0;
    virtual float getPercentage() const = 0;
};

}  // namespace engine
