// Reads tiled_properties.xml with pugixml. The game makes one record per <tile> and
// uses the "id" attribute as the local id, so ids must run 0..n-1 in order here: a gap
// or a repeat would make the picture in map.png and the record disagree.
#include "game/board/LevelTileSet.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cstdlib>

#include "game/board/LevelProblems.h"
#include "game/board/LevelXml.h"

namespace levels {

namespace {

// A whole number in the range a tile property can sensibly hold (levels and styles are
// small); anything else would be cut to 32 bits by the game's reading.
bool parseInt(const char* text, int& out) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || v < -1000000 || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

bool TileSet::load(const std::string& path, const std::string& displayName, Problems& problems) {
    std::string text;
    if (!readTextFile(path, displayName, text, problems)) return false;
    return parse(text, displayName, problems);
}

bool TileSet::parse(const std::string& text, const std::string& displayName, Problems& problems) {
    tiles_.clear();
    pugi::xml_document doc;
    if (!loadXmlText(doc, text, displayName, problems)) return false;
    pugi::xml_node root = doc.child("tileset");
    if (!root) {
        problems.add(displayName, "", "root element is not <tileset>");
        return false;
    }
    tiles_.clear();
    bool ok = true;
    for (pugi::xml_node tile : root.children("tile")) {
        int id = -1;
        std::string where = "tile " + std::to_string(tiles_.size());
        if (!parseInt(tile.attribute("id").value(), id) || id != static_cast<int>(tiles_.size())) {
            problems.add(displayName, where, "id must be " + std::to_string(tiles_.size()) +
                                                 " (tiles are numbered in file order)");
            ok = false;
        }
        TileInfo info;
        for (pugi::xml_node prop : tile.child("properties").children("property")) {
            std::string name = prop.attribute("name").value();
            const char* value = prop.attribute("value").value();
            if (name == "name") {
                info.name = value;
            } else if ((name == "effect" && !parseInt(value, info.effect)) ||
                       (name == "level" && !parseInt(value, info.level))) {
                problems.add(displayName, where, "property \"" + name + "\" is not a whole number");
                ok = false;
            }
        }
        if (info.name.empty()) {
            problems.add(displayName, where, "has no \"name\" property");
            ok = false;
        }
        tiles_.push_back(info);
    }
    if (tiles_.empty()) {
        problems.add(displayName, "", "holds no <tile>");
        ok = false;
    }
    return ok;
}

const TileInfo* TileSet::byGid(unsigned gid) const {
    if (gid == 0 || gid > tiles_.size()) return nullptr;
    return &tiles_[gid - 1];
}

unsigned TileSet::gidOf(const std::string& name) const {
    for (size_t i = 0; i < tiles_.size(); ++i)
        if (tiles_[i].name == name) return static_cast<unsigned>(i + 1);
    return 0;
}

unsigned TileSet::gidOf(const std::string& name, int level) const {
    for (size_t i = 0; i < tiles_.size(); ++i)
        if (tiles_[i].name == name && tiles_[i].level == level) return static_cast<unsigned>(i + 1);
    return 0;
}

}  // namespace levels
