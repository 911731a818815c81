// Reusable interface pieces in the house style: raised buttons with a lip that
// sinks when pressed, round buttons, framed boards for popups and panels, and the
// small icons (hammer, clock, heart, gear, lock, star...) that several pictures
// share. Sizes are in picture pixels; every helper keeps its outline inside the
// rectangle it is given, so pictures are never clipped at their edges.
#pragma once

#include <string>

#include "tools/assetgen/Rgb.h"

typedef struct _cairo cairo_t;

namespace assetgen {

struct Lettering;

class UiKit {
public:
    // Outline width used for a shape of the given size.
    static double lineFor(double size);

    // A raised rounded button filling (x, y, w, h); pressed sinks the face onto the lip.
    // Returns the vertical centre of the button face for placing a label.
    static double button(cairo_t* cr, double x, double y, double w, double h, Rgb base, bool pressed);
    static double roundButton(cairo_t* cr, double cx, double cy, double r, Rgb base, bool pressed);
    // A framed board: coloured rim, lighter inner area, outline and a soft gloss.
    static void board(cairo_t* cr, double x, double y, double w, double h, Rgb rim, Rgb inner,
                      double radius);
    // A ribbon banner across (x, y, w, h) with folded ends.
    static void ribbon(cairo_t* cr, double x, double y, double w, double h, Rgb base);

    static void starIcon(cairo_t* cr, double cx, double cy, double r, Rgb base);
    static void heartIcon(cairo_t* cr, double cx, double cy, double size);
    static void hammerIcon(cairo_t* cr, double cx, double cy, double size);
    static void clockIcon(cairo_t* cr, double cx, double cy, double size);
    static void gearIcon(cairo_t* cr, double cx, double cy, double size, Rgb base);
    static void lockIcon(cairo_t* cr, double cx, double cy, double size);
    static void noteIcon(cairo_t* cr, double cx, double cy, double size, bool crossed);
    static void speakerIcon(cairo_t* cr, double cx, double cy, double size, bool crossed);
    static void envelopeIcon(cairo_t* cr, double cx, double cy, double size);
    static void cartIcon(cairo_t* cr, double cx, double cy, double size);
    static void friendsIcon(cairo_t* cr, double cx, double cy, double size);
    static void arrowIcon(cairo_t* cr, double cx, double cy, double size, double angleDeg, Rgb base);
    static void checkIcon(cairo_t* cr, double cx, double cy, double size, Rgb base);
    static void crossIcon(cairo_t* cr, double cx, double cy, double size, Rgb base);
    static void homeIcon(cairo_t* cr, double cx, double cy, double size, Rgb base);
    static void replayIcon(cairo_t* cr, double cx, double cy, double size, Rgb base);
    static void pauseIcon(cairo_t* cr, double cx, double cy, double size, Rgb base);
    static void playIcon(cairo_t* cr, double cx, double cy, double size, Rgb base);
    static void personIcon(cairo_t* cr, double cx, double cy, double size, Rgb base);
};

}  // namespace assetgen
