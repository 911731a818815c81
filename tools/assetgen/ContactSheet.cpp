// Contact sheet layout: fixed cells, pictures fitted into them, names underneath.
#include "tools/assetgen/ContactSheet.h"

#include <cairo.h>
#include <cmath>

#include "engine/base/Log.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/FontFace.h"
#include "tools/assetgen/Paint.h"

namespace assetgen {

namespace {
// Filters the asset names, loads the matching PNGs back from disk and lays them out in a grid on a
// single canvas, so the pictures must already be written. The cell size and column count drive the
// sheet size, the scaling in place and the label positions together. A picture that fails to load
// leaves its cell blank, and the result reports only whether the sheet itself was saved.
constexpr int kCellW = 240;
constexpr int kCellH = 200;
constexpr int kColumns = 8;

void checker(cairo_t* cr, int w, int h) {
    for (int y = 0; y < h; y += 16) {
        for (int x = 0; x < w; x += 16) {
            // Parity of column plus row alternates the greys: square (16, 0) gives 1 and the
            // darker 0.78.
            double v = ((x / 16 + y / 16) % 2) ? 0.78 : 0.9;
            cairo_set_source_rgb(cr, v, v, v);
            cairo_rectangle(cr, x, y, 16, 16);
            cairo_fill(cr);
        }
    }
}

void place(cairo_t* cr, cairo_surface_t* pic, int cellX, int cellY) {
    double w = cairo_image_surface_get_width(pic), h = cairo_image_surface_get_height(pic);
    // The tightest limit wins, and enlargement stops at 2.2. A 385x77 strip gets 230 / 385, about
    // 0.6, while a 77x77 picture gets 2.2. The 30 pixels taken off the height are kept for the
    // label.
    double s = std::min({2.2, (kCellW - 10) / w, (kCellH - 30) / h});
    cairo_save(cr);
    cairo_translate(cr, cellX + (kCellW - w * s) / 2, cellY + 4 + (kCellH - 30 - h * s) / 2);
    cairo_scale(cr, s, s);
    cairo_set_source_surface(cr, pic, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}
}  // namespace

bool ContactSheet::write(const std::string& assetDir, const std::vector<std::string>& names,
                         const std::string& filter, const FontFace& font, const std::string& out) {
    std::vector<std::string> parts;
    // Using <= lets an empty filter yield one empty part, which matches all names. A trailing
    // comma adds such a part too.
    for (size_t at = 0; at <= filter.size();) {
        size_t comma = std::min(filter.find(',', at), filter.size());
        parts.push_back(filter.substr(at, comma - at));
        at = comma + 1;
    }
    std::vector<std::string> pics;
    for (const auto& n : names) {
        bool wanted = false;
        for (const auto& p : parts) wanted = wanted || n.find(p) != std::string::npos;
        // The size test comes first so that size() - 4 cannot wrap around on short names.
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".png") == 0 && wanted) pics.push_back(n);
    }
    // Rounds up, so 9 pictures take 2 rows. With none, the sheet keeps one empty row.
    int rows = (static_cast<int>(pics.size()) + kColumns - 1) / kColumns;
    Canvas sheet(kCellW * kColumns, std::max(1, rows) * kCellH);
    cairo_t* cr = sheet.cr();
    checker(cr, sheet.width(), sheet.height());
    Lettering label;
    label.font = &font;
    label.size = 13;
    label.top = label.bottom = ink::outline;
    for (size_t i = 0; i < pics.size(); ++i) {
        int cx = static_cast<int>(i % kColumns) * kCellW, cy = static_cast<int>(i / kColumns) * kCellH;
        cairo_surface_t* pic = cairo_image_surface_create_from_png((assetDir + "/" + pics[i]).c_str());
        if (cairo_surface_status(pic) == CAIRO_STATUS_SUCCESS) {
            place(cr, pic, cx, cy);
            char dims[96];
            std::snprintf(dims, sizeof dims, "%s %dx%d", pics[i].c_str(),
                          cairo_image_surface_get_width(pic), cairo_image_surface_get_height(pic));
            paint::text(cr, paint::fit(cr, label, dims, kCellW - 6), dims, cx + kCellW / 2.0,
                        cy + kCellH - 12);
        }
        cairo_surface_destroy(pic);
    }
    return sheet.writePng(out);
}

}  // namespace assetgen
