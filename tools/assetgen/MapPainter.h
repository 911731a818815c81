// The world map: thirteen 640 x 960 slices that join into one 12480-point strip
// (slice 000 at the bottom, as the map's table fills from the bottom up), with one
// winding road from the bottom of the strip to its top through six landscapes, one a
// slice. When the data directory holds "map.json" the road runs
// through every level button (a level at (x, y) of the file has its button's bottom
// there and its face 46 points above), is closed a little above the last one by a
// barrier with a "more levels soon" sign, and winds on through the lands to come;
// without it the road follows defaultRoadX. Also the level buttons (open and locked),
// their stars, the heart and mail buttons.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

struct Studio;

class MapPainter {
public:
    struct Point {
        double x, y;  // y from the top of the whole strip, as in map.json
    };

    void paint(Studio& studio) const;

    // The road's horizontal position at strip height y when no level file guides it.
    static double defaultRoadX(double y);
    // Level positions from map.json in list order; empty when the file is absent or
    // has no usable objects (the road then follows defaultRoadX).
    static std::vector<Point> readLevels(const std::string& mapJsonPath);
    // The road's centre line from below the strip to above it, finely sampled.
    static std::vector<Point> road(const std::vector<Point>& levels);

private:
    void slices(Studio& studio) const;
    void levelButtons(Studio& studio) const;
    void topButtons(Studio& studio) const;
};

}  // namespace assetgen
