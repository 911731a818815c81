// Board effects and small board props: the ice-break and wind strips (frames side
// by side, cut by the game into equal slices), the stripe streak and lightning
// textures per colour, chocolate hit splashes, the blast, the bubble puff, the
// boss's ice bullet, the selection ring, the tutorial arrows, the hammer, the bomb
// of bomb levels, the rock debris particle and the item icons.
#pragma once

namespace assetgen {

struct Studio;

class EffectPainter {
public:
    void paint(Studio& studio) const;

private:
    void iceBreak(Studio& studio) const;
    void wind(Studio& studio) const;
    void streaks(Studio& studio) const;
    void lightning(Studio& studio) const;
    void chocolateHits(Studio& studio) const;
    void blast(Studio& studio) const;
    void bubbles(Studio& studio) const;
    void boardProps(Studio& studio) const;
    void bomb(Studio& studio) const;
    void stoneDrop(Studio& studio) const;
    void items(Studio& studio) const;
};

}  // namespace assetgen
