// A colour in the 0..1 range with the few operations the cartoon style needs
// (lighter tops, darker bottoms, mixes). Kept tiny and header-only because every
// painter uses it in its inner loops.
#pragma once

#include <algorithm>
#include <cstdint>

namespace assetgen {

struct Rgb {
    double r = 0, g = 0, b = 0;

    static constexpr Rgb hex(uint32_t v) {
        return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
    }
    // t = 0 gives this colour, t = 1 gives o.
    Rgb mix(const Rgb& o, double t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t};
    }
    Rgb lighter(double t) const { return mix({1, 1, 1}, t); }
    Rgb darker(double t) const { return mix({0, 0, 0}, t); }
};

namespace ink {
// The one outline colour of the whole game: a warm near-black reads softer than black.
inline constexpr Rgb outline = Rgb::hex(0x2b1631);
inline constexpr Rgb white = Rgb::hex(0xffffff);
inline constexpr Rgb cream = Rgb::hex(0xfff4d6);
inline constexpr Rgb gold = Rgb::hex(0xffc928);
inline constexpr Rgb orange = Rgb::hex(0xff8a1f);
inline constexpr Rgb green = Rgb::hex(0x5fcf3a);
inline constexpr Rgb blue = Rgb::hex(0x3aa7ef);
inline constexpr Rgb red = Rgb::hex(0xef4343);
inline constexpr Rgb purple = Rgb::hex(0x9a5be0);
inline constexpr Rgb wood = Rgb::hex(0xc98a4b);
inline constexpr Rgb textBrown = Rgb::hex(0x64000a);
}  // namespace ink

}  // namespace assetgen
