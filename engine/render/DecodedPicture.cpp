// SDL2_image decodes whatever the file holds (palette, grey, RGB, RGBA) and SDL converts it
// to one layout, so the rest of the engine only ever sees straight-alpha RGBA8.
#include "engine/render/DecodedPicture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace engine {

namespace {
// Bigger pictures are certainly broken files, and w * h * 4 must not overflow.
constexpr int kMaxSide = 16384;

bool sizeAcceptable(int w, int h) { return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide; }

struct File {
    std::FILE* f;
    ~File() {
        if (f) std::fclose(f);
    }
};

uint32_t be32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// 1: size found; 0: not a PNG or JPEG this reader knows (decode it whole); -1: unreadable.
int headerSize(const std::string& path, int& w, int& h) {
    File file{std::fopen(path.c_str(), "rb")};
    if (!file.f) return -1;
    unsigned char b[24];
    size_t n = std::fread(b, 1, sizeof b, file.f);
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n == sizeof b && std::memcmp(b, png, 8) == 0 && std::memcmp(b + 12, "IHDR", 4) == 0) {
        uint32_t pw = be32(b + 16), ph = be32(b + 20);
        if (pw > static_cast<uint32_t>(kMaxSide) || ph > static_cast<uint32_t>(kMaxSide)) return 0;
        w = static_cast<int>(pw);
        h = static_cast<int>(ph);
        return 1;
    }
    if (n < 4 || b[0] != 0xFF || b[1] != 0xD8) return 0;
    // Walk the JPEG markers to the first frame header (SOF0..SOF15 but DHT, JPG and DAC).
    if (std::fseek(file.f, 2, SEEK_SET) != 0) return 0;
    for (int guard = 0; guard < 4096; ++guard) {
        int c = std::fgetc(file.f);
        if (c != 0xFF) return 0;
        int marker;
        do marker = std::fgetc(file.f);
        while (marker == 0xFF);
        if (marker == EOF) return 0;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        unsigned char len[2];
        if (std::fread(len, 1, 2, file.f) != 2) return 0;
        int segment = (len[0] << 8) | len[1];
        if (segment < 2) return 0;
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            unsigned char sof[5];
            if (segment < 7 || std::fread(sof, 1, 5, file.f) != 5) return 0;
            h = (sof[1] << 8) | sof[2];
            w = (sof[3] << 8) | sof[4];
            return 1;
        }
        if (marker == 0xD9 || marker == 0xDA) return 0;  // no frame header before the scan
        if (std::fseek(file.f, segment - 2, SEEK_CUR) != 0) return 0;
    }
    return 0;
}

}  // namespace

bool DecodedPicture::loadSize(const std::string& fullPath, std::string& error) {
    int w = 0, h = 0;
    int found = headerSize(fullPath, w, h);
    // A header that says nothing usable (zero sides, an unknown layout) goes the long way,
    // so that whatever load() would make of the file is what this answers.
    if (found != 1 || !sizeAcceptable(w, h)) return load(fullPath, error);
    width = w;
    height = h;
    rgba.clear();
    return true;
}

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
    bool ok = sizeAcceptable(s->w, s->h);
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
