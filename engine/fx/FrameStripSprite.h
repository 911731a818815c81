// A sprite that plays a strip picture: `frameCount` equal frames side by side, left to right,
// `delay` seconds each. Its content size is one frame. It plays once (then keeps the last
// frame, hides or removes itself, as asked) or loops until removed.
//
// Playing starts the first time the sprite goes on stage (a strip never shown holds no
// action); a non-looping strip is done (isDone) after frameCount x delay seconds on stage.
// Removed with cleanup before the end, it does not start again when added back. The cut frames are also offered as an Animation for
// callers that want to sequence the playback with other actions themselves.
#pragma once

#include <string>

#include "engine/render/Sprite.h"

namespace engine {

class Animation;
class Texture2D;

class FrameStripSprite : public Sprite {
public:
    enum class AtEnd { Keep, Hide, Remove };

    // Null, and one log line, when the picture is missing, frameCount is below 1 or the
    // picture is narrower than frameCount pixels.
    static FrameStripSprite* create(Texture2D* strip, int frameCount, float delay, bool loop = false,
                                    AtEnd atEnd = AtEnd::Keep);
    static FrameStripSprite* create(const std::string& stripFile, int frameCount, float delay, bool loop = false,
                                    AtEnd atEnd = AtEnd::Keep);
    // The frames of a strip as an animation played once; null and one log line as above.
    static Animation* createAnimation(Texture2D* strip, int frameCount, float delay);

    bool init(Texture2D* strip, int frameCount, float delay, bool loop, AtEnd atEnd);

    void onEnter() override;

    bool isDone() const { return done_; }
    bool isLooping() const { return loop_; }
    int getFrameCount() const { return frameCount_; }

    FrameStripSprite() = default;
    ~FrameStripSprite() override;

private:
    void finish();

    RefPtr<Animation> animation_;  // until playing starts
    int frameCount_ = 0;
    bool loop_ = false;
    bool done_ = false;
    AtEnd atEnd_ = AtEnd::Keep;
};

}  // namespace engine
