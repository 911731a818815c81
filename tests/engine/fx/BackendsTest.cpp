// All four effects only talk to the Renderer interface: the same scene runs headless, in
// the software rasteriser and through SDL, with the same content sizes everywhere.
#include <SDL.h>
#include <gtest/gtest.h>

#include "FxTestSupport.h"
#include "engine/backend/NullRenderer.h"
#include "engine/backend/SdlRenderer.h"
#include "engine/backend/SoftwareRenderer.h"
#include "engine/fx/FrameStripSprite.h"
#include "engine/fx/MotionStreak.h"
#include "engine/fx/ParticleSystemQuad.h"
#include "engine/fx/ProgressTimer.h"
#include "engine/render/Sprite.h"

using namespace engine;

namespace {
class BackendsTest : public fxtest::FxTest {
protected:
    // Builds the four effects on the scene, steps ten frames, and returns their content
    // sizes (bar, strip) and the triangles drawn in the last frame; the backend still holds
    // that frame's picture, as the effects are taken off without drawing again.
    std::pair<std::vector<Size>, size_t> play(Renderer& backend) {
        director->setRenderer(&backend);
        Texture2D* red = fxtest::makeTexture(40, 20, [](int, int) { return Color4B{255, 0, 0, 255}; });
        ProgressTimer* bar = ProgressTimer::create(Sprite::createWithTexture(red));
        bar->setMidpoint({-1, 0});
        bar->setBarChangeRate({1, 0});
        bar->setPercentage(50);
        bar->setAnchorPoint({0, 0});
        bar->setPosition(100, 100);
        FrameStripSprite* strip = FrameStripSprite::create(std::string("dot.png"), 2, 0.1f, true);
        strip->setPosition(300, 300);
        MotionStreak* streak = MotionStreak::create(0.5f, 1, 8, colors::WHITE, std::string("dot.png"));
        ParticleSystemQuad* particles = ParticleSystemQuad::create(fxtest::fixture("burst.plist"));
        particles->setPosition(320, 600);
        for (Node* n : std::initializer_list<Node*>{bar, strip, streak, particles}) scene->addChild(n);
        for (int i = 0; i < 10; ++i) {
            streak->setPosition(200.0f + 5 * i, 500);
            frames(1);
        }
        std::vector<Size> sizes = {bar->getContentSize(), strip->getContentSize()};
        size_t triangles = backend.trianglesDrawn();
        scene->removeAllChildren();
        director->setRenderer(&renderer);
        return {sizes, triangles};
    }
};
}  // namespace

TEST_F(BackendsTest, SameLayoutAndDrawingInEveryBackend) {
    NullRenderer headless;
    SoftwareRenderer software;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    {
        SdlRenderer window(sdl);
        auto [nullSizes, nullTriangles] = play(headless);
        auto [softSizes, softTriangles] = play(software);
        auto [sdlSizes, sdlTriangles] = play(window);
        EXPECT_EQ(nullSizes, (std::vector<Size>{Size(40, 20), Size(2, 4)}));
        EXPECT_EQ(softSizes, nullSizes);
        EXPECT_EQ(sdlSizes, nullSizes);
        // bar 2 + strip 2 + streak 2 x 9 + some particles
        for (size_t t : {nullTriangles, softTriangles, sdlTriangles}) EXPECT_GT(t, 22u);
        // The half-filled bar: red on its left half only, in both pictures.
        auto sdlAt = [surface](int x, int y) {
            const uint8_t* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
            return Color4B{p[0], p[1], p[2], p[3]};
        };
        for (int x : {101, 110, 119}) {
            EXPECT_EQ(software.pixelAt(x, 959 - 110), (Color4B{255, 0, 0, 255})) << x;
            EXPECT_EQ(sdlAt(x, 959 - 110), (Color4B{255, 0, 0, 255})) << x;
        }
        EXPECT_NE(software.pixelAt(130, 959 - 110), (Color4B{255, 0, 0, 255}));
        EXPECT_NE(sdlAt(130, 959 - 110), (Color4B{255, 0, 0, 255}));
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}
