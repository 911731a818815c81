/*
 * Keeps a grid of gids, stored row after row from the top, and draws it as textured triangles.
 * Setting up copies the grid, properties and tileset list from the map description; later reads
 * and writes of single cells share one bounds check that turns a cell into an index. Changing a
 * tile marks the quads stale, and the next draw rebuilds them in layer space, grouped by tileset,
 * before mapping them to the world. An outside int array can be attached, which is filled at once
 * and then updated by the same tile setter.
 */
#include "engine/tilemap/TMXLayer.h"

#include <cmath>

namespace engine {

TMXLayer* TMXLayer::create(const TMXMapInfo::Layer& info, const Tilesets& tilesets, const Size& mapTileSize) {
    return createAutoreleased<TMXLayer>(info, tilesets, mapTileSize);
}

bool TMXLayer::init(const TMXMapInfo::Layer& info, const Tilesets& tilesets, const Size& mapTileSize) {
    if (!Node::init()) return false;
    name_ = info.name;
    width_ = info.width;
    height_ = info.height;
    tileSize_ = mapTileSize;
    properties_ = info.properties;
    // Must hold width x height entries, since cellIndex checks cells against the dimensions and
    // not against this vector.
    gids_ = info.gids;
    tilesets_ = tilesets;
    setPosition(info.offset);
    setVisible(info.visible);
    setOpacity(info.opacity);
    setContentSize(Size(static_cast<float>(width_) * tileSize_.width, static_cast<float>(height_) * tileSize_.height));
    return true;
}

bool TMXLayer::cellIndex(const Vec2& cell, size_t& index) const {
    // Written so that NaN fails too.
    if (!(cell.x >= 0 && cell.y >= 0 && cell.x < static_cast<float>(width_) && cell.y < static_cast<float>(height_)))
        return false;
    // Fractions are cut off. In a layer 10 wide, (3, 2) and (3.7, 2) both give 3 + 2 * 10 = 23.
    index = static_cast<size_t>(cell.x) + static_cast<size_t>(cell.y) * static_cast<size_t>(width_);
    return true;
}

int TMXLayer::tileGIDAt(const Vec2& cell) const {
    size_t i;
    return cellIndex(cell, i) ? static_cast<int>(gids_[i]) : 0;
}

void TMXLayer::setTileGID(int gid, const Vec2& cell) {
    size_t i;
    // Writing the gid already there stops here too, so it causes no rebuild.
    if (gid < 0 || !cellIndex(cell, i) || gids_[i] == static_cast<uint32_t>(gid)) return;
    gids_[i] = static_cast<uint32_t>(gid);
    quadsDirty_ = true;
    if (mirror_) {
        // The mirror runs column by column, so the index is split again: 23 in a layer 10 wide is
        // column 3, row 2, which in a mirror of 8 rows is 3 * 8 + 2 = 26.
        int c = static_cast<int>(i % static_cast<size_t>(width_)), r = static_cast<int>(i / static_cast<size_t>(width_));
        if (c < mirrorCols_ && r < mirrorRows_) mirror_[c * mirrorRows_ + r] = gid;
    }
}

TMXLayer::~TMXLayer() {
    // Cleared only while it still names this layer; the reader may have switched to another one
    // since.
    if (mirrorHolder_ && *mirrorHolder_ == this) *mirrorHolder_ = nullptr;
}

void TMXLayer::mirrorInto(int* cells, int cols, int rows, TMXLayer** holder) {
    // A null array or an empty size stops the mirror; the counts become 0, so the loop below
    // writes nothing. The array stays the caller's.
    mirror_ = cells && cols > 0 && rows > 0 ? cells : nullptr;
    mirrorHolder_ = mirror_ ? holder : nullptr;
    mirrorCols_ = mirror_ ? cols : 0;
    mirrorRows_ = mirror_ ? rows : 0;
    for (int c = 0; c < mirrorCols_; ++c)
        for (int r = 0; r < mirrorRows_; ++r)
            mirror_[c * mirrorRows_ + r] =
                c < width_ && r < height_ ? static_cast<int>(gids_[static_cast<size_t>(c) + static_cast<size_t>(r) * width_]) : 0;
}

void TMXLayer::removeTileAt(const Vec2& cell) { setTileGID(0, cell); }

Vec2 TMXLayer::positionAt(const Vec2& cell) const {
    float col = std::floor(cell.x), row = std::floor(cell.y);
    // Rows count from the top but y grows upwards. With 10 rows of height 32, row 0 starts at 288
    // and row 9 at 0.
    return Vec2(col * tileSize_.width, (static_cast<float>(height_) - row - 1) * tileSize_.height);
}

std::string TMXLayer::getProperty(const std::string& name) const {
    auto it = properties_.find(name);
    return it == properties_.end() ? std::string() : it->second;
}

// Needs the tilesets in ascending order of firstGid, as it stops at the first one that starts
// above gid. With sets starting at 1 and 101, gid 57 picks the first; containsGID then rejects
// gids past the end of the chosen set.
const TMXTilesetInfo* TMXLayer::tilesetFor(uint32_t gid) const {
    const TMXTilesetInfo* found = nullptr;
    for (const auto& set : tilesets_) {
        if (static_cast<uint32_t>(set->firstGid) > gid) break;
        found = set.get();
    }
    return found && found->containsGID(static_cast<int>(gid)) ? found : nullptr;
}

void TMXLayer::rebuildQuads() {
    local_.clear();
    batches_.clear();
    // One batch per tileset picture, so a layer costs one draw call per tileset.
    for (const auto& set : tilesets_) {
        if (!set->texture) continue;
        size_t first = local_.size();
        // The whole grid is scanned once per tileset, so each tileset's vertices lie together and
        // a batch is just a start and a count. A gid that belongs to no tileset is not drawn.
        for (size_t i = 0; i < gids_.size(); ++i) {
            if (gids_[i] != 0 && tilesetFor(gids_[i]) == set.get()) appendQuad(*set, gids_[i], i);
        }
        if (local_.size() > first) batches_.push_back({set->texture.get(), first, local_.size() - first});
    }
    quadsDirty_ = false;
}

void TMXLayer::appendQuad(const TMXTilesetInfo& set, uint32_t gid, size_t index) {
    Vec2 origin = positionAt(Vec2(static_cast<float>(index % static_cast<size_t>(width_)),
                                  static_cast<float>(index / static_cast<size_t>(width_))));
    // Tiles taller or wider than the grid grow up and to the right from the cell's corner.
    float w = set.tileSize.width, h = set.tileSize.height;
    Rect r = set.rectForGID(static_cast<int>(gid));
    float tw = static_cast<float>(set.texture->getPixelsWide()), th = static_cast<float>(set.texture->getPixelsHigh());
    // Pixels become fractions of the picture: 32 to 64 in a width of 256 is 0.125 to 0.25. Picture
    // rows run downwards, so the quad's lower corners take v1.
    float u0 = r.getMinX() / tw, u1 = r.getMaxX() / tw, v0 = r.getMinY() / th, v1 = r.getMaxY() / th;
    Vertex bl{origin.x, origin.y, u0, v1}, br{origin.x + w, origin.y, u1, v1};
    Vertex tl{origin.x, origin.y + h, u0, v0}, tr{origin.x + w, origin.y + h, u1, v0};
    local_.insert(local_.end(), {bl, br, tr, bl, tr, tl});
}

void TMXLayer::draw(Renderer& renderer, const AffineTransform& world) {
    if (quadsDirty_) rebuildQuads();
    if (local_.empty()) return;
    // Applied here and not in the stored quads, so a new tint or opacity needs no rebuild.
    Color4B color{displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_};
    // Same length and order as local_, so the batches' ranges hold for both.
    world_.resize(local_.size());
    for (size_t i = 0; i < local_.size(); ++i) {
        Vec2 p = world.apply(Vec2(local_[i].x, local_[i].y));
        world_[i] = Vertex{p.x, p.y, local_[i].u, local_[i].v, color};
    }
    for (const Batch& b : batches_) renderer.drawTriangles(b.texture, &world_[b.first], b.count, BlendMode::Alpha);
}

}  // namespace engine
