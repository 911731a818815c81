// Landscape drawing. Outlines are thinner than on pieces and buttons so that the
// scenery stays behind the interface.
#include "tools/assetgen/Scenery.h"

#include <cairo.h>
#include <cmath>
#include <tuple>

#include "tools/assetgen/Dice.h"
#include "tools/assetgen/Paint.h"

namespace assetgen {

namespace {
constexpr double kPi = 3.14159265358979323846;
// The visible outline width. cartoon() doubles it itself; code here that calls stroke() before a
// fill has to pass kLine * 2.
constexpr double kLine = 2.5;
}  // namespace

void Scenery::cloud(cairo_t* cr, double cx, double cy, double s, double alpha) {
    struct Puff {
        double dx, dy, r;
    };
    // Offsets and radii are fractions of s. At s = 100 the cloud reaches from 56 left to 60 right
    // of cx and from 44 above to 38 below cy, which the gradient in the fill just covers.
    static const Puff puffs[] = {{-0.32, 0.06, 0.24}, {-0.08, -0.12, 0.32}, {0.22, -0.04, 0.27},
                                 {0.42, 0.1, 0.18},   {0.05, 0.12, 0.26}};
    for (const Puff& p : puffs) {
        // Starts a fresh sub-path so that no line links one puff to the next.
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + p.dx * s, cy + p.dy * s, p.r * s, 0, 2 * kPi);
    }
    // The outline of the five puffs is drawn before their common fill, which then hides the arcs
    // inside the cloud.
    paint::stroke(cr, Rgb::hex(0x7fa9d6), kLine * 2, alpha * 0.8, true);
    paint::vertical(cr, Rgb::hex(0xffffff), Rgb::hex(0xdcebfa), cy - s * 0.45, cy + s * 0.4, alpha);
}

void Scenery::clouds(cairo_t* cr, double width, double y0, double y1, int count, unsigned seed) {
    Dice dice(seed);
    for (int i = 0; i < count; ++i) {
        // One cloud per equal column, kept a tenth away from the column's edges so that clouds
        // spread out instead of bunching. With width 800 and count 4, the second cloud lands
        // between 220 and 380.
        double x = (i + dice.range(0.1, 0.9)) * width / count;
        cloud(cr, x, dice.range(y0, y1), dice.range(90, 150));
    }
}

void Scenery::hills(cairo_t* cr, double width, double top, Rgb colour, unsigned seed) {
    Dice dice(seed);
    // The shape begins 10 pixels outside the left edge and 400 below top, which keeps the side
    // outline out of view. The lower edge shows if the picture extends further down than that.
    cairo_move_to(cr, -10, top + 400);
    double x = -10, y = top + dice.range(0, 30);
    cairo_line_to(cr, x, y);
    while (x < width + 10) {
        double nx = x + dice.range(140, 240);
        double ny = top + dice.range(-20, 40);
        // Smaller y is higher, so the crest is measured from the higher end. Ends at top + 20 and
        // top - 10 with a draw of 50 give top - 60. This is the height of the control points; the
        // curve itself stays below it.
        double peak = std::min(y, ny) - dice.range(30, 70);
        cairo_curve_to(cr, x + (nx - x) * 0.3, peak, x + (nx - x) * 0.7, peak, nx, ny);
        x = nx;
        y = ny;
    }
    cairo_line_to(cr, width + 10, top + 400);
    cairo_close_path(cr);
    paint::stroke(cr, colour.darker(0.4), kLine * 2, 1.0, true);
    paint::vertical(cr, colour.lighter(0.2), colour.darker(0.1), top - 70, top + 200);
}

// (x, y) is the foot of the trunk and s scales the whole tree, crown included. Shadow and trunk
// come first so that the leaves cover the trunk's upper end.
void Scenery::tree(cairo_t* cr, double x, double y, double s, Tree kind, Rgb leaves) {
    paint::shadow(cr, x, y, s * 0.35, s * 0.08, 0.3);
    paint::roundedRect(cr, x - s * 0.07, y - s * 0.5, s * 0.14, s * 0.5, s * 0.04);
    paint::cartoon(cr, Rgb::hex(0x9a6234), y - s * 0.5, y, kLine);
    switch (kind) {
    case Tree::Round:
        for (auto [dx, dy, r] : {std::tuple{0.0, -0.72, 0.34}, std::tuple{-0.22, -0.55, 0.24},
                                 std::tuple{0.22, -0.56, 0.25}}) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, x + dx * s, y + dy * s, r * s, 0, 2 * kPi);
        }
        // The gradient follows the crown's extent: the top circle ends at 0.72 + 0.34 = 1.06 s
        // above the foot.
        paint::cartoon(cr, leaves, y - s * 1.06, y - s * 0.3, kLine);
        paint::gloss(cr, x - s * 0.1, y - s * 0.86, s * 0.14, s * 0.07, 0.45);
        break;
    case Tree::Pine:
        for (int i = 0; i < 3; ++i) {
            // Tiers go from bottom to top, narrowing from 0.42 s to 0.22 s half-width. The first
            // tip is at 0.77 s and the next base at 0.59 s, so the upper tier overlaps the lower
            // one.
            double ty = y - s * (0.35 + i * 0.24), w = s * (0.42 - i * 0.1);
            cairo_move_to(cr, x - w, ty);
            cairo_line_to(cr, x, ty - s * 0.42);
            cairo_line_to(cr, x + w, ty);
            cairo_close_path(cr);
            paint::cartoon(cr, leaves, ty - s * 0.42, ty, kLine);
        }
        break;
    case Tree::Palm:
        for (int i = 0; i < 5; ++i) {
            // Five fronds spread 0.55 radians apart around straight up. The vertical reach of 0.32
            // s against 0.55 s sideways flattens the fan, so the outer fronds look drooping.
            double a = -kPi / 2 + (i - 2) * 0.55;
            double ex = x + std::cos(a) * s * 0.55, ey = y - s * 0.55 + std::sin(a) * s * 0.32 + s * 0.12;
            cairo_move_to(cr, x, y - s * 0.52);
            cairo_curve_to(cr, x + std::cos(a) * s * 0.3, y - s * 0.8, ex, ey - s * 0.12, ex, ey);
            // Returns to a point 0.04 s below the start, which gives the frond its thickness at
            // the trunk and a pointed end.
            cairo_curve_to(cr, ex - std::cos(a) * s * 0.05, ey - s * 0.02, x + std::cos(a) * s * 0.2,
                           y - s * 0.62, x, y - s * 0.48);
            cairo_close_path(cr);
            paint::cartoon(cr, leaves, y - s * 0.8, ey, kLine);
        }
        break;
    case Tree::Candy:
        cairo_arc(cr, x, y - s * 0.72, s * 0.3, 0, 2 * kPi);
        paint::cartoon(cr, leaves, y - s * 1.02, y - s * 0.42, kLine);
        for (int i = 0; i < 3; ++i) {
            // Three open arcs of 3.6 radians, turned 1.3 further as they widen, suggest a swirl.
            // The largest radius, 0.24 s, stays inside the 0.3 s disc.
            cairo_arc(cr, x, y - s * 0.72, s * (0.08 + i * 0.08), i * 1.3, i * 1.3 + 3.6);
            paint::stroke(cr, Rgb::hex(0xffffff), s * 0.035, 0.85);
        }
        break;
    }
}

void Scenery::bush(cairo_t* cr, double x, double y, double s, Rgb colour) {
    for (auto [dx, dy, r] : {std::tuple{-0.28, -0.2, 0.24}, std::tuple{0.0, -0.32, 0.3},
                             std::tuple{0.3, -0.2, 0.22}}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + dx * s, y + dy * s, r * s, 0, 2 * kPi);
    }
    cairo_save(cr);
    cairo_rectangle(cr, x - s, y - s, 2 * s, s);
    cairo_clip(cr);
    paint::cartoon(cr, colour, y - s * 0.6, y, kLine);
    cairo_restore(cr);
    cairo_new_path(cr);
}

void Scenery::flower(cairo_t* cr, double x, double y, double s, Rgb petals) {
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x, y - s * 0.6);
    paint::stroke(cr, Rgb::hex(0x3f8f2f), s * 0.1);
    for (int i = 0; i < 5; ++i) {
        // Petal centres lie 72 degrees apart on a ring of 0.2 s. With a radius of 0.16 s,
        // neighbours overlap and merge into one outline.
        double a = i * 2 * kPi / 5;
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + std::cos(a) * s * 0.2, y - s * 0.7 + std::sin(a) * s * 0.2, s * 0.16, 0,
                  2 * kPi);
    }
    paint::cartoon(cr, petals, y - s, y - s * 0.4, 1.5);
    // The petals stop about 0.04 s short of the middle; this disc of 0.1 s covers the hole and
    // must be drawn last.
    cairo_arc(cr, x, y - s * 0.7, s * 0.1, 0, 2 * kPi);
    paint::color(cr, Rgb::hex(0xffd93b));
    cairo_fill(cr);
}

void Scenery::pebble(cairo_t* cr, double cx, double cy, double s, Rgb colour) {
    paint::ellipse(cr, cx, cy, s * 0.5, s * 0.34);
    paint::cartoon(cr, colour, cy - s * 0.34, cy + s * 0.34, 1.8);
    paint::gloss(cr, cx - s * 0.14, cy - s * 0.12, s * 0.16, s * 0.08, 0.6);
}

void Scenery::mountain(cairo_t* cr, double cx, double baseY, double w, double h, Rgb colour,
                       bool snow) {
    cairo_move_to(cr, cx - w / 2, baseY);
    // The last control point is level with the peak, as is the first one of the mirrored curve, so
    // the summit is rounded, not pointed.
    cairo_curve_to(cr, cx - w * 0.2, baseY - h * 0.6, cx - w * 0.08, baseY - h, cx, baseY - h);
    cairo_curve_to(cr, cx + w * 0.08, baseY - h, cx + w * 0.2, baseY - h * 0.6, cx + w / 2, baseY);
    cairo_close_path(cr);
    paint::cartoon(cr, colour, baseY - h, baseY, kLine);
    if (!snow) return;
    // The cap starts 0.16 w from the centre, just inside the flank, which is about 0.18 w out at
    // this height, so no white spills over the side. The three lines below make its jagged lower
    // edge.
    cairo_move_to(cr, cx - w * 0.16, baseY - h * 0.7);
    cairo_curve_to(cr, cx - w * 0.08, baseY - h, cx + w * 0.08, baseY - h, cx + w * 0.16,
                   baseY - h * 0.7);
    cairo_line_to(cr, cx + w * 0.07, baseY - h * 0.62);
    cairo_line_to(cr, cx, baseY - h * 0.72);
    cairo_line_to(cr, cx - w * 0.07, baseY - h * 0.62);
    cairo_close_path(cr);
    paint::color(cr, Rgb::hex(0xffffff));
    cairo_fill(cr);
}

void Scenery::waves(cairo_t* cr, double x0, double x1, double y, double alpha) {
    // A crest is 26 wide with a gap of 10. The test looks at the start alone, so the last crest
    // may run up to 26 past x1.
    for (double x = x0; x < x1; x += 36) {
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + 8, y - 7, x + 18, y - 7, x + 26, y);
        paint::stroke(cr, Rgb::hex(0xffffff), 3, alpha);
    }
}

void Scenery::sun(cairo_t* cr, double cx, double cy, double r) {
    paint::glow(cr, cx, cy, r * 2.2, Rgb::hex(0xfff3a0), 0.6);
    // Twelve soft rays between 1.1 r and 1.45 r. The disc drawn afterwards hides their middle,
    // leaving only the part outside r visible.
    paint::star(cr, cx, cy, r * 1.45, r * 1.1, 12, -90, 0.6);
    paint::color(cr, Rgb::hex(0xffd94a), 0.8);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    paint::cartoon(cr, Rgb::hex(0xffd23a), cy - r, cy + r, 3);
}

}  // namespace assetgen
