// Triangle set-up works in integer sub-pixel coordinates: each row's span is solved exactly
// from the three edge functions (no per-pixel inside test), then filled by one of the span
// kernels, chosen once per triangle. Attributes (texel position, colour) are planes
// evaluated at the span start and stepped in 16.16 fixed point.
#include "engine/backend/SoftwareRenderer.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/backend/SpanKernels.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

constexpr int kSub = 16;                 // sub-pixel steps per pixel
constexpr float kMaxCoord = 1 << 24;     // beyond this a vertex is treated as garbage
constexpr double kFix = 65536.0;         // 16.16 fixed point
// Texel coordinates and steps (16.16) are clamped to this, far beyond any picture, so that
// stepping along a span of garbage coordinates cannot overflow.
constexpr double kFixLimit = double(int64_t(1) << 40);
// Nearest sampling looks a hair right of / below the pixel centre, so that a centre lying
// exactly on a texel boundary (sprites at half-pixel positions) always picks the same side.
constexpr double kNearestNudge = 1.0 / 256;

int64_t floorDiv(int64_t a, int64_t b) {  // b > 0
    int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }

// std::llround (halves away from zero) without the library call, for |x| < 2^62.
inline int64_t roundHalfAway(double x) {
    if (x != x) return 0;  // NaN from garbage texture coordinates
    auto t = static_cast<int64_t>(x);
    double frac = x - static_cast<double>(t);
    return t + (frac >= 0.5) - (frac <= -0.5);
}

struct Edge {
    int64_t a, b, c;  // inside where a * px + b * py + c >= 0 (sub-pixel units)
};

// Attribute f(x, y) = c + dx * x + dy * y over pixel coordinates.
struct Plane {
    double dx = 0, dy = 0, c = 0;
    double at(double x, double y) const { return c + dx * x + dy * y; }
};

struct Setup {
    double x0, y0, ex1, ey1, ex2, ey2, det;
    Plane plane(double f0, double f1, double f2) const {
        Plane p;
        p.dx = ((f1 - f0) * ey2 - (f2 - f0) * ey1) / det;
        p.dy = ((f2 - f0) * ex1 - (f1 - f0) * ex2) / det;
        p.c = f0 - p.dx * x0 - p.dy * y0;
        return p;
    }
};

bool snap(float pixel, int64_t& out) {
    if (!std::isfinite(pixel) || std::fabs(pixel) > kMaxCoord) return false;
    out = std::llround(static_cast<double>(pixel) * kSub);
    return true;
}

Edge makeEdge(int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    int64_t dx = bx - ax, dy = by - ay;
    Edge e{-dy, dx, dy * ax - dx * ay};
    bool topLeft = dy < 0 || (dy == 0 && dx > 0);
    if (!topLeft) e.c -= 1;  // pixels exactly on a right or bottom edge belong to the neighbour
    return e;
}

uint8_t channel(const Color4B& c, int k) { return k == 0 ? c.r : k == 1 ? c.g : k == 2 ? c.b : c.a; }

// A colour plane in 16.16; degenerate slivers can have absurd slopes, which must not overflow.
int32_t toFixed32(double x) { return static_cast<int32_t>(std::lround(std::clamp(x * kFix, -1e9, 1e9))); }

bool nearlyOne(double x) { return std::fabs(std::fabs(x) - 1) < 1e-3; }
bool nearlyZero(double x) { return std::fabs(x) < 1e-3; }

}  // namespace

SoftwareRenderer::SoftwareRenderer() : kernels_(&raster::bestKernels()) {}

const char* SoftwareRenderer::kernelsName() const { return kernels_->name; }

bool SoftwareRenderer::useKernels(const char* name) {
    const raster::Kernels* k = raster::kernelsNamed(name);
    if (!k) return false;
    kernels_ = k;
    return true;
}

void SoftwareRenderer::beginFrame(Color4B clear) {
    resetCounters();
    clips_.clear();
    frameW_ = std::max(0, pixelWidth_);
    frameH_ = std::max(0, pixelHeight_);
    buffer_.resize(static_cast<size_t>(frameW_) * frameH_);
    uint32_t c = clear.r | (clear.g << 8) | (clear.b << 16) | (uint32_t(clear.a) << 24);
    std::fill(buffer_.begin(), buffer_.end(), c);
}

void SoftwareRenderer::drawTriangles(const Texture2D* texture, const Vertex* vertices, size_t count, BlendMode blend) {
    countDraw(count);
    if (buffer_.empty() || !vertices) return;
    if (texture && texture->pixels().empty()) return;
    for (size_t i = 0; i + 2 < count; i += 3) drawTriangle(texture, &vertices[i], &vertices[i + 1], &vertices[i + 2], blend);
}

SoftwareRenderer::PixelBox SoftwareRenderer::currentClip() const {
    return clips_.empty() ? PixelBox{0, 0, frameW_, frameH_} : clips_.back();
}

void SoftwareRenderer::pushClip(const Rect& designRect) {
    Vec2 a = toPixel(designRect.origin);
    Vec2 b = toPixel({designRect.getMaxX(), designRect.getMaxY()});
    // A pixel is inside when its centre is.
    auto first = [](float edge) {
        return std::isfinite(edge) ? static_cast<int>(std::clamp(std::ceil(edge - 0.5f), -kMaxCoord, kMaxCoord)) : 0;
    };
    PixelBox box{first(std::min(a.x, b.x)), first(std::min(a.y, b.y)), first(std::max(a.x, b.x)), first(std::max(a.y, b.y))};
    PixelBox cur = currentClip();
    box = {std::max(box.x0, cur.x0), std::max(box.y0, cur.y0), std::min(box.x1, cur.x1), std::min(box.y1, cur.y1)};
    clips_.push_back(box);
}

void SoftwareRenderer::popClip() {
    if (!clips_.empty()) clips_.pop_back();
}

void SoftwareRenderer::drawTriangle(const Texture2D* texture, const Vertex* v0, const Vertex* v1, const Vertex* v2,
                                    BlendMode blendMode) {
    Vec2 q0 = toPixel({v0->x, v0->y}), q1 = toPixel({v1->x, v1->y}), q2 = toPixel({v2->x, v2->y});
    int64_t x0, y0, x1, y1, x2, y2;
    if (!snap(q0.x, x0) || !snap(q0.y, y0) || !snap(q1.x, x1) || !snap(q1.y, y1) || !snap(q2.x, x2) || !snap(q2.y, y2))
        return;
    int64_t area = (x1 - x0) * (y2 - y0) - (y1 - y0) * (x2 - x0);
    if (area == 0) return;
    if (area < 0) {
        std::swap(x1, x2);
        std::swap(y1, y2);
        std::swap(v1, v2);
    }
    const Edge edges[3] = {makeEdge(x0, y0, x1, y1), makeEdge(x1, y1, x2, y2), makeEdge(x2, y2, x0, y0)};

    PixelBox clip = currentClip();
    int64_t half = kSub / 2;
    int64_t rowFirst = std::max<int64_t>(clip.y0, ceilDiv(std::min({y0, y1, y2}) - half, kSub));
    int64_t rowLast = std::min<int64_t>(clip.y1 - 1, floorDiv(std::max({y0, y1, y2}) - half, kSub));
    int64_t colFirst = std::max<int64_t>(clip.x0, ceilDiv(std::min({x0, x1, x2}) - half, kSub));
    int64_t colLast = std::min<int64_t>(clip.x1 - 1, floorDiv(std::max({x0, x1, x2}) - half, kSub));
    if (rowFirst > rowLast || colFirst > colLast) return;

    Setup st;
    st.x0 = static_cast<double>(x0) / kSub;
    st.y0 = static_cast<double>(y0) / kSub;
    st.ex1 = static_cast<double>(x1 - x0) / kSub;
    st.ey1 = static_cast<double>(y1 - y0) / kSub;
    st.ex2 = static_cast<double>(x2 - x0) / kSub;
    st.ey2 = static_cast<double>(y2 - y0) / kSub;
    st.det = st.ex1 * st.ey2 - st.ey1 * st.ex2;

    raster::Texels tex;
    Plane pu, pv;
    bool bilinear = false;
    if (texture) {
        double tw = texture->getPixelsWide(), th = texture->getPixelsHigh();
        pu = st.plane(v0->u * tw, v1->u * tw, v2->u * tw);
        pv = st.plane(v0->v * th, v1->v * th, v2->v * th);
        tex.px = texture->premultipliedPixels().data();
        tex.w = texture->getPixelsWide();
        // The texel box of the three corners; garbage (NaN, huge) clamps to the picture.
        auto index = [](double x, int size) { return x >= 0 ? (x < size - 1 ? static_cast<int>(x) : size - 1) : 0; };
        auto lo = [&](double a, double b, double c, int size) { return index(std::floor(std::min({a, b, c}) + 1e-4), size); };
        auto hi = [&](double a, double b, double c, int size) { return index(std::ceil(std::max({a, b, c}) - 1e-4) - 1, size); };
        tex.umin = lo(v0->u * tw, v1->u * tw, v2->u * tw, tex.w);
        tex.umax = std::max(tex.umin, hi(v0->u * tw, v1->u * tw, v2->u * tw, tex.w));
        tex.vmin = lo(v0->v * th, v1->v * th, v2->v * th, texture->getPixelsHigh());
        tex.vmax = std::max(tex.vmin, hi(v0->v * th, v1->v * th, v2->v * th, texture->getPixelsHigh()));
        bool oneToOne = (nearlyOne(pu.dx) && nearlyZero(pu.dy) && nearlyZero(pv.dx) && nearlyOne(pv.dy)) ||
                        (nearlyZero(pu.dx) && nearlyOne(pu.dy) && nearlyOne(pv.dx) && nearlyZero(pv.dy));
        bilinear = !oneToOne;
    }
    bool vary = !(v0->color == v1->color && v1->color == v2->color);
    Plane pc[4];
    raster::Span base;
    raster::Shade shade = raster::Shade::Varying;
    if (vary) {
        for (int k = 0; k < 4; ++k) pc[k] = st.plane(channel(v0->color, k), channel(v1->color, k), channel(v2->color, k));
        for (int k = 0; k < 4; ++k) base.dcol[k] = toFixed32(pc[k].dx);
    } else {
        const Color4B& c = v0->color;
        if (c.a == 0) return;  // adds nothing in either blend mode
        base.color = raster::premultiply(c.r, c.g, c.b, c.a);
        // White leaves texels as they are: most sprites skip the multiply.
        shade = (!texture || base.color == 0xFFFFFFFFu) ? raster::Shade::Plain : raster::Shade::Tinted;
    }
    base.du = roundHalfAway(std::clamp(pu.dx * kFix, -kFixLimit, kFixLimit));
    base.dv = roundHalfAway(std::clamp(pv.dx * kFix, -kFixLimit, kFixLimit));
    raster::Sampling sampling =
        !texture ? raster::Sampling::Solid : (bilinear ? raster::Sampling::Bilinear : raster::Sampling::Nearest);
    raster::SpanFn fill = kernels_->pick(sampling, shade, blendMode == BlendMode::Additive);
    double nudge = (texture && !bilinear) ? kNearestNudge : 0;

    // Each edge bounds a row's span at floor(k / |stepX|), where k grows by the same amount
    // every row: the quotient is carried from row to row with its remainder, exactly, so
    // that no row pays for a division. An edge along the rows keeps k itself: a row is
    // inside it or not at all.
    struct EdgeWalk {
        int64_t q, r, div, dq, dr;
        int kind;  // 1: bounds the span's start, -1: its end, 0: along the rows (q is k)
        void step() {
            q += dq;
            r += dr;
            if (r >= div) {
                r -= div;
                ++q;
            }
        }
    };
    EdgeWalk walks[3];
    for (int i = 0; i < 3; ++i) {
        const Edge& e = edges[i];
        EdgeWalk& w = walks[i];
        int64_t stepX = e.a * kSub;
        int64_t k = e.a * half + e.b * (rowFirst * kSub + half) + e.c;
        int64_t delta = e.b * kSub;
        w.kind = stepX > 0 ? 1 : (stepX < 0 ? -1 : 0);
        if (w.kind == 0) {
            w.q = k;
            w.dq = delta;
            w.r = w.dr = 0;
            w.div = 1;
            continue;
        }
        w.div = stepX > 0 ? stepX : -stepX;
        w.q = floorDiv(k, w.div);
        w.r = k - w.q * w.div;
        w.dq = floorDiv(delta, w.div);
        w.dr = delta - w.dq * w.div;
    }

    for (int64_t row = rowFirst; row <= rowLast; ++row) {
        int64_t lo = colFirst, hi = colLast;
        for (const EdgeWalk& w : walks) {
            if (w.kind > 0) {
                lo = std::max(lo, -w.q);
            } else if (w.kind < 0) {
                hi = std::min(hi, w.q);
            } else if (w.q < 0) {
                hi = lo - 1;
            }
        }
        for (EdgeWalk& w : walks) w.step();
        if (lo > hi) continue;
        double cx = static_cast<double>(lo) + 0.5 + nudge, cy = static_cast<double>(row) + 0.5 + nudge;
        raster::Span& s = base;  // only the per-row fields change
        if (texture) {
            s.u = roundHalfAway(std::clamp(pu.at(cx, cy) * kFix, -kFixLimit, kFixLimit));
            s.v = roundHalfAway(std::clamp(pv.at(cx, cy) * kFix, -kFixLimit, kFixLimit));
        }
        for (int k = 0; k < 4 && vary; ++k) s.col[k] = toFixed32(pc[k].at(cx, cy));
        s.dst = buffer_.data() + static_cast<size_t>(row) * frameW_ + static_cast<size_t>(lo);
        s.count = static_cast<int>(hi - lo + 1);
        fill(s, tex);
    }
}

Color4B SoftwareRenderer::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= frameW_ || y >= frameH_) return {0, 0, 0, 0};
    uint32_t p = buffer_[static_cast<size_t>(y) * frameW_ + x];
    return {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 24)};
}

bool SoftwareRenderer::savePNG(const std::string& path) const {
    if (buffer_.empty()) {
        log("SoftwareRenderer: cannot save \"%s\": no frame has been drawn", path.c_str());
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(frameW_);
    image.height = static_cast<png_uint_32>(frameH_);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, buffer_.data(), 0, nullptr)) {
        log("SoftwareRenderer: cannot save \"%s\": %s", path.c_str(), image.message);
        return false;
    }
    return true;
}

}  // namespace engine
