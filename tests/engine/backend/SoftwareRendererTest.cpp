/*
 * Draws sprites and raw triangles with the software renderer and checks the pixels that come out.
 * Some tests build a scene and call frame(), others call beginFrame and submit vertices by hand;
 * both end in the fixture's renderer, which the checks read back. Design points count y upwards
 * and `at` takes them, while pixelAt counts rows down from the top of the 100-row frame, so the
 * strip y..y+1 is row 99 - y. Several checks use alpha 128 over black, because one blend gives 128
 * and a missing or repeated one gives something else.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "../render/RenderTestSupport.h"
#include "engine/backend/SpanKernels.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

using namespace engine;
using rendertest::LogCapture;
using rendertest::RenderTest;
using rendertest::sameColor;

namespace {

constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};

Texture2D* solid(Color4B c, int w = 4, int h = 4) {
    // The cast comes first so that the whole product is computed as size_t and not as int.
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = c.r, px[i + 1] = c.g, px[i + 2] = c.b, px[i + 3] = c.a;
    return Texture2D::createWithPixels(px.data(), w, h);
}

// A square sprite of one colour, `size` points wide, centred at (x, y).
Sprite* square(Color4B c, float x, float y, float size = 20) {
    // solid() makes a picture 4 texels wide, so the default size of 20 becomes a scale of 5.
    Sprite* s = Sprite::createWithTexture(solid(c));
    s->setScale(size / 4);
    s->setPosition(x, y);
    return s;
}

// Solid quad in design points as the two triangles nodes submit.
void quad(Renderer& r, float x0, float y0, float x1, float y1, Color4B c, BlendMode mode = BlendMode::Alpha) {
    // The triangles share the diagonal from (x1, y0) to (x0, y1). The texture is null, so the
    // vertex colour alone decides the fill and the texture coordinates have no visible effect.
    Vertex v[6] = {{x0, y0, 0, 1, c}, {x1, y0, 1, 1, c}, {x0, y1, 0, 0, c},
                   {x1, y0, 1, 1, c}, {x1, y1, 1, 0, c}, {x0, y1, 0, 0, c}};
    r.drawTriangles(nullptr, v, 6, mode);
}

}  // namespace

TEST_F(RenderTest, HigherZIsOnTopEqualZLaterOnTopNegativeZBelowParent) {
    // Red spans x 20..40 and green 30..50. They overlap at 35, where red must win, while 45 lies
    // in green alone.
    scene->addChild(square(kRed, 30, 50), 1);
    scene->addChild(square(kGreen, 40, 50), 0);  // under the red one despite coming later
    Sprite* parent = square(kBlue, 70, 50);
    scene->addChild(parent, 2);
    Sprite* below = square(kWhite, 2, 2);  // in the parent's 4x4 space: its centre-right
    // Half of 4 texels is 2 units in the parent, or 10 points after the parent's scale of 5. The
    // parent's 20 points hide it completely, so white at (70, 50) would mean the wrong order.
    below->setScale(0.5f);
    parent->addChild(below, -1);
    // Green spans 40..60 and red 45..65, so 52 tests the overlap and 42 shows that the first child
    // was drawn at all.
    Sprite* sameZFirst = square(kGreen, 50, 80);
    Sprite* sameZLater = square(kRed, 55, 80);
    scene->addChild(sameZFirst, 3);
    scene->addChild(sameZLater, 3);
    frame();
    EXPECT_TRUE(sameColor(at(35, 50), kRed));
    EXPECT_TRUE(sameColor(at(45, 50), kGreen));
    EXPECT_TRUE(sameColor(at(70, 50), kBlue)) << "negative z draws under the parent";
    EXPECT_TRUE(sameColor(at(52, 80), kRed)) << "equal z: the later child is on top";
    EXPECT_TRUE(sameColor(at(42, 80), kGreen));
    EXPECT_TRUE(sameColor(at(10, 10), kBlack));
}

TEST_F(RenderTest, TintOpacityAndBlendModeReachThePixels) {
    Sprite* tinted = square(kWhite, 25, 50);
    // White takes on the tint (255, 128, 0), and opacity 128 over black then halves it to about
    // (128, 64, 0).
    tinted->setColor(Color3B{255, 128, 0});
    tinted->setOpacity(128);
    scene->addChild(tinted);
    scene->addChild(square(kRed, 75, 50, 30));
    // The red square under it spans 60..90 and this one 65..85. Green 255 at alpha 128 adds 128
    // and leaves the red at 255, where alpha blending would have halved it. The pixel at 62 sees
    // red only.
    Sprite* added = square(Color4B{0, 255, 0, 128}, 75, 50);
    added->setBlendMode(BlendMode::Additive);
    scene->addChild(added);
    frame();
    EXPECT_TRUE(sameColor(at(25, 50), Color4B{128, 64, 0, 255}, 1));
    EXPECT_TRUE(sameColor(at(75, 50), Color4B{255, 128, 0, 255}, 1)) << "additive adds colour times alpha";
    EXPECT_TRUE(sameColor(at(62, 50), kRed));
}

TEST_F(RenderTest, QuadsCoverEachPixelOnceWithoutSeamsOrDoubleBlending) {
    renderer.beginFrame(kBlack);
    const Color4B half{255, 255, 255, 128};
    // Fractional corners, and two quads sharing the edge x = 40.3.
    quad(renderer, 10.3f, 10.7f, 40.3f, 60.2f, half);
    quad(renderer, 40.3f, 10.7f, 70.6f, 60.2f, half);
    int covered = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            Color4B p = renderer.pixelAt(x, y);
            // One layer of half white over black gives 128, so zero can only mean an untouched
            // pixel. A pixel blended twice would reach about 192 and fail the assertion below, and
            // a gap along the shared edge would lower the count.
            if (p.r == 0) continue;
            ++covered;
            ASSERT_EQ(p.r, 128) << "pixel " << x << "," << y;
        }
    // Pixel columns whose centre lies in [10.3, 70.6): 10..70; rows with centre in [39.8, 89.3): 40..88.
    EXPECT_EQ(covered, 61 * 49);
    // These pixels sit on either side of the edges: column 9 has its centre at 9.5, left of 10.3,
    // and row 89 has its centre at 89.5, below 89.3.
    EXPECT_EQ(renderer.pixelAt(10, 40).r, 128);
    EXPECT_EQ(renderer.pixelAt(9, 40).r, 0);
    EXPECT_EQ(renderer.pixelAt(70, 88).r, 128);
    EXPECT_EQ(renderer.pixelAt(71, 88).r, 0);
    EXPECT_EQ(renderer.pixelAt(40, 89).r, 0);
    EXPECT_EQ(renderer.trianglesDrawn(), 4u);
}

TEST_F(RenderTest, OneToOneSpritesShowEveryTexelOnceAtHalfPixelPositions) {
    // 5 columns of distinct reds; a centred 5-wide sprite at x = 50 spans 47.5..52.5, so its
    // edges fall on pixel centres: pixels 47..51 (top-left rule) must show texels 0..4.
    std::vector<uint8_t> px;
    // The reds are 10, 60, 110, 160 and 210, so a repeated or skipped texel changes a value and no
    // texel can pass for the black background.
    for (int x = 0; x < 5; ++x) {
        for (uint8_t channel : {static_cast<uint8_t>(50 * x + 10), uint8_t{0}, uint8_t{0}, uint8_t{255}})
            px.push_back(channel);
    }
    for (bool flip : {false, true}) {
        SCOPED_TRACE(flip ? "flipped" : "plain");
        Sprite* s = Sprite::createWithTexture(Texture2D::createWithPixels(px.data(), 5, 1));
        s->setPosition(50, 50);
        s->setFlipX(flip);
        // The sprite of the previous pass must go, or its pixels could stand in for ones this pass
        // fails to draw.
        scene->removeAllChildren();
        scene->addChild(s);
        frame();
        for (int i = 0; i < 5; ++i) {
            int texelColumn = flip ? 4 - i : i;
            EXPECT_EQ(renderer.pixelAt(47 + i, 49).r, 50 * texelColumn + 10) << "column " << i;
        }
        // Pixels 46 and 52 are the neighbours to the left and right. The sprite is one texel high
        // and spans rows 49.5..50.5, so the same rule gives it row 49 and leaves rows 48 and 50
        // black.
        EXPECT_EQ(renderer.pixelAt(46, 49).r, 0);
        EXPECT_EQ(renderer.pixelAt(52, 49).r, 0);
        EXPECT_EQ(renderer.pixelAt(49, 48).r, 0);
        EXPECT_EQ(renderer.pixelAt(49, 50).r, 0);
    }
}

TEST_F(RenderTest, ScaledSpritesNeverSampleOutsideTheirRectangle) {
    // A sheet of two 4x4 cells: red left, blue right.
    std::vector<uint8_t> px;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) px.insert(px.end(), {static_cast<uint8_t>(x < 4 ? 255 : 0), 0, static_cast<uint8_t>(x < 4 ? 0 : 255), 255});
    Texture2D* sheet = Texture2D::createWithPixels(px.data(), 8, 4);
    Sprite* s = Sprite::createWithTexture(sheet, Rect(0, 0, 4, 4));
    // A fractional scale and a rotation put sample points at uneven places along the cell's
    // border, where reading one texel too far right would bring in blue.
    s->setScale(13.3f);
    s->setRotation(10);
    s->setPosition(50, 50);
    scene->addChild(s);
    frame();
    int red = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            Color4B p = renderer.pixelAt(x, y);
            ASSERT_EQ(p.b, 0) << "blue from the neighbouring cell at " << x << "," << y;
            if (p.r == 255) ++red;
        }
    // The side is 4 x 13.3 = 53.2 points, about 2830 pixels in area. The bound leaves slack at the
    // edges but rejects a blank or badly shrunken sprite.
    EXPECT_GT(red, 2500);
}

TEST_F(RenderTest, ClipRectanglesNestByIntersection) {
    renderer.beginFrame(kBlack);
    renderer.pushClip(Rect(10, 10, 50, 50));
    renderer.pushClip(Rect(30, 0, 100, 20));
    // Red reaches only the overlap of the two clips, x 30..60 and y 10..20. After one pop the half
    // green covers the whole outer clip, so the overlap turns (128, 128, 0) and the rest of the
    // outer clip (0, 128, 0).
    quad(renderer, 0, 0, 100, 100, kRed);
    renderer.popClip();
    quad(renderer, 0, 0, 100, 100, Color4B{0, 255, 0, 128});
    renderer.popClip();
    renderer.popClip();  // one too many is harmless
    // Inner clip: x 30..59, y 10..19 (design) = rows 80..89.
    EXPECT_TRUE(sameColor(renderer.pixelAt(30, 89), Color4B{128, 128, 0, 255}, 1));
    EXPECT_TRUE(sameColor(renderer.pixelAt(59, 80), Color4B{128, 128, 0, 255}, 1));
    EXPECT_TRUE(sameColor(renderer.pixelAt(29, 89), Color4B{0, 128, 0, 255}, 1));
    // Row 79 is y 20..21, just above the inner clip but still inside the outer one.
    EXPECT_TRUE(sameColor(renderer.pixelAt(30, 79), Color4B{0, 128, 0, 255}, 1));
    EXPECT_TRUE(sameColor(renderer.pixelAt(60, 85), kBlack));
    EXPECT_TRUE(sameColor(renderer.pixelAt(10, 40), Color4B{0, 128, 0, 255}, 1));
    EXPECT_TRUE(sameColor(renderer.pixelAt(9, 40), kBlack));
    EXPECT_TRUE(sameColor(renderer.pixelAt(30, 90), kBlack));
}

TEST_F(RenderTest, ColourVariesAcrossATriangle) {
    renderer.beginFrame(kBlack);
    // Red stays at 255 and only alpha runs from 0 to 255 across the width. Column 50 has its
    // centre at 50.5, so its alpha, and its red over black, is about 129.
    Color4B left{255, 0, 0, 0}, right{255, 0, 0, 255};
    Vertex v[6] = {{0, 0, 0, 0, left}, {100, 0, 0, 0, right}, {0, 100, 0, 0, left},
                   {100, 0, 0, 0, right}, {100, 100, 0, 0, right}, {0, 100, 0, 0, left}};
    renderer.drawTriangles(nullptr, v, 6, BlendMode::Alpha);
    EXPECT_LE(renderer.pixelAt(0, 50).r, 3);
    EXPECT_NEAR(renderer.pixelAt(50, 50).r, 128, 2);
    EXPECT_GE(renderer.pixelAt(99, 50).r, 252);
    // The diagonal runs from (100, 0) to (0, 100), so these two pixels lie in different triangles
    // but at the same x, and must get the same shade.
    EXPECT_NEAR(renderer.pixelAt(50, 10).r, renderer.pixelAt(50, 90).r, 1) << "no seam on the diagonal";
}

TEST_F(RenderTest, GarbageVerticesAreSkippedSafely) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float bad : {nan, inf, -inf, 1e30f}) {
        SCOPED_TRACE(bad);
        renderer.beginFrame(kBlack);
        // The bad x belongs to a corner of both triangles, so neither may be drawn. The pixel
        // checked is at x 20 and y 19..20, inside the quad if the bad corner were taken as far to
        // the right.
        quad(renderer, 10, 10, bad, 40, kRed);
        quad(renderer, bad, bad, bad, bad, kRed);
        EXPECT_TRUE(sameColor(renderer.pixelAt(20, 80), kBlack));
    }
    // Huge but finite geometry still fills the screen.
    renderer.beginFrame(kBlack);
    // A million is still drawn while 1e30 above is dropped, so the renderer's limit on coordinates
    // has to lie between the two.
    quad(renderer, -1e6f, -1e6f, 1e6f, 1e6f, kRed);
    EXPECT_TRUE(sameColor(renderer.pixelAt(0, 0), kRed));
    EXPECT_TRUE(sameColor(renderer.pixelAt(99, 99), kRed));
    // Garbage texture coordinates on sane geometry sample some texel of the picture,
    // whichever, without stepping past it (the sanitizer build watches the arithmetic).
    Texture2D* tex = solid(kGreen);
    for (float bad : {nan, inf, -inf, 1e30f, -1e30f}) {
        SCOPED_TRACE(bad);
        renderer.beginFrame(kBlack);
        Vertex v[6] = {{10, 10, 0, bad, kWhite}, {90, 10, bad, 1, kWhite}, {10, 90, 0, 0, kWhite},
                       {90, 10, 1, 1, kWhite},   {90, 90, bad, bad, kWhite}, {10, 90, 0, 0, kWhite}};
        renderer.drawTriangles(tex, v, 6, BlendMode::Alpha);
        EXPECT_TRUE(sameColor(renderer.pixelAt(50, 50), kGreen));
    }
}

TEST_F(RenderTest, SpriteWithoutTextureDrawsNothingButKeepsItsSize) {
    Sprite* s = Sprite::createWithTexture(nullptr);
    ASSERT_NE(s, nullptr);
    // With no texture to take a size from, the content size comes from this rectangle.
    s->setTextureRect(Rect(0, 0, 30, 40));
    scene->addChild(s);
    frame();
    EXPECT_EQ(renderer.drawCalls(), 0u);
    EXPECT_EQ(s->getContentSize(), Size(30, 40));
}

TEST_F(RenderTest, SavedScreenshotReadsBackWithTheFrameSizeAndPixels) {
    scene->addChild(square(Color4B{10, 200, 30, 255}, 50, 50));
    frame();
    ASSERT_TRUE(renderer.savePNG(dir + "shot.png"));
    RefPtr<Texture2D> back(Texture2D::createWithFile(dir + "shot.png"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getPixelsWide(), 100);
    EXPECT_EQ(back->getPixelsHigh(), 100);
    EXPECT_TRUE(sameColor(back->pixelAt(50, 49), Color4B{10, 200, 30, 255}));
    EXPECT_TRUE(sameColor(back->pixelAt(5, 5), kBlack));

    LogCapture log;
    EXPECT_FALSE(renderer.savePNG(dir + "no/such/dir/shot.png"));
    // This renderer has not begun a frame, so it has no picture to save and must refuse. Together
    // with the unwritable path above, that accounts for the two log lines.
    SoftwareRenderer fresh;
    EXPECT_FALSE(fresh.savePNG(dir + "empty.png"));
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(RenderTest, EveryKernelTableDrawsTheSameFrame) {
    // A picture with clear, half-clear and opaque texels, drawn 1:1, flipped, rotated,
    // scaled, tinted and added, plus a gradient: every kind of span the frame can have.
    std::vector<uint8_t> px;
    // Alpha depends on the position: texel (1, 2) is clear, (1, 1) opaque and (1, 0) has 90. Blue
    // wraps in its 8 bits, so 7 * 10 * 8 = 560 is stored as 48.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 11; ++x)
            px.insert(px.end(), {uint8_t(20 * x), uint8_t(25 * y), uint8_t(7 * x * y), uint8_t((x + y) % 3 == 0 ? 0 : (x * y) % 2 ? 255 : 90)});
    Texture2D* tex = Texture2D::createWithPixels(px.data(), 11, 9);
    struct Pose {
        float x, y, rotation, scale;
        bool flip;
        Color3B tint;
        BlendMode blend;
    };
    // The first two poses put the 11-texel width on different grids: centred at 20 its edges fall
    // on pixel centres, at 40.5 on pixel borders.
    const Pose poses[] = {{20, 20, 0, 1, false, {255, 255, 255}, BlendMode::Alpha},
                          {40.5f, 20, 0, 1, true, {255, 255, 255}, BlendMode::Alpha},
                          {60, 25, 17, 2.3f, false, {255, 255, 255}, BlendMode::Alpha},
                          {30, 60, -33, 3.1f, false, {200, 90, 255}, BlendMode::Alpha},
                          {70, 65, 5, 4, true, {255, 255, 255}, BlendMode::Additive},
                          {50, 80, 90, 1, false, {10, 255, 128}, BlendMode::Additive}};
    for (const Pose& p : poses) {
        Sprite* s = Sprite::createWithTexture(tex);
        s->setPosition(p.x, p.y);
        s->setRotation(p.rotation);
        s->setScale(p.scale);
        s->setFlipX(p.flip);
        s->setColor(p.tint);
        s->setBlendMode(p.blend);
        scene->addChild(s);
    }
    // Picks the kernels, draws the scene and then adds a gradient triangle by hand, so both routes
    // into the kernels are compared. The pixels are returned by value, because the next call draws
    // into the same renderer.
    auto draw = [&](const char* kernels) {
        EXPECT_TRUE(renderer.useKernels(kernels)) << kernels;
        EXPECT_STREQ(renderer.kernelsName(), kernels);
        frame();
        Color4B a{255, 0, 0, 40}, b{0, 0, 255, 250};
        Vertex v[3] = {{5, 95, 0, 0, a}, {95, 90, 0, 0, b}, {50, 40, 0, 0, a}};
        renderer.drawTriangles(nullptr, v, 3, BlendMode::Alpha);
        return renderer.pixels();
    };
    std::vector<uint32_t> reference = draw("scalar");
    std::set<uint32_t> colours(reference.begin(), reference.end());
    EXPECT_GT(colours.size(), 200u) << "the frame should be far from blank";
    for (const char* name : {"sse2", "avx2"}) {
        // A table this machine doesn't offer comes back null and is skipped, so on such a machine
        // the test compares less but still passes.
        if (!raster::kernelsNamed(name)) continue;
        EXPECT_EQ(draw(name), reference) << name;
    }
    EXPECT_FALSE(renderer.useKernels("mmx"));
}
