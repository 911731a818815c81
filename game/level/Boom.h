// The bomb of a "clear_boom" level: a hidden code of three jewel kinds (drawn on their own,
// so a kind may repeat) and the number of slots solved so far. A jewel the player swaps into
// a line flies to the bomb; the right next kind sticks in the next slot.
#pragma once
#include <array>

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

class Boom : public engine::Layer {
public:
    static constexpr int SLOTS = 3;

    static Boom* create() { return engine::createAutoreleased<Boom>(); }
    bool init() override;

    // True (and one more slot solved) when `kind` is the code's next kind; a defused bomb
    // takes nothing more.
    bool unlockBoomByJewel(int kind);
    // Where the mark of solved slot `slot` rests, in the bomb's parent.
    engine::Vec2 getCurrentSuccessSlot(int slot) const;
    bool isSolved() const { return solvedCount >= SLOTS; }

    std::array<int, SLOTS> code{};
    int solvedCount = 0;
};
