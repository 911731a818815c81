// The simulator's `dump` line: one compact JSON object with the level's state. QA scripts
// read it, so its members and their order are fixed; new members may only be appended.
// Appended so far: "monsters" (after "progress").
#pragma once
#include <string>
#include <vector>

class LevelReadout;

namespace sim {

// `scene` may be null (the level scene has gone): the board members are then empty.
std::string dumpJson(const LevelReadout* scene, int level, const std::vector<std::string>& sounds,
                     const std::vector<std::string>& banners, const std::vector<std::string>& popups);

// A layer cell as dumped: "" for no tile, else the tile's name with ":level" when it has a
// level; a tile id the tile properties do not know is shown as its number.
std::string tileLabel(const LevelReadout& scene, int gid);

}  // namespace sim
