// A named rectangle of a texture (one cell of a sprite sheet).
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Texture2D;

class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);
    bool init(Texture2D* texture, const Rect& rect);
    Texture2D* getTexture() const { return texture_; }
    const Rect& getRect() const { return rect_; }
    // Size of the untrimmed original picture and the trimmed rectangle's offset from its centre.
    const Size& getOriginalSize() const { return originalSize_; }
    void setOriginalSize(const Size& s) { originalSize_ = s; }
    const Vec2& getOffset() const { return offset_; }
    void setOffset(const Vec2& o) { offset_ = o; }

    SpriteFrame() = default;
    ~SpriteFrame() override;

private:
    Texture2D* texture_ = nullptr;
    Rect rect_;
    Size originalSize_;
    Vec2 offset_;
};

}  // namespace engine
