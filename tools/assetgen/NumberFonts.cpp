// The label advances by a whole cell per character, so a digit narrower than its cell
// leaves a gap: "20" would read "2 0". Every digit is therefore drawn as large as the
// cell allows, with one height and one width scale shared by all ten (so numbers do
// not jitter) and a common baseline, leaving a small gap for the outlines to breathe.
#include "tools/assetgen/NumberFonts.h"

#include <algorithm>
#include <cairo.h>
#include <cstring>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/FontFace.h"
#include "tools/assetgen/Studio.h"

namespace assetgen {

namespace {
// Measured at this size, then scaled to the cell.
constexpr double kProbe = 100;
// Free pixels between the outlines of two neighbouring digits.
constexpr double kGap = 3;
// Digits may be drawn somewhat wider than the font's shape, never grotesquely so.
constexpr double kMaxWiden = 1.3;
}  // namespace

void NumberFonts::paint(Studio& studio) const {
    font(studio, "game_ui/number.png", 28, 33, 3);
    font(studio, "score_font.png", 25, 28, 2.5);
}

void NumberFonts::font(Studio& studio, const std::string& name, int cellW, int cellH, double stroke) const {
    int count = static_cast<int>(std::strlen(kGlyphs));
    Canvas c(cellW * count, cellH);
    cairo_t* cr = c.cr();
    cairo_set_font_face(cr, studio.bold->face());
    cairo_set_font_size(cr, kProbe);
    // The ink box of all digits together (from the baseline) and the widest digit.
    double top = 0, bottom = 0, widest = 0;
    for (int i = 0; i < count; ++i) {
        char g[2] = {kGlyphs[i], 0};
        cairo_text_extents_t e;
        cairo_text_extents(cr, g, &e);
        top = std::min(top, e.y_bearing);
        bottom = std::max(bottom, e.y_bearing + e.height);
        widest = std::max(widest, e.width);
    }
    double sy = (cellH - 1 - 2 * stroke) / (bottom - top);
    double sx = std::min((cellW - kGap - 2 * stroke) / widest, sy * kMaxWiden);
    double baseline = (cellH - (bottom - top) * sy) / 2 - top * sy;
    Rgb fillTop = ink::white, fillBottom = Rgb::hex(0xffe27a);
    for (int i = 0; i < count; ++i) {
        char g[2] = {kGlyphs[i], 0};
        cairo_text_extents_t e;
        cairo_text_extents(cr, g, &e);
        double x = i * cellW + cellW / 2.0 - (e.x_bearing + e.width / 2) * sx;
        cairo_save(cr);
        cairo_rectangle(cr, i * cellW, 0, cellW, cellH);
        cairo_clip(cr);
        // The path is built under the glyph's scale; the outline is stroked in picture
        // pixels so every digit has the same line weight.
        cairo_save(cr);
        cairo_translate(cr, x, baseline);
        cairo_scale(cr, sx, sy);
        cairo_move_to(cr, 0, 0);
        cairo_text_path(cr, g);
        cairo_restore(cr);
        paint::stroke(cr, ink::outline, stroke * 2, 1.0, true);
        paint::vertical(cr, fillTop, fillBottom, baseline + top * sy, baseline + bottom * sy);
        cairo_restore(cr);
    }
    studio.sink.png(name, c);
}

}  // namespace assetgen
