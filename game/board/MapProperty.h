// One tile of the shared tile-properties file: what a tile id means on the board.
// Levels store GIDs (local id + 1); lookups by name take the first match in file order,
// so the order of the file is part of its meaning.
#pragma once
#include <string>
#include "engine/base/Ref.h"

class MapProperty : public engine::Ref {
public:
    static MapProperty* create() { return engine::createAutoreleased<MapProperty>(); }
    bool init() { return true; }

    int id = 0;        // local id in the tileset (GID - 1)
    std::string name;  // "name" property; empty when absent
    int effect = 0;    // "effect" property; 0 when absent
    int level = 0;     // "level" property; 0 when absent
};
