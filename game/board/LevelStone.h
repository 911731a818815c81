// One row of a "mineral" level's rock table: which rock level appears from which push
// depth, with what chance. Rows are tried from the last to the first.
#pragma once
#include "engine/base/Ref.h"

class LevelStone : public engine::Ref {
public:
    static LevelStone* create() { return engine::createAutoreleased<LevelStone>(); }
    bool init() { return true; }

    int lv = 0;       // rock level to create
    int depth = 0;    // minimum push depth
    int percent = 0;  // chance, 0 to 100
};
