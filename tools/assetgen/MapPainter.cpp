// World map drawing. Everything is laid out once in strip coordinates and each slice
// draws the part that overlaps it, so objects that cross a slice edge continue
// exactly in the next picture.
#include "tools/assetgen/MapPainter.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Dice.h"
#include "tools/assetgen/Monster.h"
#include "tools/assetgen/Scenery.h"
#include "tools/assetgen/Studio.h"
#include "tools/assetgen/UiKit.h"

namespace assetgen {

namespace {
// Builds the world map as thirteen slices cut from one tall strip, plus the level buttons and the
// lives and mail buttons. slices() reads the level positions, bends a road through them, decides
// where that road is closed, scatters scenery around both, and then paints the strip slice by
// slice from those same lists. The lists must be complete before the first slice is drawn, because
// a piece near an edge is painted into both neighbours. In strip coordinates y runs down, so slice
// 0 is at the bottom, with the largest y.
constexpr double kPi = 3.14159265358979323846;
constexpr int kSlices = 13;
constexpr double kSliceH = 960;
constexpr double kStripH = kSlices * kSliceH;
// Matches levelButtons: the face is centred at y = 50 of a 96-high picture, 46 above the bottom.
// The road is led through that point, so the two must change together.
constexpr double kButtonFace = 46;  // from a button's bottom to the middle of its face

// The six landscapes from the bottom of the strip up, one slice (ten levels) each:
// meadow, forest, beach, candy land, autumn, snow. Past the snow the lands come round
// again along the road that goes on beyond the last level.
enum class Land { Meadow, Forest, Beach, Candy, Autumn, Snow };

// Counts slices up from the bottom: y = 12000 gives 480 / 960, slice 0. The clamp covers scenery
// placed a little beyond either end. A y exactly on a boundary belongs to the upper slice, so
// 11520 gives slice 1.
Land landAt(double y) {
    int slice = std::clamp(static_cast<int>((kStripH - y) / kSliceH), 0, kSlices - 1);
    static const Land lands[kSlices] = {Land::Meadow, Land::Forest, Land::Beach,  Land::Candy,
                                        Land::Autumn, Land::Snow,   Land::Snow,   Land::Meadow,
                                        Land::Forest, Land::Beach,  Land::Candy,  Land::Autumn,
                                        Land::Snow};
    return lands[slice];
}

Rgb groundOf(Land land) {
    switch (land) {
    case Land::Meadow: return Rgb::hex(0x86d95e);
    case Land::Forest: return Rgb::hex(0x5fbf4c);
    case Land::Beach: return Rgb::hex(0xf2dc9b);
    case Land::Candy: return Rgb::hex(0xf8c2dc);
    case Land::Autumn: return Rgb::hex(0xe8c268);
    case Land::Snow: return Rgb::hex(0xe9f5ff);
    }
    return ink::green;
}

struct Decor {
    enum Kind { Tree, Pine, Palm, Candy, Autumn, SnowPine, Bush, Flower, Pebble, Pond, Peak, Shell,
                Mushroom, Snowman };
    Kind kind;
    double x, y, size;
    // Picks a colour in drawDecor. Candy trees and flowers use variant + 1 as a monster colour, so
    // it has to stay within 0 to 4.
    int variant;
};

// Measures to the nearest sample of the road, not to the line between samples, which is close
// enough as road() sets them about 6 apart. An empty road gives 1e9, so nothing counts as near.
double distanceToRoad(const std::vector<MapPainter::Point>& road, double x, double y) {
    double best = 1e9;
    for (const auto& p : road) {
        // The vertical gap alone is already longer than the best distance, so this point cannot
        // win and the square root is spared.
        if (std::fabs(p.y - y) > best) continue;
        best = std::min(best, std::hypot(p.x - x, p.y - y));
    }
    return best;
}

// One roll from 0 to 99 is compared with rising limits, so a share is the difference between two
// of them. In the meadow that makes 30% trees, 20% bushes, 32% flowers, 8% mushrooms and 10%
// pebbles.
Decor::Kind pickKind(Land land, Dice& dice) {
    int r = dice.below(100);
    switch (land) {
    case Land::Meadow:
        return r < 30 ? Decor::Tree : r < 50 ? Decor::Bush : r < 82 ? Decor::Flower : r < 90 ? Decor::Mushroom
                                                                                           : Decor::Pebble;
    case Land::Forest:
        return r < 45 ? Decor::Pine : r < 65 ? Decor::Tree : r < 78 ? Decor::Mushroom : r < 90 ? Decor::Bush
                                                                                            : Decor::Flower;
    case Land::Beach:
        return r < 35 ? Decor::Palm : r < 60 ? Decor::Shell : r < 80 ? Decor::Pebble : Decor::Bush;
    case Land::Candy:
        return r < 45 ? Decor::Candy : r < 75 ? Decor::Flower : Decor::Mushroom;
    case Land::Autumn:
        return r < 45 ? Decor::Autumn : r < 60 ? Decor::Pine : r < 80 ? Decor::Bush : Decor::Mushroom;
    case Land::Snow:
        return r < 60 ? Decor::SnowPine : r < 67 ? Decor::Snowman : Decor::Pebble;
    }
    return Decor::Bush;
}

// The tree kinds start at 90, and layOut uses that limit to tell which pieces need room for a
// crown. Anything sized below it, snowmen included, is not treated as tall.
double sizeOf(Decor::Kind kind, Dice& dice) {
    switch (kind) {
    case Decor::Tree: case Decor::Pine: case Decor::Palm: case Decor::Candy: case Decor::Autumn:
    case Decor::SnowPine:
        return dice.range(90, 150);
    case Decor::Bush: return dice.range(40, 70);
    case Decor::Flower: return dice.range(20, 30);
    case Decor::Pebble: case Decor::Shell: return dice.range(18, 30);
    case Decor::Mushroom: return dice.range(30, 44);
    case Decor::Snowman: return dice.range(60, 80);
    case Decor::Pond: return dice.range(110, 170);
    case Decor::Peak: return dice.range(260, 340);
    }
    return 40;
}

// How far above its ground point a decoration reaches (for the slice overlap test).
double reach(const Decor& d) {
    switch (d.kind) {
    case Decor::Pond: return d.size * 0.5;
    case Decor::Peak: return d.size * 0.8;
    default: return d.size * 1.15;
    }
}

// Keeps scenery off a spot that something else is drawn on (the road's end sign).
struct Clearing {
    double x, y, radius;
};

// A larger piece has to stay further away: 0.4 of its size is added to the radius. A flower of 25
// must keep 90 from a clearing of 80. With no clearings nothing is refused.
bool inClearing(const std::vector<Clearing>& clear, double x, double y, double size) {
    for (const Clearing& c : clear)
        if (std::hypot(c.x - x, c.y - y) < c.radius + size * 0.4) return true;
    return false;
}

// Throws random spots and keeps those that pass the distance tests. The fixed seed makes the
// result repeatable, but the numbers form one sequence: adding or skipping a draw shifts whatever
// is placed afterwards.
std::vector<Decor> layOut(const std::vector<MapPainter::Point>& road, const std::vector<Clearing>& clearings) {
    std::vector<Decor> out;
    Dice dice(2024);
    // Big pieces first, kept well clear of the road: mountains at the snow edges,
    // ponds in the meadow, a lagoon row on the beach.
    for (int i = 0; i < 60; ++i) {
        double y = dice.range(-80, kStripH + 80);
        Land land = landAt(y);
        // Bush stands for no big piece here; the next line drops it, so forest, candy and autumn
        // get none.
        Decor::Kind kind = land == Land::Snow ? Decor::Peak
                           : (land == Land::Beach || land == Land::Meadow) ? Decor::Pond
                                                                            : Decor::Bush;
        if (kind == Decor::Bush) continue;
        double size = sizeOf(kind, dice);
        double x = dice.unit() < 0.5 ? dice.range(-40, 120) : dice.range(520, 680);
        // 0.55 of the size is a pond's half width, and 50 covers the road's 40 on either side of
        // its centre with a little to spare. A pond of 110 needs 110.5.
        if (distanceToRoad(road, x, y) < size * 0.55 + 50) continue;
        if (inClearing(clearings, x, y, size)) continue;
        bool overlaps = false;
        for (const Decor& o : out) overlaps = overlaps || std::hypot(o.x - x, o.y - y) < (size + o.size) * 0.6;
        if (overlaps) continue;
        out.push_back({kind, x, y, size, dice.below(4)});
    }
    for (int i = 0; i < 2600; ++i) {
        double x = dice.range(-20, 660), y = dice.range(-60, kStripH + 60);
        Land land = landAt(y);
        Decor::Kind kind = pickKind(land, dice);
        double size = sizeOf(kind, dice);
        double clear = 58 + size * (kind == Decor::Flower || kind == Decor::Pebble || kind == Decor::Shell ? 0.2 : 0.4);
        if (distanceToRoad(road, x, y) < clear) continue;
        // A tree's crown stands well above its foot: keep it off the road and its buttons too.
        bool tall = size >= 90 && kind != Decor::Pond && kind != Decor::Peak;
        // Tests a point 0.7 of the way up. A tree of 100 is measured 70 above its foot and needs
        // 95 there, since the road may bend back behind the crown.
        if (tall && distanceToRoad(road, x, y - size * 0.7) < size * 0.45 + 50) continue;
        if (inClearing(clearings, x, y, size)) continue;
        bool crowded = false;
        for (const Decor& o : out) {
            // Ponds and mountains are already in the list from the first loop and claim a wider
            // space. A pebble of 20 needs 39.6 from a tree of 100, but a tree of 100 needs 148.5
            // from a pond of 170.
            double need = (size + o.size) * (o.kind == Decor::Pond || o.kind == Decor::Peak ? 0.55 : 0.33);
            if (std::fabs(o.y - y) < need && std::hypot(o.x - x, o.y - y) < need) {
                crowded = true;
                break;
            }
        }
        if (!crowded) out.push_back({kind, x, y, size, dice.below(5)});
    }
    // Painter's order: what stands lower on the screen covers what stands behind it;
    // ponds and mountains lie under everything near them.
    std::stable_sort(out.begin(), out.end(), [](const Decor& a, const Decor& b) {
        // slices() paints flat and standing pieces in separate passes, so the y order counts
        // inside a pass. Pieces with equal y keep the order in which they were placed.
        bool flatA = a.kind == Decor::Pond || a.kind == Decor::Peak;
        bool flatB = b.kind == Decor::Pond || b.kind == Decor::Peak;
        if (flatA != flatB) return flatA;
        return a.y < b.y;
    });
    return out;
}

void mushroom(cairo_t* cr, double x, double y, double s, int variant) {
    paint::shadow(cr, x, y, s * 0.4, s * 0.1, 0.3);
    paint::roundedRect(cr, x - s * 0.16, y - s * 0.55, s * 0.32, s * 0.55, s * 0.12);
    paint::cartoon(cr, ink::cream, y - s * 0.55, y, 2);
    // In cairo's downward y, the arc from pi to 2 pi is the upper half. Closing it gives the flat
    // underside, which overlaps the top of the stem by 0.05 s.
    cairo_arc(cr, x, y - s * 0.5, s * 0.48, kPi, 2 * kPi);
    cairo_close_path(cr);
    Rgb cap = variant % 2 ? ink::red : ink::purple;
    paint::cartoon(cr, cap, y - s, y - s * 0.5, 2);
    for (auto [dx, dy, r] : {std::tuple{-0.22, -0.68, 0.08}, std::tuple{0.12, -0.82, 0.1},
                             std::tuple{0.28, -0.6, 0.06}}) {
        cairo_arc(cr, x + dx * s, y + dy * s, r * s, 0, 2 * kPi);
        paint::color(cr, ink::white, 0.9);
        cairo_fill(cr);
    }
}

void shell(cairo_t* cr, double x, double y, double s, int variant) {
    Rgb c = variant % 2 ? Rgb::hex(0xffb3a8) : Rgb::hex(0xfff0e0);
    cairo_move_to(cr, x, y);
    for (int i = 0; i <= 6; ++i) {
        double a = kPi + i * kPi / 6;
        cairo_line_to(cr, x + std::cos(a) * s * 0.5, y - s * 0.1 + std::sin(a) * s * 0.5);
    }
    cairo_close_path(cr);
    paint::cartoon(cr, c, y - s * 0.6, y, 1.6);
    for (int i = 1; i < 6; ++i) {
        double a = kPi + i * kPi / 6;
        cairo_move_to(cr, x, y - s * 0.05);
        cairo_line_to(cr, x + std::cos(a) * s * 0.42, y - s * 0.1 + std::sin(a) * s * 0.42);
    }
    paint::stroke(cr, c.darker(0.3), 1.2);
}

void snowman(cairo_t* cr, double x, double y, double s) {
    paint::shadow(cr, x, y, s * 0.4, s * 0.1, 0.3);
    cairo_arc(cr, x, y - s * 0.28, s * 0.3, 0, 2 * kPi);
    paint::cartoon(cr, ink::white, y - s * 0.58, y, 2);
    cairo_arc(cr, x, y - s * 0.72, s * 0.2, 0, 2 * kPi);
    paint::cartoon(cr, ink::white, y - s * 0.92, y - s * 0.52, 2);
    for (double dx : {-0.07, 0.07}) {
        cairo_arc(cr, x + dx * s, y - s * 0.76, s * 0.03, 0, 2 * kPi);
        paint::color(cr, ink::outline);
        cairo_fill(cr);
    }
    cairo_move_to(cr, x, y - s * 0.7);
    cairo_line_to(cr, x + s * 0.2, y - s * 0.67);
    cairo_line_to(cr, x, y - s * 0.65);
    cairo_close_path(cr);
    paint::color(cr, ink::orange);
    cairo_fill(cr);
    // The scarf comes last and spans 0.49 s to 0.57 s above the foot, over the joint where the
    // balls overlap.
    paint::roundedRect(cr, x - s * 0.22, y - s * 0.57, s * 0.44, s * 0.08, s * 0.04);
    paint::cartoon(cr, ink::red, y - s * 0.57, y - s * 0.49, 1.5);
}

void pond(cairo_t* cr, double x, double y, double s, bool lagoon) {
    paint::ellipse(cr, x, y, s * 0.55, s * 0.3);
    paint::color(cr, lagoon ? Rgb::hex(0xe9d08a) : Rgb::hex(0x5fae45));
    cairo_fill(cr);
    paint::ellipse(cr, x, y, s * 0.5, s * 0.26);
    paint::stroke(cr, Rgb::hex(0x2f7fb8), 5, 1.0, true);
    paint::vertical(cr, Rgb::hex(0x6fd0ff), Rgb::hex(0x2f9ae0), y - s * 0.26, y + s * 0.26);
    Scenery::waves(cr, x - s * 0.3, x + s * 0.2, y - s * 0.04, 0.7);
    Scenery::waves(cr, x - s * 0.12, x + s * 0.3, y + s * 0.1, 0.5);
    if (!lagoon) {
        paint::ellipse(cr, x + s * 0.22, y - s * 0.08, s * 0.09, s * 0.05);
        paint::cartoon(cr, Rgb::hex(0x4fbf3a), y - s * 0.13, y - s * 0.03, 1.5);
    }
}

void drawDecor(cairo_t* cr, const Decor& d) {
    switch (d.kind) {
    case Decor::Tree:
        Scenery::tree(cr, d.x, d.y, d.size, Scenery::Tree::Round,
                      d.variant % 2 ? Rgb::hex(0x4fb83a) : Rgb::hex(0x3fa832));
        break;
    case Decor::Pine: Scenery::tree(cr, d.x, d.y, d.size, Scenery::Tree::Pine, Rgb::hex(0x2f9a52)); break;
    case Decor::Palm: Scenery::tree(cr, d.x, d.y, d.size, Scenery::Tree::Palm, Rgb::hex(0x45b83a)); break;
    case Decor::Candy:
        Scenery::tree(cr, d.x, d.y, d.size, Scenery::Tree::Candy, Monster::colour(d.variant + 1).lighter(0.3));
        break;
    case Decor::Autumn:
        Scenery::tree(cr, d.x, d.y, d.size, Scenery::Tree::Round,
                      d.variant % 2 ? Rgb::hex(0xf08a2a) : Rgb::hex(0xe0b030));
        break;
    case Decor::SnowPine: Scenery::tree(cr, d.x, d.y, d.size, Scenery::Tree::Pine, Rgb::hex(0x8fc8c0)); break;
    case Decor::Bush: Scenery::bush(cr, d.x, d.y, d.size, Rgb::hex(0x4fb040)); break;
    case Decor::Flower: Scenery::flower(cr, d.x, d.y, d.size, Monster::colour(d.variant + 1).lighter(0.2)); break;
    case Decor::Pebble: Scenery::pebble(cr, d.x, d.y, d.size, Rgb::hex(0xc9c0b4)); break;
    case Decor::Shell: shell(cr, d.x, d.y, d.size, d.variant); break;
    case Decor::Mushroom: mushroom(cr, d.x, d.y, d.size, d.variant); break;
    case Decor::Snowman: snowman(cr, d.x, d.y, d.size); break;
    case Decor::Pond: pond(cr, d.x, d.y, d.size, landAt(d.y) == Land::Beach); break;
    case Decor::Peak:
        Scenery::mountain(cr, d.x, d.y + d.size * 0.2, d.size, d.size * 0.8, Rgb::hex(0x9fb4e0), true);
        break;
    }
}

void roadPath(cairo_t* cr, const std::vector<MapPainter::Point>& pts) {
    for (size_t i = 0; i < pts.size(); ++i) {
        if (i == 0) {
            cairo_move_to(cr, pts[i].x, pts[i].y);
        } else {
            cairo_line_to(cr, pts[i].x, pts[i].y);
        }
    }
}

// Paints ever narrower lines over one kept path, so what shows of a layer is its edge: 7 units of
// shadow and 5 of dark border on either side. The points must be in road order.
void drawRoad(cairo_t* cr, const std::vector<MapPainter::Point>& pts) {
    roadPath(cr, pts);
    paint::stroke(cr, Rgb::hex(0x000000), 80, 0.12, true);
    paint::stroke(cr, Rgb::hex(0x7a4a22), 66, 1.0, true);
    paint::stroke(cr, Rgb::hex(0xe0b070), 56, 1.0, true);
    paint::stroke(cr, Rgb::hex(0xf3d49a), 40, 1.0);
    // Stepping stones down the middle, spaced along the road's length.
    double carry = 0;
    for (size_t i = 1; i < pts.size(); ++i) {
        double seg = std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
        carry += seg;
        if (carry < 34) continue;
        carry = 0;
        paint::ellipse(cr, pts[i].x, pts[i].y, 7, 5);
        paint::color(cr, ink::white, 0.6);
        cairo_fill(cr);
    }
}

// Where the road is closed for now: a little way above the last level's button.
struct RoadEnd {
    bool shown = false;
    MapPainter::Point barrier{0, 0};  // on the road's centre line
    MapPainter::Point sign{0, 0};     // the foot of the signpost beside the road
};

// Finds the first road sample at least 376 above the last level's position (46 to the face plus
// 330). This relies on the road running upwards and on the last level in the list being the
// topmost. With no levels, or with a spot above the top of the strip, shown stays false and
// nothing is drawn.
RoadEnd roadEnd(const std::vector<MapPainter::Point>& levels, const std::vector<MapPainter::Point>& road) {
    RoadEnd end;
    if (levels.empty()) return end;
    double at = levels.back().y - kButtonFace - 330;
    for (const auto& p : road) {
        if (p.y > at) continue;
        end.shown = at > 0;
        end.barrier = p;
        // The sign goes toward the middle of the picture, 165 from the road. The clamp keeps its
        // board, 95 to either side, at least 10 inside the 640-wide picture.
        double side = p.x < 320 ? 1 : -1;
        end.sign = {std::clamp(p.x + side * 165, 105.0, 535.0), p.y + 40};
        break;
    }
    return end;
}

// A striped plank on two legs across the road, and a signpost that promises more.
void drawRoadEnd(cairo_t* cr, const Studio& studio, const RoadEnd& end) {
    double bx = end.barrier.x, by = end.barrier.y;
    paint::shadow(cr, bx, by + 14, 62, 9, 0.3);
    for (double dx : {-40.0, 40.0}) {
        paint::roundedRect(cr, bx + dx - 5, by - 26, 10, 40, 3);
        paint::cartoon(cr, Rgb::hex(0x8a5a2b), by - 26, by + 14, 2.5);
    }
    paint::roundedRect(cr, bx - 58, by - 40, 116, 22, 6);
    // cartoon and clip use up the current path, so the plank's outline is copied for reuse by the
    // clip and the final stroke. The copy is ours to destroy.
    cairo_path_t* plank = cairo_copy_path(cr);
    paint::cartoon(cr, ink::white, by - 40, by - 18, 0);
    cairo_save(cr);
    cairo_append_path(cr, plank);
    cairo_clip(cr);
    for (double x = bx - 70; x < bx + 70; x += 28) {
        cairo_move_to(cr, x, by - 18);
        cairo_line_to(cr, x + 14, by - 18);
        cairo_line_to(cr, x + 28, by - 40);
        cairo_line_to(cr, x + 14, by - 40);
        cairo_close_path(cr);
    }
    paint::color(cr, ink::red);
    cairo_fill(cr);
    // The clip has to go before the outline is drawn, or the outer half of its line would be lost.
    cairo_restore(cr);
    cairo_append_path(cr, plank);
    paint::stroke(cr, ink::outline, 3);
    cairo_path_destroy(plank);

    double sx = end.sign.x, sy = end.sign.y;
    paint::shadow(cr, sx, sy, 30, 8, 0.3);
    paint::roundedRect(cr, sx - 7, sy - 70, 14, 72, 4);
    paint::cartoon(cr, Rgb::hex(0x8a5a2b), sy - 70, sy, 2.5);
    paint::roundedRect(cr, sx - 95, sy - 160, 190, 100, 16);
    paint::cartoon(cr, ink::wood, sy - 160, sy - 60, 4);
    paint::roundedRect(cr, sx - 85, sy - 151, 170, 82, 10);
    paint::stroke(cr, Rgb::hex(0x8a5a2b), 2, 0.6);
    Lettering big = paint::fit(cr, studio.lettering(30, ink::white, ink::cream, 4), "MORE LEVELS", 160);
    paint::text(cr, big, "MORE LEVELS", sx, sy - 130);
    paint::text(cr, studio.lettering(34, ink::gold, ink::orange, 4), "SOON!", sx, sy - 91);
}

void ground(cairo_t* cr, double top) {
    cairo_rectangle(cr, 0, top, 640, kSliceH);
    // The gradient spans the whole strip, not the slice, so two neighbours have the same colour
    // where they meet.
    cairo_pattern_t* pat = cairo_pattern_create_linear(0, 0, 0, kStripH);
    // Each landscape's colour holds over its slices and blends over the last 300 points.
    for (int s = 0; s < kSlices; ++s) {
        double y0 = kStripH - (s + 1) * kSliceH, y1 = kStripH - s * kSliceH;
        // y0 itself would count as the slice above, so the lookup goes one unit down.
        Rgb c = groundOf(landAt(y0 + 1));
        // The two stops share a colour and lie 150 inside the slice, which leaves 300 across a
        // boundary for blending. For slice 0 they are at 11670 and 12330.
        cairo_pattern_add_color_stop_rgb(pat, (y0 + 150) / kStripH, c.r, c.g, c.b);
        cairo_pattern_add_color_stop_rgb(pat, (y1 - 150) / kStripH, c.r, c.g, c.b);
    }
    cairo_set_source(cr, pat);
    cairo_fill(cr);
    cairo_pattern_destroy(pat);
    // Soft tufts break up the flat colour; their pattern continues across slices.
    Dice dice(static_cast<uint64_t>(top) + 5);
    for (int i = 0; i < 40; ++i) {
        double x = dice.range(0, 640), y = top + dice.range(0, kSliceH);
        paint::ellipse(cr, x, y, dice.range(30, 70), dice.range(10, 20));
        paint::color(cr, ink::white, 0.08);
        cairo_fill(cr);
    }
}
}  // namespace

// The course taken where no level sets it: two waves with periods of 1920 and 730. Their heights
// add up to 220 at most, so x stays between 100 and 540.
double MapPainter::defaultRoadX(double y) {
    return 320 + 175 * std::sin(y * 2 * kPi / 1920) + 45 * std::sin(y * 2 * kPi / 730 + 1.0);
}

// Takes the named objects of the second layer, in file order, which is the order road() visits
// them in. A missing file gives an empty list without a message; unusable contents give an empty
// list and a log line.
std::vector<MapPainter::Point> MapPainter::readLevels(const std::string& mapJsonPath) {
    std::ifstream in(mapJsonPath, std::ios::binary);
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    std::vector<Point> out;
    // The tests run left to right and stop at the first failure, so Size() and [1] are reached
    // only on a real array with enough entries; rapidjson asserts on a wrong type.
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("layers") || !doc["layers"].IsArray() ||
        doc["layers"].Size() < 2 || !doc["layers"][1].IsObject() || !doc["layers"][1].HasMember("objects") ||
        !doc["layers"][1]["objects"].IsArray()) {
        engine::log("assetgen: %s has no level objects; the map road takes its own course",
                    mapJsonPath.c_str());
        return out;
    }
    for (const auto& o : doc["layers"][1]["objects"].GetArray()) {
        if (!o.IsObject() || !o.HasMember("name") || !o["name"].IsString() || !*o["name"].GetString()) continue;
        if (!o.HasMember("x") || !o["x"].IsNumber() || !o.HasMember("y") || !o["y"].IsNumber()) continue;
        out.push_back({o["x"].GetDouble(), o["y"].GetDouble()});
    }
    return out;
}

// Collects control points from below the strip to above it, then runs a smooth curve through them.
// Both ends lie well outside the strip so that the road's own ends are not seen.
std::vector<MapPainter::Point> MapPainter::road(const std::vector<Point>& levels) {
    std::vector<Point> ctrl;
    if (levels.empty()) {
        for (double y = kStripH + 200; y >= -200; y -= 120) ctrl.push_back({defaultRoadX(y), y});
    } else {
        // Run in from below the strip, through each button's face, and out at the top.
        Point first{levels.front().x, levels.front().y - kButtonFace};
        Point last{levels.back().x, levels.back().y - kButtonFace};
        ctrl.push_back({first.x, std::max(first.y, kStripH) + 200});
        for (const Point& p : levels) ctrl.push_back({p.x, p.y - kButtonFace});
        // Above the last level the road winds on to the top of the strip, easing from
        // the last button into its own course over 600 points.
        for (double y = last.y - 160; y > -200; y -= 120) {
            // The weight is 0.27 at the first step, 160 above the last button, and reaches 1 at
            // 600; from there on the road follows defaultRoadX alone.
            double w = std::min(1.0, (last.y - y) / 600);
            ctrl.push_back({last.x + (defaultRoadX(y) - last.x) * w, y});
        }
        ctrl.push_back({ctrl.back().x, -200});
    }
    // Centripetal-free uniform Catmull-Rom: smooth, and it passes through every point.
    std::vector<Point> out;
    // A segment needs a neighbour on either side. At the ends the nearest point is used twice,
    // which keeps the index in range.
    for (size_t i = 0; i + 1 < ctrl.size(); ++i) {
        Point p0 = ctrl[i == 0 ? 0 : i - 1], p1 = ctrl[i], p2 = ctrl[i + 1];
        Point p3 = ctrl[std::min(i + 2, ctrl.size() - 1)];
        double len = std::hypot(p2.x - p1.x, p2.y - p1.y);
        int steps = std::max(2, static_cast<int>(len / 6));
        // t stops short of 1, because the next segment begins with that point; the very last
        // control point is added after the loop.
        for (int k = 0; k < steps; ++k) {
            double t = static_cast<double>(k) / steps, t2 = t * t, t3 = t2 * t;
            auto cr = [&](double a, double b, double c, double d) {
                return 0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
            };
            out.push_back({cr(p0.x, p1.x, p2.x, p3.x), cr(p0.y, p1.y, p2.y, p3.y)});
        }
    }
    out.push_back(ctrl.back());
    return out;
}

void MapPainter::paint(Studio& studio) const {
    slices(studio);
    levelButtons(studio);
    topButtons(studio);
}

void MapPainter::slices(Studio& studio) const {
    std::vector<Point> levels = readLevels(studio.dataDir + "/map.json");
    // The order of these steps matters: the road needs the levels, its end needs the road, and the
    // scenery needs both to keep clear of them.
    std::vector<Point> line = road(levels);
    RoadEnd end = roadEnd(levels, line);
    std::vector<Clearing> clearings;
    if (end.shown) {
        clearings.push_back({end.barrier.x, end.barrier.y - 10, 80});
        clearings.push_back({end.sign.x, end.sign.y - 90, 120});
        clearings.push_back({end.sign.x, end.sign.y + 40, 90});  // tall trees in front would hide it
    }
    std::vector<Decor> decor = layOut(line, clearings);
    for (int s = 0; s < kSlices; ++s) {
        double top = kStripH - (s + 1) * kSliceH, bottom = top + kSliceH;
        Canvas c(640, static_cast<int>(kSliceH));
        cairo_t* cr = c.cr();
        cairo_translate(cr, 0, -top);
        ground(cr, top);
        std::vector<Point> near;
        // Keeps the samples up to 120 outside the slice, well beyond half the road's width of 80,
        // so the cut ends of the line stay out of the picture.
        for (const Point& p : line) {
            if (p.y > top - 120 && p.y < bottom + 120) near.push_back(p);
        }
        for (const Decor& d : decor) {
            bool flat = d.kind == Decor::Pond || d.kind == Decor::Peak;
            // Flat pieces lie under the road and standing ones over it, so the list is walked
            // twice. A piece that touches two slices passes the test in both.
            if (flat && d.y - reach(d) < bottom + 20 && d.y + d.size * 0.4 > top - 20) drawDecor(cr, d);
        }
        drawRoad(cr, near);
        for (const Decor& d : decor) {
            bool flat = d.kind == Decor::Pond || d.kind == Decor::Peak;
            if (!flat && d.y - reach(d) < bottom + 20 && d.y + 30 > top - 20) drawDecor(cr, d);
        }
        // Painted last, so no scenery covers the barrier or the sign. The limits are measured from
        // the sign's foot and take in the barrier, which stands 40 higher.
        if (end.shown && end.sign.y - 170 < bottom && end.sign.y + 30 > top) drawRoadEnd(cr, studio, end);
        char name[64];
        std::snprintf(name, sizeof name, "world_map/%03d_map_slice.png", s);
        studio.sink.png(name, c);
    }
}

void MapPainter::levelButtons(Studio& studio) const {
    // Buttons stand on their bottom edge (anchor 0.5, 0); the number is written 40
    // above it and the stars 12 below the top at x = -34, 0, 34.
    for (bool locked : {false, true}) {
        Canvas c(104, 96);
        cairo_t* cr = c.cr();
        paint::shadow(cr, 52, 88, 44, 9, 0.35);
        // This ellipse sits lower than the face and shows 7 units below it, as the button's side.
        paint::ellipse(cr, 52, 56, 44, 37);
        paint::stroke(cr, ink::outline, 7, 1.0, true);
        paint::color(cr, locked ? Rgb::hex(0x7d7890) : Rgb::hex(0xc2600e));
        cairo_fill(cr);
        paint::ellipse(cr, 52, 50, 44, 36);
        paint::cartoon(cr, locked ? Rgb::hex(0xb7b3c6) : ink::orange, 14, 86, 0);
        paint::ellipse(cr, 52, 52, 31, 25);
        paint::color(cr, locked ? Rgb::hex(0x8f8aa4) : Rgb::hex(0xd86a10), 0.45);
        cairo_fill(cr);
        paint::gloss(cr, 42, 28, 22, 9, 0.6);
        if (locked) UiKit::lockIcon(cr, 84, 72, 34);
        studio.sink.png(locked ? "locked_level_icon.png" : "imgLevelButtonBg.png", c);
    }
    Canvas star(36, 36);
    UiKit::starIcon(star.cr(), 18, 18, 18, ink::gold);
    studio.sink.png("imgHighscoreStarGold.png", star);
}

void MapPainter::topButtons(Studio& studio) const {
    // Lives count written at (36, 35) over the heart, countdown at (120, 35).
    Canvas heart(190, 70);
    cairo_t* cr = heart.cr();
    paint::roundedRect(cr, 40, 12, 146, 46, 23);
    paint::stroke(cr, ink::outline, 6, 1.0, true);
    paint::vertical(cr, Rgb::hex(0x4a3f8a), Rgb::hex(0x2f2760), 12, 58, 1.0, true);
    paint::stroke(cr, Rgb::hex(0x8f9cff), 2);
    UiKit::heartIcon(cr, 36, 35, 68);
    cairo_arc(cr, 178, 35, 13, 0, 2 * kPi);
    paint::cartoon(cr, ink::green, 22, 48, 2.5);
    cairo_rectangle(cr, 171.5, 33, 13, 4);
    cairo_rectangle(cr, 176, 28.5, 4, 13);
    paint::color(cr, ink::white);
    cairo_fill(cr);
    studio.sink.png("world_map/heart.png", heart);

    for (bool pressed : {false, true}) {
        Canvas mail(90, 76);
        cr = mail.cr();
        // The envelope follows the face height returned by the button, while the badge in the
        // corner stays put in both looks.
        double cy = UiKit::button(cr, 0, 0, 90, 76, ink::orange, pressed);
        UiKit::envelopeIcon(cr, 45, cy, 54);
        cairo_arc(cr, 76, 14, 10, 0, 2 * kPi);
        paint::cartoon(cr, ink::red, 4, 24, 2);
        paint::text(cr, studio.lettering(15, ink::white, ink::white, 0), "!", 76, 14);
        studio.sink.png(pressed ? "world_map/mail_hover.png" : "world_map/mail.png", mail);
    }
}

}  // namespace assetgen
