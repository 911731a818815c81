/*
 * Turns a parsed TMX file into a node with one child per layer. init() parses into a local
 * TMXMapInfo, takes over its properties and tilesets, then creates the layers from what remains.
 * The tilesets arrive sorted by firstGid, and the gid lookup depends on that order. Layers are
 * found by searching the current children, not a separate list.
 */
#include "engine/tilemap/TMXTiledMap.h"

#include "engine/base/Log.h"
#include "engine/tilemap/TMXLayer.h"
#include "engine/tilemap/TMXMapInfo.h"

namespace engine {

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile) { return createAutoreleased<TMXTiledMap>(tmxFile); }

bool TMXTiledMap::init(const std::string& tmxFile) {
    if (!Node::init()) return false;
    TMXMapInfo info;
    std::string error;
    if (!info.parse(tmxFile, error)) {
        log("TMXTiledMap: %s: %s", tmxFile.c_str(), error.c_str());
        return false;
    }
    mapSize_ = Size(static_cast<float>(info.width), static_cast<float>(info.height));
    tileSize_ = info.tileSize;
    properties_ = std::move(info.properties);
    // Moved before the loop because the layers are created from tilesets_, the member, and no
    // longer from info.
    tilesets_ = std::move(info.tilesets);
    setContentSize(Size(mapSize_.width * tileSize_.width, mapSize_.height * tileSize_.height));
    int z = 0;
    for (const TMXMapInfo::Layer& l : info.layers) {
        TMXLayer* layer = TMXLayer::create(l, tilesets_, tileSize_);
        if (!layer) {
            log("TMXTiledMap: %s: layer \"%s\" could not be created", tmxFile.c_str(), l.name.c_str());
            return false;
        }
        addChild(layer, z++);
    }
    return true;
}

TMXLayer* TMXTiledMap::getLayer(const std::string& name) const {
    for (Node* child : getChildren()) {
        auto* layer = dynamic_cast<TMXLayer*>(child);
        if (layer && layer->getLayerName() == name) return layer;
    }
    return nullptr;
}

std::string TMXTiledMap::getProperty(const std::string& name) const {
    auto it = properties_.find(name);
    return it == properties_.end() ? std::string() : it->second;
}

// The tileset with the highest firstGid not above the gid decides alone. With tilesets starting at
// 1 and 101, gid 105 is local id 4 of the second. A gid past that tileset's tileCount gives an
// empty result without trying lower tilesets, and gid 0 matches none.
TMXProperties TMXTiledMap::getPropertiesForGID(int gid) const {
    for (auto it = tilesets_.rbegin(); it != tilesets_.rend(); ++it) {
        if ((*it)->firstGid > gid) continue;
        if (!(*it)->containsGID(gid)) return {};
        auto found = (*it)->tileProperties.find(gid - (*it)->firstGid);
        return found == (*it)->tileProperties.end() ? TMXProperties{} : found->second;
    }
    return {};
}

}  // namespace engine
