// A goal widget: an icon and " xN" for one goal counter. It reads the counter every frame
// the level updates and rewrites its label only when the value changed.
// Watch out: the counter is not owned; it must outlive the widget (a scene field or a goal
// record the level record keeps). The first text has no blank after "x", later ones do.
#pragma once
#include "engine/scene/Scene.h"

namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine

class Target : public engine::Layer {
public:
    // Takes the icon (autoreleased sprite) and the counter, then initialises.
    static Target* create(engine::Sprite* icon, int* counter);
    bool init() override;
    void update();

    int* counter = nullptr;
    int shownValue = 0;
    engine::Sprite* icon = nullptr;
    engine::LabelTTF* countLabel = nullptr;
};
