/*
 * Finds where a tile lies on the map sheet from its GID, and makes a sprite show a whole texture.
 */
#include "game/board/SheetPictures.h"

#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace pictures {

engine::Rect mapTileRect(const engine::Texture2D& sheet, int gid) {
    // On a sheet 770 pixels wide, GID 12 gives i = 11 and 10 columns, so the corner is (77, 77).
    int i = gid - 1;
    int columns = sheet.getPixelsWide() / MAP_TILE;
    // Keeps the divisions below from dividing by zero.
    if (columns <= 0) columns = 1;
    return engine::Rect(static_cast<float>(i % columns * MAP_TILE), static_cast<float>(i / columns * MAP_TILE),
                        MAP_TILE, MAP_TILE);
}

bool showWholeTexture(engine::Sprite* sprite, engine::Texture2D* texture) {
    if (!sprite || !texture) return false;
    sprite->setTexture(texture);
    sprite->setTextureRect(engine::Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height));
    return true;
}

}  // namespace pictures
