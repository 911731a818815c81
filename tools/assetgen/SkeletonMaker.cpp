// Skeleton writing and the three skeletons. Parts are packed into the page picture
// in shelves; every animation that loops ends on its first key so the loop is seamless.
#include "tools/assetgen/SkeletonMaker.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cairo.h>
#include <cmath>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Monster.h"
#include "tools/assetgen/Studio.h"
#include "tools/assetgen/UiKit.h"

namespace assetgen {

namespace {
// Describes three skeletons as plain data (parts with a draw function, bones, slots, animations)
// and turns each into a page picture, an atlas and a JSON file. paint() hands every skeleton to
// write(), which packs the parts, draws each into its place and adds the text from json();
// iceLand() adds one loose picture. drawIceBoss() uses the boss's data directly to draw its rest
// pose on another canvas. Skeleton coordinates have y up, while a draw function works with y down
// inside its own w x h box. The lists refer to each other by name, and a misspelt name raises no
// error here.
constexpr double kPi = 3.14159265358979323846;
// The page width is fixed and the height follows from the packing. A part may be at most 508 wide:
// 512 less the padding on either side.
constexpr int kPageW = 512;
// The gap around each part, so that smooth sampling at a part's edge does not pick up its
// neighbour.
constexpr int kPad = 2;

using S = SkeletonMaker;

// Top-left corner of a part on the page, in pixels with y down. Entry i belongs to parts[i].
struct Placed {
    int x, y;
};

// Shelf packing in the given order; returns the page height.
int pack(const std::vector<S::Part>& parts, std::vector<Placed>& at) {
    int x = kPad, y = kPad, shelf = 0;
    for (const auto& p : parts) {
        // A part that would cross the right padding opens a new shelf below the tallest part so
        // far. For the ice boss, mark4 would need 476 + 50 + 2 = 528, so it goes to x = 2, y = 2 +
        // 112 + 2 = 116, and the page ends up 116 + 50 + 2 = 168 high.
        if (x + p.w + kPad > kPageW) {
            x = kPad;
            y += shelf + kPad;
            shelf = 0;
        }
        // Appended in the order of the parts and never sorted, since write() pairs the two lists
        // by index; the caller must pass an empty list.
        at.push_back({x, y});
        x += p.w + kPad;
        shelf = std::max(shelf, p.h);
    }
    return y + shelf + kPad;
}

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void keys(Writer& w, const char* name, const std::vector<S::Key>& ks, bool pair) {
    // An empty timeline leaves its name out of the JSON altogether. Otherwise each key becomes a
    // short array: k(0.5, 0, 40) turns into [0.5, 0.0, 40.0] as a translate key, while rotate keys
    // stop after the first value.
    if (ks.empty()) return;
    w.Key(name);
    w.StartArray();
    for (const auto& k : ks) {
        w.StartArray();
        w.Double(k.t);
        w.Double(k.a);
        if (pair) w.Double(k.b);
        w.EndArray();
    }
    w.EndArray();
}

void textKeys(Writer& w, const char* name, const std::vector<S::TextKey>& ks, bool nullable) {
    if (ks.empty()) return;
    w.Key(name);
    w.StartArray();
    for (const auto& k : ks) {
        w.StartArray();
        w.Double(k.t);
        // An empty attachment name is written as null, which stands for showing nothing from that
        // time on. Colours are passed with nullable false and so stay strings.
        if (nullable && k.value.empty()) {
            w.Null();
        } else {
            w.String(k.value.c_str());
        }
        w.EndArray();
    }
    w.EndArray();
}

// --- drawing of the parts -------------------------------------------------------

void shadowPart(cairo_t* cr, double w, double h) { paint::shadow(cr, w / 2, h / 2, w / 2, h / 2, 0.4); }

void limb(cairo_t* cr, double w, double h, Rgb c) {
    // The corner radius is half the inner width, which gives a pill shape; this needs h to be at
    // least w. The 4 px inset leaves room for the outline inside the part's box.
    paint::roundedRect(cr, 4, 4, w - 8, h - 8, (w - 8) / 2);
    paint::cartoon(cr, c, 4, h - 4, 3);
    paint::gloss(cr, w * 0.4, h * 0.28, w * 0.16, h * 0.14, 0.5);
}

void cuteStar(cairo_t* cr, double w, double h) {
    double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 4;
    // A star standing on two points reaches r upwards but only about 0.81 r downwards, so its
    // centre is lowered by 0.06 r to sit better in the box.
    paint::star(cr, cx, cy + r * 0.06, r, r * 0.52, 5, -90, 0.3);
    paint::cartoon(cr, ink::gold, cy - r, cy + r, 4);
    paint::gloss(cr, cx - r * 0.15, cy - r * 0.3, r * 0.3, r * 0.15, 0.7);
    for (double dx : {-0.2, 0.2}) {
        paint::ellipse(cr, cx + dx * r, cy, r * 0.07, r * 0.11);
        paint::color(cr, ink::outline);
        cairo_fill(cr);
        paint::ellipse(cr, cx + dx * r + r * 0.02, cy - r * 0.04, r * 0.025, r * 0.035);
        paint::color(cr, ink::white);
        cairo_fill(cr);
    }
    // With y down, the arc from 27 to 153 degrees passes through the lowest point of the circle,
    // which makes it a smile.
    cairo_arc(cr, cx, cy + r * 0.14, r * 0.14, 0.15 * kPi, 0.85 * kPi);
    paint::stroke(cr, ink::outline, 3);
    for (double dx : {-0.36, 0.36}) {
        paint::ellipse(cr, cx + dx * r, cy + r * 0.16, r * 0.09, r * 0.05);
        paint::color(cr, Rgb::hex(0xff7a7a), 0.6);
        cairo_fill(cr);
    }
}

void glowPart(cairo_t* cr, double w, double h) {
    // The radius is half the part's width, so the glow ends at the box and the clip in write()
    // leaves no hard edge at the sides.
    paint::glow(cr, w / 2, h / 2, w / 2, Rgb::hex(0xfff3a0), 0.85);
}

void sparklePart(cairo_t* cr, double w, double h) { paint::sparkle(cr, w / 2, h / 2, w / 2 - 1); }

constexpr Rgb kIce = Rgb::hex(0xeef7ff);
constexpr Rgb kIceDeep = Rgb::hex(0xbfe6ff);

// The fur edge: a circle with a ring of small bumps.
void furPath(cairo_t* cr, double cx, double cy, double rx, double ry, int bumps) {
    cairo_new_sub_path(cr);
    // Four points per bump: a * bumps moves a quarter turn each step, so the radius factor runs
    // 1.05, 1, 0.95, 1 and repeats. With 14 bumps that is 57 points, the last falling on the
    // first.
    for (int i = 0; i <= bumps * 4; ++i) {
        double a = i * 2 * kPi / (bumps * 4);
        double bump = 1 + 0.05 * std::cos(a * bumps);
        double x = cx + rx * bump * std::cos(a), y = cy + ry * bump * std::sin(a);
        if (i == 0) {
            cairo_move_to(cr, x, y);
        } else {
            cairo_line_to(cr, x, y);
        }
    }
    cairo_close_path(cr);
}

void bossBody(cairo_t* cr, double w, double h) {
    double cx = w / 2, cy = h / 2 + 2;
    // The inset leaves room for the bumps and the outline. At w = 124 the radius is 57 and a bump
    // reaches 59.85 of the 62 px available.
    furPath(cr, cx, cy, w / 2 - 5, h / 2 - 7, 14);
    paint::cartoon(cr, kIce, 5, h - 5, 3);
    // The belly patch, where a board monster wears the mark of the jewel that kills it.
    paint::ellipse(cr, cx, cy + h * 0.25, w * 0.27, h * 0.19);
    paint::color(cr, ink::white, 0.9);
    cairo_fill(cr);
    // Angry brows over big eyes, a wide mouth with two fangs, all above the belly.
    for (double side : {-1.0, 1.0}) {
        double ex = cx + side * w * 0.17, ey = cy - h * 0.2;
        paint::ellipse(cr, ex, ey, w * 0.1, h * 0.11);
        paint::cartoon(cr, ink::white, ey - h * 0.11, ey + h * 0.11, 2);
        // The iris, and the pupil after it, are moved towards the nose by 0.02 w, so both eyes
        // look inwards.
        cairo_arc(cr, ex - side * w * 0.02, ey + h * 0.02, w * 0.05, 0, 2 * kPi);
        paint::color(cr, Rgb::hex(0x2a5fa0));
        cairo_fill(cr);
        cairo_arc(cr, ex - side * w * 0.02, ey + h * 0.02, w * 0.025, 0, 2 * kPi);
        paint::color(cr, ink::outline);
        cairo_fill(cr);
        // Inner ends low: a frown, not a worried look.
        cairo_move_to(cr, ex - side * w * 0.11, ey - h * 0.1);
        cairo_line_to(cr, ex + side * w * 0.1, ey - h * 0.19);
        paint::stroke(cr, ink::outline, 4.5);
    }
    double my = cy - h * 0.02;
    cairo_move_to(cr, cx - w * 0.17, my);
    // Both control points lie 0.12 h down, and such a curve reaches three quarters of that, 0.09
    // h, at its deepest. The fangs, 0.065 h long, therefore stay inside the mouth.
    cairo_curve_to(cr, cx - w * 0.08, my + h * 0.12, cx + w * 0.08, my + h * 0.12, cx + w * 0.17, my);
    cairo_close_path(cr);
    paint::cartoon(cr, Rgb::hex(0x7a2a4a), my, my + h * 0.1, 2);
    for (double side : {-1.0, 1.0}) {
        double fx = cx + side * w * 0.08;
        cairo_move_to(cr, fx - w * 0.03, my + 1);
        cairo_line_to(cr, fx, my + h * 0.065);
        cairo_line_to(cr, fx + w * 0.03, my + 1);
        cairo_close_path(cr);
        paint::cartoon(cr, ink::white, my, my + h * 0.065, 1.2);
    }
}

// The mark of jewel kind `kind`: that jewel's silhouette, pale on a dark disc. The tint
// of a board monster colours the silhouette and leaves the disc dark, so the shape
// reads in any colour and to players who cannot tell the colours apart.
void bossMark(cairo_t* cr, double w, double h, int kind) {
    double r = std::min(w, h) / 2 - 1.5;
    cairo_arc(cr, w / 2, h / 2, r, 0, 2 * kPi);
    paint::color(cr, ink::outline);
    // Keeps the circle so the pale ring can be stroked around the same disc.
    cairo_fill_preserve(cr);
    paint::stroke(cr, ink::white, 1.5, 0.9);
    double y = h / 2 - r * 0.04, size = r * 1.5;
    paint::color(cr, ink::white);
    Monster::silhouette(cr, kind, w / 2, y, size);
    // Lays only the path of the eyes; filled in the dark colour of the disc, they read as holes in
    // the pale silhouette.
    Monster::eyePath(cr, kind, w / 2, y, size);
    paint::color(cr, ink::outline);
    cairo_fill(cr);
}

void bossCrown(cairo_t* cr, double w, double h) {
    // Each row holds the spike's centre, the height of its tip (0 is the top) and half its width,
    // as fractions of the part. In the 78 x 40 crown the middle spike has its tip at y = 4 and the
    // outer ones at 4 + 0.55 * 32 = 21.6. Later rows overlap earlier ones.
    const double spikes[][3] = {{0.2, 0.55, 0.13}, {0.8, 0.55, 0.13}, {0.5, 0.0, 0.18},
                                {0.34, 0.3, 0.12}, {0.66, 0.3, 0.12}};
    for (const auto& s : spikes) {
        double x = s[0] * w, top = 4 + s[1] * (h - 8), half = s[2] * w;
        cairo_move_to(cr, x - half, h - 6);
        cairo_line_to(cr, x, top);
        cairo_line_to(cr, x + half, h - 6);
        cairo_close_path(cr);
        paint::cartoon(cr, kIceDeep, top, h, 3);
        cairo_move_to(cr, x - half * 0.2, h - 10);
        cairo_line_to(cr, x, top + 8);
        paint::stroke(cr, ink::white, 3, 0.8);
    }
}

void bossArm(cairo_t* cr, double w, double h) {
    // The centre h / 2 - 4 plus the radius h / 2 - 10 puts the lower edge of the fur near h - 14,
    // which is where the claws begin.
    furPath(cr, w / 2, h / 2 - 4, w / 2 - 5, h / 2 - 10, 6);
    paint::cartoon(cr, kIce, 4, h - 8, 3);
    for (int i = 0; i < 3; ++i) {
        double x = w * (0.3 + i * 0.2);
        cairo_move_to(cr, x - 4, h - 14);
        cairo_line_to(cr, x, h - 3);
        cairo_line_to(cr, x + 4, h - 14);
        cairo_close_path(cr);
        paint::cartoon(cr, kIceDeep, h - 14, h - 3, 1.5);
    }
}

void bossFoot(cairo_t* cr, double w, double h) {
    paint::ellipse(cr, w / 2, h / 2, w / 2 - 4, h / 2 - 4);
    paint::cartoon(cr, kIce, 4, h - 4, 3);
}

void iceBall(cairo_t* cr, double w, double h) {
    double r = std::min(w, h) / 2 - 3;
    paint::glow(cr, w / 2, h / 2, r + 2, kIceDeep, 0.6);
    paint::star(cr, w / 2, h / 2, r, r * 0.7, 8, -90, 0.5);
    paint::cartoon(cr, kIceDeep, h / 2 - r, h / 2 + r, 2.5);
    paint::gloss(cr, w * 0.42, h * 0.36, r * 0.4, r * 0.22, 0.8);
}

void iceLand(Studio& studio) {
    // The frozen ground under the boss, which stands on the corner of four cells.
    Canvas c(170, 170);
    cairo_t* cr = c.cr();
    paint::shadow(cr, 85, 96, 80, 60, 0.3);
    paint::roundedRect(cr, 10, 14, 150, 146, 40);
    paint::stroke(cr, Rgb::hex(0x2f7fb8), 6, 1.0, true);
    paint::vertical(cr, Rgb::hex(0xe6f7ff), Rgb::hex(0x9fd8f5), 14, 160, 0.92);
    const double cracks[][4] = {{40, 40, 70, 80}, {70, 80, 60, 120}, {70, 80, 110, 92},
                                {120, 40, 110, 92}, {110, 92, 130, 130}};
    // All cracks go into one path and are stroked once. Stroked one by one, the translucent lines
    // would show darker where they meet, at (70, 80) and (110, 92).
    for (const auto& k : cracks) {
        cairo_move_to(cr, k[0], k[1]);
        cairo_line_to(cr, k[2], k[3]);
    }
    paint::stroke(cr, Rgb::hex(0x6fb8e0), 2.5, 0.8);
    paint::gloss(cr, 60, 36, 36, 10, 0.7);
    paint::sparkle(cr, 132, 40, 9);
    paint::sparkle(cr, 34, 128, 6);
    studio.sink.png("boss/ice/ice_land_boss.png", c);
}

// Short form for a key: time, then an angle for rotate, or x and y for translate and scale. Scale
// keys must give both values, because b defaults to 0 and would flatten the bone.
S::Key k(double t, double a, double b = 0) { return {t, a, b}; }
}  // namespace

// --- the skeletons -----------------------------------------------------------------

SkeletonMaker::Skeleton SkeletonMaker::homeMonster() {
    Skeleton s;
    s.width = 200;
    s.height = 200;
    // The arms take the colour of monster 4, the same kind the body part draws; change both
    // together.
    Rgb c = Monster::colour(4);
    // The second pair of numbers moves a part's centre away from its bone. The arm is 60 high and
    // sits 22 lower, so its top is 8 above the bone and it swings from the shoulder.
    s.parts = {
        {"shadow", 130, 30, 0, 0, shadowPart},
        {"arm", 36, 60, 0, -22, [c](cairo_t* cr, double w, double h) { limb(cr, w, h, c); }},
        {"body", 176, 176, 0, 0,
         [](cairo_t* cr, double w, double h) { Monster::draw(cr, 4, w / 2, h / 2, w - 6, Mood::Happy); }},
    };
    // The body's centre is 86 above the root and its part is 176 high, so the creature's underside
    // rests about on the root, at ground level.
    s.bones = {{"root", "", 0, 0, 0},
               {"hip", "root", 0, 0, 0},
               {"body", "hip", 0, 86, 0},
               {"arm_l", "body", -70, -8, 0},
               {"arm_r", "body", 70, -8, 0}};
    // Slots are drawn in list order: the body comes last and covers the tops of the arms. The
    // shadow hangs on the root and not on the hip, so it stays on the ground during the hop.
    s.slots = {{"shadow", "root", "shadow"},
               {"arm_l", "arm_l", "arm"},
               {"arm_r", "arm_r", "arm"},
               {"body", "body", "body"}};
    Animation hop{"animation", 1.0, {}, {}, {}};
    // The hip rises 34 units in 0.3 s but only 6 more in the next 0.2 s, and falls the same way,
    // so the hop slows towards its top.
    hop.bones.push_back({"hip", {}, {k(0, 0, 0), k(0.3, 0, 34), k(0.5, 0, 40), k(0.7, 0, 34), k(1.0, 0, 0)}, {}});
    // Wide and flat on the ground, tall and narrow while rising, plain at the top. The keys at 0
    // and 1.0 are equal so the squash carries across the loop.
    hop.bones.push_back({"body", {k(0, 0), k(0.25, -5), k(0.75, 5), k(1.0, 0)}, {},
                         {k(0, 1.12, 0.88), k(0.2, 0.94, 1.08), k(0.5, 1, 1), k(0.85, 0.98, 1.03),
                          k(1.0, 1.12, 0.88)}});
    hop.bones.push_back({"arm_l", {k(0, -20), k(0.5, -120), k(1.0, -20)}, {}, {}});
    hop.bones.push_back({"arm_r", {k(0, 20), k(0.5, 120), k(1.0, 20)}, {}, {}});
    // The last two hex digits are the opacity: the shadow is at half strength at 0.5 s, when the
    // hip is highest.
    hop.slots.push_back({"shadow", {{0, "ffffffff"}, {0.5, "ffffff80"}, {1.0, "ffffffff"}}, {}});
    s.animations = {hop};
    return s;
}

SkeletonMaker::Skeleton SkeletonMaker::homeStar() {
    Skeleton s;
    s.width = 260;
    s.height = 260;
    s.parts = {
        {"glow", 250, 250, 0, 0, glowPart},
        {"star", 170, 170, 0, 0, cuteStar},
        {"sparkle", 40, 40, 0, 0, sparklePart},
    };
    s.bones = {{"root", "", 0, 0, 0}, {"glow", "root", 0, 0, 0}, {"star", "root", 0, 0, 0},
               {"orbit", "root", 0, 0, 0}};
    // The glow's starting colour equals the first key of its colour timeline below, so nothing
    // jumps when the animation starts.
    s.slots = {{"glow", "glow", "glow", "ffffffc0"}, {"star", "star", "star"}};
    for (int i = 0; i < 3; ++i) {
        // Places the three sparkles 120 degrees apart, beginning at the top: (0, 112), (-97, -56)
        // and (97, -56). They share one picture but have a bone and a slot each.
        double a = i * 2 * kPi / 3 + kPi / 2;
        std::string n = "sparkle" + std::to_string(i + 1);
        s.bones.push_back({n, "orbit", 112 * std::cos(a), 112 * std::sin(a), 0});
        s.slots.push_back({n, n, "sparkle"});
    }
    Animation normal{"normal", 2.0, {}, {}, {}};
    normal.bones.push_back({"star", {k(0, 0), k(0.5, 8), k(1.0, 0), k(1.5, -8), k(2.0, 0)}, {},
                            {k(0, 1, 1), k(0.5, 1.08, 1.08), k(1.0, 1, 1), k(1.5, 1.08, 1.08), k(2.0, 1, 1)}});
    // The turn ends at 90 and not at 0, which is invisible at the loop only because the glow is
    // round. Its scale does return to the first value.
    normal.bones.push_back({"glow", {k(0, 0), k(2.0, 90)}, {}, {k(0, 0.9, 0.9), k(1.0, 1.1, 1.1), k(2.0, 0.9, 0.9)}});
    // A full turn ends where it began. The sparkle bones are children of the orbit, so this one
    // timeline carries all three around.
    normal.bones.push_back({"orbit", {k(0, 0), k(0.5, -90), k(1.0, -180), k(1.5, -270), k(2.0, -360)}, {}, {}});
    for (int i = 0; i < 3; ++i) {
        std::string n = "sparkle" + std::to_string(i + 1);
        // Shifts the twinkle of each sparkle by a third of a second. The latest shifted key is at
        // 0.8 + 0.66 = 1.46, still before the closing key at 2.0; a larger step must keep the
        // times rising.
        double p = i * 0.33;
        normal.bones.push_back({n, {k(0, 0), k(2.0, 180)}, {},
                                {k(0, 1, 1), k(0.4 + p, 0.4, 0.4), k(0.8 + p, 1.2, 1.2), k(2.0, 1, 1)}});
    }
    normal.slots.push_back({"glow", {{0, "ffffffc0"}, {1.0, "ffffff60"}, {2.0, "ffffffc0"}}, {}});
    s.animations = {normal};
    return s;
}

SkeletonMaker::Skeleton SkeletonMaker::iceBoss() {
    Skeleton s;
    s.width = 146;
    s.height = 146;
    // The origin is the centre of the creature. The boss stands on the corner of four
    // cells and the board monsters (the same skeleton at half size) in one cell: standing
    // it stays inside 146 x 146, so neither ever covers a neighbouring piece.
    s.parts = {
        {"foot", 38, 22, 0, 0, bossFoot},
        {"arm", 36, 58, 0, -20, bossArm},
        {"body", 124, 112, 0, 0, bossBody},
        {"crown", 78, 40, 0, 12, bossCrown},
        {"ball", 32, 32, 0, 0, iceBall},
    };
    // The five marks differ only in what they draw. The offset of -27 sets them near the belly
    // patch, whose centre bossBody() puts 2 + 0.25 * 112 = 30 below the middle of the body.
    for (int kind = 1; kind <= 5; ++kind)
        s.parts.push_back({"mark" + std::to_string(kind), 50, 50, 0, -27,
                           [kind](cairo_t* cr, double w, double h) { bossMark(cr, w, h, kind); }});
    // The feet hang on the root, so they stay planted while the body moves and takes the crown and
    // arms along. The ball's bone is 48 below the right shoulder, at the claws: the arm part ends
    // at -20 - 29 = -49.
    s.bones = {{"root", "", 0, 0, 0},           {"foot_l", "root", -26, -58, 0},
               {"foot_r", "root", 26, -58, 0},  {"hips", "root", 0, -48, 0},
               {"body", "hips", 0, 48, 0},      {"crown", "body", 0, 42, 0},
               {"arm_l", "body", -48, 2, 0},    {"arm_r", "body", 48, 2, 0},
               {"ball", "arm_r", 0, -48, 0}};
    // Drawn in this order: the body hides the foot of the crown and the left shoulder, the mark
    // lies on the body, and the right arm and ball come in front. The mark and the ball start with
    // no attachment and stay hidden until an animation sets one.
    s.slots = {{"foot_l", "foot_l", "foot"}, {"foot_r", "foot_r", "foot"}, {"arm_l", "arm_l", "arm"},
               {"crown", "crown", "crown"},  {"body", "body", "body"},     {"mark", "body", ""},
               {"arm_r", "arm_r", "arm"},    {"ball", "ball", ""}};
    // The slots that damage and death tint. The mark and the ball are not among them, so those
    // colour keys leave them alone.
    const std::vector<std::string> all = {"foot_l", "foot_r", "arm_l", "crown", "body", "arm_r"};

    Animation stand{"stand", 1.6, {}, {}, {}};
    // Breathing: the body sinks by 4 while it gets wider and lower, and is back at its first pose
    // at 1.6.
    stand.bones.push_back({"body", {}, {k(0, 0, 0), k(0.8, 0, -4), k(1.6, 0, 0)},
                           {k(0, 1, 1), k(0.8, 1.05, 0.96), k(1.6, 1, 1)}});
    stand.bones.push_back({"arm_l", {k(0, 0), k(0.8, -6), k(1.6, 0)}, {}, {}});
    stand.bones.push_back({"arm_r", {k(0, 0), k(0.8, 6), k(1.6, 0)}, {}, {}});
    stand.bones.push_back({"crown", {k(0, 0), k(0.4, 3), k(1.2, -3), k(1.6, 0)}, {}, {}});

    Animation fire{"fire", 0.9, {}, {}, {}};
    fire.bones.push_back({"arm_r", {k(0, 0), k(0.3, 150), k(0.45, 40), k(0.6, -15), k(0.9, 0)}, {}, {}});
    fire.bones.push_back({"arm_l", {k(0, 0), k(0.3, -40), k(0.6, -10), k(0.9, 0)}, {}, {}});
    fire.bones.push_back({"body", {k(0, 0), k(0.3, 8), k(0.5, -10), k(0.9, 0)}, {},
                          {k(0, 1, 1), k(0.3, 0.95, 1.06), k(0.5, 1.08, 0.94), k(0.9, 1, 1)}});
    // The ball grows in the hand until 0.3, then moves 42 along the arm and shrinks until 0.45.
    fire.bones.push_back({"ball", {k(0, 0), k(0.45, 240)}, {k(0, 0, 0), k(0.3, 0, 0), k(0.45, 0, -42)},
                          {k(0, 0.4, 0.4), k(0.3, 1.2, 1.2), k(0.45, 0.6, 0.6)}});
    // The ball shows from 0.1 to 0.45. It vanishes at the time of the "shoot" event and of its own
    // last movement key, so these three times must be changed together.
    fire.slots.push_back({"ball", {}, {{0.1, "ball"}, {0.45, ""}}});
    fire.events = {{0.2, "charge", 0, 0, "ice"}, {0.45, "shoot", 3, 0.45f, "ice"}};

    Animation damage{"damage", 0.6, {}, {}, {}};
    // The sideways shake dies away: -10, 8, -5, 2, 0. All the timelines return to the rest pose by
    // 0.6, the end of the animation.
    damage.bones.push_back({"body", {k(0, 0), k(0.1, -8), k(0.2, 6), k(0.3, -4), k(0.6, 0)},
                            {k(0, 0, 0), k(0.1, -10, 0), k(0.2, 8, 0), k(0.3, -5, 0), k(0.45, 2, 0), k(0.6, 0, 0)},
                            {k(0, 1, 1), k(0.1, 1.1, 0.88), k(0.3, 0.96, 1.04), k(0.6, 1, 1)}});
    damage.bones.push_back({"arm_l", {k(0, 0), k(0.1, -60), k(0.6, 0)}, {}, {}});
    damage.bones.push_back({"arm_r", {k(0, 0), k(0.1, 60), k(0.6, 0)}, {}, {}});
    // Every listed slot flashes red at 0.08 and fades back to plain white, which removes the tint
    // again.
    for (const auto& slot : all)
        damage.slots.push_back({slot, {{0, "ffffffff"}, {0.08, "ff6060ff"}, {0.3, "ffa0a0ff"}, {0.6, "ffffffff"}}, {}});

    Animation death{"death", 1.2, {}, {}, {}};
    // Death does not return to its first pose: the body ends tipped over, lowered and at 0.4 of
    // its size. The crown's own path below comes on top of this, since it is a child of the body.
    death.bones.push_back({"body", {k(0, 0), k(0.2, 12), k(1.2, -80)}, {k(0, 0, 0), k(0.2, 0, 10), k(1.2, 30, -50)},
                           {k(0, 1, 1), k(0.2, 1.1, 1.1), k(1.2, 0.4, 0.4)}});
    death.bones.push_back({"crown", {k(0, 0), k(0.6, 40), k(1.2, 120)}, {k(0, 0, 0), k(0.6, 20, 40), k(1.2, 40, 10)}, {}});
    death.bones.push_back({"arm_l", {k(0, 0), k(0.3, -150), k(1.2, -170)}, {}, {}});
    death.bones.push_back({"arm_r", {k(0, 0), k(0.3, 150), k(1.2, 170)}, {}, {}});
    // The final colour has opacity 00, so these slots are fully gone at 1.2, just as the animation
    // ends.
    for (const auto& slot : all)
        death.slots.push_back({slot, {{0, "ffffffff"}, {0.3, "c0e0ffff"}, {1.2, "80c0ff00"}}, {}});
    death.events = {{0.3, "fall", 0, 0, ""}};

    s.animations = {stand, fire, damage, death};
    // "colour1" to "colour5", played looping on a track of their own, show the mark of
    // that jewel kind on the belly whatever the creature does on track 0.
    for (int kind = 1; kind <= 5; ++kind) {
        // One key at time 0 and no length. It touches only the mark slot, which none of the other
        // four animations sets, so it can run beside them without a clash.
        Animation mark{"colour" + std::to_string(kind), 0, {}, {}, {}};
        mark.slots.push_back({"mark", {}, {{0, "mark" + std::to_string(kind)}}});
        s.animations.push_back(mark);
    }
    return s;
}

// Draws the boss in its rest pose, without any animation, so that its longer side measures size.
// When belly is given it is called in place of a mark; otherwise the belly stays bare.
void SkeletonMaker::drawIceBoss(cairo_t* cr, double cx, double cy, double size,
                                const std::function<void(cairo_t*, double w, double h)>& belly) {
    Skeleton sk = iceBoss();
    auto boneAt = [&sk](const std::string& name) {
        double x = 0, y = 0;
        // Adds up the offsets from the bone to the root. For the ball that is (0, -48) + (48, 2) +
        // (0, 48) + (0, -48) = (48, -46). Rotation is not considered, which is right only while
        // the boss's bones all rest at 0, and the chain of parents must end.
        for (std::string n = name; !n.empty();) {
            auto b = std::find_if(sk.bones.begin(), sk.bones.end(), [&n](const Bone& bone) { return bone.name == n; });
            if (b == sk.bones.end()) break;
            x += b->x;
            y += b->y;
            n = b->parent;
        }
        return std::pair{x, y};
    };
    double s = size / std::max(sk.width, sk.height);
    auto place = [&](const Part& p, double bx, double by, const std::function<void(cairo_t*, double, double)>& draw) {
        cairo_save(cr);
        // Turns y-up skeleton units into the top-left corner of the part's box. The left foot, 38
        // x 22 at (-26, -58), begins at x = cx - 45 s and y = cy + 47 s.
        cairo_translate(cr, cx + (bx + p.x - p.w / 2.0) * s, cy - (by + p.y + p.h / 2.0) * s);
        cairo_scale(cr, s, s);
        draw(cr, p.w, p.h);
        cairo_restore(cr);
    };
    for (const Slot& slot : sk.slots) {
        std::string attachment = slot.attachment;
        // mark1 only lends its box and offset, which all five marks have in common; its own
        // drawing is replaced by belly below.
        if (slot.name == "mark" && belly) attachment = "mark1";
        auto part = std::find_if(sk.parts.begin(), sk.parts.end(),
                                 [&attachment](const Part& p) { return p.name == attachment; });
        // Skips slots that start empty, such as the ball and a mark without a belly. An empty
        // belly function is therefore never called, and part is not read unless it was found.
        if (attachment.empty() || part == sk.parts.end()) continue;
        auto [bx, by] = boneAt(slot.bone);
        place(*part, bx, by, slot.name == "mark" ? belly : part->draw);
    }
}

// --- output ----------------------------------------------------------------------

std::string SkeletonMaker::json(const Skeleton& s) {
    rapidjson::StringBuffer buf;
    Writer w(buf);
    // Limits numbers to three decimals, which keeps rounding noise out of the file: the first
    // sparkle's x, 112 * cos(90 degrees), comes out as 0.0 and not as a tiny fraction.
    w.SetMaxDecimalPlaces(3);
    w.StartObject();
    w.Key("width");
    w.Double(s.width);
    w.Key("height");
    w.Double(s.height);
    w.Key("bones");
    w.StartArray();
    // Written in list order. The three skeletons name a parent before its children, so a reader
    // can resolve parents in one pass; keep that order when adding bones.
    for (const auto& b : s.bones) {
        w.StartObject();
        w.Key("name");
        w.String(b.name.c_str());
        // The root has an empty parent and gets no parent entry. A rotation of 0 is left out below
        // in the same way.
        if (!b.parent.empty()) {
            w.Key("parent");
            w.String(b.parent.c_str());
        }
        w.Key("x");
        w.Double(b.x);
        w.Key("y");
        w.Double(b.y);
        if (b.rotation != 0) {
            w.Key("rotation");
            w.Double(b.rotation);
        }
        w.EndObject();
    }
    w.EndArray();
    w.Key("slots");
    w.StartArray();
    for (const auto& sl : s.slots) {
        w.StartObject();
        w.Key("name");
        w.String(sl.name.c_str());
        w.Key("bone");
        w.String(sl.bone.c_str());
        // A slot that starts empty has no attachment entry at all, unlike a timeline key, where
        // the same state is written as null.
        if (!sl.attachment.empty()) {
            w.Key("attachment");
            w.String(sl.attachment.c_str());
        }
        w.Key("color");
        w.String(sl.color.c_str());
        w.EndObject();
    }
    w.EndArray();
    w.Key("attachments");
    w.StartObject();
    for (const auto& p : s.parts) {
        w.Key(p.name.c_str());
        w.StartObject();
        // The region has the part's own name, which is also the name write() puts into the atlas.
        // Slots and attachment keys refer to that same name.
        w.Key("region");
        w.String(p.name.c_str());
        w.Key("x");
        w.Double(p.x);
        w.Key("y");
        w.Double(p.y);
        w.Key("width");
        w.Int(p.w);
        w.Key("height");
        w.Int(p.h);
        w.EndObject();
    }
    w.EndObject();
    w.Key("animations");
    w.StartObject();
    for (const auto& a : s.animations) {
        w.Key(a.name.c_str());
        w.StartObject();
        w.Key("duration");
        w.Double(a.duration);
        if (!a.bones.empty()) {
            w.Key("bones");
            w.StartObject();
            // The object is keyed by bone name, so an animation must list a bone once, with its
            // rotate, translate and scale keys together. The same holds for slots.
            for (const auto& tl : a.bones) {
                w.Key(tl.bone.c_str());
                w.StartObject();
                keys(w, "rotate", tl.rotate, false);
                keys(w, "translate", tl.translate, true);
                keys(w, "scale", tl.scale, true);
                w.EndObject();
            }
            w.EndObject();
        }
        if (!a.slots.empty()) {
            w.Key("slots");
            w.StartObject();
            for (const auto& tl : a.slots) {
                w.Key(tl.slot.c_str());
                w.StartObject();
                textKeys(w, "color", tl.color, false);
                textKeys(w, "attachment", tl.attachment, true);
                w.EndObject();
            }
            w.EndObject();
        }
        if (!a.events.empty()) {
            w.Key("events");
            w.StartArray();
            for (const auto& e : a.events) {
                // Events are arrays in a fixed order: time, name, whole number, decimal number,
                // text. "charge" becomes [0.2, "charge", 0, 0.0, "ice"]; an empty text stays an
                // empty string here.
                w.StartArray();
                w.Double(e.t);
                w.String(e.name.c_str());
                w.Int(e.i);
                w.Double(e.f);
                w.String(e.s.c_str());
                w.EndArray();
            }
            w.EndArray();
        }
        w.EndObject();
    }
    w.EndObject();
    w.EndObject();
    return std::string(buf.GetString(), buf.GetSize()) + "\n";
}

void SkeletonMaker::write(Studio& studio, const std::string& dir, const Skeleton& s) {
    std::vector<Placed> at;
    // Packing comes first because the canvas and the atlas header both need the page height.
    int pageH = pack(s.parts, at);
    Canvas page(kPageW, pageH);
    cairo_t* cr = page.cr();
    // The first line names the page picture, so it must agree with the file name given to the sink
    // below.
    std::string atlas = "skeleton.png\nsize: " + std::to_string(kPageW) + ", " + std::to_string(pageH) +
                        "\nformat: RGBA8888\n";
    for (size_t i = 0; i < s.parts.size(); ++i) {
        const Part& p = s.parts[i];
        cairo_save(cr);
        // The clip is set in page coordinates before the origin moves. It stops a part that draws
        // past its box from spilling into the next one.
        cairo_rectangle(cr, at[i].x, at[i].y, p.w, p.h);
        cairo_clip(cr);
        cairo_translate(cr, at[i].x, at[i].y);
        p.draw(cr, p.w, p.h);
        // Undoes both the clip and the shift; without it the next part would be clipped to the
        // overlap of two boxes, which is empty.
        cairo_restore(cr);
        atlas += p.name + "\n  rotate: false\n  xy: " + std::to_string(at[i].x) + ", " + std::to_string(at[i].y) +
                 "\n  size: " + std::to_string(p.w) + ", " + std::to_string(p.h) + "\n";
    }
    studio.sink.png(dir + "/skeleton.png", page);
    studio.sink.text(dir + "/skeleton.atlas", atlas);
    studio.sink.text(dir + "/skeleton.json", json(s));
}

void SkeletonMaker::paint(Studio& studio) const {
    // Each skeleton needs a folder of its own, as write() uses the same three file names every
    // time.
    write(studio, "home_ui/spines/monster", homeMonster());
    write(studio, "home_ui/spines/star", homeStar());
    write(studio, "boss/ice", iceBoss());
    iceLand(studio);
}

}  // namespace assetgen
