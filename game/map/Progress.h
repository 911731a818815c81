// The player's record on this device: every level's state (2 locked, 1 open, 0 completed),
// best stars and high score, and the lives stock with its wall-clock refill.
//
// The lives rules live here once; the world map, the level popup, the level's end and retry
// buttons and the purchase handlers call them. Two ceilings on purpose: the world map's
// operations hold the stock to MAX_LIFE, the level scene's (recount, refund, purchase and
// the full-stock test of its spend) to MAX_LIFE_IN_LEVEL. A stock above 5 left by the level
// scene comes back down to 5 at the map's next credit.
//
// Time is the engine clock's whole seconds since the epoch, as a double (the store keeps
// "last_time" as a double; 0 there means no instant is recorded).
// Watch out: the start-up credit does not write "life"; the credited stock becomes durable
// with the next spend, tick, refund or addition.
#pragma once
#include <string>

class Level;

inline constexpr int MAX_LIFE = 5;
inline constexpr int MAX_LIFE_IN_LEVEL = 10;
inline constexpr int LIFE_REFILL_TIME = 900;
inline constexpr int LIVES_PER_PURCHASE = 5;

// ---- progress ----

struct LevelProgress {
    int state = 2;
    int rank = 0;
    int highscore = 0;
};

// Reads the stored record of the level's number into the level: its state, and for a level
// that is not locked its stars and high score (a locked level keeps the zeros it has).
Level* loadMap(Level* level);
// Records a win of level n; with `post` a new high score goes to the game server.
void saveMap(int n, int stars, int score, bool post);
// The same with the won level's life given back (`refundLifeOnWin`) in the same commit:
// what the end of a won level stores.
void saveWin(int n, int stars, int score, bool post);
// The stored record of level n, with the table's defaults for what is missing.
LevelProgress readProgress(int n);

// Where `saveMap` sends a new high score (the game-server client's postScore). Until one
// is set, nothing is sent.
using ScorePoster = void (*)(int level, int score);
void setScorePoster(ScorePoster poster);

// ---- lives: shared helpers ----

// Now, in whole seconds since the epoch.
double lifeClockNow();
// "mm:ss" of a number of seconds: 900 reads 15:00, 65 reads 01:05, 0 reads 00:00.
std::string countdownText(int seconds);
// Whole refill intervals between `last` (0: none recorded, counts as now) and `now`,
// limited to 0..cap; a clock that ran backwards earns nothing.
int livesEarned(double last, double now, int cap);

// ---- lives on the world map ----

// What the start-up credit measured, for its second half.
struct MapLivesCredit {
    double now = 0;
    double elapsed = 0;
};
// Start-up credit, first half: countLife = "life" plus the intervals earned since
// "last_time", at most MAX_LIFE. Nothing is written.
MapLivesCredit creditLivesOnMapStart();
// Start-up credit, second half: below MAX_LIFE starts the running interval (writes
// "last_time" = now - the part-interval already run) and returns the seconds to the next
// life; at MAX_LIFE writes "last_time" = now and returns 0 (the countdown reads "FULL").
int startMapCountdown(const MapLivesCredit& credit);
// Start-up credit, last flags: writes "onpause" = false; true when "no_life" was set (it is
// cleared, and the map opens the lives popup).
bool takeMapStartFlags();

// What one frame of the map's lives clock changed, so the map knows which label to redraw.
enum class LivesTick {
    Idle,        // nothing
    Foreground,  // back from the background: lives credited, the lives label changes
    Second,      // the countdown went down one second
    LifeBack,    // the countdown reached 0: one life came back (the lives label changes)
};
// One frame of the map's clock. Advances the countdown by at most one second per frame.
LivesTick checkCountLife(float& tickAccumulator, int& secondsToNextLife, float dt);
// Adds n lives on the map; true when the stock is full (the countdown reads "FULL").
bool addLifeOnMap(int n, int& secondsToNextLife);
// Spends the life that starts a level from the map; from a full stock the first interval
// starts. Sets currentLevelSuccess to -1.
void spendLifeOnMap();

// ---- lives in the level scene ----

// Spends the life of a retry or next level; false (nothing spent) without lives.
bool spendLifeInLevel();
// A retry refused for want of lives: the next map opens the lives popup.
void requestLivesPopup();
// A won level gives its life back.
void refundLifeOnWin();
// Credits the intervals run while the level was played (GameScene::countCountLife); the
// part-interval already run is dropped. "life" is not written (the retry writes it).
void recountLives();
// One purchase of the lives product inside a level.
void purchaseLivesInLevel();

// ---- application lifecycle ----

// Entering the background records the instant the time away counts from.
void livesEnterBackground();
// Returning to the foreground asks the map to credit the time away.
void livesEnterForeground();
// The home and level scenes start with both flags cleared.
void clearLivesFlags();
