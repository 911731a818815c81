// The engine's frame costs: stepping many running actions, and rasterising a frame of
// sprites offscreen (what a screenshot and the software path cost).
//
// The offscreen frame is 200 sprites of a 77-point picture on a 640 x 960 frame, three in
// four of them rotated (bilinear), the rest drawn 1:1. The same scene also goes through
// SDL2's own software renderer (the peer to beat) and through pixman (the candidate
// backend), so that every figure comes from one run on the same machine.
//
// Counters, each a ratio where above 1 is better:
//   vs_goal  5 ms / our frame in the timed loop (the goal is met at 1 or more)
//   vs_sdl   SDL's frame / our frame, medians of frames timed in turn after the loop, so
//            that both see the same machine load
//   vs_ours  (pixman) our frame / pixman's frame, timed in turn the same way
// and the figures behind them: ms (our frame in the timed loop), sdl_ms and pixman_ms
// (medians of the frames timed in turn), differing_px (pixels of the pixman picture more
// than 4 off ours in some channel: bilinear weights of 7 bits against our 8, and
// edge pixels where its 1-bit triangle mask and our fill rule disagree).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "engine/action/ActionTimeline.h"
#include "engine/action/ActionTransform.h"
#include "engine/backend/NullRenderer.h"
#include "engine/backend/SdlRenderer.h"
#include "engine/backend/SoftwareRenderer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#if PQ_HAVE_PIXMAN
#include <pixman.h>
#endif

using namespace engine;

namespace {

constexpr double kGoalMs = 5.0;
constexpr int kTurns = 15;  // frames timed in turn for the ratios

Texture2D* checkerTexture(int n) {
    std::vector<uint8_t> px(size_t(n) * n * 4);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            uint8_t* p = &px[(size_t(y) * n + x) * 4];
            bool on = ((x / 8) + (y / 8)) % 2 == 0;
            p[0] = on ? 230 : 40;
            p[1] = 120;
            p[2] = on ? 40 : 230;
            p[3] = (x + y) % 5 == 0 ? 128 : 255;  // some blending, as real pictures have
        }
    }
    return Texture2D::createWithPixels(px.data(), n, n);
}

// A fresh director with one scene holding `count` sprites of a 77-point picture.
Scene* sceneWithSprites(int count, bool withActions) {
    Director* d = Director::getInstance();
    d->setFrameSize(640, 960);
    d->setDesignResolutionSize(640, 960, ResolutionPolicy::ExactFit);
    Scene* scene = Scene::create();
    Texture2D* tex = checkerTexture(77);
    for (int i = 0; i < count; ++i) {
        Sprite* s = Sprite::createWithTexture(tex);
        s->setPosition(Vec2(40.0f + (i * 53) % 560, 40.0f + (i * 37) % 880));
        s->setRotation(float(i % 4) * 7.5f);
        if (withActions) {
            s->runAction(RepeatForever::create(Sequence::create(
                {MoveBy::create(0.5f, Vec2(30, 0)), ScaleTo::create(0.3f, 1.2f), MoveBy::create(0.5f, Vec2(-30, 0)),
                 ScaleTo::create(0.3f, 1.0f)})));
        }
        scene->addChild(s);
    }
    d->runWithScene(scene);
    return scene;
}

// SDL2's software renderer drawing into a surface of the frame's size.
struct SdlPeer {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    SdlRenderer* backend = sdl ? new SdlRenderer(sdl) : nullptr;
    ~SdlPeer() {
        delete backend;  // frees its uploads before the SDL renderer goes
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
};

double frameMs(Renderer& r) {
    Director* d = Director::getInstance();
    d->setRenderer(&r);
    auto t0 = std::chrono::steady_clock::now();
    d->mainLoop(1.0f / 30);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Frames of `a` and `b` timed in turn, so that both see the same machine load; medians.
std::pair<double, double> inTurn(Renderer& a, Renderer& b) {
    std::vector<double> ta, tb;
    for (int i = 0; i < kTurns; ++i) {
        ta.push_back(frameMs(a));
        tb.push_back(frameMs(b));
    }
    return {median(ta), median(tb)};
}

void BM_ActionStep500(benchmark::State& state) {
    NullRenderer renderer;
    Director* d = Director::getInstance();
    d->setRenderer(&renderer);
    sceneWithSprites(500, true);
    d->mainLoop(1.0f / 30);
    for (auto _ : state) d->mainLoop(1.0f / 30);
    state.SetItemsProcessed(state.iterations() * 500);
    d->setRenderer(nullptr);
    Director::destroyInstance();
}
BENCHMARK(BM_ActionStep500)->Unit(benchmark::kMicrosecond);

// Our frame with the kernels this CPU gets (or the ones named), against SDL's in turn.
void offscreenFrame(benchmark::State& state, const char* kernels) {
    SoftwareRenderer renderer;
    if (kernels && !renderer.useKernels(kernels)) {
        state.SkipWithError("this CPU lacks these kernels");
        return;
    }
    SdlPeer peer;
    if (!peer.backend) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    Director* d = Director::getInstance();
    d->setRenderer(&renderer);
    sceneWithSprites(200, false);
    d->mainLoop(1.0f / 30);
    frameMs(*peer.backend);  // uploads the picture
    d->setRenderer(&renderer);
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) d->mainLoop(1.0f / 30);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() /
                double(std::max<benchmark::IterationCount>(1, state.iterations()));
    auto [ours, sdl] = inTurn(renderer, *peer.backend);
    state.counters["ms"] = ms;
    state.counters["sdl_ms"] = sdl;
    state.counters["vs_goal"] = kGoalMs / ms;
    state.counters["vs_sdl"] = sdl / ours;
    state.SetLabel(renderer.kernelsName());
    d->setRenderer(nullptr);
    Director::destroyInstance();
}

void BM_OffscreenFrame200Sprites(benchmark::State& state) { offscreenFrame(state, nullptr); }
BENCHMARK(BM_OffscreenFrame200Sprites)->Unit(benchmark::kMillisecond);

// The SSE2 baseline every x86-64 CPU runs, for comparison with the AVX2 figure above.
void BM_OffscreenFrame200Sprites_Sse2(benchmark::State& state) { offscreenFrame(state, "sse2"); }
BENCHMARK(BM_OffscreenFrame200Sprites_Sse2)->Unit(benchmark::kMillisecond);

void BM_OffscreenFrame200Sprites_SdlSoftware(benchmark::State& state) {
    SdlPeer peer;
    if (!peer.backend) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    Director* d = Director::getInstance();
    d->setRenderer(peer.backend);
    sceneWithSprites(200, false);
    d->mainLoop(1.0f / 30);
    for (auto _ : state) d->mainLoop(1.0f / 30);
    d->setRenderer(nullptr);
    Director::destroyInstance();
}
BENCHMARK(BM_OffscreenFrame200Sprites_SdlSoftware)->Unit(benchmark::kMillisecond);

#if PQ_HAVE_PIXMAN
// The candidate: the same triangles composited by pixman (affine transform, bilinear or
// nearest filter, the sprite's rectangle padded at its edges, coverage from a 1-bit
// triangle mask). Only what the benchmark scene needs: untinted textures and solid
// colours, alpha and additive blending, no clips.
class PixmanRenderer : public Renderer {
public:
    ~PixmanRenderer() override {
        if (dst_) pixman_image_unref(dst_);
    }
    void beginFrame(Color4B clear) override {
        resetCounters();
        if (w_ != pixelWidth_ || h_ != pixelHeight_) {
            if (dst_) pixman_image_unref(dst_);
            w_ = pixelWidth_;
            h_ = pixelHeight_;
            frame_.assign(size_t(w_) * h_, 0);
            dst_ = pixman_image_create_bits(PIXMAN_a8b8g8r8, w_, h_, frame_.data(), w_ * 4);
        }
        std::fill(frame_.begin(), frame_.end(), clear.r | (clear.g << 8) | (clear.b << 16) | (uint32_t(clear.a) << 24));
    }
    void drawTriangles(const Texture2D* texture, const Vertex* v, size_t count, BlendMode blend) override {
        countDraw(count);
        count -= count % 3;
        if (!dst_ || count == 0) return;
        std::vector<pixman_triangle_t> tris(count / 3);
        Vec2 p[3];
        for (size_t i = 0; i < count; i += 3) {
            for (int k = 0; k < 3; ++k) p[k] = toPixel({v[i + k].x, v[i + k].y});
            tris[i / 3] = {{pixman_double_to_fixed(p[0].x), pixman_double_to_fixed(p[0].y)},
                           {pixman_double_to_fixed(p[1].x), pixman_double_to_fixed(p[1].y)},
                           {pixman_double_to_fixed(p[2].x), pixman_double_to_fixed(p[2].y)}};
        }
        pixman_image_t* src = texture ? textureImage(texture, v, count) : solidImage(v[0].color);
        if (!src) return;
        pixman_op_t op = blend == BlendMode::Additive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
        pixman_composite_triangles(op, src, dst_, PIXMAN_a1, 0, 0, 0, 0, int(tris.size()), tris.data());
        pixman_image_unref(src);
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    void endFrame() override {}
    const std::vector<uint32_t>& frame() const { return frame_; }

private:
    static pixman_image_t* solidImage(Color4B c) {
        auto ch = [&c](uint8_t x) { return uint16_t(x * c.a / 255 * 257); };
        pixman_color_t color{ch(c.r), ch(c.g), ch(c.b), uint16_t(c.a * 257)};
        return pixman_image_create_solid_fill(&color);
    }

    // The sprite's rectangle of the premultiplied picture, and the map from frame pixels to
    // its texels solved from the first triangle (a sprite's two triangles share it).
    pixman_image_t* textureImage(const Texture2D* t, const Vertex* v, size_t count) {
        const std::vector<uint32_t>& px = t->premultipliedPixels();
        int tw = t->getPixelsWide(), th = t->getPixelsHigh();
        double umin = 1e9, umax = -1e9, vmin = 1e9, vmax = -1e9;
        for (size_t i = 0; i < count; ++i) {
            umin = std::min(umin, double(v[i].u) * tw), umax = std::max(umax, double(v[i].u) * tw);
            vmin = std::min(vmin, double(v[i].v) * th), vmax = std::max(vmax, double(v[i].v) * th);
        }
        int x0 = std::clamp(int(std::floor(umin + 1e-4)), 0, tw - 1), y0 = std::clamp(int(std::floor(vmin + 1e-4)), 0, th - 1);
        int x1 = std::clamp(int(std::ceil(umax - 1e-4)), x0 + 1, tw), y1 = std::clamp(int(std::ceil(vmax - 1e-4)), y0 + 1, th);
        pixman_image_t* img = pixman_image_create_bits(PIXMAN_a8b8g8r8, x1 - x0, y1 - y0,
                                                       const_cast<uint32_t*>(px.data()) + size_t(y0) * tw + x0, tw * 4);
        if (!img) return nullptr;
        Vec2 p0 = toPixel({v[0].x, v[0].y}), p1 = toPixel({v[1].x, v[1].y}), p2 = toPixel({v[2].x, v[2].y});
        double ex1 = p1.x - p0.x, ey1 = p1.y - p0.y, ex2 = p2.x - p0.x, ey2 = p2.y - p0.y;
        double det = ex1 * ey2 - ey1 * ex2;
        if (det == 0) {
            pixman_image_unref(img);
            return nullptr;
        }
        auto plane = [&](double f0, double f1, double f2, double c[3]) {
            c[0] = ((f1 - f0) * ey2 - (f2 - f0) * ey1) / det;
            c[1] = ((f2 - f0) * ex1 - (f1 - f0) * ex2) / det;
            c[2] = f0 - c[0] * p0.x - c[1] * p0.y;
        };
        double pu[3], pv[3];
        plane(v[0].u * tw - x0, v[1].u * tw - x0, v[2].u * tw - x0, pu);
        plane(v[0].v * th - y0, v[1].v * th - y0, v[2].v * th - y0, pv);
        bool oneToOne = std::fabs(std::fabs(pu[0]) - 1) < 1e-3 && std::fabs(pu[1]) < 1e-3 && std::fabs(pv[0]) < 1e-3 &&
                        std::fabs(std::fabs(pv[1]) - 1) < 1e-3;
        if (oneToOne) {
            // Nearest sampling looks a hair right of and below the pixel centre, as ours does,
            // so that both pick the same texel for sprites at half-pixel positions.
            pu[2] += (pu[0] + pu[1]) / 256;
            pv[2] += (pv[0] + pv[1]) / 256;
        }
        pixman_transform_t m;
        pixman_transform_init_identity(&m);
        for (int k = 0; k < 3; ++k) {
            m.matrix[0][k] = pixman_double_to_fixed(pu[k]);
            m.matrix[1][k] = pixman_double_to_fixed(pv[k]);
        }
        pixman_image_set_transform(img, &m);
        pixman_image_set_filter(img, oneToOne ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr, 0);
        pixman_image_set_repeat(img, PIXMAN_REPEAT_PAD);
        return img;
    }

    std::vector<uint32_t> frame_;
    pixman_image_t* dst_ = nullptr;
    int w_ = 0, h_ = 0;
};

void BM_OffscreenFrame200Sprites_Pixman(benchmark::State& state) {
    PixmanRenderer candidate;
    SoftwareRenderer ours;
    Director* d = Director::getInstance();
    d->setRenderer(&candidate);
    sceneWithSprites(200, false);
    d->mainLoop(1.0f / 30);
    for (auto _ : state) d->mainLoop(1.0f / 30);
    auto [pixman, mine] = inTurn(candidate, ours);
    int differing = 0;
    const std::vector<uint32_t>& a = candidate.frame();
    const std::vector<uint32_t>& b = ours.pixels();
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        for (int k = 0; k < 32; k += 8) {
            int da = int((a[i] >> k) & 255) - int((b[i] >> k) & 255);
            if (da > 4 || da < -4) {
                ++differing;
                break;
            }
        }
    }
    state.counters["pixman_ms"] = pixman;
    state.counters["ms"] = mine;
    state.counters["vs_ours"] = mine / pixman;
    state.counters["differing_px"] = differing;
    d->setRenderer(nullptr);
    Director::destroyInstance();
}
BENCHMARK(BM_OffscreenFrame200Sprites_Pixman)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
