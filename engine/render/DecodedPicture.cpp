// SDL2_image decodes whatever the file holds (palette, grey, RGB, RGBA) and SDL converts it
// to one layout, so the rest of the engine only ever sees straight-alpha RGBA8.
#include "engine/render/DecodedPicture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <mutex>

namespace engine {

namespace {
// Bigger pictures are certainly broken files, and w * h * 4 must not overflow.
constexpr int kMaxSide = 16384;
}  // namespace

bool DecodedPicture::load(const std::string& fullPath, std::string& error) {
    // IMG_Init loads the codec libraries; doing it lazily from two threads at once would race.
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });

    SDL_Surface* loaded = IMG_Load(fullPath.c_str());
    if (!loaded) {
        error = SDL_GetError();
        return false;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    bool ok = s->w > 0 && s->h > 0 && s->w <= kMaxSide && s->h <= kMaxSide;
    if (ok) {
        width = s->w;
        height = s->h;
        size_t row = static_cast<size_t>(width) * 4;
        rgba.resize(row * static_cast<size_t>(height));
        SDL_LockSurface(s);
        for (int y = 0; y < height; ++y)
            std::memcpy(rgba.data() + row * y, static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(s->pitch) * y, row);
        SDL_UnlockSurface(s);
    } else {
        error = "unsupported picture size " + std::to_string(s->w) + "x" + std::to_string(s->h);
    }
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace engine
