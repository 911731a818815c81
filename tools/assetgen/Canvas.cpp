// Cairo surface ownership and file output. JPEG goes through libjpeg directly
// because cairo only writes PNG.
#include "tools/assetgen/Canvas.h"

#include <cairo.h>
#include <cstdio>
#include <jpeglib.h>
#include <vector>

#include "engine/base/Log.h"

namespace assetgen {

// Owns a cairo image surface and the context that draws on it, and moves pixels out to PNG, to
// JPEG or to another canvas. The surface must exist before the context, which holds because
// surface_ is declared ahead of cr_. Cairo reports failed creation through status values, not null
// pointers, so ok checks both objects.
Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

bool Canvas::ok() const {
    return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS &&
           cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
}

bool Canvas::writePng(const std::string& path) const {
    cairo_surface_flush(surface_);
    cairo_status_t st = cairo_surface_write_to_png(surface_, path.c_str());
    if (st != CAIRO_STATUS_SUCCESS) {
        engine::log("assetgen: cannot write %s: %s", path.c_str(), cairo_status_to_string(st));
        return false;
    }
    return true;
}

namespace {
// Un-premultiplies one ARGB32 row onto a white backdrop into packed RGB.
void flattenRow(const unsigned char* src, int width, unsigned char* dst) {
    // The stored colours are already multiplied by alpha, so adding 255 - a completes a blend over
    // white with no division. Black at alpha 128 becomes 0 + 127 = 127, and since no colour
    // exceeds its alpha, the sum stays within 255.
    for (int x = 0; x < width; ++x) {
        uint32_t px = reinterpret_cast<const uint32_t*>(src)[x];
        unsigned a = px >> 24;
        unsigned rgb[3] = {(px >> 16) & 0xff, (px >> 8) & 0xff, px & 0xff};
        for (int c = 0; c < 3; ++c) dst[x * 3 + c] = static_cast<unsigned char>(rgb[c] + (255 - a));
    }
}
}  // namespace

bool Canvas::writeJpeg(const std::string& path, int quality) const {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        engine::log("assetgen: cannot open %s for writing", path.c_str());
        return false;
    }
    cairo_surface_flush(surface_);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = width_;
    cinfo.image_height = height_;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    std::vector<unsigned char> row(static_cast<size_t>(width_) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        // jpeg_write_scanlines advances next_scanline, which both ends the loop and selects the
        // row. Rows are found by cairo's stride, not by width * 4.
        flattenRow(data + static_cast<size_t>(cinfo.next_scanline) * stride, width_, row.data());
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // libjpeg does not close the file, and buffered data may fail to reach the disk only here, so
    // fclose decides the result.
    bool good = std::fclose(f) == 0;
    if (!good) engine::log("assetgen: write error on %s", path.c_str());
    return good;
}

void Canvas::draw(const Canvas& src, double x, double y, double s) const {
    cairo_save(cr_);
    // Translating before scaling keeps x and y in the target's own units, unaffected by s.
    cairo_translate(cr_, x, y);
    cairo_scale(cr_, s, s);
    cairo_set_source_surface(cr_, src.surface(), 0, 0);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

void Canvas::crop(Canvas& into, int x, int y) const {
    cairo_save(into.cr());
    // SOURCE replaces pixels, alpha included, instead of blending. The negative offset brings (x,
    // y) to the target's origin, the target's size sets the extent, and parts beyond this picture
    // become transparent.
    cairo_set_operator(into.cr(), CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(into.cr(), surface_, -x, -y);
    cairo_paint(into.cr());
    cairo_restore(into.cr());
}

}  // namespace assetgen
