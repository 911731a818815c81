// The parsed content of a TMX file, before any node exists: map size and properties,
// tilesets (with their pictures loaded) and each layer's gids.
//
// Only orthogonal maps are read. Anything malformed fails the whole parse with one reason,
// so a broken level never turns into a half-built board. pugixml stays inside the .cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/tilemap/TMXTilesetInfo.h"

namespace engine {

class TMXMapInfo {
public:
    struct Layer {
        std::string name;
        int width = 0, height = 0;
        Vec2 offset;  // in points, y up
        bool visible = true;
        uint8_t opacity = 255;
        TMXProperties properties;
        std::vector<uint32_t> gids;  // row 0 first, flip flags already stripped
    };

    // Reads `tmxFile` through FileUtils; on failure returns false and sets `error`.
    bool parse(const std::string& tmxFile, std::string& error);

    int width = 0, height = 0;  // in tiles
    Size tileSize;
    TMXProperties properties;
    // Sorted by firstGid.
    std::vector<std::shared_ptr<TMXTilesetInfo>> tilesets;
    std::vector<Layer> layers;
};

}  // namespace engine
