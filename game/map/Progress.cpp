// Recording a win. Comparisons are strict, so an equal score is neither rewritten nor
// re-posted; the next level opens only when it was still locked.
#include "game/map/Progress.h"

#include "engine/io/UserDefault.h"
#include "game/app/StoredKeys.h"

void saveMap(int n, int stars, int score, bool post) {
    auto* store = engine::UserDefault::getInstance();
    std::string state = keys::levelKey(keys::STATE, n);
    if (store->getIntegerForKey(state, keys::DEFAULT_STATE) != 0) store->setIntegerForKey(state, 0);
    std::string rank = keys::levelKey(keys::RANK, n);
    if (store->getIntegerForKey(rank, 0) < stars) store->setIntegerForKey(rank, stars);
    std::string high = keys::levelKey(keys::HIGHSCORE, n);
    if (store->getIntegerForKey(high, 0) < score) {
        store->setIntegerForKey(high, score);
        // With `post`, the game-server client sends the new high score here once it exists.
        (void)post;
    }
    std::string next = keys::levelKey(keys::STATE, n + 1);
    if (store->getIntegerForKey(next, keys::DEFAULT_STATE) == 2) store->setIntegerForKey(next, 1);
    store->flush();
}

LevelProgress readProgress(int n) {
    auto* store = engine::UserDefault::getInstance();
    LevelProgress p;
    p.state = store->getIntegerForKey(keys::levelKey(keys::STATE, n), keys::DEFAULT_STATE);
    p.rank = store->getIntegerForKey(keys::levelKey(keys::RANK, n), 0);
    p.highscore = store->getIntegerForKey(keys::levelKey(keys::HIGHSCORE, n), 0);
    return p;
}
