// Process-wide state that carries from one scene to the next (the level being played,
// lives, per-frame timer bookkeeping) and the few run-time overrides the simulator sets.
// Plain globals on purpose: every scene reads them and only the main thread touches them.
#pragma once
#include <cstdint>
#include <string>

extern int currentLevelIndex;    // level being played, from 1
extern int currentLevelSuccess;  // level just won, -1 none
extern int lastLevelSuccess;
extern int countLife;
extern const char* currentSoundBG;  // music file last asked for
extern int countSuggestTime;        // hints shown since the last swap
extern int hintCount;               // whole idle seconds at the last hint check
extern float tmpTimeCount;          // fraction of the countdown second
extern float offsetY;               // the world map's saved vertical scroll offset

// The log-in identity: restored from the store by the home scene, set by the log-in
// handlers. Empty facebookID and accessToken: nobody is logged in.
extern std::string name;
extern std::string gameID;
extern std::string facebookID;
extern std::string accessToken;

namespace game {

// Seed for srand48: the fixed seed when one was set, else the wall clock's seconds.
long randomSeed();
void setFixedSeed(long seed);
void clearFixedSeed();

// The level file to load in place of "map/map-%d.tmx" (empty: the numbered file), and
// the tile-properties file in place of "tiled_properties.xml" (empty: the shipped one).
extern std::string levelFileOverride;
extern std::string tilePropertiesOverride;

}  // namespace game
