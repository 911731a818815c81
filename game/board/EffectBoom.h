// The drawing of one area blast: the bomb's glowing picture swelling on its cell, a puff of
// wind, and one spiralling particle per cleared piece.
//
// The blast holds one count of the board busy counter from the moment the scene adds it;
// it gives it back and removes itself once every particle has arrived and the glow has
// faded, so a blast that clears nothing still ends (after the 0.2 s fade).
#pragma once

#include <vector>

#include "engine/scene/Scene.h"

namespace engine {
class FrameStripSprite;
class Sprite;
class Texture2D;
}  // namespace engine

class EffectBoomItem;
class GameScene;
class Jewel;

// A sprite that plays `frames` equal slices of `texture`, side by side, `delay` seconds
// each, once; null when the picture is missing.
engine::FrameStripSprite* createAnimateSprite(engine::Texture2D* texture, int frames, float delay);

class EffectBoom : public engine::Layer {
public:
    static constexpr float SOURCE_MAX_SCALE = 1.5f;

    static EffectBoom* create() { return engine::createAutoreleased<EffectBoom>(); }
    bool init() override;
    ~EffectBoom() override;

    // The glow (`texture`, the bomb's "_e" picture) and the wind on the bomb's position.
    void addSource(engine::Texture2D* texture, Jewel* jewel, GameScene* scene);
    void addItem(EffectBoomItem* item);
    void setScene(GameScene* s) { scene = s; }

    void update(float dt) override;

    size_t itemCount() const { return items.size(); }

    engine::Sprite* source = nullptr;          // child
    engine::FrameStripSprite* wind = nullptr;  // child
    std::vector<EffectBoomItem*> items;        // children
    GameScene* scene = nullptr;                // not owned

private:
    bool fading = false;
    bool faded = false;
    bool finished = false;
};
