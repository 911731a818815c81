// The level scene's life and the board set-up around it: the first build behind the
// loading layer, the layers and enemies the set-up places, the level record read from the
// map properties, the in-place rebuild, and the sound switches and popups every scene uses.
#include "../GameTestSupport.h"

#include <filesystem>

#include "engine/action/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/bridge/NativeBridge.h"
#include "engine/io/UserDefault.h"
#include "engine/text/LabelTTF.h"
#include "engine/tilemap/TMXLayer.h"
#include "engine/tilemap/TMXTiledMap.h"
#include "game/app/Config.h"
#include "game/app/GamePopup.h"
#include "game/app/Globals.h"
#include "game/app/LoadingLayer.h"
#include "game/app/MusicManager.h"
#include "game/app/StoredKeys.h"
#include "game/board/GameData.h"
#include "game/level/Boss.h"

namespace {

using gametest::LevelPlan;
using gametest::Rows;
using engine::RecordingAudio;

constexpr int GID_NONE = 32, GID_MONSTER = 29;

LevelPlan plainLevel() {
    LevelPlan s;
    s.layers["jewel"] = gametest::quietField();
    s.layers["gen"] = gametest::genOnTop();
    return s;
}

std::vector<RecordingAudio::Request> musicRequests() {
    std::vector<RecordingAudio::Request> out;
    if (auto* rec = dynamic_cast<RecordingAudio*>(engine::AudioEngine::getInstance()->getBackend()))
        for (const auto& q : rec->getRequests())
            if (q.kind == RecordingAudio::Kind::PlayMusic || q.kind == RecordingAudio::Kind::StopMusic) out.push_back(q);
    return out;
}

// The black layer the level fades in from: a colour layer of the scene at z-order 99.
engine::LayerColor* fadeLayer(GameScene* game) {
    for (engine::Node* n : game->getChildren())
        if (n->getZOrder() == 99 && n->getTag() != GameScene::TAG_LOADING)
            if (auto* l = dynamic_cast<engine::LayerColor*>(n)) return l;
    return nullptr;
}

class FlowTest : public gametest::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        Config::getConfig()->musicOn = true;
        Config::getConfig()->effectsOn = true;
    }
};

TEST_F(FlowTest, TheFirstBuildRunsBehindTheLoadingLayerAndFadesInFromBlack) {
    auto* store = engine::UserDefault::getInstance();
    store->setBoolForKey(keys::NO_LIFE, true);
    store->setBoolForKey(keys::ON_PAUSE, true);
    gametest::clearSounds();
    ASSERT_TRUE(build(plainLevel(), "built"));
    EXPECT_FALSE(store->getBoolForKey(keys::NO_LIFE, true));
    EXPECT_FALSE(store->getBoolForKey(keys::ON_PAUSE, true));

    auto music = musicRequests();
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].path, "bgm_music2.mp3");
    EXPECT_TRUE(music[0].loop);

    // The emptied loading layer stays where it was added.
    auto* loading = dynamic_cast<LoadingLayer*>(game->getChildByTag(GameScene::TAG_LOADING));
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->getZOrder(), 99);
    EXPECT_EQ(loading->loadingLabel, nullptr);
    EXPECT_EQ(loading->getChildrenCount(), 0u);
    EXPECT_EQ(loading->loadedCount, loading->totalCount);

    // Frozen once by the build, until the introduction releases it.
    EXPECT_EQ(view().lockCount(), 1);
    EXPECT_EQ(game->cycle.selectedJewel.get(), nullptr);

    engine::LayerColor* black = fadeLayer(game);
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->getOpacity(), 255);
    EXPECT_EQ(black->getColor().r + black->getColor().g + black->getColor().b, 0);
    EXPECT_EQ(black->getContentSize().width, engine::VisibleRect::getVisibleRect().size.width);
    EXPECT_EQ(black->getContentSize().height, engine::VisibleRect::getVisibleRect().size.height);
    engine::RefPtr<engine::LayerColor> keep(black);
    frames(15);
    EXPECT_NEAR(black->getOpacity(), 127, 20);
    // The mission popup opens as the board finishes fading in and holds the scene still.
    for (int i = 0; i < 300 && !game->isMissionOpen(); ++i) frames(1);
    ASSERT_TRUE(game->dismissMission());
    frames(2);
    EXPECT_EQ(black->getOpacity(), 0);

    // On stage the scene listens to the bridge; leaving the stage stops it listening.
    auto* bridge = engine::NativeBridge::getInstance();
    EXPECT_GE(bridge->getCallbackCount(), 1u);
    run(engine::Scene::create());
    frames(2);
    EXPECT_EQ(bridge->getCallbackCount(), 0u);
    game = nullptr;
}

TEST_F(FlowTest, TheSetUpPlacesLayersEnemiesAndSpawnersInScanOrder) {
    LevelPlan s = plainLevel();
    Rows ice = gametest::emptyRows(), rope = ice, balloon = ice, monster = ice, jelly = ice;
    ice[3][3] = 'i';
    rope[4][4] = 'p';
    // Two spawners: (5, 2) comes first row by row, (2, 7) first column by column.
    balloon[2][5] = 's';
    balloon[7][2] = 's';
    balloon[5][6] = 'b';
    // Two monster tiles in column 2 (only the upper one gets a creature) and one in column 7.
    monster[6][2] = 'm';
    monster[3][2] = 'm';
    monster[5][7] = 'm';
    jelly[8][1] = 'j';
    jelly[8][8] = 'j';
    jelly[1][5] = 'j';
    for (auto [c, r] : {std::pair{2, 3}, {2, 6}, {7, 5}}) s.layers["jewel"][static_cast<size_t>(r)][static_cast<size_t>(c)] = '.';
    s.layers["ice"] = ice;
    s.layers["rope"] = rope;
    s.layers["balloon"] = balloon;
    s.layers["monster"] = monster;
    s.layers["jelly"] = jelly;
    s.gameType = "clear_monster";
    ASSERT_TRUE(build(s, "built"));

    engine::Node* board = game->board.boardLayer;
    ASSERT_NE(board, nullptr);
    // The tile map under the pieces; ice, rope and balloons above them, lined up with it.
    EXPECT_EQ(game->gameData->tileMap->getParent(), board);
    EXPECT_EQ(game->gameData->tileMap->getZOrder(), 10);
    EXPECT_EQ(at(4, 4)->getParent(), board);
    EXPECT_EQ(at(4, 4)->getZOrder(), 20);
    struct Overlay {
        const char* name;
        engine::TMXLayer* layer;
    };
    for (const Overlay& o : {Overlay{"ice", game->board.iceLayer}, Overlay{"rope", game->board.ropeLayer},
                             Overlay{"balloon", game->board.balloonLayer}}) {
        SCOPED_TRACE(o.name);
        ASSERT_NE(o.layer, nullptr);
        EXPECT_EQ(o.layer->getParent(), board);
        EXPECT_EQ(o.layer->getZOrder(), 40);
        EXPECT_EQ(o.layer->getAnchorPoint(), engine::Vec2(0, 1));
        EXPECT_EQ(o.layer->getPosition(), engine::Vec2(-37, 37));
        EXPECT_EQ(game->gameData->tileMap->getLayer(o.name), nullptr);
    }
    EXPECT_EQ(game->gameData->tileMap->getAnchorPoint(), engine::Vec2(0, 1));
    EXPECT_EQ(game->gameData->tileMap->getPosition(), engine::Vec2(-37, 37));
    EXPECT_FALSE(game->board.jewelLayer->isVisible());
    EXPECT_FALSE(game->board.genLayer->isVisible());

    std::string spawners;
    for (const auto& b : game->board.balloonSpawners) spawners += std::to_string(b->col) + "," + std::to_string(b->row) + " ";
    EXPECT_EQ(spawners, "2,7 5,2 ");

    ASSERT_EQ(game->board.bossList.size(), 2u);
    struct Monster {
        int c, r;
    };
    const Monster monsters[] = {{2, 3}, {7, 5}};
    for (size_t i = 0; i < 2; ++i) {
        Boss* m = game->board.bossList[i];
        ASSERT_NE(m->cellRef, nullptr);
        EXPECT_EQ(m->cellRef->x, monsters[i].c);
        EXPECT_EQ(m->cellRef->y, monsters[i].r);
        EXPECT_EQ(m->getParent(), board);
        EXPECT_EQ(m->getZOrder(), 40);
        EXPECT_EQ(m->getPosition(), GameScene::getPosition(monsters[i].c, monsters[i].r));
    }
    EXPECT_EQ(game->getMapMonster(2, 3), GID_NONE);
    EXPECT_EQ(game->getMapMonster(2, 6), GID_MONSTER);
    EXPECT_EQ(game->getMapMonster(7, 5), GID_NONE);
    // Every monster tile counts, with or without a creature on it.
    EXPECT_EQ(view().counters().monsterLeft, 3);
    EXPECT_EQ(view().counters().jellyLeft, 3);
}

TEST_F(FlowTest, TheLevelRecordIsReadByGameType) {
    struct Case {
        const char* type;
        std::map<std::string, std::string> properties;
        int limit, moveLimit, timeLimit;
        int balloonLeft, interval;
        std::string word;
        std::string goals;  // "type/count/effect ..."
    };
    const Case cases[] = {
        {"clear_jelly", {{"move", "17"}}, 17, 17, 0, 0, 1, "", ""},  // with one jelly cell (below)
        {"clear_balloon", {{"move", "12"}, {"count_balloon", "4"}, {"turn_create", "3"}}, 12, 12, 0, 4, 3, "", ""},
        {"clear_balloon", {{"move", "12"}, {"count_balloon", "4"}}, 12, 12, 0, 4, 1, "", ""},
        {"clear_word", {{"move", "9"}, {"word", "PEBBLE"}}, 9, 9, 0, 0, 1, "PEBBLE", ""},
        {"clear_jewel",
         {{"move", "25"}, {"jewels", "{\"jewels\":[{\"type\":3,\"count\":12,\"effect\":0},"
                                     "{\"type\":5,\"count\":2,\"effect\":70}]}"}},
         25, 25, 0, 0, 1, "", "3/12/0 5/2/70 "},
        // Time-limited: "move" is not read.
        {"mineral", {{"move", "17"}, {"game_time", "90"}, {"level_stone", "{\"level\":[]}"}, {"count_rock", "2"}},
         90, 0, 90, 0, 1, "", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.type) + " " + std::to_string(k.properties.size()));
        LevelPlan s = plainLevel();
        s.gameType = k.type;
        s.properties = k.properties;
        s.properties["score"] = "{\"score\":[100,250,900]}";
        // A jelly level without jelly would be won at once: the loader refuses it.
        if (std::string(k.type) == "clear_jelly") gametest::put(s.layers["jelly"] = gametest::emptyRows(), 4, 4, "1");
        // Nor is a balloon level without a balloon or a spawner.
        if (std::string(k.type) == "clear_balloon") gametest::put(s.layers["balloon"] = gametest::emptyRows(), 4, 10, "s");
        // Nor a word level without its letter jewels.
        if (std::string(k.type) == "clear_word") gametest::put(s.layers["jewel"], 1, 9, "wwwwww");
        ASSERT_TRUE(build(s, "built"));
        GameData* d = game->gameData.get();
        EXPECT_EQ(d->gameType, k.type);
        EXPECT_EQ(d->starScores, (std::array<int, 3>{100, 250, 900}));
        EXPECT_EQ(view().limitLeft(), k.limit);
        EXPECT_EQ(d->moveLimit, k.moveLimit);
        EXPECT_EQ(d->timeLimit, k.timeLimit);
        EXPECT_EQ(view().counters().balloonLeft, k.balloonLeft);
        EXPECT_EQ(game->board.balloonInterval, k.interval);
        EXPECT_EQ(d->word, k.word);
        std::string letters, goals;
        for (const std::string& l : d->letters) letters += l;
        EXPECT_EQ(letters, k.word);
        EXPECT_EQ(d->letters.size(), k.word.size());
        for (const auto& g : d->jewelGoals)
            goals += std::to_string(g->type) + "/" + std::to_string(g->count) + "/" + std::to_string(g->effect) + " ";
        EXPECT_EQ(goals, k.goals);
    }
    // A type that is none of the nine used to play with no limit and lose at once; the
    // loader refuses it, naming the property.
    LevelPlan s = plainLevel();
    s.gameType = "clear_nothing";
    s.properties = {{"move", "17"}};
    EXPECT_EQ(build(s, "built"), nullptr);
    ASSERT_NE(game, nullptr);
    ASSERT_FALSE(game->levelProblems().empty());
    EXPECT_EQ(game->levelProblems().front(), dir + "level.tmx: property \"game_type\": unknown game type \"clear_nothing\"");
}

TEST_F(FlowTest, TheRockLevelTableIsTriedFromItsLastRow) {
    struct Stone {
        int lv, depth, percent;
    };
    struct Case {
        const char* what;
        std::vector<Stone> stones;
        int depth, level;
    };
    const Case cases[] = {
        {"no rows", {}, 0, 1},
        {"deeper row not reached", {{2, 0, 100}, {3, 4, 100}}, 3, 2},
        {"deeper row reached wins", {{2, 0, 100}, {3, 4, 100}}, 4, 3},
        {"last row never drawn", {{2, 0, 100}, {3, 0, -1}}, 9, 2},
        {"no row reached", {{3, 5, 100}}, 0, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        engine::RefPtr<GameData> d(GameData::create());
        for (const Stone& st : k.stones) {
            LevelStone* s = LevelStone::create();
            s->lv = st.lv;
            s->depth = st.depth;
            s->percent = st.percent;
            d->stones.emplace_back(s);
        }
        for (int i = 0; i < 20; ++i) EXPECT_EQ(d->getLevelBox(k.depth), k.level);
    }
    // A draw below the row's percent takes it, one above falls through to the next row.
    engine::RefPtr<GameData> d(GameData::create());
    for (Stone st : {Stone{1, 0, 100}, Stone{4, 0, 30}}) {
        LevelStone* s = LevelStone::create();
        s->lv = st.lv;
        s->depth = st.depth;
        s->percent = st.percent;
        d->stones.emplace_back(s);
    }
    for (int i = 0; i < 50; ++i) {
        srand48(1000 + i);
        long draw = lrand48() % 100;
        srand48(1000 + i);
        EXPECT_EQ(d->getLevelBox(0), draw <= 30 ? 4 : 1) << draw;
    }
}

TEST_F(FlowTest, ARestartKeepsTheTilePropertiesAndTheMusicAndDropsPendingWork) {
    // The tile properties from a file that is gone by the time of the restart.
    std::string tiles = dir + "tiles-copy.xml";
    std::filesystem::copy_file(std::string(PQ_FIXTURES) + "/game/tiled_properties.xml", tiles);
    std::string file = dir + "level.tmx";
    std::ofstream(file) << gametest::tmxText(plainLevel());
    engine::Scene* s = GameScene::sceneForLevel(100, file, tiles);
    ASSERT_NE(s, nullptr);
    game = static_cast<GameScene*>(s->getChildren()[0]);
    run(s);
    ASSERT_TRUE(game->isLevelBuilt());
    for (int i = 0; i < 300 && !game->isMissionOpen(); ++i) frames(1);
    ASSERT_TRUE(game->dismissMission());
    ASSERT_TRUE(settle());
    std::filesystem::remove(tiles);

    // Work the old board left on the scene layer must not reach the new one.
    GameScene* g = game;
    game->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.5f), engine::CallFunc::create([g] { g->unlockUpdate(); })}));
    gametest::clearSounds();
    game->restart();
    ASSERT_TRUE(game->isLevelBuilt());
    EXPECT_EQ(game->getTileID("rock", 3), 14);
    EXPECT_TRUE(musicRequests().empty());
    EXPECT_EQ(game->getChildByTag(GameScene::TAG_LOADING), nullptr);
    EXPECT_EQ(view().lockCount(), 1);
    frames(30);
    EXPECT_GE(view().lockCount(), 1) << "the board must stay frozen until the introduction ends";
    for (int i = 0; i < 300 && !game->isMissionOpen(); ++i) frames(1);
    ASSERT_TRUE(game->dismissMission());
    ASSERT_TRUE(settle());
    EXPECT_EQ(view().lockCount(), 0);
}

TEST_F(FlowTest, TheSoundSwitchesAndTheStoredSettings) {
    auto* store = engine::UserDefault::getInstance();
    auto* audio = engine::AudioEngine::getInstance();
    MusicManager* mm = MusicManager::sharedEngine();
    Config* config = Config::getConfig();

    // The switches come from the store, each defaulting to on.
    struct Stored {
        int bg, effect;  // -1 not stored
        bool musicOn, effectsOn;
    };
    for (const Stored& k : {Stored{-1, -1, true, true}, Stored{0, 1, false, true}, Stored{1, 0, true, false}}) {
        store->setStoreFile(dir + "settings-" + std::to_string(k.bg) + std::to_string(k.effect) + ".sqlite");
        if (k.bg >= 0) store->setBoolForKey(keys::SOUND_BG, k.bg == 1);
        if (k.effect >= 0) store->setBoolForKey(keys::SOUND_EFFECT, k.effect == 1);
        config->musicOn = !k.musicOn;
        config->effectsOn = !k.effectsOn;
        config->init();
        EXPECT_EQ(config->musicOn, k.musicOn);
        EXPECT_EQ(config->effectsOn, k.effectsOn);
    }

    // With music off nothing plays and the last asked-for file stays.
    currentSoundBG = "bgm_music2.mp3";
    config->musicOn = false;
    gametest::clearSounds();
    mm->playBackgroundMusic("other.mp3", false);
    EXPECT_TRUE(musicRequests().empty());
    EXPECT_STREQ(currentSoundBG, "bgm_music2.mp3");
    config->musicOn = true;
    mm->playBackgroundMusic("other.mp3", false);
    ASSERT_EQ(musicRequests().size(), 1u);
    EXPECT_FALSE(musicRequests()[0].loop);
    EXPECT_STREQ(currentSoundBG, "other.mp3");

    // The pause switch acts at once and restarts the last file, looping, whatever Config says.
    config->musicOn = false;
    gametest::clearSounds();
    mm->setPlaySoundBG(true);
    ASSERT_EQ(musicRequests().size(), 1u);
    EXPECT_EQ(musicRequests()[0].path, "other.mp3");
    EXPECT_TRUE(musicRequests()[0].loop);
    EXPECT_TRUE(config->musicOn);
    EXPECT_TRUE(store->getBoolForKey(keys::SOUND_BG, false));
    mm->setPlaySoundBG(false);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_FALSE(config->musicOn);
    EXPECT_FALSE(store->getBoolForKey(keys::SOUND_BG, true));

    // Effects off silences every effect.
    mm->setPlaySoundEffect(false);
    EXPECT_FALSE(store->getBoolForKey(keys::SOUND_EFFECT, true));
    gametest::clearSounds();
    mm->playEffect("drop.mp3");
    EXPECT_TRUE(gametest::playedEffects().empty());
    mm->setPlaySoundEffect(true);
    mm->playEffect("drop.mp3");
    EXPECT_EQ(gametest::playedEffects(), std::vector<std::string>{"drop.mp3"});
    currentSoundBG = "bgm_music2.mp3";

    // The posted-score flag lives under its exact bytes and survives a restart of the store.
    std::string key = keys::levelKey(keys::POSTED_SCORE, 12);
    EXPECT_EQ(key, "level12PostedScore\xC3\x9F\xC3\x9F");
    store->setStoreFile(dir + "posted.sqlite");
    store->setBoolForKey(key.c_str(), true);
    engine::UserDefault::destroyInstance();
    store = engine::UserDefault::getInstance();
    store->setStoreFile(dir + "posted.sqlite");
    EXPECT_TRUE(store->getBoolForKey(key.c_str(), false));
    EXPECT_FALSE(store->getBoolForKey("level12PostedScore", false));
}

TEST_F(FlowTest, NestedPopupsKeepAnimatingAndTheHintCallbackTakesAnyTouch) {
    engine::Scene* scene = engine::Scene::create();
    run(scene);
    engine::Layer* layer = engine::Layer::create();
    scene->addChild(layer);
    engine::Node* piece = engine::Node::create();
    layer->addChild(piece);
    piece->runAction(engine::MoveBy::create(10, engine::Vec2(300, 0)));

    GamePopup* first = GamePopup::create();
    layer->addChild(first);
    first->runAction(engine::MoveBy::create(10, engine::Vec2(0, 300)));
    first->show(layer);
    GamePopup* second = GamePopup::create();
    layer->addChild(second);
    second->runAction(engine::MoveBy::create(10, engine::Vec2(0, 300)));
    int calls = 0;
    second->touchTarget = layer;
    second->touchCallback = [&calls] { ++calls; };
    second->show(layer);
    frames(30);
    EXPECT_EQ(piece->getPosition().x, 0);
    EXPECT_GT(first->getPosition().y, 0);
    EXPECT_GT(second->getPosition().y, 0);

    // A touch anywhere runs the callback once; without a target it is not run.
    director->dispatchTouch(0, 0, engine::Vec2(5, 5));
    director->dispatchTouch(2, 0, engine::Vec2(5, 5));
    EXPECT_EQ(calls, 1);
    second->touchTarget = nullptr;
    director->dispatchTouch(0, 0, engine::Vec2(5, 5));
    director->dispatchTouch(2, 0, engine::Vec2(5, 5));
    EXPECT_EQ(calls, 1);

    engine::WeakRef<GamePopup> gone(second);
    second->hidden(nullptr);
    frames(1);
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(first->showing);
    // Closing resumes the whole layer under it, even with the first popup still up.
    frames(30);
    EXPECT_GT(piece->getPosition().x, 0);
    engine::WeakRef<GamePopup> firstRef(first);
    first->hidden(nullptr);
    EXPECT_TRUE(firstRef.expired());
}

}  // namespace
