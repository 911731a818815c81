// The item bar in the lower right of the board: a hammer button and an extra-limit button,
// each with the number owned under it. The counts mirror the stored "item_bua" and
// "item_add_move" (a new player starts with one of each); an item is spent when its button
// is tapped, and one not owned opens the store instead.
// Watch out: taps are ignored while the level is not in play, while an armed hammer waits
// for its piece and while a tutorial step limits the touchable pieces.
#pragma once
#include "engine/scene/Scene.h"

namespace engine {
class LabelAtlas;
class MenuItemImage;
}  // namespace engine

class GameScene;

class ItemBoard : public engine::Layer {
public:
    static constexpr int TAG_HAMMER = 0, TAG_EXTRA = 1;

    static ItemBoard* create() { return engine::createAutoreleased<ItemBoard>(); }
    bool init() override;
    // The action of both buttons; the sender's tag tells which.
    void userItem(engine::Ref* sender);
    // Lowers the extra-limit count by one, stores and shows it (play-on spends it this way).
    void spendExtra();
    void showCounts();

    GameScene* scene = nullptr;  // set by the scene right after creation
    engine::LabelAtlas* hammerLabel = nullptr;
    engine::LabelAtlas* extraLabel = nullptr;
    int hammerCount = 0;
    int extraCount = 0;
    engine::MenuItemImage* hammerButton = nullptr;
    engine::MenuItemImage* extraButton = nullptr;
};
