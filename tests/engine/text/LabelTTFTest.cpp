#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "../render/RenderTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/text/LabelPictureCache.h"
#include "engine/text/LabelTTF.h"

using namespace engine;
using rendertest::LogCapture;
using rendertest::RenderTest;

namespace {

std::string systemFont() {
    for (const char* f : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                          "/usr/share/fonts/opentype/comic-neue/ComicNeue-Regular.otf"})
        if (std::filesystem::exists(f)) return f;
    return "";
}

class LabelTTFTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        font = systemFont();
        if (font.empty()) GTEST_SKIP() << "no TrueType font installed";
        LabelPictureCache::purge();
    }
    void TearDown() override {
        TextureCache::setSizesOnly(false);
        LabelPictureCache::purge();
        RenderTest::TearDown();
    }
    std::string font;
};

bool near(Color4B a, Color4B b) {
    return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8 && std::abs(a.a - b.a) <= 8;
}

// Leftmost and rightmost column holding ink in the given rows of the label's picture.
std::pair<int, int> inkColumns(const Texture2D* t, int rowFrom, int rowTo) {
    int lo = t->getPixelsWide(), hi = -1;
    for (int y = rowFrom; y < rowTo; ++y)
        for (int x = 0; x < t->getPixelsWide(); ++x)
            if (t->pixelAt(x, y).a > 128) lo = std::min(lo, x), hi = std::max(hi, x);
    return {lo, hi};
}

}  // namespace

TEST_F(LabelTTFTest, ContentSizeIsTheRenderedTextAndIsDeterministic) {
    LabelTTF* a = LabelTTF::create("Level 12", font, 30);
    LabelTTF* b = LabelTTF::create("Level 12", font, 30);
    ASSERT_NE(a, nullptr);
    Size s = a->getContentSize();
    EXPECT_GT(s.width, 60);
    EXPECT_GT(s.height, 25);
    EXPECT_EQ(b->getContentSize(), s);
    EXPECT_EQ(a->getAnchorPoint(), Vec2(0.5f, 0.5f));
    ASSERT_NE(a->getTexture(), nullptr);
    EXPECT_EQ(a->getTexture()->getContentSize(), s);

    EXPECT_GT(LabelTTF::create("Level 123", font, 30)->getContentSize().width, s.width);
    EXPECT_GT(LabelTTF::create("Level 12", font, 60)->getContentSize().height, s.height);
    a->setString("Level 123");
    EXPECT_EQ(a->getContentSize(), LabelTTF::create("Level 123", font, 30)->getContentSize());
    a->setFontSize(60);
    EXPECT_EQ(a->getContentSize(), LabelTTF::create("Level 123", font, 60)->getContentSize());
}

TEST_F(LabelTTFTest, StrokeGrowsTheLabelByTwiceItsRoundedWidth) {
    Size plain = LabelTTF::create("Ab", font, 45)->getContentSize();
    struct Case {
        float width;
        float grow;
    } cases[] = {{1.0f, 2}, {1.5f, 4}, {3.0f, 6}, {0.05f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        LabelTTF* l = LabelTTF::create("Ab", font, 45);
        l->enableStroke(Color3B{0, 0, 0}, c.width);
        EXPECT_EQ(l->getContentSize(), Size(plain.width + c.grow, plain.height + c.grow));
        l->disableStroke();
        EXPECT_EQ(l->getContentSize(), plain);
    }
}

TEST_F(LabelTTFTest, LinesDimensionsAndAlignment) {
    Size one = LabelTTF::create("Time up!", font, 35)->getContentSize();
    Size two = LabelTTF::create("Time up! \n Use item", font, 35)->getContentSize();
    EXPECT_GT(two.height, one.height * 1.8f);

    LabelTTF* boxed = LabelTTF::create("Hi", font, 20, Size(200, 100));
    EXPECT_EQ(boxed->getContentSize(), Size(200, 100));
    LabelTTF* wrapped = LabelTTF::create("one two three four five six", font, 20, Size(80, 0));
    EXPECT_EQ(wrapped->getContentSize().width, 80);
    EXPECT_GT(wrapped->getContentSize().height, 2.5f * LabelTTF::create("one", font, 20)->getContentSize().height);

    // "i" over "WWWW": the short first line starts at the left, the centre or the right.
    struct Case {
        TextHAlignment align;
        const char* name;
    } cases[] = {{TextHAlignment::Left, "left"}, {TextHAlignment::Center, "center"}, {TextHAlignment::Right, "right"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LabelTTF* l = LabelTTF::create("i\nWWWW", font, 30, Size(0, 0), c.align);
        const Texture2D* t = l->getTexture();
        ASSERT_NE(t, nullptr);
        int w = t->getPixelsWide();
        auto [lo, hi] = inkColumns(t, 0, t->getPixelsHigh() / 2);
        ASSERT_GE(hi, lo);
        int mid = (lo + hi) / 2;
        switch (c.align) {
            case TextHAlignment::Left: EXPECT_LT(hi, w / 4); break;
            case TextHAlignment::Center: EXPECT_NEAR(mid, w / 2, 4); break;
            case TextHAlignment::Right: EXPECT_GT(lo, w * 3 / 4); break;
        }
    }
}

TEST_F(LabelTTFTest, MissingFontGivesAnEmptyLabelAndOneLogLine) {
    LogCapture log;
    LabelTTF* l = LabelTTF::create("Loading...", "no-such-font.ttf", 50);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getContentSize(), Size(0, 0));
    l->setString("Still loading");
    l->setFontSize(20);
    l->enableStroke(Color3B{0, 0, 0}, 2);
    scene->addChild(l);
    frame();
    EXPECT_EQ(l->getContentSize(), Size(0, 0));
    EXPECT_EQ(l->getString(), "Still loading");
    EXPECT_EQ(log.lines.size(), 1u);

    LabelTTF* notAFont = LabelTTF::create("x", dir + "../", 50);  // a directory, not a font file
    EXPECT_EQ(notAFont->getContentSize(), Size(0, 0));
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(LabelTTFTest, GlyphsAreWhiteOverTheStrokeAndTheTintColoursBoth) {
    LabelTTF* l = LabelTTF::create("HH", font, 40);
    l->enableStroke(Color3B{0, 0, 255}, 3);
    l->setPosition(50, 50);
    scene->addChild(l);
    auto count = [this](Color4B want) {
        int n = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                if (near(renderer.pixelAt(x, y), want)) ++n;
        return n;
    };
    frame();
    EXPECT_GT(count(Color4B{255, 255, 255, 255}), 50);
    EXPECT_GT(count(Color4B{0, 0, 255, 255}), 50);
    l->setColor(Color3B{255, 0, 0});
    frame();
    EXPECT_GT(count(Color4B{255, 0, 0, 255}), 50);
    EXPECT_EQ(count(Color4B{0, 0, 255, 255}), 0) << "the tint multiplies the stroke too";
    EXPECT_EQ(count(Color4B{255, 255, 255, 255}), 0);
}

namespace {

// A score pop-up as the board makes it: empty, tinted, stroked, then given its text.
LabelTTF* popUp(const std::string& font, const std::string& text) {
    LabelTTF* l = LabelTTF::create("", font, 30);
    l->setColor(Color3B{255, 255, 0});
    l->enableStroke(Color3B{43, 22, 49}, 2);
    l->setString(text);
    return l;
}

}  // namespace

TEST_F(LabelTTFTest, LabelsWithTheSameTextAndSettingsShareOnePicture) {
    LabelTTF* a = popUp(font, "120");
    ASSERT_NE(a->getTexture(), nullptr);
    Texture2D* first = a->getTexture();
    LabelTTF* b = popUp(font, "120");
    EXPECT_EQ(b->getTexture(), first);
    EXPECT_EQ(b->getContentSize(), a->getContentSize());

    // Another text, then back: the earlier picture is found again.
    a->setString("30");
    EXPECT_NE(a->getTexture(), first);
    EXPECT_NE(a->getContentSize(), b->getContentSize());
    a->setString("120");
    EXPECT_EQ(a->getTexture(), first);
    EXPECT_EQ(a->getContentSize(), b->getContentSize());

    // The shared picture still draws each label in its own tint.
    b->setColor(Color3B{0, 255, 0});
    a->setPosition(25, 50);
    b->setPosition(75, 50);
    scene->addChild(a);
    scene->addChild(b);
    frame();
    int yellow = 0, green = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            Color4B p = renderer.pixelAt(x, y);
            if (near(p, Color4B{255, 255, 0, 255})) yellow += x < 50;
            if (near(p, Color4B{0, 255, 0, 255})) green += x >= 50;
        }
    EXPECT_GT(yellow, 20);
    EXPECT_GT(green, 20);
}

TEST_F(LabelTTFTest, EveryPartOfThePictureKeyGivesItsOwnPicture) {
    std::filesystem::copy_file(font, dir + "copy-of-font.ttf");
    auto base = [this] {
        LabelTTF* l = LabelTTF::create("Score 90", font, 30, Size(0, 0), TextHAlignment::Center, TextVAlignment::Top);
        l->enableStroke(Color3B{0, 0, 0}, 2);
        return l;
    };
    struct Case {
        const char* name;
        std::function<void(LabelTTF*)> change;
        bool samePicture;
    } cases[] = {
        {"text", [](LabelTTF* l) { l->setString("Score 91"); }, false},
        {"font size", [](LabelTTF* l) { l->setFontSize(31); }, false},
        {"outline width", [](LabelTTF* l) { l->enableStroke(Color3B{0, 0, 0}, 3); }, false},
        {"outline colour", [](LabelTTF* l) { l->enableStroke(Color3B{0, 0, 1}, 2); }, false},
        {"no outline", [](LabelTTF* l) { l->disableStroke(); }, false},
        {"box width", [](LabelTTF* l) { l->setDimensions(Size(200, 0)); }, false},
        {"box height", [](LabelTTF* l) { l->setDimensions(Size(0, 80)); }, false},
        {"horizontal alignment", [](LabelTTF* l) { l->setHorizontalAlignment(TextHAlignment::Left); }, false},
        {"vertical alignment", [](LabelTTF* l) { l->setVerticalAlignment(TextVAlignment::Bottom); }, false},
        {"measured only", [](LabelTTF* l) {
             TextureCache::setSizesOnly(true);
             l->setString("x");
             l->setString("Score 90");
             TextureCache::setSizesOnly(false);
         }, false},
        // What rounds to the same pixels is the same picture.
        {"tint", [](LabelTTF* l) { l->setColor(Color3B{255, 0, 0}); }, true},
        {"font size rounding to the same points", [](LabelTTF* l) { l->setFontSize(30.3f); }, true},
        {"outline rounding to the same width", [](LabelTTF* l) { l->enableStroke(Color3B{0, 0, 0}, 2.4f); }, true},
    };
    LabelTTF* reference = base();
    ASSERT_NE(reference->getTexture(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LabelTTF* l = base();
        ASSERT_EQ(l->getTexture(), reference->getTexture());
        c.change(l);
        ASSERT_NE(l->getTexture(), nullptr);
        if (c.samePicture) {
            EXPECT_EQ(l->getTexture(), reference->getTexture());
        } else {
            EXPECT_NE(l->getTexture(), reference->getTexture());
        }
    }

    // Another font file is another picture, even with the same glyphs in it.
    LabelTTF* copy = LabelTTF::create("Score 90", "copy-of-font.ttf", 30);
    copy->enableStroke(Color3B{0, 0, 0}, 2);
    ASSERT_NE(copy->getTexture(), nullptr);
    EXPECT_NE(copy->getTexture(), reference->getTexture());
    EXPECT_EQ(copy->getContentSize(), reference->getContentSize());

    // Without an outline its colour changes no pixel, so it does not part the pictures.
    LabelTTF* plain = LabelTTF::create("Score 90", font, 30);
    LabelTTF* hairline = LabelTTF::create("Score 90", font, 30);
    hairline->enableStroke(Color3B{9, 9, 9}, 0.2f);
    EXPECT_EQ(hairline->getTexture(), plain->getTexture());
    // Nor does a box edge that rounds up to the same pixel.
    EXPECT_EQ(LabelTTF::create("Score 90", font, 30, Size(199.5f, 0))->getTexture(),
              LabelTTF::create("Score 90", font, 30, Size(200, 0))->getTexture());
}

TEST_F(LabelTTFTest, MeasuredOnlyLabelsHaveTheSizesOfDrawnOnes) {
    struct Case {
        const char* text;
        float size;
        float stroke;
        Size box;
        TextHAlignment h;
        TextVAlignment v;
    } cases[] = {
        {"7", 30, 2, Size(0, 0), TextHAlignment::Center, TextVAlignment::Top},
        {"Level 12", 45, 0, Size(0, 0), TextHAlignment::Center, TextVAlignment::Top},
        {"Time up! \n Use item", 35, 3, Size(0, 0), TextHAlignment::Left, TextVAlignment::Top},
        {"one two three four five six", 20, 0, Size(80, 0), TextHAlignment::Center, TextVAlignment::Top},
        {"tap the monsters to clear them all", 25, 2, Size(120.5f, 0), TextHAlignment::Right, TextVAlignment::Top},
        {"Hi", 20, 1.5f, Size(200, 100), TextHAlignment::Center, TextVAlignment::Center},
        {"", 30, 2, Size(50, 20), TextHAlignment::Center, TextVAlignment::Bottom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto make = [&](bool sizesOnly) {
            TextureCache::setSizesOnly(sizesOnly);
            LabelTTF* l = LabelTTF::create(c.text, font, c.size, c.box, c.h, c.v);
            if (c.stroke > 0) l->enableStroke(Color3B{0, 0, 0}, c.stroke);
            TextureCache::setSizesOnly(false);
            return l;
        };
        LabelTTF* drawn = make(false);
        LabelTTF* measured = make(true);
        EXPECT_EQ(measured->getContentSize(), drawn->getContentSize());
        if (*c.text == '\0') {
            EXPECT_EQ(measured->getTexture(), nullptr);
            EXPECT_EQ(measured->getContentSize(), c.box);
            continue;
        }
        const Texture2D* d = drawn->getTexture();
        const Texture2D* m = measured->getTexture();
        ASSERT_NE(d, nullptr);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->getContentSize(), d->getContentSize());
        EXPECT_FALSE(d->pixels().empty());
        EXPECT_TRUE(m->pixels().empty()) << "a renderer that draws nothing needs no pixels";
    }
}

// A purge (every service reset) drops the pictures with pixels; what measured-only labels
// measured is kept, and must still answer each key with its own size, never with another's
// and never with a measurement for a label that draws.
TEST_F(LabelTTFTest, MeasurementsOutliveAPurgeAndPicturesDoNot) {
    struct Case {
        const char* text;
        float size;
        float stroke;
        Size box;
    } cases[] = {
        {"120", 30, 0, Size(0, 0)},   {"120", 31, 0, Size(0, 0)},  {"120", 30, 2, Size(0, 0)},
        {"120", 30, 0, Size(100, 0)}, {"1200", 30, 0, Size(0, 0)}, {"", 30, 0, Size(50, 20)},
    };
    auto make = [&](const Case& c, bool sizesOnly) {
        TextureCache::setSizesOnly(sizesOnly);
        LabelTTF* l = LabelTTF::create(c.text, font, c.size, c.box);
        if (c.stroke > 0) l->enableStroke(Color3B{0, 0, 0}, c.stroke);
        TextureCache::setSizesOnly(false);
        return l;
    };
    std::vector<Size> drawn;
    std::vector<WeakRef<Texture2D>> drawnPictures, measuredPictures;
    for (const Case& c : cases) {
        LabelTTF* d = make(c, false);
        drawn.push_back(d->getContentSize());
        drawnPictures.emplace_back(d->getTexture());
        LabelTTF* m = make(c, true);
        EXPECT_EQ(m->getContentSize(), drawn.back()) << c.text << " " << c.size;
        measuredPictures.emplace_back(m->getTexture());
    }
    AutoreleasePool::instance().drain();
    LabelPictureCache::purge();
    for (size_t i = 0; i < std::size(cases); ++i) {
        if (*cases[i].text == '\0') continue;
        EXPECT_TRUE(drawnPictures[i].expired()) << "no picture with pixels outlives a purge";
        EXPECT_FALSE(measuredPictures[i].expired()) << "a measurement does";
    }

    for (size_t i = std::size(cases); i-- > 0;) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.size));
        LabelTTF* m = make(c, true);
        EXPECT_EQ(m->getContentSize(), drawn[i]);
        if (*c.text == '\0') {
            EXPECT_EQ(m->getTexture(), nullptr);
            continue;
        }
        EXPECT_EQ(m->getTexture(), measuredPictures[i].get());
        EXPECT_TRUE(m->getTexture()->pixels().empty());
        LabelTTF* d = make(c, false);
        EXPECT_EQ(d->getContentSize(), drawn[i]);
        ASSERT_NE(d->getTexture(), nullptr);
        EXPECT_FALSE(d->getTexture()->pixels().empty()) << "a drawing label gets its pixels again";
    }
}

TEST_F(LabelTTFTest, PicturesOutliveTheirLabelsUntilEvictedOrPurged) {
    WeakRef<Texture2D> kept;
    kept = popUp(font, "210")->getTexture();
    AutoreleasePool::instance().drain();  // the label is gone
    ASSERT_FALSE(kept.expired()) << "the cache holds the picture for the next label";
    EXPECT_EQ(popUp(font, "210")->getTexture(), kept.get());
    AutoreleasePool::instance().drain();
    LabelPictureCache::purge();
    EXPECT_TRUE(kept.expired());
    EXPECT_EQ(LabelPictureCache::instance().size(), 0u);

    // A label showing a picture keeps it through an eviction or a purge.
    LabelTTF* showing = popUp(font, "60");
    scene->addChild(showing);
    WeakRef<Texture2D> shown = showing->getTexture();
    LabelPictureCache::purge();
    AutoreleasePool::instance().drain();
    ASSERT_FALSE(shown.expired());
    EXPECT_EQ(showing->getTexture(), shown.get());
    frame();
}

// The bounds, on keys alone: no font needed, each picture a small texture of known bytes.
TEST(LabelPictureCacheTest, LeastRecentlyUsedGoesFirstWithinEntriesAndBytes) {
    LabelPictureCache& cache = LabelPictureCache::instance();
    cache.clear();
    auto key = [](int i) {
        LabelPictureKey k;
        k.font = "/f.ttf";
        k.text = std::to_string(i);
        k.points = 30;
        return k;
    };
    for (int i = 0; i < static_cast<int>(LabelPictureCache::kMaxEntries); ++i) cache.insert(key(i), {nullptr, Size(1, 1)});
    ASSERT_EQ(cache.size(), LabelPictureCache::kMaxEntries);
    ASSERT_NE(cache.find(key(0)), nullptr);  // now the most recent; 1 is the oldest
    cache.insert(key(-1), {nullptr, Size(2, 2)});
    EXPECT_EQ(cache.size(), LabelPictureCache::kMaxEntries);
    EXPECT_EQ(cache.find(key(1)), nullptr);
    ASSERT_NE(cache.find(key(0)), nullptr);
    EXPECT_EQ(cache.find(key(-1))->size, Size(2, 2));
    cache.insert(key(-1), {nullptr, Size(3, 3)});  // replaced, not added
    EXPECT_EQ(cache.find(key(-1))->size, Size(3, 3));
    EXPECT_EQ(cache.size(), LabelPictureCache::kMaxEntries);
    cache.clear();

    // Bytes: four quarters of the budget fit; a fifth pushes out the oldest; a picture
    // larger than the whole budget is not kept at all.
    const int wide = 1024;
    const int high = static_cast<int>(LabelPictureCache::kMaxBytes / 4 / (wide * 4));
    std::vector<uint8_t> pixels(static_cast<size_t>(wide) * high * 4, 0);
    for (int i = 0; i < 5; ++i) cache.insert(key(i), {Texture2D::createWithPixels(pixels.data(), wide, high), Size()});
    EXPECT_EQ(cache.size(), 4u);
    EXPECT_EQ(cache.bytes(), LabelPictureCache::kMaxBytes);
    EXPECT_EQ(cache.find(key(0)), nullptr);
    std::vector<uint8_t> huge(LabelPictureCache::kMaxBytes + 4, 0);
    cache.insert(key(9), {Texture2D::createWithPixels(huge.data(), 1, static_cast<int>(huge.size() / 4)), Size()});
    EXPECT_EQ(cache.find(key(9)), nullptr);
    EXPECT_EQ(cache.size(), 4u);
    EXPECT_NE(cache.find(key(1)), nullptr);
    cache.clear();
    EXPECT_EQ(cache.bytes(), 0u);
    AutoreleasePool::instance().drain();
}

// A label made like another is the label made the long way: the same picture (shared), the
// same sizes and settings, and a new label's tint and opacity whatever the model wears.
TEST_F(LabelTTFTest, ALabelMadeLikeAnotherIsTheLabelMadeTheLongWay) {
    struct Case {
        const char* name;
        std::string font;
        float size;
        Size box;
        TextHAlignment h;
        TextVAlignment v;
        float stroke;  // 0: none
    };
    const Case cases[] = {
        {"plain", font, 30, Size(0, 0), TextHAlignment::Center, TextVAlignment::Top, 0},
        {"stroked", font, 30, Size(0, 0), TextHAlignment::Center, TextVAlignment::Top, 2},
        {"boxed and aligned", font, 24, Size(200, 80), TextHAlignment::Left, TextVAlignment::Bottom, 3},
        {"a font that is not there", "nofont.ttf", 30, Size(0, 0), TextHAlignment::Center, TextVAlignment::Top, 2},
    };
    for (bool sizesOnly : {false, true}) {
        TextureCache::setSizesOnly(sizesOnly);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (sizesOnly ? ", measured only" : ""));
            auto longWay = [&](const std::string& text) {
                LabelTTF* l = LabelTTF::create("", c.font, c.size, c.box, c.h, c.v);
                if (c.stroke > 0) l->enableStroke(Color3B{43, 22, 49}, c.stroke);
                l->setString(text);
                return l;
            };
            LabelTTF* model = longWay("10");
            model->setColor(Color3B{255, 255, 0});
            model->setOpacity(40);
            model->setScale(3);
            LogCapture log;
            LabelTTF* like = LabelTTF::createLike(*model, "250");
            EXPECT_TRUE(log.lines.empty()) << "no font search, no second warning";
            LabelTTF* made = longWay("250");
            ASSERT_NE(like, nullptr);
            EXPECT_EQ(like->getTexture(), made->getTexture());
            EXPECT_EQ(like->getTextureRect().size, made->getTextureRect().size);
            EXPECT_EQ(like->getContentSize(), made->getContentSize());
            EXPECT_EQ(like->getString(), "250");
            EXPECT_EQ(like->getFontSize(), made->getFontSize());
            EXPECT_EQ(like->getDimensions(), made->getDimensions());
            EXPECT_EQ(like->getColor(), made->getColor());
            EXPECT_EQ(like->getOpacity(), made->getOpacity());
            EXPECT_EQ(like->getScaleX(), made->getScaleX());
            EXPECT_EQ(like->getAnchorPoint(), made->getAnchorPoint());
            // Changed afterwards, it follows the same settings as the long way's label.
            like->setString("Score 7");
            made->setString("Score 7");
            EXPECT_EQ(like->getTexture(), made->getTexture());
            EXPECT_EQ(like->getContentSize(), made->getContentSize());
            if (c.font == font) {
                EXPECT_NE(like->getTexture(), nullptr);
            }
            // Like a model of the same text: the model's picture, with nothing looked up.
            LabelTTF* twin = LabelTTF::createLike(*model, "10");
            LabelTTF* twinLongWay = longWay("10");
            EXPECT_EQ(twin->getTexture(), model->getTexture());
            EXPECT_EQ(twin->getTexture(), twinLongWay->getTexture());
            EXPECT_EQ(twin->getTextureRect().size, twinLongWay->getTextureRect().size);
            EXPECT_EQ(twin->getContentSize(), twinLongWay->getContentSize());
            EXPECT_EQ(twin->getString(), "10");
            EXPECT_EQ(twin->getColor(), twinLongWay->getColor());
            EXPECT_EQ(twin->getOpacity(), twinLongWay->getOpacity());
            // A model drawn in the other mode is no twin: the picture is made for this one.
            TextureCache::setSizesOnly(!sizesOnly);
            LabelTTF* other = LabelTTF::createLike(*model, "10");
            LabelTTF* otherLongWay = longWay("10");
            TextureCache::setSizesOnly(sizesOnly);
            EXPECT_EQ(other->getTexture(), otherLongWay->getTexture());
            if (c.font == font) {
                EXPECT_NE(other->getTexture(), model->getTexture());
            }
        }
    }
    TextureCache::setSizesOnly(false);
}
