// Popup pictures. The popup board leaves its top-right corner quiet because the
// mascot is placed there (width - 40, height - 40) and its top band free for the
// title sprite.
#include "tools/assetgen/PopupPainter.h"

#include <cairo.h>
#include <cmath>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Monster.h"
#include "tools/assetgen/Studio.h"
#include "tools/assetgen/UiKit.h"

namespace assetgen {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr Rgb kRim = Rgb::hex(0x5b6ee8);

// Draws one word button and returns nothing; pressed sinks it.
void wordButton(cairo_t* cr, const Studio& studio, const std::string& word, int w, int h, Rgb base,
                bool pressed) {
    // The button returns the height for its label, so the word follows the button's face instead
    // of assuming h / 2.
    double cy = UiKit::button(cr, 0, 0, w, h, base, pressed);
    // The lettering starts at 0.48 of the height and shrinks only if needed: a 300 x 90 button
    // starts at 43.2 and allows 260 pixels of text.
    Lettering l = paint::fit(cr, studio.lettering(h * 0.48, ink::white, ink::cream, 3.5), word,
                             w - 40);
    paint::text(cr, l, word, w / 2.0, cy);
}

// A round icon button with a word under the icon (result buttons).
void iconWordButton(Studio& studio, const std::string& name, const std::string& word, Rgb base,
                    bool pressed, bool next) {
    Canvas c(140, 90);
    cairo_t* cr = c.cr();
    double cy = UiKit::button(cr, 0, 0, 140, 90, base, pressed);
    if (next) {
        UiKit::playIcon(cr, 108, cy, 40, ink::white);
    } else {
        UiKit::replayIcon(cr, 108, cy, 42, ink::white);
    }
    // The word is centred at x = 50 and limited to 82 pixels, which keeps it left of the icon's
    // centre at 108.
    Lettering l = paint::fit(cr, studio.lettering(30, ink::white, ink::cream, 3), word, 82);
    paint::text(cr, l, word, 50, cy);
    studio.sink.png(name, c);
}
}  // namespace

void PopupPainter::paint(Studio& studio) const {
    board(studio);
    pauseMenu(studio);
    soundSwitches(studio);
    resultButtons(studio);
    mascots(studio);
    stars(studio);
}

void PopupPainter::wordButtons(Studio& studio, const std::string& up, const std::string& down,
                               const std::string& word, int w, int h, Rgb base) {
    // Both states get the same word, size and colour, so the lettering is fitted alike and does
    // not change size when the button is pressed.
    Canvas a(w, h), b(w, h);
    wordButton(a.cr(), studio, word, w, h, base, false);
    wordButton(b.cr(), studio, word, w, h, base, true);
    studio.sink.png(up, a);
    studio.sink.png(down, b);
}

void PopupPainter::board(Studio& studio) const {
    Canvas c(600, 640);
    cairo_t* cr = c.cr();
    UiKit::board(cr, 0, 0, 600, 640, kRim, ink::cream, 44);
    // A faint pebble pattern keeps the large cream area from looking empty.
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Odd rows move right by 35, half a column, for a staggered pattern. Rows run from y =
            // 180, below the title band, to 596.
            double px = 52 + x * 70 + (y % 2) * 35, py = 180 + y * 52;
            // Drops the last pebble of the odd rows, which would lie at 577 and crowd the rim; in
            // even rows the last one is at 542 and stays.
            if (px > 560 || py > 600) continue;
            paint::ellipse(cr, px, py, 10, 7);
            paint::color(cr, Rgb::hex(0xf0d9a8), 0.5);
            cairo_fill(cr);
        }
    }
    // Studs for three corners; the fourth, (560, 40), is the mascot's. Canvas y runs down, so the
    // mascot's height - 40, counted from the bottom, is y = 40 here.
    for (auto [x, y] : {std::pair{40.0, 40.0}, std::pair{560.0, 600.0}, std::pair{40.0, 600.0}}) {
        cairo_arc(cr, x, y, 9, 0, 2 * kPi);
        paint::cartoon(cr, ink::gold, y - 9, y + 9, 2.5);
    }
    studio.sink.png("popup.png", c);
}

void PopupPainter::pauseMenu(Studio& studio) const {
    wordButtons(studio, "resume_up.png", "resume_down.png", "Resume", 300, 90, ink::green);
    wordButtons(studio, "restart_up.png", "restart_down.png", "Restart", 300, 90, ink::orange);
    wordButtons(studio, "menu_up.png", "menu_down.png", "Map", 300, 90, ink::blue);
}

void PopupPainter::soundSwitches(Studio& studio) const {
    auto toggle = [&](const std::string& name, bool music, bool on) {
        Canvas c(112, 107);
        cairo_t* cr = c.cr();
        // (53.5, 53) is the middle of the 107 x 106 area that both frame rectangles share, so
        // neither frame cuts the button off-centre.
        double cy = UiKit::roundButton(cr, 53.5, 53, 52, on ? ink::green : Rgb::hex(0x9a9ab0), false);
        if (music) {
            UiKit::noteIcon(cr, 53.5, cy, 56, !on);
        } else {
            UiKit::speakerIcon(cr, 53.5, cy, 58, !on);
        }
        studio.sink.png(name, c);
    };
    toggle("pop_sound_bg_on.png", true, true);
    toggle("pop_sound_bg_off.png", true, false);
    toggle("pop_sound_eff_on.png", false, true);
    toggle("pop_sound_eff_off.png", false, false);
}

// The hover pictures are simply the pressed drawings. Icon and word must agree: next = true
// selects the play icon, false the replay icon.
void PopupPainter::resultButtons(Studio& studio) const {
    iconWordButton(studio, "btn_next.png", "Next", ink::green, false, true);
    iconWordButton(studio, "btn_next_hover.png", "Next", ink::green, true, true);
    iconWordButton(studio, "btn_replay.png", "Retry", ink::orange, false, false);
    iconWordButton(studio, "btn_replay_hover.png", "Retry", ink::orange, true, false);
    wordButtons(studio, "shop/play_on.png", "shop/play_on_hover.png", "Play On", 300, 84, ink::green);
    wordButtons(studio, "shop/end_game.png", "shop/end_game_hover.png", "End Game", 300, 84,
                ink::red);

    Canvas item(120, 120);
    cairo_t* cr = item.cr();
    paint::glow(cr, 60, 56, 60, ink::gold, 0.6);
    double cy = UiKit::roundButton(cr, 60, 54, 50, ink::blue, false);
    UiKit::clockIcon(cr, 60, cy - 4, 60);
    paint::text(cr, studio.lettering(24, Rgb::hex(0xd6ff8a), ink::green, 3), "+5", 88, 28);
    // Pill for the owned count the game writes at (60, 0).
    paint::roundedRect(cr, 36, 98, 48, 20, 10);
    // Half of the 4 pixel line remains outside the pill after the fill. The pill ends at y = 118,
    // so its outline just reaches the canvas edge at 120.
    paint::stroke(cr, ink::outline, 4, 1.0, true);
    paint::color(cr, Rgb::hex(0x3b2a63));
    cairo_fill(cr);
    studio.sink.png("shop/item_add_turn.png", item);
}

void PopupPainter::mascots(Studio& studio) const {
    Canvas happy(150, 150);
    cairo_t* cr = happy.cr();
    paint::glow(cr, 75, 75, 75, ink::gold, 0.7);
    for (int i = 0; i < 3; ++i) {
        // Fans three stars over the head, 0.9 radians apart around straight up: their centres come
        // out near (30, 36), (75, 14) and (120, 36). The monster is drawn after them, so it covers
        // any overlap.
        double a = -kPi / 2 + (i - 1) * 0.9;
        UiKit::starIcon(cr, 75 + 58 * std::cos(a), 72 + 58 * std::sin(a), 13, ink::gold);
    }
    Monster::draw(cr, 4, 75, 84, 112, Mood::Happy);
    studio.sink.png("mnster_a1.png", happy);

    Canvas sad(150, 150);
    cr = sad.cr();
    Monster::draw(cr, 3, 75, 78, 116, Mood::Sad);
    // The tear comes after the monster so that it lies on the face. The gradient from 92 to 108 is
    // exactly its height, 100 plus and minus 8.
    paint::ellipse(cr, 55, 100, 5, 8);
    paint::cartoon(cr, Rgb::hex(0x9fe0ff), 92, 108, 1.8);
    studio.sink.png("mnster_b0.png", sad);
}

void PopupPainter::stars(Studio& studio) const {
    Canvas empty(50, 48);
    cairo_t* cr = empty.cr();
    // Same canvas size, centre and star size as the gold star below, so the two pictures line up
    // when one replaces or covers the other. Keep them equal when changing either.
    UiKit::starIcon(cr, 25, 24, 24, Rgb::hex(0x8f86aa));
    // A smaller, darker star inside the grey one makes it look hollow.
    paint::star(cr, 25, 25.4, 12, 6, 5, -90, 0.28);
    paint::color(cr, Rgb::hex(0x5d5578), 0.6);
    cairo_fill(cr);
    studio.sink.png("imgHighscoreStarEmpty.png", empty);

    Canvas gold(50, 48);
    cr = gold.cr();
    paint::glow(cr, 25, 24, 25, ink::white, 0.6);
    UiKit::starIcon(cr, 25, 24, 24, ink::gold);
    paint::sparkle(cr, 40, 10, 6);
    studio.sink.png("star_result_level.png", gold);
}

}  // namespace assetgen
