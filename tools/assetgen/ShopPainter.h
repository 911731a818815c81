// The sliding panel popups: the store (panel 600 x 720 with its close button at
// (530, 680), product cards centred at y = 470, 300, 130 carrying their icon at
// (71, 85), name at (300, 109) and price at (297, 39)), the level popup (stars,
// player strip 591 wide at (295.5, 96), 91-point avatar frames, rank badges, play
// button), the lives popup (heart, the 600-wide shop/ask buttons with their icon at
// (71, 68)), the friend-requests popup (accept button, check boxes), the avatar
// placeholder (65 x 65, the size of the social network's pictures) and the spinner.
#pragma once

namespace assetgen {

struct Studio;

class ShopPainter {
public:
    void paint(Studio& studio) const;

private:
    void panel(Studio& studio) const;
    void productCards(Studio& studio) const;
    void productIcons(Studio& studio) const;
    void closeButton(Studio& studio) const;
    void levelPopup(Studio& studio) const;
    void livesPopup(Studio& studio) const;
    void requestsPopup(Studio& studio) const;
    void avatars(Studio& studio) const;
    void spinner(Studio& studio) const;
};

}  // namespace assetgen
