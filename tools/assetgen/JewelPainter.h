// Every picture of a board piece: for each colour the normal and active ("selected
// or being cleared") looks, the row and column stripes, the area bomb and its "_e"
// burst; the colour bomb and its animated frame list. All 77 x 77, the board's cell,
// because the game sizes touch rectangles from the texture.
#pragma once

typedef struct _cairo cairo_t;

namespace assetgen {

struct Studio;

class JewelPainter {
public:
    static constexpr int kCell = 77;

    void paint(Studio& studio) const;
    // The colour bomb centred at (cx, cy); phase 0..1 turns its sprinkles.
    static void colourBomb(cairo_t* cr, double cx, double cy, double size, double phase);

private:
    void plainLooks(Studio& studio, int kind) const;
    void stripes(Studio& studio, int kind, bool row) const;
    void areaBomb(Studio& studio, int kind) const;
    void burst(Studio& studio, int kind) const;
    void colourBombFrames(Studio& studio) const;
};

}  // namespace assetgen
