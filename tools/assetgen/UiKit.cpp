// Button, board and icon drawing. Icons are drawn around their centre and sized by
// one number so they can be reused at any scale (shop icons, item bar, buttons).
#include "tools/assetgen/UiKit.h"

#include <cairo.h>
#include <cmath>

#include "tools/assetgen/Paint.h"

namespace assetgen {

namespace {
constexpr double kPi = 3.14159265358979323846;
// Cairo takes radians, and because y grows downward a positive angle turns clockwise on screen:
// -90 points up, 90 points down.
double rad(double deg) { return deg * kPi / 180.0; }
}  // namespace

// Gives 4.5% of the size, held between 2 and 6 so tiny icons keep a visible edge and big panels
// don't get a heavy one. Size 100 gives 4.5; sizes under about 44 all give 2 and sizes over about
// 133 all give 6.
double UiKit::lineFor(double size) { return std::clamp(size * 0.045, 2.0, 6.0); }

// Builds the button in layers: outline, dark body, face, then a highlight on the upper half. The
// strip of body left below the face is the lip. Use the returned centre for the label, because it
// moves down with the face when pressed.
double UiKit::button(cairo_t* cr, double x, double y, double w, double h, Rgb base, bool pressed) {
    double lw = lineFor(std::min(w, h));
    // The outline is stroked 2 * lw wide on the edge of the shape, so half of it falls outside.
    // Insetting by lw first makes that outer half end at the given rectangle.
    x += lw;
    y += lw;
    w -= 2 * lw;
    h -= 2 * lw;
    // The lip and sink shares add up to 0.11 of the height in both states, so pressing moves the
    // face without resizing it. For h = 100 the inset height is 91 and the face is 80.99 high
    // either way; the returned centre goes from y + 45.0 to y + 51.4. Changing one share alone
    // would make the face grow or shrink on press.
    double lip = pressed ? h * 0.04 : h * 0.11;
    double sink = pressed ? h * 0.07 : 0;
    // The radius follows the height only up to 28, so low buttons look like pills while tall ones
    // keep modest corners.
    double r = std::min(h * 0.42, 28.0);
    double faceH = h - lip - sink;
    paint::roundedRect(cr, x, y + sink, w, h - sink, r);
    paint::stroke(cr, ink::outline, lw * 2);
    // The stroke above used up the path, so the same shape is built again. Filling after stroking
    // hides the inner half of the outline and leaves lw showing.
    paint::roundedRect(cr, x, y + sink, w, h - sink, r);
    paint::color(cr, base.darker(0.35));
    cairo_fill(cr);
    Rgb face = pressed ? base.darker(0.12) : base;
    paint::roundedRect(cr, x, y + sink, w, faceH, r);
    // Line width 0, since the outline already runs round the whole body and the face must not get
    // one of its own.
    paint::cartoon(cr, face, y + sink, y + sink + faceH, 0);
    paint::roundedRect(cr, x + r * 0.35, y + sink + faceH * 0.08, w - r * 0.7, faceH * 0.42, r * 0.7);
    paint::vertical(cr, ink::white, ink::white, y, y + faceH * 0.5, pressed ? 0.18 : 0.32);
    return y + sink + faceH / 2;
}

// Round counterpart of button, with the same layers and a return value used the same way: the y
// centre of the face, not of the whole button.
double UiKit::roundButton(cairo_t* cr, double cx, double cy, double r, Rgb base, bool pressed) {
    double lw = lineFor(r * 2);
    r -= lw;
    double lip = pressed ? r * 0.05 : r * 0.14;
    double sink = pressed ? r * 0.09 : 0;
    // Lip and sink together are 0.14 of the radius in both states, so the face radius stays at
    // 0.93 r and only its centre moves. With r = 50 the inset radius is 45.5 and the face radius
    // 42.3; the face centre is 3.2 above cy when raised and 0.9 below it when pressed.
    double faceR = r - (lip + sink) / 2;
    double faceCy = cy - r + sink + faceR;
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    // The final true keeps the circle as the current path, so the fill below can use it again
    // without another arc.
    paint::stroke(cr, ink::outline, lw * 2, 1.0, true);
    paint::color(cr, base.darker(0.35));
    cairo_fill(cr);
    cairo_arc(cr, cx, faceCy, faceR, 0, 2 * kPi);
    paint::cartoon(cr, pressed ? base.darker(0.12) : base, faceCy - faceR, faceCy + faceR, 0);
    paint::gloss(cr, cx, faceCy - faceR * 0.45, faceR * 0.62, faceR * 0.36, pressed ? 0.3 : 0.55);
    return faceCy;
}

void UiKit::board(cairo_t* cr, double x, double y, double w, double h, Rgb rim, Rgb inner,
                  double radius) {
    double lw = lineFor(std::min(w, h));
    x += lw;
    y += lw;
    w -= 2 * lw;
    h -= 2 * lw;
    paint::roundedRect(cr, x, y, w, h, radius);
    paint::cartoon(cr, rim, y, y + h, lw);
    // Rim thickness: a share of the shorter side plus a fixed 6, so small boards still show a
    // clear frame. A 600 x 400 board is inset to 588 x 388 and gets a rim of about 23.5.
    double m = std::min(w, h) * 0.045 + 6;
    paint::roundedRect(cr, x + m, y + m, w - 2 * m, h - 2 * m, radius * 0.7);
    paint::vertical(cr, inner.lighter(0.3), inner, y + m, y + h - m, 1.0, true);
    paint::stroke(cr, rim.darker(0.35), lw * 0.6);
    // The shine stays within the top rim: it starts a quarter of the rim thickness down and is
    // half of it high, and its corner radius is half its own height, which rounds the ends fully.
    paint::roundedRect(cr, x + m * 0.3, y + m * 0.25, w - m * 0.6, m * 0.5, m * 0.25);
    paint::color(cr, ink::white, 0.35);
    cairo_fill(cr);
}

// Draws both tails first and the band last, so the band covers their inner ends. The band is w - h
// wide, because each tail takes h / 2, so w must be larger than h.
void UiKit::ribbon(cairo_t* cr, double x, double y, double w, double h, Rgb base) {
    double lw = lineFor(h);
    double tail = h * 0.5;
    for (double side : {-1.0, 1.0}) {
        double ex = side < 0 ? x + lw : x + w - lw;
        // Each tail reaches 1.4 tail lengths inward while the band starts after one, so they
        // overlap and no gap shows at the fold. With h = 60 the left tail runs from x + 2.7 to x +
        // 44.7 and the band starts at x + 30.
        double ix = ex - side * tail * 1.4;
        cairo_move_to(cr, ex, y + h * 0.3);
        // Multiplying by -side moves this point towards the middle for both ends, which cuts the
        // V-shaped notch.
        cairo_line_to(cr, ex + side * -tail * 0.4, y + h * 0.65);
        cairo_line_to(cr, ex, y + h - lw);
        cairo_line_to(cr, ix, y + h - lw);
        cairo_line_to(cr, ix, y + h * 0.3);
        cairo_close_path(cr);
        paint::cartoon(cr, base.darker(0.25), y, y + h, lw);
    }
    double bx = x + tail, bw = w - 2 * tail;
    cairo_move_to(cr, bx, y + lw);
    // Both long edges have control points 0.12 h below their ends, so they sag equally, by 0.09 h
    // at the middle, and the band keeps an even height. Change the two curves together.
    cairo_curve_to(cr, bx + bw * 0.3, y + lw + h * 0.12, bx + bw * 0.7, y + lw + h * 0.12, bx + bw, y + lw);
    cairo_line_to(cr, bx + bw, y + h * 0.78);
    cairo_curve_to(cr, bx + bw * 0.7, y + h * 0.9, bx + bw * 0.3, y + h * 0.9, bx, y + h * 0.78);
    cairo_close_path(cr);
    paint::cartoon(cr, base, y, y + h, lw);
}

// Takes a radius, unlike the icons that take a full size, hence lineFor(r * 2): a star of r = 50
// gets the same 4.5 line as a heart of size 100.
void UiKit::starIcon(cairo_t* cr, double cx, double cy, double r, Rgb base) {
    double lw = lineFor(r * 2);
    paint::star(cr, cx, cy + r * 0.06, r - lw, (r - lw) * 0.5, 5, -90, 0.28);
    paint::cartoon(cr, base, cy - r, cy + r, lw);
    paint::gloss(cr, cx - r * 0.12, cy - r * 0.25, r * 0.32, r * 0.2, 0.7);
}

void UiKit::heartIcon(cairo_t* cr, double cx, double cy, double size) {
    double lw = lineFor(size);
    // Shrinking by a line width on each side leaves room for the outline: size 100 gives a heart
    // of 91.
    paint::heart(cr, cx, cy + size * 0.03, size - 2 * lw);
    paint::cartoon(cr, Rgb::hex(0xff3b5c), cy - size / 2, cy + size / 2, lw);
    paint::gloss(cr, cx - size * 0.2, cy - size * 0.2, size * 0.13, size * 0.09, 0.8);
}

// Draws handle, head and bands in that order, each covering part of the one before. All three are
// laid out upright around the origin and turned by the same -35 degrees, so the hammer leans left;
// change the angle in all three places.
void UiKit::hammerIcon(cairo_t* cr, double cx, double cy, double s) {
    double lw = lineFor(s);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, rad(-35));
    paint::roundedRect(cr, -s * 0.075, -s * 0.12, s * 0.15, s * 0.6, s * 0.06);
    // Cairo stores path points already transformed, and restore does not drop the path. Undoing
    // the rotation before painting therefore keeps the shape tilted, while the shading still runs
    // straight down the picture between plain cy-based limits.
    cairo_restore(cr);
    paint::cartoon(cr, ink::wood, cy - s * 0.2, cy + s * 0.5, lw);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, rad(-35));
    paint::roundedRect(cr, -s * 0.38, -s * 0.42, s * 0.76, s * 0.32, s * 0.1);
    cairo_restore(cr);
    paint::cartoon(cr, Rgb::hex(0xa6b4c8), cy - s * 0.45, cy + s * 0.1, lw);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, rad(-35));
    // Both bands go into one path, so a single fill and a single stroke finish them. Their top and
    // height match the head and must follow it if it changes.
    for (double bx : {-0.3, 0.22}) {
        paint::roundedRect(cr, s * bx, -s * 0.42, s * 0.08, s * 0.32, s * 0.02);
    }
    cairo_restore(cr);
    paint::color(cr, ink::gold);
    cairo_fill_preserve(cr);
    paint::stroke(cr, ink::outline, lw * 0.6);
}

// The bells are painted first so that the round body overlaps their lower parts. Body, dial and
// hands share the centre cy + 0.06 s, which leaves room for the bells above.
void UiKit::clockIcon(cairo_t* cr, double cx, double cy, double s) {
    double lw = lineFor(s);
    for (double side : {-1.0, 1.0}) {
        paint::ellipse(cr, cx + side * s * 0.26, cy - s * 0.32, s * 0.13, s * 0.1);
        paint::cartoon(cr, ink::gold, cy - s * 0.45, cy - s * 0.2, lw);
    }
    cairo_arc(cr, cx, cy + s * 0.06, s * 0.38, 0, 2 * kPi);
    paint::cartoon(cr, ink::blue, cy - s * 0.35, cy + s * 0.45, lw);
    cairo_arc(cr, cx, cy + s * 0.06, s * 0.28, 0, 2 * kPi);
    paint::vertical(cr, ink::white, Rgb::hex(0xdde9f5), cy - s * 0.25, cy + s * 0.35, 1.0, true);
    paint::stroke(cr, ink::outline, lw * 0.6);
    cairo_move_to(cr, cx, cy + s * 0.06);
    cairo_line_to(cr, cx, cy - s * 0.14);
    // Moving back to the centre starts a second line, so one stroke call draws both hands: a
    // longer one straight up and a shorter one to the lower right, close to four o'clock.
    cairo_move_to(cr, cx, cy + s * 0.06);
    cairo_line_to(cr, cx + s * 0.13, cy + s * 0.12);
    paint::stroke(cr, ink::outline, lw * 0.9);
    paint::gloss(cr, cx - s * 0.12, cy - s * 0.1, s * 0.12, s * 0.07, 0.8);
}

void UiKit::gearIcon(cairo_t* cr, double cx, double cy, double s, Rgb base) {
    double lw = lineFor(s);
    paint::star(cr, cx, cy, s * 0.46, s * 0.34, 8, -90, 0.55);
    // Without a new sub-path, cairo would join the last point of the toothed shape to the start of
    // the circle with a stray line.
    cairo_new_sub_path(cr);
    // The circle runs with falling angles, against the direction of cairo_arc. Under cairo's
    // default winding rule an inner circle running against the outer shape becomes a hole, so the
    // background shows through the hub.
    cairo_arc_negative(cr, cx, cy, s * 0.14, 2 * kPi, 0);
    paint::cartoon(cr, base, cy - s / 2, cy + s / 2, lw);
}

void UiKit::lockIcon(cairo_t* cr, double cx, double cy, double s) {
    double lw = lineFor(s);
    // With y pointing down, the angles from pi to 2 pi give the upper half circle. It is stroked
    // wide and dark, then narrower and light, leaving a border on both sides: for s = 100 the
    // widths are 16 and 9, so 3.5 each. The body is painted later and starts at the height where
    // the arc ends.
    cairo_arc(cr, cx, cy - s * 0.1, s * 0.24, kPi, 2 * kPi);
    paint::stroke(cr, ink::outline, s * 0.16);
    cairo_arc(cr, cx, cy - s * 0.1, s * 0.24, kPi, 2 * kPi);
    paint::stroke(cr, Rgb::hex(0xb8c2d0), s * 0.09);
    paint::roundedRect(cr, cx - s * 0.36, cy - s * 0.1, s * 0.72, s * 0.56, s * 0.12);
    paint::cartoon(cr, ink::gold, cy - s * 0.1, cy + s * 0.46, lw);
    cairo_arc(cr, cx, cy + s * 0.12, s * 0.07, 0, 2 * kPi);
    cairo_move_to(cr, cx - s * 0.04, cy + s * 0.14);
    cairo_line_to(cr, cx - s * 0.06, cy + s * 0.3);
    cairo_line_to(cr, cx + s * 0.06, cy + s * 0.3);
    cairo_line_to(cr, cx + s * 0.04, cy + s * 0.14);
    paint::color(cr, ink::outline);
    cairo_fill(cr);
}

// The heads and the joined stems are first stroked as one path, so the dark outline runs round the
// whole note. The heads are then rebuilt and painted on top, covering the white stem ends inside
// them.
void UiKit::noteIcon(cairo_t* cr, double cx, double cy, double s, bool crossed) {
    double lw = lineFor(s);
    paint::ellipse(cr, cx - s * 0.14, cy + s * 0.26, s * 0.16, s * 0.12);
    paint::ellipse(cr, cx + s * 0.22, cy + s * 0.16, s * 0.16, s * 0.12);
    cairo_move_to(cr, cx - s * 0.02, cy + s * 0.26);
    cairo_line_to(cr, cx - s * 0.02, cy - s * 0.32);
    cairo_line_to(cr, cx + s * 0.34, cy - s * 0.42);
    cairo_line_to(cr, cx + s * 0.34, cy + s * 0.16);
    // The path is kept for the white pass. For s = 100 the strokes are 17.5 and 9 wide, which
    // leaves a dark border of 4.25 on each side of the stems.
    paint::stroke(cr, ink::outline, s * 0.13 + lw, 1.0, true);
    paint::stroke(cr, ink::white, s * 0.09);
    paint::ellipse(cr, cx - s * 0.14, cy + s * 0.26, s * 0.16, s * 0.12);
    paint::ellipse(cr, cx + s * 0.22, cy + s * 0.16, s * 0.16, s * 0.12);
    paint::cartoon(cr, ink::white, cy, cy + s * 0.4, lw);
    if (crossed) crossIcon(cr, cx, cy, s * 0.95, ink::red);
}

void UiKit::speakerIcon(cairo_t* cr, double cx, double cy, double s, bool crossed) {
    double lw = lineFor(s);
    cairo_move_to(cr, cx - s * 0.38, cy - s * 0.14);
    cairo_line_to(cr, cx - s * 0.18, cy - s * 0.14);
    cairo_line_to(cr, cx + s * 0.06, cy - s * 0.36);
    cairo_line_to(cr, cx + s * 0.06, cy + s * 0.36);
    cairo_line_to(cr, cx - s * 0.18, cy + s * 0.14);
    cairo_line_to(cr, cx - s * 0.38, cy + s * 0.14);
    cairo_close_path(cr);
    paint::cartoon(cr, ink::white, cy - s * 0.36, cy + s * 0.36, lw);
    // The sound waves and the cross take the same place, so only one is drawn. The cross is
    // shifted right by 0.1 s, towards where the waves would be.
    if (!crossed) {
        for (double r : {0.2, 0.34}) {
            // Each wave is a quarter circle opening to the right. The arc is built twice because
            // the first stroke uses up its path.
            cairo_arc(cr, cx + s * 0.08, cy, s * r, rad(-45), rad(45));
            paint::stroke(cr, ink::outline, s * 0.1 + lw);
            cairo_arc(cr, cx + s * 0.08, cy, s * r, rad(-45), rad(45));
            paint::stroke(cr, ink::white, s * 0.07);
        }
    } else {
        crossIcon(cr, cx + s * 0.1, cy, s * 0.95, ink::red);
    }
}

void UiKit::envelopeIcon(cairo_t* cr, double cx, double cy, double s) {
    double lw = lineFor(s);
    double w = s * 0.9, h = s * 0.62;
    paint::roundedRect(cr, cx - w / 2, cy - h / 2, w, h, s * 0.06);
    paint::cartoon(cr, ink::white, cy - h / 2, cy + h / 2, lw);
    // The flap starts and ends one line width in from the corners, so its stroke does not poke out
    // past the envelope's edge.
    cairo_move_to(cr, cx - w / 2 + lw, cy - h / 2 + lw);
    cairo_line_to(cr, cx, cy + h * 0.08);
    cairo_line_to(cr, cx + w / 2 - lw, cy - h / 2 + lw);
    paint::stroke(cr, ink::outline, lw * 0.8);
    // The heart sits almost on the tip of the flap (0.06 h against 0.08 h), so it hides the point
    // like a seal. Its outline is worked out from its own smaller size.
    heartIcon(cr, cx, cy + h * 0.06, s * 0.3);
}

void UiKit::cartIcon(cairo_t* cr, double cx, double cy, double s) {
    double lw = lineFor(s);
    // Handle and undercarriage are one open line, drawn before the basket so that the basket
    // covers the part it overlaps.
    cairo_move_to(cr, cx - s * 0.44, cy - s * 0.32);
    cairo_line_to(cr, cx - s * 0.3, cy - s * 0.32);
    cairo_line_to(cr, cx - s * 0.18, cy + s * 0.14);
    cairo_line_to(cr, cx + s * 0.34, cy + s * 0.14);
    paint::stroke(cr, ink::outline, s * 0.1 + lw);
    cairo_move_to(cr, cx - s * 0.26, cy - s * 0.2);
    cairo_line_to(cr, cx + s * 0.44, cy - s * 0.2);
    cairo_line_to(cr, cx + s * 0.36, cy + s * 0.06);
    cairo_line_to(cr, cx - s * 0.19, cy + s * 0.06);
    cairo_close_path(cr);
    paint::cartoon(cr, ink::orange, cy - s * 0.2, cy + s * 0.1, lw);
    for (double wx : {-0.12, 0.28}) {
        cairo_arc(cr, cx + s * wx, cy + s * 0.3, s * 0.09, 0, 2 * kPi);
        paint::cartoon(cr, Rgb::hex(0x555566), cy + s * 0.2, cy + s * 0.4, lw);
    }
}

// The shoulders are the upper half of a circle centred at cy + 0.5 s, closed along a flat base.
// The head reaches down to cy + 0.12 s and the shoulders up to cy + 0.08 s, so the head must be
// painted second to cover the overlap.
void UiKit::personIcon(cairo_t* cr, double cx, double cy, double s, Rgb base) {
    double lw = lineFor(s);
    cairo_arc(cr, cx, cy + s * 0.5, s * 0.42, kPi, 2 * kPi);
    cairo_close_path(cr);
    paint::cartoon(cr, base, cy + s * 0.08, cy + s * 0.5, lw);
    cairo_arc(cr, cx, cy - s * 0.1, s * 0.22, 0, 2 * kPi);
    paint::cartoon(cr, Rgb::hex(0xffd9b3), cy - s * 0.32, cy + s * 0.12, lw);
}

void UiKit::friendsIcon(cairo_t* cr, double cx, double cy, double s) {
    // The figure behind is drawn first, slightly smaller and higher. Offsets and scales are
    // matched: both outer shoulders end about 0.475 s from cx, so changing one figure alone puts
    // the pair off centre.
    personIcon(cr, cx + s * 0.18, cy - s * 0.04, s * 0.7, ink::green);
    personIcon(cr, cx - s * 0.16, cy + s * 0.04, s * 0.75, ink::blue);
}

// At angle 0 the arrow points right, and larger angles turn it clockwise, so 90 points down.
void UiKit::arrowIcon(cairo_t* cr, double cx, double cy, double s, double angleDeg, Rgb base) {
    double lw = lineFor(s);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, rad(angleDeg));
    cairo_move_to(cr, s * 0.45, 0);
    cairo_line_to(cr, s * 0.02, -s * 0.38);
    cairo_line_to(cr, s * 0.02, -s * 0.16);
    cairo_line_to(cr, -s * 0.42, -s * 0.16);
    cairo_line_to(cr, -s * 0.42, s * 0.16);
    cairo_line_to(cr, s * 0.02, s * 0.16);
    cairo_line_to(cr, s * 0.02, s * 0.38);
    cairo_close_path(cr);
    // Restoring before painting keeps the shading vertical at every angle, as in hammerIcon.
    cairo_restore(cr);
    paint::cartoon(cr, base, cy - s * 0.4, cy + s * 0.4, lw);
}

// One path is stroked twice, wide and dark and then narrower in the base colour. For s = 100 the
// widths are 26 and 15, so the border is 5.5 on each side.
void UiKit::checkIcon(cairo_t* cr, double cx, double cy, double s, Rgb base) {
    cairo_move_to(cr, cx - s * 0.32, cy);
    cairo_line_to(cr, cx - s * 0.08, cy + s * 0.26);
    cairo_line_to(cr, cx + s * 0.36, cy - s * 0.28);
    paint::stroke(cr, ink::outline, s * 0.26, 1.0, true);
    paint::stroke(cr, base, s * 0.15);
}

// Both bars share one path, so the whole outline lies under the whole colour and no dark line cuts
// through the crossing. noteIcon and speakerIcon draw this over their picture as the "off" mark.
void UiKit::crossIcon(cairo_t* cr, double cx, double cy, double s, Rgb base) {
    double d = s * 0.28;
    cairo_move_to(cr, cx - d, cy - d);
    cairo_line_to(cr, cx + d, cy + d);
    cairo_move_to(cr, cx + d, cy - d);
    cairo_line_to(cr, cx - d, cy + d);
    paint::stroke(cr, ink::outline, s * 0.24, 1.0, true);
    paint::stroke(cr, base, s * 0.13);
}

void UiKit::homeIcon(cairo_t* cr, double cx, double cy, double s, Rgb base) {
    double lw = lineFor(s);
    cairo_move_to(cr, cx, cy - s * 0.4);
    cairo_line_to(cr, cx + s * 0.42, cy - s * 0.02);
    cairo_line_to(cr, cx + s * 0.28, cy - s * 0.02);
    cairo_line_to(cr, cx + s * 0.28, cy + s * 0.36);
    // These four points step up into the house and back down, leaving a doorway 0.16 s wide and
    // 0.24 s high that is not painted, so the background shows through.
    cairo_line_to(cr, cx + s * 0.08, cy + s * 0.36);
    cairo_line_to(cr, cx + s * 0.08, cy + s * 0.12);
    cairo_line_to(cr, cx - s * 0.08, cy + s * 0.12);
    cairo_line_to(cr, cx - s * 0.08, cy + s * 0.36);
    cairo_line_to(cr, cx - s * 0.28, cy + s * 0.36);
    cairo_line_to(cr, cx - s * 0.28, cy - s * 0.02);
    cairo_line_to(cr, cx - s * 0.42, cy - s * 0.02);
    cairo_close_path(cr);
    paint::cartoon(cr, base, cy - s * 0.4, cy + s * 0.36, lw);
}

void UiKit::replayIcon(cairo_t* cr, double cx, double cy, double s, Rgb base) {
    double r = s * 0.28;
    // The ring covers 280 degrees and leaves an 80 degree gap at the upper left.
    cairo_arc(cr, cx, cy, r, rad(-60), rad(220));
    paint::stroke(cr, ink::outline, s * 0.2, 1.0, true);
    paint::stroke(cr, base, s * 0.11);
    // The arrowhead is placed from the start point of the arc, so it follows a change of radius;
    // for s = 100 that point is 14 right of and 24.2 above the centre. The -60 here must stay
    // equal to the arc's start angle.
    double ax = cx + r * std::cos(rad(-60)), ay = cy + r * std::sin(rad(-60));
    cairo_move_to(cr, ax + s * 0.16, ay - s * 0.02);
    cairo_line_to(cr, ax - s * 0.1, ay - s * 0.16);
    cairo_line_to(cr, ax - s * 0.04, ay + s * 0.14);
    cairo_close_path(cr);
    paint::cartoon(cr, base, ay - s * 0.16, ay + s * 0.14, lineFor(s));
}

void UiKit::pauseIcon(cairo_t* cr, double cx, double cy, double s, Rgb base) {
    // Both bars are collected in one path and painted once, so they share the same shading. The
    // gap between them is 0.14 s.
    for (double side : {-1.0, 1.0}) {
        paint::roundedRect(cr, cx + side * s * 0.16 - s * 0.09, cy - s * 0.28, s * 0.18, s * 0.56, s * 0.05);
    }
    paint::cartoon(cr, base, cy - s * 0.28, cy + s * 0.28, lineFor(s));
}

void UiKit::playIcon(cairo_t* cr, double cx, double cy, double s, Rgb base) {
    // A three-pointed star whose inner radius is exactly half the outer one has straight sides,
    // which makes it a triangle; start angle 0 turns one point to the right. Another ratio would
    // bend the sides in or out.
    paint::star(cr, cx + s * 0.06, cy, s * 0.36, s * 0.18, 3, 0, 0.35);
    paint::cartoon(cr, base, cy - s * 0.3, cy + s * 0.3, lineFor(s));
}

}  // namespace assetgen
