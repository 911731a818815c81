// A tile map loaded from a TMX file: a node whose children are its tile layers, in file
// order (z-order = layer index), plus the map's and the tiles' properties.
//
// create() answers null (and logs one line naming the file and the fault) for a missing or
// malformed file, so a bad level never half-builds. The map's content size is its size in
// tiles times the tile size; layers can be taken out (removeChild(layer, false)) and added
// to another parent, after which getLayer() no longer finds them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/tilemap/TMXTilesetInfo.h"

namespace engine {

class TMXLayer;

class TMXTiledMap : public Node {
public:
    static TMXTiledMap* create(const std::string& tmxFile);
    bool init(const std::string& tmxFile);

    // The first child layer with that name, or null.
    TMXLayer* getLayer(const std::string& name) const;
    // In tiles.
    const Size& getMapSize() const { return mapSize_; }
    const Size& getTileSize() const { return tileSize_; }

    const TMXProperties& getProperties() const { return properties_; }
    // "" when the map has no such property.
    std::string getProperty(const std::string& name) const;
    // Properties of the tile with that gid; empty when it has none.
    TMXProperties getPropertiesForGID(int gid) const;
    const std::vector<std::shared_ptr<TMXTilesetInfo>>& getTilesets() const { return tilesets_; }

    TMXTiledMap() = default;

private:
    Size mapSize_;
    Size tileSize_;
    TMXProperties properties_;
    std::vector<std::shared_ptr<TMXTilesetInfo>> tilesets_;
};

}  // namespace engine
