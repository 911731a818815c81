// Small helpers for the pictures pieces and tiles are cut from.
#pragma once
#include "engine/base/Types.h"

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

namespace pictures {

// The map sheet ("map.png", the tileset picture of every level) holds square tiles of this
// many pixels, row after row; a tile's GID is its place in that order plus 1.
constexpr int MAP_TILE = 77;

// The rectangle of tile `gid` (from 1) on the map sheet.
engine::Rect mapTileRect(const engine::Texture2D& sheet, int gid);

// Shows the whole of `texture` on `sprite` (a piece changing its look); false, and the sprite
// unchanged, without a texture.
bool showWholeTexture(engine::Sprite* sprite, engine::Texture2D* texture);

}  // namespace pictures
