// Home screen pictures. The logo letters take the five jewel colours in turn so the
// title introduces the pieces.
#include "tools/assetgen/HomePainter.h"

#include <cairo.h>
#include <cmath>
#include <string>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Dice.h"
#include "tools/assetgen/Monster.h"
#include "tools/assetgen/Scenery.h"
#include "tools/assetgen/Studio.h"
#include "tools/assetgen/UiKit.h"

namespace assetgen {

namespace {
// Paints the home screen and the settings panels as separate pictures, through four steps that
// share nothing but the Studio they write to. A step makes a Canvas, draws from back to front, and
// hands the result to the sink under its file name. Fixed seeds and constants set the layout, so a
// repeated run places things the same way. Button icons and labels take their height from the
// value UiKit returns for the face, which lets them follow a pressed button.
constexpr double kPi = 3.14159265358979323846;
constexpr Rgb kRim = Rgb::hex(0x5b6ee8);

// A panel glued to the right edge: rounded on the left, square on the right.
void tabPanel(cairo_t* cr, double w, double h) {
    double r = 40, lw = 4;
    // The right side runs 10 units past the picture, so its outline is cut off there. With h =
    // 345, the two arcs have centres at x = 44 and join (44, 4) to (4, 44) and (4, 301) to (44,
    // 341); cairo adds the straight edges between them.
    cairo_move_to(cr, w + 10, lw);
    cairo_arc_negative(cr, r + lw, r + lw, r, -kPi / 2, -kPi);
    cairo_arc_negative(cr, r + lw, h - r - lw, r, kPi, kPi / 2);
    cairo_line_to(cr, w + 10, h - lw);
    cairo_close_path(cr);
    paint::cartoon(cr, kRim, 0, h, lw);
    paint::roundedRect(cr, 14, 14, w, h - 28, 30);
    paint::vertical(cr, ink::cream, Rgb::hex(0xf5dca0), 14, h - 14, 1.0);
}

void sunRays(cairo_t* cr, double cx, double cy, double len) {
    // Sixteen wedges start 22.5 degrees apart and are 11.25 wide, so rays and gaps are equal. They
    // collect in one path, which is filled once after the loop.
    for (int i = 0; i < 16; ++i) {
        double a0 = i * kPi / 8, a1 = a0 + kPi / 16;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + len * std::cos(a0), cy + len * std::sin(a0));
        cairo_line_to(cr, cx + len * std::cos(a1), cy + len * std::sin(a1));
        cairo_close_path(cr);
    }
    paint::radial(cr, ink::white, ink::white, cx, cy, len, 0.35, 0.0);
}

void letter(cairo_t* cr, const Studio& studio, const std::string& s, double x, double y,
            double size, Rgb c, double tilt) {
    // Moving the origin to (x, y) before turning makes the letter tilt about its own place; the
    // restore keeps that transform from adding to the next letter's.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, tilt);
    paint::text(cr, studio.lettering(size, c.lighter(0.45), c.darker(0.1), 7), s, 0, 0);
    cairo_restore(cr);
}
}  // namespace

void HomePainter::paint(Studio& studio) const {
    background(studio);
    logo(studio);
    buttons(studio);
    panels(studio);
}

void HomePainter::background(Studio& studio) const {
    Canvas c(640, 1136);
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0, 0, 640, 1136);
    paint::vertical(cr, Rgb::hex(0x5fb8f0), Rgb::hex(0xc4ecfc), 0, 700);
    sunRays(cr, 320, 400, 700);
    Scenery::clouds(cr, 640, 120, 260, 4, 9);
    Scenery::mountain(cr, 120, 700, 380, 260, Rgb::hex(0x9fb4e0), true);
    Scenery::mountain(cr, 520, 700, 420, 300, Rgb::hex(0x8fa6d8), true);
    Scenery::hills(cr, 640, 640, Rgb::hex(0x9fe07a), 11);
    Scenery::hills(cr, 640, 760, Rgb::hex(0x6fcf4f), 12);
    Scenery::tree(cr, 60, 770, 150, Scenery::Tree::Round, Rgb::hex(0x4fb83a));
    Scenery::tree(cr, 590, 790, 170, Scenery::Tree::Round, Rgb::hex(0x3fa832));
    Scenery::tree(cr, 530, 720, 100, Scenery::Tree::Pine, Rgb::hex(0x2f9a52));
    // Painted after the trees and before the flowers, so this nearest ridge covers what it meets
    // of the former and lies under the latter.
    Scenery::hills(cr, 640, 900, Rgb::hex(0x56c040), 13);
    // Flowers and pebbles draw from this one sequence, so changing the number of flowers also
    // moves the pebbles.
    Dice dice(4);
    for (int i = 0; i < 26; ++i) {
        double x = dice.range(10, 630), y = dice.range(930, 1120);
        Scenery::flower(cr, x, y, dice.range(20, 30), Monster::colour(dice.below(5) + 1).lighter(0.2));
    }
    for (int i = 0; i < 10; ++i) {
        Scenery::pebble(cr, dice.range(20, 620), dice.range(960, 1120), dice.range(18, 30),
                        Rgb::hex(0xc9c0b4));
    }
    studio.sink.png("bgr_home.png", c);
}

void HomePainter::logo(Studio& studio) const {
    Canvas c(520, 330);
    cairo_t* cr = c.cr();
    // Plaque: a big soft pebble behind the words.
    paint::ellipse(cr, 260, 180, 250, 140);
    paint::cartoon(cr, Rgb::hex(0x7fd0ff), 40, 320, 6);
    paint::ellipse(cr, 260, 180, 226, 118);
    paint::vertical(cr, Rgb::hex(0xe9f8ff), Rgb::hex(0xa8e2ff), 62, 298, 1.0);
    paint::gloss(cr, 200, 90, 120, 26, 0.6);
    const char* word = "Pebble";
    double x = 92;
    for (int i = 0; word[i]; ++i) {
        std::string s(1, word[i]);
        double size = i == 0 ? 100 : 86;
        // Measured with the same size and outline width, 7, that letter() uses, so the two have to
        // change together. The advance is the measured width less 10, which draws neighbours
        // closer. Colours run 1, 2, 3, 4, 5, 1 over the six letters, while height and tilt
        // alternate.
        Lettering l = studio.lettering(size, ink::white, ink::white, 7);
        double w = paint::textWidth(cr, l, s) - 10;
        letter(cr, studio, s, x + w / 2, 140 + (i % 2) * 8, size, Monster::colour(i % 5 + 1),
               (i % 2 ? 0.06 : -0.06));
        x += w;
    }
    letter(cr, studio, "Quest", 268, 250, 92, ink::gold, -0.03);
    paint::sparkle(cr, 452, 90, 16);
    paint::sparkle(cr, 70, 250, 12);
    studio.sink.png("home_ui/home_logo.png", c);

    Canvas glint(90, 90);
    cr = glint.cr();
    paint::glow(cr, 45, 45, 45, ink::white, 0.8);
    paint::star(cr, 45, 45, 42, 9, 6, -90, 0.2);
    paint::radial(cr, ink::white, Rgb::hex(0xfff3a0), 45, 45, 42, 1.0, 0.7);
    studio.sink.png("home_ui/text_o.png", glint);
}

void HomePainter::buttons(Studio& studio) const {
    Canvas play(260, 100);
    cairo_t* cr = play.cr();
    double cy = UiKit::button(cr, 0, 0, 260, 100, ink::green, false);
    UiKit::playIcon(cr, 200, cy, 50, ink::white);
    paint::text(cr, studio.lettering(52, ink::white, ink::cream, 4.5), "Play", 110, cy);
    studio.sink.png("home_ui/btn_play.png", play);

    Canvas gear(100, 100);
    cy = UiKit::roundButton(gear.cr(), 50, 50, 50, ink::blue, false);
    UiKit::gearIcon(gear.cr(), 50, cy, 58, ink::white);
    studio.sink.png("home_ui/btn_setting.png", gear);

    for (bool pressed : {false, true}) {
        Canvas fb(300, 84);
        cr = fb.cr();
        cy = UiKit::button(cr, 0, 0, 300, 84, Rgb::hex(0x4a6fe0), pressed);
        UiKit::friendsIcon(cr, 50, cy - 2, 52);
        paint::text(cr, studio.lettering(36, ink::white, ink::cream, 3.5), "Connect", 176, cy);
        studio.sink.png(pressed ? "home_ui/fb_hover.png" : "home_ui/fb.png", fb);
    }

    Canvas back(100, 100);
    cy = UiKit::roundButton(back.cr(), 50, 50, 50, ink::orange, false);
    // The 180 turns the arrow half round from the 0 used for the sequence strip's arrows.
    UiKit::arrowIcon(back.cr(), 50, cy, 56, 180, ink::white);
    studio.sink.png("btn_back.png", back);
}

void HomePainter::panels(Studio& studio) const {
    Canvas home(149, 345);
    tabPanel(home.cr(), 149, 345);
    studio.sink.png("setting_bgr.png", home);
    Canvas map(149, 511);
    tabPanel(map.cr(), 149, 511);
    studio.sink.png("setting3_bgr.png", map);
}

}  // namespace assetgen
