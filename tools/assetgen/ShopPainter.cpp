// Store and map-popup pictures. Positions quoted in comments are the game's (y up
// from the picture's bottom); cairo draws y down, so y_picture = height - y_game.
#include "tools/assetgen/ShopPainter.h"

#include <cairo.h>
#include <cmath>
#include <string>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Monster.h"
#include "tools/assetgen/PopupPainter.h"
#include "tools/assetgen/Studio.h"
#include "tools/assetgen/UiKit.h"

namespace assetgen {

namespace {
// Paints the store and map-popup pictures with cairo and hands each one to the studio's sink under
// a fixed path. paint() runs the steps one after another; each builds its own canvases, draws them
// back to front and stores them, so no step reads what another drew. What the steps share is the
// Studio, for its sink and lettering, and the small helpers here for the card, the icon well, the
// medal and the star. Pictures with a pressed or checked twin come from one loop over a bool,
// which keeps both on the same canvas size and layout.
constexpr double kPi = 3.14159265358979323846;
constexpr Rgb kRim = Rgb::hex(0x5b6ee8);
constexpr Rgb kCard = Rgb::hex(0xfff1c9);
constexpr Rgb kCardRim = Rgb::hex(0xe09a3c);

// A round well behind an icon, so icons of any shape sit on the same footing.
void iconWell(cairo_t* cr, double cx, double cy, double r) {
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    // The final true keeps the circle as the current path, so the stroke below rims the same shape
    // without a second arc.
    paint::vertical(cr, Rgb::hex(0xf3d99a), Rgb::hex(0xe7c274), cy - r, cy + r, 1.0, true);
    paint::stroke(cr, kCardRim.darker(0.25), 3);
}

// A wide card button: cream face, orange rim, lip below that the face sinks onto.
void card(cairo_t* cr, double x, double y, double w, double h, bool pressed) {
    // Pressing moves the face down and shortens the lip while the bottom edge stays at y + h. With
    // h = 140 the raised face runs from y to y + 131 over a 9 px lip; the pressed one from y + 5
    // to y + 137 over a 3 px lip.
    double sink = pressed ? 5 : 0, lip = pressed ? 3 : 9;
    paint::roundedRect(cr, x, y + sink, w, h - sink, 26);
    // Stroked before the fill on the same path: the fill then covers the inner half of the line,
    // so 4 of the 8 px show outside the card. A caller must leave that margin on its canvas.
    paint::stroke(cr, ink::outline, 8, 1.0, true);
    paint::color(cr, kCardRim.darker(0.35));
    cairo_fill(cr);
    double faceH = h - sink - lip;
    paint::roundedRect(cr, x, y + sink, w, faceH, 26);
    paint::cartoon(cr, pressed ? kCardRim.darker(0.12) : kCardRim, y + sink, y + sink + faceH, 0);
    // The cream face is inset by 10 px at the sides and 9 px above and below, which leaves the
    // orange showing as a rim. The gradient ends on the same inset edges.
    paint::roundedRect(cr, x + 10, y + sink + 9, w - 20, faceH - 18, 19);
    paint::vertical(cr, pressed ? kCard.darker(0.08) : kCard.lighter(0.3),
                    pressed ? kCard.darker(0.14) : kCard, y + sink + 9, y + sink + faceH - 9);
    paint::roundedRect(cr, x + 24, y + sink + 13, w - 48, faceH * 0.28, 12);
    paint::color(cr, ink::white, pressed ? 0.15 : 0.35);
    cairo_fill(cr);
}

void rankBadge(Studio& studio, int rank) {
    // Indexed by rank - 1 without a check, so rank must be 1, 2 or 3; levelPopup() loops over just
    // those.
    static const Rgb metals[] = {Rgb::hex(0xffc928), Rgb::hex(0xc9d3e0), Rgb::hex(0xe0965a)};
    Canvas c(64, 72);
    cairo_t* cr = c.cr();
    Rgb metal = metals[rank - 1];
    // Two ribbon tails under the medal.
    for (double side : {-1.0, 1.0}) {
        // side mirrors the tail about x = 32. For side = 1 the points are (36, 40), (52, 68), (43,
        // 63), (37, 70) and (26, 44), where (43, 63) is the notch in the ribbon's end.
        cairo_move_to(cr, 32 + side * 4, 40);
        cairo_line_to(cr, 32 + side * 20, 68);
        cairo_line_to(cr, 32 + side * 11, 63);
        cairo_line_to(cr, 32 + side * 5, 70);
        cairo_line_to(cr, 32 - side * 6, 44);
        cairo_close_path(cr);
        paint::cartoon(cr, side < 0 ? ink::blue : ink::red, 40, 70, 2.5);
    }
    // Drawn after the tails: the disc covers y 4 to 56 and so hides their upper ends, which start
    // at y = 40.
    cairo_arc(cr, 32, 30, 26, 0, 2 * kPi);
    paint::cartoon(cr, metal, 4, 56, 3);
    cairo_arc(cr, 32, 30, 19, 0, 2 * kPi);
    paint::stroke(cr, metal.darker(0.3), 2.5);
    paint::text(cr, studio.lettering(28, ink::white, ink::cream, 3), std::to_string(rank), 32, 31);
    paint::gloss(cr, 25, 15, 11, 5, 0.7);
    studio.sink.png("popup_game/" + std::to_string(rank) + ".png", c);
}

void bigStar(Studio& studio, const std::string& name, bool on) {
    Canvas c(124, 118);
    cairo_t* cr = c.cr();
    if (on) paint::glow(cr, 62, 60, 62, ink::gold, 0.55);
    // Both states use the same centre and size, so swapping one picture for the other does not
    // move the star.
    UiKit::starIcon(cr, 62, 60, 56, on ? ink::gold : Rgb::hex(0x9a93b4));
    if (on) {
        paint::sparkle(cr, 100, 20, 10);
        paint::sparkle(cr, 24, 92, 7);
    } else {
        paint::star(cr, 62, 63.4, 28, 14, 5, -90, 0.28);
        paint::color(cr, Rgb::hex(0x5d5578), 0.45);
        cairo_fill(cr);
    }
    studio.sink.png(name, c);
}
}  // namespace

void ShopPainter::paint(Studio& studio) const {
    panel(studio);
    productCards(studio);
    productIcons(studio);
    closeButton(studio);
    levelPopup(studio);
    livesPopup(studio);
    requestsPopup(studio);
    avatars(studio);
    spinner(studio);
}

void ShopPainter::panel(Studio& studio) const {
    Canvas c(600, 720);
    cairo_t* cr = c.cr();
    // Three monsters peek over the top edge; the close button (530, 680) takes the
    // top-right corner, so they stay left of it.
    const int kinds[] = {1, 3, 4};
    for (int i = 0; i < 3; ++i) {
        // Centres fall at 120, 238 and 356. The 84-wide close button centred on 530 begins at x =
        // 488, well to the right of the last monster.
        double x = 120 + i * 118;
        Monster::draw(cr, kinds[i], x, 62 - (i == 1 ? 4 : 0), 96, i == 1 ? Mood::Happy : Mood::Excited);
    }
    // The board starts at y = 80 and is drawn over the monsters, hiding their lower parts so that
    // they seem to look out from behind it.
    UiKit::board(cr, 0, 80, 600, 640, kRim, ink::cream, 46);
    // A soft band under the heading (at y = 511, picture y = 209) and faint pebbles below.
    paint::roundedRect(cr, 120, 184, 360, 50, 25);
    paint::color(cr, Rgb::hex(0xf2dcaa), 0.8);
    cairo_fill(cr);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Odd rows shift by half the 70 px pitch, which staggers the pebbles. The limit of 545
            // drops the eighth column in both kinds of row (552 and 587), so seven remain: 62 to
            // 482 in even rows, 97 to 517 in odd ones.
            double px = 62 + x * 70 + (y % 2) * 35, py = 270 + y * 56;
            if (px > 545) continue;
            paint::ellipse(cr, px, py, 10, 7);
            paint::color(cr, Rgb::hex(0xf0d9a8), 0.3);
            cairo_fill(cr);
        }
    }
    // Gold studs for three corners of the board; the top-right one stays bare, below the close
    // button.
    for (auto [x, y] : {std::pair{40.0, 120.0}, std::pair{40.0, 680.0}, std::pair{560.0, 680.0}}) {
        cairo_arc(cr, x, y, 9, 0, 2 * kPi);
        paint::cartoon(cr, ink::gold, y - 9, y + 9, 2.5);
    }
    studio.sink.png("shop/mons_shop.png", c);
}

void ShopPainter::productCards(Studio& studio) const {
    for (bool pressed : {false, true}) {
        Canvas c(600, 150);
        cairo_t* cr = c.cr();
        // The card spans y 6 to 146 and its outline adds 4 px, so it ends exactly at the canvas's
        // 150. A taller card needs a taller canvas.
        card(cr, 18, 6, 564, 140, pressed);
        double dy = pressed ? 4 : 0;
        // The game's icon point (71, 85) becomes y = 150 - 85 = 65 here. dy carries the well, the
        // band and the pill along with the pressed face.
        iconWell(cr, 71, 65 + dy, 48);
        // Name band (name at y = 109) and price pill (price at y = 39).
        paint::roundedRect(cr, 180, 18 + dy, 240, 44, 22);
        paint::color(cr, Rgb::hex(0x8a4f1c), 0.9);
        cairo_fill(cr);
        // Backing only, as no text is drawn on the card. The pill is centred on x = 297 and y =
        // 111, which is 150 - 39.
        paint::roundedRect(cr, 217, 88 + dy, 160, 46, 23);
        paint::stroke(cr, ink::outline, 6, 1.0, true);
        paint::cartoon(cr, ink::green, 88 + dy, 134 + dy, 0);
        studio.sink.png(pressed ? "shop/box_hver.png" : "shop/box.png", c);
    }
}

void ShopPainter::productIcons(Studio& studio) const {
    Canvas hammer(110, 110), clock(110, 110), heart(110, 110);
    UiKit::hammerIcon(hammer.cr(), 55, 55, 96);
    UiKit::clockIcon(clock.cr(), 55, 53, 100);
    // Drawn over the finished clock, in its lower right corner.
    paint::text(clock.cr(), studio.lettering(30, Rgb::hex(0xd6ff8a), ink::green, 3), "+5", 84, 90);
    UiKit::heartIcon(heart.cr(), 55, 57, 96);
    paint::sparkle(heart.cr(), 86, 22, 10);
    // The hammer is stored as hummer.png. These paths are plain strings, so a change here gives a
    // differently named picture and no error.
    studio.sink.png("shop/hummer.png", hammer);
    studio.sink.png("shop/clock.png", clock);
    studio.sink.png("shop/heart.png", heart);
}

void ShopPainter::closeButton(Studio& studio) const {
    for (bool pressed : {false, true}) {
        Canvas c(84, 84);
        // roundButton() returns the y at which the icon belongs in this state, so the cross
        // follows the face when it is pressed.
        double cy = UiKit::roundButton(c.cr(), 42, 42, 42, ink::red, pressed);
        UiKit::crossIcon(c.cr(), 42, cy, pressed ? 50 : 54, ink::white);
        studio.sink.png(pressed ? "shop/x_hv.png" : "shop/x.png", c);
    }
}

void ShopPainter::levelPopup(Studio& studio) const {
    bigStar(studio, "popup_game/star_large_on.png", true);
    bigStar(studio, "popup_game/star_large_off.png", false);

    // The player strip; also the background of a friend-request row (537 wide, so the
    // strip overhangs the cell a little on the right, as it did on the original layout).
    Canvas strip(591, 128);
    cairo_t* cr = strip.cr();
    paint::roundedRect(cr, 4, 6, 583, 116, 30);
    // One path serves the outline, the gradient and the thin rim. The last stroke omits the flag
    // and so ends the path; otherwise the highlight below would be added to it.
    paint::stroke(cr, ink::outline, 6, 1.0, true);
    paint::vertical(cr, Rgb::hex(0xfffaf0), Rgb::hex(0xf3e0b4), 6, 122, 1.0, true);
    paint::stroke(cr, Rgb::hex(0xe0b46a), 2.5);
    paint::roundedRect(cr, 24, 12, 543, 30, 15);
    paint::color(cr, ink::white, 0.55);
    cairo_fill(cr);
    studio.sink.png("popup_game/board_bg.png", strip);

    Canvas frame(91, 91);
    cr = frame.cr();
    paint::roundedRect(cr, 2, 2, 87, 87, 18);
    paint::roundedRect(cr, 11, 11, 69, 69, 10);
    // Two nested rectangles under the even-odd rule fill only the 9 px ring between them, and the
    // middle stays transparent for the picture behind. With the winding rule the hole would be
    // filled too.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    paint::cartoon(cr, ink::gold, 2, 89, 2);
    // The rule belongs to the context and lasts until changed, so it is put back before anything
    // else is filled.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    paint::roundedRect(cr, 10, 10, 71, 71, 10);
    paint::stroke(cr, ink::outline, 2);
    paint::gloss(cr, 30, 7, 18, 3, 0.8);
    studio.sink.png("popup_game/avatar_91x91.png", frame);

    PopupPainter::wordButtons(studio, "popup_game/play.png", "popup_game/play_hover.png", "Play",
                              170, 90, ink::green);
    for (int rank = 1; rank <= 3; ++rank) rankBadge(studio, rank);
}

void ShopPainter::livesPopup(Studio& studio) const {
    Canvas heart(170, 160);
    cairo_t* cr = heart.cr();
    paint::glow(cr, 85, 80, 85, Rgb::hex(0xff9ab0), 0.6);
    UiKit::heartIcon(cr, 85, 82, 140);
    paint::sparkle(cr, 140, 28, 14);
    paint::sparkle(cr, 30, 120, 9);
    studio.sink.png("heart.png", heart);

    // Wide buttons carrying an icon at (71, 68) and a word at (300, 68) that the game adds.
    for (bool pressed : {false, true}) {
        Canvas c(600, 136);
        cr = c.cr();
        UiKit::button(cr, 20, 4, 560, 128, Rgb::hex(0x4a6fe0), pressed);
        // The disc moves from y = 65 to y = 72 when pressed. These offsets are written by hand and
        // not taken from the value button() returns, so a change in how far buttons sink must be
        // repeated here.
        cairo_arc(cr, 71, 68 + (pressed ? 4 : -3), 44, 0, 2 * kPi);
        paint::color(cr, ink::white, 0.25);
        cairo_fill(cr);
        studio.sink.png(pressed ? "popup_game/btn_shopfbhver.png" : "popup_game/btn_shopfb.png", c);
    }
    Canvas shop(90, 90), friends(90, 90);
    UiKit::cartIcon(shop.cr(), 45, 45, 80);
    UiKit::friendsIcon(friends.cr(), 45, 46, 80);
    studio.sink.png("popup_game/shop.png", shop);
    studio.sink.png("popup_game/fbs.png", friends);
}

void ShopPainter::requestsPopup(Studio& studio) const {
    for (bool pressed : {false, true}) {
        Canvas c(220, 84);
        cairo_t* cr = c.cr();
        double cy = UiKit::button(cr, 0, 0, 220, 84, ink::green, pressed);
        UiKit::checkIcon(cr, 40, cy, 40, ink::white);
        // The word is fitted into 130 px around x = 130, about 65 to 195, which keeps it clear of
        // the tick around x = 40.
        paint::text(cr, paint::fit(cr, studio.lettering(36, ink::white, ink::cream, 3.5), "Accept", 130),
                    "Accept", 130, cy);
        studio.sink.png(pressed ? "popup_game/accept_hover.png" : "popup_game/accept.png", c);
    }
    for (bool checked : {false, true}) {
        Canvas c(52, 52);
        cairo_t* cr = c.cr();
        paint::roundedRect(cr, 4, 6, 42, 42, 10);
        paint::stroke(cr, ink::outline, 5, 1.0, true);
        paint::vertical(cr, ink::white, Rgb::hex(0xe6e2f0), 6, 48);
        // At 46 the tick is larger than the 42 px box, so it reaches over the frame.
        if (checked) UiKit::checkIcon(cr, 27, 24, 46, ink::green);
        studio.sink.png(checked ? "checkbox.png" : "checkbox_uncheck.png", c);
    }
}

void ShopPainter::avatars(Studio& studio) const {
    Canvas avatar(65, 65);
    cairo_t* cr = avatar.cr();
    cairo_rectangle(cr, 0, 0, 65, 65);
    paint::vertical(cr, Rgb::hex(0x9fd8ff), Rgb::hex(0x5aa8e8), 0, 65);
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, 65, 65);
    cairo_clip(cr);
    UiKit::personIcon(cr, 32.5, 30, 58, ink::green);
    cairo_restore(cr);
    studio.sink.png("game_ui/avatar.png", avatar);

    // The frame goes at (-7, -7) of the avatar, so it is 7 points wider on every side.
    Canvas frame(79, 79);
    cr = frame.cr();
    paint::roundedRect(cr, 1.5, 1.5, 76, 76, 14);
    // The hole matches the 65 x 65 avatar lying 7 px in, and its rounded corners cover the square
    // corners of the picture. It is cut with the same even-odd fill as the 91-point frame.
    paint::roundedRect(cr, 7, 7, 65, 65, 6);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    paint::cartoon(cr, ink::white, 1.5, 77.5, 1.5);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    paint::roundedRect(cr, 6.5, 6.5, 66, 66, 6);
    paint::stroke(cr, ink::outline, 1.5);
    // A little marker pin so the player's own face stands out on the map.
    paint::star(cr, 68, 11, 11, 5.5, 5, -90, 0.3);
    // Radius 11 around (68, 11) spans x 57 to 79 and y 0 to 22, right up to the canvas edge, so a
    // larger star would be cut off.
    paint::cartoon(cr, ink::gold, 0, 22, 1.5);
    studio.sink.png("game_ui/avatar_fb.png", frame);
}

void ShopPainter::spinner(Studio& studio) const {
    // Six dots of rising strength: turned by 60 degrees per step it reads as spinning.
    Canvas c(100, 100);
    cairo_t* cr = c.cr();
    for (int i = 0; i < 6; ++i) {
        // Starts at the top and runs clockwise, as cairo's y points down: dot 0 sits at (50, 16),
        // dot 3 at (50, 84).
        double a = -kPi / 2 + i * kPi / 3;
        double x = 50 + 34 * std::cos(a), y = 50 + 34 * std::sin(a);
        // Radii grow from 7 to 14. The largest dot reaches 34 + 14 + 2 for half its outline = 50
        // from the centre, which just fits the canvas at any turn.
        double r = 7 + i * 1.4;
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        paint::stroke(cr, ink::outline, 4, 0.3 + i * 0.14, true);
        // Dividing by 5.0 and not 5 matters: whole-number division would leave the first five dots
        // plain white. Opacity climbs from 0.35 to 1.0 at i = 5.
        paint::color(cr, ink::white.mix(ink::blue, i / 5.0), 0.35 + i * 0.13);
        cairo_fill(cr);
    }
    studio.sink.png("game_ui/loading.png", c);
}

}  // namespace assetgen
