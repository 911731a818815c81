// The drawing vocabulary of the game's cartoon look: rounded paths, light-to-dark
// gradient fills under a thick dark outline, glossy highlights, soft shadows and
// outlined lettering. Painters compose these instead of calling cairo by hand, so
// every picture shares one style. Path helpers only build the current path; the
// fill helpers consume it.
#pragma once

#include <string>

#include "tools/assetgen/Rgb.h"

typedef struct _cairo cairo_t;

namespace assetgen {

class FontFace;

// How a piece of text is drawn: gradient fill from top to bottom colour, an outline
// of strokeWidth (0 for none) and an optional drop shadow offset.
struct Lettering {
    const FontFace* font = nullptr;
    double size = 30;
    Rgb top = ink::white;
    Rgb bottom = ink::white;
    Rgb stroke = ink::outline;
    double strokeWidth = 0;
    double shadow = 0;
};

namespace paint {

void color(cairo_t* cr, Rgb c, double alpha = 1.0);

// Paths.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
// A star with points tips; roundness 0..1 softens the tips.
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
          double rotationDeg = -90, double roundness = 0);
void heart(cairo_t* cr, double cx, double cy, double size);

// Fills.
void vertical(cairo_t* cr, Rgb top, Rgb bottom, double y0, double y1, double alpha = 1.0,
              bool keepPath = false);
void radial(cairo_t* cr, Rgb inner, Rgb outer, double cx, double cy, double r, double innerAlpha,
            double outerAlpha, bool keepPath = false);
// The signature look: base colour lightened at the top, darkened at the bottom,
// then a dark outline of the given width. Consumes the path.
void cartoon(cairo_t* cr, Rgb base, double y0, double y1, double outlineWidth);
void stroke(cairo_t* cr, Rgb c, double width, double alpha = 1.0, bool keepPath = false);

// Effects.
void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.75);
void shadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.35);
void sparkle(cairo_t* cr, double cx, double cy, double r, Rgb c = ink::white, double alpha = 1.0);
void glow(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha);

// Text. (cx, cy) is the centre of the inked area.
void text(cairo_t* cr, const Lettering& l, const std::string& s, double cx, double cy);
double textWidth(cairo_t* cr, const Lettering& l, const std::string& s);
// The largest size not above l.size whose text fits in maxWidth.
Lettering fit(cairo_t* cr, Lettering l, const std::string& s, double maxWidth);

}  // namespace paint
}  // namespace assetgen
