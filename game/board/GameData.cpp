// Level-record parsing. The engine's JSON reader (depth-limited, iterative) reads the JSON
// texts the level editor writes into map properties; every member is checked for type
// before it is read, because a level file is outside input and a wrong type must not become
// a crash or a silent zero. The loader has run the level rules first, so the ranges hold.
#include "game/board/GameData.h"

#include <cstdlib>
#include <rapidjson/document.h>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "game/board/LevelRules.h"
#include "engine/tilemap/TMXTiledMap.h"

namespace {

const rapidjson::Value* arrayMember(rapidjson::Document& doc, const std::string& json,
                                    const char* property, const char* member) {
    if (!engine::parseJson(json, doc) || !doc.IsObject()) {
        engine::log("level property \"%s\": not a JSON object", property);
        return nullptr;
    }
    auto it = doc.FindMember(member);
    if (it == doc.MemberEnd() || !it->value.IsArray()) {
        engine::log("level property \"%s\": member \"%s\" is not an array", property, member);
        return nullptr;
    }
    return &it->value;
}

bool intMember(const rapidjson::Value& obj, const char* name, int& out) {
    if (!obj.IsObject()) return false;
    auto it = obj.FindMember(name);
    if (it == obj.MemberEnd() || !it->value.IsInt()) return false;
    out = it->value.GetInt();
    return true;
}

}  // namespace

void GameData::setTileMap(engine::TMXTiledMap* map) { tileMap = map; }

bool GameData::parseScores(const std::string& json) {
    rapidjson::Document doc;
    const rapidjson::Value* arr = arrayMember(doc, json, "score", "score");
    if (!arr) return false;
    if (arr->Size() != 3) {
        engine::log("level property \"score\": needs exactly 3 scores, has %u", arr->Size());
        return false;
    }
    for (rapidjson::SizeType i = 0; i < 3; ++i) {
        if (!(*arr)[i].IsInt()) {
            engine::log("level property \"score\": score %u is not a whole number", i + 1);
            return false;
        }
        starScores[i] = (*arr)[i].GetInt();
    }
    return true;
}

bool GameData::parseStones(const std::string& json) {
    rapidjson::Document doc;
    const rapidjson::Value* arr = arrayMember(doc, json, "level_stone", "level");
    if (!arr) return false;
    stones.clear();
    for (const auto& row : arr->GetArray()) {
        LevelStone* s = LevelStone::create();
        if (!intMember(row, "lv", s->lv) || !intMember(row, "depth", s->depth) ||
            !intMember(row, "percent", s->percent)) {
            engine::log("level property \"level_stone\": an entry lacks whole-number lv, depth or percent");
            return false;
        }
        stones.emplace_back(s);
    }
    return true;
}

bool GameData::parseJewelGoals(const std::string& json) {
    rapidjson::Document doc;
    const rapidjson::Value* arr = arrayMember(doc, json, "jewels", "jewels");
    if (!arr) return false;
    jewelGoals.clear();
    for (const auto& row : arr->GetArray()) {
        GameJewel* g = GameJewel::create();
        if (!intMember(row, "type", g->type) || !intMember(row, "count", g->count) ||
            !intMember(row, "effect", g->effect)) {
            engine::log("level property \"jewels\": an entry lacks whole-number type, count or effect");
            return false;
        }
        jewelGoals.emplace_back(g);
    }
    return true;
}

void GameData::setWord(const std::string& text) {
    word = text;
    // One letter per whole character; a text that is not valid UTF-8 gives no letters
    // (the level rules refuse such a word before the level is built).
    if (!levels::splitLetters(text, letters)) letters.clear();
}

bool GameData::hasClearJewel() const {
    for (auto it = jewelGoals.rbegin(); it != jewelGoals.rend(); ++it)
        if ((*it)->count > 0) return true;
    return false;
}

int GameData::getLevelBox(int depth) const {
    long n = lrand48();
    for (auto it = stones.rbegin(); it != stones.rend(); ++it)
        if (depth >= (*it)->depth && (*it)->percent >= n % 100) return (*it)->lv;
    return 1;
}
