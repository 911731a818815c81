// Word banners: the combo praise, bonus, no-more-moves and limit warnings that pop up
// in the centre of the board, and the won/lost titles of the result popups. The
// words are part of the pictures (the game shows them as plain sprites).
#pragma once

#include <string>

#include "tools/assetgen/Rgb.h"

namespace assetgen {

struct Studio;

class BannerPainter {
public:
    void paint(Studio& studio) const;

private:
    void word(Studio& studio, const std::string& name, const std::string& text, int width,
              Rgb top, Rgb bottom) const;
    void title(Studio& studio, const std::string& name, const std::string& text, Rgb ribbon) const;
};

}  // namespace assetgen
