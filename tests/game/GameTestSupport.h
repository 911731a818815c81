// Level scenes built from small tile maps, stepped frame by frame with the fixed clock.
//
// A test describes its board as text, one string of ten characters per row (row 0 first),
// and the harness writes a real level file from it into a scratch directory, builds the
// level scene through the same loading path the game uses, fades it in and dismisses the
// mission popup. Pictures come from the generated asset directory (headless, null
// renderer: pictures are still decoded, so layout sizes are real).
//
// Board characters ("jewel" layer): '.' no piece, '0' random colour, '1'-'5' that colour,
// 'v' 'h' 'a' 'c' a random colour carrying style 50 / 60 / 70 / 80, 'r' a rock of level 1,
// 'R' a rock of level 2, 'w' a letter jewel. Any other layer: '.' no tile, anything else
// the layer's usual tile (see tileFor).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TestServices.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/backend/NullRenderer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/bridge/NativeBridge.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/VisibleRect.h"
#include "game/app/Globals.h"
#include "game/board/GameScene.h"
#include "game/level/GameEvents.h"
#include "game/level/LevelReadout.h"

namespace gametest {

using Rows = std::vector<std::string>;

// A full 10 x 11 layer with every cell empty.
inline Rows emptyRows() { return Rows(GameScene::ROWS, std::string(GameScene::COLS, '.')); }

// The classic frame: entry cells on row 1 of the field; bars nowhere (the field's
// border ring has no tiles at all).
inline Rows genOnTop() {
    Rows g = emptyRows();
    for (int c = 1; c <= 8; ++c) g[1][static_cast<size_t>(c)] = 'g';
    return g;
}

// A field (columns 1 to 8, rows 1 to 9) of kinds 3 and 4 in a checkerboard: no line
// anywhere, yet moves everywhere (so no reshuffle). Tests write their own pieces over it.
inline Rows quietField() {
    Rows rows = emptyRows();
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 8; ++c) rows[static_cast<size_t>(r)][static_cast<size_t>(c)] = (r + c) % 2 ? '3' : '4';
    return rows;
}

// A field of kinds 2, 3, 4 repeating along both axes: no line anywhere, and taking away
// three pieces of a column closes the gap seamlessly, so cascade tests stay predictable.
inline Rows stripedField() {
    Rows rows = emptyRows();
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 8; ++c) rows[static_cast<size_t>(r)][static_cast<size_t>(c)] = static_cast<char>('2' + (r + c) % 3);
    return rows;
}

// Writes `text` over row r of a layer, starting at column c.
inline void put(Rows& rows, int c, int r, const std::string& text) {
    rows[static_cast<size_t>(r)].replace(static_cast<size_t>(c), text.size(), text);
}

struct LevelPlan {
    std::string gameType = "clear_jewel";
    std::map<std::string, std::string> properties;  // besides "game_type"
    std::map<std::string, Rows> layers;             // "jewel" and "gen" at least
};

// A level of the given type on a field without a line, refilled from the top row; a
// "mineral" one gets a clock, rocks high on the board (so the mineral push, two rows up
// and 30 s more, stays away) and no stone table.
inline LevelPlan quietLevel(const std::string& type = "clear_jewel") {
    LevelPlan s;
    s.gameType = type;
    s.layers["jewel"] = quietField();
    s.layers["gen"] = genOnTop();
    if (type == "mineral") {
        s.properties["game_time"] = "60";
        s.properties["level_stone"] = "{\"level\":[]}";
        s.properties["count_rock"] = "5";
        put(s.layers["jewel"], 1, 5, "rrrrrrrr");
    }
    return s;
}

// The centre banners shown since the last look, by picture file.
inline std::vector<std::string> banners() {
    std::vector<std::string> out;
    for (const auto& e : GameEvents::take())
        if (e.kind == "banner") out.push_back(e.name);
    return out;
}

// The GID a character stands for in a layer (the fixture tile-properties file's ids).
inline int tileFor(const std::string& layer, char ch) {
    if (ch == '.') return 0;
    if (layer == "jewel") {
        switch (ch) {
            case '0': return 1;
            case 'v': return 7;
            case 'h': return 8;
            case 'a': return 9;
            case 'c': return 10;
            case 'w': return 11;
            case 'r': return 12;
            case 'R': return 13;
            default: return ch >= '1' && ch <= '5' ? ch - '1' + 2 : 0;
        }
    }
    if (layer == "gen") return 33;
    if (layer == "map") return 34;
    if (layer == "ice") return ch == '2' ? 18 : 17;
    if (layer == "rope") return 20;
    if (layer == "jelly") return 25;
    if (layer == "monster") return ch == 'n' ? 32 : 29;
    if (layer == "balloon") return ch == 's' ? 24 : 23;
    if (layer == "boss") return 30;
    if (layer == "boom") return 31;
    return 0;
}

inline std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char ch : s) {
        if (ch == '"') out += "&quot;";
        else if (ch == '&') out += "&amp;";
        else if (ch == '<') out += "&lt;";
        else out += ch;
    }
    return out;
}

inline std::string tmxText(const LevelPlan& plan) {
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"10\" height=\"11\""
      << " tilewidth=\"77\" tileheight=\"77\">\n <properties>\n";
    o << "  <property name=\"game_type\" value=\"" << xmlEscape(plan.gameType) << "\"/>\n";
    std::map<std::string, std::string> props = plan.properties;
    if (!props.count("score")) props["score"] = "{\"score\":[1000,2000,3000]}";
    if (!props.count("move")) props["move"] = "20";
    if (plan.gameType == "clear_jewel" && !props.count("jewels"))
        props["jewels"] = "{\"jewels\":[{\"type\":1,\"count\":99,\"effect\":0}]}";
    for (const auto& [k, v] : props) o << "  <property name=\"" << k << "\" value=\"" << xmlEscape(v) << "\"/>\n";
    o << " </properties>\n"
      << " <tileset firstgid=\"1\" name=\"map\" tilewidth=\"77\" tileheight=\"77\" tilecount=\"40\" columns=\"8\">\n"
      << "  <image source=\"map.png\" width=\"616\" height=\"385\"/>\n </tileset>\n";
    int id = 1;
    for (const char* name : {"map", "jelly", "monster", "boss", "boom", "jewel", "gen", "ice", "rope", "balloon"}) {
        auto it = plan.layers.find(name);
        if (it == plan.layers.end()) continue;
        o << " <layer id=\"" << id++ << "\" name=\"" << name << "\" width=\"10\" height=\"11\">\n"
          << "  <data encoding=\"csv\">\n";
        for (int r = 0; r < GameScene::ROWS; ++r) {
            for (int c = 0; c < GameScene::COLS; ++c) {
                const std::string& row = it->second[static_cast<size_t>(r)];
                char ch = static_cast<size_t>(c) < row.size() ? row[static_cast<size_t>(c)] : '.';
                o << tileFor(name, ch);
                if (r != GameScene::ROWS - 1 || c != GameScene::COLS - 1) o << ",";
            }
            o << "\n";
        }
        o << "  </data>\n </layer>\n";
    }
    o << "</map>\n";
    return o.str();
}

inline std::vector<std::string> playedEffects() {
    auto* rec = dynamic_cast<engine::RecordingAudio*>(engine::AudioEngine::getInstance()->getBackend());
    return rec ? rec->getPlayedEffects() : std::vector<std::string>{};
}

inline void clearSounds() {
    if (auto* rec = dynamic_cast<engine::RecordingAudio*>(engine::AudioEngine::getInstance()->getBackend()))
        rec->clear();
}

// "c,r c,r ..." of a piece list, for comparing orders.
inline std::string cells(const std::vector<Jewel*>& list) {
    std::string s;
    for (Jewel* j : list) {
        if (!s.empty()) s += ' ';
        s += j ? std::to_string(j->col) + "," + std::to_string(j->row) : "null";
    }
    return s;
}

// Drops the texture cache once, when every test of the program has run.
class PictureCache : public ::testing::Environment {
public:
    void TearDown() override {
        engine::TextureCache::destroyInstance();
        engine::MainThreadQueue::instance().drain();
        engine::AutoreleasePool::instance().drain();
    }
};
inline ::testing::Environment* const pictureCache = ::testing::AddGlobalTestEnvironment(new PictureCache);

class LevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::string(PQ_BINARY_DIR) + "/test-scratch/game-" + std::to_string(getpid()) + "/";
        std::filesystem::create_directories(dir);
        engine::Clock::setSeconds(1800000000);
        game::setFixedSeed(7);
        auto* files = engine::FileUtils::getInstance();
        files->setSearchPaths({dir, std::string(PQ_FIXTURES) + "/game/", std::string(PQ_ASSET_DIR) + "/"});
        files->setWritablePath(dir);
        engine::UserDefault::getInstance()->setStoreFile(dir + "store.sqlite");
        director = engine::Director::getInstance();
        director->setFrameSize(frameW, frameH);
        director->setDesignResolutionSize(640, static_cast<float>(frameH * 640 / frameW),
                                          engine::ResolutionPolicy::ExactFit);
        engine::VisibleRect::reset();
        director->setRenderer(&renderer);
        // Decoding every picture of the level for each test would dominate the run: the
        // cache keeps them for the whole program (see PictureCache below).
        for (const std::string& f : GameScene::preloadList()) engine::TextureCache::getInstance()->addImage(f);
        GameEvents::clear();
        clearSounds();
    }

    void TearDown() override {
        gametest::endServicesKeepingPictures();
        game::levelFileOverride.clear();
        game::tilePropertiesOverride.clear();
        game::clearFixedSeed();
        engine::Clock::useSystemClock();
        std::filesystem::remove_all(dir);
    }

    void frames(int n, float dt = 1.0f / 30) {
        for (int i = 0; i < n; ++i) director->mainLoop(dt);
    }

    // Frames until the board is at rest (busy counter 0, nothing moving or waiting);
    // false after `limit` frames.
    bool settle(int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            if (game && game->isSettled() && !game->isBoardFrozen()) {
                frames(1);
                if (game->isSettled()) return true;
            }
            frames(1);
        }
        return false;
    }

    // Builds the level scene and stops where `stage` says: "built" (board placed, still
    // frozen behind the fade), or "playing" (mission dismissed, board settled).
    GameScene* build(const LevelPlan& plan, const std::string& stage = "playing", int level = 100) {
        std::string file = dir + "level.tmx";
        std::ofstream(file) << tmxText(plan);
        return playToStage(GameScene::sceneForLevel(level, file, "tiled_properties.xml"), stage);
    }

    // A shipped level as it is in the build's assets, mission dismissed and board settled.
    bool buildShipped(int level) {
        const std::string assets = std::string(PQ_ASSET_DIR);
        return playToStage(GameScene::sceneForLevel(level, assets + "/map/map-" + std::to_string(level) + ".tmx",
                                                    assets + "/tiled_properties.xml")) != nullptr;
    }

    // Puts a level scene on stage and plays it to `stage` (see build).
    GameScene* playToStage(engine::Scene* s, const std::string& stage = "playing") {
        if (!s || s->getChildren().empty()) return nullptr;
        game = static_cast<GameScene*>(s->getChildren()[0]);
        run(s);
        // Pictures decode on the texture worker: give it real time, not only frames.
        for (int i = 0; i < 2000 && !game->isLevelBuilt(); ++i) {
            frames(1);
            if (!game->isLevelBuilt()) usleep(2000);
        }
        if (!game->isLevelBuilt()) return nullptr;
        if (stage == "built") return game;
        for (int i = 0; i < 300 && !game->isMissionOpen(); ++i) frames(1);
        if (!game->dismissMission()) return nullptr;
        if (!settle()) return nullptr;
        return game;
    }

    // The scene on stage from the next frame on (the first one at once).
    void run(engine::Scene* s) {
        if (!director->getRunningScene()) {
            director->runWithScene(s);
        } else {
            director->replaceScene(s);
            frames(1);
        }
    }

    // What the level shows a reader (the simulator reads the same).
    LevelReadout view() const { return LevelReadout(*game); }

    Jewel* at(int c, int r) const { return game->board.jewelGrid[c][r]; }

    // Every piece's kind as board text, for readable failures.
    std::string boardText() const {
        std::string s;
        for (int r = 0; r < GameScene::ROWS; ++r) {
            for (int c = 0; c < GameScene::COLS; ++c) {
                Jewel* j = game->getMapJewel(c, r) ? at(c, r) : nullptr;
                s += !j ? '.' : j->kind == Jewel::KIND_ROCK ? 'r' : j->kind == 80 ? 'c' : static_cast<char>('0' + j->kind);
            }
            s += '\n';
        }
        return s;
    }

    int frameW = 640, frameH = 960;
    std::string dir;
    engine::Director* director = nullptr;
    engine::NullRenderer renderer;
    GameScene* game = nullptr;
};

}  // namespace gametest
