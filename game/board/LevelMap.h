// One level file (map/map-N.tmx) as the game reads it: the 10 x 11 tile layers by name
// and the map's own string properties. Loading also checks the file-format contract
// every level shares (size, tile size, the one embedded "map" tileset, CSV layers), so
// that the board checks can assume well-formed grids.
#pragma once

#include <array>
#include <map>
#include <string>

namespace levels {

class Problems;

class LevelMap {
public:
    static constexpr int kCols = 10;
    static constexpr int kRows = 11;
    using Grid = std::array<unsigned, kCols * kRows>;  // GIDs, [row * kCols + col]

    // Parses `path`; reports problems under `displayName`. False when the file cannot
    // be used at all (unreadable, malformed XML, wrong size); format slips that leave the
    // grids usable are reported and still return true.
    bool load(const std::string& path, const std::string& displayName, int tileCount,
              Problems& problems);
    // The same from the file's text.
    bool parse(const std::string& text, const std::string& displayName, int tileCount,
               Problems& problems);

    const std::string& displayName() const { return displayName_; }
    bool hasLayer(const std::string& name) const { return layers_.count(name) != 0; }
    // GID at a cell of a layer; 0 for a missing layer or a cell outside the map.
    unsigned gid(const std::string& layer, int col, int row) const;
    const std::map<std::string, Grid>& layers() const { return layers_; }
    const std::map<std::string, std::string>& properties() const { return properties_; }
    // Null when the property is absent.
    const std::string* property(const std::string& name) const;

private:
    std::string displayName_;
    std::map<std::string, Grid> layers_;
    std::map<std::string, std::string> properties_;
};

}  // namespace levels
