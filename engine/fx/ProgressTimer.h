// A progress bar: draws the part of a sprite's picture that the percentage uncovers.
//
// BAR uncovers a rectangle. The midpoint (each axis clamped to 0..1) is where filling starts
// from, and the change rate says which axes grow: midpoint (0, y) with rate (1, 0) fills
// from the left edge, (1, y) from the right, (0.5, y) from the centre out. An axis with rate
// 0 is always shown whole. RADIAL sweeps clockwise from twelve o'clock around the midpoint.
// Reverse direction fills from the opposite side (bar) or counter-clockwise (radial).
//
// The visible part is cut out of the picture (texture coordinates), never squeezed, so a
// half-filled bar shows the left half of its picture at its own place. The sprite is held,
// not added as a child: its own position, anchor and transform play no part; its picture,
// flips, colour, opacity and blend mode do. Content size is the sprite's.
#pragma once

#include "engine/action/PercentageTarget.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite;

class ProgressTimer : public Node, public PercentageTarget {
public:
    enum class Type { RADIAL, BAR };

    // Null, and a log line, when `sprite` is null.
    static ProgressTimer* create(Sprite* sprite);
    bool init(Sprite* sprite);

    Sprite* getSprite() const { return sprite_; }
    void setSprite(Sprite* sprite);
    // BAR until set otherwise.
    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    // Each axis clamped to 0..1.
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return barChangeRate_; }
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }

    // Clamped to 0..100.
    void setPercentage(float percent) override;
    float getPercentage() const override { return percentage_; }

    void draw(Renderer& renderer, const AffineTransform& world) override;

    ProgressTimer() = default;
    ~ProgressTimer() override;

private:
    // Appends a triangle of points given in 0..1 of the picture (y up).
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c);
    void buildBar();
    void buildRadial();

    Sprite* sprite_ = nullptr;
    Type type_ = Type::BAR;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 1};
    float percentage_ = 0;
    bool reverse_ = false;
    // Triangles of the visible part in 0..1 of the picture, rebuilt per draw.
    Vec2 shape_[18];
    int shapePoints_ = 0;
    Vertex vertices_[18];
};

}  // namespace engine
