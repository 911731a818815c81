// Triangle set-up works in integer sub-pixel coordinates: each row's span is solved exactly
// from the three edge functions (no per-pixel inside test), then filled by one of a few
// templated span loops chosen once per triangle. Attributes (texel position, colour) are
// planes evaluated at the span start and stepped in 16.16 fixed point.
#include "engine/backend/SoftwareRenderer.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

constexpr int kSub = 16;                 // sub-pixel steps per pixel
constexpr float kMaxCoord = 1 << 24;     // beyond this a vertex is treated as garbage
constexpr double kFix = 65536.0;         // 16.16 fixed point
// Nearest sampling looks a hair right of / below the pixel centre, so that a centre lying
// exactly on a texel boundary (sprites at half-pixel positions) always picks the same side.
constexpr double kNearestNudge = 1.0 / 256;

int64_t floorDiv(int64_t a, int64_t b) {  // b > 0
    int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }

inline uint32_t div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }
inline uint32_t mul255(uint32_t a, uint32_t b) { return div255(a * b); }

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

struct TexInfo {
    const uint8_t* px = nullptr;
    int w = 0;
    int umin = 0, umax = 0, vmin = 0, vmax = 0;  // texel clamp box
};

// State at the first pixel of a span, stepped per pixel.
struct SpanState {
    int64_t u = 0, v = 0, du = 0, dv = 0;  // texel space, 16.16
    int32_t col[4] = {}, dcol[4] = {};     // 0..255 in 16.16 (varying colour only)
    uint32_t flat[4] = {};                 // constant colour
};

inline const uint8_t* texel(const TexInfo& t, int x, int y) {
    return t.px + (static_cast<size_t>(y) * t.w + x) * 4;
}

inline int clampi(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

inline void sampleNearest(const TexInfo& t, int64_t u, int64_t v, uint32_t out[4]) {
    int x = static_cast<int>(std::clamp<int64_t>(u >> 16, t.umin, t.umax));
    int y = static_cast<int>(std::clamp<int64_t>(v >> 16, t.vmin, t.vmax));
    const uint8_t* p = texel(t, x, y);
    out[0] = p[0];
    out[1] = p[1];
    out[2] = p[2];
    out[3] = p[3];
}

// Weights the colours by alpha, so transparent texels do not darken the edges of a picture.
inline void sampleBilinear(const TexInfo& t, int64_t u, int64_t v, uint32_t out[4]) {
    u -= 32768;
    v -= 32768;
    int64_t xi = u >> 16, yi = v >> 16;
    uint32_t fx = static_cast<uint32_t>((u >> 8) & 255), fy = static_cast<uint32_t>((v >> 8) & 255);
    int x0 = static_cast<int>(std::clamp<int64_t>(xi, t.umin, t.umax));
    int x1 = static_cast<int>(std::clamp<int64_t>(xi + 1, t.umin, t.umax));
    int y0 = static_cast<int>(std::clamp<int64_t>(yi, t.vmin, t.vmax));
    int y1 = static_cast<int>(std::clamp<int64_t>(yi + 1, t.vmin, t.vmax));
    const uint8_t* p[4] = {texel(t, x0, y0), texel(t, x1, y0), texel(t, x0, y1), texel(t, x1, y1)};
    uint32_t w[4] = {(256 - fx) * (256 - fy), fx * (256 - fy), (256 - fx) * fy, fx * fy};
    uint64_t a = 0, r = 0, g = 0, b = 0;
    for (int i = 0; i < 4; ++i) {
        uint64_t wa = static_cast<uint64_t>(w[i]) * p[i][3];
        a += wa;
        r += wa * p[i][0];
        g += wa * p[i][1];
        b += wa * p[i][2];
    }
    if (a == 0) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    out[0] = static_cast<uint32_t>(r / a);
    out[1] = static_cast<uint32_t>(g / a);
    out[2] = static_cast<uint32_t>(b / a);
    out[3] = static_cast<uint32_t>((a + 32768) >> 16);
}

template <bool Additive>
inline void blend(uint8_t* d, const uint32_t s[4]) {
    uint32_t a = s[3];
    if (a == 0) return;
    if constexpr (Additive) {
        for (int i = 0; i < 3; ++i) d[i] = static_cast<uint8_t>(std::min<uint32_t>(255, d[i] + mul255(s[i], a)));
        d[3] = static_cast<uint8_t>(std::min<uint32_t>(255, d[3] + a));
    } else if (a == 255) {
        d[0] = static_cast<uint8_t>(s[0]);
        d[1] = static_cast<uint8_t>(s[1]);
        d[2] = static_cast<uint8_t>(s[2]);
        d[3] = 255;
    } else {
        uint32_t ia = 255 - a;
        for (int i = 0; i < 3; ++i) d[i] = static_cast<uint8_t>(div255(s[i] * a + d[i] * ia));
        d[3] = static_cast<uint8_t>(a + div255(d[3] * ia));
    }
}

template <bool Textured, bool Bilinear, bool VaryColor, bool Additive>
void fillSpan(uint8_t* dst, int count, SpanState s, const TexInfo& t) {
    uint32_t src[4], col[4] = {s.flat[0], s.flat[1], s.flat[2], s.flat[3]};
    for (int i = 0; i < count; ++i, dst += 4) {
        if constexpr (VaryColor) {
            for (int k = 0; k < 4; ++k) {
                col[k] = static_cast<uint32_t>(clampi(s.col[k] >> 16, 0, 255));
                s.col[k] += s.dcol[k];
            }
        }
        if constexpr (Textured) {
            if constexpr (Bilinear) {
                sampleBilinear(t, s.u, s.v, src);
            } else {
                sampleNearest(t, s.u, s.v, src);
            }
            s.u += s.du;
            s.v += s.dv;
            for (int k = 0; k < 4; ++k) src[k] = mul255(src[k], col[k]);
        } else {
            for (int k = 0; k < 4; ++k) src[k] = col[k];
        }
        blend<Additive>(dst, src);
    }
}

using SpanFn = void (*)(uint8_t*, int, SpanState, const TexInfo&);

template <bool Textured, bool Bilinear>
SpanFn pickBlend(bool vary, bool additive) {
    if (vary) return additive ? fillSpan<Textured, Bilinear, true, true> : fillSpan<Textured, Bilinear, true, false>;
    return additive ? fillSpan<Textured, Bilinear, false, true> : fillSpan<Textured, Bilinear, false, false>;
}

SpanFn pickSpan(bool textured, bool bilinear, bool vary, bool additive) {
    if (!textured) return pickBlend<false, false>(vary, additive);
    return bilinear ? pickBlend<true, true>(vary, additive) : pickBlend<true, false>(vary, additive);
}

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

bool nearlyOne(double x) { return std::fabs(std::fabs(x) - 1) < 1e-3; }
bool nearlyZero(double x) { return std::fabs(x) < 1e-3; }

}  // namespace

void SoftwareRenderer::beginFrame(Color4B clear) {
    resetCounters();
    clips_.clear();
    frameW_ = std::max(0, pixelWidth_);
    frameH_ = std::max(0, pixelHeight_);
    buffer_.resize(static_cast<size_t>(frameW_) * frameH_ * 4);
    const uint8_t c[4] = {clear.r, clear.g, clear.b, clear.a};
    uint8_t* p = buffer_.data();
    for (size_t i = 0, n = buffer_.size(); i < n; i += 4) std::memcpy(p + i, c, 4);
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

    TexInfo tex;
    Plane pu, pv;
    bool bilinear = false;
    if (texture) {
        double tw = texture->getPixelsWide(), th = texture->getPixelsHigh();
        pu = st.plane(v0->u * tw, v1->u * tw, v2->u * tw);
        pv = st.plane(v0->v * th, v1->v * th, v2->v * th);
        tex.px = texture->pixels().data();
        tex.w = texture->getPixelsWide();
        auto lo = [](double a, double b, double c, int size) { return clampi(static_cast<int>(std::floor(std::min({a, b, c}) + 1e-4)), 0, size - 1); };
        auto hi = [](double a, double b, double c, int size) { return clampi(static_cast<int>(std::ceil(std::max({a, b, c}) - 1e-4)) - 1, 0, size - 1); };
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
    SpanState base;
    if (vary) {
        for (int k = 0; k < 4; ++k) pc[k] = st.plane(channel(v0->color, k), channel(v1->color, k), channel(v2->color, k));
    } else {
        base.flat[0] = v0->color.r;
        base.flat[1] = v0->color.g;
        base.flat[2] = v0->color.b;
        base.flat[3] = v0->color.a;
    }
    base.du = std::llround(pu.dx * kFix);
    base.dv = std::llround(pv.dx * kFix);
    for (int k = 0; k < 4 && vary; ++k) base.dcol[k] = static_cast<int32_t>(std::lround(pc[k].dx * kFix));
    SpanFn fill = pickSpan(texture != nullptr, bilinear, vary, blendMode == BlendMode::Additive);
    double nudge = (texture && !bilinear) ? kNearestNudge : 0;

    for (int64_t row = rowFirst; row <= rowLast; ++row) {
        int64_t py = row * kSub + half;
        int64_t lo = colFirst, hi = colLast;
        for (const Edge& e : edges) {
            int64_t stepX = e.a * kSub;
            int64_t k = e.a * half + e.b * py + e.c;
            if (stepX > 0) {
                lo = std::max(lo, ceilDiv(-k, stepX));
            } else if (stepX < 0) {
                hi = std::min(hi, floorDiv(k, -stepX));
            } else if (k < 0) {
                hi = lo - 1;
            }
        }
        if (lo > hi) continue;
        double cx = static_cast<double>(lo) + 0.5 + nudge, cy = static_cast<double>(row) + 0.5 + nudge;
        SpanState s = base;
        if (texture) {
            s.u = std::llround(pu.at(cx, cy) * kFix);
            s.v = std::llround(pv.at(cx, cy) * kFix);
        }
        for (int k = 0; k < 4 && vary; ++k) s.col[k] = static_cast<int32_t>(std::lround(pc[k].at(cx, cy) * kFix));
        uint8_t* dst = buffer_.data() + (static_cast<size_t>(row) * frameW_ + static_cast<size_t>(lo)) * 4;
        fill(dst, static_cast<int>(hi - lo + 1), s, tex);
    }
}

Color4B SoftwareRenderer::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= frameW_ || y >= frameH_) return {0, 0, 0, 0};
    const uint8_t* p = buffer_.data() + (static_cast<size_t>(y) * frameW_ + x) * 4;
    return {p[0], p[1], p[2], p[3]};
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
