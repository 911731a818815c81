// map.json, the world map's level positions: the JSON reader and the rules every level
// button must follow (numbered in order, once each, on the map).
#include "game/board/LevelProblems.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/levels/LevelChecker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    levels::Problems problems;
    levels::checkMapJsonText(fuzz::text(data, size), "map.json", 60, problems);
    return 0;
}
