// The software renderer's inner loops: fill one horizontal span of a triangle. The triangle
// set-up (coverage, planes, clipping) stays in SoftwareRenderer.cpp; a kernel only walks
// texel coordinates along the span, samples, tints and blends.
//
// Pixels are one 32-bit word each, bytes r g b a in memory order, textures premultiplied.
// Every kernel table computes bit-identical results: the vector kernels (4 pixels a step
// with SSE2, 8 with AVX2) run the same integer formulas lane by lane as the one-pixel code,
// which also finishes each span's tail, so spans of any length and any start meet without
// a seam. The table is chosen once, by what the CPU supports.
#pragma once

#include <cstdint>

namespace engine::raster {

// The texels a triangle may read: sampling clamps to [umin, umax] x [vmin, vmax].
struct Texels {
    const uint32_t* px = nullptr;
    int w = 0;
    int umin = 0, umax = 0, vmin = 0, vmax = 0;
};

struct Span {
    uint32_t* dst = nullptr;
    int count = 0;
    int64_t u = 0, v = 0, du = 0, dv = 0;  // texel space at the first pixel and per pixel, 16.16
    uint32_t color = 0;                    // flat colour, premultiplied
    int32_t col[4] = {}, dcol[4] = {};     // varying colour, straight 0..255 in 16.16
};

enum class Sampling { Solid, Nearest, Bilinear };
// Plain: the texel (or the solid colour) as it is; Tinted: times the flat colour;
// Varying: times a colour interpolated across the triangle.
enum class Shade { Plain, Tinted, Varying };

using SpanFn = void (*)(const Span&, const Texels&);

struct Kernels {
    const char* name;
    SpanFn fn[3][3][2];  // [Sampling][Shade][additive]

    SpanFn pick(Sampling s, Shade h, bool additive) const {
        return fn[static_cast<int>(s)][static_cast<int>(h)][additive ? 1 : 0];
    }
};

// The fastest table this CPU runs.
const Kernels& bestKernels();
// "scalar", "sse2" or "avx2"; null when unknown or the CPU lacks it (tests compare them).
const Kernels* kernelsNamed(const char* name);

// Straight RGBA bytes to one premultiplied word, rounded the way the kernels round.
uint32_t premultiply(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

}  // namespace engine::raster
