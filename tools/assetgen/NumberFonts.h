// The two char-map number fonts. A char-map label takes cell k of the picture for the
// character '0' + k, so the cells hold "0123456789" in order, one row. The game only
// prints "%d" of non-negative counts with them (hammers, extra-move items, the moves
// or seconds left), so digits are all they need.
#pragma once

#include <string>

namespace assetgen {

struct Studio;

class NumberFonts {
public:
    static constexpr const char* kGlyphs = "0123456789";

    void paint(Studio& studio) const;

private:
    void font(Studio& studio, const std::string& name, int cellW, int cellH, double stroke) const;
};

}  // namespace assetgen
