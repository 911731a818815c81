// Piece pictures. Style 50 ("_v" files) clears its row and style 60 ("_h" files)
// its column, so the stripes and arrows follow what the piece does, not the letter
// in the file name.
#include "tools/assetgen/JewelPainter.h"

#include <cairo.h>
#include <cmath>
#include <string>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Dice.h"
#include "tools/assetgen/Monster.h"
#include "tools/assetgen/Plist.h"
#include "tools/assetgen/Studio.h"
#include "tools/assetgen/UiKit.h"

namespace assetgen {

namespace {
// Draws the piece pictures, most of them once for each of the five kinds, by layering Monster
// parts, paint shapes and highlights on a square canvas around the shared centre kMid. paint()
// runs the looks of one kind after another, then the colour bomb, which has no kind. colourBomb is
// the one drawing routine behind both the still picture and the animation strip, so the two match;
// colourBombFrames writes the strip together with the plist that tells where a frame lies in it.
constexpr double kPi = 3.14159265358979323846;
constexpr double kMid = JewelPainter::kCell / 2.0;
constexpr double kBody = 66;

std::string jewelName(const char* fmt, int kind) {
    char buf[64];
    // fmt must take exactly one int. snprintf cuts the result at 63 characters, so a longer name
    // would lose its end.
    std::snprintf(buf, sizeof buf, fmt, kind);
    return buf;
}

// Small outlined arrow heads at both ends of the sweep direction.
void sweepArrows(cairo_t* cr, bool row) {
    for (double side : {-1.0, 1.0}) {
        double tip = kMid + side * 36;
        double base = kMid + side * 27;
        // Swaps the axes for a column, so one set of numbers serves both directions. Tips land at
        // 2.5 and 74.5, bases at 11.5 and 65.5, inside the 77-unit cell.
        auto pt = [&](double along, double across) {
            if (row) {
                cairo_line_to(cr, along, kMid + across);
            } else {
                cairo_line_to(cr, kMid + across, along);
            }
        };
        // With no current point, the first line_to acts as a move_to; otherwise a line would join
        // the second arrow head to the first.
        cairo_new_sub_path(cr);
        pt(tip, 0);
        pt(base, -8);
        pt(base, 8);
        cairo_close_path(cr);
    }
    paint::cartoon(cr, ink::white, 0, JewelPainter::kCell, 2.2);
}
}  // namespace

void JewelPainter::paint(Studio& studio) const {
    for (int kind = 1; kind <= 5; ++kind) {
        plainLooks(studio, kind);
        stripes(studio, kind, true);
        stripes(studio, kind, false);
        areaBomb(studio, kind);
        burst(studio, kind);
    }
    Canvas bomb(kCell, kCell);
    colourBomb(bomb.cr(), kMid, kMid, kBody, 0);
    studio.sink.png("jewels/jewel_random_fix.png", bomb);
    colourBombFrames(studio);
}

void JewelPainter::plainLooks(Studio& studio, int kind) const {
    Canvas normal(kCell, kCell);
    Monster::draw(normal.cr(), kind, kMid, kMid, kBody, Mood::Calm);
    studio.sink.png(jewelName("jewels/jewel%d_1.png", kind), normal);

    Canvas active(kCell, kCell);
    cairo_t* cr = active.cr();
    paint::glow(cr, kMid, kMid, kMid, Monster::colour(kind).lighter(0.3), 1.0);
    Monster::bodyPath(cr, kind, kMid, kMid, kBody + 2, true);
    paint::stroke(cr, ink::white, 9, 0.95);
    Monster::draw(cr, kind, kMid, kMid, kBody + 2, Mood::Excited);
    paint::sparkle(cr, 12, 14, 7);
    paint::sparkle(cr, 66, 62, 5);
    studio.sink.png(jewelName("jewels/jewel%d.png", kind), active);
}

void JewelPainter::stripes(Studio& studio, int kind, bool row) const {
    Canvas c(kCell, kCell);
    cairo_t* cr = c.cr();
    Monster::body(cr, kind, kMid, kMid, kBody - 4, Mood::Calm);
    // The clip trims the bands to the body. The face is drawn after them so it stays clear, and
    // the arrows come after the restore because the clip would cut them near the cell's edges.
    cairo_save(cr);
    Monster::bodyPath(cr, kind, kMid, kMid, kBody - 4);
    cairo_clip(cr);
    for (int i = -1; i <= 1; ++i) {
        // Bands 9 wide start at 17, 34 and 51, which centres the middle one on 38.5 and leaves
        // gaps of 8.
        double off = kMid + i * 17 - 4.5;
        if (row) {
            cairo_rectangle(cr, 0, off, kCell, 9);
        } else {
            cairo_rectangle(cr, off, 0, 9, kCell);
        }
        paint::color(cr, ink::white, 0.7);
        cairo_fill_preserve(cr);
        paint::stroke(cr, Monster::colour(kind).darker(0.35), 1.5, 0.8);
    }
    cairo_restore(cr);
    Monster::face(cr, kind, kMid, kMid, kBody - 4, Mood::Calm);
    sweepArrows(cr, row);
    studio.sink.png(jewelName(row ? "jewels/jewel_%d_v.png" : "jewels/jewel_%d_h.png", kind), c);
}

void JewelPainter::areaBomb(Studio& studio, int kind) const {
    Canvas c(kCell, kCell);
    cairo_t* cr = c.cr();
    Rgb wrap = Monster::colour(kind).lighter(0.25);
    // The side pieces come first: they begin 18 from the centre, so the disc of radius 27 drawn
    // next hides their points.
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, kMid + side * 18, kMid);
        cairo_line_to(cr, kMid + side * 37, kMid - 17);
        cairo_curve_to(cr, kMid + side * 33, kMid - 6, kMid + side * 33, kMid + 6, kMid + side * 37,
                       kMid + 17);
        cairo_close_path(cr);
        paint::cartoon(cr, wrap, kMid - 17, kMid + 17, 2.4);
    }
    cairo_arc(cr, kMid, kMid, 27, 0, 2 * kPi);
    paint::cartoon(cr, kind == 5 ? ink::orange : ink::gold, kMid - 27, kMid + 27, 2.6);
    Monster::draw(cr, kind, kMid, kMid + 1, 46, Mood::Excited);
    for (int i = 0; i < 8; ++i) {
        // Eight studs, 45 degrees apart, begin at 22.5 so none falls on an axis. At radius 24.5
        // with size 1.8 they stay inside the 27 of the disc.
        double a = i * kPi / 4 + kPi / 8;
        cairo_arc(cr, kMid + 24.5 * std::cos(a), kMid + 24.5 * std::sin(a), 1.8, 0, 2 * kPi);
        paint::color(cr, ink::white);
        cairo_fill(cr);
    }
    paint::sparkle(cr, 62, 14, 8);
    studio.sink.png(jewelName("jewels/jewel_%d_a_1.png", kind), c);
}

void JewelPainter::burst(Studio& studio, int kind) const {
    Canvas c(kCell, kCell);
    cairo_t* cr = c.cr();
    Rgb col = Monster::colour(kind);
    paint::glow(cr, kMid, kMid, kMid, col, 1.0);
    paint::star(cr, kMid, kMid, 37, 15, 10, -90, 0.2);
    paint::radial(cr, ink::white, col.lighter(0.3), kMid, kMid, 37, 1.0, 0.0);
    paint::star(cr, kMid, kMid, 24, 11, 8, -67.5, 0.3);
    paint::radial(cr, ink::white, col.lighter(0.5), kMid, kMid, 24, 1.0, 0.6);
    cairo_arc(cr, kMid, kMid, 9, 0, 2 * kPi);
    paint::color(cr, ink::white);
    cairo_fill(cr);
    studio.sink.png(jewelName("jewels/jewel_%d_e.png", kind), c);
}

void JewelPainter::colourBomb(cairo_t* cr, double cx, double cy, double size, double phase) {
    double r = size / 2;
    cairo_arc(cr, cx, cy, r - 2, 0, 2 * kPi);
    paint::stroke(cr, ink::outline, 5, 1.0, true);
    paint::radial(cr, Rgb::hex(0x8a5a3c), Rgb::hex(0x3a1d12), cx - r * 0.3, cy - r * 0.3, r * 1.4,
                  1.0, 1.0);
    // Sprinkles on a fixed pseudo-random layout so every frame shows the same ball.
    Dice dice(7);
    for (int i = 0; i < 24; ++i) {
        double a = dice.range(0, 2 * kPi) + phase * 2 * kPi;
        // The square root spreads sprinkles evenly over the area: a draw of 0.25 gives half the
        // radius, and that half holds a quarter of the disc. Taking 9 off r keeps them within the
        // ball.
        double d = std::sqrt(dice.unit()) * (r - 9);
        double tilt = dice.range(0, kPi);
        double x = cx + d * std::cos(a), y = cy + d * std::sin(a);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, tilt + phase * kPi);
        paint::roundedRect(cr, -4.5, -1.8, 9, 3.6, 1.8);
        // The path is already in device space, so dropping the transform here does not move it
        // before the fill.
        cairo_restore(cr);
        paint::color(cr, Monster::colour(i % 5 + 1).lighter(0.15));
        cairo_fill(cr);
    }
    // Not tied to phase, so the highlights stay still while the sprinkles turn.
    paint::gloss(cr, cx - r * 0.28, cy - r * 0.46, r * 0.42, r * 0.22, 0.65);
    paint::sparkle(cr, cx + r * 0.55, cy - r * 0.6, r * 0.28);
}

void JewelPainter::colourBombFrames(Studio& studio) const {
    constexpr int kFrames = 6;
    Canvas sheet(kCell * kFrames, kCell);
    Plist plist;
    Plist::Dict frames = plist.root().dict("frames");
    for (int i = 0; i < kFrames; ++i) {
        // Phase grows by 1/30 a frame, which turns the sprinkles 12 degrees at a time. The cast is
        // needed, since 5 / 6 in integers is 0. Frame 0 equals the still colour bomb.
        colourBomb(sheet.cr(), kMid + i * kCell, kMid, kBody, i / double(kFrames) / 5.0);
        char name[32], rect[64];
        std::snprintf(name, sizeof name, "jewel_random_%d.png", i);
        // Frame 2 gives {{154,0},{77,77}}. The sourceSize below is written out as 77, so it has to
        // follow kCell by hand.
        std::snprintf(rect, sizeof rect, "{{%d,0},{%d,%d}}", i * kCell, kCell, kCell);
        frames.dict(name)
            .put("frame", rect)
            .put("offset", "{0,0}")
            .putBool("rotated", false)
            .put("sourceSize", "{77,77}");
    }
    // Built by appending: GCC 12 at -O3 reports a false -Wrestrict for "{" + string&&.
    std::string size = "{";
    size += std::to_string(kCell * kFrames);
    size += ',';
    size += std::to_string(kCell);
    size += '}';
    plist.root()
        .dict("metadata")
        .put("format", 2)
        .put("textureFileName", "jewel_random.png")
        .put("size", size);
    studio.sink.png("jewel_random.png", sheet);
    studio.sink.text("jewel_random.plist", plist.str());
}

}  // namespace assetgen
