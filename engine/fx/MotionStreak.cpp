// Each point's side offsets follow the average direction of its two segments, so joints
// bend instead of gaping. Watch for: a point that doubles straight back has no average
// direction; it takes its incoming segment's, and a zero-length run (skipped samples never
// produce one, but a minimum segment of 0 can) takes the last direction seen.
#include "engine/fx/MotionStreak.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {
Vec2 normalized(Vec2 v) {
    float len = v.length();
    return len > 1e-6f ? v / len : Vec2();
}
}  // namespace

MotionStreak* MotionStreak::create(float fadeTime, float minSeg, float strokeWidth, const Color3B& color,
                                   Texture2D* texture) {
    return createAutoreleased<MotionStreak>(fadeTime, minSeg, strokeWidth, color, texture);
}

MotionStreak* MotionStreak::create(float fadeTime, float minSeg, float strokeWidth, const Color3B& color,
                                   const std::string& textureFile) {
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) return nullptr;
    return create(fadeTime, minSeg, strokeWidth, color, texture);
}

bool MotionStreak::init(float fadeTime, float minSeg, float strokeWidth, const Color3B& color, Texture2D* texture) {
    if (!Node::init()) return false;
    fadeTime_ = std::max(fadeTime, 0.0f);
    minSeg_ = std::max(minSeg, 0.0f);
    stroke_ = strokeWidth;
    setColor(color);
    setTexture(texture);
    anchorPoint_ = {0, 0};
    return true;
}

MotionStreak::~MotionStreak() {
    if (texture_) texture_->release();
}

void MotionStreak::setTexture(Texture2D* texture) {
    if (texture == texture_) return;
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

void MotionStreak::setPosition(const Vec2& p) {
    positionSet_ = true;
    Node::setPosition(p);
}

void MotionStreak::reset() { points_.clear(); }

// Removal with cleanup drops the per-frame update; a streak added again keeps trailing.
void MotionStreak::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void MotionStreak::update(float dt) {
    // Points age together and the newest is added last, so the faded ones are the oldest,
    // at the front: one pass ages them and counts those, which go in one erase. (Should
    // a faded point ever follow a live one, every faded one still goes.)
    // (A pointer walk, the fade time in a local: points are 12 bytes, and a store to an
    // age could otherwise be the fade time as far as the compiler knows.)
    size_t faded = 0;
    bool leading = true;
    const float fadeTime = fadeTime_;
    Point* const first = points_.data();
    Point* const end = first + points_.size();
    for (Point* p = first; p != end; ++p) {
        p->age += dt;
        if (p->age < fadeTime) continue;
        leading = leading && faded == static_cast<size_t>(p - first);
        ++faded;
    }
    if (faded && leading) {
        points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(faded));
    } else if (faded) {
        std::erase_if(points_, [this](const Point& p) { return p.age >= fadeTime_; });
    }
    if (!positionSet_ || fadeTime_ <= 0) return;
    if (!points_.empty() && points_.back().at.distance(position_) < minSeg_) return;
    // A trail keeps about a point a frame over its fade time: room for that at once
    // rather than growing through every size on the way.
    if (points_.capacity() == 0) points_.reserve(kInitialPoints);
    points_.push_back({position_, 0});
}

void MotionStreak::visit(Renderer& renderer, const AffineTransform& parent, uint8_t parentOpacity,
                         const Color3B& parentColor) {
    parentWorld_ = parent;
    Node::visit(renderer, parent, parentOpacity, parentColor);
}

void MotionStreak::draw(Renderer& renderer, const AffineTransform&) {
    const size_t n = points_.size();
    if (n < 2 || displayedOpacity_ == 0 || fadeTime_ <= 0) return;
    const float half = stroke_ / 2;
    vertices_.clear();
    Vec2 lastDir{1, 0};
    Vec2 prevLeft, prevRight;
    Color4B prevColor;
    float prevV = 0;
    for (size_t i = 0; i < n; ++i) {
        Vec2 in = i > 0 ? normalized(points_[i].at - points_[i - 1].at) : Vec2();
        Vec2 out = i + 1 < n ? normalized(points_[i + 1].at - points_[i].at) : Vec2();
        Vec2 dir = normalized(in + out);
        if (dir == Vec2()) dir = in == Vec2() ? (out == Vec2() ? lastDir : out) : in;
        lastDir = dir;
        Vec2 side(-dir.y * half, dir.x * half);
        Vec2 left = parentWorld_.apply(points_[i].at + side);
        Vec2 right = parentWorld_.apply(points_[i].at - side);
        float life = 1 - points_[i].age / fadeTime_;
        Color4B color{displayedColor_.r, displayedColor_.g, displayedColor_.b,
                      static_cast<uint8_t>(std::clamp(life, 0.0f, 1.0f) * displayedOpacity_)};
        float v = static_cast<float>(i) / static_cast<float>(n - 1);
        if (i > 0) {
            Vertex a{prevLeft.x, prevLeft.y, 0, prevV, prevColor}, b{prevRight.x, prevRight.y, 1, prevV, prevColor};
            Vertex c{left.x, left.y, 0, v, color}, d{right.x, right.y, 1, v, color};
            vertices_.insert(vertices_.end(), {a, b, c, b, d, c});
        }
        prevLeft = left;
        prevRight = right;
        prevColor = color;
        prevV = v;
    }
    renderer.drawTriangles(texture_, vertices_.data(), vertices_.size(), blend_);
}

}  // namespace engine
