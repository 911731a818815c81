// One ARGB picture being drawn with cairo, and the two ways it leaves the program
// (PNG, or JPEG for the opaque backgrounds). Pictures are premultiplied in memory;
// writeJpeg flattens onto white, so only use it for pictures that are opaque anyway.
#pragma once

#include <string>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace assetgen {

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool ok() const;

    bool writePng(const std::string& path) const;
    bool writeJpeg(const std::string& path, int quality) const;
    // Draws src with its top-left corner at (x, y), scaled by s.
    void draw(const Canvas& src, double x, double y, double s = 1.0) const;
    // Copies the rectangle (x, y, w, h) of this picture into a new canvas.
    void crop(Canvas& into, int x, int y) const;

private:
    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

}  // namespace assetgen
