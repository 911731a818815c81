// The SDL backend drawn through SDL's own software renderer into a surface, so the test
// needs no window or GPU.
#include <SDL.h>
#include <gtest/gtest.h>

#include "../render/RenderTestSupport.h"
#include "engine/backend/SdlRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

using namespace engine;
using rendertest::sameColor;

namespace {

// The surface, the SDL renderer that draws into it and the backend that draws through that
// renderer are made in this order and released in reverse, because each one uses the one before.
class SdlRendererTest : public rendertest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // RGBA32 puts red, green, blue and alpha in that byte order in memory on any machine,
        // which surfaceAt relies on.
        surface = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_RGBA32);
        // A failed ASSERT leaves SetUp early and gtest still calls TearDown, so the fields start
        // as null and TearDown checks the SDL ones.
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdl, nullptr) << SDL_GetError();
        backend = new SdlRenderer(sdl);
        director->setRenderer(backend);
    }
    void TearDown() override {
        director->setRenderer(nullptr);
        delete backend;
        RenderTest::TearDown();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
    // Rows are found by pitch, the byte length of a stored row, which may exceed width times 4.
    // Row 0 is the top, and x and y are not range-checked.
    Color4B surfaceAt(int x, int y) const {
        const uint8_t* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    SdlRenderer* backend = nullptr;
};

Texture2D* twoColours() {
    // Left half red, right half half-transparent green.
    std::vector<uint8_t> px;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            px.insert(px.end(), {static_cast<uint8_t>(x < 2 ? 255 : 0), static_cast<uint8_t>(x < 2 ? 0 : 255), 0,
                                 static_cast<uint8_t>(x < 2 ? 255 : 128)});
    return Texture2D::createWithPixels(px.data(), 4, 4);
}

}  // namespace

TEST_F(SdlRendererTest, SpritesAndClipsLandOnTheExpectedPixels) {
    RefPtr<Texture2D> texture(twoColours());
    Sprite* s = Sprite::createWithTexture(texture.get());
    // Four texels at scale 10 make 40 points, so the sprite spans x 30..70 and changes colour at
    // 50.
    s->setScale(10);
    s->setPosition(50, 50);
    scene->addChild(s);
    frame();
    EXPECT_NE(texture->backendHandle, nullptr) << "uploaded on first use";
    EXPECT_TRUE(sameColor(surfaceAt(40, 50), Color4B{255, 0, 0, 255}, 2));
    // Green 255 at alpha 128 over black leaves about 128.
    EXPECT_TRUE(sameColor(surfaceAt(60, 50), Color4B{0, 128, 0, 255}, 3));
    EXPECT_TRUE(sameColor(surfaceAt(20, 50), Color4B{0, 0, 0, 255}));

    backend->beginFrame(Color4B{0, 0, 0, 255});
    // The clip runs past the right edge of the surface; only its left edge matters here, with
    // pixel 29 outside and pixel 30 inside.
    backend->pushClip(Rect(30, 0, 100, 100));
    Color4B blue{0, 0, 255, 255};
    Vertex v[6] = {{0, 0, 0, 0, blue}, {100, 0, 0, 0, blue}, {0, 100, 0, 0, blue},
                   {100, 0, 0, 0, blue}, {100, 100, 0, 0, blue}, {0, 100, 0, 0, blue}};
    backend->drawTriangles(nullptr, v, 6, BlendMode::Alpha);
    backend->popClip();
    backend->endFrame();
    EXPECT_TRUE(sameColor(surfaceAt(29, 50), Color4B{0, 0, 0, 255}));
    EXPECT_TRUE(sameColor(surfaceAt(30, 50), blue));
}

TEST_F(SdlRendererTest, UploadsAreFreedOnceWhicheverGoesFirst) {
    RefPtr<Texture2D> outlives(twoColours());
    Sprite* a = Sprite::createWithTexture(outlives.get());
    Sprite* b = Sprite::createWithTexture(twoColours());
    scene->addChild(a);
    scene->addChild(b);
    frame();
    ASSERT_NE(outlives->backendHandle, nullptr);
    b->removeFromParent();  // its texture dies with it and frees its own upload
    frame();
    director->setRenderer(nullptr);
    delete backend;  // frees the upload of the texture that is still alive
    // TearDown deletes this pointer again, which does nothing once it is null.
    backend = nullptr;
    EXPECT_EQ(outlives->backendHandle, nullptr);
    // With the deleter cleared too, the texture can be destroyed later without calling into the
    // deleted backend.
    EXPECT_EQ(outlives->backendDeleter, nullptr);
}
