// One "collect N jewels of this kind and style" goal of a "clear_jewel" level. The goal
// widget points at `count`, so the record must live as long as the level's widgets.
#pragma once
#include "engine/base/Ref.h"

class GameJewel : public engine::Ref {
public:
    static GameJewel* create() { return engine::createAutoreleased<GameJewel>(); }
    bool init() { return true; }

    int type = 0;    // jewel kind 1 to 5
    int count = 0;   // still to collect
    int effect = 0;  // style the jewel must have: 0, 50, 60, 70, or 80 (any colour bomb)
};
