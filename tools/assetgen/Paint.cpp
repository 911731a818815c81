// Implementation of the shared drawing vocabulary. Everything here is plain cairo;
// the only state it leaves behind is the current path, and only where documented.
#include "tools/assetgen/Paint.h"

#include <cairo.h>
#include <cmath>
#include <vector>

#include "tools/assetgen/FontFace.h"

namespace assetgen::paint {

namespace {
constexpr double kPi = 3.14159265358979323846;

struct Pt {
    double x, y;
};

// A t of 0 gives a and 1 gives b. t is not clamped; star() stays at or below 0.5 as long as its
// roundness is at most 1.
Pt lerp(Pt a, Pt b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// Takes over the caller's pattern. cairo_set_source holds its own reference, so the destroy at the
// end drops just the creator's reference and the gradient lives on as the context's source.
void finishFill(cairo_t* cr, cairo_pattern_t* pat, bool keepPath) {
    cairo_set_source(cr, pat);
    if (keepPath) {
        cairo_fill_preserve(cr);
    } else {
        cairo_fill(cr);
    }
    cairo_pattern_destroy(pat);
}
}  // namespace

void color(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// cairo_arc first draws a line from the current point to the arc's start, so the four corner arcs
// also produce the straight sides. The leading new sub-path prevents such a line from an earlier
// shape.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius above half the shorter side would make the corners overlap. A 48 x 20 box is
    // limited to r = 10, which turns its short ends into half circles.
    r = std::min(r, std::min(w, h) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// The scale is undone before anyone strokes, while the path itself survives cairo_restore, so an
// outline keeps an even width all round. Both radii must be non-zero, because cairo rejects a
// scale of 0 and puts the context into an error state.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_close_path(cr);
    cairo_restore(cr);
}

// Corners alternate between outer and inner radius, starting with a tip at rotationDeg. Five
// points give ten corners 36 degrees apart; as y runs down, -90 puts the first tip at the top.
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
          double rotationDeg, double roundness) {
    std::vector<Pt> p;
    for (int i = 0; i < points * 2; ++i) {
        double a = (rotationDeg + i * 180.0 / points) * kPi / 180.0;
        double r = (i % 2 == 0) ? outer : inner;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    size_t n = p.size();
    cairo_new_sub_path(cr);
    for (size_t i = 0; i < n; ++i) {
        // a and b are the cut points on the two edges that meet at corner i. Roundness 0.3 cuts
        // 15% off both ends of an edge and keeps 70% straight; at 1 the cuts meet in the middle,
        // so larger values would overlap. Adding n before subtracting 1 keeps the unsigned index
        // from wrapping at i = 0.
        Pt a = lerp(p[i], p[(i + n - 1) % n], roundness * 0.5);
        Pt b = lerp(p[i], p[(i + 1) % n], roundness * 0.5);
        if (i == 0) {
            cairo_move_to(cr, a.x, a.y);
        } else {
            cairo_line_to(cr, a.x, a.y);
        }
        // With both control points on the corner, the curve leaves a and reaches b along the
        // edges, so it joins the straight parts without a kink.
        cairo_curve_to(cr, p[i].x, p[i].y, p[i].x, p[i].y, b.x, b.y);
    }
    cairo_close_path(cr);
}

// Starts in the notch, runs down the left lobe to the tip at 0.46 and returns as a mirror image.
// The lobes touch x = -0.5 and 0.5, so the heart is exactly s wide.
void heart(cairo_t* cr, double cx, double cy, double s) {
    auto X = [&](double v) { return cx + v * s; };
    auto Y = [&](double v) { return cy + v * s; };
    cairo_new_sub_path(cr);
    cairo_move_to(cr, X(0), Y(-0.22));
    cairo_curve_to(cr, X(-0.05), Y(-0.5), X(-0.5), Y(-0.52), X(-0.5), Y(-0.16));
    cairo_curve_to(cr, X(-0.5), Y(0.12), X(-0.18), Y(0.3), X(0), Y(0.46));
    cairo_curve_to(cr, X(0.18), Y(0.3), X(0.5), Y(0.12), X(0.5), Y(-0.16));
    cairo_curve_to(cr, X(0.5), Y(-0.52), X(0.05), Y(-0.5), X(0), Y(-0.22));
    cairo_close_path(cr);
}

// y0 and y1 place the gradient, not the shape: parts of the path above or below them take the
// plain end colour.
void vertical(cairo_t* cr, Rgb top, Rgb bottom, double y0, double y1, double alpha,
              bool keepPath) {
    cairo_pattern_t* pat = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(pat, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(pat, 1, bottom.r, bottom.g, bottom.b, alpha);
    finishFill(cr, pat, keepPath);
}

void radial(cairo_t* cr, Rgb inner, Rgb outer, double cx, double cy, double r, double innerAlpha,
            double outerAlpha, bool keepPath) {
    cairo_pattern_t* pat = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(pat, 0, inner.r, inner.g, inner.b, innerAlpha);
    cairo_pattern_add_color_stop_rgba(pat, 1, outer.r, outer.g, outer.b, outerAlpha);
    finishFill(cr, pat, keepPath);
}

void cartoon(cairo_t* cr, Rgb base, double y0, double y1, double outlineWidth) {
    // Stroking twice as wide before filling leaves the outline only outside the
    // shape, so overlapping sub-paths (ears, horns) merge without inner lines.
    if (outlineWidth > 0) stroke(cr, ink::outline, outlineWidth * 2, 1.0, true);
    cairo_pattern_t* pat = cairo_pattern_create_linear(0, y0, 0, y1);
    Rgb top = base.lighter(0.35);
    Rgb bottom = base.darker(0.22);
    cairo_pattern_add_color_stop_rgb(pat, 0, top.r, top.g, top.b);
    // The pure base colour sits a little below the middle: from y0 = 0 to y1 = 100 it is reached
    // at 55.
    cairo_pattern_add_color_stop_rgb(pat, 0.55, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(pat, 1, bottom.r, bottom.g, bottom.b);
    finishFill(cr, pat, false);
}

// The line is centred on the path, so half of it falls inside the shape. Callers that fill
// afterwards therefore pass twice the width they want to see.
void stroke(cairo_t* cr, Rgb c, double width, double alpha, bool keepPath) {
    color(cr, c, alpha);
    cairo_set_line_width(cr, width);
    if (keepPath) {
        cairo_stroke_preserve(cr);
    } else {
        cairo_stroke(cr);
    }
}

void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    ellipse(cr, cx, cy, rx, ry);
    cairo_pattern_t* pat = cairo_pattern_create_linear(0, cy - ry, 0, cy + ry);
    cairo_pattern_add_color_stop_rgba(pat, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(pat, 1, 1, 1, 1, 0.0);
    finishFill(cr, pat, false);
}

// A circle of radius rx is squashed by ry / rx, so the fade flattens together with the shape; rx
// must not be 0. Like glow(), it needs an empty current path, since cairo_arc would draw a line
// from a leftover point.
void shadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 1.0, ry / rx);
    cairo_arc(cr, 0, 0, rx, 0, 2 * kPi);
    radial(cr, ink::outline, ink::outline, 0, 0, rx, alpha, 0.0);
    cairo_restore(cr);
}

void glow(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha) {
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    radial(cr, c, c, cx, cy, r, alpha, 0.0);
}

// The glow goes first so that the thin four-pointed star lies on top; its tips reach slightly
// beyond the glow's 0.9 r.
void sparkle(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha) {
    glow(cr, cx, cy, r * 0.9, c, alpha * 0.6);
    star(cr, cx, cy, r, r * 0.22, 4, -90, 0.3);
    color(cr, c, alpha);
    cairo_fill(cr);
}

namespace {
// l.font must be set beforehand: Lettering starts with a null font and it is dereferenced here.
void setFont(cairo_t* cr, const Lettering& l) {
    cairo_set_font_face(cr, l.font->face());
    cairo_set_font_size(cr, l.size);
}
}  // namespace

// Counts the outline on both sides but not the shadow. The font and size stay set on cr
// afterwards, unlike in text().
double textWidth(cairo_t* cr, const Lettering& l, const std::string& s) {
    setFont(cr, l);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    return e.width + 2 * l.strokeWidth;
}

Lettering fit(cairo_t* cr, Lettering l, const std::string& s, double maxWidth) {
    double w = textWidth(cr, l, s);
    // Text that is too wide shrinks in proportion: size 30 measuring 300 against a limit of 260
    // becomes 26. Narrower text is never enlarged.
    if (w > maxWidth) l.size *= maxWidth / w;
    return l;
}

void text(cairo_t* cr, const Lettering& l, const std::string& s, double cx, double cy) {
    cairo_save(cr);
    setFont(cr, l);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    // Converts the wanted ink centre into the pen position. With cx = 100, a bearing of 2 and a
    // width of 40, the pen starts at 78 and the ink covers 80 to 120. The baseline likewise
    // depends on the string's own ink height.
    double x = cx - (e.x_bearing + e.width / 2);
    double y = cy - (e.y_bearing + e.height / 2);
    if (l.shadow > 0) {
        cairo_move_to(cr, x + l.shadow * 0.4, y + l.shadow);
        cairo_text_path(cr, s.c_str());
        color(cr, ink::outline, 0.35);
        cairo_fill_preserve(cr);
        // The shadow gets the outline too, so that it is as broad as the outlined letters above
        // it.
        if (l.strokeWidth > 0) stroke(cr, ink::outline, l.strokeWidth * 2, 0.35, true);
        // The preserving calls left the shadow's letters in the path; without this they would be
        // painted again with the real text.
        cairo_new_path(cr);
    }
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, s.c_str());
    if (l.strokeWidth > 0) stroke(cr, l.stroke, l.strokeWidth * 2, 1.0, true);
    vertical(cr, l.top, l.bottom, y + e.y_bearing, y + e.y_bearing + e.height);
    cairo_restore(cr);
}

}  // namespace assetgen::paint
