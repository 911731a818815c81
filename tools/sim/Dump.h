// The simulator's `dump` line: one compact JSON object with the level's state. QA scripts
// read it, so its members and their order are fixed; new members may only be appended.
// Appended so far: "monsters" (after "progress"), "items" {"hammer", "extra"} (owned) and
// "lives"; with --start, "scene" and, on the world map, "countdown", "mapOffset" and
// "levels"; inside "events", "bridge" (only when something was sent).
#pragma once
#include <string>
#include <vector>

class LevelReadout;
struct MapReadout;

namespace sim {

// The members a run started with --start appends: the scene's name, and the map's record
// while the world map runs (null otherwise).
struct SceneDump {
    std::string scene;
    const MapReadout* map = nullptr;
};

// `scene` may be null (the level scene has gone): the board members are then empty.
// `bridge`: the "action" texts the game sent to the host app since the previous dump,
// appended to "events" as "bridge" only when there is one (a run that sends nothing dumps
// exactly what it did before the member existed).
std::string dumpJson(const LevelReadout* scene, int level, const std::vector<std::string>& sounds,
                     const std::vector<std::string>& banners, const std::vector<std::string>& popups,
                     const SceneDump* sceneDump = nullptr, const std::vector<std::string>& bridge = {});

// A layer cell as dumped: "" for no tile, else the tile's name with ":level" when it has a
// level; a tile id the tile properties do not know is shown as its number.
std::string tileLabel(const LevelReadout& scene, int gid);

}  // namespace sim
