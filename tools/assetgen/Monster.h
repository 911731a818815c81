// The five jewel monsters. Each colour has its own silhouette and face (horned
// cyclops, cat cube, ghost, frog, star) so that players who cannot tell the colours
// apart still tell the pieces apart; keep it that way when restyling. Also used for
// the mascots, markers and icons that show a jewel kind.
#pragma once

#include "tools/assetgen/Rgb.h"

typedef struct _cairo cairo_t;

namespace assetgen {

enum class Mood { Calm, Excited, Happy, Sad };

class Monster {
public:
    // Body colour of jewel kind 1..5 (red, magenta, cyan, green, yellow).
    static Rgb colour(int kind);
    // The whole monster centred at (cx, cy), fitting a square of side size.
    static void draw(cairo_t* cr, int kind, double cx, double cy, double size, Mood mood);
    // Only the body outline as the current path (for clipping stripes and glows);
    // withHorns adds the red monster's horns, which are not part of its body.
    static void bodyPath(cairo_t* cr, int kind, double cx, double cy, double size,
                         bool withHorns = false);
    // The whole outline (with the red monster's horns) filled with the current source;
    // each part is filled on its own so overlapping parts never cancel out.
    static void silhouette(cairo_t* cr, int kind, double cx, double cy, double size);
    // Where its eyes are, as the current path (filled dark on a silhouette).
    static void eyePath(cairo_t* cr, int kind, double cx, double cy, double size);
    // The two layers of draw(), for pictures that put something between them.
    static void body(cairo_t* cr, int kind, double cx, double cy, double size, Mood mood);
    static void face(cairo_t* cr, int kind, double cx, double cy, double size, Mood mood);
};

}  // namespace assetgen
