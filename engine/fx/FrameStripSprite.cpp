// Frames are cut with integer widths (the strip's width divided by the count, rounded
// down), so a strip whose width does not divide evenly never samples past its last frame.
#include "engine/fx/FrameStripSprite.h"

#include "engine/action/ActionCallFunc.h"
#include "engine/action/ActionTimeline.h"
#include "engine/action/Animate.h"
#include "engine/action/Animation.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {
// One frame's width, or 0 (logged) when the strip cannot be cut that way.
int frameWidth(const Texture2D* strip, int frameCount) {
    if (!strip) {
        log("FrameStripSprite: no strip picture");
        return 0;
    }
    if (frameCount < 1 || strip->getPixelsWide() < frameCount) {
        log("FrameStripSprite: cannot cut %d frames from \"%s\" (%d pixels wide)", frameCount,
            strip->getPath().c_str(), strip->getPixelsWide());
        return 0;
    }
    return strip->getPixelsWide() / frameCount;
}
}  // namespace

Animation* FrameStripSprite::createAnimation(Texture2D* strip, int frameCount, float delay) {
    int w = frameWidth(strip, frameCount);
    if (w == 0) return nullptr;
    Animation* animation = Animation::create();
    if (!animation) return nullptr;
    float h = static_cast<float>(strip->getPixelsHigh());
    for (int i = 0; i < frameCount; ++i) {
        animation->addSpriteFrame(SpriteFrame::create(strip, Rect(static_cast<float>(i * w), 0, static_cast<float>(w), h)));
    }
    animation->setDelayPerUnit(delay);
    return animation;
}

FrameStripSprite* FrameStripSprite::create(Texture2D* strip, int frameCount, float delay, bool loop, AtEnd atEnd) {
    return createAutoreleased<FrameStripSprite>(strip, frameCount, delay, loop, atEnd);
}

FrameStripSprite* FrameStripSprite::create(const std::string& stripFile, int frameCount, float delay, bool loop,
                                           AtEnd atEnd) {
    Texture2D* strip = TextureCache::getInstance()->addImage(stripFile);
    if (!strip) return nullptr;  // the texture cache has logged why
    return create(strip, frameCount, delay, loop, atEnd);
}

bool FrameStripSprite::init(Texture2D* strip, int frameCount, float delay, bool loop, AtEnd atEnd) {
    Animation* animation = createAnimation(strip, frameCount, delay);
    if (!animation) return false;
    if (!initWithSpriteFrame(animation->getFrames().front().get())) return false;
    frameCount_ = frameCount;
    loop_ = loop;
    atEnd_ = atEnd;
    animation_ = animation;
    return true;
}

FrameStripSprite::~FrameStripSprite() = default;

void FrameStripSprite::onEnter() {
    Sprite::onEnter();
    if (!animation_) return;
    Animate* play = Animate::create(animation_.get());
    animation_ = nullptr;
    if (!play) return;
    if (loop_) {
        runAction(RepeatForever::create(play));
    } else {
        runAction(Sequence::createWithTwoActions(play, CallFunc::create([this] { finish(); })));
    }
}

void FrameStripSprite::finish() {
    done_ = true;
    if (atEnd_ == AtEnd::Hide) setVisible(false);
    if (atEnd_ == AtEnd::Remove) {
        // The parent may hold the last reference; keep this alive until the removal returns.
        RefPtr<Node> keepAlive(this);
        removeFromParentAndCleanup(true);
    }
}

}  // namespace engine
