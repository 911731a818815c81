// Level HUD pictures. Positions in comments are the game's (y up from the picture's
// bottom); cairo draws with y down, so y_picture = height - y_game.
#include "tools/assetgen/HudPainter.h"

#include <cairo.h>
#include <cmath>
#include <tuple>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Dice.h"
#include "tools/assetgen/Scenery.h"
#include "tools/assetgen/Studio.h"
#include "tools/assetgen/UiKit.h"

namespace assetgen {

namespace {
// Paints the pictures of the level screen in eight independent steps that pass finished canvases
// to the sink. Several shapes are built as one cairo path that is painted more than once: a true
// last argument to stroke or vertical keeps the path for the next call, and the last call uses it
// up, so the order of those calls matters. Moving a shape here can part it from the label or bar
// that the game places over it.
constexpr double kPi = 3.14159265358979323846;
constexpr Rgb kRim = Rgb::hex(0x5b6ee8);
constexpr Rgb kShelf = Rgb::hex(0x2f47b0);

// A board hanging from the top edge: square top corners, round bottom ones.
void hangingBoard(cairo_t* cr, double x, double w, double h, double r) {
    // The path starts 10 units above the picture, so the top outline is cut away and the board
    // seems to hang from the edge. This only builds the path; the caller must paint it before
    // starting another.
    cairo_move_to(cr, x, -10);
    cairo_line_to(cr, x + w, -10);
    cairo_arc(cr, x + w - r, h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, h - r, r, kPi / 2, kPi);
    cairo_close_path(cr);
}

void groove(cairo_t* cr, double x, double y, double w, double h) {
    paint::roundedRect(cr, x, y, w, h, h / 2);
    // Stroked before the fill, which then hides the inner half of the 6-unit line and leaves 3
    // units showing outside the given rectangle. Callers must leave that margin: the health bar's
    // 294 x 28 at (3, 3) just fills its 300 x 34 picture.
    paint::stroke(cr, ink::outline, 6, 1.0, true);
    paint::vertical(cr, Rgb::hex(0x2a2140), Rgb::hex(0x4a3f6a), y, y + h);
}
}  // namespace

void HudPainter::paint(Studio& studio) const {
    background(studio);
    panel(studio);
    limitBox(studio);
    scoreParts(studio);
    itemBar(studio);
    sequenceStrip(studio);
    healthBar(studio);
    board(studio);
}

void HudPainter::board(Studio& studio) const {
    constexpr int kCell = 77;
    Canvas cell(kCell, kCell);
    cairo_t* cr = cell.cr();
    cairo_rectangle(cr, 0, 0, kCell, kCell);
    paint::color(cr, Rgb::hex(0x232f78));
    cairo_fill(cr);
    paint::roundedRect(cr, 2.5, 2.5, kCell - 5, kCell - 5, 11);
    paint::vertical(cr, Rgb::hex(0x3a4ba6), Rgb::hex(0x30409a), 2.5, kCell - 2.5);
    paint::gloss(cr, kCell * 0.36, 11, 17, 3.5, 0.12);
    studio.sink.png("game_ui/board_cell.png", cell);
    // Flat fills: overlapping neighbours must look like one shape.
    for (auto [name, reach, colour] : {std::tuple{"game_ui/board_rim.png", 7, kRim},
                                       std::tuple{"game_ui/board_edge.png", 10, ink::outline}}) {
        // Reach is added on both sides, so the rim is 91 wide and the edge 97. As the corner
        // radius equals the reach, the corner arcs are centred on the corners of the cell.
        int side = kCell + 2 * reach;
        Canvas c(side, side);
        paint::roundedRect(c.cr(), 0, 0, side, side, reach);
        paint::color(c.cr(), colour);
        cairo_fill(c.cr());
        studio.sink.png(name, c);
    }
}

void HudPainter::background(Studio& studio) const {
    Canvas c(640, 1136);
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0, 0, 640, 1136);
    paint::vertical(cr, Rgb::hex(0x7cc8f2), Rgb::hex(0xc9ecfb), 0, 760);
    Scenery::clouds(cr, 640, 40, 330, 5);
    Dice dice(21);
    for (int i = 0; i < 60; ++i) {
        double x = dice.range(0, 640), y = dice.range(250, 1000), r = dice.range(6, 18);
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        paint::color(cr, ink::white, 0.12);
        cairo_fill(cr);
    }
    Scenery::hills(cr, 640, 930, Rgb::hex(0x8fd66a), 3);
    Scenery::hills(cr, 640, 1010, Rgb::hex(0x5fbf45), 4);
    // JPEG keeps no transparency; the full-size sky rectangle has already made the picture opaque.
    studio.sink.jpeg("bgr.jpg", c);
}

void HudPainter::panel(Studio& studio) const {
    Canvas c(kPanelW, kPanelH);
    cairo_t* cr = c.cr();
    hangingBoard(cr, 4, kPanelW - 4, kPanelH - 4, 26);
    paint::cartoon(cr, kRim, 0, kPanelH, 4);
    // Goal shelf: goals are drawn with white labels, so it stays dark and calm.
    hangingBoard(cr, 86, kPanelW - 190, 54, 16);
    paint::vertical(cr, kShelf.darker(0.2), kShelf, 0, 54, 1.0, true);
    paint::stroke(cr, kRim.darker(0.4), 2.5);
    // Level plate under the "Level %d" label at (62, 35).
    paint::roundedRect(cr, 16, kPanelH - 50, 104, 30, 15);
    // 35 up from the bottom of a 120-high panel is y = 85 here, the middle of this plate's 70 to
    // 100.
    paint::vertical(cr, ink::cream, Rgb::hex(0xf5dca0), kPanelH - 50, kPanelH - 20, 1.0, true);
    paint::stroke(cr, ink::outline, 3);
    // Score groove behind the 242-point bar at (257, height - 88).
    groove(cr, 133, 88 - 14, 248, 28);
    paint::gloss(cr, 150, 14, 60, 6, 0.35);
    studio.sink.png("panel.png", c);
}

void HudPainter::limitBox(Studio& studio) const {
    Canvas c(160, 120);
    cairo_t* cr = c.cr();
    hangingBoard(cr, 4, 152, 114, 30);
    paint::cartoon(cr, kRim, 0, 120, 4);
    paint::roundedRect(cr, 16, 10, 128, 96, 22);
    paint::vertical(cr, ink::cream, Rgb::hex(0xf5dca0), 10, 106, 1.0, true);
    paint::stroke(cr, kRim.darker(0.4), 2.5);
    // Number well for the limit at (80, 45).
    paint::roundedRect(cr, 38, 55, 84, 40, 20);
    paint::color(cr, Rgb::hex(0xe8c27a), 0.7);
    cairo_fill(cr);
    paint::gloss(cr, 50, 18, 28, 5, 0.5);
    studio.sink.png("target.png", c);
}

void HudPainter::scoreParts(Studio& studio) const {
    Canvas bar(242, 22);
    cairo_t* cr = bar.cr();
    paint::roundedRect(cr, 1.5, 1.5, 239, 19, 9.5);
    cairo_pattern_t* pat = cairo_pattern_create_linear(0, 0, 242, 0);
    cairo_pattern_add_color_stop_rgb(pat, 0, 0.98, 0.45, 0.25);
    cairo_pattern_add_color_stop_rgb(pat, 0.5, 1.0, 0.8, 0.2);
    cairo_pattern_add_color_stop_rgb(pat, 1, 0.5, 0.85, 0.25);
    cairo_set_source(cr, pat);
    // Filled with the path kept for the outline below. The context holds its own reference to the
    // gradient, so ours can be released straight after.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(pat);
    paint::stroke(cr, ink::outline, 2);
    paint::roundedRect(cr, 8, 4, 226, 6, 3);
    paint::color(cr, ink::white, 0.45);
    cairo_fill(cr);
    studio.sink.png("progress_bg.png", bar);

    Canvas off(34, 34), on(34, 34);
    UiKit::starIcon(off.cr(), 17, 17, 17, Rgb::hex(0xa9a3c2));
    UiKit::starIcon(on.cr(), 17, 17, 17, ink::gold);
    studio.sink.png("star_level_hide.png", off);
    studio.sink.png("star_level.png", on);

    Canvas pauseUp(80, 80), pauseDown(80, 80);
    double y = UiKit::roundButton(pauseUp.cr(), 40, 40, 40, ink::orange, false);
    UiKit::pauseIcon(pauseUp.cr(), 40, y, 40, ink::white);
    y = UiKit::roundButton(pauseDown.cr(), 40, 40, 40, ink::orange, true);
    UiKit::pauseIcon(pauseDown.cr(), 40, y, 38, ink::cream);
    studio.sink.png("pause_up.png", pauseUp);
    studio.sink.png("pause_down.png", pauseDown);
}

void HudPainter::itemBar(Studio& studio) const {
    Canvas tray(250, 100);
    cairo_t* cr = tray.cr();
    paint::roundedRect(cr, 3, 8, 244, 86, 30);
    paint::vertical(cr, Rgb::hex(0x3b2a63), Rgb::hex(0x241a40), 8, 94, 0.8, true);
    paint::stroke(cr, ink::outline, 3, 1.0, true);
    paint::stroke(cr, kRim, 1.5, 0.7);
    studio.sink.png("game_ui/item_bgr.png", tray);

    // Draws one 90 x 90 item button; the pressed look uses the same layout with a slightly smaller
    // icon, placed from the face height that roundButton returns.
    auto itemButton = [&](const char* name, bool pressed, bool hammer) {
        Canvas c(90, 90);
        cairo_t* b = c.cr();
        double y = UiKit::roundButton(b, 45, 45, 45, hammer ? ink::orange : ink::blue, pressed);
        if (hammer) {
            UiKit::hammerIcon(b, 42, y - 2, pressed ? 50 : 54);
        } else {
            UiKit::clockIcon(b, 42, y - 2, pressed ? 52 : 56);
        }
        // Badge where the game writes the count (25 right of, 40 below the centre).
        cairo_arc(b, 68, 75, 12, 0, 2 * kPi);
        // The outline goes 2.5 beyond the radius of 12, so the badge ends at y = 89.5, just inside
        // the picture.
        paint::stroke(b, ink::outline, 5, 1.0, true);
        paint::color(b, Rgb::hex(0x3b2a63));
        cairo_fill(b);
        studio.sink.png(name, c);
    };
    itemButton("game_ui/hummer_item_on.png", false, true);
    itemButton("game_ui/hummer_item_hover.png", true, true);
    itemButton("game_ui/clock_item.png", false, false);
    itemButton("game_ui/clock_item_hover.png", true, false);
}

void HudPainter::sequenceStrip(Studio& studio) const {
    Canvas c(560, 90);
    cairo_t* cr = c.cr();
    UiKit::board(cr, 0, 0, 560, 90, kRim, Rgb::hex(0xdfe6ff), 30);
    // Counter well for the remaining-sequences label at x = 77 of the board.
    cairo_arc(cr, 57, 45, 30, 0, 2 * kPi);
    paint::vertical(cr, kShelf, kShelf.darker(0.25), 15, 75, 1.0, true);
    paint::stroke(cr, ink::outline, 3);
    // Wells stand 77 apart, the width of a piece picture, at x = 134, 211, 288, 365 and 442.
    // Arrows sit half a step, 38.5, further on; the last well has none after it, hence the test
    // for i < 4.
    for (int i = 0; i < 5; ++i) {
        cairo_arc(cr, 134 + i * 77, 45, 31, 0, 2 * kPi);
        paint::color(cr, kRim, 0.25);
        cairo_fill_preserve(cr);
        paint::stroke(cr, kRim.darker(0.3), 2, 0.6);
        if (i < 4) UiKit::arrowIcon(cr, 172.5 + i * 77, 45, 16, 0, ink::gold);
    }
    studio.sink.png("bg_mode_sequen.png", c);
}

void HudPainter::healthBar(Studio& studio) const {
    Canvas empty(300, 34), full(300, 34);
    groove(empty.cr(), 3, 3, 294, 28);
    cairo_t* cr = full.cr();
    // Same rectangle, radius and outline as the groove of the empty bar, so one picture can lie
    // exactly over the other.
    paint::roundedRect(cr, 3, 3, 294, 28, 14);
    paint::stroke(cr, ink::outline, 6, 1.0, true);
    paint::vertical(cr, Rgb::hex(0xff8a6a), Rgb::hex(0xd81e3a), 3, 31);
    paint::roundedRect(cr, 12, 7, 276, 7, 3.5);
    paint::color(cr, ink::white, 0.45);
    cairo_fill(cr);
    studio.sink.png("health_bar_empty.png", empty);
    studio.sink.png("health_bar_full.png", full);
}

}  // namespace assetgen
