// The game font opened straight from its file through FreeType, so the words drawn
// into pictures use exactly the font the game ships (not whatever fontconfig picks).
#pragma once

#include <memory>
#include <string>

typedef struct _cairo_font_face cairo_font_face_t;

namespace assetgen {

class FontFace {
public:
    // Null (and one log line) when the file cannot be opened as a font.
    static std::unique_ptr<FontFace> load(const std::string& path);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    cairo_font_face_t* face() const { return face_; }

private:
    explicit FontFace(cairo_font_face_t* face) : face_(face) {}
    cairo_font_face_t* face_;
};

}  // namespace assetgen
