// Recording wins and the lives arithmetic. Every comparison is signed and strict: an equal
// score is neither rewritten nor re-posted, and the next level opens only when it was
// still locked.
//
// Watch out: a stored "last_time" is not validated, so the interval arithmetic below is
// done in doubles and clamped before any conversion to an integer (a stored NaN or a
// clock decades off must neither overflow nor spin).
#include "game/map/Progress.h"

#include <cmath>
#include <cstdio>

#include "engine/base/Clock.h"
#include "engine/io/UserDefault.h"
#include "game/app/Globals.h"
#include "game/app/StoredKeys.h"
#include "game/map/Level.h"

using engine::UserDefault;

namespace {

ScorePoster scorePoster = nullptr;

UserDefault* store() { return UserDefault::getInstance(); }

void writeLife() { store()->setIntegerForKey(keys::LIFE, countLife); }

}  // namespace

// ---- progress ----

Level* loadMap(Level* level) {
    if (!level) return nullptr;
    LevelProgress p = readProgress(level->number);
    level->state = p.state;
    if (level->state != 2) {
        level->stars = p.rank;
        level->highScore = p.highscore;
    }
    return level;
}

namespace {

// The record of a win of level n, written into the caller's open transaction; true when
// the score is a new high score.
bool writeWin(UserDefault* s, int n, int stars, int score) {
    std::string rank = keys::levelKey(keys::RANK, n);
    if (s->getIntegerForKey(rank, 0) < stars) s->setIntegerForKey(rank, stars);
    std::string high = keys::levelKey(keys::HIGHSCORE, n);
    const bool newHigh = s->getIntegerForKey(high, 0) < score;
    if (newHigh) s->setIntegerForKey(high, score);
    std::string next = keys::levelKey(keys::STATE, n + 1);
    if (s->getIntegerForKey(next, keys::DEFAULT_STATE) == 2) s->setIntegerForKey(next, 1);
    std::string state = keys::levelKey(keys::STATE, n);
    if (s->getIntegerForKey(state, keys::DEFAULT_STATE) != 0) s->setIntegerForKey(state, 0);
    return newHigh;
}

// One transaction: the stars, the score, the opened next level and the completed mark
// (and with `refund` the life given back) reach the disk all together or not at all, so a
// kill cannot leave half a win.
void recordWin(int n, int stars, int score, bool post, bool refund) {
    auto* s = store();
    bool newHigh = false;
    {
        UserDefault::Transaction tx(*s);
        if (refund) refundLifeOnWin();
        newHigh = writeWin(s, n, stars, score);
        tx.commit();
    }
    // Posted only once the score is on the device, so the server never holds a score the
    // device lost.
    if (newHigh && post && scorePoster) scorePoster(n, score);
}

}  // namespace

void saveMap(int n, int stars, int score, bool post) { recordWin(n, stars, score, post, false); }

void saveWin(int n, int stars, int score, bool post) { recordWin(n, stars, score, post, true); }

LevelProgress readProgress(int n) {
    auto* s = store();
    LevelProgress p;
    p.state = s->getIntegerForKey(keys::levelKey(keys::STATE, n), keys::DEFAULT_STATE);
    p.rank = s->getIntegerForKey(keys::levelKey(keys::RANK, n), 0);
    p.highscore = s->getIntegerForKey(keys::levelKey(keys::HIGHSCORE, n), 0);
    return p;
}

void setScorePoster(ScorePoster poster) { scorePoster = poster; }

// ---- shared helpers ----

double lifeClockNow() { return static_cast<double>(engine::Clock::seconds()); }

std::string countdownText(int seconds) {
    int minutes = seconds / 60;
    int rest = seconds % 60;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%d:%s%d", minutes <= 9 ? "0" : "", minutes, rest <= 9 ? "0" : "", rest);
    return buf;
}

int livesEarned(double last, double now, int cap) {
    if (last == 0) last = now;
    double intervals = (now - last) / LIFE_REFILL_TIME;
    if (!(intervals >= 1)) return 0;  // also a NaN
    if (intervals >= cap) return cap;
    return static_cast<int>(intervals);
}

// ---- world map ----

MapLivesCredit creditLivesOnMapStart() {
    auto* s = store();
    countLife = s->getIntegerForKey(keys::LIFE, keys::DEFAULT_LIFE);
    MapLivesCredit c;
    c.now = lifeClockNow();
    double last = s->getDoubleForKey(keys::LAST_TIME, 0);
    if (last == 0) last = c.now;
    c.elapsed = c.now - last;
    int earned = livesEarned(last, c.now, MAX_LIFE);
    // Added in 64 bits: a stored "life" near the integer limit must not overflow.
    long long credited = static_cast<long long>(countLife) + earned;
    countLife = static_cast<int>(credited > MAX_LIFE ? MAX_LIFE : credited);
    return c;
}

int startMapCountdown(const MapLivesCredit& credit) {
    auto* s = store();
    if (countLife >= MAX_LIFE) {
        s->setDoubleForKey(keys::LAST_TIME, credit.now);
        return 0;
    }
    // The part of the running interval already gone. A clock that ran backwards (or a
    // stored instant that is no number) starts a fresh interval rather than a countdown
    // longer than one interval.
    double rest = credit.elapsed >= 0 ? std::fmod(credit.elapsed, static_cast<double>(LIFE_REFILL_TIME)) : 0;
    if (!(rest >= 0)) rest = 0;
    double start = credit.now - rest;
    s->setDoubleForKey(keys::LAST_TIME, start < 0 ? credit.now : start);
    return LIFE_REFILL_TIME - static_cast<int>(rest);
}

bool takeMapStartFlags() {
    auto* s = store();
    s->setBoolForKey(keys::ON_PAUSE, false);
    if (!s->getBoolForKey(keys::NO_LIFE, false)) return false;
    s->setBoolForKey(keys::NO_LIFE, false);
    return true;
}

LivesTick checkCountLife(float& tickAccumulator, int& secondsToNextLife, float dt) {
    auto* s = store();
    if (s->getBoolForKey(keys::ON_PAUSE, false)) {
        double now = lifeClockNow();
        double last = s->getDoubleForKey(keys::LAST_TIME, 0);
        long long credited = static_cast<long long>(countLife) + livesEarned(last, now, MAX_LIFE);
        countLife = static_cast<int>(credited > MAX_LIFE ? MAX_LIFE : credited);
        s->setBoolForKey(keys::ON_PAUSE, false);
        return LivesTick::Foreground;
    }
    tickAccumulator += dt;
    if (!(tickAccumulator > 1.0f && countLife < MAX_LIFE && secondsToNextLife > 0)) return LivesTick::Idle;
    tickAccumulator -= 1.0f;
    secondsToNextLife -= 1;
    if (secondsToNextLife > 0) return LivesTick::Second;
    countLife = countLife + 1 > MAX_LIFE ? MAX_LIFE : countLife + 1;
    secondsToNextLife = LIFE_REFILL_TIME;
    s->setDoubleForKey(keys::LAST_TIME, lifeClockNow());
    writeLife();
    return LivesTick::LifeBack;
}

bool addLifeOnMap(int n, int& secondsToNextLife) {
    long long added = static_cast<long long>(countLife) + n;
    bool full = added >= MAX_LIFE;
    if (full) {
        countLife = MAX_LIFE;
        secondsToNextLife = 0;
        store()->setDoubleForKey(keys::LAST_TIME, 0);
    } else {
        countLife = static_cast<int>(added);
    }
    writeLife();
    return full;
}

void spendLifeOnMap() {
    countLife = countLife < 1 ? 0 : countLife - 1;
    if (countLife == MAX_LIFE - 1) store()->setDoubleForKey(keys::LAST_TIME, lifeClockNow());
    writeLife();
    currentLevelSuccess = -1;
}

// ---- level scene ----

bool spendLifeInLevel() {
    if (countLife < 1) return false;
    int before = countLife;
    countLife = countLife - 1;
    if (before == MAX_LIFE_IN_LEVEL) store()->setDoubleForKey(keys::LAST_TIME, lifeClockNow());
    writeLife();
    return true;
}

void requestLivesPopup() { store()->setBoolForKey(keys::NO_LIFE, true); }

void refundLifeOnWin() {
    countLife = countLife >= MAX_LIFE_IN_LEVEL ? MAX_LIFE_IN_LEVEL : countLife + 1;
    writeLife();
}

void recountLives() {
    auto* s = store();
    double now = lifeClockNow();
    double last = std::trunc(s->getDoubleForKey(keys::LAST_TIME, 0));
    long long credited = static_cast<long long>(countLife) + livesEarned(last, now, MAX_LIFE_IN_LEVEL);
    countLife = static_cast<int>(credited > MAX_LIFE_IN_LEVEL ? MAX_LIFE_IN_LEVEL : credited);
    s->setDoubleForKey(keys::LAST_TIME, now);
}

void purchaseLivesInLevel() {
    long long bought = static_cast<long long>(countLife) + LIVES_PER_PURCHASE;
    if (bought >= MAX_LIFE_IN_LEVEL) {
        countLife = MAX_LIFE_IN_LEVEL;
        store()->setDoubleForKey(keys::LAST_TIME, 0);
    } else {
        countLife = static_cast<int>(bought);
    }
    writeLife();
}

// ---- lifecycle ----

void livesEnterBackground() { store()->setDoubleForKey(keys::LAST_TIME, lifeClockNow()); }

void livesEnterForeground() { store()->setBoolForKey(keys::ON_PAUSE, true); }

void clearLivesFlags() {
    auto* s = store();
    s->setBoolForKey(keys::ON_PAUSE, false);
    s->setBoolForKey(keys::NO_LIFE, false);
}
