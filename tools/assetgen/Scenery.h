// Landscape pieces shared by the backgrounds and the world map: clouds, rolling
// hills, trees, bushes, flowers, pebbles, mountains, waves. (x, y) is the point
// where an object touches the ground unless a function says otherwise.
#pragma once

#include "tools/assetgen/Rgb.h"

typedef struct _cairo cairo_t;

namespace assetgen {

class Scenery {
public:
    enum class Tree { Round, Pine, Palm, Candy };

    // count clouds scattered over the band y0..y1 (centres), from a seed.
    static void clouds(cairo_t* cr, double width, double y0, double y1, int count, unsigned seed = 1);
    static void cloud(cairo_t* cr, double cx, double cy, double size, double alpha = 0.95);
    // A band of rolling hills whose lowest crest is near top, filled down to top + 400.
    static void hills(cairo_t* cr, double width, double top, Rgb colour, unsigned seed);
    static void tree(cairo_t* cr, double x, double y, double size, Tree kind, Rgb leaves);
    static void bush(cairo_t* cr, double x, double y, double size, Rgb colour);
    static void flower(cairo_t* cr, double x, double y, double size, Rgb petals);
    static void pebble(cairo_t* cr, double cx, double cy, double size, Rgb colour);
    static void mountain(cairo_t* cr, double cx, double baseY, double w, double h, Rgb colour,
                         bool snow);
    static void waves(cairo_t* cr, double x0, double x1, double y, double alpha);
    static void sun(cairo_t* cr, double cx, double cy, double r);
};

}  // namespace assetgen
