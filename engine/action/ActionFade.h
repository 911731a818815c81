// Opacity actions, applied through Node::setOpacity so that sprites, labels and colour
// layers that override it fade the way they draw.
//
// FadeIn and FadeOut run the whole range (0 to 255, 255 to 0) whatever the node's opacity
// when they start, as the classic engines do: a blink built from them always blinks.
// FadeTo starts from the node's current opacity. Opacity is clamped to 0..255 and truncated.
#pragma once

#include <cstdint>

#include "engine/action/Action.h"

namespace engine {

class FadeIn : public ActionInterval {
public:
    static FadeIn* create(float duration);
    bool init(float duration);
    void update(float t) override;
};

class FadeOut : public ActionInterval {
public:
    static FadeOut* create(float duration);
    bool init(float duration);
    void update(float t) override;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    uint8_t start_ = 255, to_ = 255;
};

}  // namespace engine
