// Banner pictures: one fixed size each, the words fitted inside with room for the
// outline, shadow and a few sparkles.
#include "tools/assetgen/BannerPainter.h"

#include <cairo.h>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Studio.h"
#include "tools/assetgen/UiKit.h"

namespace assetgen {

// Draws words into fixed-size pictures and hands the finished canvases to the studio's sink as
// PNGs. The calls here act as the table of file names, words, sizes and colours, while word and
// title do the drawing. Both take lettering from the studio, pass it through paint::fit with a
// width limit and draw with what it returns, so changed words need no new font size. The helpers
// keep no state between calls.
void BannerPainter::paint(Studio& studio) const {
    const Rgb yellow = Rgb::hex(0xfff27a), orange = Rgb::hex(0xff9a1f);
    word(studio, "combo1.png", "Good!", 300, Rgb::hex(0xd6ff8a), Rgb::hex(0x4fc21e));
    word(studio, "combo2.png", "Great!", 320, Rgb::hex(0xaef0ff), Rgb::hex(0x2a8fe8));
    word(studio, "combo3.png", "Excellent!", 420, Rgb::hex(0xf1c8ff), Rgb::hex(0x9a4de0));
    word(studio, "combo4.png", "Amazing!", 400, Rgb::hex(0xffc2d6), Rgb::hex(0xf03e7a));
    word(studio, "bonus.png", "Bonus!", 320, yellow, orange);
    word(studio, "bonus_time.png", "Bonus Time!", 440, yellow, orange);
    word(studio, "no_more.png", "No more moves!", 480, Rgb::hex(0xffe0e0), Rgb::hex(0xf05a4a));
    word(studio, "text_effect/5mleft.png", "5 moves left!", 440, Rgb::hex(0xffe0e0),
         Rgb::hex(0xf05a4a));
    word(studio, "text_effect/10sleft.png", "10 seconds left!", 480, Rgb::hex(0xffe0e0),
         Rgb::hex(0xf05a4a));
    word(studio, "text_effect/add30second.png", "+30 seconds", 400, Rgb::hex(0xd6ff8a),
         Rgb::hex(0x4fc21e));
    word(studio, "text_effect/add5move.png", "+5 moves", 340, Rgb::hex(0xd6ff8a), Rgb::hex(0x4fc21e));
    title(studio, "ms_cplete.png", "Level Complete!", ink::green);
    title(studio, "ms_fail.png", "Level Failed", Rgb::hex(0x8a8fb0));
}

void BannerPainter::word(Studio& studio, const std::string& name, const std::string& text,
                         int width, Rgb top, Rgb bottom) const {
    Canvas c(width, 110);
    cairo_t* cr = c.cr();
    // The limit keeps 34 pixels of the width free for the outline, shadow and corner sparkles: a
    // 300 wide banner gives its word 266.
    Lettering l = paint::fit(cr, studio.lettering(66, top, bottom, 5), text, width - 34);
    paint::text(cr, l, text, width / 2.0, 52);
    paint::sparkle(cr, 14, 22, 11);
    paint::sparkle(cr, width - 16, 84, 9);
    studio.sink.png(name, c);
}

void BannerPainter::title(Studio& studio, const std::string& name, const std::string& text,
                          Rgb ribbon) const {
    Canvas c(460, 110);
    cairo_t* cr = c.cr();
    // The ribbon goes down first so the words lie on top of it. Their limit of 330 within 460
    // leaves 130 pixels for the ribbon's two ends.
    UiKit::ribbon(cr, 0, 12, 460, 92, ribbon);
    Lettering l = paint::fit(cr, studio.lettering(48, ink::white, ink::cream, 4), text, 330);
    paint::text(cr, l, text, 230, 52);
    studio.sink.png(name, c);
}

}  // namespace assetgen
