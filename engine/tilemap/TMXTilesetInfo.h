// One tileset of a tile map: where its tiles sit in the picture, and the picture itself.
//
// Shared (not copied) between the map and its layers, so a layer taken out of its map
// keeps its tileset and the texture alive. The texture is null when the picture could not
// be found; layers then keep their gids but draw nothing for this tileset.
#pragma once

#include <cstdint>

#include <map>
#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/Texture2D.h"

namespace engine {

using TMXProperties = std::map<std::string, std::string>;

struct TMXTilesetInfo {
    std::string name;
    int firstGid = 1;
    Size tileSize;
    int spacing = 0;
    int margin = 0;
    int columns = 0;
    // 0 when the file does not say; every gid from firstGid up then belongs to this tileset.
    int tileCount = 0;
    // The picture key as loaded through the texture cache.
    std::string imageSource;
    RefPtr<Texture2D> texture;
    std::unordered_map<int, TMXProperties> tileProperties;  // by local tile id

    // In 64 bits: a file's firstgid and tilecount may each be near 2^31.
    bool containsGID(int gid) const {
        return gid >= firstGid && (tileCount <= 0 || static_cast<int64_t>(gid) < static_cast<int64_t>(firstGid) + tileCount);
    }
    // Pixel rectangle (top-left origin) of a gid of this tileset.
    Rect rectForGID(int gid) const {
        int id = gid - firstGid;
        int cols = columns > 0 ? columns : 1;
        return Rect(static_cast<float>(margin) + static_cast<float>(id % cols) * (tileSize.width + static_cast<float>(spacing)),
                    static_cast<float>(margin) + static_cast<float>(id / cols) * (tileSize.height + static_cast<float>(spacing)),
                    tileSize.width, tileSize.height);
    }
};

}  // namespace engine
