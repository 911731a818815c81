// The level's popups: the 600 x 640 popup board (victory, last chance, game over,
// pause, mission; the victory buttons stand at y = 30 up to x = 570 and the title at
// height - 120), the pause menu buttons, the sound switches (their frames are the
// rectangles 0,0,107,107 and 0,0,112,106, so the pictures are 112 x 107 with the
// button inside both), the result buttons, the mascots and the result stars.
#pragma once

#include <string>

#include "tools/assetgen/Rgb.h"

namespace assetgen {

struct Studio;

class PopupPainter {
public:
    void paint(Studio& studio) const;

    // A pair of wide word buttons, normal and pressed, into the two names.
    static void wordButtons(Studio& studio, const std::string& up, const std::string& down,
                            const std::string& word, int w, int h, Rgb base);

private:
    void board(Studio& studio) const;
    void pauseMenu(Studio& studio) const;
    void soundSwitches(Studio& studio) const;
    void resultButtons(Studio& studio) const;
    void mascots(Studio& studio) const;
    void stars(Studio& studio) const;
};

}  // namespace assetgen
