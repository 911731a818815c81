// balance.png: one bar per level (win rate, coloured by game type) along the world, with
// the mean stars as a line on the right-hand scale, the 50 % line, and a legend.
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "tools/levels/balance/Balance.h"

namespace balance {

namespace {

// Channels run from 0 to 1, as cairo_set_source_rgb takes them.
struct Rgb {
    double r, g, b;
};

// The keys must be spelled exactly as the game_type values in the level files. The map is built on
// the first call and shared afterwards.
const std::map<std::string, Rgb>& typeColours() {
    static const std::map<std::string, Rgb> colours = {
        {"clear_jewel", {0.30, 0.55, 0.90}},   {"clear_jelly", {0.85, 0.40, 0.65}},
        {"clear_monster", {0.45, 0.75, 0.30}}, {"clear_boss", {0.80, 0.20, 0.20}},
        {"clear_balloon", {0.35, 0.80, 0.85}}, {"clear_word", {0.95, 0.60, 0.15}},
        {"clear_sequen", {0.55, 0.40, 0.85}},  {"clear_boom", {0.40, 0.40, 0.40}},
        {"mineral", {0.65, 0.50, 0.30}},
    };
    return colours;
}

// A type without an entry, the empty one included, is drawn in grey and not left out.
Rgb colourOf(const std::string& type) {
    auto it = typeColours().find(type);
    return it == typeColours().end() ? Rgb{0.7, 0.7, 0.7} : it->second;
}

// y is the baseline, and align is the share of the text's width that lies left of x: 0 starts at
// x, 0.5 centres, 1 ends there. A text 30 wide at x = 100 with align 0.5 starts at 85. The colour
// is whatever source is set, and the font stays selected afterwards.
void text(cairo_t* cr, double x, double y, const std::string& s, double size, bool bold = false, double align = 0) {
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_move_to(cr, x - align * e.x_advance, y);
    cairo_show_text(cr, s.c_str());
}

}  // namespace

bool writeChart(const std::string& path, const std::vector<LevelRow>& rows, int seeds, double rho) {
    // Without rows one empty slot remains, so the plot keeps a width.
    const int n = std::max<int>(1, static_cast<int>(rows.size()));
    const double slot = 20, left = 70, right = 100, top = 90, plotH = 420;
    // The image grows with the number of levels: 50 rows give 70 + 100 + 20 * 50 = 1170 pixels
    // across, and the height stays 90 + 420 + 130 = 640.
    const int W = static_cast<int>(left + right + slot * n), H = static_cast<int>(top + plotH + 130);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // Cairo's y grows downwards, so heights are subtracted from bottom throughout.
    const double bottom = top + plotH, plotW = slot * n;

    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    char title[200];
    std::snprintf(title, sizeof title, "Level balance: greedy bot, %d seeds per level", seeds);
    text(cr, left, 32, title, 20, true);
    // The same two conditions as in runBalance's printed summary; a change to one needs the other,
    // or chart and text disagree.
    int never = 0, weakEarly = 0;
    for (const LevelRow& r : rows) {
        never += r.wins == 0;
        weakEarly += r.level <= 10 && r.runs && r.wins * 2 < r.runs;
    }
    char sub[200];
    std::snprintf(sub, sizeof sub, "Spearman(level, win rate) = %.2f    never won: %d    levels 1-10 below 50 %%: %d", rho,
                  never, weakEarly);
    text(cr, left, 58, sub, 14);

    // Grid and scales: win rate on the left, stars on the right.
    cairo_set_line_width(cr, 1);
    for (int p = 0; p <= 100; p += 25) {
        // For 25 % this is 510 - 420 * 25 / 100 = 405.
        double y = bottom - plotH * p / 100.0;
        cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
        cairo_move_to(cr, left, y);
        cairo_line_to(cr, left + plotW, y);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
        char label[16];
        std::snprintf(label, sizeof label, "%d %%", p);
        text(cr, left - 8, y + 4, label, 12, false, 1);
    }
    for (int st = 0; st <= 3; ++st) {
        // Both scales share the full height, so 3 stars lie level with 100 % and a mean of 1.5
        // falls on the 50 % line.
        double y = bottom - plotH * st / 3.0;
        cairo_set_source_rgb(cr, 0.70, 0.52, 0.0);
        char label[16];
        std::snprintf(label, sizeof label, "%d \xe2\x98\x85", st);
        text(cr, left + plotW + 8, y + 4, label, 12);
    }
    cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
    text(cr, 14, top - 12, "wins", 12, true);
    cairo_set_source_rgb(cr, 0.70, 0.52, 0.0);
    text(cr, left + plotW + 8, top - 12, "mean stars", 12, true);

    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const LevelRow& r = rows[static_cast<size_t>(i)];
        double rate = r.runs ? static_cast<double>(r.wins) / r.runs : 0;
        double x = left + slot * i;
        Rgb c = colourOf(r.gameType);
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
        double h = plotH * rate;
        // A rectangle extends downwards from its y, so it starts at the bar's top: a rate of 0.75
        // is 315 high and starts at 195. Three pixels stay free on each side of the slot.
        cairo_rectangle(cr, x + 3, bottom - h, slot - 6, h);
        cairo_fill(cr);
        // With no wins the bar has no height, so without this mark the slot would look empty.
        if (r.wins == 0) {  // a level nobody wins stands out
            cairo_set_source_rgb(cr, 0.85, 0.1, 0.1);
            text(cr, x + slot / 2, bottom - 6, "x", 13, true, 0.5);
        }
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        char label[8];
        std::snprintf(label, sizeof label, "%d", r.level);
        text(cr, x + slot / 2, bottom + 16, label, 10, false, 0.5);
    }
    // The 50 % line the first levels must reach.
    cairo_set_source_rgb(cr, 0.85, 0.1, 0.1);
    double dash[] = {6, 4};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, left, bottom - plotH / 2);
    cairo_line_to(cr, left + plotW, bottom - plotH / 2);
    cairo_stroke(cr);
    // The dash pattern stays in the context; without this reset the stars line and the frame would
    // be dashed as well.
    cairo_set_dash(cr, nullptr, 0, 0);

    // Mean stars.
    cairo_set_source_rgb(cr, 0.85, 0.62, 0.0);
    cairo_set_line_width(cr, 2);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        double x = left + slot * i + slot / 2, y = bottom - plotH * rows[static_cast<size_t>(i)].meanStars / 3.0;
        // The first point opens the path, and later ones extend it to a single line through the
        // slot centres.
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    cairo_stroke(cr);
    // The dots need a second pass because they are filled while the line is stroked. Each fill
    // clears the path, so no line joins one dot to the next.
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        double x = left + slot * i + slot / 2, y = bottom - plotH * rows[static_cast<size_t>(i)].meanStars / 3.0;
        cairo_arc(cr, x, y, 3, 0, 6.2832);
        cairo_fill(cr);
    }
    // Drawn after the bars and the stars line, so that the frame lies on top of them.
    cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, left, top, plotW, plotH);
    cairo_stroke(cr);
    text(cr, left + plotW / 2, bottom + 36, "level", 12, true, 0.5);

    // Legend of game types, in the order they appear along the world.
    double lx = left, ly = bottom + 70;
    std::vector<std::string> seen;
    for (const LevelRow& r : rows)
        if (std::find(seen.begin(), seen.end(), r.gameType) == seen.end()) seen.push_back(r.gameType);
    for (const std::string& t : seen) {
        Rgb c = colourOf(t);
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
        cairo_rectangle(cr, lx, ly - 11, 14, 14);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.15, 0.15, 0.15);
        std::string name = t.empty() ? "?" : t;
        text(cr, lx + 20, ly, name, 13);
        cairo_text_extents_t e;
        // Measures with the font that the text call just before left selected, so the size matches
        // the name as drawn.
        cairo_text_extents(cr, name.c_str(), &e);
        lx += 20 + e.x_advance + 22;
        // Checked after each entry, so it is the next one that moves down: in an image 1170 wide,
        // once lx is past 1010.
        if (lx > W - 160) {
            lx = left;
            ly += 22;
        }
    }
    // The key for the stars line follows wherever the last game type left lx and ly.
    cairo_set_source_rgb(cr, 0.85, 0.62, 0.0);
    cairo_move_to(cr, lx, ly - 4);
    cairo_line_to(cr, lx + 18, ly - 4);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.15);
    text(cr, lx + 24, ly, "mean stars (a loss counts 0)", 13);

    cairo_surface_flush(surface);
    // A cairo context keeps its first error, so one check here covers all the drawing above. The
    // outcome is stored first, so that both objects are released on failure too.
    bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS && cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace balance
