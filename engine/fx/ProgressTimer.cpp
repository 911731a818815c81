// The bar is cut in picture space (0..1 on each axis, y up) and mapped to node space and to
// texture coordinates only when drawn, so flips and sheet rectangles are handled in one place.
// Watch for: a radial sweep crosses at most four corners, so its fan has at most six
// triangles; shape_ is sized for that.
#include "engine/fx/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {
constexpr float kTwoPi = 6.28318530717958647692f;

Vec2 clamp01(const Vec2& v) { return {std::clamp(v.x, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f)}; }

// Clockwise angle from straight up of the direction `d`, in [0, 2 pi).
float clockwiseFromUp(const Vec2& d) {
    float a = std::atan2(d.x, d.y);
    return a < 0 ? a + kTwoPi : a;
}

// Where the ray from `c` (inside the unit square) in direction `d` leaves the square.
Vec2 exitPoint(const Vec2& c, const Vec2& d) {
    float t = 1e30f;
    if (d.x > 1e-6f) t = std::min(t, (1 - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1 - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
    return c + d * t;
}
}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) { return createAutoreleased<ProgressTimer>(sprite); }

bool ProgressTimer::init(Sprite* sprite) {
    if (!sprite) {
        log("ProgressTimer: create needs a sprite");
        return false;
    }
    if (!Node::init()) return false;
    anchorPoint_ = {0.5f, 0.5f};
    setSprite(sprite);
    return true;
}

ProgressTimer::~ProgressTimer() {
    if (sprite_) sprite_->release();
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == sprite_) return;
    if (sprite) sprite->retain();
    if (sprite_) sprite_->release();
    sprite_ = sprite;
    setContentSize(sprite_ ? sprite_->getContentSize() : Size());
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) { midpoint_ = clamp01(midpoint); }

void ProgressTimer::setBarChangeRate(const Vec2& rate) { barChangeRate_ = clamp01(rate); }

void ProgressTimer::setPercentage(float percent) {
    percentage_ = std::isnan(percent) ? 0 : std::clamp(percent, 0.0f, 100.0f);
}

void ProgressTimer::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c) {
    shape_[shapePoints_++] = a;
    shape_[shapePoints_++] = b;
    shape_[shapePoints_++] = c;
}

void ProgressTimer::buildBar() {
    float alpha = percentage_ / 100;
    Vec2 mid = reverse_ ? Vec2(1 - midpoint_.x, 1 - midpoint_.y) : midpoint_;
    // The shown extent along each axis, centred on the midpoint and pushed back inside.
    auto span = [alpha](float m, float rate, float& lo, float& hi) {
        float extent = (1 - rate) + alpha * rate;
        lo = m - extent / 2;
        hi = m + extent / 2;
        if (lo < 0) {
            hi -= lo;
            lo = 0;
        }
        if (hi > 1) {
            lo -= hi - 1;
            hi = 1;
        }
        lo = std::max(lo, 0.0f);
    };
    float x0, x1, y0, y1;
    span(mid.x, barChangeRate_.x, x0, x1);
    span(mid.y, barChangeRate_.y, y0, y1);
    if (x1 <= x0 || y1 <= y0) return;
    addTriangle({x0, y0}, {x1, y0}, {x0, y1});
    addTriangle({x1, y0}, {x1, y1}, {x0, y1});
}

void ProgressTimer::buildRadial() {
    float sweep = percentage_ / 100 * kTwoPi;
    if (sweep <= 0) return;
    // Counter-clockwise is the clockwise sweep of the mirrored picture, mirrored back.
    auto mirror = [this](Vec2 p) { return reverse_ ? Vec2(1 - p.x, p.y) : p; };
    Vec2 c = mirror(midpoint_);
    Vec2 corners[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};  // clockwise from twelve o'clock
    Vec2 last = exitPoint(c, {0, 1});
    for (const Vec2& corner : corners) {
        float a = clockwiseFromUp(corner - c);
        if (a >= sweep) break;
        addTriangle(mirror(c), mirror(last), mirror(corner));
        last = corner;
    }
    Vec2 end = exitPoint(c, {std::sin(sweep), std::cos(sweep)});
    addTriangle(mirror(c), mirror(last), mirror(end));
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& world) {
    if (!sprite_ || displayedOpacity_ == 0) return;
    Texture2D* texture = sprite_->getTexture();
    const Rect& rect = sprite_->getTextureRect();
    if (!texture || rect.size.width <= 0 || rect.size.height <= 0) return;
    shapePoints_ = 0;
    if (type_ == Type::BAR) {
        buildBar();
    } else {
        buildRadial();
    }
    if (shapePoints_ == 0) return;

    const Color3B& own = sprite_->getColor();
    Color4B color{static_cast<uint8_t>(displayedColor_.r * own.r / 255),
                  static_cast<uint8_t>(displayedColor_.g * own.g / 255),
                  static_cast<uint8_t>(displayedColor_.b * own.b / 255),
                  static_cast<uint8_t>(displayedOpacity_ * sprite_->getOpacity() / 255)};
    if (color.a == 0) return;
    float tw = static_cast<float>(texture->getPixelsWide()), th = static_cast<float>(texture->getPixelsHigh());
    float w = rect.size.width, h = rect.size.height;
    for (int i = 0; i < shapePoints_; ++i) {
        Vec2 p = shape_[i];
        float tu = sprite_->isFlipX() ? 1 - p.x : p.x;
        float tv = sprite_->isFlipY() ? p.y : 1 - p.y;  // texture rows run top to bottom
        Vec2 at = world.apply({p.x * w, p.y * h});
        vertices_[i] = {at.x, at.y, (rect.getMinX() + tu * w) / tw, (rect.getMinY() + tv * h) / th, color};
    }
    renderer.drawTriangles(texture, vertices_, static_cast<size_t>(shapePoints_), sprite_->getBlendMode());
}

}  // namespace engine
