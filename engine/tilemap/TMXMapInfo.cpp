// TMX reading with pugixml. Pictures are looked up next to the TMX file first (the way the
// editor stores them, e.g. "../map.png"), then by their bare name through the search paths,
// and a picture already in the texture cache under one of those names is reused, so the
// level's tiles share the one "map.png" texture the rest of the game loads.
#include "engine/tilemap/TMXMapInfo.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/tilemap/TMXDataDecoder.h"

namespace engine {

namespace {

// Far above any level (10 x 11) and small enough that a forged size cannot exhaust memory.
constexpr long kMaxTiles = 1L << 20;
// The top three bits of a gid: 0x80000005 masked with the complement gives plain gid 5.
constexpr uint32_t kFlipFlags = 0xE0000000u;

// Works on the text of the path only, without touching the disk: "levels/a.tmx" with "../map.png"
// gives "map.png". An absolute `relative` replaces the folder altogether. Forward slashes come out
// on every platform, so cache keys match.
std::string besideFile(const std::string& file, const std::string& relative) {
    namespace fs = std::filesystem;
    return (fs::path(file).parent_path() / relative).lexically_normal().generic_string();
}

// A missing <properties> element is a null node in pugixml and yields an empty map. When a name
// occurs twice, the later value wins.
TMXProperties readProperties(const pugi::xml_node& owner) {
    TMXProperties props;
    for (pugi::xml_node p : owner.child("properties").children("property")) {
        // Multi-line values are stored as the element's text instead of the attribute.
        pugi::xml_attribute v = p.attribute("value");
        // Tests that the attribute exists, not that it has text, so value="" stays an empty
        // string.
        props[p.attribute("name").value()] = v ? v.value() : p.child_value();
    }
    return props;
}

// Candidates are tried in order, and the first that is cached or exists decides the result; later
// ones are not tried after it. `key` is written only on such a hit.
RefPtr<Texture2D> loadPicture(const std::vector<std::string>& candidates, std::string& key) {
    TextureCache* cache = TextureCache::getInstance();
    FileUtils* files = FileUtils::getInstance();
    for (const std::string& name : candidates) {
        if (name.empty()) continue;
        // The cache is asked first, so a texture registered under this name is found even if no
        // such file exists.
        if (cache->textureForKey(name) || files->isFileExist(name)) {
            key = name;
            return RefPtr<Texture2D>(cache->addImage(name));
        }
    }
    return {};
}

// The limit is inclusive: 1024 x 1024 passes, 1025 x 1024 does not. Callers rely on both sides
// being positive when they convert them to size_t.
bool sizeOk(long w, long h) { return w > 0 && h > 0 && w * h <= kMaxTiles; }

// Fills the TMXMapInfo as it reads, so after a failure the object may hold part of the map and
// must not be used. Inner steps put their reason in error_; outer steps may prefix it with the
// layer or tileset concerned.
class Parser {
public:
    Parser(TMXMapInfo& info, const std::string& tmxFile, std::string& error)
        : info_(info), tmxFile_(tmxFile), error_(error) {}

    bool run() {
        FileUtils* files = FileUtils::getInstance();
        if (!files->isFileExist(tmxFile_)) return fail("file not found");
        // Set before readMap(), because embedded tilesets use the resolved path for their second
        // picture candidate.
        tmxFullPath_ = files->fullPathForFilename(tmxFile_);
        pugi::xml_document doc;
        if (!load(doc, files->getStringFromFile(tmxFile_))) return false;
        pugi::xml_node map = doc.child("map");
        if (!map) return fail("no <map> element");
        return readMap(map);
    }

private:
    bool fail(const std::string& why) {
        error_ = why;
        return false;
    }

    bool load(pugi::xml_document& doc, const std::string& text) {
        // load_buffer() parses its own copy of the text, so callers may pass a temporary string.
        pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size());
        if (!r) return fail(std::string("bad XML (") + r.description() + " at offset " + std::to_string(r.offset) + ")");
        return true;
    }

    bool readMap(const pugi::xml_node& map) {
        std::string orientation = map.attribute("orientation").as_string("orthogonal");
        if (orientation != "orthogonal") return fail("orientation \"" + orientation + "\" not supported");
        // A missing attribute reads as 0, which the size checks below reject. The map size must be
        // known before the layers are read, since it is their default size.
        info_.width = map.attribute("width").as_int();
        info_.height = map.attribute("height").as_int();
        info_.tileSize = Size(map.attribute("tilewidth").as_float(), map.attribute("tileheight").as_float());
        if (!sizeOk(info_.width, info_.height)) return fail("bad map size");
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // sizes.
        if (!(info_.tileSize.width > 0 && info_.tileSize.height > 0)) return fail("bad tile size");
        info_.properties = readProperties(map);
        for (pugi::xml_node ts : map.children("tileset")) {
            if (!readTileset(ts)) return false;
        }
        // TMXTiledMap::getPropertiesForGID() searches from the back and needs ascending firstGid.
        // Tilesets with equal firstGid keep their file order.
        std::stable_sort(info_.tilesets.begin(), info_.tilesets.end(),
                         [](const auto& a, const auto& b) { return a->firstGid < b->firstGid; });
        for (pugi::xml_node layer : map.children("layer")) {
            if (!readLayer(layer)) return false;
        }
        return true;
    }

    bool readTileset(const pugi::xml_node& ref) {
        // firstgid is read from the map's own element even for an external tileset, as it depends
        // on the map using it.
        int firstGid = ref.attribute("firstgid").as_int();
        if (firstGid < 1) return fail("tileset without a valid firstgid");
        const char* source = ref.attribute("source").value();
        // pugixml returns "" rather than null for an absent attribute, so reading the first
        // character is valid and tells embedded from external.
        if (*source) return readExternalTileset(firstGid, source);
        return readTilesetBody(ref, firstGid, tmxFile_, tmxFullPath_);
    }

    // The source is resolved against the TMX file, but the picture inside is resolved against the
    // tileset file: "maps/a.tmx" naming "../sets/b.tsx" leads to "sets/b.tsx", whose "p.png" is
    // then sought as "sets/p.png".
    bool readExternalTileset(int firstGid, const std::string& source) {
        std::string asked = besideFile(tmxFile_, source);
        FileUtils* files = FileUtils::getInstance();
        if (!files->isFileExist(asked)) return fail("tileset file \"" + source + "\" not found");
        pugi::xml_document doc;
        // The new message is built as a separate string before fail() assigns it, so it can
        // include the reason load() left in error_.
        if (!load(doc, files->getStringFromFile(asked))) return fail("tileset file \"" + source + "\": " + error_);
        pugi::xml_node ts = doc.child("tileset");
        if (!ts) return fail("tileset file \"" + source + "\" has no <tileset> element");
        return readTilesetBody(ts, firstGid, asked, files->fullPathForFilename(asked));
    }

    bool readTilesetBody(const pugi::xml_node& ts, int firstGid, const std::string& askedBase,
                         const std::string& fullBase) {
        auto set = std::make_shared<TMXTilesetInfo>();
        set->name = ts.attribute("name").value();
        set->firstGid = firstGid;
        set->tileSize = Size(ts.attribute("tilewidth").as_float(), ts.attribute("tileheight").as_float());
        if (!(set->tileSize.width > 0 && set->tileSize.height > 0)) return fail("tileset \"" + set->name + "\" has a bad tile size");
        set->spacing = ts.attribute("spacing").as_int();
        set->margin = ts.attribute("margin").as_int();
        set->columns = ts.attribute("columns").as_int();
        set->tileCount = ts.attribute("tilecount").as_int();
        for (pugi::xml_node tile : ts.children("tile")) {
            // Keyed by the id local to the tileset, not by gid; lookups must subtract firstGid
            // first.
            set->tileProperties[tile.attribute("id").as_int()] = readProperties(tile);
        }
        pugi::xml_node image = ts.child("image");
        // A picture that cannot be found does not fail the parse: the tileset is still added, so
        // its gids keep their meaning.
        if (image) attachPicture(*set, image, askedBase, fullBase);
        info_.tilesets.push_back(std::move(set));
        return true;
    }

    void attachPicture(TMXTilesetInfo& set, const pugi::xml_node& image, const std::string& askedBase,
                       const std::string& fullBase) {
        std::string source = image.attribute("source").value();
        std::string base = std::filesystem::path(source).filename().generic_string();
        // For "levels/a.tmx" and "../map.png" the first and last candidates are both "map.png";
        // the middle one starts from the full path of the file.
        set.texture = loadPicture({besideFile(askedBase, source), besideFile(fullBase, source), base}, set.imageSource);
        if (!set.texture) log("TMXTiledMap: %s: tileset picture \"%s\" not found; its tiles are not drawn",
                              tmxFile_.c_str(), source.c_str());
        // A column count given by the file wins; the rest derives it from the picture width.
        if (set.columns > 0) return;
        float imageWidth = image.attribute("width").as_float();
        if (imageWidth <= 0 && set.texture) imageWidth = static_cast<float>(set.texture->getPixelsWide());
        float step = set.tileSize.width + static_cast<float>(set.spacing);
        // The last column has no gap after it, so one spacing is added before dividing. Width 136,
        // margin 1, spacing 2 and tiles 32 wide give (136 - 2 + 2) / 34 = 4. A partial column is
        // cut off, and a result of 0 is treated as one column by rectForGID().
        set.columns = static_cast<int>((imageWidth - 2.0f * static_cast<float>(set.margin) + static_cast<float>(set.spacing)) / step);
    }

    bool readLayer(const pugi::xml_node& node) {
        TMXMapInfo::Layer layer;
        layer.name = node.attribute("name").value();
        layer.width = node.attribute("width").as_int(info_.width);
        layer.height = node.attribute("height").as_int(info_.height);
        if (!sizeOk(layer.width, layer.height)) return fail("layer \"" + layer.name + "\" has a bad size");
        layer.visible = node.attribute("visible").as_int(1) != 0;
        float opacity = std::clamp(node.attribute("opacity").as_float(1.0f), 0.0f, 1.0f);
        // Rounds to the nearest step: opacity 0.5 is 127.5 and becomes 128.
        layer.opacity = static_cast<uint8_t>(std::lround(opacity * 255.0f));
        // TMX offsets grow downwards while the engine's y grows upwards, so an offsety of 16 is
        // stored as -16.
        layer.offset = Vec2(node.attribute("offsetx").as_float(), -node.attribute("offsety").as_float());
        layer.properties = readProperties(node);
        if (!readLayerData(node, layer)) return fail("layer \"" + layer.name + "\": " + error_);
        info_.layers.push_back(std::move(layer));
        return true;
    }

    // Three encodings fill the same gid list, and the count check and flag stripping after them
    // apply to each. A decoder's failure returns with its own reason already in error_.
    bool readLayerData(const pugi::xml_node& node, TMXMapInfo::Layer& layer) {
        pugi::xml_node data = node.child("data");
        if (!data) return fail("no <data>");
        std::string encoding = data.attribute("encoding").value();
        size_t expected = static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height);
        bool ok;
        if (encoding == "csv") {
            ok = tmx::decodeCsv(data.child_value(), layer.gids, error_);
        } else if (encoding == "base64") {
            ok = readBase64(data, expected, layer.gids);
        } else if (encoding.empty()) {
            // Read as unsigned because a flipped gid has high bits set and does not fit a signed
            // int. A tile without a gid counts as 0.
            for (pugi::xml_node t : data.children("tile")) layer.gids.push_back(t.attribute("gid").as_uint());
            ok = true;
        } else {
            return fail("encoding \"" + encoding + "\" not supported");
        }
        if (!ok) return false;
        // Guarantees one gid per cell, so row * width + column is a valid index for each cell of
        // the layer.
        if (layer.gids.size() != expected) {
            return fail(std::to_string(layer.gids.size()) + " tiles where " + std::to_string(layer.width) + " x " +
                        std::to_string(layer.height) + " were expected");
        }
        // Flipped tiles are drawn unflipped; the flags must not leak into the gids the game reads.
        for (uint32_t& g : layer.gids) g &= ~kFlipFlags;
        return true;
    }

    // Without a compression attribute the decoded bytes are taken as the gids themselves;
    // otherwise they are inflated first.
    bool readBase64(const pugi::xml_node& data, size_t expected, std::vector<uint32_t>& gids) {
        std::vector<uint8_t> bytes;
        if (!tmx::decodeBase64(data.child_value(), bytes, error_)) return false;
        std::string compression = data.attribute("compression").value();
        if (compression == "zlib" || compression == "gzip") {
            std::vector<uint8_t> raw;
            // Each gid takes four bytes, so a 10 x 11 layer should inflate to 440.
            if (!tmx::inflateBytes(bytes, expected * 4, raw, error_)) return false;
            bytes.swap(raw);
        } else if (!compression.empty()) {
            return fail("compression \"" + compression + "\" not supported");
        }
        return tmx::gidsFromBytes(bytes, gids, error_);
    }

    TMXMapInfo& info_;
    // Held by reference, like info_ and error_, so the arguments must outlive the Parser; parse()
    // uses it within a single expression.
    const std::string& tmxFile_;
    std::string tmxFullPath_;
    std::string& error_;
};

}  // namespace

// Tilesets and layers are appended without clearing earlier ones, so call this on a fresh object,
// as TMXTiledMap::init() does.
bool TMXMapInfo::parse(const std::string& tmxFile, std::string& error) {
    return Parser(*this, tmxFile, error).run();
}

}  // namespace engine
