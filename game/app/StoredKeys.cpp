// Formatting of the per-level keys.
#include "game/app/StoredKeys.h"

#include <cstdio>

namespace keys {

std::string levelKey(const char* format, int level) {
    char buf[96];
    std::snprintf(buf, sizeof buf, format, level);
    return buf;
}

}  // namespace keys
