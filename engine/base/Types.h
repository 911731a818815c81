// Geometry and colour value types, in design points with y pointing up.
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

// Equality is exact on both floats; compare computed positions with fuzzyEquals instead.
struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(Vec2 o) const { return (*this - o).length(); }
    float dot(Vec2 o) const { return x * o.x + y * o.y; }
    // The tolerance applies to each axis separately and includes eps itself. An offset of (0.9,
    // 0.9) passes with eps 1, although its length is about 1.27.
    bool fuzzyEquals(Vec2 o, float eps) const { return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps; }
};
using Point = Vec2;

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
};

// The origin is the corner with the smallest x and y, so sizes are expected to be non-negative:
// with a negative width getMaxX() lies below getMinX() and no point is contained.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr bool operator==(const Rect&) const = default;
    float getMinX() const { return origin.x; }
    float getMaxX() const { return origin.x + size.width; }
    float getMidX() const { return origin.x + size.width / 2; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidY() const { return origin.y + size.height / 2; }
    bool containsPoint(Vec2 p) const {
        // All four edges are inside, so a point on the border shared by two neighbouring
        // rectangles belongs to both.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    bool intersectsRect(const Rect& r) const {
        // Tests whether a gap separates the two on either axis. Touching counts as intersecting:
        // (0,0,10,10) and (10,0,5,5) meet at x = 10.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4B&) const = default;
};

// Unlike the byte colours, this one has no equality operator.
struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
};

namespace colors {
inline constexpr Color3B WHITE{255, 255, 255};
inline constexpr Color3B BLACK{0, 0, 0};
inline constexpr Color3B RED{255, 0, 0};
inline constexpr Color3B GREEN{0, 255, 0};
inline constexpr Color3B BLUE{0, 0, 255};
inline constexpr Color3B YELLOW{255, 255, 0};
inline constexpr Color3B MAGENTA{255, 0, 255};
inline constexpr Color3B GRAY{166, 166, 166};
}  // namespace colors

// 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform {
    // The defaults form the identity, which identity() and inverse() rely on when they return {}.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Applies `this` first, then `t`.
    AffineTransform then(const AffineTransform& t) const {
        // Order matters. Scaling by 2 and then moving by 5 gives a = 2, tx = 5, so x = 1 lands on
        // 7; moving first gives tx = 10 and lands on 12.
        return {a * t.a + b * t.c, a * t.b + b * t.d, c * t.a + d * t.c, c * t.b + d * t.d,
                tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
    }
    AffineTransform inverse() const {
        float det = a * d - b * c;
        // A transform that flattens the plane, such as a zero scale, cannot be undone; the
        // identity is returned in place of a division by zero.
        if (det == 0) return {};
        float id = 1.0f / det;
        // For x' = 2x + 6 the determinant is 2, so a becomes 0.5 and tx becomes -6 * 0.5 = -3,
        // giving x = 0.5x' - 3.
        return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
    }
    Rect applyToRect(const Rect& r) const;
};

inline Rect AffineTransform::applyToRect(const Rect& r) const {
    // All four corners are needed because rotation or mirroring can make any of them the extreme
    // one. A quarter turn (a = 0, b = 1, c = -1, d = 0) takes (0,0,4,2) to (-2,0,2,4). The result
    // is the upright box around the turned shape, so it can be larger than the shape.
    Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                 apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (auto& q : p) {
        minX = std::fmin(minX, q.x); maxX = std::fmax(maxX, q.x);
        minY = std::fmin(minY, q.y); maxY = std::fmax(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
