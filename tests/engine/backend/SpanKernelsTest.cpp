// The vector kernels must draw exactly what the one-pixel kernels draw, for every way a
// span can be sampled, tinted and blended, at any length and start; and the one-pixel
// kernels must agree with plain arithmetic on straight-alpha colours to within rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/backend/SpanKernels.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Texture2D.h"

using namespace engine::raster;

namespace {

// Red sits in the lowest byte and alpha in the highest, so opaque red is 0xFF0000FF. channel()
// undoes this, with k = 0 for red and 3 for alpha.
uint32_t word(int r, int g, int b, int a) { return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16) | (uint32_t(a) << 24); }
int channel(uint32_t w, int k) { return int((w >> (8 * k)) & 255); }

// The enum values index these arrays, so the names must stay in the order of the enumerators.
std::string describe(Sampling s, Shade h, bool additive) {
    const char* sampling[] = {"solid", "nearest", "bilinear"};
    const char* shade[] = {"plain", "tinted", "varying"};
    return std::string(sampling[int(s)]) + "/" + shade[int(h)] + (additive ? "/additive" : "/alpha");
}

// A premultiplied picture with opaque, clear and half-clear runs, as sprites have.
std::vector<uint32_t> picture(std::mt19937& rng, int w, int h) {
    std::vector<uint32_t> px(size_t(w) * h);
    for (uint32_t& p : px) {
        // About a quarter of the texels are clear, a quarter opaque, and the rest get a random
        // alpha. Premultiplying keeps each colour channel at or below its alpha.
        int kind = int(rng() % 4);
        uint8_t a = kind == 0 ? 0 : kind == 1 ? 255 : uint8_t(rng());
        p = premultiply(uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), a);
    }
    return px;
}

}  // namespace

TEST(SpanKernelsTest, EveryVectorTableDrawsWhatTheOnePixelTableDraws) {
    const Kernels* scalar = kernelsNamed("scalar");
    ASSERT_NE(scalar, nullptr);
    std::vector<const Kernels*> tables;
    for (const char* name : {"sse2", "avx2"})
        if (const Kernels* k = kernelsNamed(name)) tables.push_back(k);
    if (tables.empty()) GTEST_SKIP() << "no vector kernels on this CPU";
    // The names are tried from narrow to wide, so the last table found is the one bestKernels must
    // choose.
    EXPECT_STREQ(bestKernels().name, tables.back()->name);

    std::mt19937 rng(7);
    const int tw = 23, th = 17;
    std::vector<uint32_t> tex = picture(rng, tw, th);
    std::vector<uint32_t> background(64);
    // About a third of the pixels are opaque, as in a frame. The others are arbitrary words whose
    // colours may exceed their alpha, and the tables must agree on those as well.
    for (uint32_t& p : background) p = rng() % 3 == 0 ? word(rng() % 256, rng() % 256, rng() % 256, 255) : rng();

    for (int round = 0; round < 600; ++round) {
        Texels t;
        t.px = tex.data();
        t.w = tw;
        t.umin = int(rng() % tw);
        // Both limits are inclusive: the remainder is at most tw - umin - 1, so umax never passes
        // column 22, the last one.
        t.umax = round % 5 == 0 ? t.umin : t.umin + int(rng() % (tw - t.umin));  // one column wide too
        t.vmin = int(rng() % th);
        t.vmax = t.vmin + int(rng() % (th - t.vmin));
        Span sp;
        // The count can be 0, where nothing may be written, and need not fill whole vectors. With
        // a start of at most 7 the span ends by pixel 47 of 64, so at least 17 pixels after it
        // stay free to reveal an overrun.
        sp.count = int(rng() % 41);
        int start = int(rng() % 8);
        // Coordinates from well outside the rectangle to well beyond it, steps from a
        // fraction of a texel to several, both ways; now and then exactly 1:1.
        sp.u = int64_t(rng() % (40 << 16)) - (8 << 16);
        sp.v = int64_t(rng() % (30 << 16)) - (6 << 16);
        sp.du = round % 4 == 0 ? 65536 : int64_t(rng() % (6 << 16)) - (3 << 16);
        sp.dv = round % 4 == 0 ? 0 : int64_t(rng() % (2 << 16)) - (1 << 16);
        if (round % 50 == 0) sp.u = int64_t(1) << 40;  // beyond 32-bit lanes: the slow path must take it
        sp.color = premultiply(uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng()));
        for (int k = 0; k < 4; ++k) {
            // Channels are 16.16 as well. They start between -20 and 280 and move by up to 20 per
            // pixel, so spans leave 0..255 on both sides and the tables must agree there too.
            sp.col[k] = int32_t(rng() % (300 << 16)) - (20 << 16);
            sp.dcol[k] = int32_t(rng() % (40 << 16)) - (20 << 16);
        }
        for (int s = 0; s < 3; ++s)
            for (int h = 0; h < 3; ++h)
                for (bool additive : {false, true}) {
                    SpanFn ref = scalar->pick(Sampling(s), Shade(h), additive);
                    // The kernels blend with what is already there, so each run needs its own
                    // fresh copy of the background.
                    std::vector<uint32_t> want = background;
                    Span a = sp;
                    a.dst = want.data() + start;
                    ref(a, t);
                    for (const Kernels* k : tables) {
                        std::vector<uint32_t> got = background;
                        Span b = sp;
                        b.dst = got.data() + start;
                        k->pick(Sampling(s), Shade(h), additive)(b, t);
                        // The whole row is compared, not just the span, so a vector kernel that
                        // writes before or after its pixels fails here.
                        ASSERT_EQ(got, want) << k->name << " " << describe(Sampling(s), Shade(h), additive) << " round "
                                             << round << " count " << sp.count;
                    }
                }
    }
}

TEST(SpanKernelsTest, BlendsAgreeWithStraightAlphaArithmeticWithinRounding) {
    const Kernels* scalar = kernelsNamed("scalar");
    ASSERT_NE(scalar, nullptr);
    std::mt19937 rng(11);
    for (int round = 0; round < 2000; ++round) {
        int s[4], c[4], d[4];
        for (int k = 0; k < 4; ++k) s[k] = int(rng() % 256), c[k] = int(rng() % 256), d[k] = int(rng() % 256);
        d[3] = 255;  // frames start opaque
        uint32_t texel = premultiply(uint8_t(s[0]), uint8_t(s[1]), uint8_t(s[2]), uint8_t(s[3]));
        Texels t;
        t.px = &texel;
        t.w = 1;
        for (bool additive : {false, true}) {
            uint32_t dst = word(d[0], d[1], d[2], d[3]);
            Span sp;
            sp.dst = &dst;
            sp.count = 1;
            // Half a texel in 16.16, the centre of the single texel.
            sp.u = sp.v = 1 << 15;
            sp.color = premultiply(uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]), uint8_t(c[3]));
            scalar->pick(Sampling::Nearest, Shade::Tinted, additive)(sp, t);
            // The two alphas multiply, and the straight colour product is then weighted by the
            // result. White at alpha 128 under an opaque white tint gives a source of 128; over
            // 255 alpha blending keeps 127 of it and yields 255. Additive keeps the destination
            // whole and stops at 255. Only the three colour channels are compared.
            double a = s[3] / 255.0 * c[3] / 255.0;
            for (int k = 0; k < 3; ++k) {
                double src = s[k] / 255.0 * c[k] / 255.0 * a * 255;
                double want = additive ? std::min(255.0, d[k] + src) : src + d[k] * (1 - a);
                // Three roundings (premultiplying, tinting, blending) of at most half each.
                EXPECT_NEAR(channel(dst, k), want, 2.0) << (additive ? "additive" : "alpha") << " channel " << k;
            }
        }
    }
}

TEST(SpanKernelsTest, PremultiplyRoundsToNearest) {
    EXPECT_EQ(premultiply(255, 128, 0, 255), word(255, 128, 0, 255));
    // 128 * 128 / 255 is 64.25 and gives 64, while 1 * 128 / 255 is just above a half and gives 1,
    // where truncating would give 0.
    EXPECT_EQ(premultiply(255, 128, 1, 128), word(128, 64, 1, 128));
    EXPECT_EQ(premultiply(200, 100, 50, 0), 0u);
    // Steps of 5 and 3 both divide 255, so the loops include the two ends, 0 and 255, for colour
    // and alpha.
    for (int c = 0; c < 256; c += 5)
        for (int a = 0; a < 256; a += 3)
            ASSERT_EQ(channel(premultiply(uint8_t(c), 0, 0, uint8_t(a)), 0), int(std::lround(c * a / 255.0))) << c << " " << a;
}

TEST(SpanKernelsTest, BilinearSamplesWeighTheFourTexelsWithinOneStep) {
    const Kernels* scalar = kernelsNamed("scalar");
    ASSERT_NE(scalar, nullptr);
    std::mt19937 rng(5);
    for (int round = 0; round < 2000; ++round) {
        uint32_t tex[4];  // 2 x 2, premultiplied
        for (uint32_t& p : tex) p = premultiply(uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng()));
        Texels t;
        t.px = tex;
        t.w = 2;
        t.umax = t.vmax = 1;
        // A point between the four texel centres (0.5 .. 1.5 in texel space).
        int fx = int(rng() % 256), fy = int(rng() % 256);
        uint32_t dst = 0;
        Span sp;
        sp.dst = &dst;
        sp.count = 1;
        // The base is the centre of the first texel and fx counts 256ths of the way to the next.
        // With fx = 128 the sum is 65536, halfway between the centres, and both columns weigh one
        // half.
        sp.u = (1 << 15) + (int64_t(fx) << 8);
        sp.v = (1 << 15) + (int64_t(fy) << 8);
        scalar->pick(Sampling::Bilinear, Shade::Plain, true)(sp, t);  // added onto zero: the sample itself
        for (int k = 0; k < 4; ++k) {
            double x = fx / 256.0, y = fy / 256.0;
            double want = (1 - y) * ((1 - x) * channel(tex[0], k) + x * channel(tex[1], k)) +
                          y * ((1 - x) * channel(tex[2], k) + x * channel(tex[3], k));
            ASSERT_NEAR(channel(dst, k), want, 1.0) << "channel " << k << " at " << fx << "," << fy;
        }
    }
}

TEST(SpanKernelsTest, TexturesPremultiplyTheWayTheKernelsDo) {
    std::vector<uint8_t> px;
    // 18 alphas by 6 colours make one row of 108 pixels, with fully clear and fully opaque ones
    // among them.
    for (int a = 0; a < 256; a += 15)
        for (int c = 0; c < 256; c += 51) px.insert(px.end(), {uint8_t(c), uint8_t(255 - c), uint8_t(c / 2), uint8_t(a)});
    int n = int(px.size() / 4);
    engine::RefPtr<engine::Texture2D> tex(engine::Texture2D::createWithPixels(px.data(), n, 1));
    ASSERT_TRUE(tex);
    const std::vector<uint32_t>& pre = tex->premultipliedPixels();
    ASSERT_EQ(pre.size(), size_t(n));
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(pre[i], premultiply(px[i * 4], px[i * 4 + 1], px[i * 4 + 2], px[i * 4 + 3])) << i;
    // Pixel 1 has alpha 0 and colour (51, 204, 25), which premultiplying turns into 0. Reading the
    // colour back shows that the straight copy was not overwritten.
    EXPECT_EQ(tex->pixelAt(1, 0), (engine::Color4B{px[4], px[5], px[6], px[7]})) << "the straight pixels stay";
    tex = nullptr;
    // No fixture cleans up after this test, so it drops its own reference and drains the pool by
    // hand.
    engine::AutoreleasePool::instance().drain();
}

TEST(SpanKernelsTest, PicturesWiderThanSixteenBitRowsStillSampleTheRightTexels) {
    const Kernels* scalar = kernelsNamed("scalar");
    ASSERT_NE(scalar, nullptr);
    std::mt19937 rng(3);
    // 33000 is above 32767, the largest signed 16-bit value, so a kernel that multiplies row by
    // width in 16-bit lanes would land on the wrong texels unless it handles such widths
    // separately.
    const int tw = 33000, th = 3;
    std::vector<uint32_t> tex = picture(rng, tw, th);
    Texels t;
    t.px = tex.data();
    t.w = tw;
    t.umin = 90;
    t.umax = 130;
    t.vmax = th - 1;
    for (const char* name : {"sse2", "avx2"}) {
        const Kernels* k = kernelsNamed(name);
        if (!k) continue;
        for (Sampling s : {Sampling::Nearest, Sampling::Bilinear}) {
            Span sp;
            sp.count = 29;
            // u goes from 95 to about 125 in 28 steps and stays inside 90..130, so the columns are
            // not clamped. v starts in row 1, enters row 2 at the sixth step and passes the last
            // row at the fourteenth, so the row limit is used too.
            sp.u = int64_t(95) << 16;
            sp.v = (1 << 16) + 12345;
            sp.du = 70000;
            sp.dv = 9000;
            std::vector<uint32_t> want(32, 0xFF000000u), got = want;
            sp.dst = want.data();
            scalar->pick(s, Shade::Plain, false)(sp, t);
            sp.dst = got.data();
            k->pick(s, Shade::Plain, false)(sp, t);
            EXPECT_EQ(got, want) << name << (s == Sampling::Nearest ? " nearest" : " bilinear");
        }
    }
}
