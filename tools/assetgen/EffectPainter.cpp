// Effect and prop pictures. Animation strips must keep equal frame widths: the game
// divides the texture width by the frame count (5 for ice.png, 6 for jewel_wind.png).
#include "tools/assetgen/EffectPainter.h"

#include <cairo.h>
#include <cmath>
#include <tuple>
#include <string>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Dice.h"
#include "tools/assetgen/Monster.h"
#include "tools/assetgen/Plist.h"
#include "tools/assetgen/Studio.h"
#include "tools/assetgen/UiKit.h"

namespace assetgen {

namespace {
// Paints the effect strips, board props and item icons in code, plus the settings file for one
// particle effect. Each painter called from paint builds its own canvases, layers shapes from back
// to front and gives the result to the studio's sink. Strips put their frames side by side on one
// canvas and derive positions and fading from a progress value t that ends at 1. Scattered shapes
// come from Dice objects with fixed seeds, so the order and number of draws from them are part of
// the picture.
constexpr double kPi = 3.14159265358979323846;
constexpr Rgb kIce = Rgb::hex(0xbfeaff);
constexpr Rgb kChoc = Rgb::hex(0x7a4426);

// One ice shard: a thin quad pointing away from the centre.
void shard(cairo_t* cr, double x, double y, double len, double angle, double alpha) {
    // Only the path is built in the rotated frame. Cairo keeps a path's points across restore, so
    // the outline and gradient are applied in canvas axes and the light runs from top to bottom
    // whatever the angle. The quad is lopsided on purpose of direction: with len 20 it reaches 12
    // forward but 10 back.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, -len * 0.5, 0);
    cairo_line_to(cr, 0, -len * 0.28);
    cairo_line_to(cr, len * 0.6, 0);
    cairo_line_to(cr, 0, len * 0.22);
    cairo_close_path(cr);
    cairo_restore(cr);
    paint::stroke(cr, Rgb::hex(0x2a6f9a), 1.8, alpha, true);
    paint::vertical(cr, ink::white, kIce, y - len / 2, y + len / 2, alpha);
}

void crackedBlock(cairo_t* cr, double x0) {
    // x0 is the left edge of the frame. The block covers 5 to 72 of its 77 pixels, leaving a
    // margin of 5 on both sides for the outline.
    paint::roundedRect(cr, x0 + 5, 5, 67, 67, 12);
    paint::stroke(cr, Rgb::hex(0x2a6f9a), 3, 1.0, true);
    paint::vertical(cr, ink::white, kIce, 5, 72, 0.75);
    // Three open lines form one path and are stroked together. The two branches start at (33, 30)
    // and (44, 41), which are corners of the main crack, so moving those corners means moving the
    // branches.
    cairo_move_to(cr, x0 + 38, 8);
    cairo_line_to(cr, x0 + 33, 30);
    cairo_line_to(cr, x0 + 44, 41);
    cairo_line_to(cr, x0 + 36, 70);
    cairo_move_to(cr, x0 + 44, 41);
    cairo_line_to(cr, x0 + 68, 48);
    cairo_move_to(cr, x0 + 33, 30);
    cairo_line_to(cr, x0 + 9, 24);
    paint::stroke(cr, ink::white, 2.5);
}
}  // namespace

void EffectPainter::paint(Studio& studio) const {
    // The painters share no canvas or random state, so reordering these calls does not change the
    // pictures.
    iceBreak(studio);
    wind(studio);
    streaks(studio);
    lightning(studio);
    chocolateHits(studio);
    blast(studio);
    bubbles(studio);
    boardProps(studio);
    bomb(studio);
    stoneDrop(studio);
    items(studio);
}

void EffectPainter::iceBreak(Studio& studio) const {
    Canvas c(77 * 5, 77);
    cairo_t* cr = c.cr();
    // Frame 0 is the whole block. The loop starts at 1 and draws only shards, with t going 0.25,
    // 0.5, 0.75, 1.
    crackedBlock(cr, 0);
    for (int f = 1; f < 5; ++f) {
        double t = f / 4.0;
        double x0 = f * 77 + 38.5;
        // Restarting the same seed in each frame gives shard i the same direction, reach, length
        // and spin every time, so only t moves it. One Dice shared by all frames would make the
        // shards jump. Four values are drawn per shard, and an extra draw would shift all later
        // ones.
        Dice dice(11);
        for (int i = 0; i < 9; ++i) {
            double a = i * 2 * kPi / 9 + dice.range(-0.3, 0.3);
            // At t = 0.25 a shard sits 10.5 to 13.5 pixels from the centre. The t * t * 6 added to
            // y below is a growing fall, from 0.375 pixels in frame 1 to 6 in frame 4.
            double d = 6 + t * dice.range(18, 30);
            double len = dice.range(12, 20) * (1.1 - t * 0.45);
            shard(cr, x0 + d * std::cos(a), 38.5 + d * std::sin(a) + t * t * 6, len,
                  a + t * dice.range(-2, 2), 1.0 - t * 0.7);
        }
        paint::sparkle(cr, x0 - 14 * t, 38.5 - 18 * t, 9 * (1.2 - t), ink::white, 1.0 - t * 0.6);
    }
    studio.sink.png("ice.png", c);
}

void EffectPainter::wind(Studio& studio) const {
    constexpr int kSize = 154;
    Canvas c(kSize * 6, kSize);
    cairo_t* cr = c.cr();
    for (int f = 0; f < 6; ++f) {
        double t = f / 5.0;
        double cx = f * kSize + kSize / 2.0, cy = kSize / 2.0;
        // Opacity runs from 1 in the first frame to 0.25 in the last, so the final frame is faint
        // but not empty.
        double fade = 1.0 - t * 0.75;
        paint::glow(cr, cx, cy, 30 + t * 40, ink::white, 0.5 * fade);
        for (int i = 0; i < 4; ++i) {
            double r = 18 + t * 50 + i * 5;
            // The four arcs start a quarter turn apart and the whole set turns by 3 radians over
            // the strip. Each spans 1.6 radians, slightly more than a quarter turn.
            double a0 = i * kPi / 2 + t * 3.0;
            cairo_arc(cr, cx, cy, r, a0, a0 + 1.6);
            paint::stroke(cr, Rgb::hex(0x9fe8ff), 7 - i, 0.6 * fade);
            // The first stroke uses up the path, so the arc is built again for the white core. The
            // coloured stroke beneath narrows from 7 to 4 with i and still shows around the core's
            // 3.
            cairo_arc(cr, cx, cy, r, a0, a0 + 1.6);
            paint::stroke(cr, ink::white, 3, fade);
        }
        // Reseeded per frame so that each sparkle follows one spiral path outward through the
        // strip.
        Dice dice(5);
        for (int i = 0; i < 8; ++i) {
            double a = dice.range(0, 2 * kPi) + t * 2.5;
            double d = 20 + t * dice.range(35, 62);
            paint::sparkle(cr, cx + d * std::cos(a), cy + d * std::sin(a), 6 * fade + 2, ink::white,
                           fade);
        }
    }
    studio.sink.png("jewel_wind.png", c);
}

void EffectPainter::streaks(Studio& studio) const {
    for (int kind = 1; kind <= 5; ++kind) {
        Canvas c(64, 64);
        cairo_t* cr = c.cr();
        Rgb col = Monster::colour(kind).lighter(0.2);
        // The gradient runs only along x, so all rows are alike and the streak can be stretched
        // vertically without changing. The outer stops keep the kind's colour at alpha 0, so the
        // edges fade out without shifting hue.
        cairo_pattern_t* pat = cairo_pattern_create_linear(0, 0, 64, 0);
        cairo_pattern_add_color_stop_rgba(pat, 0.0, col.r, col.g, col.b, 0.0);
        cairo_pattern_add_color_stop_rgba(pat, 0.25, col.r, col.g, col.b, 0.7);
        cairo_pattern_add_color_stop_rgba(pat, 0.5, 1, 1, 1, 1.0);
        cairo_pattern_add_color_stop_rgba(pat, 0.75, col.r, col.g, col.b, 0.7);
        cairo_pattern_add_color_stop_rgba(pat, 1.0, col.r, col.g, col.b, 0.0);
        cairo_set_source(cr, pat);
        cairo_paint(cr);
        // The context holds its own reference to the pattern, so this gives up only ours.
        cairo_pattern_destroy(pat);
        studio.sink.png("effect_" + std::to_string(kind) + "v.png", c);
    }
}

void EffectPainter::lightning(Studio& studio) const {
    for (int kind = 1; kind <= 5; ++kind) {
        Canvas c(256, 48);
        cairo_t* cr = c.cr();
        Rgb col = Monster::colour(kind).lighter(0.25);
        Dice dice(kind * 31);
        auto bolt = [&](double width, Rgb colr, double alpha) {
            // Working on a copy leaves dice untouched, so the three passes trace the same zigzag
            // and the glow, colour and white core line up.
            Dice d = dice;
            cairo_move_to(cr, 0, 24);
            // Bends stay between y 11 and 37. With the widest stroke of 22, that fills the 48
            // pixel height exactly. Both ends are fixed at y 24, so bolts laid end to end meet.
            for (double x = 16; x < 256; x += 16) cairo_line_to(cr, x, 24 + d.range(-13, 13));
            cairo_line_to(cr, 256, 24);
            paint::stroke(cr, colr, width, alpha);
        };
        bolt(22, col, 0.3);
        bolt(11, col, 0.9);
        bolt(4, ink::white, 1.0);
        studio.sink.png("eff" + std::to_string(kind) + ".png", c);
    }
}

void EffectPainter::chocolateHits(Studio& studio) const {
    Canvas splat(77, 77);
    cairo_t* cr = splat.cr();
    paint::star(cr, 38.5, 38.5, 34, 20, 9, -90, 0.8);
    paint::cartoon(cr, kChoc, 6, 72, 2.5);
    paint::ellipse(cr, 38.5, 38.5, 16, 13);
    paint::color(cr, kChoc.lighter(0.25));
    cairo_fill(cr);
    paint::gloss(cr, 30, 27, 9, 5, 0.7);
    studio.sink.png("rock_effect.png", splat);

    Canvas crumbs(77, 77);
    cr = crumbs.cr();
    Dice dice(3);
    for (int i = 0; i < 7; ++i) {
        // Centres stay in 14 to 63 because the farthest corner of the largest crumb, size 16, lies
        // about 11.3 from its centre. That leaves some 2.7 pixels to the canvas edge for the
        // outline.
        double x = dice.range(14, 63), y = dice.range(14, 63), s = dice.range(9, 16);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, dice.range(0, kPi));
        paint::roundedRect(cr, -s / 2, -s / 2, s, s * 0.8, 2.5);
        cairo_restore(cr);
        paint::cartoon(cr, kChoc.lighter(0.1), y - s / 2, y + s / 2, 2);
    }
    studio.sink.png("rock_effect1.png", crumbs);
}

void EffectPainter::blast(Studio& studio) const {
    Canvas c(154, 154);
    cairo_t* cr = c.cr();
    // Layers go from back to front: glow, orange star, gold star, white core. The ranges given to
    // cartoon follow the star sizes, 77 ± 70 and 77 ± 50, so resize them together.
    paint::glow(cr, 77, 77, 77, ink::orange, 0.6);
    paint::star(cr, 77, 77, 70, 44, 12, -90, 0.5);
    paint::cartoon(cr, ink::orange, 7, 147, 4);
    paint::star(cr, 77, 77, 50, 32, 10, -72, 0.5);
    paint::cartoon(cr, ink::gold, 27, 127, 0);
    cairo_arc(cr, 77, 77, 24, 0, 2 * kPi);
    paint::radial(cr, ink::white, Rgb::hex(0xfff3a0), 77, 77, 24, 1.0, 1.0);
    studio.sink.png("boom.png", c);
}

void EffectPainter::bubbles(Studio& studio) const {
    auto bubble = [](cairo_t* cr, double cx, double cy, double r) {
        cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
        paint::stroke(cr, Rgb::hex(0x2a6f9a), 2.6, 1.0, true);
        paint::radial(cr, Rgb::hex(0xe9fbff), Rgb::hex(0x7fd3ff), cx - r * 0.2, cy - r * 0.25, r * 1.2,
                      0.35, 0.85);
        // Cairo's y axis points down, so 3.6 to 4.6 radians puts this highlight at the upper left,
        // opposite the small dot at the lower right. Both scale with r, while the outline stays
        // 2.6 for all bubbles.
        cairo_arc(cr, cx, cy, r * 0.8, 3.6, 4.6);
        paint::stroke(cr, ink::white, r * 0.12, 0.9);
        cairo_arc(cr, cx + r * 0.45, cy + r * 0.4, r * 0.1, 0, 2 * kPi);
        paint::color(cr, ink::white, 0.8);
        cairo_fill(cr);
    };
    Canvas balloon(77, 77);
    bubble(balloon.cr(), 38.5, 38.5, 32);
    studio.sink.png("balloon.png", balloon);

    Canvas puff(77, 77);
    cairo_t* cr = puff.cr();
    bubble(cr, 40, 42, 24);
    bubble(cr, 16, 20, 10);
    bubble(cr, 62, 16, 8);
    bubble(cr, 15, 62, 7);
    paint::sparkle(cr, 64, 58, 9);
    studio.sink.png("monster/bubble_pet.png", puff);
}

void EffectPainter::boardProps(Studio& studio) const {
    Canvas bullet(40, 80);
    cairo_t* cr = bullet.cr();
    paint::glow(cr, 20, 30, 20, kIce, 0.8);
    cairo_move_to(cr, 20, 76);
    cairo_curve_to(cr, 8, 50, 5, 24, 9, 12);
    cairo_curve_to(cr, 14, 4, 26, 4, 31, 12);
    cairo_curve_to(cr, 35, 24, 32, 50, 20, 76);
    cairo_close_path(cr);
    paint::cartoon(cr, kIce, 4, 76, 2.5);
    paint::gloss(cr, 15, 20, 4, 10, 0.9);
    studio.sink.png("bullet_ice.png", bullet);

    Canvas select(86, 86);
    cr = select.cr();
    paint::roundedRect(cr, 5, 5, 76, 76, 18);
    // One path is stroked three times, each narrower than the last. The dark 8 shows 1.5 pixels on
    // either side of the gold 5, and reaches from 1 to 85 on the 86 pixel canvas.
    paint::stroke(cr, ink::outline, 8, 1.0, true);
    paint::stroke(cr, ink::gold, 5, 1.0, true);
    paint::stroke(cr, ink::white, 1.5, 0.8);
    for (double x : {9.0, 77.0}) {
        for (double y : {9.0, 77.0}) paint::sparkle(cr, x, y, 8);
    }
    studio.sink.png("select.png", select);

    Canvas swap(60, 90);
    cr = swap.cr();
    UiKit::arrowIcon(cr, 30, 24, 44, -90, ink::gold);
    UiKit::arrowIcon(cr, 30, 66, 44, 90, ink::gold);
    studio.sink.png("arrow.png", swap);

    Canvas hint(70, 96);
    UiKit::arrowIcon(hint.cr(), 35, 48, 88, -90, ink::orange);
    studio.sink.png("arrow_hint.png", hint);

    Canvas hammer(80, 80);
    UiKit::hammerIcon(hammer.cr(), 40, 40, 74);
    studio.sink.png("bua.png", hammer);

    Canvas chain(640, 26);
    cr = chain.cr();
    for (int i = 0; i < 22; ++i) {
        // Links are 28 wide at a spacing of 29.2, and the 6.5 outline closes the gap of 1.2. Tall
        // and flat links alternate, both centred on y 13, to look like a chain seen face-on and
        // edge-on in turn.
        double x = 15 + i * 29.2;
        if (i % 2 == 0) {
            paint::roundedRect(cr, x - 14, 4, 28, 18, 9);
        } else {
            paint::roundedRect(cr, x - 14, 9, 28, 8, 4);
        }
        paint::stroke(cr, ink::outline, 6.5, 1.0, true);
        paint::stroke(cr, Rgb::hex(0xb9c3cf), 3.5);
    }
    studio.sink.png("xich.png", chain);
}

void EffectPainter::bomb(Studio& studio) const {
    Canvas c(154, 154);
    cairo_t* cr = c.cr();
    cairo_move_to(cr, 100, 38);
    cairo_curve_to(cr, 110, 20, 124, 22, 130, 12);
    paint::stroke(cr, ink::outline, 8);
    // The curve is repeated because the dark stroke consumed it. The fuse and neck are drawn
    // before the body, whose disc then covers their lower ends.
    cairo_move_to(cr, 100, 38);
    cairo_curve_to(cr, 110, 20, 124, 22, 130, 12);
    paint::stroke(cr, ink::wood, 4);
    paint::sparkle(cr, 132, 12, 11, ink::gold);
    paint::roundedRect(cr, 86, 32, 24, 18, 4);
    paint::cartoon(cr, Rgb::hex(0x8894a6), 32, 50, 3);
    cairo_arc(cr, 77, 84, 58, 0, 2 * kPi);
    paint::stroke(cr, ink::outline, 8, 1.0, true);
    paint::radial(cr, Rgb::hex(0x6a6a8a), Rgb::hex(0x1c1c2e), 60, 66, 80, 1.0, 1.0);
    paint::gloss(cr, 58, 52, 22, 12, 0.5);
    // Sockets for the three code jewels, where the game parks solved ones.
    for (auto [x, y] : {std::pair{47.0, 47.0}, std::pair{107.0, 47.0}, std::pair{77.0, 107.0}}) {
        // The listed points lie 30 either side of the canvas centre at 77. Adding 6 lowers the
        // rings towards the body's centre at y 84, so (47, 47) is drawn at (47, 53).
        cairo_arc(cr, x, y + 6, 17, 0, 2 * kPi);
        paint::stroke(cr, ink::gold, 4, 1.0, true);
        paint::color(cr, Rgb::hex(0x0d0d18), 0.8);
        cairo_fill(cr);
    }
    studio.sink.png("boom_special.png", c);
}

void EffectPainter::stoneDrop(Studio& studio) const {
    Canvas chip(24, 24);
    cairo_t* cr = chip.cr();
    cairo_move_to(cr, 4, 10);
    cairo_line_to(cr, 11, 3);
    cairo_line_to(cr, 20, 7);
    cairo_line_to(cr, 21, 17);
    cairo_line_to(cr, 10, 21);
    cairo_close_path(cr);
    paint::cartoon(cr, Rgb::hex(0xa2a6aa), 3, 21, 1.8);
    studio.sink.png("stone_drop.png", chip);

    // The textureFileName entry repeats the name the chip was just saved under, so rename both
    // together.
    Plist p;
    p.root()
        .put("configName", "stone_drop")
        .putReal("maxParticles", 24)
        .putReal("duration", 0.3)
        .putReal("emitterType", 0)
        .putReal("angle", 90)
        .putReal("angleVariance", 70)
        .putReal("speed", 240)
        .putReal("speedVariance", 90)
        .putReal("gravityx", 0)
        .putReal("gravityy", -900)
        .putReal("radialAcceleration", 0)
        .putReal("tangentialAcceleration", 0)
        .putReal("particleLifespan", 0.6)
        .putReal("particleLifespanVariance", 0.2)
        .putReal("startParticleSize", 20)
        .putReal("startParticleSizeVariance", 8)
        .putReal("finishParticleSize", 8)
        .putReal("finishParticleSizeVariance", 4)
        .putReal("rotationStart", 0)
        .putReal("rotationStartVariance", 180)
        .putReal("rotationEnd", 360)
        .putReal("rotationEndVariance", 180)
        .putReal("sourcePositionVariancex", 22)
        .putReal("sourcePositionVariancey", 22)
        .putReal("startColorRed", 0.85)
        .putReal("startColorGreen", 0.8)
        .putReal("startColorBlue", 0.75)
        .putReal("startColorAlpha", 1)
        .putReal("startColorVarianceRed", 0.1)
        .putReal("startColorVarianceGreen", 0.1)
        .putReal("startColorVarianceBlue", 0.1)
        .putReal("startColorVarianceAlpha", 0)
        .putReal("finishColorRed", 0.6)
        .putReal("finishColorGreen", 0.55)
        .putReal("finishColorBlue", 0.5)
        .putReal("finishColorAlpha", 0)
        .putReal("finishColorVarianceRed", 0)
        .putReal("finishColorVarianceGreen", 0)
        .putReal("finishColorVarianceBlue", 0)
        .putReal("finishColorVarianceAlpha", 0)
        .putReal("blendFuncSource", 770)
        .putReal("blendFuncDestination", 771)
        .put("textureFileName", "stone_drop.png");
    studio.sink.text("stone_drop.plist", p.str());
}

void EffectPainter::items(Studio& studio) const {
    for (int i = 0; i < 3; ++i) {
        Canvas c(77, 77);
        cairo_t* cr = c.cr();
        // The index picks the colour, the icon and the file name. A fourth item would get the
        // heart's colour and no icon unless this choice and the tests below are both extended.
        Rgb base = i == 0 ? ink::orange : i == 1 ? ink::blue : Rgb::hex(0xff7aa8);
        UiKit::roundButton(cr, 38.5, 38.5, 38, base, false);
        if (i == 0) UiKit::hammerIcon(cr, 38.5, 36, 48);
        if (i == 1) UiKit::clockIcon(cr, 38.5, 36, 50);
        if (i == 2) UiKit::heartIcon(cr, 38.5, 37, 44);
        studio.sink.png("item_" + std::to_string(i) + ".png", c);
    }
}

}  // namespace assetgen
