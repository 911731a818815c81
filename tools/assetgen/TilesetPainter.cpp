// Tile drawing. Layers drawn over jewels (ice, rope, balloons, markers) stay
// translucent so the piece underneath is still recognisable; jelly (chocolate) lies
// under the piece and shows round its edges; rocks are whole pieces of their own.
#include "tools/assetgen/TilesetPainter.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <tuple>
#include <pugixml.hpp>
#include <vector>

#include "engine/base/Log.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Dice.h"
#include "tools/assetgen/JewelPainter.h"
#include "tools/assetgen/Monster.h"
#include "tools/assetgen/SkeletonMaker.h"
#include "tools/assetgen/Studio.h"
#include "tools/assetgen/UiKit.h"

namespace assetgen {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kT = TilesetPainter::kTile;
// Drawing code works in tile-local pixels with the origin at the top left. Many literals mirror
// about 38.5 (a 14 inset plus 49 plus 14 makes 77), so a different kTile would need those numbers
// redrawn as well. Dividing the double kT keeps the half pixel.
constexpr double kMid = kT / 2;

// Returns the tiles in file order. An unreadable file and a file without a tileset element both
// give an empty list, which paint() treats as failure; only the unreadable one is logged here.
std::vector<TilesetPainter::Tile> readTiles(const std::string& path) {
    std::vector<TilesetPainter::Tile> tiles;
    pugi::xml_document doc;
    pugi::xml_parse_result res = doc.load_file(path.c_str());
    if (!res) {
        engine::log("assetgen: %s: %s", path.c_str(), res.description());
        return tiles;
    }
    for (pugi::xml_node t : doc.child("tileset").children("tile")) {
        TilesetPainter::Tile tile;
        // A missing id attribute becomes -1, which the check below the property loop rejects. Ids
        // decide a tile's cell in the sheet, so a negative one has nowhere to go.
        tile.id = t.attribute("id").as_int(-1);
        // Properties may come in any order and names other than these three are ignored. One that
        // is absent leaves the Tile's initial value, which is why drawTile raises levels to at
        // least 1 before they are used as indexes.
        for (pugi::xml_node p : t.child("properties").children("property")) {
            std::string n = p.attribute("name").as_string();
            if (n == "name") tile.name = p.attribute("value").as_string();
            if (n == "level") tile.level = p.attribute("value").as_int();
            if (n == "effect") tile.effect = p.attribute("value").as_int();
        }
        if (tile.id < 0) {
            engine::log("assetgen: %s: a tile without a valid id is skipped", path.c_str());
            continue;
        }
        tiles.push_back(tile);
    }
    return tiles;
}

// A lumpy boulder outline around the tile centre.
void boulderPath(cairo_t* cr, double r, unsigned seed) {
    // The seed fixes the outline, so repeated runs draw the same boulder. The angle and distance
    // draws are separate statements, which fixes the order in which they take numbers from the
    // dice; swapping them changes every shape.
    Dice dice(seed);
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < 9; ++i) {
        // Nine corners sit 40 degrees apart with up to about 8.6 degrees of jitter either way.
        // Neighbours therefore stay at least 22 degrees apart and keep their order round the
        // centre, so the outline cannot cross itself.
        double a = i * 2 * kPi / 9 + dice.range(-0.15, 0.15);
        double d = r * dice.range(0.86, 1.0);
        pts.push_back({kMid + d * std::cos(a), kMid + 2 + d * std::sin(a) * 0.92});
    }
    cairo_new_sub_path(cr);
    for (size_t i = 0; i < pts.size(); ++i) {
        auto [x0, y0] = pts[i];
        auto [x1, y1] = pts[(i + 1) % pts.size()];
        double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
        // The path starts midway between the last and first corners, exactly where the final curve
        // ends, so the loop closes without a visible seam.
        if (i == 0) cairo_move_to(cr, (pts.back().first + x0) / 2, (pts.back().second + y0) / 2);
        // Each curve runs from one edge midpoint to the next with both control points on the
        // corner between them. The outline is pulled towards the corner but rounds it off.
        cairo_curve_to(cr, x0, y0, x0, y0, mx, my);
    }
    cairo_close_path(cr);
}
}  // namespace

void TilesetPainter::paint(Studio& studio) const {
    std::string path = studio.dataDir + "/tiled_properties.xml";
    std::vector<Tile> tiles = readTiles(path);
    // Also reached when every tile was skipped for its id. Counting a failure here matters because
    // the function returns before anything is handed to the sink.
    if (tiles.empty()) {
        engine::log("assetgen: %s lists no tiles; map.png not drawn", path.c_str());
        studio.sink.fail();
        return;
    }
    int slots = static_cast<int>(tiles.size());
    // The sheet must reach the highest id even when ids have gaps, or that tile would land outside
    // the canvas. Ids 0, 1 and 5 are three tiles but need six slots; the mismatch is logged and
    // drawing goes on.
    for (const Tile& t : tiles) slots = std::max(slots, t.id + 1);
    if (slots != static_cast<int>(tiles.size())) {
        engine::log("assetgen: %s: tile ids are not 0..%zu; map.png sized for id %d", path.c_str(),
                    tiles.size() - 1, slots - 1);
    }
    // Rounds up, so a partly filled last row still gets its full height.
    int rows = (slots + kColumns - 1) / kColumns;
    Canvas sheet(kColumns * kTile, rows * kTile);
    cairo_t* cr = sheet.cr();
    for (const Tile& t : tiles) {
        // Each tile gets its own origin and clip: the id's remainder picks the column and its
        // quotient the row. The clip stops wide strokes, such as rope ends, from bleeding into
        // neighbouring cells, and the restore lifts it, since cairo clips can only shrink
        // otherwise.
        cairo_save(cr);
        cairo_translate(cr, (t.id % kColumns) * kTile, (t.id / kColumns) * kTile);
        cairo_rectangle(cr, 0, 0, kTile, kTile);
        cairo_clip(cr);
        drawTile(cr, studio, t);
        cairo_restore(cr);
    }
    studio.sink.png("map.png", sheet);
}

// Maps the tile's name to its painter. Levelled painters index tables with level - 1, so 0 or a
// negative level is raised to 1 here; the upper end is clamped inside each painter that has a
// table. A name not listed is drawn as a labelled box, so a new kind of tile shows up in the
// sheet.
void TilesetPainter::drawTile(cairo_t* cr, const Studio& studio, const Tile& t) {
    const std::string& n = t.name;
    if (n == "jewel") return jewelMarker(cr, studio, t.effect);
    if (n == "jewel_word") {
        jewelMarker(cr, studio, 0);
        Lettering l = studio.lettering(30, ink::white, ink::cream, 2.5);
        return paint::text(cr, l, "A", kMid, kMid);
    }
    if (n == "rock") return rock(cr, std::max(1, t.level));
    if (n == "ice") return ice(cr, std::max(1, t.level));
    if (n == "rope") return rope(cr, std::max(1, t.level));
    if (n == "jelly") return jelly(cr, std::max(1, t.level));
    if (n == "balloon") return balloon(cr);
    if (n == "create_balloon") return spawner(cr);
    if (n == "destroy_balloon") return forbidden(cr);
    if (n == "monster") return enemy(cr, false);
    if (n == "boss") return enemy(cr, true);
    if (n == "boom") return bomb(cr);
    if (n == "gen") return gen(cr);
    if (n == "bar") return bar(cr, std::max(1, t.level));
    if (n == "none") return;
    unknown(cr, studio, n);
}

void TilesetPainter::jewelMarker(cairo_t* cr, const Studio& studio, int effect) {
    paint::roundedRect(cr, 14, 14, 49, 49, 12);
    paint::color(cr, ink::white, 0.35);
    cairo_fill_preserve(cr);
    paint::stroke(cr, ink::outline, 2, 0.5);
    // Effects 1 to 5 show one colour's monster and 80 the colour bomb. Any other value gets the
    // five-colour disc with a mark, which is "?" unless the effect is 50, 60 or 70.
    if (effect >= 1 && effect <= 5) {
        Monster::draw(cr, effect, kMid, kMid, 40, Mood::Calm);
    } else if (effect == 80) {
        JewelPainter::colourBomb(cr, kMid, kMid, 40, 0);
    } else {
        for (int k = 0; k < 5; ++k) {
            cairo_move_to(cr, kMid, kMid);
            // Wedges of 72 degrees start at twelve o'clock and run clockwise, because y points
            // down. Moving to the centre first makes the arc's joining line one side of the wedge
            // and the close the other. Colours count from 1, hence k + 1.
            cairo_arc(cr, kMid, kMid, 19, k * 2 * kPi / 5 - kPi / 2, (k + 1) * 2 * kPi / 5 - kPi / 2);
            cairo_close_path(cr);
            paint::color(cr, Monster::colour(k + 1));
            cairo_fill(cr);
        }
        cairo_arc(cr, kMid, kMid, 19, 0, 2 * kPi);
        paint::stroke(cr, ink::outline, 3);
        const char* mark = effect == 50 ? "=" : effect == 60 ? "||" : effect == 70 ? "*" : "?";
        paint::text(cr, studio.lettering(24, ink::white, ink::white, 2.2), mark, kMid, kMid);
    }
}

void TilesetPainter::rock(cairo_t* cr, int level) {
    // One stone for every level (the goal icon shows level 1 and must look like the rocks
    // on the board); a tougher rock is a shade darker and carries more: a crack, moss,
    // an iron band, a gold band, and one white dot per hit left.
    static const Rgb kinds[] = {Rgb::hex(0xb3b6b9), Rgb::hex(0xa2a6aa), Rgb::hex(0x92979c),
                                Rgb::hex(0x81868d), Rgb::hex(0x71757d)};
    // Levels above 5 keep the darkest stone.
    Rgb base = kinds[std::min(level, 5) - 1];
    paint::shadow(cr, kMid, 66, 30, 7, 0.35);
    // Adding the level to the seed gives each level its own silhouette, the same on every run.
    boulderPath(cr, 34, 40 + level);
    paint::cartoon(cr, base, 6, 72, 3.2);
    // Facets: a light top face and a darker lower cheek give the rock its volume.
    cairo_move_to(cr, 18, 30);
    cairo_line_to(cr, 34, 16);
    cairo_line_to(cr, 54, 20);
    cairo_line_to(cr, 46, 34);
    cairo_line_to(cr, 26, 38);
    cairo_close_path(cr);
    paint::color(cr, ink::white, 0.25);
    cairo_fill(cr);
    // This ridge reuses the light face's lower corners, (26, 38) and (46, 34), so a change to the
    // face has to be repeated here.
    cairo_move_to(cr, 26, 38);
    cairo_line_to(cr, 46, 34);
    cairo_line_to(cr, 62, 44);
    paint::stroke(cr, base.darker(0.45), 2, 0.8);
    if (level >= 2) {
        cairo_move_to(cr, 50, 24);
        cairo_line_to(cr, 45, 33);
        cairo_line_to(cr, 51, 39);
        cairo_line_to(cr, 46, 48);
        paint::stroke(cr, base.darker(0.55), 2.2, 0.9);
    }
    if (level >= 3) {
        paint::ellipse(cr, 24, 22, 10, 6);
        paint::color(cr, Rgb::hex(0x6fbf4a), 0.9);
        cairo_fill(cr);
    }
    if (level >= 4) {
        // The band is stroked twice along the same curve, so the path is built again after the
        // first stroke. Width 7 under width 4 leaves 1.5 pixels of outline on each side.
        cairo_move_to(cr, 8, 46);
        cairo_curve_to(cr, 28, 54, 50, 54, 70, 44);
        paint::stroke(cr, ink::outline, 7);
        cairo_move_to(cr, 8, 46);
        cairo_curve_to(cr, 28, 54, 50, 54, 70, 44);
        paint::stroke(cr, level >= 5 ? ink::gold : Rgb::hex(0xb9c3cf), 4);
    }
    for (int i = 0; i < level; ++i) {
        // Centres the row of dots for odd and even counts alike: level 1 puts one at 38.5, level 2
        // puts them at 34 and 43, level 5 spreads them from 20.5 to 56.5.
        double x = kMid + (i - (level - 1) / 2.0) * 9;
        cairo_arc(cr, x, 63, 2.8, 0, 2 * kPi);
        paint::color(cr, ink::white, 0.95);
        cairo_fill_preserve(cr);
        paint::stroke(cr, ink::outline, 1.2);
    }
}

void TilesetPainter::ice(cairo_t* cr, int level) {
    double alpha[] = {0.32, 0.48, 0.64};
    double a = alpha[std::min(level, 3) - 1];
    // The rim thickens with the level as the fill grows more opaque: 3.5 at level 1, 5 at level 2
    // and 6.5 at level 3. One rounded rectangle serves the fill and both strokes, so it has to
    // survive until the white stroke.
    double rim = 2.0 + level * 1.5;
    paint::roundedRect(cr, 3, 3, 71, 71, 12);
    paint::vertical(cr, ink::white, Rgb::hex(0x8fd8ff), 3, 74, a, true);
    paint::stroke(cr, Rgb::hex(0x2a6f9a), rim + 1.5, 0.9, true);
    paint::stroke(cr, ink::white, rim * 0.45, 0.9);
    cairo_move_to(cr, 12, 26);
    cairo_line_to(cr, 26, 12);
    cairo_move_to(cr, 12, 38);
    cairo_line_to(cr, 38, 12);
    paint::stroke(cr, ink::white, 3, 0.8);
    if (level >= 2) {
        cairo_move_to(cr, 50, 74);
        cairo_line_to(cr, 55, 58);
        cairo_line_to(cr, 66, 54);
        cairo_move_to(cr, 55, 58);
        cairo_line_to(cr, 52, 48);
        paint::stroke(cr, ink::white, 1.8, 0.85);
    }
    if (level >= 3) {
        // Three 16-pixel lines through (60, 17), turned by 60 degrees each, make a six-armed
        // snowflake. They are gathered into one path and stroked together.
        for (int i = 0; i < 3; ++i) {
            double ang = i * kPi / 3;
            cairo_move_to(cr, 60 - 8 * std::cos(ang), 17 - 8 * std::sin(ang));
            cairo_line_to(cr, 60 + 8 * std::cos(ang), 17 + 8 * std::sin(ang));
        }
        paint::stroke(cr, ink::white, 2.5);
    }
}

void TilesetPainter::rope(cairo_t* cr, int level) {
    // Draws one length of rope: outline, lighter core, then twist marks. The ends must differ,
    // because the direction is divided by the length.
    auto strand = [cr](double x0, double y0, double x1, double y1) {
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        paint::stroke(cr, ink::outline, 11);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        paint::stroke(cr, Rgb::hex(0xd9a45f), 7);
        double len = std::hypot(x1 - x0, y1 - y0);
        double ux = (x1 - x0) / len, uy = (y1 - y0) / len;
        // (ux, uy) points along the rope and (-uy, ux) across it, so each mark spans the width
        // with a slight slant whatever the rope's direction. On the 77-pixel horizontal strand,
        // marks fall at 4, 10 and so on up to 70, twelve in all, clear of both ends.
        for (double d = 4; d < len - 2; d += 6) {
            double cx = x0 + ux * d, cy = y0 + uy * d;
            cairo_move_to(cr, cx - uy * 3.4 - ux * 1.5, cy + ux * 3.4 - uy * 1.5);
            cairo_line_to(cr, cx + uy * 3.4 + ux * 1.5, cy - ux * 3.4 + uy * 1.5);
        }
        paint::stroke(cr, Rgb::hex(0x8a5a2b), 1.6);
    };
    // Strands add up with the level: one diagonal, then the other, then a horizontal. The knot
    // comes last because it covers the point where they cross.
    strand(2, 2, 75, 75);
    if (level >= 2) strand(75, 2, 2, 75);
    if (level >= 3) strand(0, kMid, kT, kMid);
    cairo_arc(cr, kMid, kMid, 7, 0, 2 * kPi);
    paint::cartoon(cr, Rgb::hex(0xc48a45), kMid - 7, kMid + 7, 2.5);
}

void TilesetPainter::jelly(cairo_t* cr, int level) {
    static const Rgb shades[] = {Rgb::hex(0xc0814b), Rgb::hex(0x8c5230), Rgb::hex(0x5a3020)};
    Rgb base = shades[std::min(level, 3) - 1];
    paint::roundedRect(cr, 2.5, 2.5, 72, 72, 10);
    paint::cartoon(cr, base, 2, 75, 2.5);
    for (double v : {kMid}) {
        cairo_move_to(cr, v, 5);
        cairo_line_to(cr, v, 72);
        cairo_move_to(cr, 5, v);
        cairo_line_to(cr, 72, v);
    }
    paint::stroke(cr, base.darker(0.35), 2.5);
    // Puts one highlight along the top of each quarter of the block. With the grooves at 38.5, the
    // highlights run from 6 to 35.5 and from 41.5 to 71, leaving 3 pixels on either side of the
    // groove.
    for (double x : {6.0, kMid + 3}) {
        for (double y : {6.0, kMid + 3}) {
            paint::roundedRect(cr, x, y, kMid - 9, 6, 3);
            paint::color(cr, ink::white, 0.22);
            cairo_fill(cr);
        }
    }
    if (level >= 3) {
        cairo_move_to(cr, 6, 20);
        cairo_curve_to(cr, 20, 30, 30, 8, 44, 18);
        cairo_curve_to(cr, 54, 26, 62, 10, 72, 16);
        paint::stroke(cr, Rgb::hex(0xf3e1c7), 3.2, 0.9);
    }
}

void TilesetPainter::balloon(cairo_t* cr) {
    cairo_arc(cr, kMid, kMid, 35, 0, 2 * kPi);
    paint::radial(cr, Rgb::hex(0xe9fbff), Rgb::hex(0x7fd3ff), kMid - 8, kMid - 10, 44, 0.12, 0.55,
                  true);
    paint::stroke(cr, Rgb::hex(0x2a6f9a), 2.6);
    // From 3.5 to 4.7 radians is about 200 to 269 degrees; with y down that is the upper left, the
    // same side as the fill's offset centre.
    cairo_arc(cr, kMid, kMid, 28, 3.5, 4.7);
    paint::stroke(cr, ink::white, 4, 0.9);
    cairo_arc(cr, kMid + 18, kMid + 16, 3, 0, 2 * kPi);
    paint::color(cr, ink::white, 0.8);
    cairo_fill(cr);
}

void TilesetPainter::spawner(cairo_t* cr) {
    paint::ellipse(cr, kMid, 66, 24, 7);
    paint::stroke(cr, ink::outline, 7, 0.9, true);
    paint::stroke(cr, Rgb::hex(0xff8fc8), 4);
    for (auto [x, y, r] : {std::tuple{30.0, 50.0, 6.0}, std::tuple{46.0, 40.0, 8.0},
                           std::tuple{36.0, 24.0, 5.0}}) {
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        paint::radial(cr, ink::white, Rgb::hex(0x7fd3ff), x - 2, y - 2, r * 1.3, 0.3, 0.7, true);
        paint::stroke(cr, Rgb::hex(0x2a6f9a), 1.6);
    }
}

void TilesetPainter::forbidden(cairo_t* cr) {
    paint::roundedRect(cr, 4, 4, 69, 69, 12);
    paint::color(cr, ink::red, 0.16);
    cairo_fill_preserve(cr);
    double dash[] = {8, 6};
    cairo_set_dash(cr, dash, 2, 0);
    paint::stroke(cr, ink::red, 4, 0.9);
    // The dash pattern stays in the cairo state until paint() restores it after the tile, so it is
    // cleared here to keep the corner stars' outlines solid.
    cairo_set_dash(cr, nullptr, 0, 0);
    for (auto [x, y] : {std::pair{13.0, 13.0}, std::pair{64.0, 13.0}, std::pair{13.0, 64.0},
                        std::pair{64.0, 64.0}}) {
        paint::star(cr, x, y, 8, 4, 4, -45, 0.2);
        paint::cartoon(cr, ink::red, y - 8, y + 8, 1.5);
    }
}

void TilesetPainter::enemy(cairo_t* cr, bool boss) {
    // The goal icons show the creature the board shows: the boss as it stands, a monster
    // with a rainbow badge where its belly mark changes colour every move.
    if (boss) return SkeletonMaker::drawIceBoss(cr, kMid, kMid, kT - 2);
    // The badge is drawn in the belly's own w by h box, so everything is measured from w / 2 and h
    // / 2. The dark disc goes first and the wedges reach only 0.72 of its radius, leaving a rim: a
    // box 23 wide gives a disc of 10 and wedges of 7.2. Wedge order matches jewelMarker.
    SkeletonMaker::drawIceBoss(cr, kMid, kMid, kT - 2, [](cairo_t* c, double w, double h) {
        double r = std::min(w, h) / 2 - 1.5;
        cairo_arc(c, w / 2, h / 2, r, 0, 2 * kPi);
        paint::color(c, ink::outline);
        cairo_fill(c);
        for (int k = 0; k < 5; ++k) {
            cairo_move_to(c, w / 2, h / 2);
            cairo_arc(c, w / 2, h / 2, r * 0.72, k * 2 * kPi / 5 - kPi / 2, (k + 1) * 2 * kPi / 5 - kPi / 2);
            cairo_close_path(c);
            paint::color(c, Monster::colour(k + 1));
            cairo_fill(c);
        }
    });
}

void TilesetPainter::bomb(cairo_t* cr) {
    // The fuse is drawn before the body because its lower end, (50, 20), lies just inside the
    // body's circle of radius 27 and has to be covered by it.
    cairo_move_to(cr, 50, 20);
    cairo_curve_to(cr, 56, 10, 64, 12, 68, 6);
    paint::stroke(cr, ink::outline, 6);
    cairo_move_to(cr, 50, 20);
    cairo_curve_to(cr, 56, 10, 64, 12, 68, 6);
    paint::stroke(cr, ink::wood, 3);
    paint::sparkle(cr, 69, 7, 7, ink::gold);
    cairo_arc(cr, kMid, 44, 27, 0, 2 * kPi);
    // The outline is laid under the fill, which hides its inner half and leaves 3 of the 6 pixels
    // showing.
    paint::stroke(cr, ink::outline, 6, 1.0, true);
    paint::radial(cr, Rgb::hex(0x6a6a8a), Rgb::hex(0x1c1c2e), 30, 34, 40, 1.0, 1.0);
    paint::gloss(cr, 30, 34, 10, 6, 0.5);
    for (auto [x, y] : {std::pair{26.0, 44.0}, std::pair{51.0, 44.0}, std::pair{38.5, 60.0}}) {
        cairo_arc(cr, x, y, 6, 0, 2 * kPi);
        paint::stroke(cr, ink::gold, 2.5);
    }
}

void TilesetPainter::gen(cairo_t* cr) {
    for (int i = 0; i < 2; ++i) {
        // Two chevrons pointing down, with tips at y 22 and 35. Each is built twice, since the
        // wide dark stroke beneath uses up the first path.
        double y = 12 + i * 13;
        cairo_move_to(cr, kMid - 13, y);
        cairo_line_to(cr, kMid, y + 10);
        cairo_line_to(cr, kMid + 13, y);
        paint::stroke(cr, ink::outline, 8, 0.35);
        cairo_move_to(cr, kMid - 13, y);
        cairo_line_to(cr, kMid, y + 10);
        cairo_line_to(cr, kMid + 13, y);
        paint::stroke(cr, ink::white, 4.5, 0.75);
    }
}

void TilesetPainter::bar(cairo_t* cr, int level) {
    // Level 1 marks the cells round and between the field's shape: they show the scenery,
    // and the board's backing (drawn under the playable cells) frames the field.
    if (level == 1) return;
    if (level == 2) {
        paint::roundedRect(cr, 2.5, 2.5, 72, 72, 8);
        paint::cartoon(cr, Rgb::hex(0x9ea6b3), 2, 75, 3);
        // Lines at 26 and 50 split the block into three courses. The upright joints stand at 38.5
        // in the top and bottom courses and at 22 and 55 in the middle one, giving a staggered
        // brick bond.
        for (double y : {26.0, 50.0}) {
            cairo_move_to(cr, 5, y);
            cairo_line_to(cr, 72, y);
        }
        for (auto [x, y0, y1] : {std::tuple{38.5, 5.0, 26.0}, std::tuple{22.0, 26.0, 50.0},
                                 std::tuple{55.0, 26.0, 50.0}, std::tuple{38.5, 50.0, 72.0}}) {
            cairo_move_to(cr, x, y0);
            cairo_line_to(cr, x, y1);
        }
        paint::stroke(cr, Rgb::hex(0x5f6776), 2.5);
        paint::gloss(cr, 24, 12, 14, 4, 0.5);
        return;
    }
    paint::roundedRect(cr, 3, 3, 71, 71, 6);
    paint::cartoon(cr, ink::wood, 3, 74, 3);
    for (double x : {20.0, 38.5, 57.0}) {
        cairo_move_to(cr, x, 6);
        cairo_line_to(cr, x, 71);
    }
    paint::stroke(cr, Rgb::hex(0x8a5a2b), 2);
    // Level 3 and above is a wooden crate. Both braces share one path, so their outlines are
    // finished before either is coloured and no dark edge cuts through the crossing, unlike the
    // rope, whose later strands lie visibly on top.
    cairo_move_to(cr, 6, 8);
    cairo_line_to(cr, 71, 69);
    cairo_move_to(cr, 71, 8);
    cairo_line_to(cr, 6, 69);
    paint::stroke(cr, ink::outline, 10);
    cairo_move_to(cr, 6, 8);
    cairo_line_to(cr, 71, 69);
    cairo_move_to(cr, 71, 8);
    cairo_line_to(cr, 6, 69);
    paint::stroke(cr, Rgb::hex(0xe0a565), 6);
}

void TilesetPainter::unknown(cairo_t* cr, const Studio& studio, const std::string& name) {
    paint::roundedRect(cr, 4, 4, 69, 69, 10);
    paint::color(cr, Rgb::hex(0xcccccc), 0.8);
    cairo_fill_preserve(cr);
    paint::stroke(cr, ink::outline, 2);
    // The stroke width of 0 also switches off the shadow in Studio::lettering, leaving plain dark
    // text on the grey box.
    Lettering l = paint::fit(cr, studio.lettering(16, ink::outline, ink::outline, 0), name, 64);
    paint::text(cr, l, name, kMid, kMid);
}

}  // namespace assetgen
