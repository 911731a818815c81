// The level screen's furniture: background, the top panel (level label, pause
// button, score groove, star markers and the goal shelf), the limit box, the score
// bar, the item bar, the sequence strip and the boss health bar. Sizes follow the
// positions the level scene uses: the score bar is 242 wide and starts at x = 136
// of the 480 x 120 panel, at panel height - 88; goals stand at y = 70.
//
// The board's backing is drawn per playable cell, centred on the cell: the cell itself
// (77 x 77, opaque) over a rim and an edge that reach 7 and 10 points beyond it. The
// union of the rims and edges of all cells is the field's frame; their corner radius is
// not above their reach, so two neighbours' pieces join without a notch.
#pragma once

namespace assetgen {

struct Studio;

class HudPainter {
public:
    static constexpr int kPanelW = 480;
    static constexpr int kPanelH = 120;

    void paint(Studio& studio) const;

private:
    void background(Studio& studio) const;
    void panel(Studio& studio) const;
    void limitBox(Studio& studio) const;
    void scoreParts(Studio& studio) const;
    void itemBar(Studio& studio) const;
    void sequenceStrip(Studio& studio) const;
    void healthBar(Studio& studio) const;
    void board(Studio& studio) const;
};

}  // namespace assetgen
