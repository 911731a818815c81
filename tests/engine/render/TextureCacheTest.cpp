/*
 * Checks how the texture cache loads, shares, reports and drops pictures. Most tests write small
 * image files under `dir`, ask for them with `addImage` or `addImageAsync`, and compare the
 * textures and log lines that come back. Asynchronous results pass through the main-thread queue,
 * so a callback is seen only after a drain, made directly or through `frame()`. Callbacks write to
 * locals by reference, which is why the tests wait and drain before they read them.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <filesystem>
#include <set>
#include <fstream>
#include <thread>

#include "RenderTestSupport.h"
#include "engine/base/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

using namespace engine;
using rendertest::LogCapture;
using rendertest::RenderTest;
using rendertest::sameColor;

namespace {

// Drains the main-thread queue until `done()` or a generous deadline (a guard, not a timing check).
template <class Pred>
void drainUntil(Pred done) {
    // When the time runs out the function simply returns, so callers must still assert the
    // condition they waited for.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        MainThreadQueue::instance().drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Returns as soon as something sits in the queue, without running it, so a test can look at the
// state between the posting of a result and its delivery. It also returns quietly at the deadline.
void waitForPost() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (MainThreadQueue::instance().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

TEST_F(RenderTest, SyncAddDecodesStraightAlphaOnceAndReturnsTheSameTexture) {
    // The colour follows from the position: pixel (2, 1) is 2 * 100 = 200 red, 1 * 200 = 200
    // green, 7 blue and alpha 64. Premultiplied, its red would be about 200 * 64 / 255 = 50.
    rendertest::writePng(dir + "a.png", 3, 2, [](int x, int y) {
        return Color4B{static_cast<uint8_t>(x * 100), static_cast<uint8_t>(y * 200), 7, static_cast<uint8_t>(x == 2 ? 64 : 255)};
    });
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* t = cache->addImage("a.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(cache->addImage("a.png"), t);
    EXPECT_EQ(cache->textureForKey("a.png"), t);
    EXPECT_EQ(cache->count(), 1u);
    EXPECT_EQ(t->getPixelsWide(), 3);
    EXPECT_EQ(t->getPixelsHigh(), 2);
    EXPECT_EQ(t->getContentSize(), Size(3, 2));
    // Colour of a half-transparent pixel must not be premultiplied.
    EXPECT_TRUE(sameColor(t->pixelAt(2, 1), Color4B{200, 200, 7, 64}));
    EXPECT_TRUE(sameColor(t->pixelAt(0, 0), Color4B{0, 0, 7, 255}));
    // Column 3 is one past the last of a picture 3 wide; reading outside gives transparent black.
    EXPECT_TRUE(sameColor(t->pixelAt(3, 0), Color4B{0, 0, 0, 0}));
}

TEST_F(RenderTest, BadPictureGivesNullAndExactlyOneLogLine) {
    {
        // The stream is a temporary, destroyed at the end of the statement, so the text is flushed
        // and the file closed before anything tries to decode it.
        std::ofstream(dir + "broken.png") << "this is not a picture";
    }
    // Each bad file is asked for through both paths. The second request for the same name must log
    // again, so a failed synchronous load is not remembered as already reported.
    struct Case {
        const char* file;
        bool viaSprite;
    } cases[] = {{"missing.png", false}, {"missing.png", true}, {"broken.png", false}, {"broken.png", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.viaSprite ? " via Sprite::create" : " via addImage"));
        // Made anew for each case, so the count below covers one request only.
        LogCapture log;
        bool isNull = c.viaSprite ? Sprite::create(c.file) == nullptr : TextureCache::getInstance()->addImage(c.file) == nullptr;
        EXPECT_TRUE(isNull);
        // Has to be an ASSERT, since the next line reads element 0.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(c.file), std::string::npos) << log.lines[0];
    }
    EXPECT_EQ(TextureCache::getInstance()->count(), 0u);
}

TEST_F(RenderTest, AsyncCompletionsArriveAfterTheDrainInRequestOrder) {
    rendertest::writeSolidPng(dir + "a.png", 4, 4, Color4B{255, 0, 0, 255});
    rendertest::writeSolidPng(dir + "b.png", 2, 2, Color4B{0, 255, 0, 255});
    TextureCache* cache = TextureCache::getInstance();
    // Loaded ahead of time, so the asynchronous request for it below is for a cached texture. Its
    // callback must still wait its turn behind a.png.
    Texture2D* cachedB = cache->addImage("b.png");
    std::vector<std::pair<std::string, Texture2D*>> got;
    LogCapture log;
    // The five requests cover a new file, a cached one, a missing one, and a repeat of the new and
    // the missing one. `f` is captured by value; it points to a string literal, which outlives the
    // loop.
    for (const char* f : {"a.png", "b.png", "missing.png", "a.png", "missing.png"})
        cache->addImageAsync(f, [&got, f](Texture2D* t) { got.emplace_back(f, t); });
    // Checked before any drain, so the missing file has to be reported at the request and not at
    // delivery.
    EXPECT_EQ(log.lines.size(), 1u) << "a missing file is reported once, however often it is asked for";
    waitForPost();
    // Gives the decoding threads time to finish more work, so that a callback run straight from
    // one of them would show up in `got`.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(got.empty()) << "callbacks run only when the main-thread queue is drained";
    drainUntil([&] { return got.size() == 5; });
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].first, "a.png");
    EXPECT_EQ(got[1].first, "b.png");
    EXPECT_EQ(got[2].first, "missing.png");
    EXPECT_EQ(got[3].first, "a.png");
    ASSERT_NE(got[0].second, nullptr);
    EXPECT_EQ(got[0].second->getPixelsWide(), 4);
    EXPECT_EQ(got[1].second, cachedB);
    EXPECT_EQ(got[2].second, nullptr);
    EXPECT_EQ(got[3].second, got[0].second) << "one texture per name";
    EXPECT_EQ(got[4].second, nullptr);
    EXPECT_EQ(cache->textureForKey("a.png"), got[0].second);
    // Only a.png and b.png are entries; the failed name adds none.
    EXPECT_EQ(cache->count(), 2u);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(RenderTest, WaitingForAsyncLoadsMakesTheNextFrameDeliverEverything) {
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) {
        names.push_back(std::string("p").append(std::to_string(i)).append(".png"));
        rendertest::writeSolidPng(dir + names.back(), 64, 64, Color4B{0, 0, 255, 255});
    }
    std::vector<Texture2D*> got;
    for (const auto& n : names) TextureCache::getInstance()->addImageAsync(n, [&](Texture2D* t) { got.push_back(t); });
    // The wait ends the decoding, and the frame after it runs the callbacks.
    TextureCache::getInstance()->waitForAsyncLoads();
    frame();  // no sleeping, no retries: one frame after the wait sees every picture
    ASSERT_EQ(got.size(), names.size());
    for (Texture2D* t : got) EXPECT_NE(t, nullptr);
}

TEST_F(RenderTest, AsyncDeliveryComesThroughTheDirectorFrame) {
    rendertest::writeSolidPng(dir + "a.png", 4, 4, Color4B{255, 0, 0, 255});
    Texture2D* got = nullptr;
    TextureCache::getInstance()->addImageAsync("a.png", scene, [&](Texture2D* t) { got = t; });
    waitForPost();
    // At most 2000 frames with a millisecond's sleep after each; the loop stops at the first frame
    // that delivers.
    for (int i = 0; i < 2000 && !got; ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_NE(got, nullptr);
}

TEST_F(RenderTest, DestroyingTheCacheDropsUndeliveredCallbacksAndTheirTargets) {
    rendertest::writeSolidPng(dir + "a.png", 64, 64, Color4B{255, 0, 0, 255});
    Node* owner = Node::create();
    // Watches the node without keeping it alive.
    WeakRef<Node> watch(owner);
    bool called = false;
    TextureCache::getInstance()->addImageAsync("a.png", owner, [&](Texture2D*) { called = true; });
    TextureCache::getInstance()->addImageAsync("a.png", owner, [&](Texture2D*) { called = true; });
    // Lets go of the pool's reference from `Node::create`, so from here only the two pending
    // requests hold the node.
    AutoreleasePool::instance().drain();
    EXPECT_FALSE(watch.expired()) << "a pending request keeps its target alive";
    // Makes sure a result is already queued when the cache goes, so the later drain has to meet
    // work posted for a cache that no longer exists.
    waitForPost();
    TextureCache::destroyInstance();
    MainThreadQueue::instance().drain();
    AutoreleasePool::instance().drain();
    EXPECT_FALSE(called);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(TextureCache::getInstance()->count(), 0u);
}

namespace {
// The ids of this process's threads.
std::set<std::string> threadIds() {
    // On Linux this directory has one entry per thread of the process, named by its thread id.
    std::set<std::string> ids;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ids.insert(e.path().filename());
    return ids;
}
}  // namespace

// The decoding threads serve one cache after another: a reset while pictures are being
// decoded (and more wait) neither crashes nor calls anyone back nor leaks a target, and
// the next cache decodes with the same threads, not fresh ones.
TEST_F(RenderTest, ThePoolOutlivesACacheResetWithPicturesInFlight) {
    std::vector<std::string> names;
    for (int i = 0; i < 24; ++i) {
        names.push_back(std::string("r").append(std::to_string(i)).append(".png"));
        // Widths differ by index, so a texture's width tells which file it came from: r5.png is
        // 205 wide.
        rendertest::writeSolidPng(dir + names.back(), 200 + i, 100, Color4B{0, 128, 0, 255});
    }
    // Taken before this test asks for any picture, as the base for the limit on added threads
    // below.
    const std::set<std::string> startThreads = threadIds();
    std::set<std::string> seenThreads = startThreads;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        Node* owner = Node::create();
        WeakRef<Node> watch(owner);
        bool called = false;
        for (const auto& n : names)
            TextureCache::getInstance()->addImageAsync(n, owner, [&](Texture2D*) { called = true; });
        AutoreleasePool::instance().drain();
        // Some pictures are decoding now, most are still queued.
        TextureCache::destroyInstance();
        MainThreadQueue::instance().drain();
        AutoreleasePool::instance().drain();
        EXPECT_FALSE(called);
        EXPECT_TRUE(watch.expired());

        TextureCache* cache = TextureCache::getInstance();
        std::vector<int> widths;
        // Takes every third name, 0 to 21, so eight pictures with widths 200, 203 and so on up to
        // 221. A null texture is noted as -1 and fails the comparison instead of being
        // dereferenced.
        for (size_t i = 0; i < names.size(); i += 3)
            cache->addImageAsync(names[i], [&](Texture2D* t) { widths.push_back(t ? t->getPixelsWide() : -1); });
        // Index 1 is not among the names just queued, so this load runs beside the pool's work
        // without sharing a picture with it.
        Texture2D* sync = cache->addImage(names[1]);
        ASSERT_NE(sync, nullptr);
        EXPECT_EQ(sync->getPixelsWide(), 201);
        cache->waitForAsyncLoads();
        MainThreadQueue::instance().drain();
        std::vector<int> want;
        for (size_t i = 0; i < names.size(); i += 3) want.push_back(200 + static_cast<int>(i));
        EXPECT_EQ(widths, want);
        // The pool starts its threads only as the work calls for them, so a later round
        // may add some; but none ends with a cache, and there are never more than the
        // pool's eight.
        std::set<std::string> now = threadIds();
        // `std::includes` needs both ranges sorted alike, which iterating two sets of strings
        // gives.
        EXPECT_TRUE(std::includes(now.begin(), now.end(), seenThreads.begin(), seenThreads.end()))
            << "a decoding thread ended with its cache";
        EXPECT_LE(now.size(), startThreads.size() + 8);
        seenThreads = now;
        TextureCache::destroyInstance();
    }
}

TEST_F(RenderTest, RemoveUnusedKeepsTexturesThatSpritesHold) {
    rendertest::writeSolidPng(dir + "a.png", 2, 2, Color4B{255, 0, 0, 255});
    rendertest::writeSolidPng(dir + "b.png", 2, 2, Color4B{0, 255, 0, 255});
    TextureCache* cache = TextureCache::getInstance();
    Sprite* sprite = Sprite::create("a.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(50, 50);
    scene->addChild(sprite);
    ASSERT_NE(cache->addImage("b.png"), nullptr);
    // Drops autoreleased references first, so that what remains is held by the cache or by the
    // sprite on stage.
    AutoreleasePool::instance().drain();
    cache->removeUnusedTextures();
    EXPECT_NE(cache->textureForKey("a.png"), nullptr);
    EXPECT_EQ(cache->textureForKey("b.png"), nullptr);
    // Removing a texture a sprite still draws keeps the sprite's picture alive.
    cache->removeTextureForKey("a.png");
    EXPECT_EQ(cache->count(), 0u);
    frame();
    // The picture is 2 by 2, so (52, 52), two pixels away in both directions, must already be
    // background.
    EXPECT_TRUE(sameColor(at(50, 50), Color4B{255, 0, 0, 255}));
    EXPECT_TRUE(sameColor(at(52, 52), Color4B{0, 0, 0, 255}));
}

// The pool decodes several pictures at once; a big picture asked for first still arrives
// first, and a synchronous add of a name the pool is decoding gets the pool's texture.
TEST_F(RenderTest, ThePoolKeepsRequestOrderAndASyncAddJoinsAPictureInFlight) {
    std::vector<std::string> names;
    for (int i = 0; i < 16; ++i) {
        names.push_back(std::string("q").append(std::to_string(i)).append(".png"));
        // The first picture is 1024 square and the others have sides of 9 to 23, so the small ones
        // can be decoded long before it and have to be held back.
        int side = i == 0 ? 1024 : 8 + i;
        rendertest::writeSolidPng(dir + names.back(), side, side, Color4B{0, 0, 255, 255});
    }
    TextureCache* cache = TextureCache::getInstance();
    std::vector<Texture2D*> got;
    for (const auto& n : names) cache->addImageAsync(n, [&](Texture2D* t) { got.push_back(t); });
    Texture2D* sync = cache->addImage("q0.png");
    ASSERT_NE(sync, nullptr);
    cache->waitForAsyncLoads();
    frame();
    ASSERT_EQ(got.size(), names.size());
    EXPECT_EQ(got[0], sync) << "decoded once, one texture";
    for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_NE(got[i], nullptr) << i;
        // The width proves the order: delivery 3 must be 8 + 3 = 11 wide.
        EXPECT_EQ(got[i]->getPixelsWide(), i == 0 ? 1024 : 8 + static_cast<int>(i)) << "delivery " << i;
    }
    // One entry per name, so the synchronous request for q0.png added no second one.
    EXPECT_EQ(cache->count(), names.size());
}

// A renderer that draws nothing gets textures with their real sizes and no pixels, by
// either path, from PNG and JPEG headers; a file whose header lies is refused as before.
TEST_F(RenderTest, SizesOnlyTexturesHaveTheDecodedSizes) {
    // Width and height differ in both pictures, so swapped sizes would be noticed.
    rendertest::writeSolidPng(dir + "wide.png", 37, 5, Color4B{1, 2, 3, 255});
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 23, 41, 32, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(IMG_SaveJPG(s, (dir + "photo.jpg").c_str(), 80), 0) << SDL_GetError();
    SDL_FreeSurface(s);
    {
        std::ofstream bad(dir + "bad.png", std::ios::binary);
        // The file opens with the PNG signature but no valid header chunk follows, so checking the
        // signature alone would not refuse it. The zero bytes come from `std::string(8, '\0')`
        // because a plain literal would end at the first zero when streamed.
        bad << "\x89PNG\r\n\x1a\n" << std::string(8, '\0') << "IHDR" << std::string(8, '\0');
    }
    struct Want {
        const char* name;
        int w, h;
    };
    const Want wants[] = {{"wide.png", 37, 5}, {"photo.jpg", 23, 41}};
    // The setting is static, not part of one cache object, so the test has to turn it off again
    // itself.
    TextureCache::setSizesOnly(true);
    TextureCache* cache = TextureCache::getInstance();
    std::vector<Texture2D*> async;
    for (const Want& w : wants) {
        // A copy under another name has its own cache key, so the asynchronous path must read the
        // file itself and cannot be answered with the synchronous path's texture.
        std::string copy = std::string("async-") + w.name;
        std::filesystem::copy_file(dir + w.name, dir + copy);
        cache->addImageAsync(copy, [&](Texture2D* t) { async.push_back(t); });
    }
    for (const Want& w : wants) {
        Texture2D* t = cache->addImage(w.name);
        ASSERT_NE(t, nullptr) << w.name;
        EXPECT_EQ(t->getPixelsWide(), w.w) << w.name;
        EXPECT_EQ(t->getPixelsHigh(), w.h) << w.name;
        EXPECT_TRUE(t->pixels().empty()) << w.name;
        EXPECT_TRUE(sameColor(t->pixelAt(0, 0), Color4B{0, 0, 0, 0}));
    }
    {
        LogCapture log;
        EXPECT_EQ(cache->addImage("bad.png"), nullptr);
        EXPECT_EQ(log.lines.size(), 1u);
    }
    cache->waitForAsyncLoads();
    frame();
    // Turned off only after the asynchronous loads have finished and been delivered, and before
    // the whole decoding below.
    TextureCache::setSizesOnly(false);
    ASSERT_EQ(async.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_NE(async[i], nullptr);
        EXPECT_EQ(async[i]->getPixelsWide(), wants[i].w);
        EXPECT_EQ(async[i]->getPixelsHigh(), wants[i].h);
    }
    // Decoded whole, the same files give the same sizes.
    for (const Want& w : wants) {
        // Needs a new name once more: under the old one the cache still holds a texture without
        // pixels.
        std::string copy = std::string("whole-") + w.name;
        std::filesystem::copy_file(dir + w.name, dir + copy);
        Texture2D* t = cache->addImage(copy);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getPixelsWide(), w.w);
        EXPECT_FALSE(t->pixels().empty());
    }
}
