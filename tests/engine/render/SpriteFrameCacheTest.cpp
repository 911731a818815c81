/*
 * Checks loading sprite frames from plist files, from the text on disk to pixels on screen. Each
 * test writes a small sheet picture and a matching plist into the scratch directory, loads the
 * plist through the frame cache, then looks at the cached frames, the sheet texture and the
 * sprites built from them. Failure cases also count log lines, since a rejected file or frame must
 * be reported once and leave nothing half loaded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RenderTestSupport.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"

using namespace engine;
using rendertest::LogCapture;
using rendertest::RenderTest;
using rendertest::sameColor;

namespace {

// The values go into the XML unchecked, so the failure tests can pass broken rectangles and
// offsets through the same helper.
std::string frameEntry(const std::string& name, const std::string& rect, const std::string& offset,
                       const std::string& source, bool rotated = false) {
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect + "</string><key>offset</key><string>" +
           offset + "</string><key>rotated</key>" + (rotated ? "<true/>" : "<false/>") +
           "<key>sourceSize</key><string>" + source + "</string></dict>";
}

// An empty sheet name leaves out the whole metadata dict, not just the file name. The size is
// fixed at {40,20} even for the 8 x 8 sheets, and those are still expected to load.
std::string plist(const std::string& frames, const std::string& sheet) {
    std::string meta = sheet.empty() ? "" : "<key>metadata</key><dict><key>format</key><integer>2</integer>"
                                            "<key>textureFileName</key><string>" + sheet + "</string>"
                                            "<key>size</key><string>{40,20}</string></dict>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
           "</dict>" + meta + "</dict></plist>";
}

// The temporary stream closes at the end of the statement, so the text is fully on disk before
// anything loads it. An existing file is replaced.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

}  // namespace

TEST_F(RenderTest, PlistFramesKeepTheirRectsOffsetsAndSheet) {
    std::filesystem::create_directories(dir + "sheets");
    // Left half red, right half blue.
    rendertest::writePng(dir + "sheets/jewels.png", 40, 20, [](int x, int) {
        return x < 20 ? Color4B{255, 0, 0, 255} : Color4B{0, 0, 255, 255};
    });
    // The metadata names the sheet as plain "jewels.png" although both files sit in a subfolder,
    // so the loader has to resolve it relative to the plist.
    writeText(dir + "sheets/jewels.plist",
              plist(frameEntry("red.png", "{{0,0},{20,20}}", "{0,0}", "{20,20}") +
                        frameEntry("blue_trim.png", "{{20,5},{10,10}}", "{-5,2}", "{30,30}"),
                    "jewels.png"));
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames->addSpriteFramesWithFile("sheets/jewels.plist"));
    Texture2D* sheet = TextureCache::getInstance()->textureForKey("sheets/jewels.png");
    ASSERT_NE(sheet, nullptr) << "the sheet is cached under its name next to the plist";

    SpriteFrame* red = frames->spriteFrameByName("red.png");
    SpriteFrame* trim = frames->spriteFrameByName("blue_trim.png");
    ASSERT_NE(red, nullptr);
    ASSERT_NE(trim, nullptr);
    EXPECT_EQ(red->getTexture(), sheet);
    EXPECT_EQ(red->getRect(), Rect(0, 0, 20, 20));
    // This area lies in the blue half (x from 20), so a sprite drawn from the wrong part of the
    // sheet would show red.
    EXPECT_EQ(trim->getRect(), Rect(20, 5, 10, 10));
    EXPECT_EQ(trim->getOffset(), Vec2(-5, 2));
    EXPECT_EQ(trim->getOriginalSize(), Size(30, 30));

    Sprite* s = Sprite::createWithSpriteFrameName("blue_trim.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(30, 30)) << "a trimmed frame keeps its original size";
    EXPECT_TRUE(s->isFrameDisplayed(trim));
    EXPECT_FALSE(s->isFrameDisplayed(red));

    // Drawn at bottom-left (20, 20): the 10x10 picture sits at the centre (10, 10) moved by
    // the offset (-5, 2), i.e. covers x 25..35, y 32..42.
    s->setAnchorPoint(Vec2(0, 0));
    // With the anchor at zero this is the corner of the untrimmed 30 x 30 box. The picture's
    // margin is (30 - 10) / 2 = 10 on each side, so its corner lands at x 20 + 10 - 5 = 25 and y
    // 20 + 10 + 2 = 32.
    s->setPosition(20, 20);
    scene->addChild(s);
    frame();
    // Probes both sides of the edges: (25, 32) and (34, 41) are the first and last pixels inside,
    // while the three below lie just left, right and above, where the black background must show.
    EXPECT_TRUE(sameColor(at(25, 32), Color4B{0, 0, 255, 255}));
    EXPECT_TRUE(sameColor(at(34, 41), Color4B{0, 0, 255, 255}));
    EXPECT_TRUE(sameColor(at(24, 32), Color4B{0, 0, 0, 255}));
    EXPECT_TRUE(sameColor(at(35, 41), Color4B{0, 0, 0, 255}));
    EXPECT_TRUE(sameColor(at(30, 42), Color4B{0, 0, 0, 255}));
}

TEST_F(RenderTest, PlistWithoutMetadataUsesItsOwnNameForTheSheet) {
    rendertest::writeSolidPng(dir + "stars.png", 8, 8, Color4B{255, 255, 0, 255});
    // No metadata here, so the sheet can only be found by swapping the plist's extension:
    // stars.plist leads to stars.png.
    writeText(dir + "stars.plist", plist(frameEntry("star", "{{0,0},{8,8}}", "{0,0}", "{8,8}"), ""));
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("stars.plist"));
    EXPECT_NE(TextureCache::getInstance()->textureForKey("stars.png"), nullptr);
    EXPECT_NE(Sprite::createWithSpriteFrameName("star"), nullptr);
}

TEST_F(RenderTest, MalformedPlistAddsNothingAndLogsOneLine) {
    rendertest::writeSolidPng(dir + "s.png", 8, 8, Color4B{255, 255, 0, 255});
    // A valid frame placed ahead of the broken one. A loader that stored frames while still
    // reading would leave it in the cache, which the lookup in the loop would catch.
    std::string good = frameEntry("good", "{{0,0},{4,4}}", "{0,0}", "{4,4}");
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"not XML", "<plist><dict><key>frames</key>"},
        {"no frames dict", "<plist version=\"1.0\"><dict><key>other</key><dict/></dict></plist>"},
        {"short frame rectangle", plist(good + frameEntry("bad", "{{0,0},{4}}", "{0,0}", "{4,4}"), "s.png")},
        {"words in a rectangle", plist(good + frameEntry("bad", "{{0,zero},{4,4}}", "{0,0}", "{4,4}"), "s.png")},
        {"bad offset", plist(good + frameEntry("bad", "{{0,0},{4,4}}", "{0}", "{4,4}"), "s.png")},
        {"frame that is not a dict", plist(good + "<key>bad</key><string>x</string>", "s.png")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeText(dir + "bad.plist", c.text);
        // Created anew for each case, so the count starts from zero and one noisy case cannot hide
        // behind another.
        LogCapture log;
        EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("bad.plist"));
        EXPECT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(SpriteFrameCache::getInstance()->spriteFrameByName("good"), nullptr);
    }
    // The captures from the loop are gone by now, so none of them can clear this sink. A file that
    // does not exist must also give exactly one line.
    LogCapture log;
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("absent.plist"));
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(RenderTest, RotatedFramesAreSkippedAndUnknownNamesGiveNull) {
    rendertest::writeSolidPng(dir + "s.png", 8, 8, Color4B{255, 255, 0, 255});
    writeText(dir + "r.plist", plist(frameEntry("flat", "{{0,0},{4,4}}", "{0,0}", "{4,4}") +
                                         frameEntry("turned", "{{4,0},{4,4}}", "{0,0}", "{4,4}", true),
                                     "s.png"));
    LogCapture log;
    // A rotated frame does not fail the file: loading succeeds, "flat" is usable, and the skipped
    // frame accounts for the one log line.
    EXPECT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("r.plist"));
    EXPECT_NE(SpriteFrameCache::getInstance()->spriteFrameByName("flat"), nullptr);
    EXPECT_EQ(SpriteFrameCache::getInstance()->spriteFrameByName("turned"), nullptr);
    // Still one line after both lookups, so asking the cache for an unknown name is silent.
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("turned"), nullptr);
    // Creating a sprite from an unknown name does log, which brings the count from 1 to 2.
    EXPECT_EQ(log.lines.size(), 2u);
}
