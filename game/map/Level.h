// One level button on the world map: its number, stored state, stars and high score, and
// the picture (a button for an open or completed level, a lock otherwise).
//
// Watch out: the button's own position stays (0, 0) until a map piece takes it in; map
// pieces move the buttons between reused cells, so a level's parent changes while it lives.
#pragma once

#include "engine/base/Types.h"
#include "engine/scene/Scene.h"

namespace engine {
class Sprite;
}
class MapLayer;

class Level : public engine::Layer {
public:
    // A level at (x, y) on the map (y from the bottom of the map), read from the store.
    static Level* create(float x, float y, int number, MapLayer* map);
    bool init() override;

    // The action of an open or completed button: start it, or the level or lives popup.
    void onLevelClicked(engine::Ref* sender);

    int stars = 0;
    int number = 0;
    int highScore = 0;
    int state = 2;
    engine::Point mapPosition;
    MapLayer* map = nullptr;
    engine::Sprite* button = nullptr;
};
