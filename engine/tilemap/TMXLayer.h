// One tile layer of a tile map: a grid of gids drawn as quads from the tilesets' pictures.
//
// Cells are addressed (column, row) with row 0 at the top, as in the editor; gid 0 is an
// empty cell. Coordinates outside the layer read as 0 and are ignored by the setters.
// The layer holds its own tilesets (and so their textures), so it keeps working after it
// has been taken out of its map and added elsewhere. Quads are rebuilt only after a tile
// changes; each frame only maps them to the world.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/tilemap/TMXMapInfo.h"

namespace engine {

class TMXLayer : public Node {
public:
    using Tilesets = std::vector<std::shared_ptr<TMXTilesetInfo>>;

    static TMXLayer* create(const TMXMapInfo::Layer& info, const Tilesets& tilesets, const Size& mapTileSize);
    bool init(const TMXMapInfo::Layer& info, const Tilesets& tilesets, const Size& mapTileSize);

    const std::string& getLayerName() const { return name_; }
    // In tiles.
    Size getLayerSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
    const Size& getMapTileSize() const { return tileSize_; }

    // gid at (column, row), 0 when empty or outside the layer.
    int tileGIDAt(const Vec2& cell) const;
    // gid 0 empties the cell; negative gids are ignored.
    void setTileGID(int gid, const Vec2& cell);
    void removeTileAt(const Vec2& cell);
    // Keeps `cells` (cols x rows ints, column after column: cells[c * rows + r]) equal to
    // the layer's gids from now on: filled at once (0 where the layer has no cell) and
    // written on every change. Null stops it. For a reader that asks for cells by the
    // thousand a frame; it must stop the mirror before its array goes. `holder`, when given,
    // is the reader's record of which layer feeds the array: the layer sets it to null when
    // it goes, so a new layer at the same address is never taken for this one.
    void mirrorInto(int* cells, int cols, int rows, TMXLayer** holder = nullptr);
    // Bottom-left corner of the cell in the layer's coordinates.
    Vec2 positionAt(const Vec2& cell) const;

    const TMXProperties& getProperties() const { return properties_; }
    // "" when the layer has no such property.
    std::string getProperty(const std::string& name) const;

    void draw(Renderer& renderer, const AffineTransform& world) override;

    TMXLayer() = default;
    ~TMXLayer() override;

private:
    struct Batch {
        const Texture2D* texture;
        size_t first, count;
    };

    bool cellIndex(const Vec2& cell, size_t& index) const;
    const TMXTilesetInfo* tilesetFor(uint32_t gid) const;
    void rebuildQuads();
    void appendQuad(const TMXTilesetInfo& set, uint32_t gid, size_t index);

    std::string name_;
    int width_ = 0, height_ = 0;
    Size tileSize_;
    TMXProperties properties_;
    std::vector<uint32_t> gids_;
    int* mirror_ = nullptr;
    int mirrorCols_ = 0, mirrorRows_ = 0;
    TMXLayer** mirrorHolder_ = nullptr;
    Tilesets tilesets_;

    bool quadsDirty_ = true;
    std::vector<Vertex> local_;  // layer space, white
    std::vector<Batch> batches_;
    std::vector<Vertex> world_;  // scratch, reused every frame
};

}  // namespace engine
