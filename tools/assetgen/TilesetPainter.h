// "map.png", the one tileset every level uses. The tile list is read from the
// committed tiled_properties.xml at generation time, so a tile appended there is
// drawn on the next build (by its name, level and effect; unknown names get a
// labelled placeholder). Tile k sits at ((k mod 8) * 77, (k div 8) * 77).
#pragma once

#include <string>

typedef struct _cairo cairo_t;

namespace assetgen {

struct Studio;

class TilesetPainter {
public:
    static constexpr int kTile = 77;
    static constexpr int kColumns = 8;

    void paint(Studio& studio) const;

    struct Tile {
        int id = 0;
        std::string name;
        int level = 0;
        int effect = 0;
    };
    // Draws one tile with its top-left corner at the current origin.
    static void drawTile(cairo_t* cr, const Studio& studio, const Tile& tile);

private:
    static void jewelMarker(cairo_t* cr, const Studio& studio, int effect);
    static void rock(cairo_t* cr, int level);
    static void ice(cairo_t* cr, int level);
    static void rope(cairo_t* cr, int level);
    static void jelly(cairo_t* cr, int level);
    static void balloon(cairo_t* cr);
    static void spawner(cairo_t* cr);
    static void forbidden(cairo_t* cr);
    static void enemy(cairo_t* cr, bool boss);
    static void bomb(cairo_t* cr);
    static void gen(cairo_t* cr);
    static void bar(cairo_t* cr, int level);
    static void unknown(cairo_t* cr, const Studio& studio, const std::string& name);
};

}  // namespace assetgen
