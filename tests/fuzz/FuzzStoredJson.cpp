// The JSON texts the game keeps in its store and reads back: a level's friends' high scores
// (the level popup's rows) and the friend list, both through the engine's reader.
#include <rapidjson/document.h>

#include "engine/base/Json.h"
#include "game/map/LevelPopupRows.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Walks every value, as the readers of these texts do member by member.
size_t walk(const rapidjson::Value& v) {
    size_t n = 1;
    if (v.IsArray())
        for (const auto& e : v.GetArray()) n += walk(e);
    else if (v.IsObject())
        for (const auto& m : v.GetObject()) n += walk(m.value);
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    std::string text = fuzz::text(data, size);
    levelPopupRows(text, "100001", "Me", 1200);
    rapidjson::Document doc;
    if (engine::parseJson(text, doc)) walk(doc);
    return 0;
}
