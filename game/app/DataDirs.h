// Where the programs find what they read (pictures, sounds, fonts, levels, tile
// properties, the map). An installed program reads <prefix>/share/pebblequest, found next
// to its own executable, so it works wherever it was installed; a program run from the
// build tree reads the generated assets and the committed game data.
#pragma once

#include <string>
#include <vector>

namespace game {

// "<dir of the executable>/../share/pebblequest/" when that directory exists, else empty.
std::string installedDataDir();
// The search paths to use after any --data directory: the installed directory alone when
// there is one, else the build tree's assets and data.
std::vector<std::string> defaultSearchPaths();

}  // namespace game
