// The home screen and the settings panels: background (anchored at its top centre,
// so the top always shows and the bottom may be cut), the logo with its spinning
// glint (a child of the logo at 161.5, 293), play, settings and log-in buttons, the
// fold-out panels behind the switches (home: 149 x 345, map: 149 x 511, both
// anchored at their left-middle against the right edge) and the map's back button.
#pragma once

namespace assetgen {

struct Studio;

class HomePainter {
public:
    void paint(Studio& studio) const;

private:
    void background(Studio& studio) const;
    void logo(Studio& studio) const;
    void buttons(Studio& studio) const;
    void panels(Studio& studio) const;
};

}  // namespace assetgen
