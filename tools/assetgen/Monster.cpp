// Monster bodies and faces, drawn in a unit square (-1..1) scaled to the asked size.
// Paths are built under the unit transform and stroked after it is undone, so line
// widths stay in picture pixels whatever the size.
#include "tools/assetgen/Monster.h"

#include <cairo.h>
#include <cmath>

#include "tools/assetgen/Paint.h"

namespace assetgen {

namespace {
constexpr double kPi = 3.14159265358979323846;

// Maps unit coordinates of one monster onto the picture.
struct Unit {
    // The arithmetic maps points without touching cairo's own matrix. u is half the asked size,
    // since callers build this with size / 2, so -1..1 spans the whole size: with cx 100 and size
    // 200, x(0.5) gives 150. s() scales a length or radius and must not be used for a position, as
    // it leaves out the centre.
    double cx, cy, u;
    double x(double v) const { return cx + v * u; }
    double y(double v) const { return cy + v * u; }
    double s(double v) const { return v * u; }
};

// side is -1 or 1 and mirrors the horn about the centre line. The path goes from the outer base up
// to the tip at y -1 and back to the inner base. Both base points lie inside kind 1's body circle
// (0.73 and 0.78 from its centre, against a radius of 0.82), so a body painted afterwards hides
// the closing edge.
void hornPath(cairo_t* cr, const Unit& k, double side) {
    cairo_move_to(cr, k.x(side * 0.62), k.y(-0.28));
    cairo_curve_to(cr, k.x(side * 0.78), k.y(-0.6), k.x(side * 0.74), k.y(-0.86), k.x(side * 0.64),
                   k.y(-1.0));
    cairo_curve_to(cr, k.x(side * 0.46), k.y(-0.84), k.x(side * 0.3), k.y(-0.72), k.x(side * 0.16),
                   k.y(-0.66));
    cairo_close_path(cr);
}

// inset 0 gives the full ear; a larger one pulls the three corners inwards for the inner ear. At
// 0.14 the tip moves from (0.7, -1.0) to (0.644, -0.818).
void earPath(cairo_t* cr, const Unit& k, double side, double inset) {
    cairo_move_to(cr, k.x(side * (0.76 - inset)), k.y(-0.3 - inset * 0.2));
    cairo_line_to(cr, k.x(side * (0.7 - inset * 0.4)), k.y(-1.0 + inset * 1.3));
    cairo_line_to(cr, k.x(side * (0.18 + inset)), k.y(-0.56 + inset * 0.2));
    cairo_close_path(cr);
}

// Runs up the left side, over the dome and down the right side, then back along a scalloped hem.
// Angles grow clockwise on screen because y points down, so pi to 2 pi passes over the top.
void ghostPath(cairo_t* cr, const Unit& k) {
    cairo_move_to(cr, k.x(-0.74), k.y(0.7));
    cairo_line_to(cr, k.x(-0.74), k.y(-0.14));
    cairo_arc(cr, k.x(0), k.y(-0.14), k.s(0.74), kPi, 2 * kPi);
    cairo_line_to(cr, k.x(0.74), k.y(0.7));
    // Four scallops of 0.37 cover the full width of 1.48, so the last ends at x -0.74, where the
    // path began. The control points at 0.97 pull each one down to about y 0.9. Changing the count
    // means changing the step too.
    for (int i = 0; i < 4; ++i) {
        double x = 0.74 - i * 0.37;
        cairo_curve_to(cr, k.x(x - 0.05), k.y(0.97), k.x(x - 0.32), k.y(0.97), k.x(x - 0.37),
                       k.y(0.7));
    }
    cairo_close_path(cr);
}

// x, y, r and lw are picture pixels, so callers convert through Unit first. A Happy eye is just a
// closed arch and returns early, which means stretchY has no effect on it.
void eye(cairo_t* cr, double x, double y, double r, double lw, Mood mood, double stretchY = 1.0) {
    if (mood == Mood::Happy) {
        cairo_move_to(cr, x - r, y + r * 0.3);
        cairo_curve_to(cr, x - r * 0.5, y - r * 0.9, x + r * 0.5, y - r * 0.9, x + r, y + r * 0.3);
        paint::stroke(cr, ink::outline, lw * 1.3);
        return;
    }
    double big = mood == Mood::Excited ? 1.15 : 1.0;
    paint::ellipse(cr, x, y, r * big, r * big * stretchY);
    paint::color(cr, ink::white);
    cairo_fill_preserve(cr);
    paint::stroke(cr, ink::outline, lw);
    // The pupil is shifted downwards, further for Sad. On a round eye it still stays inside the
    // white: 0.3 r of shift plus 0.58 r of radius reaches 0.88 r.
    double look = mood == Mood::Sad ? r * 0.3 : r * 0.12;
    double pr = r * (mood == Mood::Excited ? 0.5 : 0.58);
    paint::ellipse(cr, x, y + look, pr, pr * stretchY);
    paint::color(cr, ink::outline);
    cairo_fill(cr);
    paint::ellipse(cr, x - pr * 0.35, y + look - pr * 0.4, pr * 0.38, pr * 0.38);
    paint::color(cr, ink::white);
    cairo_fill(cr);
    // A second, smaller glint at the lower right, filled with the white still set from the first
    // one.
    if (mood == Mood::Excited) {
        cairo_arc(cr, x + pr * 0.4, y + look + pr * 0.35, pr * 0.16, 0, 2 * kPi);
        cairo_fill(cr);
    }
    if (mood == Mood::Sad) {
        cairo_move_to(cr, x - r * 1.1, y - r * 1.05);
        cairo_line_to(cr, x + r * 0.9, y - r * 1.5);
        paint::stroke(cr, ink::outline, lw);
    }
}

// A mouth centred at (x, y) and w wide, its shape chosen by the mood.
void mouth(cairo_t* cr, double x, double y, double w, double lw, Mood mood) {
    switch (mood) {
    case Mood::Calm:
        cairo_move_to(cr, x - w / 2, y - w * 0.08);
        cairo_curve_to(cr, x - w / 4, y + w * 0.32, x + w / 4, y + w * 0.32, x + w / 2, y - w * 0.08);
        paint::stroke(cr, ink::outline, lw);
        break;
    case Mood::Excited:
    case Mood::Happy: {
        // The curve's lowest point is about 0.69 h below y, so a Happy mouth with w 100 has h 62
        // and reaches some 43 pixels down.
        double h = mood == Mood::Happy ? w * 0.62 : w * 0.5;
        cairo_move_to(cr, x - w / 2, y - h * 0.25);
        cairo_curve_to(cr, x - w / 2, y + h, x + w / 2, y + h, x + w / 2, y - h * 0.25);
        cairo_close_path(cr);
        paint::color(cr, Rgb::hex(0x6b1030));
        cairo_fill_preserve(cr);
        cairo_save(cr);
        cairo_clip_preserve(cr);
        paint::ellipse(cr, x, y + h * 0.72, w * 0.26, h * 0.32);
        paint::color(cr, Rgb::hex(0xff7a9a));
        cairo_fill(cr);
        cairo_restore(cr);
        paint::stroke(cr, ink::outline, lw);
        break;
    }
    case Mood::Sad:
        cairo_move_to(cr, x - w / 2, y + w * 0.22);
        cairo_curve_to(cr, x - w / 4, y - w * 0.12, x + w / 4, y - w * 0.12, x + w / 2, y + w * 0.22);
        paint::stroke(cr, ink::outline, lw);
        break;
    }
}

// Unlike eye and mouth, this takes unit coordinates and converts them itself.
void cheeks(cairo_t* cr, const Unit& k, double dx, double y, double r) {
    for (double side : {-1.0, 1.0}) {
        paint::ellipse(cr, k.x(side * dx), k.y(y), k.s(r), k.s(r * 0.6));
        paint::color(cr, Rgb::hex(0xff6f9f), 0.45);
        cairo_fill(cr);
    }
}

// s is half the fang's width, in pixels; the flat edge sits at y and the point hangs 1.4 s below
// it.
void fang(cairo_t* cr, double x, double y, double s, double lw) {
    cairo_move_to(cr, x - s, y);
    cairo_line_to(cr, x, y + s * 1.4);
    cairo_line_to(cr, x + s, y);
    cairo_close_path(cr);
    paint::color(cr, ink::white);
    cairo_fill_preserve(cr);
    paint::stroke(cr, ink::outline, lw * 0.7);
}
}  // namespace

// Kinds 1 to 5 have their own colour. Any other value gets grey, and as the shape and face
// switches send it to their default branch, it comes out as a grey star with kind 5's face.
Rgb Monster::colour(int kind) {
    switch (kind) {
    case 1: return Rgb::hex(0xf03e4a);
    case 2: return Rgb::hex(0xd84bd2);
    case 3: return Rgb::hex(0x2ec9ec);
    case 4: return Rgb::hex(0x62cf38);
    case 5: return Rgb::hex(0xffcf1f);
    default: return Rgb::hex(0xb0b0b0);
    }
}

// Only adds the outline to the current path; filling or stroking is left to the caller. withHorns
// matters for kind 1 alone.
void Monster::bodyPath(cairo_t* cr, int kind, double cx, double cy, double size, bool withHorns) {
    Unit k{cx, cy, size / 2};
    switch (kind) {
    case 1:
        cairo_new_sub_path(cr);
        cairo_arc(cr, k.x(0), k.y(0.1), k.s(0.82), 0, 2 * kPi);
        if (withHorns) {
            hornPath(cr, k, -1);
            hornPath(cr, k, 1);
        }
        break;
    case 2:
        paint::roundedRect(cr, k.x(-0.8), k.y(-0.56), k.s(1.6), k.s(1.42), k.s(0.34));
        earPath(cr, k, -1, 0);
        earPath(cr, k, 1, 0);
        break;
    case 3:
        ghostPath(cr, k);
        break;
    case 4:
        paint::ellipse(cr, k.x(0), k.y(0.26), k.s(0.92), k.s(0.62));
        for (double side : {-1.0, 1.0}) {
            // Without a new sub-path cairo would draw a straight line from the last point to the
            // start of the arc.
            cairo_new_sub_path(cr);
            cairo_arc(cr, k.x(side * 0.46), k.y(-0.36), k.s(0.34), 0, 2 * kPi);
        }
        break;
    default:
        paint::star(cr, k.x(0), k.y(0.1), k.s(1.0), k.s(0.54), 5, -90, 0.55);
        break;
    }
}

// Horns and ears are filled one at a time, apart from the body. A mirrored pair runs in opposite
// directions, so in a single path under cairo's default winding rule one of the two would cancel
// against the body where they overlap and leave a hole.
void Monster::silhouette(cairo_t* cr, int kind, double cx, double cy, double size) {
    Unit k{cx, cy, size / 2};
    switch (kind) {
    case 1:
        for (double side : {-1.0, 1.0}) {
            hornPath(cr, k, side);
            cairo_fill(cr);
        }
        cairo_arc(cr, k.x(0), k.y(0.1), k.s(0.82), 0, 2 * kPi);
        cairo_fill(cr);
        break;
    case 2:
        for (double side : {-1.0, 1.0}) {
            earPath(cr, k, side, 0);
            cairo_fill(cr);
        }
        paint::roundedRect(cr, k.x(-0.8), k.y(-0.56), k.s(1.6), k.s(1.42), k.s(0.34));
        cairo_fill(cr);
        break;
    default:
        bodyPath(cr, kind, cx, cy, size);
        cairo_fill(cr);
        break;
    }
}

void Monster::eyePath(cairo_t* cr, int kind, double cx, double cy, double size) {
    Unit k{cx, cy, size / 2};
    auto dot = [&](double x, double y, double rx, double ry) {
        cairo_new_sub_path(cr);
        paint::ellipse(cr, k.x(x), k.y(y), k.s(rx), k.s(ry));
    };
    switch (kind) {
    case 1: dot(0, 0.02, 0.34, 0.34); break;
    case 2: for (double side : {-1.0, 1.0}) dot(side * 0.34, 0.12, 0.17, 0.17); break;
    case 3: for (double side : {-1.0, 1.0}) dot(side * 0.28, -0.02, 0.15, 0.21); break;
    case 4: for (double side : {-1.0, 1.0}) dot(side * 0.46, -0.36, 0.17, 0.17); break;
    default: for (double side : {-1.0, 1.0}) dot(side * 0.2, 0.08, 0.1, 0.13); break;
    }
}

void Monster::body(cairo_t* cr, int kind, double cx, double cy, double size, Mood mood) {
    Unit k{cx, cy, size / 2};
    // Line width follows the size: 9 pixels for a 200-pixel monster, against 7 for the lines of
    // its face.
    double lw = size * 0.045;
    Rgb c = colour(kind);
    if (mood == Mood::Excited) c = c.lighter(0.12);
    // Horns go down before the body so that the body covers their bases. They stay cream in every
    // mood, as only the body colour is lightened for Excited.
    if (kind == 1) {
        hornPath(cr, k, -1);
        hornPath(cr, k, 1);
        paint::cartoon(cr, ink::cream, k.y(-1), k.y(-0.3), lw);
    }
    bodyPath(cr, kind, cx, cy, size);
    paint::cartoon(cr, c, k.y(-1), k.y(0.95), lw);
    if (kind == 2) {
        earPath(cr, k, -1, 0.14);
        earPath(cr, k, 1, 0.14);
        paint::color(cr, Rgb::hex(0xffa6e6), 0.9);
        cairo_fill(cr);
    }
    // Kind 4 carries its eyes on two bumps at the top, so its highlight sits lower, on the belly;
    // at -0.42 it would land on the left bump, where the eye is drawn.
    double gy = kind == 4 ? -0.02 : -0.42;
    paint::gloss(cr, k.x(-0.3), k.y(gy), k.s(0.32), k.s(0.17), 0.7);
}

// Expects the same kind, centre and size as the body beneath it, since the features are placed to
// fit that kind's outline.
void Monster::face(cairo_t* cr, int kind, double cx, double cy, double size, Mood mood) {
    Unit k{cx, cy, size / 2};
    double lw = size * 0.035;
    switch (kind) {
    case 1:
        eye(cr, k.x(0), k.y(-0.04), k.s(0.34), lw, mood);
        mouth(cr, k.x(0), k.y(0.46), k.s(0.44), lw, mood);
        // The fangs belong to the closed Calm mouth only and are drawn after it, so they lie over
        // its line.
        if (mood == Mood::Calm) {
            fang(cr, k.x(-0.13), k.y(0.5), k.s(0.07), lw);
            fang(cr, k.x(0.13), k.y(0.5), k.s(0.07), lw);
        }
        break;
    case 2:
        for (double side : {-1.0, 1.0}) eye(cr, k.x(side * 0.34), k.y(0.1), k.s(0.2), lw, mood);
        // Calm has its own mouth here, two small curves meeting at the centre; the other moods
        // share mouth().
        if (mood == Mood::Calm) {
            cairo_move_to(cr, k.x(-0.24), k.y(0.42));
            cairo_curve_to(cr, k.x(-0.2), k.y(0.56), k.x(-0.04), k.y(0.56), k.x(0), k.y(0.44));
            cairo_curve_to(cr, k.x(0.04), k.y(0.56), k.x(0.2), k.y(0.56), k.x(0.24), k.y(0.42));
            paint::stroke(cr, ink::outline, lw);
        } else {
            mouth(cr, k.x(0), k.y(0.46), k.s(0.4), lw, mood);
        }
        cheeks(cr, k, 0.56, 0.42, 0.14);
        break;
    case 3:
        // The 1.35 makes these eyes taller than wide: 0.17 across and about 0.23 down, as
        // half-axes.
        for (double side : {-1.0, 1.0}) eye(cr, k.x(side * 0.28), k.y(-0.02), k.s(0.17), lw, mood, 1.35);
        if (mood == Mood::Calm) {
            paint::ellipse(cr, k.x(0), k.y(0.36), k.s(0.1), k.s(0.12));
            paint::color(cr, Rgb::hex(0x6b1030));
            cairo_fill_preserve(cr);
            paint::stroke(cr, ink::outline, lw);
        } else {
            mouth(cr, k.x(0), k.y(0.34), k.s(0.34), lw, mood);
        }
        cheeks(cr, k, 0.5, 0.3, 0.13);
        break;
    case 4:
        // Each eye sits within a bump of radius 0.34 centred at y -0.36. Even enlarged for
        // Excited, 0.21 becomes about 0.24 and still fits.
        for (double side : {-1.0, 1.0}) eye(cr, k.x(side * 0.46), k.y(-0.38), k.s(0.21), lw, mood);
        for (double side : {-1.0, 1.0}) {
            cairo_arc(cr, k.x(side * 0.1), k.y(0.12), k.s(0.04), 0, 2 * kPi);
            paint::color(cr, ink::outline);
            cairo_fill(cr);
        }
        mouth(cr, k.x(0), k.y(0.32), k.s(0.7), lw, mood);
        break;
    default:
        for (double side : {-1.0, 1.0}) eye(cr, k.x(side * 0.21), k.y(0.04), k.s(0.14), lw, mood);
        mouth(cr, k.x(0), k.y(0.32), k.s(0.3), lw, mood);
        cheeks(cr, k, 0.4, 0.3, 0.1);
        break;
    }
}

// The face must come second, or the body's fill would cover it.
void Monster::draw(cairo_t* cr, int kind, double cx, double cy, double size, Mood mood) {
    body(cr, kind, cx, cy, size, mood);
    face(cr, kind, cx, cy, size, mood);
}

}  // namespace assetgen
