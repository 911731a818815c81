// Each digit is fitted into its own cell with its outline, so no glyph bleeds into
// its neighbour's cell when the label samples the picture.
#include "tools/assetgen/NumberFonts.h"

#include <cairo.h>
#include <cstring>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Studio.h"

namespace assetgen {

void NumberFonts::paint(Studio& studio) const {
    font(studio, "game_ui/number.png", 28, 33, 32, 3);
    font(studio, "score_font.png", 25, 28, 28, 2.5);
}

void NumberFonts::font(Studio& studio, const std::string& name, int cellW, int cellH, double size,
                       double stroke) const {
    int count = static_cast<int>(std::strlen(kGlyphs));
    Canvas c(cellW * count, cellH);
    cairo_t* cr = c.cr();
    Lettering base = studio.lettering(size, ink::white, Rgb::hex(0xffe27a), stroke);
    base.shadow = 0;
    // One size for all digits (the widest one decides) so numbers do not jitter.
    Lettering l = base;
    for (int i = 0; i < count; ++i) {
        std::string g(1, kGlyphs[i]);
        Lettering fitted = paint::fit(cr, base, g, cellW - 1);
        if (fitted.size < l.size) l = fitted;
    }
    for (int i = 0; i < count; ++i) {
        std::string g(1, kGlyphs[i]);
        cairo_save(cr);
        cairo_rectangle(cr, i * cellW, 0, cellW, cellH);
        cairo_clip(cr);
        paint::text(cr, l, g, i * cellW + cellW / 2.0, cellH / 2.0);
        cairo_restore(cr);
    }
    studio.sink.png(name, c);
}

}  // namespace assetgen
