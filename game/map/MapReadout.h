// What tools (the simulator's dump, tests) read off the running scene: its name, and on the
// world map the lives, the countdown text, the scroll offset and every level's record.
#pragma once

#include <string>
#include <vector>

class MapLayer;

struct MapLevelReadout {
    int number = 0;
    int state = 2;
    int stars = 0;
    int highscore = 0;
};

struct MapReadout {
    int lives = 0;
    std::string countdown;
    float mapOffset = 0;
    std::vector<MapLevelReadout> levels;
};

// "home", "map" or "level" for the game's scenes, "fade" while a fade runs, "" otherwise.
std::string runningSceneName();
// The world map on stage, or null.
MapLayer* runningMap();
MapReadout readMap(const MapLayer& map);
