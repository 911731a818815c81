// A small scene that exercises the drawing pipeline (coloured layer, sprites, labels and a
// running action); shown when the game has nothing else to open, and used by the engine's
// screenshot check.
#pragma once

namespace engine {
class Scene;
}

namespace game {

engine::Scene* createTestScene();

}  // namespace game
