// A sprite draws its texture rectangle as two triangles. Trimmed sheet frames keep the
// untrimmed size as content size and draw the rectangle at its offset inside it, so that
// anchoring and layout behave as if the transparent border were still there.
#include "engine/render/Sprite.h"

#include <new>
#include <utility>

#include "engine/base/Log.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {
// Runs `init` on a fresh sprite and autoreleases it only on success. A sprite that failed to
// initialise is deleted directly, which also runs the destructor and so gives back a texture it
// had already retained.
template <class Init>
Sprite* makeSprite(Init init) {
    auto* s = new (std::nothrow) Sprite();
    if (s && init(*s)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

// A null texture gives an empty rectangle, so a sprite without a texture gets content size zero.
Rect wholeTexture(const Texture2D* t) {
    return t ? Rect(0, 0, static_cast<float>(t->getPixelsWide()), static_cast<float>(t->getPixelsHigh())) : Rect();
}
}  // namespace

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
    return makeSprite([&](Sprite& s) { return s.initWithFile(file); });
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return makeSprite([&](Sprite& s) { return s.initWithFile(file, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return makeSprite([&](Sprite& s) { return s.initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return makeSprite([&](Sprite& s) { return s.initWithTexture(texture, rect); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return makeSprite([&](Sprite& s) { return s.initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(name);
    if (!frame) {
        log("Sprite: no sprite frame named \"%s\" in the sprite frame cache", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

bool Sprite::init() { return initWithTexture(nullptr, Rect()); }

bool Sprite::initWithTexture(Texture2D* texture) { return initWithTexture(texture, wholeTexture(texture)); }

// The other init functions of this class end up here. Node::init runs first, so that the centred
// anchor is set on an initialised node.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (!Node::init()) return false;
    anchorPoint_ = {0.5f, 0.5f};
    setTexture(texture);
    setTextureRect(rect);
    return true;
}

// TextureCache (or FileUtils) has already logged why a file did not load.
bool Sprite::initWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    return texture && initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    return texture && initWithTexture(texture, rect);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite: initWithSpriteFrame needs a frame");
        return false;
    }
    // This first pass sizes the sprite to the trimmed rectangle; setDisplayFrame then replaces
    // that with the original size and sets the offset.
    if (!initWithTexture(frame->getTexture(), frame->getRect())) return false;
    setDisplayFrame(frame);
    return true;
}

Sprite::~Sprite() {
    if (texture_) texture_->release();
}

// The sprite owns one reference to texture_, which the destructor gives back. The texture
// rectangle is left as it was, so a caller changing to a picture of another size has to set it
// too.
void Sprite::setTexture(Texture2D* texture) {
    if (texture == texture_) return;
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    // A plain rectangle has no trimmed border; an offset left from an earlier frame would shift
    // it.
    frameOffset_ = {0, 0};
    setContentSize(rect.size);
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    setTexture(frame->getTexture());
    rect_ = frame->getRect();
    // The result is the rectangle's lower left corner inside the original picture. For an original
    // of 100x80, a rectangle of 60x40 and an offset of (5, -10), it is (20 + 5, 20 - 10) = (25,
    // 10).
    Size original = frame->getOriginalSize();
    // The plist offset is from the centre of the original picture, y up.
    frameOffset_ = frame->getOffset() + Vec2((original.width - rect_.size.width) / 2,
                                             (original.height - rect_.size.height) / 2);
    setContentSize(original);
}

// Compares texture and rectangle, not the frame pointer, because the sprite keeps no reference to
// the frame. Two frames cut from the same place both match, even if their offsets differ.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == texture_ && frame->getRect() == rect_;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world) {
    float w = rect_.size.width, h = rect_.size.height;
    if (!texture_ || w <= 0 || h <= 0 || displayedOpacity_ == 0) return;
    float tw = static_cast<float>(texture_->getPixelsWide()), th = static_cast<float>(texture_->getPixelsHigh());
    float u0 = rect_.getMinX() / tw, u1 = rect_.getMaxX() / tw;
    float v0 = rect_.getMinY() / th, v1 = rect_.getMaxY() / th;  // v0 is the rectangle's top
    Vec2 o = frameOffset_;
    // Swapping the coordinates mirrors the picture, and the offset is mirrored within the content
    // size so that the trimmed border changes sides too. With content width 100, w 60 and o.x 25,
    // the new o.x is 100 - 25 - 60 = 15.
    if (flipX_) {
        std::swap(u0, u1);
        o.x = contentSize_.width - o.x - w;
    }
    if (flipY_) {
        std::swap(v0, v1);
        o.y = contentSize_.height - o.y - h;
    }
    Color4B c{displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_};
    // Each corner is transformed by itself, so a rotated or skewed node still gets the right quad.
    // Design y points up while v grows downwards, hence the top corners at o.y + h take v0.
    Vec2 bl = world.apply(o), br = world.apply({o.x + w, o.y});
    Vec2 tl = world.apply({o.x, o.y + h}), tr = world.apply({o.x + w, o.y + h});
    Vertex v[6] = {{bl.x, bl.y, u0, v1, c}, {br.x, br.y, u1, v1, c}, {tl.x, tl.y, u0, v0, c},
                   {br.x, br.y, u1, v1, c}, {tr.x, tr.y, u1, v0, c}, {tl.x, tl.y, u0, v0, c}};
    renderer.drawTriangles(texture_, v, 6, blend_);
}

}  // namespace engine
