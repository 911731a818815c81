// The generated asset tree: every name the game loads exists in its real format, the
// pictures whose size a layout fixes have that size, the plists are what their
// loaders read, and a fresh run writes the very same bytes as the build did.
//
// Reads the build's asset directory (the "assets" target is part of ALL); only the
// determinism test runs the generator itself.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cstdint>
#include <cstring>
#include <map>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/io/FileUtils.h"
#include "tools/assetgen/Generator.h"

namespace fs = std::filesystem;

namespace {

// The build supplies this path as a macro. Apart from the determinism test, the tests here check
// files the build already wrote, so a stale asset directory gives stale results.
const std::string kAssets = PQ_ASSET_DIR;

// Reads in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// string, which the format and size checks then report as a mismatch.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Blank lines are skipped. If the list itself cannot be opened the result is empty, so the caller
// has to check for that before looping.
std::vector<std::string> listedNames() {
    std::ifstream in(std::string(PQ_FIXTURES) + "/assetgen/assets.txt");
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) names.push_back(line);
    return names;
}

// Each char goes through uint8_t first: where char is signed, a byte such as 0x89 would otherwise
// widen to a negative number and set all the higher bits. Bytes 00 00 02 58 give 600. There is no
// bounds check, so callers make sure that at + 4 bytes exist.
uint32_t be32(const std::string& s, size_t at) {
    return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) |
           (uint32_t(uint8_t(s[at + 2])) << 8) | uint32_t(uint8_t(s[at + 3]));
}

// Width and height from a PNG's IHDR; {0, 0} when the bytes are not a PNG.
std::pair<int, int> pngSize(const std::string& bytes) {
    static const char sig[] = "\x89PNG\r\n\x1a\n";
    // The 24 bytes are the 8-byte signature, the chunk length at 8, the type "IHDR" at 12, the
    // width at 16 and the height at 20. Testing the size first keeps both be32 reads inside the
    // string.
    if (bytes.size() < 24 || bytes.compare(0, 8, sig, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0) return {0, 0};
    return {int(be32(bytes, 16)), int(be32(bytes, 20))};
}

// An MPEG audio frame header right at the start or after an ID3v2 tag.
bool looksLikeMp3(const std::string& b) {
    size_t at = 0;
    // The tag's size field holds seven bits per byte and leaves out the 10-byte tag header. Size
    // bytes 00 00 02 01 mean 2 * 128 + 1 = 257, so the audio is expected at 267.
    if (b.size() > 10 && b.compare(0, 3, "ID3") == 0)
        at = 10 + ((size_t(b[6] & 0x7f) << 21) | (size_t(b[7] & 0x7f) << 14) | (size_t(b[8] & 0x7f) << 7) |
                   size_t(b[9] & 0x7f));
    // A frame starts with eleven set bits: 0xff, then the top three bits of the next byte. Asking
    // for more than 1000 bytes after the tag turns down a stub and also keeps both index reads in
    // range, even when the tag claims more than the file holds.
    return b.size() > at + 1000 && uint8_t(b[at]) == 0xff && (uint8_t(b[at + 1]) & 0xe0) == 0xe0;
}

// Returns an empty string when the content fits the extension, otherwise the reason, so the
// caller's EXPECT_EQ against "" prints what is wrong. An extension without a branch here counts as
// a problem; a new kind of asset needs its own check.
std::string formatProblem(const std::string& name, const std::string& b) {
    auto ends = [&](const char* ext) { return name.size() > 4 && name.rfind(ext) == name.size() - std::strlen(ext); };
    if (ends(".png")) return pngSize(b).first > 0 ? "" : "not a PNG";
    if (ends(".jpg")) return b.size() > 3 && uint8_t(b[0]) == 0xff && uint8_t(b[1]) == 0xd8 ? "" : "not a JPEG";
    if (ends(".mp3")) return looksLikeMp3(b) ? "" : "no MPEG frame at the start";
    // A font starts with version 1.0 (TrueType outlines) or "OTTO" (CFF outlines). The size test
    // comes first because be32 needs four bytes.
    if (ends(".ttf")) return b.size() > 1000 && (be32(b, 0) == 0x00010000 || b.compare(0, 4, "OTTO") == 0) ? "" : "not a font";
    if (ends(".plist")) {
        pugi::xml_document doc;
        return doc.load_string(b.c_str()) && doc.child("plist").child("dict") ? "" : "not an XML plist";
    }
    if (ends(".json")) return b.find('{') == 0 ? "" : "not a JSON object";
    // The atlas text has to open with its page's picture name.
    if (ends(".atlas")) return b.find("skeleton.png") == 0 ? "" : "no page line";
    return "unexpected kind of file";
}

TEST(GeneratedFiles, EveryListedNameExistsInItsFormat) {
    std::vector<std::string> names = listedNames();
    // With no names the loop below would pass without checking anything.
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        fs::path p = fs::path(kAssets) / name;
        // A missing file ends the test at once with the hint to build the assets, while a wrong
        // format only records a failure and lets the remaining names be checked.
        ASSERT_TRUE(fs::is_regular_file(p)) << name << " is missing from " << kAssets
                                            << " (build the assets target)";
        EXPECT_EQ(formatProblem(name, slurp(p)), "") << name;
    }
}

TEST(GeneratedFiles, PicturesHaveTheSizesTheirLayoutsFix) {
    struct Case {
        const char* name;
        int w, h;
    };
    // The sizes are tied to positions in the game's layouts, noted beside the rows; changing a
    // picture's size means changing the layout that places it as well.
    const Case cases[] = {
        {"popup.png", 600, 640},                 // victory buttons up to x 570, title at h - 120
        {"shop/mons_shop.png", 600, 720},        // close button at (530, 680)
        {"shop/box.png", 600, 150},              // name at (300, 109), price at (297, 39)
        {"popup_game/btn_shopfb.png", 600, 136}, // icon at (71, 68), label at (300, 68)
        {"popup_game/board_bg.png", 591, 128},   // centred at 295.5
        {"popup_game/avatar_91x91.png", 91, 91},
        {"game_ui/avatar.png", 65, 65},          // the social network's picture size; x 1.4 = 91
        {"game_ui/avatar_fb.png", 79, 79},       // placed at (-7, -7) round a 65-point avatar
        {"progress_bg.png", 242, 22},
        {"pop_sound_bg_on.png", 112, 107},       // holds (0, 0, 107, 107) and (0, 0, 112, 106)
        {"pop_sound_bg_off.png", 112, 107},
        {"pop_sound_eff_on.png", 112, 107},
        {"pop_sound_eff_off.png", 112, 107},
        {"game_ui/number.png", 28 * 10, 33},     // ten digits from '0'
        {"score_font.png", 25 * 10, 28},
        {"world_map/000_map_slice.png", 640, 960},
        {"world_map/012_map_slice.png", 640, 960},
        {"setting_bgr.png", 149, 345},
        {"setting3_bgr.png", 149, 511},
    };
    for (const Case& c : cases) {
        std::pair<int, int> size = pngSize(slurp(fs::path(kAssets) / c.name));
        EXPECT_EQ(size, std::make_pair(c.w, c.h)) << c.name;
    }
    // Slices 000 to 012 stack into a map 13 * 960 = 12480 high, so every one must have the full
    // size, not only the first and last listed above.
    for (int i = 0; i < 13; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "world_map/%03d_map_slice.png", i);
        EXPECT_EQ(pngSize(slurp(fs::path(kAssets) / name)), std::make_pair(640, 960)) << name;
    }
}

TEST(GeneratedFiles, TilesetHoldsEveryTileOfTheTileList) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((std::string(PQ_DATA_DIR) + "/tiled_properties.xml").c_str()));
    int maxId = -1;
    // The highest id counts rather than the number of tiles, since a gap in the ids still takes up
    // a place in the sheet.
    for (pugi::xml_node t : doc.child("tileset").children("tile")) maxId = std::max(maxId, t.attribute("id").as_int());
    ASSERT_GE(maxId, 0);
    std::pair<int, int> size = pngSize(slurp(fs::path(kAssets) / "map.png"));
    // Tiles are 77 pixels square, eight to a row, and the height must be whole rows. A highest id
    // of 16 would need 17 places, so three rows and a height of 231.
    EXPECT_EQ(size.first, 8 * 77);
    EXPECT_EQ(size.second % 77, 0);
    EXPECT_GE(size.second / 77 * 8, maxId + 1);
}

TEST(GeneratedFiles, StoneDropIsAShortFallingBurstWithItsTexture) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((kAssets + "/stone_drop.plist").c_str()));
    std::map<std::string, std::string> values;
    // A plist dict alternates key and value elements, so the value is the key's next sibling, and
    // asking for the next "key" steps over it.
    for (pugi::xml_node k = doc.child("plist").child("dict").child("key"); k; k = k.next_sibling("key"))
        values[k.text().get()] = k.next_sibling().text().get();
    for (const char* key : {"maxParticles", "duration", "angle", "angleVariance", "speed", "speedVariance",
                            "gravityx", "gravityy", "particleLifespan", "particleLifespanVariance",
                            "startParticleSize", "finishParticleSize", "startColorRed", "startColorGreen",
                            "startColorBlue", "startColorAlpha", "finishColorRed", "finishColorAlpha",
                            "emitterType", "sourcePositionVariancex", "sourcePositionVariancey",
                            "blendFuncSource", "blendFuncDestination", "textureFileName"})
        EXPECT_TRUE(values.count(key)) << key;
    // Accepts 0.2 to 0.4 seconds. An absent key would read as an empty string here, and std::stod
    // throws on that, which also fails the test.
    EXPECT_NEAR(std::stod(values["duration"]), 0.3, 0.1);
    EXPECT_LT(std::stod(values["gravityy"]), 0);
    EXPECT_EQ(std::stod(values["emitterType"]), 0);
    EXPECT_GT(pngSize(slurp(fs::path(kAssets) / values["textureFileName"])).first, 0);
}

TEST(GeneratedFiles, JewelRandomFramesLoadIntoTheFrameCache) {
    // The search path lets the cache find the plist by its bare name.
    engine::FileUtils::getInstance()->addSearchPath(kAssets);
    auto* cache = engine::SpriteFrameCache::getInstance();
    EXPECT_TRUE(cache->addSpriteFramesWithFile("jewel_random.plist"));
    EXPECT_NE(cache->spriteFrameByName("jewel_random_0.png"), nullptr);
    // These singletons outlive a test, so the search path and the cached frames would otherwise
    // carry over into the next test in this process. The pool is drained last, once the caches are
    // gone.
    engine::SpriteFrameCache::destroyInstance();
    engine::TextureCache::destroyInstance();
    engine::FileUtils::destroyInstance();
    engine::AutoreleasePool::instance().drain();
}

TEST(GeneratedFiles, AFreshRunWritesTheSameBytesAsTheBuild) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    fs::path out = fs::temp_directory_path() / ("assetgen-again-" + std::to_string(::getpid()));
    assetgen::Result r = assetgen::generate(out.string(), PQ_DATA_DIR);
    EXPECT_EQ(r.failures, 0);
    for (const std::string& name : r.written) {
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole binary files, as
        // EXPECT_EQ would.
        EXPECT_TRUE(slurp(out / name) == slurp(fs::path(kAssets) / name))
            << name << " differs from the build's copy: the output is not deterministic (or the assets are stale)";
    }
    // Always reached after a failed comparison, because the checks above are EXPECTs and do not
    // leave the test early.
    fs::remove_all(out);
}

}  // namespace
