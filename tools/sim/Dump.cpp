#include "tools/sim/Dump.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/tilemap/TMXLayer.h"
#include "game/board/GameScene.h"
#include "game/level/Boss.h"
#include "game/map/Progress.h"

namespace sim {

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void key(Writer& w, const char* k) { w.Key(k); }

void strings(Writer& w, const char* k, const std::vector<std::string>& list) {
    key(w, k);
    w.StartArray();
    for (const std::string& s : list) w.String(s.c_str(), static_cast<rapidjson::SizeType>(s.size()));
    w.EndArray();
}

void counters(Writer& w, const GameScene* g) {
    key(w, "counters");
    w.StartObject();
    const std::pair<const char*, int> list[] = {
        {"jellyLeft", g ? g->jellyLeft : 0},     {"monsterLeft", g ? g->monsterLeft : 0},
        {"bossLeft", g ? g->bossLeft : 0},       {"balloonLeft", g ? g->balloonLeft : 0},
        {"rockLeft", g ? g->rockLeft : 0},       {"lettersLeft", g ? g->lettersLeft : 0},
    };
    for (const auto& [name, value] : list) {
        key(w, name);
        w.Int(value);
    }
    w.EndObject();
}

void goals(Writer& w, const GameScene* g) {
    key(w, "goals");
    w.StartArray();
    if (g && g->gameData)
        for (const auto& goal : g->gameData->jewelGoals) {
            w.StartObject();
            key(w, "type");
            w.Int(goal->type);
            key(w, "count");
            w.Int(goal->count);
            key(w, "effect");
            w.Int(goal->effect);
            w.EndObject();
        }
    w.EndArray();
}

void grid(Writer& w, const GameScene* g) {
    key(w, "grid");
    w.StartArray();
    for (int r = 0; g && r < GameScene::ROWS; ++r) {
        w.StartArray();
        for (int c = 0; c < GameScene::COLS; ++c) {
            // A piece counts only while the "jewel" layer still has its tile.
            const Jewel* j = g->getMapJewel(c, r) ? g->jewelGrid[c][r] : nullptr;
            if (!j) {
                w.Null();
                continue;
            }
            w.StartObject();
            key(w, "kind");
            w.Int(j->kind);
            key(w, "style");
            w.Int(j->style);
            if (j->kind >= Jewel::KIND_ROCK) {
                key(w, "rock");
                w.Int(j->rockLevel);
            }
            if (j->letter) {
                key(w, "letter");
                w.String(j->letter->c_str(), static_cast<rapidjson::SizeType>(j->letter->size()));
            }
            w.EndObject();
        }
        w.EndArray();
    }
    w.EndArray();
}

void layers(Writer& w, const GameScene* g) {
    key(w, "layers");
    w.StartObject();
    if (g) {
        const std::pair<const char*, engine::TMXLayer*> list[] = {
            {"jewel", g->jewelLayer},     {"gen", g->genLayer},         {"map", g->barLayer},
            {"ice", g->iceLayer},         {"rope", g->ropeLayer},       {"jelly", g->jellyLayer},
            {"balloon", g->balloonLayer}, {"monster", g->monsterLayer}, {"boss", g->bossLayer},
            {"boom", g->boomLayer},
        };
        for (const auto& [name, layer] : list) {
            if (!layer) continue;
            key(w, name);
            engine::Size size = layer->getLayerSize();
            w.StartArray();
            for (int r = 0; r < GameScene::ROWS; ++r) {
                w.StartArray();
                for (int c = 0; c < GameScene::COLS; ++c) {
                    bool inside = c < static_cast<int>(size.width) && r < static_cast<int>(size.height);
                    int gid = inside ? layer->tileGIDAt(engine::Vec2(static_cast<float>(c), static_cast<float>(r))) : 0;
                    std::string label = tileLabel(*g, gid);
                    w.String(label.c_str(), static_cast<rapidjson::SizeType>(label.size()));
                }
                w.EndArray();
            }
            w.EndArray();
        }
    }
    w.EndObject();
}

// The living monsters in the scene's order; the colour is the jewel kind that kills one.
void monsters(Writer& w, const GameScene* g) {
    key(w, "monsters");
    w.StartArray();
    for (const Boss* m : g ? g->bossList : std::vector<Boss*>{}) {
        if (m->bossType != Boss::TYPE_MONSTER || !m->cellRef) continue;
        w.StartObject();
        key(w, "col");
        w.Int(m->cellRef->x);
        key(w, "row");
        w.Int(m->cellRef->y);
        key(w, "colour");
        w.Int(m->colourKind);
        w.EndObject();
    }
    w.EndArray();
}

}  // namespace

std::string tileLabel(const GameScene& scene, int gid) {
    if (gid == 0) return "";
    const MapProperty* p = scene.getPropertyMap(gid - 1);
    if (!p || p->name.empty()) return std::to_string(gid);
    return p->level ? p->name + ":" + std::to_string(p->level) : p->name;
}

std::string dumpJson(const GameScene* g, int level, const std::vector<std::string>& sounds,
                     const std::vector<std::string>& banners, const std::vector<std::string>& popups) {
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.StartObject();
    key(w, "level");
    w.Int(level);
    key(w, "gameType");
    std::string type = g && g->gameData ? g->gameData->gameType : "";
    w.String(type.c_str(), static_cast<rapidjson::SizeType>(type.size()));
    const std::pair<const char*, int> fields[] = {
        {"gameStatus", g ? g->gameStatus : 0}, {"limitLeft", g ? g->limitLeft : 0}, {"score", g ? g->score : 0},
        {"comboCount", g ? g->comboCount : 0}, {"lockCount", g ? g->lockCount : 0},
    };
    for (const auto& [name, value] : fields) {
        key(w, name);
        w.Int(value);
    }
    counters(w, g);
    goals(w, g);
    grid(w, g);
    layers(w, g);
    key(w, "events");
    w.StartObject();
    strings(w, "sounds", sounds);
    strings(w, "banners", banners);
    strings(w, "popups", popups);
    w.EndObject();
    key(w, "progress");
    w.StartObject();
    LevelProgress p = readProgress(level);
    key(w, "state");
    w.Int(p.state);
    key(w, "rank");
    w.Int(p.rank);
    key(w, "highscore");
    w.Int(p.highscore);
    w.EndObject();
    monsters(w, g);
    w.EndObject();
    return buffer.GetString();
}

}  // namespace sim
