// Tile maps: every encoding gives the same gids, properties are read, edits round-trip,
// a layer keeps drawing after it leaves its map, and malformed files fail cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/backend/NullRenderer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/tilemap/TMXLayer.h"
#include "engine/tilemap/TMXTiledMap.h"

using namespace engine;

namespace {

const std::string kDir = std::string(PQ_FIXTURES) + "/tilemap/";

// Gids are listed row by row from the top, four per row, so index 5 is column 1 of row 1. In the
// jewel layer the first row reads 1, 2, 0, 5, and 0 marks an empty cell.
const std::vector<uint32_t> kJewelGids = {1, 2, 0, 5, 3, 0, 4, 6, 0, 1, 2, 0};
// Only two cells are filled: gid 4 at (1, 1) and gid 3 at (3, 2).
const std::vector<uint32_t> kIceGids = {0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 3};

// Records what was drawn so tests can look at positions, texture coordinates and colours.
class CaptureRenderer : public Renderer {
public:
    struct Call {
        // Kept as a bare pointer without taking a reference, so it is good for comparing with a
        // known texture, not for keeping one alive.
        const Texture2D* texture;
        std::vector<Vertex> vertices;
    };
    std::vector<Call> calls;
    // Dropping the earlier calls here makes every recorded frame stand alone, so a test that draws
    // twice sees only the last frame.
    void beginFrame(Color4B) override { calls.clear(); }
    void drawTriangles(const Texture2D* t, const Vertex* v, size_t n, BlendMode) override {
        // The vertices are copied out because the caller's array need not outlive this call, while
        // the tests read them after the frame has ended.
        calls.push_back({t, std::vector<Vertex>(v, v + n)});
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    void endFrame() override {}
    // Sums over all calls, so the result does not depend on how the layer splits its tiles into
    // batches.
    size_t vertexCount() const {
        size_t n = 0;
        for (auto& c : calls) n += c.vertices.size();
        return n;
    }
};

// Reads the layer back through its public lookup, rows outside and columns inside, to give the
// same order as the expected gid lists above.
std::vector<uint32_t> gidsOf(const TMXLayer* layer) {
    std::vector<uint32_t> out;
    Size s = layer->getLayerSize();
    for (int r = 0; r < static_cast<int>(s.height); ++r)
        for (int c = 0; c < static_cast<int>(s.width); ++c)
            out.push_back(static_cast<uint32_t>(layer->tileGIDAt(Vec2(static_cast<float>(c), static_cast<float>(r)))));
    return out;
}

class TMXTiledMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink holds a pointer to this fixture, so TearDown has to replace it before the
        // fixture is destroyed.
        setLogSink([this](const std::string& line) { logs.push_back(line); });
        // The fixtures' "tiles.png" is a 64 x 64 picture; seeding the cache under the name the
        // loader derives (next to the TMX file) keeps the fixtures free of binary pictures.
        std::vector<uint8_t> pixels(64 * 64 * 4, 255);
        // All bytes are 255, which makes an opaque white picture. With 32-pixel tiles, 64 x 64
        // holds a 2 x 2 grid, which serves gids 1 to 4 of tileset "a".
        tiles = Texture2D::createWithPixels(pixels.data(), 64, 64);
        TextureCache::getInstance()->addTexture(tiles, kDir + "tiles.png");
    }
    void TearDown() override {
        // The pool is emptied while the texture cache still exists, so maps and layers go first.
        // The second drain takes whatever destroying the cache leaves in the pool. The sink is
        // reset last, so lines logged on the way still land in a live vector.
        AutoreleasePool::instance().drain();
        TextureCache::destroyInstance();
        AutoreleasePool::instance().drain();
        setLogSink({});
    }
    // Plays the parent's part with an identity transform, full opacity and white, so positions and
    // colours in the output come from the node itself. Going through beginFrame each time resets
    // what the renderer counts or records.
    void draw(Node* root, Renderer& r) {
        r.beginFrame({});
        root->visit(r, AffineTransform::identity(), 255, colors::WHITE);
        r.endFrame();
    }

    std::vector<std::string> logs;
    Texture2D* tiles = nullptr;
};

TEST_F(TMXTiledMapTest, EveryEncodingGivesTheSameMap) {
    // The six fixtures describe one map in different ways, so a single set of expectations serves
    // them all. SCOPED_TRACE names the file in any failure.
    for (const char* name : {"csv.tmx", "zlib.tmx", "gzip.tmx", "base64.tmx", "xml.tmx", "external.tmx"}) {
        SCOPED_TRACE(name);
        TMXTiledMap* map = TMXTiledMap::create(kDir + name);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->getMapSize(), Size(4, 3));
        EXPECT_EQ(map->getTileSize(), Size(32, 32));
        // Derived from the two sizes above: 4 columns x 32 = 128 wide and 3 rows x 32 = 96 high.
        EXPECT_EQ(map->getContentSize(), Size(128, 96));
        TMXLayer* jewel = map->getLayer("jewel");
        TMXLayer* ice = map->getLayer("ice");
        ASSERT_TRUE(jewel && ice);
        EXPECT_EQ(gidsOf(jewel), kJewelGids);
        EXPECT_EQ(gidsOf(ice), kIceGids);
        EXPECT_EQ(jewel->getLayerSize(), Size(4, 3));
        EXPECT_TRUE(jewel->isVisible());
        EXPECT_FALSE(ice->isVisible());
        EXPECT_EQ(ice->getOpacity(), 128);
        EXPECT_EQ(map->getLayer("boss"), nullptr);
    }
}

TEST_F(TMXTiledMapTest, MapTileAndLayerProperties) {
    TMXTiledMap* map = TMXTiledMap::create(kDir + "csv.tmx");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getProperty("game_type"), "clear_jewel");
    EXPECT_EQ(map->getProperty("score"), "{\"score\":[100,200,300]}");
    // A property that is absent reads as an empty string. The count of 2 on the next line shows
    // that "move" is not stored and that asking for it adds no entry.
    EXPECT_EQ(map->getProperty("move"), "");
    EXPECT_EQ(map->getProperties().size(), 2u);

    // The index inside a tileset is the gid minus that tileset's first gid: "a" starts at 1, so
    // gid 2 is local id 1, and "b" starts at 5, so gid 5 is local id 0.
    TMXProperties jewelTile = map->getPropertiesForGID(2);  // tileset "a", local id 1
    EXPECT_EQ(jewelTile["name"], "jewel");
    EXPECT_EQ(jewelTile["effect"], "3");
    EXPECT_EQ(map->getPropertiesForGID(5)["name"], "rock");  // tileset "b", local id 0
    // An empty set is the answer for a tile without properties, for the empty cell 0 and for a gid
    // that no cell uses, so callers need no check beforehand.
    EXPECT_TRUE(map->getPropertiesForGID(1).empty());
    EXPECT_TRUE(map->getPropertiesForGID(0).empty());
    EXPECT_TRUE(map->getPropertiesForGID(99).empty());

    EXPECT_EQ(map->getLayer("jewel")->getProperty("kind"), "pieces");
    EXPECT_EQ(map->getLayer("ice")->getProperty("kind"), "");
}

TEST_F(TMXTiledMapTest, EditsRoundTripAndOutOfRangeIsIgnored) {
    TMXTiledMap* map = TMXTiledMap::create(kDir + "csv.tmx");
    ASSERT_NE(map, nullptr);
    TMXLayer* layer = map->getLayer("jewel");
    layer->setTileGID(7, Vec2(2, 0));
    EXPECT_EQ(layer->tileGIDAt(Vec2(2, 0)), 7);
    layer->removeTileAt(Vec2(0, 0));
    EXPECT_EQ(layer->tileGIDAt(Vec2(0, 0)), 0);
    // Writing gid 0 clears a cell just as removeTileAt does.
    layer->setTileGID(0, Vec2(1, 0));
    EXPECT_EQ(layer->tileGIDAt(Vec2(1, 0)), 0);

    // Taken after the edits above, so the first row is now 0, 0, 7, 5. The calls below are
    // compared with this state, not with the file.
    std::vector<uint32_t> before = gidsOf(layer);
    // Valid columns are 0 to 3 and valid rows 0 to 2. The fractional point is there because -0.5
    // cut to an int becomes 0, a valid column, and NaN or infinity has no defined int value, so
    // the range has to be checked on the floats.
    const Vec2 outside[] = {{-1, 0}, {4, 0}, {0, -1}, {0, 3}, {-0.5f, 0}, {NAN, 1}, {1, INFINITY}};
    for (Vec2 p : outside) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(layer->tileGIDAt(p), 0);
        layer->setTileGID(3, p);
        layer->removeTileAt(p);
    }
    // Cell (3, 2) holds 0 at this point and must still read 0: a negative gid is not stored.
    layer->setTileGID(-4, Vec2(3, 2));
    EXPECT_EQ(gidsOf(layer), before);
}

// A reader keeps the gids in its own array and learns when the layer feeding it goes.
TEST_F(TMXTiledMapTest, MirrorFollowsEditsAndItsHolderLearnsWhenTheLayerGoes) {
    TMXTiledMap* map = TMXTiledMap::create(kDir + "csv.tmx");
    ASSERT_NE(map, nullptr);
    // This extra reference keeps the map alive until the release below, so the test picks the
    // moment at which the layer dies.
    map->retain();
    TMXLayer* layer = map->getLayer("jewel");
    // Indexed as cells[column][row], the opposite of the row-by-row gid lists.
    int cells[5][4];  // wider and taller than the 4 x 3 layer: the rest reads 0
    // Filling with -1 tells a 0 written by the mirror from a cell it never touched.
    std::fill(&cells[0][0], &cells[0][0] + 20, -1);
    TMXLayer* holder = layer;
    // The layer copies its gids at once and keeps the address of the holder variable as well as
    // the array. Both must stay valid until the mirror is pointed elsewhere or the layer is gone.
    layer->mirrorInto(&cells[0][0], 5, 4, &holder);
    EXPECT_EQ(cells[0][0], 1);
    EXPECT_EQ(cells[3][0], 5);
    // Column 4 and, on the next line, row 3 lie outside the layer, and they are set to 0 rather
    // than left at -1.
    EXPECT_EQ(cells[4][0], 0);
    EXPECT_EQ(cells[0][3], 0);
    layer->setTileGID(7, Vec2(2, 1));
    // The edit shows up without another mirrorInto call; this cell held 4 before.
    EXPECT_EQ(cells[2][1], 7);

    // Pointed elsewhere, the layer no longer writes to the array nor touches the holder.
    TMXLayer* other = layer;
    int second[4][3] = {};
    layer->mirrorInto(&second[0][0], 4, 3, &other);
    layer->setTileGID(2, Vec2(0, 0));
    // The edit changed (0, 0) from 1 to 2, yet the first array keeps its old 1, which shows that
    // only the latest mirror is fed.
    EXPECT_EQ(cells[0][0], 1);
    EXPECT_EQ(second[0][0], 2);

    map->release();
    // After the release the pool has the last reference, so this drain destroys the map with its
    // layer, and the layer sets its current holder to null.
    AutoreleasePool::instance().drain();
    EXPECT_EQ(other, nullptr);
    // Both pointers only carry an old address by now, so they may be compared but not followed.
    EXPECT_EQ(holder, layer);  // the earlier reader had been let go; its record is its own
}

TEST_F(TMXTiledMapTest, RowZeroIsAtTheTop) {
    TMXTiledMap* map = TMXTiledMap::create(kDir + "csv.tmx");
    ASSERT_NE(map, nullptr);
    TMXLayer* layer = map->getLayer("jewel");
    // The y axis points up while rows count down, so y = (3 - 1 - row) x 32. Row 0 gives 64 and
    // row 2 gives 0; x is simply column x 32, as in 3 x 32 = 96.
    EXPECT_EQ(layer->positionAt(Vec2(0, 0)), Vec2(0, 64));
    EXPECT_EQ(layer->positionAt(Vec2(3, 2)), Vec2(96, 0));

    // Keep only cell (1, 0) = gid 2, the top-right tile of the 2 x 2 picture.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            if (!(c == 1 && r == 0)) layer->removeTileAt(Vec2(static_cast<float>(c), static_cast<float>(r)));
    CaptureRenderer renderer;
    draw(layer, renderer);
    ASSERT_EQ(renderer.calls.size(), 1u);
    EXPECT_EQ(renderer.calls[0].texture, tiles);
    const auto& v = renderer.calls[0].vertices;
    // One tile is two triangles of three vertices each, and emptied cells add none.
    ASSERT_EQ(v.size(), 6u);
    // Starting far outside any real position lets the first vertex replace all four limits.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const Vertex& q : v) {
        minX = std::fmin(minX, q.x); maxX = std::fmax(maxX, q.x);
        minY = std::fmin(minY, q.y); maxY = std::fmax(maxY, q.y);
        // The top edge of the cell shows the top of the tile (v = 0).
        EXPECT_FLOAT_EQ(q.v, q.y == 96 ? 0.0f : 0.5f);
        // Gid 2 sits in the right column of the picture, so u runs from 32 / 64 = 0.5 at the left
        // edge, x = 32, to 1 at the right edge, x = 64.
        EXPECT_FLOAT_EQ(q.u, q.x == 32 ? 0.5f : 1.0f);
    }
    EXPECT_EQ(Rect(minX, minY, maxX - minX, maxY - minY), Rect(32, 64, 32, 32));
}

TEST_F(TMXTiledMapTest, LayerTakenOutOfItsMapStillDraws) {
    Node* board = Node::create();
    // Without this reference the drain further down could free the board together with the map.
    board->retain();
    TMXLayer* layer = nullptr;
    {
        TMXTiledMap* map = TMXTiledMap::create(kDir + "csv.tmx");
        ASSERT_NE(map, nullptr);
        layer = map->getLayer("jewel");
        map->removeChild(layer, false);  // the map's reference goes; the pool still holds nothing else
        EXPECT_EQ(map->getLayer("jewel"), nullptr);
        board->addChild(layer);
    }
    // Free the map and drop the cache's hold on the picture: only the layer keeps it now.
    AutoreleasePool::instance().drain();
    TextureCache::getInstance()->removeAllTextures();

    NullRenderer renderer;
    draw(board, renderer);
    // Six tiles of tileset "a" are drawn; gids 5 and 6 belong to the tileset without a picture.
    EXPECT_EQ(renderer.trianglesDrawn(), 12u);
    // This cell held gid 5, which was not drawn. Gid 1 has a picture, so the count rises from six
    // tiles to seven, or 14 triangles.
    layer->setTileGID(1, Vec2(3, 0));
    draw(board, renderer);
    EXPECT_EQ(renderer.trianglesDrawn(), 14u);
    layer->setVisible(false);
    draw(board, renderer);
    EXPECT_EQ(renderer.trianglesDrawn(), 0u);
    board->release();
}

TEST_F(TMXTiledMapTest, OpacityAndColourReachTheTiles) {
    TMXTiledMap* map = TMXTiledMap::create(kDir + "csv.tmx");
    ASSERT_NE(map, nullptr);
    TMXLayer* layer = map->getLayer("jewel");
    layer->setOpacity(100);
    layer->setColor({10, 20, 30});
    CaptureRenderer renderer;
    draw(layer, renderer);
    // Six drawable tiles x 2 triangles x 3 vertices = 36; cells with gid 5 or 6 add nothing.
    ASSERT_EQ(renderer.vertexCount(), 36u);
    for (const Vertex& v : renderer.calls[0].vertices) EXPECT_EQ(v.color, (Color4B{10, 20, 30, 100}));
}

TEST_F(TMXTiledMapTest, MissingPictureIsReportedButGidsStay) {
    TMXTiledMap* map = TMXTiledMap::create(kDir + "csv.tmx");
    ASSERT_NE(map, nullptr);
    // The one line comes from the tileset whose picture is absent. The map is still created, and
    // its cells keep gids that cannot be drawn.
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("missing.png"), std::string::npos);
    EXPECT_EQ(map->getLayer("jewel")->tileGIDAt(Vec2(3, 0)), 5);
}

// Builds a small map around the part under test: the caller supplies the size attributes and the
// layer's data. The layer is fixed at 2 x 2, so well-formed data holds exactly four gids.
std::string mapWith(const std::string& mapAttrs, const std::string& data) {
    return "<?xml version=\"1.0\"?><map orientation=\"orthogonal\" " + mapAttrs +
           "><tileset firstgid=\"1\" name=\"a\" tilewidth=\"32\" tileheight=\"32\" columns=\"2\"/>"
           "<layer name=\"jewel\" width=\"2\" height=\"2\">" + data + "</layer></map>";
}

TEST_F(TMXTiledMapTest, MalformedFilesGiveNullAndOneLogLine) {
    const std::string ok = "width=\"2\" height=\"2\" tilewidth=\"32\" tileheight=\"32\"";
    // Each entry pairs a file name with its text. Three or five CSV values miss the four that a 2
    // x 2 layer needs, and 100000 x 100000 is ten billion cells, more than a 32-bit count can
    // hold.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"missing.tmx", ""},  // never written
        {"badxml.tmx", "<map width=\"2\"><layer></map>"},
        {"nomap.tmx", "<?xml version=\"1.0\"?><tileset/>"},
        {"iso.tmx", "<map orientation=\"isometric\" " + ok + "/>"},
        {"zerosize.tmx", mapWith("width=\"0\" height=\"2\" tilewidth=\"32\" tileheight=\"32\"", "")},
        {"hugesize.tmx", mapWith("width=\"100000\" height=\"100000\" tilewidth=\"32\" tileheight=\"32\"", "")},
        {"notilesize.tmx", mapWith("width=\"2\" height=\"2\"", "<data encoding=\"csv\">1,1,1,1</data>")},
        {"nodata.tmx", mapWith(ok, "")},
        {"shortcsv.tmx", mapWith(ok, "<data encoding=\"csv\">1,2,3</data>")},
        {"longcsv.tmx", mapWith(ok, "<data encoding=\"csv\">1,2,3,4,5</data>")},
        {"badcsv.tmx", mapWith(ok, "<data encoding=\"csv\">1,x,3,4</data>")},
        {"badbase64.tmx", mapWith(ok, "<data encoding=\"base64\">AQAA*AIAAAADAAAABAAAAA==</data>")},
        {"shortbase64.tmx", mapWith(ok, "<data encoding=\"base64\">AQAAAAIAAAADAAAA</data>")},
        {"badzlib.tmx", mapWith(ok, "<data encoding=\"base64\" compression=\"zlib\">AQAAAAIAAAADAAAABAAAAA==</data>")},
        {"zstd.tmx", mapWith(ok, "<data encoding=\"base64\" compression=\"zstd\">AQAAAA==</data>")},
        {"badencoding.tmx", mapWith(ok, "<data encoding=\"hex\">01</data>")},
        {"nofirstgid.tmx", "<map " + ok + "><tileset name=\"a\" tilewidth=\"32\" tileheight=\"32\"/></map>"},
        {"notsx.tmx", "<map " + ok + "><tileset firstgid=\"1\" source=\"nowhere.tsx\"/></map>"},
    };
    std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "pq_tmx_bad";
    std::filesystem::create_directories(dir);
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        std::string path = (dir / name).string();
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // create reads it. An empty text writes nothing, which leaves the path without a file.
        if (!text.empty()) std::ofstream(path) << text;
        // Cleared for each case, so the count below belongs to this file alone.
        logs.clear();
        EXPECT_EQ(TMXTiledMap::create(path), nullptr);
        // An assertion rather than an expectation, because the next line reads logs[0].
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find(name), std::string::npos) << logs[0];
    }
}

}  // namespace
