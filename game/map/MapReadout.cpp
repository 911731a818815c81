/*
 * Takes a read-only snapshot of the running scene. The scene is identified by the type of its
 * first child, and both the scene name and the map lookup go through that one helper. The map's
 * values are then copied into a plain record that stays valid after the map is gone.
 */
#include "game/map/MapReadout.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "engine/text/LabelTTF.h"
#include "game/app/Globals.h"
#include "game/app/SplashScene.h"
#include "game/board/GameScene.h"
#include "game/map/Level.h"
#include "game/map/MapLayer.h"

namespace {

// Null without a director, a scene or children, and also during a transition.
engine::Node* firstLayer() {
    engine::Director* director = engine::Director::getInstanceIfAlive();
    engine::Scene* scene = director ? director->getRunningScene() : nullptr;
    if (!scene || dynamic_cast<engine::TransitionScene*>(scene)) return nullptr;
    const auto& kids = scene->getChildren();
    return kids.empty() ? nullptr : kids[0];
}

}  // namespace

std::string runningSceneName() {
    engine::Director* director = engine::Director::getInstanceIfAlive();
    engine::Scene* scene = director ? director->getRunningScene() : nullptr;
    // Tested first, because firstLayer returns null during a transition and the name would come
    // out empty.
    if (dynamic_cast<engine::TransitionScene*>(scene)) return "fade";
    engine::Node* layer = firstLayer();
    if (dynamic_cast<SplashScene*>(layer)) return "home";
    if (dynamic_cast<MapLayer*>(layer)) return "map";
    if (dynamic_cast<GameScene*>(layer)) return "level";
    return "";
}

MapLayer* runningMap() { return dynamic_cast<MapLayer*>(firstLayer()); }

// Lives come from the global countLife, not from the map. A missing label or table reads as empty
// text or 0.
MapReadout readMap(const MapLayer& map) {
    MapReadout r;
    r.lives = countLife;
    r.countdown = map.countdownLabel ? map.countdownLabel->getString() : std::string();
    r.mapOffset = map.getTable() ? map.getTable()->getContentOffset().y : 0;
    for (const auto& level : map.getLevels())
        r.levels.push_back(MapLevelReadout{level->number, level->state, level->stars, level->highScore});
    return r;
}
