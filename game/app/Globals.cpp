// Definitions of the process-wide variables and their initial values.
#include "game/app/Globals.h"

#include <optional>

#include "engine/base/Clock.h"

int currentLevelIndex = 1;
int currentLevelSuccess = -1;
int lastLevelSuccess = 0;
int countLife = 0;
// Holds only a pointer, so whatever text is assigned must outlive its use, as a string literal
// does.
const char* currentSoundBG = "bgm_music2.mp3";
int countSuggestTime = 0;
int hintCount = 0;
float tmpTimeCount = 0;
float offsetY = 0;
std::string name = "Player";
std::string gameID;
std::string facebookID;
std::string accessToken;

namespace game {

std::string levelFileOverride;
std::string tilePropertiesOverride;

namespace {
// Optional rather than a special number, so that 0 is also usable as a fixed seed.
std::optional<long> fixedSeed;
}

// Fractions are cut off: unfixed calls within one second agree.
long randomSeed() { return fixedSeed ? *fixedSeed : static_cast<long>(engine::Clock::seconds()); }
void setFixedSeed(long seed) { fixedSeed = seed; }
void clearFixedSeed() { fixedSeed.reset(); }

}  // namespace game
