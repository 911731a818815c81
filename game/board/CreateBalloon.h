// A balloon spawner cell of the "balloon" layer and its move counter.
#pragma once
#include "engine/base/Ref.h"

class CreateBalloon : public engine::Ref {
public:
    static CreateBalloon* create(int col, int row) {
        return engine::createAutoreleased<CreateBalloon>(col, row);
    }
    bool init(int c, int r) { col = c; row = r; return true; }

    int col = 0;
    int row = 0;
    int counter = 0;  // moves since the last balloon
};
