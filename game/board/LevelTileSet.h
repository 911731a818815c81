// The shared tile-properties file (tiled_properties.xml): what each tile id of the
// "map" tileset means. Levels store GIDs (local id + 1); the game looks tiles up by
// name, or by name and level, taking the first match in file order.
#pragma once

#include <string>
#include <vector>

namespace levels {

class Problems;

struct TileInfo {
    std::string name;  // empty when the tile has no "name" property
    int effect = 0;
    int level = 0;
};

class TileSet {
public:
    // Reads the file; reports problems (as `displayName`) and returns false when unusable.
    bool load(const std::string& path, const std::string& displayName, Problems& problems);
    // The same from the file's text.
    bool parse(const std::string& text, const std::string& displayName, Problems& problems);

    // Number of <tile> entries: the tileset's tilecount in every level.
    int count() const { return static_cast<int>(tiles_.size()); }
    // The tile a GID stands for, or null when the GID is 0 or not in the file.
    const TileInfo* byGid(unsigned gid) const;
    // First GID with that name (and level), or 0 — the game's getTileID.
    unsigned gidOf(const std::string& name) const;
    unsigned gidOf(const std::string& name, int level) const;

private:
    std::vector<TileInfo> tiles_;  // indexed by local id
};

}  // namespace levels
